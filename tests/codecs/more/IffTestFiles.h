#pragma once
// IFF files built byte by byte for the IFF codec's tests: chunks, the
// container, bitmap headers and bitplane bodies from pixel values, and a
// read through one codec object that keeps the object for a look at what
// the read left behind.

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/more/ZcCodecIff.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcStreamingInfo.h"

class ZcImage;
class ZcProgressMgr;

std::string IffBe32(int64_t value);
std::string IffBe16(int32_t value);
std::string IffBytesOf(std::initializer_list<int> values);

// id, big-endian size, body and (for an odd size, unless `pad` is false)
// one pad byte.
std::string IffChunk(const char* id, const std::string& body, bool pad = true);
// A chunk whose size field says `size`, whatever the body holds.
std::string IffChunkSized(const char* id, int64_t size, const std::string& body);
// container id, the size of what follows it, form type and chunks.
std::string IffForm(const std::string& chunks, const char* type = "ILBM", const char* container = "FORM");

struct IffHeader {
  int32_t width = 1;
  int32_t height = 1;
  int32_t planes = 8;
  int32_t masking = 0;
  int32_t compression = 0;
  int32_t xAspect = 0;
  int32_t yAspect = 0;
};
// The 20-byte bitmap header chunk.
std::string IffBmhd(const IffHeader& header);

// Pixel values, rows from the top, bit k of a value in plane k.
using IffPixelRows = std::vector<std::vector<uint32_t>>;
// The plane rows of the pixels, stored plainly: image row after image row,
// plane 0 first, each plane row rounded up to 16 pixels.
std::string IffPlainPlanes(const IffPixelRows& rows, int32_t planes);
// The same, each plane row packed with ByteRun1 (literal runs only for
// uneven bytes, repeat runs for three or more equal ones).
std::string IffPackedPlanes(const IffPixelRows& rows, int32_t planes);
// The "CMAP" chunk of the red, green and blue triples.
std::string IffCmap(const std::vector<uint32_t>& rgb);

// One read through one codec object.
struct IffRead {
  bool answer = false;
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info;
  ZcImage* Image() const;
};
// `path` names the stream (its name, without folder and extension, takes
// part in the aspect rules). The info is left out when `withInfo` is false.
IffRead ReadIffWith(ZcCodecIff& codec, const std::string& bytes, const std::string& path = "picture.iff",
                    bool withInfo = true, ZcProgressMgr* progress = nullptr);
IffRead ReadIff(const std::string& bytes, const std::string& path = "picture.iff", bool withInfo = true);
