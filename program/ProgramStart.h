#pragma once
// The program's start-up, apart from main() so that every driver starts the
// program exactly as the binary does (the scripted driver, the end-to-end
// display test, the tests of start-up): refuses core dumps of the process,
// installs the built-in resources, chooses the display, starts the modules
// and hands over to the host application, which starts the framework, runs
// the message loop and saves the preferences at exit. Its result is the
// program's exit code (the message loop's). "--help" prints the usage and
// starts nothing.

#include <functional>

class ZbBackend;

// What a driver chooses of the start; main() takes the defaults.
struct PellorySafeStart {
  // The display the program runs on, installed for the run and the one
  // before put back after it ("--headless" is still taken out of the
  // words). Null: the program's own choice (see ChooseDisplay).
  ZbBackend* display = nullptr;
  // Called once the resources, the shell's services and the modules are in
  // place, just before the host application starts: where a driver puts
  // what watches the program.
  std::function<void()> beforeRun;
};

int RunPellorySafe(int argc, char** argv, const PellorySafeStart& start = {});
