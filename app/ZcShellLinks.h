#pragma once
// What the shell asks of subsystems built above it. Each such subsystem
// derives from its link class and installs its object at start-up; until one
// is installed the base class answers: the encryption tool allows the quit
// and holds no protected text, the interface has no icons, and a control
// flush changes nothing.

#include "foundation/ZcEventData.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcReferenceCounted.h"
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
};

class ZcInterfaceLink {
 public:
  virtual ~ZcInterfaceLink() = default;
  // The payload of the alerts panel's icon code: the image of skin element
  // `element` in the class the icon window reads, with no image for kNilID,
  // a missing element or a missing skin map. Null while there is no
  // interface to show it.
  virtual ZcPtr<ZcEventData> MessageIconPayload(ZcID /*element*/) { return ZcPtr<ZcEventData>(); }
};

class ZcControlFlushLink {
 public:
  virtual ~ZcControlFlushLink() = default;
  // Brings a registered window's object in line with its native control: a
  // text box takes the control's text (at most 1023 characters), a combo box
  // its selection, each announcing a change; other windows are left alone.
  virtual void FlushControl(ZcWin* /*window*/, HWND /*handle*/) {}
};

ZcEncryptionToolLink& GetEncryptionToolLink();
// Installs `link` (null restores the default); returns the previous one.
ZcEncryptionToolLink* InstallEncryptionToolLink(ZcEncryptionToolLink* link);

ZcInterfaceLink& GetInterfaceLink();
ZcInterfaceLink* InstallInterfaceLink(ZcInterfaceLink* link);

ZcControlFlushLink& GetControlFlushLink();
ZcControlFlushLink* InstallControlFlushLink(ZcControlFlushLink* link);
