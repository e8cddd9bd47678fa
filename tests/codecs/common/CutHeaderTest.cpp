// One file of every format the view opens, cut at every length and read as
// "View encrypted image file" reads it. One rule for every reader: a cut
// before the bytes its format is told by is no file of any format ("Cannot
// recognize image"); a cut inside its header, or anywhere before the first
// byte of its pixel data (the first coded byte, where the pixels are coded),
// gives "No picture could be read from it"; a cut from there on "Only part of
// the picture could be read", until the picture is whole. No reader says
// anything of its own of a cut file. (The forms a reader is most tempted to
// call partial: BMP cut at 34 to 54 bytes, Photoshop after its header fields,
// ILBM after its bitmap header, SGI inside its run-length tables, a DPX or
// Cineon file before the data its image data offset names, an icon entry
// before its rows, Targa inside its colour map, a WAVE before its samples, a
// TIFF before its first strip, an Iraw inside its sides, and PPM, PNG, GIF,
// JPEG, Utah RLE and FLIC files one or a few bytes before their first pixel
// byte: a reader that made its picture once the fields it checks are there
// would call them "Only part of the picture could be read".)
//
// The view's other codecs read no cut picture: PICT and QuickTime movies,
// whose media layer this system has not, are refused by name however they
// are cut, and HTML is never shown as a picture. A raw file, known by its
// name alone, has no header (RawCodecTest).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "crypt/tool/ZcDecryptedImageView.h"
#include "foundation/ZcShellServices.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/support/TestSupport.h"
#include "ui/extra/view/ZcDecryptedImageView.h"

namespace {

// The view's shower without the windows: its decode and its answer.
bool DecodeOnly(ZcStream& plaintext, const std::function<void()>& bytesRead, ZcEventRecipient* /*component*/,
                ZcString& /*depthText*/, int32_t& /*width*/, int32_t& /*height*/, float& /*xRes*/, float& /*yRes*/,
                bool& recognised, ZcString& reason) {
  const ZcDecryptedImageRead read = DecodeDecryptedImage(plaintext);
  bytesRead();
  recognised = read.recognised;
  if (read.whole) return false;
  reason = read.reason;
  return true;
}

std::string Le16(uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
std::string Le32(uint32_t v) { return Le16(v) + Le16(v >> 16); }
std::string Be16(uint32_t v) { return {static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)}; }
std::string Be32(uint32_t v) { return Be16(v >> 16) + Be16(v); }

// A TIFF of 4 x 2 grey bytes whose directory comes first and its two strips
// after it (byte 138 on), as many writers lay a file out.
std::string TiffDirectoryFirst() {
  const struct {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint32_t value;
  } entries[] = {{256, 3, 1, 4}, {257, 3, 1, 2}, {258, 3, 1, 8},   {259, 3, 1, 1},  {262, 3, 1, 1},
                 {273, 4, 2, 122}, {277, 3, 1, 1}, {278, 3, 1, 1}, {279, 4, 2, 130}};
  std::string file = "II*" + std::string(1, '\0') + Le32(8) + Le16(9);
  for (const auto& e : entries) file += Le16(e.tag) + Le16(e.type) + Le32(e.count) + Le32(e.value);
  file += Le32(0);                                       // no next directory; ends at 122
  file += Le32(138) + Le32(142) + Le32(4) + Le32(4);      // the strips' offsets and byte counts
  return file + "\x10\x11\x12\x13\x14\x15\x16\x17";      // the two strips, from byte 138
}

// A TRIM picture of 1 x 1: its bitmap header, then a body of a symbol table
// and one fill block (the body's data from byte 48).
std::string TrimOnePixel() {
  const std::string header = Be16(1) + Be16(1) + Be16(0) + Be16(0) + std::string("\x18\0\0\0", 4) + Be16(0) +
                             std::string(2, '\0') + Be16(1) + Be16(1);
  const std::string chunks = "BMHD" + Be32(20) + header + "MONO" + Be32(4) + "\xF0\x02\xF0\x03";
  return "FORM" + Be32(static_cast<uint32_t>(chunks.size()) + 4) + "TRIM" + chunks;
}

// An icon bitmap array of 4 x 2 pixels and 9 colours: its 72-byte header,
// the colour table, 304 unused bytes, then the rows from byte 403.
std::string IconBitmapArray() {
  std::string header = "BA" + std::string(70, '\x5A');
  header.replace(14, 2, "CI");
  header.replace(35, 2, Le16(9));
  header.replace(64, 2, Le16(4));
  header.replace(66, 2, Le16(2));
  return header + std::string(27, '\x09') + std::string(304, '\x77') + "\x12\x34\x56\x78";
}

// The view's words for one cut.
std::string Outcome(const std::string& bytes, size_t cut) {
  ZcShellCapture shell;
  const ZcDecryptedImageOutcome outcome = ReadDecryptedImage(reinterpret_cast<const uint8_t*>(bytes.data()), cut,
                                                             [] {}, ZcString("cut.zcx"), &DecodeOnly, nullptr);
  std::string words = outcome.shown ? "shown" : !outcome.recognised ? "not recognised" : outcome.reason.StdCopy();
  for (const ZcShownMessage& note : outcome.notes) words += ", and the note " + note.title.StdCopy();
  for (const ZcShownMessage& shown : shell.Shown()) words += ", and the alert " + shown.title.StdCopy();
  return words;
}

TEST(CutHeaderTest, AFileCutBeforeItsFirstPixelGivesNoPictureAndOneCutAfterItPartOfOne) {
  const std::string common = CorpusFolder() + "/";
  const std::string more = CorpusFolder("more") + "/";
  const struct {
    std::string what;
    std::string bytes;
    size_t told;    // fewer bytes are no file of any format
    size_t pixels;  // the first byte of the pixel data: a cut to it holds none
    size_t whole;   // the picture is whole from this cut on
  } cases[] = {
      // "BM"; the pixel data offset (bytes 10-13).
      {"BMP", ZcReadTestFile(common + "bmp-rgb24-17x13.bmp"), 2, 54, 730},
      // "GIF"; the first image's descriptor at 205, its code size at 215,
      // its first sub-block's size, then its data.
      {"GIF", ZcReadTestFile(common + "gif-pal-17x13.gif"), 3, 217, 367},
      // Reserved, type and count; the entry's offset 22, its 40-byte
      // header and 16 colours.
      {"icon", ZcReadTestFile(common + "ico-4bit-24.ico"), 5, 126, 510},
      {"icon bitmap array", IconBitmapArray(), 16, 403, 407},
      // SOI and a marker's start; the scan's data after its header at 609.
      {"JPEG", ZcReadTestFile(common + "jpeg-rgb-17x13.jpg"), 4, 623, 797},
      // The signature's first 4 bytes; IHDR, then the image data's chunk
      // at 33, its data after its length and type.
      {"PNG", ZcReadTestFile(common + "png-rgb8.png"), 4, 41, 601},
      // "8BPS"; the sections (two layers), the composite's compression
      // word at 761 (PackBits), the row lengths of its 4 x 13 rows, then
      // the rows.
      {"Photoshop", ZcReadTestFile(common + "psd-layered-rgba-rle.psd"), 4, 867, 1831},
      // No signature: the header through its pixel depth; the 18-byte
      // header, no ID, 256 colours of 3 bytes; the 221 indices.
      {"Targa", ZcReadTestFile(common + "tga-pil-mapped-raw.tga"), 17, 786, 1007},
      {"TIFF", TiffDirectoryFirst(), 2, 138, 146},
      // The magic number; the image data offset (bytes 4-7).
      {"Cineon", ZcReadTestFile(more + "cin-rgb-1x1.cin"), 4, 2048, 2052},
      {"DPX", ZcReadTestFile(more + "dpx-rgb-1x1.dpx"), 4, 8192, 8196},
      // Size and type; the first frame at 128, its 16-byte header, a
      // colour chunk of 778 bytes, then the run-length chunk's data after
      // its 6-byte head. The view shows the first frame, whole at its end.
      {"FLIC", ZcReadTestFile(more + "flic-flc-cut-16x8.flc"), 6, 928, 1071},
      // The 16-byte header; the first frame's 2 x 3 bytes.
      {"filmstrip", ZcReadTestFile(more + "flm-2x1-3frames.flm"), 4, 16, 22},
      // "FORM", its size, "ILBM"; BMHD, CAMG and CMAP, then the body's data
      // after its chunk head at 108.
      {"ILBM", ZcReadTestFile(more + "iff-ham6-17x13.iff"), 12, 116, 506},
      {"TRIM", TrimOnePixel(), 12, 48, 52},
      // The 128-byte header.
      {"PCX", ZcReadTestFile(more + "pcx-im-24bit-17x13.pcx"), 4, 128, 947},
      // "P6" and a delimiter; "P6\n17 13\n255\n".
      {"PPM", ZcReadTestFile(more + "ppm-im-17x13.ppm"), 3, 13, 676},
      // The magic number; the 15-byte header, a filler byte, a comment of
      // 47 bytes and its length, padded; the first instruction.
      {"Utah RLE", ZcReadTestFile(more + "rle-pnmtorle-17x13.rle"), 2, 66, 950},
      // The magic number; the 512-byte header and the run-length tables of
      // 13 rows (offsets and lengths, 4 bytes each).
      {"SGI", ZcReadTestFile(more + "sgi-im-grey-17x13.sgi"), 2, 616, 887},
      // "RIFF", its size, "WAVE"; the format chunk (8-bit mono samples at
      // 8000 a second), then the data chunk's 8 samples after its head.
      {"WAVE",
       "RIFF" + Le32(44) + "WAVEfmt " + Le32(16) + Le16(1) + Le16(1) + Le32(8000) + Le32(8000) + Le16(1) + Le16(8) +
           "data" + Le32(8) + "\x80\x90\xA0\x90\x80\x70\x60\x70",
       12, 44, 52},
      // "I24 ", width and height.
      {"Iraw", std::string("I24 ") + Le32(3) + Le32(2) + std::string(18, '\x40'), 4, 12, 30},
      // A text of shapes: every cut after its magic word is a shorter text.
      {"Ishape", "ISHAPE\n0 0\n100 0\n100 100\n0 0\n", 6, 5, 6},
      // The first 2,055 bytes ("PCD_IPI" at 2048); the base picture at
      // sector 96 (byte 196,608), 768 x 512 pixels in 589,824 bytes.
      {"Photo CD", ZcReadTestFile(more + "pcd-base-portrait.pcd"), 2055, 196608, 786432},
  };
  CodecChoiceScope codecs;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GT(c.bytes.size(), c.pixels);
    // Every cut of a small file; of a large one (the Photo CD's, each cut
    // past its pixels a picture decoded) those within 8 bytes of a
    // boundary or an end, and 32 spread between.
    const size_t size = c.bytes.size();
    std::vector<size_t> cuts;
    for (size_t cut = 0; cut <= size; ++cut) {
      const auto apart = [cut](size_t at) { return at > cut ? at - cut : cut - at; };
      const bool near = std::min({cut, apart(c.told), apart(c.pixels), apart(c.whole), size - cut}) <= 8;
      if (size <= 16384 || near || cut % (size / 32) == 0) cuts.push_back(cut);
    }
    std::vector<std::string> wrong;
    for (const size_t cut : cuts) {
      const std::string expected = cut < c.told      ? "not recognised"
                                   : cut <= c.pixels ? "No picture could be read from it"
                                   : cut < c.whole   ? "Only part of the picture could be read"
                                                     : "shown";
      const std::string got = Outcome(c.bytes, cut);
      if (got != expected && wrong.size() < 8) wrong.push_back(std::to_string(cut) + " bytes: " + got);
    }
    EXPECT_TRUE(wrong.empty()) << testing::PrintToString(wrong);
  }
}

}  // namespace
