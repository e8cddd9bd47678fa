#pragma once
// An object that commands are routed to. The library's message maps become
// virtual methods here: OnCmdMsg answers whether the object handled a
// command, and a class that handles commands overrides it.

#include "platform/mfc/CObject.h"
#include "platform/win32/WinTypes.h"

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  // Handles command `id` (notification `code`: CN_COMMAND for menus);
  // true when handled. The base handles nothing.
  virtual BOOL OnCmdMsg(UINT id, int code);
};
