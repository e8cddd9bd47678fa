// The base file dialogs: the system's open-file and save dialogs and folder
// picker, owned by the frame window.

#include <string>
#include <vector>

#include "app/ZcProcessHandles.h"
#include "app/ZcShellLinks.h"
#include "foundation/ZcPaths.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/ShlObj.h"
#include "platform/win32/User32.h"

namespace {

// Bytes of the name box's buffer, the terminator included.
constexpr size_t kNameBufferSize = 4096;
// Characters of a filter text; longer texts are cut (at an entry's end the
// list still ends in two NULs).
constexpr size_t kMaxFilterLength = 2047;

// The filter text with every '|' turned into NUL, ending in two NULs.
std::string FilterList(const ZcString& filter) {
  std::string list = filter.StdCopy().substr(0, kMaxFilterLength);
  for (char& c : list)
    if (c == '|') c = '\0';
  list.append(2, '\0');
  return list;
}

// Selects the starting folder when the picker opens.
int PickerCallback(HWND picker, UINT message, LPARAM /*lParam*/, LPARAM data) {
  if (message == BFFM_INITIALIZED) SendMessageA(picker, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
}

// One file through the system's open dialog or, for `saving`, its save
// dialog; `existing` takes only a file that is there.
bool AskThroughSystem(const ZcString& title, ZcString& path, const ZcString& filter, bool saving,
                      bool existing = false) {
  ZcString name;
  ZcString folder;
  PathFileName(name, path, false);
  PathFolder(folder, path, false);
  std::vector<char> nameBuffer(kNameBufferSize, '\0');
  name.Std().copy(nameBuffer.data(), kNameBufferSize - 1);
  const std::string filters = FilterList(filter);

  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = FrameWindowHandle;
  ofn.lpstrFilter = filters.data();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = nameBuffer.data();
  ofn.nMaxFile = static_cast<DWORD>(nameBuffer.size());
  ofn.lpstrInitialDir = folder.Text();
  ofn.lpstrTitle = title.Text();
  ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING | (existing ? OFN_FILEMUSTEXIST : 0);
  if (!(saving ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn))) return false;
  path = ZcString(nameBuffer.data());
  return true;
}

}  // namespace

bool ZcFileDialogLink::AskFileName(const ZcString& title, ZcString& path, const ZcString& filter,
                                   const std::vector<ZcID>& /*fileCodes*/) {
  return AskThroughSystem(title, path, filter, false);
}

bool ZcFileDialogLink::AskExistingFileName(const ZcString& title, ZcString& path, const ZcString& filter,
                                           const std::vector<ZcID>& /*fileCodes*/) {
  return AskThroughSystem(title, path, filter, false, true);
}

bool ZcFileDialogLink::AskSaveName(const ZcString& title, ZcString& path, const ZcString& filter,
                                   const std::vector<ZcID>& /*fileCodes*/) {
  return AskThroughSystem(title, path, filter, true);
}

bool ZcFileDialogLink::BrowseForFolder(const ZcString& title, ZcString& path) {
  const std::string start = path.StdCopy();
  BROWSEINFOA info{};
  info.hwndOwner = FrameWindowHandle;
  info.lpszTitle = title.Text();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE | BIF_BROWSEINCLUDEFILES;
  info.lpfn = &PickerCallback;
  info.lParam = reinterpret_cast<LPARAM>(start.c_str());
  PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);
  if (item == nullptr) return false;
  char chosen[MAX_PATH];
  const bool ok = SHGetPathFromIDListA(item, chosen) != FALSE;
  ILFree(item);
  if (ok) path = ZcString(chosen);
  return ok;
}
