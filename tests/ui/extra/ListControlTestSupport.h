#pragma once
// Choosing an item of the native list controls as a user's hand does: a
// click on a list box's item, or a click that opens a combo box's drop-down
// list and a click on the item there. Each input is handled before the next.

#include <gtest/gtest.h>

#include <string>

#include "platform/backend/DisplayInput.h"
#include "platform/testing/HeadlessDriver.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"

// The height of one item of a list box: that of a line of its font.
inline int ListItemHeight(HWND list) {
  TEXTMETRICA metrics{};
  const HDC dc = GetDC(list);
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(list, dc);
  return metrics.tmHeight;
}

inline void ClickListItem(ZhDriver& driver, HWND list, int index) {
  const int height = ListItemHeight(list);
  driver.Click(list, 20, index * height + height / 2);
  driver.RunUntilIdle();
}

// The combo box's drop-down list, opened by a click on its face; null when
// none opens.
inline HWND OpenDropDownList(ZhDriver& driver, HWND combo) {
  driver.Click(combo, 10, 5);
  driver.RunUntilIdle();
  for (const HWND top : ZuTopLevelWindows()) {
    char name[32] = {};
    GetClassNameA(top, name, sizeof name);
    if (IsWindowVisible(top) && std::string(name) == "ListBox") return top;
  }
  return nullptr;
}

inline void PickComboItem(ZhDriver& driver, HWND combo, int index) {
  const HWND list = OpenDropDownList(driver, combo);
  ASSERT_NE(list, nullptr);
  RECT client{};
  GetClientRect(list, &client);
  const int height = (client.bottom - 2) / static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  driver.Click(list, client.right / 2, 1 + index * height + height / 2);
  driver.RunUntilIdle();
}
