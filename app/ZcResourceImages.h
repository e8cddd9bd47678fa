#pragma once
// Data resources found by file name: the layout text and the skin images are
// stored among the program's resources of type "DATARESOURCE", each under the
// 16-bit id that its file name gives (platform/kernel/ResourceIds.h; the
// build step that embeds them uses the same rule).
//
// LoadResourceImage remembers every resource it found, so a name is searched
// among the resources only once; a failed name is not remembered, and every
// failed lookup shows its warning again. The bytes are the program's own and
// stay valid for the whole run: callers read them in place.

#include <cstdint>
#include <vector>

#include "foundation/ZcString.h"

// The name's hash modulo `modulus` (the remainder keeps the hash's sign).
int32_t ResourceNameHash(const ZcString& name, int32_t modulus);
// 80000 + (hash mod 10000): the number a failed lookup reports.
int32_t ResourceNumber(const ZcString& name);
// The id the resource is searched under: the number's low 16 bits.
uint16_t ResourceId(const ZcString& name);

// The bytes of the "DATARESOURCE" resource of `name`, with `size` set to
// their count; null when there is none (after a warning box captioned
// "Error": "Cannot load resource image", then the name, " Res " and the
// number), leaving `size` alone.
const unsigned char* LoadResourceImage(const ZcString& name, uint32_t& size);

struct ZcResourceImageEntry {
  const unsigned char* data;  // the program's own bytes, never freed
  ZcString name;
  uint32_t size;
};

// The resources found so far, in the order of their first lookup.
const std::vector<ZcResourceImageEntry>& ResourceImageCache();
// Forgets every entry (for tests that install other resource tables).
void ForgetResourceImages();
