#pragma once
// Helpers of the window-layer tests: a headless session per test, a window
// class whose procedure records every message and can be given a handler,
// and the pinned fonts.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/HeadlessDriver.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"

// Points fontconfig at the repository's font list (only the pinned fonts),
// with its cache under the test's temporary home. Must run before the first
// font is used in the process.
void UsePinnedFonts();

struct RecordedMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The messages that reached windows of the recording class, in order.
std::vector<RecordedMessage>& Recorded();
// Only the message numbers, optionally only those of one window.
std::vector<UINT> RecordedMessages(HWND hwnd = nullptr);
// How many of them were `message`.
int CountOf(UINT message, HWND hwnd = nullptr);
// A handler that decides the result of a message for the recording class;
// returning false falls back to DefWindowProcA.
using MessageHandler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>;
void SetHandler(MessageHandler handler);

// A test session: a fresh headless driver, the recording class registered
// under kRecordingClass, an empty record and no handler.
class WindowTest : public testing::Test {
 protected:
  static constexpr const char* kRecordingClass = "ZcRecordingWindow";
  void SetUp() override;
  void TearDown() override;

  HWND CreateTopLevel(int width = 300, int height = 200, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND CreateChild(HWND parent, int x, int y, int width, int height, DWORD style = WS_CHILD | WS_VISIBLE,
                   int id = 0);

  ZhDriver* driver = nullptr;
};
