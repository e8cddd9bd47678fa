#include "ui/dialogs/ZcFileDialog.h"

#include <string>

#include "app/ZcProcessHandles.h"
#include "app/ZcShellLinks.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcPaths.h"
#include "platform/win32/ShlObj.h"
#include "platform/win32/User32.h"

namespace {

// The four text buffers start this large; a longer text enlarges its buffer.
constexpr size_t kTextBufferSize = 4096;

// The caption of each mode without a title; the index is the mode.
constexpr const char* kModeCaptions[] = {"Open File", "Save File", "Append File"};

// One folder browser and one save dialog are open at a time, so their
// callbacks find their texts here.
ZcString& BrowseStartFolder() {
  static ZcString folder;
  return folder;
}

ZcString& HookName() {
  static ZcString name;
  return name;
}

// A filter text's items, each '|' become a NUL, up to the text's first NUL;
// two NULs close the list also after a last item without its '|'.
void CopyFilterList(const char* filter, ZcCharBuffer& buffer) {
  const std::string text(filter);
  buffer.bytes.assign(text.size() + 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) buffer.bytes[i] = text[i] == '|' ? '\0' : text[i];
}

// The dialog as the file module's choosers ask for it.
class ZcFileDialogShellLink : public ZcFileDialogLink {
 public:
  bool AskFileName(const ZcString& title, ZcString& path, const ZcString& filter,
                   const std::vector<ZcID>& fileCodes) override {
    return ZcMake<ZcFileDialog>()->AskFileName(title, path, filter, fileCodes);
  }
  bool AskExistingFileName(const ZcString& title, ZcString& path, const ZcString& filter,
                           const std::vector<ZcID>& fileCodes) override {
    return ZcMake<ZcFileDialog>()->AskExistingFileName(title, path, filter, fileCodes);
  }
  bool AskSaveName(const ZcString& title, ZcString& path, const ZcString& filter,
                   const std::vector<ZcID>& fileCodes) override {
    return ZcMake<ZcFileDialog>()->AskSaveName(title, path, filter, fileCodes);
  }
  bool BrowseForFolder(const ZcString& title, ZcString& path) override {
    return ZcMake<ZcFileDialog>()->BrowseForFolder(title, path);
  }
};

}  // namespace

ZcFileDialog::ZcFileDialog() {
  m_Record.lStructSize = kOpenFileNameFullSize;
  m_DefaultExtension.bytes.assign(kTextBufferSize, '\0');
  m_Title.bytes.assign(kTextBufferSize, '\0');
  m_FileName.bytes.assign(kTextBufferSize, '\0');
  m_InitialFolder.bytes.assign(kTextBufferSize, '\0');
}

void ZcFileDialog::SetStartingPath(const ZcString& path) {
  ZcString name;
  ZcString folder;
  PathFileName(name, path, false);
  PathFolder(folder, path, false);
  name.CopyToBuffer(m_FileName);
  folder.CopyToBuffer(m_InitialFolder);
  m_Record.lpstrFile = m_FileName.bytes.data();
  m_Record.nMaxFile = m_FileName.Capacity();
  m_Record.lpstrInitialDir = m_InitialFolder.bytes.data();
}

bool ZcFileDialog::Run(const char* title, uint8_t mode, const char* defaultExtension, const ZcString& path,
                       uint32_t flags, const char* filter, std::vector<ZcString>& results,
                       const std::vector<ZcID>& /*fileCodes*/) {
  ZcAssert(filter != nullptr, "filter != nil");
  m_Record = OPENFILENAMEA{};
  m_Record.lStructSize = kOpenFileNameFullSize;
  m_Record.hwndOwner = FrameWindowHandle;
  if (title != nullptr) {
    ZcString(title).CopyToBuffer(m_Title);
    m_Record.lpstrTitle = m_Title.bytes.data();
  } else if (mode <= kFileDialogAppend) {
    m_Record.lpstrTitle = kModeCaptions[mode];
  }
  if (mode == kFileDialogSave) {
    m_Record.lpfnHook = &FileTypeChangeHook;
    flags |= OFN_ENABLEHOOK;
  }
  CopyFilterList(filter != nullptr ? filter : "", m_Filter);
  m_Record.lpstrFilter = m_Filter.bytes.data();
  m_Record.nFilterIndex = 1;
  if (defaultExtension != nullptr) {
    ZcString(defaultExtension).CopyToBuffer(m_DefaultExtension);
    m_Record.lpstrDefExt = m_DefaultExtension.bytes.data();
  }
  SetStartingPath(path);
  m_Record.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;

  m_Ok = false;
  if (mode == kFileDialogOpen)
    m_Ok = GetOpenFileNameA(&m_Record) != FALSE;
  else if (mode == kFileDialogSave || mode == kFileDialogAppend)
    m_Ok = GetSaveFileNameA(&m_Record) != FALSE;
  if (m_Ok) {
    results.clear();
    results.emplace_back(m_FileName.bytes.data());
  }
  return m_Ok;
}

bool ZcFileDialog::AskFileName(const ZcString& title, ZcString& path, const ZcString& filter,
                               const std::vector<ZcID>& fileCodes) {
  return AskOneFile(kFileDialogOpen, title, path, filter, fileCodes);
}

bool ZcFileDialog::AskExistingFileName(const ZcString& title, ZcString& path, const ZcString& filter,
                                       const std::vector<ZcID>& fileCodes) {
  return AskOneFile(kFileDialogOpen, title, path, filter, fileCodes, OFN_FILEMUSTEXIST);
}

bool ZcFileDialog::AskSaveName(const ZcString& title, ZcString& path, const ZcString& filter,
                               const std::vector<ZcID>& fileCodes) {
  return AskOneFile(kFileDialogSave, title, path, filter, fileCodes);
}

bool ZcFileDialog::AskOneFile(uint8_t mode, const ZcString& title, ZcString& path, const ZcString& filter,
                              const std::vector<ZcID>& fileCodes, uint32_t flags) {
  std::vector<ZcString> results;
  const bool ok = Run(title.Text(), mode, nullptr, path, OFN_HIDEREADONLY | OFN_EXPLORER | flags, filter.Text(),
                      results, fileCodes);
  if (!results.empty()) path = results.front();
  return ok;
}

bool ZcFileDialog::BrowseForFolder(const ZcString& title, ZcString& folder) {
  BrowseStartFolder() = folder;
  IMalloc* allocator = nullptr;
  if (SHGetMalloc(&allocator) != S_OK || allocator == nullptr) return false;
  std::string displayName(MAX_PATH, '\0');
  BROWSEINFOA info{};
  info.hwndOwner = FrameWindowHandle;
  info.pszDisplayName = displayName.data();
  info.lpszTitle = title.Text();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE | BIF_BROWSEINCLUDEFILES;
  info.lpfn = &BrowseStartCallback;
  PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);
  bool ok = false;
  if (item != nullptr) {
    char chosen[MAX_PATH];
    ok = SHGetPathFromIDListA(item, chosen) != FALSE;
    if (ok) folder = ZcString(chosen);
    allocator->Free(item);
  }
  allocator->Release();
  return ok;
}

UINT_PTR FileTypeChangeHook(HWND /*dialog*/, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
  if (message != WM_NOTIFY || lParam == 0) return 0;
  const auto* notify = reinterpret_cast<const OFNOTIFYA*>(lParam);
  if (notify->hdr.code != CDN_TYPECHANGE || notify->lpOFN == nullptr) return 0;
  ZcString extension;
  FilterExtension(extension, notify->lpOFN->lpstrFilter, static_cast<int32_t>(notify->lpOFN->nFilterIndex));
  // The path is asked for at the size the dialog says it needs.
  HWND dialog = notify->hdr.hwndFrom;
  const LRESULT needed = SendMessageA(dialog, CDM_GETFILEPATH, 0, 0);
  if (needed <= 0) return 0;
  std::string path(static_cast<size_t>(needed), '\0');
  if (SendMessageA(dialog, CDM_GETFILEPATH, path.size(), reinterpret_cast<LPARAM>(path.data())) != needed) return 0;
  ZcString& name = HookName();
  PathFileName(name, ZcString(path.c_str()), false);
  PathReplaceExtension(name, extension);
  SendMessageA(dialog, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(name.Text()));
  return 0;
}

int BrowseStartCallback(HWND browser, UINT event, LPARAM lParam, LPARAM /*data*/) {
  if (event == BFFM_INITIALIZED) {
    SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(BrowseStartFolder().Text()));
  } else if (event == BFFM_SELCHANGED) {
    char path[MAX_PATH];
    if (SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path))
      SendMessageA(browser, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(path));
  }
  return 0;
}

void ZcFileDialogUnitStartup() {
  static ZcFileDialogShellLink link;
  InstallFileDialogLink(&link);
}
