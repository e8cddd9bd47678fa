#include "tests/codecs/reference/walks/GifFieldWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "tests/codecs/common/support/GifTestFiles.h"

namespace {

std::vector<uint8_t> WalkIndices(int32_t width, int32_t height, int32_t colours) {
  std::vector<uint8_t> indices;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) indices.push_back(static_cast<uint8_t>((x + 3 * y) % colours));
  }
  return indices;
}

GifTestFrame WalkFrame(int32_t left, int32_t top, int32_t width, int32_t height, int32_t colours) {
  GifTestFrame frame;
  frame.left = left;
  frame.top = top;
  frame.width = width;
  frame.height = height;
  frame.indices = WalkIndices(width, height, colours);
  return frame;
}

// One image over the whole screen and a global table of `colours`.
GifTestFile WalkStill(int32_t width = 6, int32_t height = 4, int32_t colours = 4) {
  GifTestFile file;
  file.width = width;
  file.height = height;
  file.globalTable = DistinctColours(colours, 20);
  file.frames = {WalkFrame(0, 0, width, height, colours)};
  return file;
}

// A full first image whose control asks for `disposal`, then a 2 x 2 image
// at (1, 1) with a transparent colour it does not use: the picture shows
// what no image drew as transparent.
GifTestFile WalkTwoImages(int32_t disposal, int32_t transparent) {
  GifTestFile file = WalkStill();
  file.frames[0].control = true;
  file.frames[0].disposal = disposal;
  file.frames[0].transparent = transparent;
  GifTestFrame second = WalkFrame(1, 1, 2, 2, 4);
  second.control = true;
  second.transparent = 2;
  file.frames.push_back(second);
  return file;
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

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

std::vector<uint8_t> Inserted(std::vector<uint8_t> bytes, size_t at, const std::vector<uint8_t>& more) {
  bytes.insert(bytes.begin() + static_cast<long>(at), more.begin(), more.end());
  return bytes;
}

}  // namespace

std::vector<FieldWalkCase> GifFieldWalkCases() {
  std::vector<FieldWalkCase> cases;
  const auto add = [&cases](const std::string& name, const std::vector<uint8_t>& bytes, ReadOutcome ours,
                            const std::string& reason = "") {
    cases.push_back(FieldWalkCase{name, Text(bytes), ours, reason});
  };
  constexpr ReadOutcome kWhole = ReadOutcome::kWhole;
  constexpr ReadOutcome kPartial = ReadOutcome::kPartial;
  constexpr ReadOutcome kRefused = ReadOutcome::kRefused;
  const std::vector<uint8_t> still = MakeGifFile(WalkStill());

  // The version: the reader looks for "GIF" alone.
  add("GIF89a", still, kWhole);
  std::vector<uint8_t> version = still;
  version[4] = '7';
  add("GIF87a", version, kWhole);
  version[4] = '8';
  add("version 88a", version, kRefused, "GIF version 88a is not supported");
  // "GIF8" as a FLIC file's size: the FLIC magic behind it makes the bytes a
  // one-frame 2 x 2 FLI file (a black frame), which ours reads once the GIF
  // reader has refused the version.
  std::vector<uint8_t> flic(128 + 22, 0);
  const uint8_t flicHead[] = {'G', 'I', 'F', '8', 0x11, 0xAF, 1, 0, 2, 0, 2, 0, 8, 0};
  std::copy(std::begin(flicHead), std::end(flicHead), flic.begin());
  const uint8_t blackFrame[] = {22, 0, 0, 0, 0xFA, 0xF1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 13, 0};
  std::copy(std::begin(blackFrame), std::end(blackFrame), flic.begin() + 128);
  add("a FLIC file under the GIF signature", flic, kWhole, "GIF version 8?? is not supported");

  // Colour tables of every size, global and local, and none.
  for (int32_t bits = 1; bits <= 8; ++bits) {
    const int32_t colours = 1 << bits;
    add("global table of " + std::to_string(colours), MakeGifFile(WalkStill(16, 16, colours)), kWhole);
    GifTestFile local = WalkStill(16, 16, colours);
    local.frames[0].localTable = DistinctColours(colours, 60);
    local.globalTable.clear();
    add("local table of " + std::to_string(colours), MakeGifFile(local), kWhole);
  }
  GifTestFile both = WalkStill(16, 16, 4);
  both.globalTable = DistinctColours(256, 0);
  both.frames[0].localTable = DistinctColours(4, 60);
  add("local table of 4 over a global table of 256", MakeGifFile(both), kWhole);
  // Indices beyond the colour table, or without one, have no colour in the
  // file.
  std::vector<uint8_t> none = still;
  none[10] = static_cast<uint8_t>(none[10] & 0x7F);
  none.erase(none.begin() + 13, none.begin() + 13 + 12);
  add("no colour table", none, kPartial);
  GifTestFile small = WalkStill(6, 4, 2);
  add("indices past the global table",
      WithGifImageData(MakeGifFile(small), 0, GifLiteralImageData(WalkIndices(6, 4, 4), 2)), kPartial);
  GifTestFile hole = WalkStill(6, 4, 2);
  hole.frames[0].control = true;
  hole.frames[0].transparent = 3;
  std::vector<uint8_t> holes = WalkIndices(6, 4, 2);
  holes[2] = holes[9] = 3;
  add("a transparent index past the table in the image",
      WithGifImageData(MakeGifFile(hole), 0, GifLiteralImageData(holes, 2)), kWhole);
  std::vector<uint8_t> background = still;
  background[11] = 200;
  add("background index past the table", background, kWhole);

  // Interlacing, over the four passes.
  for (const int32_t height : {1, 5, 9}) {
    GifTestFile interlaced = WalkStill(6, height, 4);
    interlaced.frames[0].interlaced = true;
    add("interlaced, " + std::to_string(height) + " rows", MakeGifFile(interlaced), kWhole);
  }

  // Transparency.
  GifTestFile transparent = WalkStill();
  transparent.frames[0].control = true;
  transparent.frames[0].transparent = 2;
  add("transparent index 2", MakeGifFile(transparent), kWhole);
  transparent.frames[0].transparent = 9;
  add("transparent index past the table", MakeGifFile(transparent), kWhole);
  // Two control blocks before one image: the one nearest it holds (here
  // transparent index 2, behind one without a transparent colour).
  transparent.frames[0].transparent = 2;
  const std::vector<uint8_t> oneControl = MakeGifFile(transparent);
  add("two control blocks before an image",
      Inserted(oneControl, ImageAt(oneControl, 0, false) - 8, {0x21, 0xF9, 4, 0, 0, 0, 0, 0}), kWhole);
  // The other way round: the nearest asks for no transparent colour, and
  // the image's pixels of index 2 show their colour.
  add("a control's transparent colour overridden by one without",
      Inserted(oneControl, ImageAt(oneControl, 0, false), {0x21, 0xF9, 4, 0, 0, 0, 0, 0}), kWhole);
  // ... by one of no data (its terminator right after its label), which
  // leaves the image no control.
  add("a control's transparent colour overridden by one of no data",
      Inserted(oneControl, ImageAt(oneControl, 0, false), {0x21, 0xF9, 0}), kWhole);
  // A control's fields are its first sub-block's 4 bytes: one of 5 bytes is
  // no control ours reads, and sub-blocks after the 4 bytes add nothing
  // (here each would ask for transparent index 2 where the other does not).
  add("a control block of 5 bytes",
      Inserted(still, ImageAt(still, 0, false), {0x21, 0xF9, 5, 1, 0, 0, 2, 0, 0}), kWhole);
  add("a control block of further sub-blocks",
      Inserted(still, ImageAt(still, 0, false), {0x21, 0xF9, 4, 1, 0, 0, 2, 2, 0xA0, 0, 0}), kWhole);
  GifTestFile over = WalkStill();
  GifTestFrame second = WalkFrame(0, 0, 6, 4, 4);
  second.control = true;
  second.transparent = 1;
  over.frames.push_back(second);
  add("a transparent colour over an earlier image", MakeGifFile(over), kWhole);
  // An image over part of the screen, then one over all of it whose
  // transparent pixels show the screen the first left bare.
  GifTestFile through = WalkStill();
  through.frames[0] = WalkFrame(2, 1, 3, 2, 4);
  GifTestFrame cover = WalkFrame(0, 0, 6, 4, 4);
  cover.control = true;
  cover.transparent = 1;
  through.frames.push_back(cover);
  add("a screen shown through a later image's transparent colour", MakeGifFile(through), kWhole);
  // One image over part of the screen, the background index 1: what it
  // does not cover is transparent all the same.
  GifTestFile part = WalkStill();
  part.frames[0] = WalkFrame(2, 1, 3, 2, 4);
  std::vector<uint8_t> partBytes = MakeGifFile(part);
  partBytes[11] = 1;
  add("a screen the first image does not cover, background index above 0", partBytes, kWhole);
  // An image over the whole screen with a transparent colour it uses, then
  // one over part of it without one: the last image has no transparent
  // colour, and the screen the first left bare shows through the second's
  // surroundings.
  GifTestFile bare = WalkStill();
  bare.frames[0].control = true;
  bare.frames[0].transparent = 2;
  GifTestFrame opaque = WalkFrame(1, 1, 2, 2, 4);
  opaque.control = true;
  bare.frames.push_back(opaque);
  add("a screen left bare under transparent pixels, the last image without a transparent colour", MakeGifFile(bare),
      kWhole);

  // Disposal methods, the defined four and the reserved ones, with a
  // transparent colour, and clearing without one.
  for (int32_t disposal = 0; disposal <= 7; ++disposal) {
    add("disposal " + std::to_string(disposal), MakeGifFile(WalkTwoImages(disposal, 3)), kWhole);
  }
  add("disposal 2 without a transparent colour", MakeGifFile(WalkTwoImages(2, -1)), kWhole);
  add("disposal 3 without a transparent colour", MakeGifFile(WalkTwoImages(3, -1)), kWhole);
  // A second image without a control of its own, a third after it (with a
  // transparent colour it does not use): the first image's control asks
  // for no disposal of the second.
  GifTestFile uncontrolled = WalkTwoImages(2, 3);
  uncontrolled.frames[1].control = false;
  GifTestFrame third = WalkFrame(4, 2, 2, 2, 4);
  third.control = true;
  third.transparent = 2;
  uncontrolled.frames.push_back(third);
  add("an image without a control after a disposal 2", MakeGifFile(uncontrolled), kWhole);
  // ... and after a control's transparent colour (index 3), which the
  // second image's pixels use: they show their colour.
  GifTestFile opaqueAfter = WalkTwoImages(1, 3);
  opaqueAfter.frames[1].control = false;
  add("an image without a control over pixels of an earlier control's transparent colour",
      MakeGifFile(opaqueAfter), kWhole);
  // The last image without a transparent colour: the cleared area is
  // transparent all the same.
  GifTestFile opaqueLast = WalkTwoImages(2, -1);
  opaqueLast.frames[1].transparent = -1;
  add("a disposal before a last image of no transparent colour", MakeGifFile(opaqueLast), kWhole);
  // An image over the first, disposed of to the background before a third:
  // its area is cleared, not brought back to the first image's colours.
  GifTestFile overDrawn = WalkStill();
  GifTestFrame disposed = WalkFrame(1, 1, 3, 2, 4);
  disposed.localTable = DistinctColours(4, 100);
  disposed.control = true;
  disposed.disposal = 2;
  overDrawn.frames.push_back(disposed);
  overDrawn.frames.push_back(WalkFrame(4, 2, 2, 2, 4));
  add("disposal 2 over a picture drawn before", MakeGifFile(overDrawn), kWhole);
  // The same image asking for the picture before it back, after the first
  // was disposed of to the background: that picture is the cleared screen.
  GifTestFile afterDisposal = overDrawn;
  afterDisposal.frames[0].control = true;
  afterDisposal.frames[0].disposal = 2;
  afterDisposal.frames[1].disposal = 3;
  add("disposal 3 after another image's disposal", MakeGifFile(afterDisposal), kWhole);

  // Images reaching past the logical screen, a screen of 0 x 0 and an
  // image of no pixels.
  GifTestFile right = WalkStill();
  right.frames.push_back(WalkFrame(7, 1, 2, 2, 4));
  add("an image past the screen's right edge", MakeGifFile(right), kWhole);
  GifTestFile bottom = WalkStill();
  bottom.frames.push_back(WalkFrame(2, 3, 3, 3, 4));
  add("an image across the screen's bottom edge", MakeGifFile(bottom), kWhole);
  std::vector<uint8_t> noScreen = still;
  std::fill(noScreen.begin() + 6, noScreen.begin() + 10, 0);
  add("screen of 0 x 0", noScreen, kWhole);
  GifTestFile empty = WalkStill();
  empty.frames.push_back(WalkFrame(1, 1, 1, 1, 4));
  std::vector<uint8_t> emptyBytes = WithGifImageData(MakeGifFile(empty), 1, GifLiteralImageData({}, 2));
  emptyBytes[ImageAt(emptyBytes, 1, false) + 5] = 0;  // width 0
  add("an image of no pixels, minimum code size 2", emptyBytes, kWhole);
  // The same between two images, its minimum code size 10 (whose codes a
  // reader that takes no size above 8 cannot read, though they give no
  // pixel): a reader that stops at it leaves out the image behind it. The
  // first image asks for disposal to the background, which the image of no
  // pixels, as the next image, brings about.
  empty.frames[0].control = true;
  empty.frames[0].disposal = 2;
  GifTestFrame behind = WalkFrame(3, 1, 2, 3, 4);
  behind.localTable = DistinctColours(4, 100);
  empty.frames.push_back(behind);
  std::vector<uint8_t> between = WithGifImageData(MakeGifFile(empty), 1, GifLiteralImageData({}, 10));
  between[ImageAt(between, 1, false) + 5] = 0;  // width 0
  add("an image of no pixels", between, kWhole);
  // The same of minimum code size 2 and codes that name no entry (clear,
  // then 7): they lie after its last pixel, as all its codes do, and are
  // not read; stb_image reads them and calls the file damaged.
  std::vector<uint8_t> damagedBetween = WithGifImageData(MakeGifFile(empty), 1, {2, 1, 4 | 7 << 3, 0});
  damagedBetween[ImageAt(damagedBetween, 1, false) + 5] = 0;  // width 0
  add("an image of no pixels of codes that name no entry", damagedBetween, kWhole);

  // LZW minimum code sizes, as literal codes.
  for (int32_t size = 0; size <= 12; ++size) {
    const int32_t colours = size == 1 ? 2 : 4;
    const std::vector<uint8_t> base = MakeGifFile(WalkStill(6, 4, colours));
    const bool valid = size >= 1 && size <= 11;
    add("LZW minimum code size " + std::to_string(size),
        WithGifImageData(base, 0, GifLiteralImageData(WalkIndices(6, 4, colours), size)), valid ? kWhole : kRefused);
  }
  // At size 9 the codes are 10 bits: clear (512), the literal 300, end.
  // Codes that start without a clear code: index 0 and the end code.
  add("codes that start without a clear code", WithGifImageData(MakeGifFile(WalkStill(1, 1, 4)), 0, {2, 1, 0x28, 0}),
      kWhole);
  add("LZW literal 300 at minimum code size 9", WithGifImageData(still, 0, {9, 4, 0x00, 0xB2, 0x14, 0x20, 0}),
      kRefused);

  // LZW codes that end before the image does, or go on past it; a file
  // cut inside an image; no trailer.
  const std::vector<uint8_t> indices = WalkIndices(6, 4, 4);
  const std::vector<uint8_t> most(indices.begin(), indices.end() - 4);
  add("LZW codes without the end code, cut before the last pixel",
      WithGifImageData(still, 0, GifLiteralImageData(most, 7, false)), kPartial);
  add("LZW codes without the end code after the last pixel",
      WithGifImageData(still, 0, GifLiteralImageData(indices, 7, false)), kWhole);
  add("LZW end code before the last pixel", WithGifImageData(still, 0, GifLiteralImageData(most, 7)), kPartial);
  std::vector<uint8_t> longer = indices;
  longer.insert(longer.end(), {1, 2, 3});
  add("LZW codes past the last pixel", WithGifImageData(still, 0, GifLiteralImageData(longer, 7)), kWhole);
  // At size 7 the codes are 8 bits: the last literal but one, then code 130
  // (the first two pixels again) reaching one pixel past the image, then
  // 255, past the entries made: the image was given before it. Then 255
  // right after the last literal.
  std::vector<uint8_t> illegal(indices.begin(), indices.end() - 1);
  illegal.insert(illegal.end(), {130, 255});
  add("an illegal LZW code after the last pixel", WithGifImageData(still, 0, GifLiteralImageData(illegal, 7)),
      kWhole);
  std::vector<uint8_t> illegalNext = indices;
  illegalNext.push_back(255);
  add("an illegal LZW code right after the last pixel",
      WithGifImageData(still, 0, GifLiteralImageData(illegalNext, 7)), kWhole);
  // The same in a later image of colours of its own: stb_image ends the
  // frames before it.
  GifTestFile later = WalkStill();
  later.frames.push_back(WalkFrame(1, 1, 2, 2, 4));
  later.frames[1].localTable = DistinctColours(4, 100);
  std::vector<uint8_t> laterIllegal = later.frames[1].indices;
  laterIllegal.push_back(255);
  add("an illegal LZW code right after a later image's last pixel",
      WithGifImageData(MakeGifFile(later), 1, GifLiteralImageData(laterIllegal, 7)), kWhole);
  // A sub-block after the one of the last pixel (and the end code) that
  // holds the bytes of an image block: a 2 x 2 image of colours of its own.
  std::vector<uint8_t> inner = {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0x81};
  for (const GifTestColour& colour : DistinctColours(4, 200)) inner.insert(inner.end(), colour.begin(), colour.end());
  const std::vector<uint8_t> innerData = GifLiteralImageData({0, 1, 2, 3}, 2);
  inner.insert(inner.end(), innerData.begin(), innerData.end());
  std::vector<uint8_t> nested = GifLiteralImageData(indices, 7);
  nested.insert(nested.end() - 1, static_cast<uint8_t>(inner.size()));
  nested.insert(nested.end() - 1, inner.begin(), inner.end());
  add("a block's first byte in the sub-blocks after the last pixel's", WithGifImageData(still, 0, nested), kWhole);
  const std::vector<uint8_t> literal = WithGifImageData(still, 0, GifLiteralImageData(indices, 7));
  add("file cut inside the image data",
      std::vector<uint8_t>(literal.begin(), literal.begin() + static_cast<long>(ImageAt(literal, 0, true) + 12)),
      kPartial);
  const std::vector<uint8_t> two = MakeGifFile(WalkTwoImages(1, -1));
  add("file cut inside the second image",
      std::vector<uint8_t>(two.begin(), two.begin() + static_cast<long>(ImageAt(two, 1, true) + 3)), kPartial);
  add("no trailer", std::vector<uint8_t>(still.begin(), still.end() - 1), kPartial);
  std::vector<uint8_t> after = still;
  after.insert(after.end(), {'x', 'y', 'z'});
  add("bytes after the trailer", after, kWhole);

  // Several images: local tables of their own, a transparent colour, and
  // more colours together than a palette of 256 holds.
  GifTestFile three = WalkStill();
  GifTestFrame b = WalkFrame(2, 0, 3, 2, 8);
  b.localTable = DistinctColours(8, 100);
  GifTestFrame c = WalkFrame(0, 2, 4, 2, 4);
  c.localTable = DistinctColours(4, 150);
  c.control = true;
  c.transparent = 0;
  three.frames.push_back(b);
  three.frames.push_back(c);
  add("three images with tables of their own", MakeGifFile(three), kWhole);
  GifTestFile many = WalkStill(16, 16, 256);
  GifTestFrame newColours = WalkFrame(0, 0, 16, 8, 256);
  newColours.localTable = DistinctColours(256, 1);
  for (GifTestColour& colour : newColours.localTable) colour[2] = static_cast<uint8_t>(colour[2] ^ 0x55);
  many.frames.push_back(newColours);
  add("more colours than one palette holds", MakeGifFile(many), kWhole);

  // Extensions and bytes between blocks.
  GifTestFile looping = WalkStill();
  looping.loop = true;
  const std::vector<uint8_t> loop = MakeGifFile(looping);
  const std::vector<uint8_t> extensions = {
      0x21, 0xFE, 5, 'n', 'o', 't', 'e', 's', 0,                           // a comment
      0x21, 0x01, 12, 0, 0, 0, 0, 6, 0, 4, 0, 1, 1, 0, 1, 2, 'h', 'i', 0,  // plain text
      0x21, 0x99, 3, 1, 2, 3, 0};                                          // an unknown label
  add("comment, plain text, loop and unknown extensions", Inserted(loop, ImageAt(loop, 0, false), extensions),
      kWhole);
  add("a stray byte before the image", Inserted(still, ImageAt(still, 0, false), {0x00}), kWhole);
  // An extension whose label is an image's separator: an extension all the
  // same, its sub-blocks passed over.
  add("an extension labelled as an image", Inserted(still, ImageAt(still, 0, false), {0x21, 0x2C, 3, 1, 2, 3, 0}),
      kWhole);
  // An extension whose block terminator follows its label, before the
  // image, and between two images: a reader that takes one more sub-block
  // after it reads the second image out of step.
  add("an extension of no data before the image", Inserted(still, ImageAt(still, 0, false), {0x21, 0xFE, 0x00}),
      kWhole);
  add("an extension of no data", Inserted(two, ImageAt(two, 1, false) - 8, {0x21, 0xFE, 0x00}), kWhole);
  // An application extension of no data before the last of three images,
  // behind its control: a reader that reads on past the extension's
  // terminator takes the image for the extension's data.
  const std::vector<uint8_t> threeImages = MakeGifFile(three);
  add("an application extension of no data",
      Inserted(threeImages, ImageAt(threeImages, 2, false), {0x21, 0xFF, 0x00}), kWhole);
  return cases;
}
