/*
 * Builds animation files as strings from the inside out: bodies go into chunks, chunks into
 * frames, and frames behind a main header. Sizes and counts come from the bytes given or straight
 * from the caller, and nothing is validated, so a test can just as well build an inconsistent
 * file. The decoding helpers run a single chunk decoder on a prepared state or send whole files
 * through the codec. Decoded frames and images are both flattened to red, green, blue bytes row by
 * row, which lets the two be compared as strings.
 */
#include "tests/codecs/more/FlicTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "codecs/more/flic/ZcCodecFlc.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/tiled/ZcTiledImageStartup.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/more/WaveTestFiles.h"

std::string FlicBytesOf(std::initializer_list<int> values) {
  std::string bytes;
  for (const int value : values) bytes += static_cast<char>(value);
  return bytes;
}

std::string FlicMainHeader(const FlicHeaderSpec& spec) {
  // The leading size field is written as 0, and FlicFile does not fill it in afterwards.
  std::string bytes = Le32(0) + Le16(spec.magic) + Le16(spec.frames) + Le16(spec.width) + Le16(spec.height) +
                      Le16(spec.bitPlanes) + Le16(spec.flags);
  // This field is two bytes wide under kFliMagic and four otherwise; the resize below pads both
  // forms to the same header length.
  bytes += spec.magic == kFliMagic ? Le16(static_cast<int32_t>(spec.jiffies)) : Le32(spec.jiffies);
  bytes.resize(kFlicHeaderSize, '\0');
  return bytes;
}

std::string FlicChunk(uint16_t id, const std::string& body) {
  return FlicChunk(static_cast<uint32_t>(kFlicChunkHeaderSize + body.size()), id, body);
}

std::string FlicChunk(uint32_t size, uint16_t id, const std::string& body) { return Le32(size) + Le16(id) + body; }

std::string FlicFrameHead(uint32_t frameSize, uint16_t magic, uint16_t chunks) {
  return Le32(frameSize) + Le16(magic) + Le16(chunks) + std::string(8, '\0');
}

std::string FlicFrame(const std::vector<std::string>& chunks) {
  std::string joined;
  for (const std::string& chunk : chunks) joined += chunk;
  // Size covers the header as well: chunks of 10 and 6 bytes give 16 + 16 = 32 and a chunk count
  // of 2.
  return FlicFrameHead(static_cast<uint32_t>(kFlicFrameHeaderSize + joined.size()), kFlicFrameMagic,
                       static_cast<uint16_t>(chunks.size())) +
         joined;
}

std::string FlicPaletteBody(uint16_t packets, const std::string& joined) { return Le16(packets) + joined; }

FlicDecodeState FlicStateOf(int32_t width, int32_t height, uint8_t fill) {
  FlicHeader header;
  header.Magic = kFlcMagic;
  header.Width = static_cast<uint16_t>(width);
  header.Height = static_cast<uint16_t>(height);
  FlicDecodeState state;
  state.SetUp(header);
  // The fill only overwrites existing elements, so SetUp has to size the buffer first.
  std::fill(state.frame.begin(), state.frame.end(), fill);
  return state;
}

std::string FrameOf(const FlicDecodeState& state) { return std::string(state.frame.begin(), state.frame.end()); }

int32_t DecodeFlicBody(FlicDecodeState& state, FlicChunkDecoder decoder, const std::string& body) {
  std::string copy = body;
  ZcMemoryStream stream(copy.empty() ? nullptr : &copy[0], static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  // The stream starts at the body, yet the size passed still counts the chunk header, as a size
  // field in a file would.
  return (state.*decoder)(stream, static_cast<int32_t>(kFlicChunkHeaderSize + body.size()));
}

std::vector<FlicCorpusFile> FlicCorpusFiles() {
  std::vector<FlicCorpusFile> files;
  for (const CorpusEntry& entry : ReadCorpusManifest(MoreCorpusFolder())) {
    if (CorpusFormat(entry.file) != "flic") continue;
    // Only neighbouring rows are grouped, so a file's rows must be adjacent in the manifest; its
    // pixel type is taken from the first of them.
    if (files.empty() || files.back().file != entry.file) files.push_back({entry.file, entry.pixelType, {}});
    const std::string expected = "-frame" + std::to_string(files.back().frames.size()) + ".pam";
    // The min keeps the offset at 0 for a reference shorter than the suffix, so the comparison
    // fails instead of substr throwing.
    EXPECT_EQ(entry.reference.substr(entry.reference.size() - std::min(entry.reference.size(), expected.size())),
              expected)
        << "the rows of " << entry.file << " list its frames in order";
    files.back().frames.push_back(entry.reference);
  }
  return files;
}

std::string FlicColours(const FlicDecodeState& state) {
  std::string colours;
  for (const uint8_t index : state.frame) {
    // Indices go through the palette as it stands now, so call this before decoding another frame
    // that may change it.
    const ZcRgba32Pixel& entry = state.palette.entries[index];
    colours += static_cast<char>(entry.red);
    colours += static_cast<char>(entry.green);
    colours += static_cast<char>(entry.blue);
  }
  return colours;
}

std::string FlicFile(const FlicHeaderSpec& spec, const std::vector<std::vector<std::string>>& frames) {
  std::string bytes = FlicMainHeader(spec);
  for (const std::vector<std::string>& chunks : frames) bytes += FlicFrame(chunks);
  return bytes;
}

std::string FlicGreyRampChunk(int32_t changedEntry) {
  std::string triples;
  for (int32_t i = 0; i < 256; ++i) {
    const char level = static_cast<char>(i);
    triples += std::string(3, level);
    // Flipping the lowest bit always gives a different blue: entry 200 becomes (200, 200, 201).
    if (i == changedEntry) triples[triples.size() - 1] = static_cast<char>(i ^ 1);
  }
  // The one packet skips 0 entries, and its count byte of 0 stands for 256.
  return FlicChunk(kFlicPalette256, FlicPaletteBody(1, FlicBytesOf({0, 0}) + triples));
}

ZcImage* FlicRead::Image() const { return AsImage(object.Get()); }

FlicRead ReadFlic(ZcCodecFlc& codec, const std::string& bytes, int32_t frame, ZcFrameReceiver* target,
                  ZcProgressMgr* progress, const std::string& name) {
  // Whichever test runs first, the reader's image classes are there.
  RegisterTypedImageMakers();
  RegisterTiledImageMakers();
  FlicRead read;
  // The stream works on this local copy, which is gone once the function returns.
  std::string copy = bytes;
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(copy.empty() ? nullptr : &copy[0],
                                                        static_cast<uint32_t>(copy.size()), false);
  stream->SetFileName(ZcString(name));
  stream->Open();
  read.info = ZcMake<ZcStreamingInfo>();
  read.info->frameNumber = frame;
  read.info->frameTarget = target;
  read.answer = codec.Read(*stream, read.object, read.info, progress);
  return read;
}

std::string FlicImageColours(ZcImage& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  std::string colours;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const ZcRgba32Pixel pixel = image.GetPixelRgba32(x, y);
      // A pixel that is not opaque is reported here, and the loop still collects the remaining
      // colours.
      EXPECT_EQ(pixel.alpha, 255);
      colours += static_cast<char>(pixel.red);
      colours += static_cast<char>(pixel.green);
      colours += static_cast<char>(pixel.blue);
    }
  }
  return colours;
}
