# Writes the header that gives the build's date and time, as __DATE__ and
# __TIME__ would show them, taken from the source so that the same source
# builds the same program and draws the same pictures: SOURCE_DATE_EPOCH
# when set (an empty one counts as unset), as reproducible builds set it,
# else the time of the last commit that changed more than docs/ and the
# README (the pictures in docs/ show this time, so their own commit must
# not change it). A tree without either keeps the time of its first build.
# The header is rewritten only when its text changes.
#   include(BuildTime) and qn_write_build_time(SOURCE_DIR OUTPUT), when configuring
#   cmake -DSOURCE_DIR=DIR -DOUTPUT=FILE -P BuildTime.cmake
# A SOURCE_DATE_EPOCH that is not a whole number of seconds the header can
# show (0 to the last second of 9999) stops with one line naming it.
function(qn_write_build_time source_dir output)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "")
    execute_process(
      COMMAND git -C ${source_dir} log -1 --format=%ct -- . ":(exclude)docs" ":(exclude)README.md"
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE git_failed ERROR_QUIET)
    if(git_failed OR NOT epoch MATCHES "^[0-9]+$")
      if(EXISTS ${output})
        return()
      endif()
      string(TIMESTAMP epoch "%s" UTC)
    else()
      # Configured again whenever the checkout moves: a commit, a checkout, a pull.
      execute_process(COMMAND git -C ${source_dir} rev-parse --absolute-git-dir
        OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_dir}/logs/HEAD)
    endif()
  elseif(NOT epoch MATCHES "^[0-9]+$" OR epoch GREATER 253402300799)
    # The leading blank keeps CMake from wrapping the line.
    message(FATAL_ERROR " SOURCE_DATE_EPOCH=\"${epoch}\" is not a whole number of seconds from 0 to 253402300799")
  endif()
  # string(TIMESTAMP) takes its time from SOURCE_DATE_EPOCH alone.
  set(given "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP time "%b %d %Y %H:%M:%S" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${given}")
  # __DATE__ pads the day with a blank: "Jan  5 2026".
  string(REGEX REPLACE "^([A-Za-z]+) 0" "\\1  " time "${time}")
  file(CONFIGURE OUTPUT ${output} CONTENT "#pragma once\n\n#define QN_BUILD_TIME \"${time}\"\n")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  qn_write_build_time(${SOURCE_DIR} ${OUTPUT})
endif()
