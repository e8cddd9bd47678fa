// The GIF field walk's files, each a row of data: the picture (its screen,
// tables and images, MakeGifFile's input), what is done to its bytes
// (image data of its own, bytes put in, fields changed, the file cut), and
// what our reader answers.

#include "tests/codecs/reference/walks/GifFieldWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "tests/codecs/common/support/GifTestFiles.h"

// In a namespace of its own: the unity build puts the walks in one unit.
namespace gif_walk {

std::vector<uint8_t> Indices(int32_t width, int32_t height, int32_t colours) {
  std::vector<uint8_t> indices;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) indices.push_back(static_cast<uint8_t>((x + 3 * y) % colours));
  }
  return indices;
}

GifTestFrame Frame(int32_t left, int32_t top, int32_t width, int32_t height, int32_t colours) {
  GifTestFrame frame;
  frame.left = left;
  frame.top = top;
  frame.width = width;
  frame.height = height;
  frame.indices = Indices(width, height, colours);
  return frame;
}

// One image over the whole screen and a global table of `colours`.
GifTestFile Still(int32_t width = 6, int32_t height = 4, int32_t colours = 4) {
  GifTestFile file;
  file.width = width;
  file.height = height;
  file.globalTable = DistinctColours(colours, 20);
  file.frames = {Frame(0, 0, width, height, colours)};
  return file;
}

// The still picture changed by `change`.
template <typename Change>
GifTestFile StillWith(Change change, int32_t width = 6, int32_t height = 4, int32_t colours = 4) {
  GifTestFile file = Still(width, height, colours);
  change(file);
  return file;
}

// Its image's table local (from colour 60), no global one.
GifTestFile LocalTable(int32_t colours) {
  return StillWith(
      [colours](GifTestFile& f) {
        f.frames[0].localTable = DistinctColours(colours, 60);
        f.globalTable.clear();
      },
      16, 16, colours);
}

// Its image's control asking for transparent index `index`, interlaced.
GifTestFile Transparent(int32_t index) {
  return StillWith([index](GifTestFile& f) {
    f.frames[0].control = true;
    f.frames[0].transparent = index;
  });
}

GifTestFile Interlaced(int32_t height) {
  return StillWith([](GifTestFile& f) { f.frames[0].interlaced = true; }, 6, height, 4);
}

// A full first image whose control asks for `disposal`, then a 2 x 2 image
// at (1, 1) with a transparent colour it does not use: the picture shows
// what no image drew as transparent.
GifTestFile TwoImages(int32_t disposal, int32_t transparent) {
  GifTestFile file = Still();
  file.frames[0].control = true;
  file.frames[0].disposal = disposal;
  file.frames[0].transparent = transparent;
  GifTestFrame second = Frame(1, 1, 2, 2, 4);
  second.control = true;
  second.transparent = 2;
  file.frames.push_back(second);
  return file;
}

// `base` with further images, each as `frames` gives it.
GifTestFile WithImages(GifTestFile base, std::vector<GifTestFrame> frames) {
  base.frames.insert(base.frames.end(), frames.begin(), frames.end());
  return base;
}

// A frame with a control asking for a transparent colour (-1: none) and a
// disposal.
GifTestFrame Controlled(GifTestFrame frame, int32_t transparent, int32_t disposal = 0) {
  frame.control = true;
  frame.transparent = transparent;
  frame.disposal = disposal;
  return frame;
}

std::vector<uint8_t> Appended(std::vector<uint8_t> indices, std::initializer_list<uint8_t> more) {
  indices.insert(indices.end(), more.begin(), more.end());
  return indices;
}

GifTestFrame OwnTable(GifTestFrame frame, int32_t colours, int32_t first) {
  frame.localTable = DistinctColours(colours, first);
  return frame;
}

// Three images: the still one, then two with tables of their own, the last
// with a transparent colour.
GifTestFile ThreeImages() {
  GifTestFrame c = OwnTable(Frame(0, 2, 4, 2, 4), 4, 150);
  c.control = true;
  c.transparent = 0;
  return WithImages(Still(), {OwnTable(Frame(2, 0, 3, 2, 8), 8, 100), c});
}

// The still picture, a 2 x 2 image of colours of its own over it at (1, 1)
// and one beside that at (4, 2): what the second is disposed of to shows.
GifTestFile ImageBetween() { return WithImages(Still(), {OwnTable(Frame(1, 1, 2, 2, 4), 4, 100), Frame(4, 2, 2, 2, 4)}); }

// Where an image's bytes go in: at its separator, a control's 8 bytes
// before it, or at its data (after its minimum code size byte).
enum class At { kSeparator, kBeforeItsControl, kItsData };

// One case's file, as data. F() takes the picture; each setter a copy with
// one more change to its bytes, made in the order the fields stand.
struct GifWalkFile {
  GifTestFile picture;
  std::vector<uint8_t> raw;  // the whole file as it stands, in place of the picture's
  // Image data of its own for image `dataImage`.
  int32_t dataImage = -1;
  std::vector<uint8_t> data;
  // Image `emptyImage`'s width 0.
  int32_t emptyImage = -1;
  // `inserted` put in at image `insertImage`, where `insertAt` says.
  int32_t insertImage = -1;
  At insertAt = At::kSeparator;
  std::vector<uint8_t> inserted;
  // Fields changed: (offset, value).
  std::vector<std::pair<size_t, uint8_t>> patches;
  // The global table left out, with its flag.
  bool noGlobalTable = false;
  // The file cut `cutPast` bytes past where image `cutImage`'s data start,
  // or by its last `dropLast` bytes; `appended` after it.
  int32_t cutImage = -1;
  size_t cutPast = 0;
  size_t dropLast = 0;
  std::vector<uint8_t> appended;
  // The bytes of a file whose picture this one's is (it adds bytes ours
  // passes over that giflib does not): the picture the case states is the
  // one giflib decodes from them.
  std::vector<uint8_t> pictureFrom;

  GifWalkFile Data(int32_t image, std::vector<uint8_t> bytes) const {
    return With([&](GifWalkFile& f) { f.dataImage = image, f.data = std::move(bytes); });
  }
  GifWalkFile Empty(int32_t image) const { return With([=](GifWalkFile& f) { f.emptyImage = image; }); }
  GifWalkFile Insert(int32_t image, At at, std::vector<uint8_t> bytes) const {
    return With([&](GifWalkFile& f) { f.insertImage = image, f.insertAt = at, f.inserted = std::move(bytes); });
  }
  GifWalkFile Patch(size_t offset, uint8_t value) const {
    return With([=](GifWalkFile& f) { f.patches.emplace_back(offset, value); });
  }
  GifWalkFile NoGlobalTable() const { return With([](GifWalkFile& f) { f.noGlobalTable = true; }); }
  GifWalkFile CutInData(int32_t image, size_t past) const {
    return With([=](GifWalkFile& f) { f.cutImage = image, f.cutPast = past; });
  }
  GifWalkFile DropLast(size_t bytes) const { return With([=](GifWalkFile& f) { f.dropLast = bytes; }); }
  GifWalkFile Append(std::vector<uint8_t> bytes) const {
    return With([&](GifWalkFile& f) { f.appended = std::move(bytes); });
  }

  template <typename Change>
  GifWalkFile With(Change change) const {
    return Changed(*this, change);
  }
};

GifWalkFile F(const GifTestFile& picture) {
  GifWalkFile f;
  f.picture = picture;
  return f;
}

GifWalkFile Raw(std::vector<uint8_t> bytes) {
  GifWalkFile f;
  f.raw = std::move(bytes);
  return f;
}

// Where image `image` (0 the first) starts: its separator byte, or where
// its data starts; the file's size when it has no such image.
size_t ImageAt(const std::vector<uint8_t>& bytes, int32_t image, bool data) {
  const auto tableBytes = [](uint8_t flags) { return flags & 0x80 ? 3u << ((flags & 7) + 1) : 0u; };
  size_t at = 13 + tableBytes(bytes[10]);
  for (int32_t seen = 0; at < bytes.size() && bytes[at] != 0x3B;) {
    if (bytes[at] == 0x2C) {
      const size_t start = at + 10 + tableBytes(bytes[at + 9]);
      if (seen++ == image) return data ? start : at;
      at = start + 1;
    } else {
      at += 2;
    }
    while (at < bytes.size() && bytes[at] != 0) at += bytes[at] + 1u;
    ++at;
  }
  ADD_FAILURE() << "no image " << image;
  return bytes.size();
}

std::vector<uint8_t> WalkBytes(const GifWalkFile& f) {
  if (!f.raw.empty()) return f.raw;
  std::vector<uint8_t> bytes = MakeGifFile(f.picture);
  if (f.dataImage >= 0) bytes = WithGifImageData(bytes, f.dataImage, f.data);
  if (f.emptyImage >= 0) bytes[ImageAt(bytes, f.emptyImage, false) + 5] = 0;
  if (f.insertImage >= 0) {
    const size_t at = f.insertAt == At::kItsData ? ImageAt(bytes, f.insertImage, true)
                      : f.insertAt == At::kBeforeItsControl ? ImageAt(bytes, f.insertImage, false) - 8
                                                            : ImageAt(bytes, f.insertImage, false);
    bytes.insert(bytes.begin() + static_cast<long>(at), f.inserted.begin(), f.inserted.end());
  }
  for (const auto& patch : f.patches) bytes[patch.first] = patch.second;
  if (f.noGlobalTable) {
    bytes[10] = static_cast<uint8_t>(bytes[10] & 0x7F);
    bytes.erase(bytes.begin() + 13, bytes.begin() + 13 + 3 * (2 << (bytes[10] & 7)));
  }
  if (f.cutImage >= 0) bytes.resize(ImageAt(bytes, f.cutImage, true) + f.cutPast);
  bytes.resize(bytes.size() - f.dropLast);
  bytes.insert(bytes.end(), f.appended.begin(), f.appended.end());
  return bytes;
}

// `f` stating the picture of `other`'s bytes.
GifWalkFile WithPictureOf(GifWalkFile f, const GifWalkFile& other) {
  f.pictureFrom = WalkBytes(other);
  return f;
}

// "GIF8" as a FLIC file's size: the FLIC magic behind it makes the bytes a
// one-frame 2 x 2 FLI file (a black frame).
std::vector<uint8_t> FlicUnderTheGifSignature() {
  std::vector<uint8_t> flic(128 + 22, 0);
  const uint8_t head[] = {'G', 'I', 'F', '8', 0x11, 0xAF, 1, 0, 2, 0, 2, 0, 8, 0};
  std::copy(std::begin(head), std::end(head), flic.begin());
  const uint8_t blackFrame[] = {22, 0, 0, 0, 0xFA, 0xF1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 13, 0};
  std::copy(std::begin(blackFrame), std::end(blackFrame), flic.begin() + 128);
  return flic;
}

// Literal codes of the still picture's indices (of `count` fewer at the
// end, or `more` after them) at minimum code size 7 (codes of a byte).
std::vector<uint8_t> Literals(size_t fewer, std::vector<uint8_t> more = {}, bool endCode = true) {
  std::vector<uint8_t> indices = Indices(6, 4, 4);
  indices.resize(indices.size() - fewer);
  indices.insert(indices.end(), more.begin(), more.end());
  return GifLiteralImageData(indices, 7, endCode);
}

// The still picture's codes (minimum code size 7, the end code) followed,
// in a sub-block after the one of the last pixel, by the bytes of an image
// block: a 2 x 2 image of colours of its own, of codes of `indices`.
std::vector<uint8_t> ImageInTheSubBlocksAfterTheLastPixel(const std::vector<uint8_t>& indices = {0, 1, 2, 3}) {
  std::vector<uint8_t> inner = {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0x81};
  for (const GifTestColour& colour : DistinctColours(4, 200)) inner.insert(inner.end(), colour.begin(), colour.end());
  const std::vector<uint8_t> innerData = GifLiteralImageData(indices, 2);
  inner.insert(inner.end(), innerData.begin(), innerData.end());
  std::vector<uint8_t> nested = Literals(0);
  nested.insert(nested.end() - 1, static_cast<uint8_t>(inner.size()));
  nested.insert(nested.end() - 1, inner.begin(), inner.end());
  return nested;
}

// An extension labelled 0x2C of no data, then the bytes of a 2 x 2 image
// at the screen's origin without its separator, of the codes of
// `indices`, and the trailer.
std::vector<uint8_t> ImageAfterALabelledExtension(const std::vector<uint8_t>& indices) {
  std::vector<uint8_t> bytes = {0x21, 0x2C, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0};
  const std::vector<uint8_t> data = GifLiteralImageData(indices, 2);
  bytes.insert(bytes.end(), data.begin(), data.end());
  bytes.push_back(0x3B);
  return bytes;
}

// A control whose data are 5 bytes, then a sub-block of 44 bytes whose
// length byte is an image's separator: the 2 x 2 image block a reader that
// takes those bytes for blocks finds there, of `codes` at minimum code size
// `codeSize` in a sub-block to the 44 bytes' end (zeros after them), the
// control's terminator ending its data.
std::vector<uint8_t> ControlBeforeAnImage(const std::vector<uint8_t>& codes, uint8_t codeSize = 2) {
  std::vector<uint8_t> control = {0x21, 0xF9, 5, 0, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, codeSize, 33};
  control.insert(control.end(), codes.begin(), codes.end());
  control.resize(9 + 44, 0);
  control.push_back(0);
  return control;
}

// The literal codes of a 2 x 2 image of indices 0 to 3 at minimum code
// size 2, its end code too.
std::vector<uint8_t> LiteralCodesOfFourPixels() {
  const std::vector<uint8_t> data = GifLiteralImageData({0, 1, 2, 3}, 2);
  return std::vector<uint8_t>(data.begin() + 2, data.end() - 1);
}

// Indices of the still picture of 2 colours with index 3 (the transparent
// one, past the table) at pixels 2 and 9.
std::vector<uint8_t> TransparentHoles() {
  std::vector<uint8_t> holes = Indices(6, 4, 2);
  holes[2] = holes[9] = 3;
  return holes;
}

// The still picture, then an image of no pixels (made of a 1 x 1 one at
// (1, 1)); where `between`, the first image asks for disposal to the
// background, which the image of no pixels, as the next image, brings
// about, and a 2 x 3 image of colours of its own follows.
GifTestFile NoPixels(bool between) {
  GifTestFile file = WithImages(Still(), {Frame(1, 1, 1, 1, 4)});
  if (between) {
    file.frames[0].control = true;
    file.frames[0].disposal = 2;
    file.frames.push_back(OwnTable(Frame(3, 1, 2, 3, 4), 4, 100));
  }
  return file;
}

using GifWalkRow = WalkRow<GifWalkFile>;

const std::vector<GifWalkRow>& Rows() {
  static const std::vector<GifWalkRow> rows = {
      // The version: the reader looks for "GIF" alone; "GIF8" as a FLIC
      // file's size, which ours reads once the GIF reader has refused the
      // version.
      {"GIF89a", F(Still()), kWalkWhole, ""},
      {"GIF87a", F(Still()).Patch(4, '7'), kWalkWhole, ""},
      {"version 88a", F(Still()).Patch(4, '8'), kWalkRefused, "GIF version 88a is not supported"},
      {"a FLIC file under the GIF signature", Raw(FlicUnderTheGifSignature()), kWalkWhole,
       "GIF version 8?? is not supported"},
      // Colour tables of every size, global and local, and none; indices
      // beyond the colour table, or without one, have no colour in the file.
      {"global table of 2", F(Still(16, 16, 2)), kWalkWhole, ""},
      {"local table of 2", F(LocalTable(2)), kWalkWhole, ""},
      {"global table of 4", F(Still(16, 16, 4)), kWalkWhole, ""},
      {"local table of 4", F(LocalTable(4)), kWalkWhole, ""},
      {"global table of 8", F(Still(16, 16, 8)), kWalkWhole, ""},
      {"local table of 8", F(LocalTable(8)), kWalkWhole, ""},
      {"global table of 16", F(Still(16, 16, 16)), kWalkWhole, ""},
      {"local table of 16", F(LocalTable(16)), kWalkWhole, ""},
      {"global table of 32", F(Still(16, 16, 32)), kWalkWhole, ""},
      {"local table of 32", F(LocalTable(32)), kWalkWhole, ""},
      {"global table of 64", F(Still(16, 16, 64)), kWalkWhole, ""},
      {"local table of 64", F(LocalTable(64)), kWalkWhole, ""},
      {"global table of 128", F(Still(16, 16, 128)), kWalkWhole, ""},
      {"local table of 128", F(LocalTable(128)), kWalkWhole, ""},
      {"global table of 256", F(Still(16, 16, 256)), kWalkWhole, ""},
      {"local table of 256", F(LocalTable(256)), kWalkWhole, ""},
      {"local table of 4 over a global table of 256",
       F(StillWith(
           [](GifTestFile& f) {
             f.globalTable = DistinctColours(256, 0);
             f.frames[0].localTable = DistinctColours(4, 60);
           },
           16, 16, 4)),
       kWalkWhole, ""},
      {"no colour table", F(Still()).NoGlobalTable(), kWalkPartial, ""},
      {"indices past the global table", F(Still(6, 4, 2)).Data(0, GifLiteralImageData(Indices(6, 4, 4), 2)),
       kWalkPartial, ""},
      {"a transparent index past the table in the image",
       F(StillWith(
           [](GifTestFile& f) {
             f.frames[0].control = true;
             f.frames[0].transparent = 3;
           },
           6, 4, 2))
           .Data(0, GifLiteralImageData(TransparentHoles(), 2)),
       kWalkWhole, ""},
      {"background index past the table", F(Still()).Patch(11, 200), kWalkWhole, ""},
      // Interlacing, over the four passes.
      {"interlaced, 1 rows", F(Interlaced(1)), kWalkWhole, ""},
      {"interlaced, 5 rows", F(Interlaced(5)), kWalkWhole, ""},
      {"interlaced, 9 rows", F(Interlaced(9)), kWalkWhole, ""},
      // Transparency; two control blocks before one image, the one nearest
      // it holds (here transparent index 2, behind one without a transparent
      // colour); the other way round (the image's pixels of index 2 show
      // their colour), and behind one of no data, which leaves the image no
      // control.
      {"transparent index 2", F(Transparent(2)), kWalkWhole, ""},
      {"transparent index past the table", F(Transparent(9)), kWalkWhole, ""},
      {"two control blocks before an image",
       F(Transparent(2)).Insert(0, At::kBeforeItsControl, {0x21, 0xF9, 4, 0, 0, 0, 0, 0}), kWalkWhole, ""},
      {"a control's transparent colour overridden by one without",
       F(Transparent(2)).Insert(0, At::kSeparator, {0x21, 0xF9, 4, 0, 0, 0, 0, 0}), kWalkWhole, ""},
      {"a control's transparent colour overridden by one of no data",
       F(Transparent(2)).Insert(0, At::kSeparator, {0x21, 0xF9, 0}), kWalkWhole, ""},
      // A control's fields are its first sub-block's 4 bytes: one of 5 bytes
      // is no control ours reads, and sub-blocks after the 4 bytes add
      // nothing (here each would ask for transparent index 2 where the other
      // does not).
      {"a control block of 5 bytes", F(Still()).Insert(0, At::kSeparator, {0x21, 0xF9, 5, 1, 0, 0, 2, 0, 0}),
       kWalkWhole, ""},
      // ... and one whose next sub-block a reader taking them for blocks
      // reads as an image: of codes that name no entry (a clear code, then
      // 7), at LZW minimum code size 0 of a first code that is no clear
      // code (1-bit codes, the clear code 1), at size 12 of codes that name
      // no entry (13-bit codes: the clear code 4096, then 8000), or whole,
      // before an image over part of the screen.
      {"a control block of 5 bytes, an image of codes of no entry in its next sub-block",
       F(Still()).Insert(0, At::kSeparator, ControlBeforeAnImage({4 | 7 << 3})), kWalkWhole, ""},
      {"a control block of 5 bytes, an image of LZW minimum code size 0 in its next sub-block",
       F(Still()).Insert(0, At::kSeparator, ControlBeforeAnImage({0}, 0)), kWalkWhole, ""},
      {"a control block of 5 bytes, an image of LZW minimum code size 12 of codes of no entry in its next sub-block",
       F(Still()).Insert(0, At::kSeparator, ControlBeforeAnImage({0x00, 0x10, 0xE8, 0x03}, 12)), kWalkWhole, ""},
      {"a control block of 5 bytes, an image in its next sub-block",
       F(StillWith([](GifTestFile& f) { f.frames[0] = Frame(2, 1, 3, 2, 4); }))
           .Insert(0, At::kSeparator, ControlBeforeAnImage(LiteralCodesOfFourPixels())),
       kWalkWhole, ""},
      {"a control block of further sub-blocks",
       F(Still()).Insert(0, At::kSeparator, {0x21, 0xF9, 4, 1, 0, 0, 2, 2, 0xA0, 0, 0}), kWalkWhole, ""},
      // ... of an image over an earlier one, whose transparent colour 1
      // shows that one through it, a further sub-block naming none,
      // another or the same (MagickCore reads the last sub-block's).
      {"a control's transparent colour 1 over an image, a further sub-block of none",
       F(ImageBetween()).Insert(1, At::kSeparator, {0x21, 0xF9, 4, 1, 0, 0, 1, 4, 0, 0, 0, 0, 0}), kWalkWhole, ""},
      {"a control's transparent colour 1 over an image, a further sub-block of colour 0",
       F(ImageBetween()).Insert(1, At::kSeparator, {0x21, 0xF9, 4, 1, 0, 0, 1, 4, 1, 0, 0, 0, 0}), kWalkWhole, ""},
      {"a control's transparent colour 1 over an image, a further sub-block of the same",
       F(ImageBetween()).Insert(1, At::kSeparator, {0x21, 0xF9, 4, 1, 0, 0, 1, 4, 1, 0, 0, 1, 0}), kWalkWhole, ""},
      // ... and so for a disposal: an image of colours of its own over the
      // still one, its control asking for one outside the 4 bytes (in a
      // control of 5 bytes, in a later sub-block) or for another there
      // than in them, then an image beside it (MagickCore takes a control's
      // fields from its last sub-block, of any size); the same before the
      // last image, whose disposal shows nowhere, a later sub-block asking
      // for none, and behind a control of 4 bytes asking for none.
      {"a disposal to the background in a control block of 5 bytes, an image after it",
       F(ImageBetween()).Insert(1, At::kSeparator, {0x21, 0xF9, 5, 0x08, 0, 0, 0, 0, 0}), kWalkWhole, ""},
      {"a disposal to the picture before in a control's later sub-block, an image after it",
       F(ImageBetween()).Insert(1, At::kSeparator, {0x21, 0xF9, 4, 0, 0, 0, 0, 1, 0x0C, 0}), kWalkWhole, ""},
      {"a disposal to the picture before in a control's 4 bytes, none in a later sub-block, an image after it",
       F(ImageBetween()).Insert(1, At::kSeparator, {0x21, 0xF9, 4, 0x0C, 0, 0, 0, 1, 0x00, 0}), kWalkWhole, ""},
      {"a disposal that leaves the image in place in a control block of 5 bytes, an image after it",
       F(ImageBetween()).Insert(1, At::kSeparator, {0x21, 0xF9, 5, 0x04, 0, 0, 0, 0, 0}), kWalkWhole, ""},
      {"a disposal to the background in a control block of 5 bytes before the last image",
       F(WithImages(Still(), {OwnTable(Frame(1, 1, 2, 2, 4), 4, 100)}))
           .Insert(1, At::kSeparator, {0x21, 0xF9, 5, 0x08, 0, 0, 0, 0, 0}),
       kWalkWhole, ""},
      {"a disposal to the background in a control block of 5 bytes, none in a later sub-block, an image after it",
       F(ImageBetween()).Insert(1, At::kSeparator, {0x21, 0xF9, 5, 0x08, 0, 0, 0, 0, 1, 0x00, 0}), kWalkWhole, ""},
      {"a disposal to the background in a control block of 5 bytes behind one of 4 asking for none, an image after it",
       F(ImageBetween())
           .Insert(1, At::kSeparator, {0x21, 0xF9, 5, 0x08, 0, 0, 0, 0, 0, 0x21, 0xF9, 4, 0, 0, 0, 0, 0}),
       kWalkWhole, ""},
      // Two controls of 4 bytes, the first asking for a disposal to the
      // background, the nearest for none: every reader takes the nearest,
      // giflib's own rule the first.
      {"a disposal to the background in the first of two controls of 4 bytes, an image after it",
       F(ImageBetween())
           .Insert(1, At::kSeparator, {0x21, 0xF9, 4, 0x08, 0, 0, 0, 0, 0x21, 0xF9, 4, 0, 0, 0, 0, 0}),
       kWalkWhole, ""},
      {"a transparent colour over an earlier image", F(WithImages(Still(), {Controlled(Frame(0, 0, 6, 4, 4), 1)})),
       kWalkWhole, ""},
      // An image over part of the screen, then one over all of it whose
      // transparent pixels show the screen the first left bare.
      {"a screen shown through a later image's transparent colour",
       F(WithImages(StillWith([](GifTestFile& f) { f.frames[0] = Frame(2, 1, 3, 2, 4); }),
                    {Controlled(Frame(0, 0, 6, 4, 4), 1)})),
       kWalkWhole, ""},
      // One image over part of the screen, the background index 1: what it
      // does not cover is transparent all the same.
      {"a screen the first image does not cover, background index above 0",
       F(StillWith([](GifTestFile& f) { f.frames[0] = Frame(2, 1, 3, 2, 4); })).Patch(11, 1), kWalkWhole, ""},
      // An image over the whole screen with a transparent colour it uses,
      // then one over part of it without one: the last image has no
      // transparent colour, and the screen the first left bare shows through
      // the second's surroundings.
      {"a screen left bare under transparent pixels, the last image without a transparent colour",
       F(WithImages(Transparent(2), {Controlled(Frame(1, 1, 2, 2, 4), -1)})), kWalkWhole, ""},
      // Disposal methods, the defined four and the reserved ones, with a
      // transparent colour, and clearing without one.
      {"disposal 0", F(TwoImages(0, 3)), kWalkWhole, ""},
      {"disposal 1", F(TwoImages(1, 3)), kWalkWhole, ""},
      {"disposal 2", F(TwoImages(2, 3)), kWalkWhole, ""},
      {"disposal 3", F(TwoImages(3, 3)), kWalkWhole, ""},
      {"disposal 4", F(TwoImages(4, 3)), kWalkWhole, ""},
      {"disposal 5", F(TwoImages(5, 3)), kWalkWhole, ""},
      {"disposal 6", F(TwoImages(6, 3)), kWalkWhole, ""},
      {"disposal 7", F(TwoImages(7, 3)), kWalkWhole, ""},
      {"disposal 2 without a transparent colour", F(TwoImages(2, -1)), kWalkWhole, ""},
      {"disposal 3 without a transparent colour", F(TwoImages(3, -1)), kWalkWhole, ""},
      // A second image without a control of its own, a third after it (with
      // a transparent colour it does not use): the first image's control
      // asks for no disposal of the second; and after a control's
      // transparent colour (index 3), which the second image's pixels use:
      // they show their colour.
      {"an image without a control after a disposal 2",
       F(WithImages(TwoImages(2, 3), {Controlled(Frame(4, 2, 2, 2, 4), 2)})).With([](GifWalkFile& f) {
         f.picture.frames[1].control = false;
       }),
       kWalkWhole, ""},
      {"an image without a control over pixels of an earlier control's transparent colour",
       F(TwoImages(1, 3)).With([](GifWalkFile& f) { f.picture.frames[1].control = false; }), kWalkWhole, ""},
      {"an image without a control after a control that asks for nothing",
       F(TwoImages(1, -1)).With([](GifWalkFile& f) { f.picture.frames[1].control = false; }), kWalkWhole, ""},
      // ... and an image whose only control is of no data, after an image
      // whose control named a transparent colour its pixels use: it asks
      // for nothing (stb_image keeps the transparent colour).
      {"a control of no data before an image, after a control of a transparent colour",
       F(WithImages(Transparent(2), {Frame(1, 1, 3, 2, 4)})).Insert(1, At::kSeparator, {0x21, 0xF9, 0x00}),
       kWalkWhole, ""},
      // ... and behind it one of 4 bytes asking for nothing, which every
      // reader takes.
      {"a control of no data and one of 4 bytes asking for nothing before an image, after a control of a "
       "transparent colour",
       F(WithImages(Transparent(2), {Frame(1, 1, 3, 2, 4)}))
           .Insert(1, At::kSeparator, {0x21, 0xF9, 0x00, 0x21, 0xF9, 4, 0, 0, 0, 0, 0}),
       kWalkWhole, ""},
      {"a control of no data before an image, after a control that asks for nothing",
       F(WithImages(StillWith([](GifTestFile& f) { f.frames[0] = Controlled(f.frames[0], -1); }),
                    {Frame(1, 1, 3, 2, 4)}))
           .Insert(1, At::kSeparator, {0x21, 0xF9, 0x00}),
       kWalkWhole, ""},
      // The last image without a transparent colour: the cleared area is
      // transparent all the same.
      {"a disposal before a last image of no transparent colour",
       F(TwoImages(2, -1)).With([](GifWalkFile& f) { f.picture.frames[1].transparent = -1; }), kWalkWhole, ""},
      // An image over the first, disposed of to the background before a
      // third: its area is cleared, not brought back to the first image's
      // colours; the same image asking for the picture before it back, after
      // the first was disposed of to the background: that picture is the
      // cleared screen.
      {"disposal 2 over a picture drawn before",
       F(WithImages(Still(), {Controlled(OwnTable(Frame(1, 1, 3, 2, 4), 4, 100), -1, 2), Frame(4, 2, 2, 2, 4)})),
       kWalkWhole, ""},
      {"disposal 3 after another image's disposal",
       F(WithImages(StillWith([](GifTestFile& f) { f.frames[0] = Controlled(f.frames[0], -1, 2); }),
                    {Controlled(OwnTable(Frame(1, 1, 3, 2, 4), 4, 100), -1, 3), Frame(4, 2, 2, 2, 4)})),
       kWalkWhole, ""},
      // Images reaching past the logical screen, a screen of 0 x 0 and images
      // of no pixels: alone, between two images at a minimum code size of 10
      // (refused, as at an image of pixels, though its codes give no pixel),
      // and of codes that name no entry (clear, then 7), after its last pixel
      // as all its codes are, which stb_image reads.
      {"an image past the screen's right edge", F(WithImages(Still(), {Frame(7, 1, 2, 2, 4)})), kWalkWhole, ""},
      {"an image across the screen's bottom edge", F(WithImages(Still(), {Frame(2, 3, 3, 3, 4)})), kWalkWhole, ""},
      {"screen of 0 x 0", F(Still()).Patch(6, 0).Patch(7, 0).Patch(8, 0).Patch(9, 0), kWalkWhole, ""},
      // ... or of one side of 0, which MagickCore takes from the first
      // image, keeping the other (and cutting the image off at it).
      {"screen of 0 x 4", F(Still()).Patch(6, 0).Patch(7, 0), kWalkWhole, ""},
      {"screen of 0 x 2", F(Still()).Patch(6, 0).Patch(7, 0).Patch(8, 2), kWalkWhole, ""},
      {"screen of 6 x 0", F(Still()).Patch(8, 0).Patch(9, 0), kWalkWhole, ""},
      // ... whose first image stands at an offset, or a later image reaches
      // past the first one's size (MagickCore takes that size for the
      // screen, the first image at its origin).
      {"screen of 0 x 0, its image at an offset",
       F(StillWith([](GifTestFile& f) { f.frames = {Frame(3, 2, 5, 4, 4)}; })).Patch(6, 0).Patch(7, 0).Patch(8, 0)
           .Patch(9, 0),
       kWalkWhole, ""},
      {"screen of 0 x 0, a later image past the first one's size",
       F(StillWith([](GifTestFile& f) { f.frames = {Frame(0, 0, 2, 2, 4), Frame(3, 2, 5, 4, 4)}; }))
           .Patch(6, 0).Patch(7, 0).Patch(8, 0).Patch(9, 0),
       kWalkWhole, ""},
      {"an image of no pixels, minimum code size 2", F(NoPixels(false)).Data(1, GifLiteralImageData({}, 2)).Empty(1),
       kWalkWhole, ""},
      {"an image of no pixels", F(NoPixels(true)).Data(1, GifLiteralImageData({}, 10)).Empty(1), kWalkRefused,
       "GIF with LZW minimum code size 10 is not supported"},
      {"an image of no pixels of codes that name no entry", F(NoPixels(true)).Data(1, {2, 1, 4 | 7 << 3, 0}).Empty(1),
       kWalkWhole, ""},
      // LZW minimum code sizes, as literal codes (a size of 1 over 2 colours):
      // those past 8, which code values no colour table holds, and 0 are
      // refused.
      // Literal codes after one clear code, the table full from the
      // 4,091st on and no clear code again (an encoder that defers its
      // clear code writes such codes): each names an entry of the full
      // table (stb_image, making entries past it, stops at its 8,192nd,
      // "too many codes", a limit of its own).
      {"codes after a full code table, no clear code again",
       F(Still(128, 64)).Data(0, GifLiteralImageData(Indices(128, 64, 4), 2, true, false)), kWalkWhole, ""},
      {"LZW minimum code size 0", F(Still()).Data(0, GifLiteralImageData(Indices(6, 4, 4), 0)), kWalkRefused,
       "GIF with LZW minimum code size 0 is not supported"},
      {"LZW minimum code size 1", F(Still(6, 4, 2)).Data(0, GifLiteralImageData(Indices(6, 4, 2), 1)), kWalkWhole, ""},
      {"LZW minimum code size 2", F(Still()).Data(0, GifLiteralImageData(Indices(6, 4, 4), 2)), kWalkWhole, ""},
      {"LZW minimum code size 3", F(Still()).Data(0, GifLiteralImageData(Indices(6, 4, 4), 3)), kWalkWhole, ""},
      {"LZW minimum code size 4", F(Still()).Data(0, GifLiteralImageData(Indices(6, 4, 4), 4)), kWalkWhole, ""},
      {"LZW minimum code size 5", F(Still()).Data(0, GifLiteralImageData(Indices(6, 4, 4), 5)), kWalkWhole, ""},
      {"LZW minimum code size 6", F(Still()).Data(0, GifLiteralImageData(Indices(6, 4, 4), 6)), kWalkWhole, ""},
      {"LZW minimum code size 7", F(Still()).Data(0, GifLiteralImageData(Indices(6, 4, 4), 7)), kWalkWhole, ""},
      {"LZW minimum code size 8", F(Still()).Data(0, GifLiteralImageData(Indices(6, 4, 4), 8)), kWalkWhole, ""},
      {"LZW minimum code size 9", F(Still()).Data(0, GifLiteralImageData(Indices(6, 4, 4), 9)), kWalkRefused,
       "GIF with LZW minimum code size 9 is not supported"},
      {"LZW minimum code size 10", F(Still()).Data(0, GifLiteralImageData(Indices(6, 4, 4), 10)), kWalkRefused,
       "GIF with LZW minimum code size 10 is not supported"},
      {"LZW minimum code size 11", F(Still()).Data(0, GifLiteralImageData(Indices(6, 4, 4), 11)), kWalkRefused,
       "GIF with LZW minimum code size 11 is not supported"},
      {"LZW minimum code size 12", F(Still()).Data(0, GifLiteralImageData(Indices(6, 4, 4), 12)), kWalkRefused,
       "GIF with LZW minimum code size 12 is not supported"},
      // Codes that start without a clear code (index 0 and the end code); at
      // size 9 codes of 10 bits (clear, the literal 300, end).
      {"codes that start without a clear code", F(Still(1, 1, 4)).Data(0, {2, 1, 0x28, 0}), kWalkWhole, ""},
      {"LZW literal 300 at minimum code size 9", F(Still()).Data(0, {9, 4, 0x00, 0xB2, 0x14, 0x20, 0}), kWalkRefused,
       "GIF with LZW minimum code size 9 is not supported"},
      // LZW codes that end before the image does, or go on past it (at size
      // 7 the codes are 8 bits): the last literal but one, then code 130 (the
      // first two pixels again) reaching one pixel past the image, then 255,
      // past the entries made (the image was given before it); 255 right
      // after the last literal, of the first image and of a later one of
      // colours of its own (stb_image ends the frames before it); a
      // sub-block after the one of the last pixel holding an image block.
      {"LZW codes without the end code, cut before the last pixel", F(Still()).Data(0, Literals(4, {}, false)),
       kWalkPartial, ""},
      {"LZW codes without the end code after the last pixel", F(Still()).Data(0, Literals(0, {}, false)), kWalkWhole,
       ""},
      {"LZW end code before the last pixel", F(Still()).Data(0, Literals(4)), kWalkPartial, ""},
      {"LZW codes past the last pixel", F(Still()).Data(0, Literals(0, {1, 2, 3})), kWalkWhole, ""},
      {"an illegal LZW code after the last pixel", F(Still()).Data(0, Literals(1, {130, 255})), kWalkWhole, ""},
      {"an illegal LZW code right after the last pixel", F(Still()).Data(0, Literals(0, {255})), kWalkWhole, ""},
      {"an illegal LZW code right after a later image's last pixel",
       F(WithImages(Still(), {OwnTable(Frame(1, 1, 2, 2, 4), 4, 100)})).Data(1, GifLiteralImageData(Appended(Indices(2, 2, 4), {255}), 7)),
       kWalkWhole, ""},
      {"a block's first byte in the sub-blocks after the last pixel's",
       F(Still()).Data(0, ImageInTheSubBlocksAfterTheLastPixel()), kWalkWhole, ""},
      {"an image of codes short of its pixels in the sub-blocks after the last pixel's",
       F(Still()).Data(0, ImageInTheSubBlocksAfterTheLastPixel({0, 1, 2})), kWalkWhole, ""},
      // A file cut inside an image, inside the second image; no trailer;
      // bytes after the trailer.
      {"file cut inside the image data", F(Still()).Data(0, Literals(0)).CutInData(0, 12), kWalkPartial, ""},
      {"file cut inside the second image", F(TwoImages(1, -1)).CutInData(1, 3), kWalkPartial, ""},
      {"no trailer", F(Still()).DropLast(1), kWalkPartial, ""},
      {"bytes after the trailer", F(Still()).Append({'x', 'y', 'z'}), kWalkWhole, ""},
      // Several images: local tables of their own, a transparent colour, and
      // more colours together than a palette of 256 holds.
      {"three images with tables of their own", F(ThreeImages()), kWalkWhole, ""},
      {"more colours than one palette holds",
       F(WithImages(Still(16, 16, 256), {OwnTable(Frame(0, 0, 16, 8, 256), 256, 1)})).With([](GifWalkFile& f) {
         for (GifTestColour& colour : f.picture.frames[1].localTable) colour[2] = static_cast<uint8_t>(colour[2] ^ 0x55);
       }),
       kWalkWhole, ""},
      // Extensions and bytes between blocks: a comment, plain text, a loop
      // and an unknown label; a byte that starts no block; an extension
      // whose label is an image's separator (an extension all the same, its
      // sub-blocks passed over); extensions whose terminator follows their
      // label, before the image and between two images (a reader that takes
      // one more sub-block after it reads the second image out of step); an
      // application extension of no data before the last of three images,
      // behind its control (a reader that reads on past its terminator takes
      // the image for its data).
      {"comment, plain text, loop and unknown extensions",
       F(StillWith([](GifTestFile& f) { f.loop = true; }))
           .Insert(0, At::kSeparator,
                   {0x21, 0xFE, 5,   'n', 'o', 't', 'e', 's', 0,    0x21, 0x01, 12, 0,   0, 0, 0, 6, 0,
                    4,    0,    1,   1,   0,   1,   2,   'h', 'i', 0,    0x21, 0x99, 3, 1, 2, 3, 0}),
       kWalkWhole, ""},
      {"a stray byte before the image", F(Still()).Insert(0, At::kSeparator, {0x00}), kWalkWhole, ""},
      // An extension labelled 0x2C, the image separator's byte, passed
      // over with its sub-blocks (MagickCore reads an image descriptor
      // after them) before the trailer: the bytes after it a 2 x 2 image
      // of its own to MagickCore, whole or of codes short of its pixels,
      // and stray bytes to ours.
      {"an extension labelled as an image separator before 2 x 2 pixels' bytes",
       WithPictureOf(F(Still()).DropLast(1).Append(ImageAfterALabelledExtension({1, 1, 1, 1})), F(Still())),
       kWalkWhole, ""},
      {"an extension labelled as an image separator before the bytes of 3 of 2 x 2 pixels",
       WithPictureOf(F(Still()).DropLast(1).Append(ImageAfterALabelledExtension({1, 1, 1})), F(Still())),
       kWalkWhole, ""},
      {"a stray byte 0xF9 before the image", F(Still()).Insert(0, At::kSeparator, {0xF9}), kWalkWhole, ""},
      {"a stray byte 0x55 before its control", F(TwoImages(1, 3)).Insert(1, At::kBeforeItsControl, {0x55}),
       kWalkWhole, ""},
      {"a stray byte 0xF9 before its control", F(TwoImages(1, 3)).Insert(1, At::kBeforeItsControl, {0xF9}),
       kWalkWhole, ""},
      {"stray bytes 0x00 0xF9 between two images", F(TwoImages(1, 3)).Insert(1, At::kBeforeItsControl, {0x00, 0xF9}),
       kWalkWhole, ""},
      {"an extension labelled as an image", F(Still()).Insert(0, At::kSeparator, {0x21, 0x2C, 3, 1, 2, 3, 0}),
       kWalkWhole, ""},
      {"an extension of no data before the image", F(Still()).Insert(0, At::kSeparator, {0x21, 0xFE, 0x00}),
       kWalkWhole, ""},
      {"an extension of no data", F(TwoImages(1, -1)).Insert(1, At::kBeforeItsControl, {0x21, 0xFE, 0x00}), kWalkWhole,
       ""},
      {"an application extension of no data", F(ThreeImages()).Insert(2, At::kSeparator, {0x21, 0xFF, 0x00}),
       kWalkWhole, ""},
      {"an application extension of no data before a control",
       F(ThreeImages()).Insert(2, At::kBeforeItsControl, {0x21, 0xFF, 0x00}), kWalkWhole, ""},
  };
  return rows;
}

}  // namespace gif_walk

std::vector<FieldWalkCase> GifFieldWalkCases() {
  std::vector<FieldWalkCase> cases = WalkCasesOf(gif_walk::Rows(), gif_walk::WalkBytes);
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::vector<uint8_t>& from = gif_walk::Rows()[i].file.pictureFrom;
    if (!from.empty()) cases[i].picture = ReadWithGiflib(std::string(from.begin(), from.end()));
  }
  return cases;
}
