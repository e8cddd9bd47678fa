#pragma once
// The command line as the host hands it to the framework: the text after the
// program name, split into words (double quotes group words) and sent once
// at start-up under 'VWar' as a list of names.
//
// The program's own options (such as "--headless", which picks the display)
// are taken out before the text is built, so they never reach the framework.

#include <vector>

#include "foundation/ZcString.h"

// The options the program takes for itself.
bool IsProgramOption(const char* argument);

// The text after the program name, without the program's own options: the
// arguments joined by spaces, each holding a space or nothing at all put in
// double quotes.
ZcString CommandLineText(int argc, const char* const* argv);

// Splits `commandLine` into words and, when there is at least one, sends them
// under 'VWar' with the point (0, 0), no sender and no query. Returns the
// number of words sent.
int32_t SendCommandLineNames(const ZcString& commandLine);
