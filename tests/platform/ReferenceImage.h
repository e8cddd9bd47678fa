#pragma once
// Comparing what a window shows with a reference PNG under
// tests/platform/references/. The references are written by the headless
// driver's own PNG writer (stored zlib blocks), which is the only form read
// back here. A failed comparison writes the actual picture beside the test
// output; ZC_UPDATE_REFERENCES=1 rewrites the reference instead.
//
// Pictures match when few pixels differ by more than a little in some
// channel: a change of font hinting passes, a wrong placement or colour
// does not.

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/HeadlessDriver.h"

// The whole window rectangle of `hwnd` (frame and scroll bars too) as its
// top-level window's backing store shows it, compared with <name>.png.
testing::AssertionResult WindowMatchesReference(ZhDriver& driver, HWND hwnd, const std::string& name);
