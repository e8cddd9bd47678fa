// The open-file and save-file calls and the folder picker over the display
// backend's choosers. The owner is passed on only while it is a live window,
// as for message boxes.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/kernel/Files.h"
#include "platform/user/UserState.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/ShlObj.h"

// Translates the Win32 file and folder dialog calls into requests to the display backend's
// choosers and copies the answers into the caller's buffers. Both file calls run through
// RunFileDialog, which differs between them only in mode and default title. Program callbacks
// expect a dialog window, so a zero-size popup stands in for one, its user data pointing at state
// that lives only while the callback runs. A folder item is a heap object holding just a path:
// SHBrowseForFolderA creates it, SHGetPathFromIDListA reads it, and ILFree or the shell allocator
// deletes it.
struct ITEMIDLIST {
  std::string path;
};

namespace {

HWND LiveOwner(HWND owner) { return owner != nullptr && ZuGet(owner) != nullptr ? owner : nullptr; }

// The description and pattern pairs of a filter list; a pair without its
// pattern ends the list.
std::vector<ZbFileFilter> ParseFilters(const char* list) {
  std::vector<ZbFileFilter> filters;
  if (list == nullptr) return filters;
  // Nothing but the closing empty string bounds this walk. With "Text\0*.txt\0\0", p moves 5 to
  // the pattern, then 6 to the final null, giving one filter.
  for (const char* p = list; *p != '\0';) {
    ZbFileFilter filter;
    filter.name = p;
    p += filter.name.size() + 1;
    if (*p == '\0') break;
    filter.patterns = p;
    p += filter.patterns.size() + 1;
    filters.push_back(filter);
  }
  return filters;
}

// Index where the last path component starts: 3 for "/a/b.txt", 0 without a slash, and the full
// length when the path ends in one.
size_t NameOffset(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

void RegisterOnce(const char* className, WNDPROC proc) {
  WNDCLASSA wc{};
  if (GetClassInfoA(nullptr, className, &wc)) return;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = className;
  RegisterClassA(&wc);
}

// The picker's stand-in window: the callback sends it the starting folder.
constexpr char kPickerClass[] = "ZbFolderPicker";

struct PickerState {
  std::string selection;
};

LRESULT PickerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null while CreateWindowExA is still sending its creation messages, so those fall through to
  // DefWindowProcA.
  auto* state = reinterpret_cast<PickerState*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (state != nullptr && message == BFFM_SETSELECTIONA) {
    // wParam TRUE: lParam is a path text; FALSE: an item.
    if (wParam) {
      const char* path = reinterpret_cast<const char*>(lParam);
      // Each selection replaces the one before, so the callback's last choice counts, and a null
      // path clears it.
      state->selection = path ? ZkNativePath(path) : std::string();
    } else {
      const auto* item = reinterpret_cast<const ITEMIDLIST*>(lParam);
      state->selection = item ? item->path : std::string();
    }
    return TRUE;
  }
  if (state != nullptr && message == BFFM_SETSTATUSTEXTA) return TRUE;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The folder the picker opens in, as the callback chooses it.
std::string StartingFolder(const BROWSEINFOA& info) {
  if (info.lpfn == nullptr) return std::string();
  RegisterOnce(kPickerClass, &PickerProc);
  PickerState state;
  HWND picker = CreateWindowExA(0, kPickerClass, info.lpszTitle ? info.lpszTitle : "", WS_POPUP, 0, 0, 0, 0,
                                LiveOwner(info.hwndOwner), nullptr, nullptr, nullptr);
  if (picker == nullptr) return std::string();
  SetWindowLongPtrA(picker, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  // The callback runs to its end before the chooser opens, and the window is destroyed while
  // `state` is still in scope.
  info.lpfn(picker, BFFM_INITIALIZED, 0, info.lParam);
  DestroyWindow(picker);
  return state.selection;
}

// The hook's stand-in for the dialog window: while the hook runs it answers
// for the chooser's name box.
constexpr char kFileDialogClass[] = "ZbFileDialog";

LRESULT FileDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* chooser = reinterpret_cast<ZbChooserControl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (chooser != nullptr && message == CDM_GETFILEPATH) {
    const std::string path = chooser->CurrentPath();
    if (path.empty()) return -1;
    const size_t needed = path.size() + 1;
    // A buffer that is too small stays untouched, yet the needed size, terminator included, is
    // returned: 9 for "/a/b.txt". A caller can therefore ask for the size first.
    if (lParam != 0 && wParam >= needed) std::memcpy(reinterpret_cast<char*>(lParam), path.c_str(), needed);
    return static_cast<LRESULT>(needed);
  }
  if (chooser != nullptr && message == CDM_SETCONTROLTEXT) {
    if (wParam != edt1 || lParam == 0) return FALSE;
    chooser->SetName(ZkNativePath(reinterpret_cast<const char*>(lParam)));
    return TRUE;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A filter change: the record's index follows it, and a hook hears of it.
void OnFilterChanged(OPENFILENAMEA& ofn, size_t filter, ZbChooserControl& chooser) {
  // The record counts filters from 1 and the chooser from 0. The index is stored before the hook
  // runs, so the hook reads the new value through lpOFN.
  ofn.nFilterIndex = static_cast<DWORD>(filter + 1);
  if ((ofn.Flags & OFN_ENABLEHOOK) == 0 || ofn.lpfnHook == nullptr) return;
  RegisterOnce(kFileDialogClass, &FileDialogProc);
  HWND dialog = CreateWindowExA(0, kFileDialogClass, ofn.lpstrTitle ? ofn.lpstrTitle : "", WS_POPUP, 0, 0, 0, 0,
                                LiveOwner(ofn.hwndOwner), nullptr, nullptr, nullptr);
  if (dialog == nullptr) return;
  SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&chooser));
  OFNOTIFYA notify{};
  notify.hdr.hwndFrom = dialog;
  notify.hdr.code = CDN_TYPECHANGE;
  notify.lpOFN = &ofn;
  ofn.lpfnHook(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
  // Detaches the chooser first, so messages sent during destruction no longer reach it.
  SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
  DestroyWindow(dialog);
}

// The default extension, after a '.', on a chosen name without a dot.
void AddDefaultExtension(std::string& path, const char* extension) {
  if (extension == nullptr || *extension == '\0') return;
  // The search starts at the name, so a dot in a folder doesn't count: "/a.b/c" with "txt" becomes
  // "/a.b/c.txt".
  if (path.find('.', NameOffset(path)) != std::string::npos) return;
  path += '.';
  path += extension;
}

BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save) {
  if (ofn == nullptr || ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) return FALSE;
  ZbFileChooser request;
  request.title = ofn->lpstrTitle ? ofn->lpstrTitle : save ? "Save As" : "Open";
  request.folder = ZkNativePath(ofn->lpstrInitialDir);
  // The caller's buffer supplies the suggested name; strnlen keeps the read inside it even when it
  // has no terminator.
  request.name = ZkNativePath(std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile)).c_str());
  request.filters = ParseFilters(ofn->lpstrFilter);
  // An index of 0 or past the last filter leaves the request's default selection in place.
  if (ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= request.filters.size())
    request.selectedFilter = ofn->nFilterIndex - 1;
  request.mode = save                                 ? ZbChooserMode::Save
                 : (ofn->Flags & OFN_FILEMUSTEXIST) ? ZbChooserMode::OpenExisting
                                                      : ZbChooserMode::OpenAny;
  request.flags = ofn->Flags;
  request.filterChanged = [ofn](size_t filter, ZbChooserControl& chooser) { OnFilterChanged(*ofn, filter, chooser); };

  std::string chosen;
  if (!ZbCurrent().ChooseFile(LiveOwner(ofn->hwndOwner), request, chosen)) return FALSE;
  AddDefaultExtension(chosen, ofn->lpstrDefExt);
  // Checked after the extension is added, so that counts too. The second limit keeps the offsets
  // below within a WORD.
  if (chosen.size() + 1 > ofn->nMaxFile || chosen.size() > 0xFFFF) return FALSE;
  std::memcpy(ofn->lpstrFile, chosen.c_str(), chosen.size() + 1);
  const size_t nameOffset = NameOffset(chosen);
  const size_t dot = chosen.find_last_of('.');
  ofn->nFileOffset = static_cast<WORD>(nameOffset);
  // For "/a/b.txt" the name starts at 3 and the dot is at 4, so this is 5. A dot only in a folder
  // name gives 0.
  ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= nameOffset ? dot + 1 : 0);
  if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0) {
    const std::string name = chosen.substr(nameOffset);
    // A long title is cut to fit rather than failing the call, with one place kept for the
    // terminator.
    const size_t length = std::min<size_t>(name.size(), ofn->nMaxFileTitle - 1);
    std::memcpy(ofn->lpstrFileTitle, name.data(), length);
    ofn->lpstrFileTitle[length] = '\0';
  }
  return TRUE;
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return RunFileDialog(ofn, false); }

BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return RunFileDialog(ofn, true); }

PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA info) {
  if (info == nullptr) return nullptr;
  const std::string folder = StartingFolder(*info);
  std::string chosen;
  if (!ZbCurrent().ChooseFolder(LiveOwner(info->hwndOwner), info->lpszTitle ? info->lpszTitle : "", folder, chosen))
    return nullptr;
  if (info->pszDisplayName != nullptr) {
    // The root has no text after its slash, so it is shown whole instead of as an empty name.
    const std::string name = chosen == "/" ? chosen : chosen.substr(NameOffset(chosen));
    const size_t length = std::min<size_t>(name.size(), MAX_PATH - 1);
    std::memcpy(info->pszDisplayName, name.data(), length);
    info->pszDisplayName[length] = '\0';
  }
  // Ownership passes to the caller, who must free the item.
  return new ITEMIDLIST{chosen};
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE item, LPSTR path) {
  if (path == nullptr) return FALSE;
  // Emptied first, so a failure past this point leaves an empty string.
  path[0] = '\0';
  if (item == nullptr || item->path.size() >= MAX_PATH) return FALSE;
  std::memcpy(path, item->path.c_str(), item->path.size() + 1);
  return TRUE;
}

void ILFree(PIDLIST_ABSOLUTE item) { delete item; }

namespace {

// Items are plain heap objects, so the allocator only frees them.
class ShellAllocator : public IMalloc {
 public:
  // The block must be an item from SHBrowseForFolderA; the cast lets delete run the path string's
  // destructor.
  void Free(void* block) override { ILFree(static_cast<PIDLIST_ABSOLUTE>(block)); }
  ULONG Release() override { return 1; }
};

}  // namespace

HRESULT SHGetMalloc(IMalloc** allocator) {
  if (allocator == nullptr) return E_POINTER;
  // One static object serves every caller, which is why Release destroys nothing and reports a
  // constant count.
  static ShellAllocator shared;
  *allocator = &shared;
  return S_OK;
}
