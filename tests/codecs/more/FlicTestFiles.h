#pragma once
// Building animation files byte by byte for the tests, and running the
// decoders of one decoding state over them.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "codecs/more/flic/FlicDecodeState.h"

class ZcImage;
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcStreamingInfo.h"

// Bytes from a list of values 0..255.
std::string FlicBytesOf(std::initializer_list<int> values);

// The 128-byte main header; other fields zero.
struct FlicHeaderSpec {
  uint16_t magic = kFlcMagic;
  uint16_t frames = 1;
  uint16_t width = 4;
  uint16_t height = 3;
  uint16_t bitPlanes = 8;
  uint16_t flags = 0;
  uint32_t jiffies = 7;
};
std::string FlicMainHeader(const FlicHeaderSpec& spec);
// A chunk: Size (6 + the body's length unless given), id, body.
std::string FlicChunk(uint16_t id, const std::string& body);
std::string FlicChunk(uint32_t size, uint16_t id, const std::string& body);
// A frame header (16 bytes) of any kind.
std::string FlicFrameHead(uint32_t frameSize, uint16_t magic, uint16_t chunks);
// A frame: its header (FRM Size 16 + the chunks' length, 0xF1FA) and chunks.
std::string FlicFrame(const std::vector<std::string>& chunks);
// A palette packet body of 256 palette chunks: `packets` packets given as
// (skip, count, triples) already joined.
std::string FlicPaletteBody(uint16_t packets, const std::string& joined);

// A decoding state over a width x height frame filled with `fill`.
FlicDecodeState FlicStateOf(int32_t width, int32_t height, uint8_t fill = 0);
// The frame buffer as a string, for comparisons.
std::string FrameOf(const FlicDecodeState& state);

// Runs one chunk decoder of `state` on `body` alone in a stream (the chunk
// size passed is 6 + its length); the stream ends with the body, so a
// decoder that reads past it fails under the sanitizer.
using FlicChunkDecoder = int32_t (FlicDecodeState::*)(ZcStream&, int32_t);
int32_t DecodeFlicBody(FlicDecodeState& state, FlicChunkDecoder decoder, const std::string& body);

// The animations of the corpus (tests/codecs/more/corpus/flic-*): each file
// with the references of its frames in order (a manifest row per frame,
// named <stem>-frame<k>.pam) and the pixel type the reader makes.
struct FlicCorpusFile {
  std::string file;
  std::string pixelType;
  std::vector<std::string> frames;
};
std::vector<FlicCorpusFile> FlicCorpusFiles();
// A frame's colours, red-green-blue bytes row by row, through `palette`.
std::string FlicColours(const FlicDecodeState& state);
// An image's colours in the same form; every pixel must be opaque.
std::string FlicImageColours(ZcImage& image);

// A whole file: the main header of `spec` (its frame count the frames'
// unless `spec.frames` is set apart) and the frames, each given as its
// chunks.
std::string FlicFile(const FlicHeaderSpec& spec, const std::vector<std::vector<std::string>>& frames);
// A 256-colour palette chunk of the grey ramp, with the blue of one entry
// changed when `changedEntry` is 0..255.
std::string FlicGreyRampChunk(int32_t changedEntry = -1);

// One read through `codec` itself of `bytes` (a stream named `name`) with
// an info asking for `frame`, and what it left.
struct FlicRead {
  bool answer = false;
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info;
  ZcImage* Image() const;
};
class ZcCodecFlc;
class ZcProgressMgr;
FlicRead ReadFlic(ZcCodecFlc& codec, const std::string& bytes, int32_t frame = 0,
                  ZcFrameReceiver* target = nullptr, ZcProgressMgr* progress = nullptr,
                  const std::string& name = "anim.flc");
