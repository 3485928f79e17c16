# Shared compile settings and the helpers every module uses.

add_library(qn_options INTERFACE)
target_include_directories(qn_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(qn_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference -Wformat=2)
# Every module is a shared library: let the compiler inline and specialise
# calls within one, as no symbol is ever interposed.
target_compile_options(qn_options INTERFACE $<$<CXX_COMPILER_ID:GNU>:-fno-semantic-interposition>)
# Every file compiles as part of a threaded program, as the drawing
# libraries' flags already ask of some: so the test programs' precompiled
# header serves all of them.
target_compile_options(qn_options INTERFACE -pthread)
if(QN_WERROR)
  target_compile_options(qn_options INTERFACE -Werror)
endif()

# Ninja 1.11 reads a path in a compiler's depfile that holds a character
# such as ' & or a backquote as several paths, and so would compile every
# file again on every build; in such folders the compiles name the build's
# and the source's files by relative paths there.
if(CMAKE_GENERATOR MATCHES "Ninja" AND "${PROJECT_SOURCE_DIR}${PROJECT_BINARY_DIR}" MATCHES "[^][A-Za-z0-9+,/_:.~(){}%@=! $-]")
  cmake_path(RELATIVE_PATH PROJECT_SOURCE_DIR BASE_DIRECTORY ${PROJECT_BINARY_DIR} OUTPUT_VARIABLE source_from_build)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/compile-with-relative-depfile
    ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${source_from_build} ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

if(QN_SANITIZE)
  string(REPLACE ";" "," _qn_sanitize "${QN_SANITIZE}")
  add_compile_options(-fsanitize=${_qn_sanitize} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_qn_sanitize})
  # Under the sanitizers' instrumentation GCC's flow analysis reports reads
  # of uninitialised values that cannot happen (boost::signals2 slot groups)
  # and, at -O1, bounds a loop's index cannot reach. The release build keeps
  # both warnings, and the sanitizers check those accesses as they run.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized -Wno-array-bounds)
  endif()
endif()

# A shared library links every library it uses, so that a module's
# dependencies are its own and a program loads only what it uses. (Clang
# leaves the sanitizers' runtime to the program.)
if(NOT (QN_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:LINKER:--no-undefined>)
endif()

# The modules are shared libraries, so that the libraries the emulated
# device loads at run time share one copy of each module's state with it.
# The fuzz build links them statically.
if(QN_FUZZ)
  set(QN_MODULE_KIND STATIC)
else()
  set(QN_MODULE_KIND SHARED)
endif()

# qn_add_module(NAME SOURCES ... [DEPS ...])
# One library per module of the system.
function(qn_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} ${QN_MODULE_KIND} ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC qn_options ${ARG_DEPS})
endfunction()

# qn_compile_alone(SOURCES ...)
# Keeps files of the calling folder out of the shared translation units: a
# file whose file-local names another file of its target also defines.
function(qn_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# qn_copy_sources(TARGET MODULE)
# Adds the sources of MODULE to TARGET, a second build of them in another
# folder, with the files MODULE compiles alone compiled alone here too.
function(qn_copy_sources target module)
  get_target_property(dir ${module} SOURCE_DIR)
  get_target_property(sources ${module} SOURCES)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
    get_source_file_property(alone ${source} DIRECTORY ${dir} SKIP_UNITY_BUILD_INCLUSION)
    if(alone)
      qn_compile_alone(${source})
    endif()
    target_sources(${target} PRIVATE ${source})
  endforeach()
endfunction()

# qn_embed_modules(TARGET MODULES ...)
# Builds hidden copies of the modules into a library the device loads into
# processes of their own: there the modules' process-wide state is the
# library's own, as on the phone. Modules in dependency order.
function(qn_embed_modules target)
  cmake_parse_arguments(ARG "" "" "MODULES" ${ARGN})
  foreach(module IN LISTS ARG_MODULES)
    get_target_property(deps ${module} LINK_LIBRARIES)
    set(copy_deps)
    foreach(dep IN LISTS deps)
      if(dep IN_LIST ARG_MODULES)
        list(APPEND copy_deps ${target}_${dep})
      else()
        list(APPEND copy_deps ${dep})
      endif()
    endforeach()
    add_library(${target}_${module} STATIC)
    qn_copy_sources(${target}_${module} ${module})
    target_link_libraries(${target}_${module} PUBLIC ${copy_deps})
    set_target_properties(${target}_${module} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    # GCC's unique symbols would keep the library mapped once unloaded.
    target_compile_options(${target}_${module} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
    target_link_libraries(${target} PRIVATE ${target}_${module})
  endforeach()
endfunction()

# qn_add_tool(NAME SOURCES ... [DEPS ...])
function(qn_add_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qn_options ${ARG_DEPS})
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt.
function(qn_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/QnOpenCV.cmake)
