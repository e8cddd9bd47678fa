#pragma once
// What the codec writer tests share: a new image of a registered type, the
// bytes a codec writes into a memory stream, and ways to read those bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/ZcReferenceCounted.h"

class ZcCodec;
class ZcImage;
class ZcMemoryStream;
class ZcProgressMgr;
class ZcStreamable;

// A new image of the type named (count 1, the caller's); the image classes
// are registered first.
ZcPtr<ZcImage> NewImage(const char* typeName, int32_t width, int32_t height);

// The whole stream's bytes, from its start.
std::string StreamBytes(ZcMemoryStream& stream);

// What `codec` writes of `object` into a new memory stream (whatever it
// wrote, also on failure); its answer into `answer` when given.
std::string WrittenBy(ZcCodec& codec, ZcStreamable& object, bool* answer = nullptr,
                      ZcProgressMgr* progress = nullptr);

// The `bytes`-byte little-endian number at `offset` of a written file.
uint32_t LittleEndianField(const std::string& file, size_t offset, int bytes);

// The bytes as upper-case hexadecimal pairs, a space between them.
std::string HexBytes(const std::string& bytes);
