#pragma once
// What the GTK display's test suites share: starting the display once a
// suite, on the private X server the tests run under.

#include <cstdlib>

#include "platform/backend/gtk/GtkBackend.h"
#include "platform/kernel/Resources.h"

// The resources built into the test program (resources.list).
const ZkResourceTable& ZcGtkTestResources();

// Starts the GTK display and installs it as the layer's display; false when
// no display is set or it cannot be opened.
inline bool StartGtkDisplayForTests() {
  // GTK takes the program's icon from the resources when it starts, so they
  // are in place first whichever suite starts it.
  ZkInstallResourceTable(&ZcGtkTestResources());
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return false;
  static char program[] = "tests_platform_gtk";
  static char* argv[] = {program, nullptr};
  int argc = 1;
  const bool started = ZxGtkBackend::Instance().Start(argc, argv);
  if (started) ZxGtkBackend::Instance().Install();
  return started;
}
