#pragma once
// The system's list controls: the list box (class "ListBox", ListBox.cpp)
// and the drop-down combo box (class "ComboBox", ComboBox.cpp), whose
// drop-down list is a list box of its own, a pop-up window owned by the
// combo. The items live in the list box only; a combo reads and changes
// them through its list. Internal to platform/user.

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"

class ZgSizedFont;

// The control id a combo's drop-down list reports itself with.
constexpr int kDropListId = 1000;

// The items of a list and its single selection (-1: none). Items are UTF-8.
struct ZuListItems {
  std::vector<std::string> items;
  int selection = -1;

  int Count() const { return static_cast<int>(items.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
};

// The item messages (LB_ADDSTRING ... LB_GETCOUNT) on a list: true when the
// message is one of them, with its answer in `result`. An index out of the
// list answers LB_ERR and touches nothing.
bool ZuListItemMessage(ZuListItems& list, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The font a control draws with: its WM_SETFONT font, else the system font.
std::shared_ptr<ZgSizedFont> ZuControlFont(HFONT font);

// ListBox.cpp: the drop-down list of a combo (a hidden pop-up list box that
// reports to the combo), and placing the list under the combo's face.
HWND ZuCreateDropList(HWND combo);
// The height of one item of a list box.
int ZuListItemHeight(HWND list);

// ComboBox.cpp: closes a combo's open list; `restore` puts the list's
// highlight back to the combo's selection (Esc, a click outside).
void ZuComboCloseList(HWND combo, bool restore);
