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

# The limits of the ctest entries, one rule for every entry: an entry's limit
# is at least twice what it takes on a busy machine,
# and never so short that its tests' own guard (the plain limit of their
# waits, a display test's watchdog), which names what hung, could not end
# it first: the larger of twice its busy time and its busy time and the
# guard. What it takes on a busy machine comes from the tree's costs file
# (ZC_TEST_COSTS_FILE): its "busy" factor (how much a busy machine
# stretches the times of its tests' lines) times the lines of the tests it
# runs ("program Suite.Test seconds", and their suites' own set-up; as many
# times as the tree's pass runs each test, the file's "runs"), or, for a
# program without such lines, its own line ("program seconds", the clock
# time of all its entries in a clean run's pass on a busy machine). A
# program, or one of its variants, whose entries would need a limit past
# ZC_TEST_LONGEST_LIMIT, the 8 minutes a whole clean run has on 8 cores,
# is split into as many entries as bring each within it (more SHARDS than
# asked). So a test added with its lines in the costs file raises its
# entries' limits, and splits them, by itself.
#
# The limit is of the machine's time: every entry runs under
# tools/test-entry.py, which counts the time on the clock divided by the
# machine's speed against the costs' machine and by the stretch that the
# load puts on the entry's processes as they run, and ends the entry once
# that passes its limit, or once ZC_TEST_OUTER_LIMIT seconds have passed on
# the clock whatever the machine does. ctest's own limit (TIMEOUT) is that
# and ZC_TEST_OUTER_MARGIN more, for the script to say what hung and where
# each thread stood before it ends the entry.
set(ZC_TEST_LONGEST_LIMIT 480)
set(ZC_TEST_OUTER_LIMIT 1800)
set(ZC_TEST_OUTER_MARGIN 120)
math(EXPR ZC_TEST_CTEST_LIMIT "${ZC_TEST_OUTER_LIMIT} + ${ZC_TEST_OUTER_MARGIN}")
# The system's Python first: a Python of the user's own in front of it on
# the PATH (pyenv's shims) takes a tenth of a second more to start, each
# entry.
find_program(ZC_TEST_PYTHON python3 HINTS /usr/bin REQUIRED)
set(ZC_TEST_ENTRY ${ZC_TEST_PYTHON} ${PROJECT_SOURCE_DIR}/tools/test-entry.py)
# The tests' own guards: a wait's plain limit (kZhGiveUpMs), a display
# test's watchdog (ZcTestWatchdog of its fixture).
set(ZC_TEST_WAIT_GUARD 60)
set(ZC_TEST_DISPLAY_GUARD 150)
# The temporary folder (TMPDIR) of every ctest entry: a folder of the build
# tree, not the machine's /tmp, so that what a test killed by ctest's limit
# could not remove stays in the tree, and the choosers and listings of one
# run never meet another's files. Emptied and made anew by the entry
# temporary_folder_emptied, the set-up of the fixture every other entry
# requires, so that each ctest run of the tree, whatever it selects, starts
# by taking away what the last one left there. It stands where a checkout
# may: its name holds spaces and letters beyond ASCII, and no other user
# may enter it (its parent, the tree's tmp/, is the runner's alone, as a
# home of mode 0700 is), so that every run meets a path handed to a shell
# unquoted, and a fixture of another user's made where that user cannot
# reach it (ZcTempFolderFor). (Xvfb's sockets stay in /tmp/.X11-unix,
# whatever TMPDIR says.)
set(ZC_TEST_TMPDIR_PARENT ${CMAKE_BINARY_DIR}/tmp)
set(ZC_TEST_TMPDIR "${ZC_TEST_TMPDIR_PARENT}/ça et là")
set(ZC_TEST_TMPDIR_FIXTURE zc_test_tmpdir)

# What the tests of <program> that <filter> selects (GoogleTest's positive
# patterns, ':'-separated; empty for all) take on a busy machine, in whole
# seconds (rounded up) into <out>: the costs file's "busy" factor times
# their lines (times its "runs"), or the program's own line where it has
# no lines of its tests.
function(zc_test_busy_seconds program filter out)
  file(STRINGS ${ZC_TEST_COSTS_FILE} lines REGEX "^${program} [^ ]+ [0-9]+\\.[0-9][0-9][0-9]$")
  set(patterns "")
  if(filter)
    string(REPLACE ":" ";" globs "${filter}")
    foreach(glob IN LISTS globs)
      string(REGEX REPLACE "([][.+()^$|\\{}])" "\\\\\\1" pattern "${glob}")
      string(REPLACE "*" ".*" pattern "${pattern}")
      string(REPLACE "?" "." pattern "${pattern}")
      list(APPEND patterns "^${pattern}$")
    endforeach()
  endif()
  set(milliseconds 0)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^[^ ]+ ([^ ]+) ([0-9]+)\\.([0-9][0-9][0-9])$" parts "${line}")
    set(test "${CMAKE_MATCH_1}")
    math(EXPR spent "${CMAKE_MATCH_2} * 1000 + 1${CMAKE_MATCH_3} - 1000")
    set(selected TRUE)
    if(patterns)
      set(selected FALSE)
      foreach(pattern IN LISTS patterns)
        if(test MATCHES "${pattern}")
          set(selected TRUE)
          break()
        endif()
      endforeach()
    endif()
    if(selected)
      math(EXPR milliseconds "${milliseconds} + ${spent}")
    endif()
  endforeach()
  if(milliseconds GREATER 0)
    math(EXPR seconds "(${milliseconds} * ${ZC_TEST_RUNS} * ${ZC_TEST_BUSY} + 999) / 1000")
  else()
    set(seconds 0)
    foreach(line IN LISTS ZC_TEST_COSTS)
      if(line MATCHES "^${program} ([0-9]+)$")
        set(seconds ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endif()
  set(${out} ${seconds} PARENT_SCOPE)
  if(milliseconds GREATER 0)
    set(${out}_BY_TESTS TRUE PARENT_SCOPE)
  else()
    set(${out}_BY_TESTS FALSE PARENT_SCOPE)
  endif()
endfunction()

# The limit of an entry that takes <busy> seconds on a busy machine, its
# tests' own guard <guard> seconds, into <out>: the larger of twice its busy
# time and its busy time and the guard.
function(zc_test_timeout busy guard out)
  math(EXPR timeout "2 * ${busy}")
  math(EXPR guarded "${busy} + ${guard}")
  if(guarded GREATER timeout)
    set(timeout ${guarded})
  endif()
  set(${out} ${timeout} PARENT_SCOPE)
endfunction()

# The ctest entries of a test program, or of one of its variants (the same
# program on another screen, say), named <name>, or <name>.0, <name>.1, ...
# where it is split: each runs its share of the tests <filter> selects by
# their time in the tree's costs file (tests/support/TestShards.h), with
# the limit above. SHARDS asks for at least that many entries (for a pass's
# balance); GUARD is its tests' own guard (ZC_TEST_WAIT_GUARD unless
# given). ctest starts the costliest entries first: an entry's cost is
# <name>'s line of the costs file shared between its entries, or its busy
# time where <name> has none. Each entry's environment says its busy time
# (ZC_TEST_BUSY_SECONDS) and its tests' guard (ZC_TEST_GUARD_SECONDS),
# which the check of the limits reads.
#   zc_test_entries(<name> PROGRAM <program> [SHARDS n] [FILTER patterns] [GUARD seconds]
#                   [ENVIRONMENT VAR=value...] COMMAND command...)
function(zc_test_entries name)
  cmake_parse_arguments(ARG "" "PROGRAM;SHARDS;FILTER;GUARD" "ENVIRONMENT;COMMAND" ${ARGN})
  set(guard ${ZC_TEST_WAIT_GUARD})
  if(ARG_GUARD)
    set(guard ${ARG_GUARD})
  endif()
  zc_test_busy_seconds(${ARG_PROGRAM} "${ARG_FILTER}" busy)
  # As many entries as bring each one's limit within the longest.
  set(shards 1)
  if(ARG_SHARDS)
    set(shards ${ARG_SHARDS})
  endif()
  math(EXPR needed "(2 * ${busy} + ${ZC_TEST_LONGEST_LIMIT} - 1) / ${ZC_TEST_LONGEST_LIMIT}")
  if(needed GREATER shards AND busy_BY_TESTS)
    set(shards ${needed})
  elseif(needed GREATER shards)
    message(WARNING "${name}: ${busy} s on a busy machine, past half the longest limit (${ZC_TEST_LONGEST_LIMIT} s), "
                    "and no lines of its tests in ${ZC_TEST_COSTS_FILE} to split it by")
  endif()
  math(EXPR each "(${busy} + ${shards} - 1) / ${shards}")
  zc_test_timeout(${each} ${guard} timeout)
  set(cost ${each})
  foreach(line IN LISTS ZC_TEST_COSTS)
    if(line MATCHES "^${name} ([0-9]+)$")
      math(EXPR cost "${CMAKE_MATCH_1} / ${shards}")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY ZC_TEST_ENTRY_NAMES ${name})
  set(environment "TMPDIR=${ZC_TEST_TMPDIR}" ${ARG_ENVIRONMENT} "ZC_TEST_BUSY_SECONDS=${each}"
                  "ZC_TEST_GUARD_SECONDS=${guard}")
  if(ARG_FILTER)
    list(APPEND environment "GTEST_FILTER=${ARG_FILTER}")
  endif()
  if(shards EQUAL 1 AND NOT ARG_SHARDS)
    zc_test_add(${name} ${timeout} ${ARG_COMMAND})
    set_tests_properties(${name} PROPERTIES COST ${cost} ENVIRONMENT "${environment}"
                         FIXTURES_REQUIRED ${ZC_TEST_TMPDIR_FIXTURE})
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    zc_test_add(${name}.${shard} ${timeout} ${ARG_COMMAND})
    set_tests_properties(${name}.${shard} PROPERTIES COST ${cost} ENVIRONMENT
      "${environment};ZC_SHARD_COUNT=${shards};ZC_SHARD_INDEX=${shard};ZC_TEST_COSTS=${ZC_TEST_COSTS_FILE}"
      FIXTURES_REQUIRED ${ZC_TEST_TMPDIR_FIXTURE})
  endforeach()
endfunction()

# A ctest entry <entry> of <command> under tools/test-entry.py with a limit
# of <limit> seconds of the machine's time, and ctest's own limit above the
# script's outer one.
function(zc_test_add entry limit)
  add_test(NAME ${entry} COMMAND ${ZC_TEST_ENTRY} --name ${entry} --limit ${limit} --outer ${ZC_TEST_OUTER_LIMIT}
                                 -- ${ARGN})
  set_tests_properties(${entry} PROPERTIES TIMEOUT ${ZC_TEST_CTEST_LIMIT})
endfunction()

# A ctest entry that runs no test program of its own (a script's check, a
# tool's), with its limit by the rule above, from its line of the costs
# file where it has one ("entry seconds"), its guard the waits' plain limit.
# SETS_UP or CLEANS_UP makes it the set-up or the clean-up of the fixture
# of the tree's temporary folder, which every other entry requires.
#   zc_test_command(<entry> [SETS_UP | CLEANS_UP] COMMAND command...)
function(zc_test_command entry)
  cmake_parse_arguments(ARG "SETS_UP;CLEANS_UP" "" "COMMAND" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY ZC_TEST_ENTRY_NAMES ${entry})
  zc_test_busy_seconds(${entry} "" busy)
  zc_test_timeout(${busy} ${ZC_TEST_WAIT_GUARD} timeout)
  zc_test_add(${entry} ${timeout} ${ARG_COMMAND})
  set_property(TEST ${entry} APPEND PROPERTY ENVIRONMENT "TMPDIR=${ZC_TEST_TMPDIR}" "ZC_TEST_BUSY_SECONDS=${busy}"
                                                      "ZC_TEST_GUARD_SECONDS=${ZC_TEST_WAIT_GUARD}")
  if(ARG_SETS_UP)
    set_tests_properties(${entry} PROPERTIES FIXTURES_SETUP ${ZC_TEST_TMPDIR_FIXTURE})
  elseif(ARG_CLEANS_UP)
    set_tests_properties(${entry} PROPERTIES FIXTURES_CLEANUP ${ZC_TEST_TMPDIR_FIXTURE})
  else()
    set_tests_properties(${entry} PROPERTIES FIXTURES_REQUIRED ${ZC_TEST_TMPDIR_FIXTURE})
  endif()
  if(busy GREATER 0)
    set_tests_properties(${entry} PROPERTIES COST ${busy})
  endif()
endfunction()

# A test program that needs a display (made by its folder, which picks its
# sources): run on a private Xvfb server (with-xvfb.sh starts one per run,
# where GTK's criticals end the run), its environment compiled in as above,
# its entries and their limits as zc_test_entries makes them, its tests'
# guard their watchdog (WATCHDOG seconds, ZC_TEST_DISPLAY_GUARD unless
# given). VARIANT adds the program's entries on another screen or scale:
# <target>.<suffix>, with the tests FILTER selects and ENVIRONMENT beside.
#   zc_display_test(<target> [WATCHDOG seconds] [SHARDS n] [ENVIRONMENT VAR=value...])
#   zc_display_test(<target> VARIANT <suffix> FILTER patterns [ENVIRONMENT VAR=value...])
function(zc_display_test target)
  cmake_parse_arguments(ARG "" "WATCHDOG;SHARDS;VARIANT;FILTER" "ENVIRONMENT" ${ARGN})
  set(guard ${ZC_TEST_DISPLAY_GUARD})
  if(ARG_WATCHDOG)
    set(guard ${ARG_WATCHDOG})
  endif()
  set(command sh ${PROJECT_SOURCE_DIR}/tests/platform/gtk/with-xvfb.sh $<TARGET_FILE:${target}>)
  if(ARG_VARIANT)
    zc_test_entries(${target}.${ARG_VARIANT} PROGRAM ${target} FILTER "${ARG_FILTER}" GUARD ${guard}
                    ENVIRONMENT ${ARG_ENVIRONMENT} COMMAND ${command})
    return()
  endif()
  zc_test_environment(${target} ${ARG_ENVIRONMENT})
  set_property(GLOBAL APPEND PROPERTY ZC_DISPLAY_TEST_PROGRAMS ${target})
  zc_test_entries(${target} PROGRAM ${target} SHARDS "${ARG_SHARDS}" GUARD ${guard} COMMAND ${command})
endfunction()

# A test program that starts other programs of the build (the tools it
# runs, the program itself): each is linked before the test program is, so
# that building the test program alone builds them too, while its sources
# compile without waiting for them. (A target dependency would hold every
# source of such a test program back until each program it runs had linked,
# that is until every library those link had compiled: those test programs
# would compile last, after the build's longest chain.)
#   zc_test_runs(<target> program...)
function(zc_test_runs target)
  foreach(program IN LISTS ARGN)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${program}>)
  endforeach()
endfunction()

# One test program per source folder: tests/<folder>/*.cpp.
#   zc_test(<name> DEPS target... [SOURCES file...] [ENVIRONMENT VAR=value...]
#           [SHARDS n])
# SHARDS runs a slow program as at least n ctest entries side by side, the
# tests shared out between them by their times in the tree's costs file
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
  zc_test_entries(${name} PROGRAM ${name} SHARDS "${ARG_SHARDS}" COMMAND $<TARGET_FILE:${name}>)
endfunction()
