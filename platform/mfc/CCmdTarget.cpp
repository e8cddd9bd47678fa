/*
 * Supplies the default answer to a command, unhandled, so that overrides can pass it on.
 */
#include "platform/mfc/CCmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

BOOL CCmdTarget::OnCmdMsg(UINT, int) { return FALSE; }
