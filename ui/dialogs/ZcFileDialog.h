#pragma once
// ZcFileDialog: the system's open, save and append dialogs and the shell's
// folder browser, modal and owned by the frame window. A caller makes one,
// makes one call and drops it; each call stands alone and shows nothing of
// its own on a failure.
//
// The save dialog carries a hook: when the user selects another file type,
// the name in its name box takes that type's extension. The dialog is
// installed at start-up as the file module's file dialog
// (ZcFileDialogUnitStartup), so the file and folder choosers reach it
// without knowing the windows subsystem.

#include <cstdint>
#include <vector>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcString.h"
#include "platform/win32/CommDlg.h"

enum ZcFileDialogMode : uint8_t {
  kFileDialogOpen = 0,
  kFileDialogSave = 1,
  kFileDialogAppend = 2,
};

class ZcFileDialog : public ZcReferenceCounted {
 public:
  ZcFileDialog();
  ~ZcFileDialog() override = default;

  // Shows the dialog of `mode` (any other mode shows none and fails) with
  // `title`, or without one "Open File", "Save File" or "Append File"; the
  // entries of `filter` (BuildFileDialogFilter's text, up to its first NUL),
  // the first preselected; `defaultExtension` (may be null) added to a
  // typed name without one; starting in the folder of `path` with its file
  // name in the name box. The caller's `flags` are or-ed with
  // OFN_EXPLORER | OFN_ENABLESIZING (and OFN_ENABLEHOOK in save mode).
  // True after a choice, with `results` holding exactly the chosen path;
  // false on a cancel or a failure, `results` untouched. `fileCodes` are
  // passed on beside the filter and not read.
  bool Run(const char* title, uint8_t mode, const char* defaultExtension, const ZcString& path, uint32_t flags,
           const char* filter, std::vector<ZcString>& results, const std::vector<ZcID>& fileCodes);
  // The open dialog for one file (OFN_HIDEREADONLY | OFN_EXPLORER), captioned
  // `title` even when it is empty. True with `path` the chosen file's full
  // path; false with `path` unchanged.
  bool AskFileName(const ZcString& title, ZcString& path, const ZcString& filter,
                   const std::vector<ZcID>& fileCodes);
  // The same for a file that must exist (OFN_FILEMUSTEXIST added): a file to
  // read.
  bool AskExistingFileName(const ZcString& title, ZcString& path, const ZcString& filter,
                           const std::vector<ZcID>& fileCodes);
  // The same through the save dialog, for a file to write: a name of a file
  // that does not exist yet is taken too.
  bool AskSaveName(const ZcString& title, ZcString& path, const ZcString& filter,
                   const std::vector<ZcID>& fileCodes);
  // The folder browser with `title` above the folders, opening with `folder`
  // selected. True with `folder` the chosen folder's path; false with
  // `folder` unchanged (a cancel, or an item without a path).
  bool BrowseForFolder(const ZcString& title, ZcString& folder);

  // The outcome of the last Run.
  bool Ok() const { return m_Ok; }

 private:
  void SetStartingPath(const ZcString& path);
  bool AskOneFile(uint8_t mode, const ZcString& title, ZcString& path, const ZcString& filter,
                  const std::vector<ZcID>& fileCodes, uint32_t flags = 0);

  bool m_Ok = false;
  OPENFILENAMEA m_Record{};
  ZcCharBuffer m_DefaultExtension;
  ZcCharBuffer m_Filter;
  ZcCharBuffer m_Title;
  ZcCharBuffer m_FileName;
  ZcCharBuffer m_InitialFolder;
};

// The save dialog's hook: on CDN_TYPECHANGE the name in the dialog's name
// box takes the extension of the selected entry's pattern (its characters
// after the first '.', further dots left out: "*.*" gives "*"). Nothing when
// the dialog reports no current path. Always 0.
UINT_PTR FileTypeChangeHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The folder browser's callback: selects the starting folder when the
// browser opens and shows the selected item's path as its status. Always 0.
int BrowseStartCallback(HWND browser, UINT event, LPARAM lParam, LPARAM data);

// Makes ZcFileDialog the file module's file dialog.
void ZcFileDialogUnitStartup();
