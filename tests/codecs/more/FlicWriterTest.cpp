// The animation writer: a new one-frame file, frames appended as changes
// with the ring frame after the last planned one, and every refusal, read
// back through the reader and the decoding state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codecs/more/flic/ZcCodecFlc.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/PixelChecks.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/codecs/common/support/ProgressProbe.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/codecs/more/FlicTestFiles.h"
#include "tests/codecs/more/WaveTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// An image of `width` x `height` whose pixel (x, y) has the grey
// `grey(x, y)`.
ZcPtr<ZcImage> FlicGreyImage(int32_t width, int32_t height, int (*grey)(int32_t, int32_t)) {
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(width, height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      ZcRgba32Pixel pixel;
      pixel.red = pixel.green = pixel.blue = static_cast<uint8_t>(grey(x, y));
      pixel.alpha = 255;
      image->PutPixelRgba32(pixel, x, y);
    }
  }
  return image;
}

int FlicFlat(int32_t /*x*/, int32_t /*y*/) { return 90; }
int FlicStripes(int32_t x, int32_t y) { return (x / 3 + y) % 4 * 60; }
int FlicShifted(int32_t x, int32_t y) { return (x / 3 + y + 1) % 4 * 60; }
int FlicSpot(int32_t x, int32_t y) { return x == 2 && y == 1 ? 200 : FlicStripes(x, y); }

uint32_t FlicLe32At(const std::string& bytes, size_t at) { return LittleEndianField(bytes, at, 4); }
int32_t FlicLe16At(const std::string& bytes, size_t at) { return static_cast<int32_t>(LittleEndianField(bytes, at, 2)); }

// Writes `image` as frame `frame` of `planned` into a stream holding
// `before`; answers the bytes after and the codec's answer.
struct FlicWrite {
  bool answer = false;
  std::string bytes;
};
FlicWrite WriteFlic(const std::string& before, ZcImage& image, int32_t frame, int32_t planned,
                    ZcProgressMgr* progress = nullptr) {
  ZcMemoryStream stream;
  stream.SetFileName(ZcString("anim.flc"));
  stream.SetPath(ZcString("anim.flc"));
  stream.NameRef() = ZcString("anim.flc");
  if (!before.empty()) {
    stream.WriteBytes(reinterpret_cast<const uint8_t*>(before.data()), static_cast<uint32_t>(before.size()));
  }
  stream.Seek(0);
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  info->frameNumber = frame;
  info->frameCount = planned;
  ZcCodecFlc codec;
  FlicWrite write;
  write.answer = codec.Write(stream, &image, info, progress);
  write.bytes = StreamBytes(stream);
  return write;
}

// Every frame of `bytes` (and the ring frame when there is one) decoded in
// turn, as colours (or as palette indices).
std::vector<std::string> FlicDecodedFrames(const std::string& bytes, int32_t extra = 0, bool indices = false) {
  std::string copy = bytes;
  ZcMemoryStream stream(&copy[0], static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  FlicHeader header;
  EXPECT_EQ(ReadFlicHeader(header, stream), 0);
  FlicDecodeState state;
  EXPECT_TRUE(state.SetUp(header));
  std::vector<std::string> frames;
  for (int32_t k = 0; k < header.NFrames + extra; ++k) {
    EXPECT_EQ(state.ReadFlicFrame(stream), 1) << k;
    frames.push_back(indices ? FrameOf(state) : FlicColours(state));
  }
  return frames;
}

TEST(FlicWriterTest, ANewFileHoldsOneFrame) {
  ZcShellCapture shell;
  ZcPtr<ZcImage> flat = FlicGreyImage(2, 2, &FlicFlat);
  // The byte-run body (6 bytes) is not shorter than the raw frame.
  const FlicWrite write = WriteFlic("", *flat, 0, 12);
  EXPECT_TRUE(write.answer);
  ASSERT_EQ(write.bytes.size(), 932u);
  EXPECT_EQ(FlicLe32At(write.bytes, 0), 932u);
  EXPECT_EQ(FlicLe16At(write.bytes, 4), kFlcMagic);
  EXPECT_EQ(FlicLe16At(write.bytes, 6), 1);
  EXPECT_EQ(FlicLe16At(write.bytes, 12), 8);
  EXPECT_EQ(FlicLe32At(write.bytes, 16), 7u);
  EXPECT_EQ(FlicLe16At(write.bytes, 38), 1);
  EXPECT_EQ(FlicLe16At(write.bytes, 40), 1);
  EXPECT_EQ(FlicLe32At(write.bytes, 80), 128u);
  EXPECT_EQ(FlicLe32At(write.bytes, 84), 932u);
  EXPECT_EQ(FlicLe32At(write.bytes, 128), 804u);
  EXPECT_EQ(FlicLe16At(write.bytes, 134), 2);
  EXPECT_EQ(FlicLe32At(write.bytes, 144), 778u);
  EXPECT_EQ(FlicLe32At(write.bytes, 144 + 778), 10u);
  EXPECT_EQ(FlicLe16At(write.bytes, 144 + 778 + 4), 16);
  EXPECT_EQ(FlicDecodedFrames(write.bytes), std::vector<std::string>{FlicImageColours(*flat)});

  // A picture that packs goes out as byte runs; frame 3 into an empty
  // stream is a new file too.
  ZcPtr<ZcImage> stripes = FlicGreyImage(30, 4, &FlicStripes);
  const FlicWrite packed = WriteFlic("", *stripes, 3, 12);
  EXPECT_TRUE(packed.answer);
  EXPECT_EQ(FlicLe16At(packed.bytes, 6), 1);
  EXPECT_EQ(FlicLe16At(packed.bytes, 144 + 778 + 4), kFlicByteRun);
  EXPECT_EQ(FlicLe32At(packed.bytes, 0), packed.bytes.size());
  EXPECT_EQ(FlicDecodedFrames(packed.bytes), std::vector<std::string>{FlicImageColours(*stripes)});
  // Frame 0 over an existing file starts it anew.
  const FlicWrite over = WriteFlic(packed.bytes, *flat, 0, 12);
  EXPECT_EQ(over.bytes.substr(0, 932), write.bytes);
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(FlicWriterTest, AppendedFramesAndTheRingFrame) {
  ZcShellCapture shell;
  ZcPtr<ZcImage> first = FlicGreyImage(9, 5, &FlicStripes);
  ZcPtr<ZcImage> second = FlicGreyImage(9, 5, &FlicShifted);
  ZcPtr<ZcImage> third = FlicGreyImage(9, 5, &FlicSpot);
  const FlicWrite zero = WriteFlic("", *first, 0, 3);
  const FlicWrite one = WriteFlic(zero.bytes, *second, 1, 3);
  EXPECT_TRUE(one.answer);
  // Frame 1 starts where the new file said it would; no ring frame yet.
  const uint32_t frame1 = FlicLe32At(zero.bytes, 84);
  EXPECT_EQ(one.bytes.substr(0, frame1).substr(8), zero.bytes.substr(8, frame1 - 8));
  EXPECT_EQ(FlicLe16At(one.bytes, 6), 2);
  EXPECT_EQ(FlicLe32At(one.bytes, 0), one.bytes.size());
  EXPECT_EQ(FlicLe32At(one.bytes, 0), frame1 + FlicLe32At(one.bytes, frame1));

  const FlicWrite two = WriteFlic(one.bytes, *third, 2, 3);
  EXPECT_TRUE(two.answer);
  EXPECT_EQ(FlicLe16At(two.bytes, 6), 3);
  EXPECT_EQ(FlicLe32At(two.bytes, 0), two.bytes.size());
  // The three frames, then the ring frame back to the first.
  EXPECT_EQ(FlicDecodedFrames(two.bytes, 1),
            (std::vector<std::string>{FlicImageColours(*first), FlicImageColours(*second), FlicImageColours(*third),
                                      FlicImageColours(*first)}));
  // The frames' palettes differ little: the ring frame's palette chunk
  // comes only when the colours differ.
  const uint32_t ringAt = FlicLe32At(one.bytes, 0) + FlicLe32At(two.bytes, FlicLe32At(one.bytes, 0));
  EXPECT_EQ(ringAt + FlicLe32At(two.bytes, ringAt), two.bytes.size());

  // Through the reader, each frame number.
  for (int32_t k = 0; k < 3; ++k) {
    ZcCodecFlc codec;
    const FlicRead read = ReadFlic(codec, two.bytes, k);
    EXPECT_TRUE(read.answer) << (shell.Shown().empty() ? "" : shell.Shown().back().title.Std());
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(FlicImageColours(*read.Image()), FlicImageColours(k == 0 ? *first : k == 1 ? *second : *third)) << k;
  }
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(FlicWriterTest, TheSameImageAgainIsTheBodyThatChangesNothing) {
  ZcShellCapture shell;
  ZcPtr<ZcImage> image = FlicGreyImage(9, 5, &FlicStripes);
  const FlicWrite zero = WriteFlic("", *image, 0, 12);
  const FlicWrite again = WriteFlic(zero.bytes, *image, 1, 12);
  EXPECT_TRUE(again.answer);
  const uint32_t at = FlicLe32At(zero.bytes, 84);
  EXPECT_EQ(FlicLe32At(again.bytes, at), 810u);
  EXPECT_EQ(FlicLe32At(again.bytes, at + 16 + 778), 16u);
  EXPECT_EQ(FlicLe16At(again.bytes, at + 16 + 778 + 4), kFlicWordDelta);
  // As the last planned frame: the ring frame needs no palette chunk.
  const FlicWrite last = WriteFlic(zero.bytes, *image, 1, 2);
  const uint32_t ring = at + 810;
  EXPECT_EQ(FlicLe16At(last.bytes, ring + 6), 1);
  EXPECT_EQ(FlicLe32At(last.bytes, ring), 10u + 22u);
  // Another picture as the last frame: the ring frame carries the colours.
  ZcPtr<ZcImage> other = FlicGreyImage(9, 5, &FlicFlat);
  const FlicWrite changed = WriteFlic(zero.bytes, *other, 1, 2);
  const uint32_t ringAfter = at + FlicLe32At(changed.bytes, at);
  EXPECT_EQ(FlicLe16At(changed.bytes, ringAfter + 6), 2);
  EXPECT_EQ(FlicDecodedFrames(changed.bytes, 1).back(), FlicImageColours(*image));
}

TEST(FlicWriterTest, RefusalsWriteNothing) {
  ZcShellCapture shell;
  ZcPtr<ZcImage> image = FlicGreyImage(9, 5, &FlicStripes);
  const std::string file = WriteFlic("", *image, 0, 12).bytes;
  ZcPtr<ZcImage> shorter = FlicGreyImage(9, 4, &FlicStripes);
  const FlicWrite size = WriteFlic(file, *shorter, 1, 12);
  EXPECT_FALSE(size.answer);
  EXPECT_EQ(size.bytes, file);
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "Incorrect image size in file");
  EXPECT_EQ(shell.Shown()[0].text.Std(), "anim.flc");

  std::string depth = file;
  depth[12] = 4;
  EXPECT_FALSE(WriteFlic(depth, *image, 1, 12).answer);
  EXPECT_EQ(shell.Shown().back().title.Std(), "Incorrect image size in file");

  // Beyond the frames held: the replay meets the end of the stream.
  const FlicWrite beyond = WriteFlic(file, *image, 3, 12);
  EXPECT_FALSE(beyond.answer);
  EXPECT_EQ(beyond.bytes, file);
  EXPECT_EQ(shell.Shown().back().title.Std(), "Problem positioning FLICK");

  // A stream that holds no animation.
  const std::string other(300, 'x');
  const FlicWrite notFlic = WriteFlic(other, *image, 1, 12);
  EXPECT_FALSE(notFlic.answer);
  EXPECT_EQ(notFlic.bytes, other);
  EXPECT_EQ(shell.Shown().back().title.Std(), "File is not recognized as a .FLI or .FLC image.");

  // Frame numbers out of range, and an object that is no image.
  for (const int32_t frame : {-1, 65535}) {
    const FlicWrite refused = WriteFlic(file, *image, frame, 12);
    EXPECT_FALSE(refused.answer);
    EXPECT_EQ(refused.bytes, file);
  }
  ZcMemoryStream stream;
  ZcPtr<ZcStreamingInfo> none;
  ZcCodecFlc codec;
  EXPECT_FALSE(codec.Write(stream, nullptr, none, nullptr));
  EXPECT_EQ(stream.GetSize(), 0u);
}

TEST(FlicWriterTest, ACancelInTheRawRowsStillWritesThemAll) {
  ProgressShell services;
  ProgressProbe probe;
  CancelAtStep cancel(2);
  ZcPtr<ZcImage> first = FlicGreyImage(40, 12, &FlicFlat);
  // Every pixel changes, in no runs: the frame goes out raw.
  ZcPtr<ZcImage> noisy = FlicGreyImage(40, 12, [](int32_t x, int32_t y) { return (x * 37 + y * 101) % 251; });
  const FlicWrite zero = WriteFlic("", *first, 0, 12);
  const FlicWrite raw = WriteFlic(zero.bytes, *noisy, 1, 12, services.manager.Get());
  EXPECT_FALSE(raw.answer);
  EXPECT_EQ(FlicLe16At(raw.bytes, FlicLe32At(zero.bytes, 84) + 16 + 778 + 4), kFlicRaw);
  EXPECT_EQ(FlicDecodedFrames(raw.bytes).back(), FlicDecodedFrames(WriteFlic("", *noisy, 0, 12).bytes).back());
  EXPECT_EQ(probe.titles.front(), "Saving FLIC frame");
}

// A stream that takes no byte.
class FlicRefusingStream : public ZcMemoryStream {
 public:
  uint32_t WriteRaw(const void* /*buffer*/, uint32_t /*n*/) override {
    SetError();
    return 0;
  }
};

TEST(FlicWriterTest, AStreamThatRefusesBytesFailsTheWrite) {
  ZcShellCapture shell;
  ZcPtr<ZcImage> image = FlicGreyImage(9, 5, &FlicStripes);
  FlicRefusingStream stream;
  ZcPtr<ZcStreamingInfo> none;
  ZcCodecFlc codec;
  EXPECT_FALSE(codec.Write(stream, image.Get(), none, nullptr));
  ASSERT_FALSE(shell.Shown().empty());
  EXPECT_EQ(shell.Shown().back().title.Std(), "File write error");
}

TEST(FlicWriterTest, AppendingToAnyBytesEndsCleanly) {
  ZcShellCapture shell;
  ZcPtr<ZcImage> image = FlicGreyImage(9, 5, &FlicStripes);
  const std::string file = WriteFlic(WriteFlic("", *image, 0, 12).bytes, *FlicGreyImage(9, 5, &FlicShifted), 1, 12).bytes;
  // Cut in the main header, in frame 0 and in frame 1's palette: the
  // replay fails and nothing is written.
  for (size_t cut : {size_t{6}, size_t{130}, size_t{500}, size_t{FlicLe32At(file, 84) + 100}}) {
    const FlicWrite write = WriteFlic(file.substr(0, cut), *image, 2, 12);
    EXPECT_FALSE(write.answer) << cut;
    EXPECT_EQ(write.bytes, file.substr(0, cut)) << cut;
  }
}

TEST(FlicWriterTest, PillowReadsTheFramesWeWrite) {
  ZcShellCapture shell;
  ZcTempFolder folder;
  std::string bytes = WriteFlic("", *FlicGreyImage(9, 5, &FlicStripes), 0, 4).bytes;
  int32_t frame = 1;
  for (int (*grey)(int32_t, int32_t) : {&FlicShifted, &FlicSpot, &FlicFlat}) {
    const FlicWrite write = WriteFlic(bytes, *FlicGreyImage(9, 5, grey), frame++, 4);
    ASSERT_TRUE(write.answer);
    bytes = write.bytes;
  }
  const std::string path = folder.File("anim.flc");
  ZcWriteTestFile(path, bytes);
  // Each frame's indices as Pillow decodes them, a line each.
  const ZkProcessResult pillow = RunTool("python3", {"-c",
                                                     "import sys\n"
                                                     "from PIL import Image\n"
                                                     "im = Image.open(sys.argv[1])\n"
                                                     "for k in range(im.n_frames):\n"
                                                     "    im.seek(k)\n"
                                                     "    print(' '.join('%02X' % b for b in im.tobytes()))\n",
                                                     path});
  ASSERT_EQ(pillow.exitCode, 0) << pillow.standardError;
  std::string ours;
  for (const std::string& indices : FlicDecodedFrames(bytes, 0, true)) ours += HexBytes(indices) + "\n";
  EXPECT_EQ(pillow.standardOutput, ours);
  // Pillow colours every frame through the first frame's palette: frame 0.
  const std::string pam = folder.File("frame0.pam");
  ASSERT_EQ(RunPilToPam(path, pam).exitCode, 0);
  PamHeader header;
  std::string error;
  const std::string picture = ZcReadTestFile(pam);
  ASSERT_TRUE(ReadPamHeader(picture, header, error)) << error;
  EXPECT_EQ(picture.substr(header.dataOffset), FlicDecodedFrames(bytes).front());

  // The image tool writes a one-frame file that Pillow reads back to the
  // quantised picture.
  const std::string in = folder.File("in.pam");
  PamImage source;
  source.width = 7;
  source.height = 3;
  source.depth = 3;
  source.tupleType = "RGB";
  for (int32_t k = 0; k < 21; ++k) {
    for (int32_t c = 0; c < 3; ++c) source.samples.push_back(static_cast<uint16_t>((k * 40 + c * 90) % 256));
  }
  ZcWriteTestFile(in, WritePam(source));
  const std::string out = folder.File("out.flc");
  const ZkProcessResult encoded = RunTool(ImageToolPath(), {"encode", in, out});
  ASSERT_EQ(encoded.exitCode, 0) << encoded.standardError;
  const std::string back = folder.File("back.pam");
  ASSERT_EQ(RunPilToPam(out, back).exitCode, 0);
  const std::string written = ZcReadTestFile(out);
  EXPECT_EQ(FlicLe16At(written, 6), 1);
  const std::string read = ZcReadTestFile(back);
  ASSERT_TRUE(ReadPamHeader(read, header, error)) << error;
  EXPECT_EQ(read.substr(header.dataOffset), FlicDecodedFrames(written).front());
  // Twenty-one colours fit the palette: the picture comes back as it was.
  EXPECT_EQ(read.substr(header.dataOffset), WritePam(source).substr(WritePam(source).size() - 63));
}

}  // namespace
