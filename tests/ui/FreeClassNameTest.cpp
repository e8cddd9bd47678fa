// The numbered class names tried while a class's own name is taken.

#include "ui/FreeClassName.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The number divided by 1000 picks the letter and the remainder gives the digits: 12345 gives M
// (12, with A as 0) and 345. After Z999 the names start again, so 26000 equals 0.
TEST(FreeClassName, TheEndingIsALetterAndThreeDigitsAfterTheFirst14Characters) {
  struct Case {
    int n;
    const char* name;
  };
  const Case cases[] = {
      {0, "comboClassOrviA000"},    {7, "comboClassOrviA007"},    {999, "comboClassOrviA999"},
      {1000, "comboClassOrviB000"}, {12345, "comboClassOrviM345"}, {25999, "comboClassOrviZ999"},
      {26000, "comboClassOrviA000"},
  };
  for (const Case& c : cases) {
    char name[24] = "comboClassOrvik";
    SetFreeClassNameEnding(name, c.n);
    EXPECT_STREQ(name, c.name) << c.n;
    // Fourteen kept characters, four of ending and the terminating zero make 19.
    EXPECT_EQ(std::strlen(name) + 1, kFreeClassNameRoom);
  }
}

}  // namespace
