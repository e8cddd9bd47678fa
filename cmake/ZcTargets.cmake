# One library target per source folder. The sources are the folder's own
# *.cpp files (not those of sub-folders that are targets of their own), so a
# new class pair needs no edit here.
#
#   zc_library(<target> [SUBDIRS dir...] [DEPS target...] [PUBLIC_LIBS lib...])
#
# SUBDIRS adds sources from sub-folders that belong to the same target.
function(zc_library target)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;DEPS;PUBLIC_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS ARG_SUBDIRS)
    file(GLOB sub_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND sources ${sub_sources})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS})
  else()
    # A subsystem not built yet: keeps the dependency graph in place.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_PUBLIC_LIBS})
  endif()
endfunction()

# A test program runs the same started by ctest or by hand from any folder:
# the values it needs from its environment (pinned fonts, the tools it runs,
# where pictures go) are compiled in as defaults, which a value already set
# in the environment overrides. Every test program leaves the pictures it
# makes for a look (ZcTestOutputPath) in its folder of the build tree
# (ZC_TEST_OUTPUT_DIR), never in the folder it was started in, unless its
# own list says otherwise.
#   zc_test_environment(<target> VAR=value...)
function(zc_test_environment target)
  set(lines "")
  foreach(pair IN LISTS ARGN ITEMS ZC_TEST_OUTPUT_DIR=${CMAKE_CURRENT_BINARY_DIR})
    string(REGEX MATCH "^[^=]+" variable "${pair}")
    string(REGEX REPLACE "^[^=]+=" "" value "${pair}")
    string(APPEND lines "  setenv(\"${variable}\", \"${value}\", 0);\n")
  endforeach()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cpp)
  file(GENERATE OUTPUT ${out} CONTENT
"// Made by the build: the environment ${target} takes where it is not set.
#include <cstdlib>

namespace {

const bool kEnvironmentSet = [] {
${lines}  return true;
}();

}  // namespace
")
  target_sources(${target} PRIVATE ${out})
endfunction()

# The cost the tree's costs file (ZC_TEST_COSTS_FILE: tests/costs.txt, or
# tests/costs-release.txt for the Release tree) gives the test program
# <target>, shared between its ctest entries: ctest starts the costliest
# entries first.
#   zc_test_cost(<target> entry...)
function(zc_test_cost target)
  list(LENGTH ARGN entries)
  foreach(line IN LISTS ZC_TEST_COSTS)
    if(line MATCHES "^${target} ([0-9]+)$")
      math(EXPR cost "${CMAKE_MATCH_1} / ${entries}")
      set_tests_properties(${ARGN} PROPERTIES COST ${cost})
      return()
    endif()
  endforeach()
endfunction()

# The ctest entries of a test program, named in <entries>: one, or with
# SHARDS n, n side by side, each running its share of the tests by their
# time in the tree's costs file (tests/support/TestShards.h); ctest starts the
# costliest entries first.
#   zc_test_entries(<target> <shards or empty> <entries> command...)
function(zc_test_entries target shards out)
  if(NOT shards)
    add_test(NAME ${target} COMMAND ${ARGN})
    zc_test_cost(${target} ${target})
    set(${out} ${target} PARENT_SCOPE)
    return()
  endif()
  set(entries "")
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${target}.${shard} COMMAND ${ARGN})
    set_tests_properties(${target}.${shard} PROPERTIES ENVIRONMENT
      "ZC_SHARD_COUNT=${shards};ZC_SHARD_INDEX=${shard};ZC_TEST_COSTS=${ZC_TEST_COSTS_FILE}")
    list(APPEND entries ${target}.${shard})
  endforeach()
  zc_test_cost(${target} ${entries})
  set(${out} ${entries} PARENT_SCOPE)
endfunction()

# A test program that needs a display (made by its folder, which picks its
# sources): run on a private Xvfb server, its environment compiled in as
# above.
#   zc_display_test(<target> TIMEOUT seconds [SHARDS n] [ENVIRONMENT VAR=value...])
# TIMEOUT bounds one entry's run on the clock: the last guard, against a run
# that never stands still (the tests' waits and watchdogs end on a display
# that stood still, whatever the machine's load), so far above the entry's
# time at a load of 50 on 8 cores. SHARDS runs the program as n ctest entries
# side by side (zc_test_entries), each on an Xvfb server of its own
# (with-xvfb.sh starts one per run, where GTK's criticals end the run).
function(zc_display_test target)
  cmake_parse_arguments(ARG "" "TIMEOUT;SHARDS" "ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    message(FATAL_ERROR "zc_display_test(${target}): TIMEOUT is needed")
  endif()
  zc_test_environment(${target} ${ARG_ENVIRONMENT})
  set_property(GLOBAL APPEND PROPERTY ZC_DISPLAY_TEST_PROGRAMS ${target})
  zc_test_entries(${target} "${ARG_SHARDS}" entries sh ${PROJECT_SOURCE_DIR}/tests/platform/gtk/with-xvfb.sh
                  $<TARGET_FILE:${target}>)
  set_tests_properties(${entries} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

# A test program that starts other programs of the build (the tools it
# runs, the program itself): each is linked before the test program is, so
# that building the test program alone builds them too, while its sources
# compile without waiting for them. (A target dependency held every source
# of such a test program back until each program it runs had linked, that
# is until every library those link had compiled: those test programs
# compiled last, after the build's longest chain.)
#   zc_test_runs(<target> program...)
function(zc_test_runs target)
  foreach(program IN LISTS ARGN)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${program}>)
  endforeach()
endfunction()

# One test program per source folder: tests/<folder>/*.cpp.
#   zc_test(<name> DEPS target... [SOURCES file...] [ENVIRONMENT VAR=value...]
#           [SHARDS n])
# SHARDS runs a slow program as n ctest entries side by side, the tests
# shared out between them by their times in the tree's costs file
# (zc_test_entries), so that each entry takes about as long.
function(zc_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "DEPS;SOURCES;ENVIRONMENT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(APPEND sources ${ARG_SOURCES})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} zc_test_support GTest::gtest GTest::gmock)
  zc_test_environment(${name} ${ARG_ENVIRONMENT})
  set_property(GLOBAL APPEND PROPERTY ZC_TEST_PROGRAMS ${name})
  zc_test_entries(${name} "${ARG_SHARDS}" entries ${name})
endfunction()
