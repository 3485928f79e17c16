# Writes the header that gives the build's date and time, as __DATE__ and
# __TIME__ would show them, taken from the source so that the same source
# builds the same program and draws the same pictures: SOURCE_DATE_EPOCH
# when set, as reproducible builds set it, else the time of the last commit
# that changed more than docs/ and the README (the pictures in docs/ show
# this time, so their own commit must not change it). A tree without
# either keeps the time of its first build. The header is rewritten only
# when its text changes.
#   cmake -DSOURCE_DIR=DIR -DOUTPUT=FILE -P BuildTime.cmake
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND git -C ${SOURCE_DIR} log -1 --format=%ct -- . ":(exclude)docs" ":(exclude)README.md"
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_failed ERROR_QUIET)
  if(git_failed OR NOT commit_time MATCHES "^[0-9]+$")
    if(EXISTS ${OUTPUT})
      return()
    endif()
  else()
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
  endif()
endif()
string(TIMESTAMP time "%b %d %Y %H:%M:%S" UTC)
# __DATE__ pads the day with a blank: "Jan  5 2026".
string(REGEX REPLACE "^([A-Za-z]+) 0" "\\1  " time "${time}")
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "#pragma once\n\n#define QN_BUILD_TIME \"${time}\"\n")
