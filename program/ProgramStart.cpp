#include "program/ProgramStart.h"

#include <cstdio>
#include <cstring>

#include "app/CMainApp.h"
#include "app/CMainAppResources.h"
#include "app/ZcAppShellServices.h"
#include "platform/backend/Backend.h"
#include "platform/kernel/CoreDumps.h"
#include "platform/kernel/StopSignals.h"
#include "platform/mfc/AfxWin.h"
#include "program/DisplayChoice.h"
#include "program/ModuleStartups.h"
#include "resources/EmbeddedResources.h"

namespace {

constexpr char kUsage[] =
    "Usage: pellorysafe [--headless] [FILE...]\n"
    "Encrypts and decrypts files on the desktop.\n"
    "\n"
    "  --headless  keep the windows in memory instead of showing them\n"
    "  --help      print this text and exit\n"
    "  FILE        files handed to the program as it starts\n"
    "\n"
    "The window opens on the display that DISPLAY or WAYLAND_DISPLAY names;\n"
    "without one the program runs without windows. Closing the window and\n"
    "Ctrl+Q first ask about unsaved editor text: Yes saves it into its file\n"
    "(a text in no file yet, such as a new note, into a file Yes asks the\n"
    "name of), No drops it, Cancel keeps the program running. Then the\n"
    "program ends, saving the settings.\n"
    "Ctrl+C, Ctrl+\\, SIGTERM, SIGHUP (or another signal that would end it,\n"
    "such as SIGUSR1, SIGALRM or SIGXCPU) and a lost connection to the X\n"
    "server end it at once, saving the settings. They ask nothing: unsaved\n"
    "editor text is dropped, and standard error says so.\n";

bool HasWord(int argc, char** argv, const char* word) {
  for (int i = 1; i < argc; ++i)
    if (argv[i] && std::strcmp(argv[i], word) == 0) return true;
  return false;
}

}  // namespace

int RunPellorySafe(int argc, char** argv, const PellorySafeStart& start) {
  // Keys and decrypted content are held in memory from the first file on:
  // no core file may keep them. A decryption that meets the file-size limit
  // fails and clears what it wrote, as on a full disk, instead of being
  // killed with it left on the disk; a write to a pipe whose reader has gone
  // (standard error) fails too.
  ZkRefuseCoreDumps();
  ZkFailWritesInsteadOfEnding();
  if (HasWord(argc, argv, "--help")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  ZkInstallResourceTable(&ZcEmbeddedResources());
  AfxInstallResourceTables(&HostResourceTables());
  // The desktop when there is one; "--headless" (taken out of the words)
  // or no display keeps the windows in memory, and a display that cannot
  // be opened is named on standard error. A driver's own display stands
  // in for the choice.
  ZbBackend* previous = nullptr;
  ZbBackend* display = start.display;
  if (display != nullptr) {
    TakeHeadlessOption(argc, argv);
    previous = ZbInstall(display);
  } else {
    display = &ChooseDisplay(argc, argv);
  }
  // The stop signals (Ctrl+C, a desktop logout, a closed terminal, Ctrl+\,
  // and every other signal from outside that would end the process:
  // StopSignals.h) end the run in order whatever is open: what is under way
  // is cancelled and cleared, and the preferences are saved on the way out.
  display->EndOnTerminationSignals();
  InstallAppShellServices();
  RunModuleStartups();
  if (start.beforeRun) start.beforeRun();
  int exitCode = 0;
  {
    CMainApp app;
    exitCode = AfxWinMain(argc, argv);
  }
  if (start.display != nullptr) ZbInstall(previous);
  return exitCode;
}
