// The list controls the system supplies: ComboBox and ListBox. For now they
// keep what the framework reads back from them (text, the item list and the
// current selection) and leave drawing and input to the default procedure.
// The edit control has files of its own (Edit*.cpp).

#include <cstring>
#include <string>
#include <vector>

#include "platform/user/UserState.h"
#include "platform/win32/Kernel32.h"

namespace {

// Keeps the items and selection of combo boxes and list boxes in memory, one ListData for each
// window, hung from the window's control pointer. Both window procedures hand a message first to
// HandleList, with a table that maps the shared operations to CB_ or LB_ numbers; what it declines
// goes to DefWindowProcA. The selection is -1 or an index into the items, and inserting, removing
// and resetting keep it so.
struct ListData {
  std::vector<std::string> items;
  int selection = -1;
};

// The state is made at the first message that asks for it. The cast is unchecked, so a control
// already set must be a ListData.
ListData* DataOf(HWND hwnd) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) return nullptr;
  if (!w->control) w->control = std::make_shared<ListData>();
  return static_cast<ListData*>(w->control.get());
}

// Both tables below fill these fields by position, so their order must match this one.
struct ListMessages {
  UINT add, insert, remove, reset, setSelection, getSelection, getText, getTextLength, count;
};
constexpr ListMessages kComboMessages{CB_ADDSTRING,  CB_INSERTSTRING, CB_DELETESTRING,
                                      CB_RESETCONTENT, CB_SETCURSEL,  CB_GETCURSEL,
                                      CB_GETLBTEXT,  CB_GETLBTEXTLEN, CB_GETCOUNT};
constexpr ListMessages kListMessages{LB_ADDSTRING,  LB_INSERTSTRING, LB_DELETESTRING,
                                     LB_RESETCONTENT, LB_SETCURSEL,  LB_GETCURSEL,
                                     LB_GETTEXT,    LB_GETTEXTLEN,   LB_GETCOUNT};

// False means the message is not handled and `result` is left as it was.
bool HandleList(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const ListMessages& m, bool showsText,
                LRESULT& result) {
  constexpr LRESULT kError = -1;
  ListData* data = DataOf(hwnd);
  if (data == nullptr) return false;
  // Taken before any change: with 3 items, an add answers 3, the new item's index, and a removal
  // answers 2, the items left.
  const int count = static_cast<int>(data->items.size());
  const int index = static_cast<int>(static_cast<intptr_t>(wParam));
  const char* text = reinterpret_cast<const char*>(lParam);
  if (message == m.add) {
    data->items.emplace_back(text ? text : "");
    result = count;
  } else if (message == m.insert) {
    // An index of -1, or one past the end, appends.
    const int at = (index < 0 || index > count) ? count : index;
    data->items.insert(data->items.begin() + at, text ? text : "");
    // The same item stays selected: with 1 selected, an insert at 1 makes it 2.
    if (data->selection >= at) ++data->selection;
    result = at;
  } else if (message == m.remove) {
    if (index < 0 || index >= count) {
      result = kError;
      return true;
    }
    data->items.erase(data->items.begin() + index);
    if (data->selection == index) data->selection = -1;
    if (data->selection > index) --data->selection;
    result = count - 1;
  } else if (message == m.reset) {
    data->items.clear();
    data->selection = -1;
    result = 0;
  } else if (message == m.setSelection) {
    const bool valid = index >= 0 && index < count;
    // An index out of range, -1 included, clears the selection and answers -1.
    data->selection = valid ? index : -1;
    if (showsText) SetWindowTextA(hwnd, valid ? data->items[static_cast<size_t>(index)].c_str() : "");
    result = valid ? index : kError;
  } else if (message == m.getSelection) {
    result = data->selection;
  } else if (message == m.getText || message == m.getTextLength) {
    if (index < 0 || index >= count) {
      result = kError;
      return true;
    }
    const std::string& item = data->items[static_cast<size_t>(index)];
    // Copies the NUL too, so the caller's buffer needs one byte more than the length answered.
    if (message == m.getText && lParam != 0) std::memcpy(reinterpret_cast<char*>(lParam), item.c_str(), item.size() + 1);
    result = static_cast<LRESULT>(item.size());
  } else if (message == m.count) {
    result = count;
  } else {
    return false;
  }
  return true;
}

}  // namespace

LRESULT ZuComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleList(hwnd, message, wParam, lParam, kComboMessages, true, result)) return result;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT ZuListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleList(hwnd, message, wParam, lParam, kListMessages, false, result)) return result;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}
