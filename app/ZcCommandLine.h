#pragma once
// The command line as the host hands it to the framework: the text after the
// program name, split into words (double quotes group words) and sent once
// at start-up under 'VWar' as a list of names.
// The program's own options (such as "--headless", which picks the display)
// are taken out of the words before the class library builds the text.

#include <cstdint>

#include "foundation/ZcString.h"

// Splits `commandLine` into words and, when there is at least one, sends them
// under 'VWar' with the point (0, 0), no sender and no query. Returns the
// number of words sent.
int32_t SendCommandLineNames(const ZcString& commandLine);
