#include "platform/backend/gtk/GtkBackend.h"
#include "platform/kernel/DetachedProcess.h"

// xdg-open asks the desktop for the program that opens the document; it
// runs on its own, so the program does not wait for the editor or viewer.
bool ZxGtkBackend::OpenWithDefaultProgram(const std::string& path) {
  return ZkGetProcessCalls().StartDetached({"xdg-open", path}, std::string());
}
