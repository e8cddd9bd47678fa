#include "program/DisplayChoice.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/kernel/StandardError.h"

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

namespace {

// The displays the environment names ("wayland-0 or :0"); empty when none.
std::string NamedDisplays() {
  std::string names;
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    if (!names.empty()) names += " or ";
    names += value;
  }
  return names;
}

}  // namespace

ZbBackend& ChooseDisplay(int& argc, char** argv) {
  const bool headless = TakeHeadlessOption(argc, argv);
  const std::string displays = NamedDisplays();
  ZxGtkBackend& gtk = ZxGtkBackend::Instance();
  if (!headless && !displays.empty()) {
    if (gtk.Start(argc, argv)) {
      gtk.Install();
      return gtk;
    }
    // The user is told, rather than left wondering where the window went.
    ZkTellStandardError("cannot open display " + ZkShownText(displays) + "; running without windows");
  }
  ZhHeadlessBackend& memory = ZhHeadlessBackend::Instance();
  // A user's run, not a test's: its timers wait for real time rather than
  // fire one after the other as fast as the processor allows.
  memory.KeepRealTime();
  ZbInstall(&memory);
  return memory;
}
