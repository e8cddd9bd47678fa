/*
 * Keeps one replaceable pointer for each link class through which the shell reaches higher
 * subsystems. A getter answers the installed object or, while the pointer is null, a shared
 * base-class object, so callers need no null test.
 */
#include "app/ZcShellLinks.h"

namespace {

ZcEncryptionToolLink* g_tool = nullptr;
ZcInterfaceLink* g_interface = nullptr;
ZcControlFlushLink* g_flush = nullptr;
ZcFileDialogLink* g_fileDialog = nullptr;
ZcTextPrintLink* g_textPrint = nullptr;

template <typename Link>
Link& DefaultLink() {
  // Each link class gets its own object, built when first asked for.
  static Link link;
  return link;
}

template <typename Link>
Link* Replace(Link*& slot, Link* link) {
  Link* previous = slot;
  // Only the pointer is kept and nothing is deleted: the installer owns the link and must keep it
  // alive until it is replaced. The first install returns null, and passing that back restores the
  // default.
  slot = link;
  return previous;
}

}  // namespace

ZcEncryptionToolLink& GetEncryptionToolLink() { return g_tool ? *g_tool : DefaultLink<ZcEncryptionToolLink>(); }
ZcEncryptionToolLink* InstallEncryptionToolLink(ZcEncryptionToolLink* link) { return Replace(g_tool, link); }

ZcInterfaceLink& GetInterfaceLink() { return g_interface ? *g_interface : DefaultLink<ZcInterfaceLink>(); }
ZcInterfaceLink* InstallInterfaceLink(ZcInterfaceLink* link) { return Replace(g_interface, link); }

ZcControlFlushLink& GetControlFlushLink() { return g_flush ? *g_flush : DefaultLink<ZcControlFlushLink>(); }
ZcControlFlushLink* InstallControlFlushLink(ZcControlFlushLink* link) { return Replace(g_flush, link); }

ZcFileDialogLink& GetFileDialogLink() { return g_fileDialog ? *g_fileDialog : DefaultLink<ZcFileDialogLink>(); }
ZcFileDialogLink* InstallFileDialogLink(ZcFileDialogLink* link) { return Replace(g_fileDialog, link); }

ZcTextPrintLink& GetTextPrintLink() { return g_textPrint ? *g_textPrint : DefaultLink<ZcTextPrintLink>(); }
ZcTextPrintLink* InstallTextPrintLink(ZcTextPrintLink* link) { return Replace(g_textPrint, link); }
