#pragma once
// The maker table: how the image core creates an image of a class it does
// not link. The libraries above it (typed, tiled and palette images) enter
// one maker per type name at start-up; the core asks by type name.

#include <cstdint>

#include "foundation/ZcString.h"

class ZcImage;

// A new image of the maker's class (count 1, owned by the caller): rowBytes
// 0 for the default row length, buffer null for memory of its own, else the
// caller's memory, which the image never frees.
using ZcImageMaker = ZcImage* (*)(int32_t width, int32_t height, int32_t rowBytes, void* buffer);

// Enters the maker under the type name, replacing an earlier maker of that
// name (so a start-up that runs twice changes nothing).
void RegisterImageMaker(const ZcString& typeName, ZcImageMaker maker);
// The maker entered under exactly this name, or null.
ZcImageMaker FindImageMaker(const ZcString& typeName);
// A new image made by the maker of the type name; null when no maker has
// that name.
ZcImage* MakeImage(const ZcString& typeName, int32_t width, int32_t height, int32_t rowBytes = 0,
                   void* buffer = nullptr);
