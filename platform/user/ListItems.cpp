// The item list shared by the list box and the combo box's drop-down list.

#include <cstring>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/user/ListControls.h"

bool ZuListItemMessage(ZuListItems& list, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const int count = list.Count();
  const int index = static_cast<int>(static_cast<intptr_t>(wParam));
  const char* text = reinterpret_cast<const char*>(lParam);
  switch (message) {
    case LB_ADDSTRING:
      list.items.emplace_back(text ? text : "");
      result = count;
      return true;
    case LB_INSERTSTRING: {
      const int at = (index < 0 || index > count) ? count : index;
      list.items.insert(list.items.begin() + at, text ? text : "");
      if (list.selection >= at) ++list.selection;
      result = at;
      return true;
    }
    case LB_DELETESTRING:
      if (!list.Valid(index)) {
        result = LB_ERR;
        return true;
      }
      list.items.erase(list.items.begin() + index);
      if (list.selection == index) list.selection = -1;
      if (list.selection > index) --list.selection;
      result = count - 1;
      return true;
    case LB_RESETCONTENT:
      list.items.clear();
      list.selection = -1;
      result = 0;
      return true;
    case LB_SETCURSEL:
      // -1 clears the selection and, as any index outside the list, answers
      // LB_ERR.
      list.selection = list.Valid(index) ? index : -1;
      result = list.Valid(index) ? index : LB_ERR;
      return true;
    case LB_GETCURSEL:
      result = list.selection;
      return true;
    case LB_GETTEXT:
    case LB_GETTEXTLEN: {
      if (!list.Valid(index)) {
        result = LB_ERR;
        return true;
      }
      const std::string& item = list.items[static_cast<size_t>(index)];
      if (message == LB_GETTEXT && text != nullptr)
        std::memcpy(reinterpret_cast<char*>(lParam), item.c_str(), item.size() + 1);
      result = static_cast<LRESULT>(item.size());
      return true;
    }
    case LB_GETCOUNT:
      result = count;
      return true;
    default:
      return false;
  }
}

std::shared_ptr<ZgSizedFont> ZuControlFont(HFONT font) {
  const HFONT handle = font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  LOGFONTA record{};
  if (const auto object = ZgFindObject(handle); object && object->kind == ZgObjectKind::Font) record = object->logFont;
  return ZgResolveFont(record);
}
