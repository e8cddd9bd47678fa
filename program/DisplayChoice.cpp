#include "program/DisplayChoice.h"

#include <cstdlib>
#include <cstring>

#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/headless/HeadlessBackend.h"

namespace {

// Takes "--headless" out of the arguments; true when it was there.
bool TakeHeadlessOption(int& argc, char** argv) {
  bool headless = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] && std::strcmp(argv[i], "--headless") == 0) {
      headless = true;
      continue;
    }
    argv[kept++] = argv[i];
  }
  if (argc > 0) {
    argc = kept;
    argv[argc] = nullptr;
  }
  return headless;
}

bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && *display) || (wayland && *wayland);
}

}  // namespace

ZbBackend& ChooseDisplay(int& argc, char** argv) {
  const bool headless = TakeHeadlessOption(argc, argv);
  ZxGtkBackend& gtk = ZxGtkBackend::Instance();
  if (!headless && HasDisplay() && gtk.Start(argc, argv)) {
    gtk.Install();
    return gtk;
  }
  ZhHeadlessBackend& memory = ZhHeadlessBackend::Instance();
  ZbInstall(&memory);
  return memory;
}
