#pragma once
// The characters the window layer has drawn with ExtTextOutA since the last
// reset, for tests that show a paint draws only what it was asked for.
#include <cstddef>

void ZtResetTextDrawn();
size_t ZtTextDrawn();
