#pragma once
// What the shell asks of subsystems built above it. Each such subsystem
// derives from its link class and installs its object at start-up; until one
// is installed the base class answers: the encryption tool allows the quit
// and holds no protected text, the interface has no icons, a control flush
// changes nothing, the file dialogs are the system's own, and a text is not
// printed.

#include <cstdint>
#include <vector>

#include "foundation/ZcEventData.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcString.h"
#include "platform/win32/WinTypes.h"

class ZcWin;

class ZcEncryptionToolLink {
 public:
  virtual ~ZcEncryptionToolLink() = default;
  // The tool's start-and-quit hook asked with false: it prepares for quitting
  // and asks the user about unsaved editor text. True refuses the quit.
  virtual bool RefusesQuit() { return false; }
  // Whether the editor pane holds text that must not be replaced (decrypted
  // text), so nothing else may be shown there.
  virtual bool EditorHoldsProtectedText() { return false; }
  // The program ends without asking: unsaved editor text is given up
  // (saving it needs the user's choice), and standard error says so.
  virtual void DropUnsavedText() {}
};

class ZcInterfaceLink {
 public:
  virtual ~ZcInterfaceLink() = default;
  // The payload of the alerts panel's icon code: the image of skin element
  // `element` in the class the icon window reads, with no image for kNilID,
  // a missing element or a missing skin map. Null while there is no
  // interface to show it; the skin unit installs the interface's link at
  // start-up.
  virtual ZcPtr<ZcEventData> MessageIconPayload(ZcID /*element*/) { return ZcPtr<ZcEventData>(); }
  // A step the user took has ended: what it produced comes into sight in
  // the window the screen shows only part of, the window that shows it
  // (the one that hears `shownBy`, kNilID for none) and, where the step
  // said something (`withMessage`), its message in one of the places that
  // show the program's messages. Nothing moves while there is no
  // interface.
  virtual void BringResultIntoSight(ZcID /*shownBy*/, bool /*withMessage*/) {}
};

class ZcControlFlushLink {
 public:
  virtual ~ZcControlFlushLink() = default;
  // Brings a registered window's object in line with its native control: a
  // text box takes the control's text (at most 1023 characters), a combo box
  // its selection, each announcing a change; other windows are left alone.
  virtual void FlushControl(ZcWin* /*window*/, HWND /*handle*/) {}
};

// The system's file dialogs as the file module's choosers ask for them. The
// windows subsystem installs its file dialog here at start-up; until then the
// base shows the system's dialogs itself, owned by the frame window (no owner
// before the frame exists).
class ZcFileDialogLink {
 public:
  virtual ~ZcFileDialogLink() = default;
  // The open-file dialog for one file: caption `title`, opening in the
  // folder of `path` with its file name in the name box, offering the
  // entries of `filter` (BuildFileDialogFilter's text), the first
  // preselected; `fileCodes` are the builder's codes beside it, passed on
  // and not read. True after a choice, with `path` the chosen file's full
  // path; false on a cancel or a failure, `path` unchanged.
  [[nodiscard]] virtual bool AskFileName(const ZcString& title, ZcString& path, const ZcString& filter,
                                         const std::vector<ZcID>& fileCodes);
  // The same for a file that must exist (a file to read): the system's open
  // dialog takes no name of a file that is not there.
  [[nodiscard]] virtual bool AskExistingFileName(const ZcString& title, ZcString& path, const ZcString& filter,
                                                 const std::vector<ZcID>& fileCodes);
  // The same as the save dialog, for a file to write: it takes the name of a
  // file that does not exist yet, and replacing one is the caller's
  // question.
  [[nodiscard]] virtual bool AskSaveName(const ZcString& title, ZcString& path, const ZcString& filter,
                                         const std::vector<ZcID>& fileCodes);
  // The folder picker: `title` above the folders, `path` selected when it
  // opens. True after a choice, with `path` the chosen folder exactly as the
  // system gives it; false on a cancel, when the chosen folder has no path
  // or its path is too long, `path` unchanged.
  [[nodiscard]] virtual bool BrowseForFolder(const ZcString& title, ZcString& path);
};

// The print module's text print, for the encryption tool below it.
class ZcTextPrintLink {
 public:
  virtual ~ZcTextPrintLink() = default;
  // Prints `text` (lines ended by line feeds, tabs every `tabWidth` columns)
  // under a header of the date, `title` and the page number as asked: the
  // print dialog, then the text job. True when nothing was printed cleanly: a
  // cancel, a refusal (no printing, a print under way) or a failure, which
  // has shown its own alert. The text is only read. A printer that writes a
  // file proposes `proposedFile` until the user has chosen one; `printedTo`
  // names the file a clean print wrote, empty for a printer that writes none.
  virtual bool PrintText(const ZcString& /*text*/, const ZcString& /*title*/, bool /*withDate*/,
                         bool /*withPageNumbers*/, int32_t /*tabWidth*/, const ZcString& /*proposedFile*/,
                         ZcString& /*printedTo*/) {
    return true;
  }
};

ZcEncryptionToolLink& GetEncryptionToolLink();
// Installs `link` (null restores the default); returns the previous one.
ZcEncryptionToolLink* InstallEncryptionToolLink(ZcEncryptionToolLink* link);

ZcInterfaceLink& GetInterfaceLink();
ZcInterfaceLink* InstallInterfaceLink(ZcInterfaceLink* link);

ZcControlFlushLink& GetControlFlushLink();
ZcControlFlushLink* InstallControlFlushLink(ZcControlFlushLink* link);

ZcFileDialogLink& GetFileDialogLink();
ZcFileDialogLink* InstallFileDialogLink(ZcFileDialogLink* link);

ZcTextPrintLink& GetTextPrintLink();
ZcTextPrintLink* InstallTextPrintLink(ZcTextPrintLink* link);
