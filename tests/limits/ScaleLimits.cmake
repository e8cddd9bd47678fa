# Read by ctest as it reads the tree (tests/limits/CMakeLists.txt): every
# entry's limit (ZC_TEST_LIMITS, pairs of an entry and its seconds)
# multiplied by ZC_TEST_TIME_SCALE of ctest's environment, as the tests'
# waits and watchdogs multiply theirs (ZhTimeScale): the number at the
# value's start (digits, a point and digits), 1 where there is none or it
# is less, and rounded up to whole seconds. So a machine slower or busier
# than the limits were chosen for, which raises the scale of the waits,
# raises ctest's limits with them, and ctest still ends an entry only
# after its tests' own guards could have named what hung.
# (A letter before the value, so that the pattern never matches nothing.)
string(REGEX MATCH "^x([0-9]*)(\\.([0-9]*))?" scale "x$ENV{ZC_TEST_TIME_SCALE}")
set(whole "0${CMAKE_MATCH_1}")
# Thousandths are enough: a limit is whole seconds.
string(SUBSTRING "${CMAKE_MATCH_3}000" 0 3 fraction)
string(REGEX REPLACE "^0+([0-9])" "\\1" whole "${whole}")
string(REGEX REPLACE "^0+([0-9])" "\\1" fraction "${fraction}")
math(EXPR thousandths "${whole} * 1000 + ${fraction}")
if(thousandths GREATER 1000)
  while(ZC_TEST_LIMITS)
    list(POP_FRONT ZC_TEST_LIMITS entry seconds)
    math(EXPR seconds "(${seconds} * ${thousandths} + 999) / 1000")
    set_tests_properties(${entry} PROPERTIES TIMEOUT ${seconds})
  endwhile()
endif()
