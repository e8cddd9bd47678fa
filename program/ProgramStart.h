#pragma once
// The program's start-up, apart from main() so that the end-to-end display
// test starts the program exactly as the binary does: installs the built-in
// resources, chooses the display, starts the modules and hands over to the
// host application, which starts the framework, runs the message loop and
// saves the preferences at exit. Its result is the program's exit code (the
// message loop's). "--help" prints the usage and starts nothing.

int RunPellorySafe(int argc, char** argv);
