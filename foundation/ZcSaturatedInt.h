#pragma once
// The number ZcString::ToInt reads from a text (its first run of digits,
// negative with a '-' right before it), held to the 32-bit range instead of
// wrapping, for a value the user typed.

#include <cstdint>

#include "foundation/ZcString.h"

int32_t ZcSaturatedInt(const ZcString& text);
