// Separate planes (PlanarConfiguration 2) as TIFF lays them out: every
// sample a plane of its own strips, StripOffsets naming StripsPerImage x
// SamplesPerPixel strips sample by sample, each plane's rows padded to whole
// bytes. Files built by hand from that definition and files libtiff's own
// writer makes, at every sample size under 8 bits and every sample count
// the reader takes, uncompressed, LZW and PackBits, several strips a plane
// with a shorter last one; and the layout TIFF does not define (every
// plane's rows in one set of strips), refused.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codecs/common/TiffCompressedStrips.h"
#include "codecs/common/TiffDirectory.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/TiffTestFile.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/support/TestSupport.h"

// A namespace of its own: the unity build joins this file to others.
namespace tiff_planes_test {

constexpr uint16_t kLzw = 5;
constexpr uint16_t kPackBits = 32773;

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// The samples of a picture in separate planes: plane s holds sample s of
// every pixel, row by row.
struct Planes {
  uint32_t bits = 1;
  uint32_t width = 1;
  uint32_t height = 1;
  std::vector<std::vector<uint32_t>> samples;  // [plane][y * width + x]

  uint32_t At(size_t plane, uint32_t x, uint32_t y) const { return samples[plane][size_t{y} * width + x]; }
  // The rows [first, first + rows) of one plane, packed as TIFF packs them:
  // the leftmost sample in a byte's most significant bits, each row padded
  // to a whole byte.
  std::string Rows(size_t plane, uint32_t first, uint32_t rows) const {
    std::string out;
    for (uint32_t y = first; y < first + rows && y < height; ++y) {
      uint32_t byte = 0;
      uint32_t filled = 0;
      for (uint32_t x = 0; x < width; ++x) {
        if (bits == 16) {
          // Little-endian, the byte order of the files here.
          out.push_back(static_cast<char>(At(plane, x, y) & 0xFF));
          out.push_back(static_cast<char>(At(plane, x, y) >> 8));
          continue;
        }
        for (uint32_t k = bits; k-- > 0;) {
          byte = byte << 1 | (At(plane, x, y) >> k & 1);
          if (++filled == 8) {
            out.push_back(static_cast<char>(byte));
            byte = filled = 0;
          }
        }
      }
      if (filled > 0) out.push_back(static_cast<char>(byte << (8 - filled)));
    }
    return out;
  }
  size_t RowBytes() const { return (size_t{width} * bits + 7) / 8; }
};

// Samples that differ from plane to plane and reach 0 and the top value.
Planes MadePlanes(uint32_t bits, size_t planes, uint32_t width, uint32_t height) {
  Planes p{bits, width, height, {}};
  const uint32_t levels = 1u << bits;
  // 16-bit samples spread over both bytes.
  const uint32_t spread = bits == 16 ? 2053 : 1;
  for (size_t s = 0; s < planes; ++s) {
    std::vector<uint32_t> plane;
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        plane.push_back(static_cast<uint32_t>((3 * x + 5 * y + 7 * s + x * y / 2) * spread % levels));
      }
    }
    p.samples.push_back(plane);
  }
  return p;
}

// The same samples widened to 8 bits, as a level of `bits` bits is read:
// v x 255 / (2^bits - 1).
Planes Widened(const Planes& p) {
  Planes wide = p;
  wide.bits = 8;
  const uint32_t top = (1u << p.bits) - 1;
  for (std::vector<uint32_t>& plane : wide.samples) {
    for (uint32_t& v : plane) v = v * 255 / top;
  }
  return wide;
}

// How a file of planes is written: its interpretation, strips and
// ExtraSamples (none when empty), and for libtiff's writer a predictor and
// whether the same samples are written in rows instead.
struct PlanesForm {
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  uint32_t rowsPerStrip = 2;
  uint16_t compression = COMPRESSION_NONE;
  std::vector<uint32_t> extraSamples;
  uint16_t predictor = PREDICTOR_NONE;
  bool inRows = false;
};

uint32_t StripsPerPlane(const Planes& p, const PlanesForm& form) {
  return (p.height + form.rowsPerStrip - 1) / form.rowsPerStrip;
}

// Strip k of plane s at index s x StripsPerImage + k, as TIFF numbers them.
std::vector<std::string> PlaneStrips(const Planes& p, const PlanesForm& form) {
  std::vector<std::string> strips;
  for (size_t s = 0; s < p.samples.size(); ++s) {
    for (uint32_t k = 0; k < StripsPerPlane(p, form); ++k) {
      strips.push_back(TiffCodedStrip(form.compression, p.Rows(s, k * form.rowsPerStrip, form.rowsPerStrip),
                                      p.RowBytes()));
    }
  }
  return strips;
}

// The file built by hand: the directory's entries in tag order, the strips
// (their samples as they are, whatever the predictor says) after everything
// else behind LONG StripOffsets and StripByteCounts.
std::string HandBuilt(const Planes& p, const PlanesForm& form, const std::vector<std::string>& strips) {
  const auto samples = static_cast<uint32_t>(p.samples.size());
  std::vector<TiffTestEntry> entries =
      TiffSized({{258, 3, samples, std::vector<uint32_t>(samples, p.bits)}, TiffShort(259, form.compression),
                 TiffShort(262, form.photometric)},
                p.width, p.height);
  entries.push_back({273, kTiffTypeLong, static_cast<uint32_t>(strips.size()), {}});
  entries.push_back(TiffShort(277, samples));
  entries.push_back(TiffShort(278, form.rowsPerStrip));
  entries.push_back({279, kTiffTypeLong, static_cast<uint32_t>(strips.size()), {}});
  entries.push_back(TiffShort(284, PLANARCONFIG_SEPARATE));
  if (form.predictor != PREDICTOR_NONE) entries.push_back(TiffShort(317, form.predictor));
  if (!form.extraSamples.empty()) {
    entries.push_back({338, 3, static_cast<uint32_t>(form.extraSamples.size()), form.extraSamples});
  }
  return TiffBuildWithStrips(TiffTestFile{true, "", 42, entries, 0, std::nullopt, ""}, strips);
}

std::string HandBuilt(const Planes& p, const PlanesForm& form) { return HandBuilt(p, form, PlaneStrips(p, form)); }

// The rows [first, first + rows) of every plane interleaved, a pixel's
// samples together, as rows store them (of 8 or 16 bits a sample).
std::string ChunkyRows(const Planes& p, uint32_t first, uint32_t rows) {
  std::vector<std::string> planes;
  for (size_t s = 0; s < p.samples.size(); ++s) planes.push_back(p.Rows(s, first, rows));
  const size_t sampleBytes = p.bits / 8;
  std::string out;
  for (size_t at = 0; at < planes[0].size(); at += sampleBytes) {
    for (const std::string& plane : planes) out += plane.substr(at, sampleBytes);
  }
  return out;
}

// The file libtiff's own writer makes of the planes, strip by strip
// (TIFFComputeStrip numbers them), in the folder; or of the same samples
// in rows.
std::string LibtiffWritten(const Planes& p, const PlanesForm& form, const ZcTempFolder& folder) {
  TIFFSetWarningHandler(nullptr);
  TIFFSetErrorHandler(nullptr);
  const std::string path = folder.File("libtiff.tif");
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) return "";
  const auto samples = static_cast<uint16_t>(p.samples.size());
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, p.width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, p.height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(p.bits));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, form.photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, form.inRows ? PLANARCONFIG_CONTIG : PLANARCONFIG_SEPARATE);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, form.compression);
  if (form.predictor != PREDICTOR_NONE) TIFFSetField(tiff, TIFFTAG_PREDICTOR, form.predictor);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, form.rowsPerStrip);
  if (!form.extraSamples.empty()) {
    std::vector<uint16_t> kinds(form.extraSamples.begin(), form.extraSamples.end());
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(kinds.size()), kinds.data());
  }
  bool written = true;
  for (uint16_t s = 0; s < (form.inRows ? 1 : samples); ++s) {
    for (uint32_t top = 0; top < p.height; top += form.rowsPerStrip) {
      std::string rows = form.inRows ? ChunkyRows(p, top, form.rowsPerStrip) : p.Rows(s, top, form.rowsPerStrip);
      written = written && TIFFWriteEncodedStrip(tiff, TIFFComputeStrip(tiff, top, s), rows.data(),
                                                 static_cast<tmsize_t>(rows.size())) >= 0;
    }
  }
  TIFFClose(tiff);
  return written ? ZcReadTestFile(path) : "";
}

// What libtiff's own decoding finds in each plane's strips of the file at
// `path`: the samples, unpacked from its rows.
Planes LibtiffPlanes(const std::string& path, const Planes& shape) {
  Planes found = shape;
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) return {};
  const size_t rowBytes = shape.RowBytes();
  std::vector<uint8_t> rows(TIFFStripSize(tiff));
  for (size_t s = 0; s < shape.samples.size(); ++s) {
    for (uint32_t y = 0; y < shape.height; ++y) {
      const tstrip_t strip = TIFFComputeStrip(tiff, y, static_cast<uint16_t>(s));
      uint32_t rowsPerStrip = 0;
      TIFFGetField(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
      if (TIFFReadEncodedStrip(tiff, strip, rows.data(), static_cast<tmsize_t>(rows.size())) < 0) return {};
      const uint8_t* row = rows.data() + (y % rowsPerStrip) * rowBytes;
      for (uint32_t x = 0; x < shape.width; ++x) {
        const uint32_t bit = x * shape.bits;
        found.samples[s][size_t{y} * shape.width + x] =
            (row[bit / 8] >> (8 - shape.bits - bit % 8)) & ((1u << shape.bits) - 1);
      }
    }
  }
  TIFFClose(tiff);
  return found;
}

// Every pixel of a picture: red, green, blue and alpha.
std::vector<ZcRgba32Pixel> Pixels(const CodecReadResult& read) {
  std::vector<ZcRgba32Pixel> out;
  ZcImage* image = read.Image();
  if (image == nullptr) return out;
  int32_t width = 0;
  int32_t height = 0;
  image->GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) out.push_back(image->GetPixelRgba32(x, y));
  }
  return out;
}

std::string Text(const std::vector<ZcRgba32Pixel>& pixels) {
  std::string text;
  for (const ZcRgba32Pixel& p : pixels) {
    text += "(" + std::to_string(p.red) + " " + std::to_string(p.green) + " " + std::to_string(p.blue) + " " +
            std::to_string(p.alpha) + ")";
  }
  return text;
}

// The grey and alpha of a 1-bit sample: 0 or 255.
ZcRgba32Pixel GreyAlpha(int grey, int alpha) {
  ZcRgba32Pixel p;
  p.red = p.green = p.blue = static_cast<uint8_t>(grey);
  p.alpha = static_cast<uint8_t>(alpha);
  return p;
}

// A 5 x 3 picture of grey and unassociated alpha, two 1-bit samples, one
// strip a sample as TIFF lays it out: the grey plane's three rows, then the
// alpha plane's, a byte a row.
TEST(TiffPlanesTest, GreyAndAlphaOfOneBitEachComeFromTheirOwnStrips) {
  CodecChoiceScope scope;
  const std::string grey = Bytes({0xA0, 0x50, 0xF8});   // 10100, 01010, 11111
  const std::string alpha = Bytes({0xF0, 0x88, 0x38});  // 11110, 10001, 00111
  const std::vector<TiffTestEntry> entries =
      TiffSized({{258, 3, 2, {1, 1}}, TiffShort(259, 1), TiffShort(262, 1), {273, 4, 2, {}}, TiffShort(277, 2),
                 TiffShort(278, 3), {279, 4, 2, {}}, TiffShort(284, 2), TiffShort(338, 2)},
                5, 3);
  const CodecReadResult read =
      ReadThroughCodecChoice(TiffBuildWithStrips(TiffTestFile{true, "", 42, entries, 0, std::nullopt, ""}, {grey, alpha}), "ga.tif");
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_TRUE(read.answer);
  std::vector<ZcRgba32Pixel> expected;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const auto bit = [x, y](const std::string& plane) { return (static_cast<uint8_t>(plane[y]) >> (7 - x)) & 1; };
      expected.push_back(GreyAlpha(255 * bit(grey), 255 * bit(alpha)));
    }
  }
  EXPECT_EQ(Text(Pixels(read)), Text(expected));
}

// Every sample size under 8 bits and every count of samples the reader
// takes (at most 8 bits in all), each compression: an 11 x 5 picture (rows
// padded), two rows a strip (three strips a plane, the last of one row),
// written by hand and by libtiff. Each reads whole as libtiff's own
// decoding of its strips gives the samples: the first sample grey, the
// second of two alpha (ExtraSamples absent), or of more the alpha
// ExtraSamples names second.
TEST(TiffPlanesTest, EverySampleSizeAndCountReadsEachPlaneFromItsStrips) {
  CodecChoiceScope scope;
  ZcTempFolder folder;
  int read = 0;
  for (const uint32_t bits : {1u, 2u, 4u}) {
    for (size_t samples = 2; samples * bits <= 8; ++samples) {
      const Planes planes = MadePlanes(bits, samples, 11, 5);
      PlanesForm form;
      // Of more than two samples, the third is alpha.
      if (samples > 2) {
        form.extraSamples.assign(samples - 1, EXTRASAMPLE_UNSPECIFIED);
        form.extraSamples[1] = EXTRASAMPLE_UNASSALPHA;
      }
      const size_t alphaPlane = samples > 2 ? 2 : 1;
      for (const uint16_t compression : {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_PACKBITS}) {
        form.compression = compression;
        for (const bool byLibtiff : {false, true}) {
          SCOPED_TRACE(testing::Message() << samples << " samples of " << bits << " bits, compression "
                                          << compression << (byLibtiff ? ", written by libtiff" : ", by hand"));
          const std::string file = byLibtiff ? LibtiffWritten(planes, form, folder) : HandBuilt(planes, form);
          ASSERT_FALSE(file.empty());
          ZcWriteTestFile(folder.File("read.tif"), file);
          const Planes decoded = LibtiffPlanes(folder.File("read.tif"), planes);
          ASSERT_EQ(decoded.samples, planes.samples);
          const Planes wide = Widened(decoded);
          std::vector<ZcRgba32Pixel> expected;
          for (uint32_t y = 0; y < planes.height; ++y) {
            for (uint32_t x = 0; x < planes.width; ++x) {
              expected.push_back(GreyAlpha(static_cast<int>(wide.At(0, x, y)),
                                           static_cast<int>(wide.At(alphaPlane, x, y))));
            }
          }
          const CodecReadResult ours = ReadThroughCodecChoice(file, "planes.tif");
          EXPECT_TRUE(ours.answer);
          EXPECT_EQ(Text(Pixels(ours)), Text(expected));
          ++read;
        }
      }
    }
  }
  EXPECT_EQ(read, 66);
}

// Planes of 8 and 16 bits a sample read as libtiff writes the same
// samples in rows, for each colour space, compression and predictor: grey
// and alpha, RGB, RGB and alpha, inks; two rows a strip of an 11 x 5
// picture.
TEST(TiffPlanesTest, PlanesOfWholeBytesReadAsTheSameSamplesInRows) {
  CodecChoiceScope scope;
  ZcTempFolder folder;
  const struct {
    const char* what;
    uint32_t bits;
    size_t samples;
    uint16_t photometric;
    std::vector<uint32_t> extraSamples;
  } forms[] = {
      {"8-bit grey and alpha", 8, 2, PHOTOMETRIC_MINISBLACK, {EXTRASAMPLE_UNASSALPHA}},
      {"16-bit grey, alpha and an extra sample", 16, 3, PHOTOMETRIC_MINISBLACK, {EXTRASAMPLE_ASSOCALPHA, 0}},
      {"8-bit RGB", 8, 3, PHOTOMETRIC_RGB, {}},
      {"16-bit RGB", 16, 3, PHOTOMETRIC_RGB, {}},
      {"16-bit RGB and alpha", 16, 4, PHOTOMETRIC_RGB, {EXTRASAMPLE_UNASSALPHA}},
      {"8-bit inks", 8, 4, PHOTOMETRIC_SEPARATED, {}},
  };
  int compared = 0;
  for (const auto& f : forms) {
    const Planes planes = MadePlanes(f.bits, f.samples, 11, 5);
    for (const uint16_t compression : {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_PACKBITS}) {
      for (const uint16_t predictor : {PREDICTOR_NONE, PREDICTOR_HORIZONTAL}) {
        if (predictor == PREDICTOR_HORIZONTAL && compression != COMPRESSION_LZW) continue;
        SCOPED_TRACE(testing::Message() << f.what << ", compression " << compression << ", predictor " << predictor);
        PlanesForm form{f.photometric, 2, compression, f.extraSamples, predictor, false};
        const CodecReadResult ours = ReadThroughCodecChoice(LibtiffWritten(planes, form, folder), "planes.tif");
        form.inRows = true;
        const CodecReadResult rows = ReadThroughCodecChoice(LibtiffWritten(planes, form, folder), "rows.tif");
        EXPECT_TRUE(ours.answer);
        ASSERT_TRUE(rows.answer);
        ASSERT_NE(ours.Image(), nullptr);
        EXPECT_EQ(ours.Image()->GetTypeName(), rows.Image()->GetTypeName());
        for (int32_t y = 0; y < 5; ++y) {
          for (int32_t x = 0; x < 11; ++x) {
            const ZcRgba64Pixel a = ours.Image()->GetPixelRgba64(x, y);
            const ZcRgba64Pixel b = rows.Image()->GetPixelRgba64(x, y);
            EXPECT_TRUE(a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha)
                << x << ", " << y;
          }
        }
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 24);
}

// Under 8 bits a sample, planes read by every rule of 8-bit planes: the
// same file with each sample widened to 8 bits gives the same picture,
// whatever the interpretation (WhiteIsZero complements the grey, never the
// alpha) and ExtraSamples (alpha named first or after an unspecified
// sample, associated or unassociated; none named; absent).
TEST(TiffPlanesTest, PlanesUnder8BitsReadAsTheSameSamplesWidenedTo8Bits) {
  CodecChoiceScope scope;
  const struct {
    const char* what;
    uint32_t bits;
    size_t samples;
    std::vector<uint32_t> extraSamples;
  } cases[] = {
      {"two samples, ExtraSamples absent", 4, 2, {}},
      {"two samples, unassociated alpha", 2, 2, {EXTRASAMPLE_UNASSALPHA}},
      {"two samples, associated alpha", 4, 2, {EXTRASAMPLE_ASSOCALPHA}},
      {"two samples, unspecified", 4, 2, {EXTRASAMPLE_UNSPECIFIED}},
      {"three samples, ExtraSamples absent", 2, 3, {}},
      {"three samples, alpha named after an unspecified one", 2, 3,
       {EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_ASSOCALPHA}},
      {"four samples, alpha named first", 2, 4,
       {EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_UNSPECIFIED}},
      {"eight samples, alpha named last", 1, 8, {0, 0, 0, 0, 0, 0, EXTRASAMPLE_UNASSALPHA}},
  };
  for (const auto& c : cases) {
    for (const uint16_t photometric : {PHOTOMETRIC_MINISWHITE, PHOTOMETRIC_MINISBLACK}) {
      for (const uint16_t compression : {COMPRESSION_NONE, COMPRESSION_LZW}) {
        SCOPED_TRACE(testing::Message() << c.what << ", " << c.bits << " bits, Photometric " << photometric
                                        << ", compression " << compression);
        const Planes planes = MadePlanes(c.bits, c.samples, 7, 3);
        const PlanesForm form{photometric, 2, compression, c.extraSamples};
        const CodecReadResult ours = ReadThroughCodecChoice(HandBuilt(planes, form), "planes.tif");
        const CodecReadResult wide = ReadThroughCodecChoice(HandBuilt(Widened(planes), form), "wide.tif");
        EXPECT_TRUE(ours.answer);
        ASSERT_TRUE(wide.answer);
        EXPECT_EQ(Text(Pixels(ours)), Text(Pixels(wide)));
      }
    }
  }
}

// Planes under 8 bits a sample are read for grey of 1, 2 or 4 bits a
// sample and at most 8 bits in all, from uncompressed, LZW and PackBits
// strips without a predictor; every other form of them is refused by its
// form.
TEST(TiffPlanesTest, OtherFormsOfPlanesUnder8BitsAreRefused) {
  const struct {
    const char* what;
    uint32_t bits;
    size_t samples;
    PlanesForm form;
    std::string reason;
  } cases[] = {
      {"grey, 12 bits in all", 4, 3, {},
       "grey TIFF of 3 samples of 4 bits (grey and 2 extra samples) is not supported"},
      {"grey of 3-bit samples", 3, 2, {}, "grey TIFF of 2 samples of 3 bits (grey and alpha) is not supported"},
      {"RGB", 2, 3, {PHOTOMETRIC_RGB, 2, COMPRESSION_NONE, {}, PREDICTOR_NONE, false}, "RGB TIFF of 3 samples of 2 bits is not supported"},
      {"grey in LZW with a predictor", 1, 2, {PHOTOMETRIC_MINISBLACK, 2, kLzw, {}, PREDICTOR_HORIZONTAL, false},
       "grey TIFF of 2 samples of 1 bit with predictor 2 is not supported"},
      {"grey in modified Huffman codes", 1, 2, {PHOTOMETRIC_MINISBLACK, 2, COMPRESSION_CCITTRLE, {}, PREDICTOR_NONE, false},
       "grey TIFF of 2 samples of 1 bit (grey and alpha) is not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CodecChoiceScope scope;
    ZcShellCapture shell;
    const CodecReadResult read =
        ReadThroughCodecChoice(HandBuilt(MadePlanes(c.bits, c.samples, 5, 3), c.form), "planes.tif");
    EXPECT_EQ(read.Image(), nullptr);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.reason);
  }
}

// Where the file gives fewer strips than every plane needs (StripOffsets
// short of StripsPerImage x SamplesPerPixel), where each sample lies is not
// known: one strip holding each row's planes one after another, or one
// plane after another, neither of which TIFF defines. Such a file is
// refused by its form, at every sample size and compression, never read
// as one layout or the other; offsets past every plane's strips are passed
// over, and a table the file cuts short is a cut file.
TEST(TiffPlanesTest, StripsForFewerPlanesThanTheSamplesAreRefused) {
  const Planes bilevel = MadePlanes(1, 2, 5, 3);
  const PlanesForm oneStrip{PHOTOMETRIC_MINISBLACK, 3, COMPRESSION_NONE, {EXTRASAMPLE_UNASSALPHA}};
  // Each row's planes one after another in one strip.
  std::string rowByRow;
  for (uint32_t y = 0; y < 3; ++y) rowByRow += bilevel.Rows(0, y, 1) + bilevel.Rows(1, y, 1);
  const Planes rgb = MadePlanes(8, 3, 2, 3);
  const PlanesForm rgbForm{PHOTOMETRIC_RGB, 2, COMPRESSION_NONE, {}};
  const std::vector<std::string> rgbStrips = PlaneStrips(rgb, rgbForm);
  const std::string rgbPlanes = rgbStrips[0] + rgbStrips[1] + rgbStrips[2] + rgbStrips[3] + rgbStrips[4] + rgbStrips[5];
  PlanesForm lzw = rgbForm;
  lzw.compression = kLzw;
  const struct {
    const char* what;
    std::string file;
    std::string reason;
  } cases[] = {
      {"1-bit grey and alpha, each row's planes in one strip", HandBuilt(bilevel, oneStrip, {rowByRow}),
       "grey TIFF of 2 samples of 1 bit in separate planes and StripOffsets of 1 value is not supported"},
      {"1-bit grey and alpha, the planes one after another in one strip",
       HandBuilt(bilevel, oneStrip, {bilevel.Rows(0, 0, 3) + bilevel.Rows(1, 0, 3)}),
       "grey TIFF of 2 samples of 1 bit in separate planes and StripOffsets of 1 value is not supported"},
      {"8-bit RGB of two strips a plane in one strip", HandBuilt(rgb, rgbForm, {rgbPlanes}),
       "RGB TIFF of 3 samples of 8 bits in separate planes and StripOffsets of 1 value is not supported"},
      {"8-bit RGB in LZW, strips for the first plane", HandBuilt(rgb, lzw, {PlaneStrips(rgb, lzw)[0],
                                                                              PlaneStrips(rgb, lzw)[1]}),
       "RGB TIFF of 3 samples of 8 bits in separate planes and StripOffsets of 2 values is not supported"},
      {"8-bit RGB, five strips of six", HandBuilt(rgb, rgbForm, {rgbStrips.begin(), rgbStrips.end() - 1}),
       "RGB TIFF of 3 samples of 8 bits in separate planes and StripOffsets of 5 values is not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CodecChoiceScope scope;
    ZcShellCapture shell;
    const CodecReadResult read = ReadThroughCodecChoice(c.file, "planes.tif");
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.Image(), nullptr);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.reason);
  }

  CodecChoiceScope scope;
  // A strip more than the planes need is passed over.
  std::vector<std::string> more = rgbStrips;
  more.push_back(Bytes({1, 2, 3}));
  const CodecReadResult passed = ReadThroughCodecChoice(HandBuilt(rgb, rgbForm, more), "more.tif");
  EXPECT_TRUE(passed.answer);
  EXPECT_EQ(Text(Pixels(passed)), Text(Pixels(ReadThroughCodecChoice(HandBuilt(rgb, rgbForm), "rgb.tif"))));
  // The file cut inside its StripOffsets table (stored last): partial.
  TiffTestFile cut;
  cut.entries = TiffSized({{258, 3, 2, {1, 1}}, TiffShort(259, 1), TiffShort(262, 1), TiffShort(277, 2),
                           TiffShort(278, 3), TiffShort(284, 2)},
                          5, 3);
  cut.entries.push_back({273, 4, 2, {}, 0});
  const uint32_t start = cut.DataStart();
  cut.entries.back().field = start + 6;
  // The planes' six bytes, the first offset, and the first three bytes of
  // the second.
  cut.trailer = bilevel.Rows(0, 0, 3) + bilevel.Rows(1, 0, 3) +
                Bytes({static_cast<int>(start & 0xFF), 0, 0, 0, static_cast<int>((start + 3) & 0xFF), 0, 0});
  const CodecReadResult partial = ReadThroughCodecChoice(cut.Build(), "cut.tif");
  EXPECT_FALSE(partial.answer);
  EXPECT_NE(partial.Image(), nullptr);
}

// Damage in one plane of planes under 8 bits: a cut file, or a strip whose
// codes end before its rows, gives a partial picture that keeps the rows
// the other strips gave.
TEST(TiffPlanesTest, APlaneCutShortOrDamagedMakesThePicturePartial) {
  CodecChoiceScope scope;
  const Planes planes = MadePlanes(2, 2, 6, 4);
  for (const uint16_t compression : {uint16_t{COMPRESSION_NONE}, kLzw, kPackBits}) {
    SCOPED_TRACE(compression);
    const PlanesForm form{PHOTOMETRIC_MINISBLACK, 2, compression, {EXTRASAMPLE_UNASSALPHA}};
    const std::string whole = HandBuilt(planes, form);
    const std::vector<ZcRgba32Pixel> pixels = Pixels(ReadThroughCodecChoice(whole, "whole.tif"));
    ASSERT_EQ(pixels.size(), 24u);
    // The alpha plane's last strip (stored last) cut by a byte: the grey
    // stays whole, and so do the rows of the alpha's first strip.
    const CodecReadResult cut = ReadThroughCodecChoice(whole.substr(0, whole.size() - 1), "cut.tif");
    EXPECT_FALSE(cut.answer);
    const std::vector<ZcRgba32Pixel> kept = Pixels(cut);
    ASSERT_EQ(kept.size(), 24u);
    for (size_t p = 0; p < 24; ++p) {
      EXPECT_EQ(kept[p].red, pixels[p].red) << p;
      if (p < 12) {
        EXPECT_EQ(kept[p].alpha, pixels[p].alpha) << p;
      }
    }
  }
  // The grey plane's second strip of LZW codes that end after one of its two
  // rows.
  const PlanesForm form{PHOTOMETRIC_MINISBLACK, 2, kLzw, {EXTRASAMPLE_UNASSALPHA}};
  std::vector<std::string> strips = PlaneStrips(planes, form);
  strips[1] = TiffCodedStrip(kLzw, planes.Rows(0, 2, 1), planes.RowBytes());
  EXPECT_FALSE(ReadThroughCodecChoice(HandBuilt(planes, form, strips), "short.tif").answer);
}

// The band of strips compressed planes are decoded into holds every
// plane's rows, each padded to whole bytes: eight 1-bit planes of one
// pixel a row take 8 bytes a row, not the 1 byte of 8 bits a pixel.
TEST(TiffPlanesTest, TheBandOfPlanesCountsEachPlanesPaddedRows) {
  TiffDirectory directory;
  directory.ImageWidth = 1;
  directory.ImageLength = 100;
  directory.RowsPerStrip = 10;
  directory.SamplesPerPixel = 8;
  directory.SampleBits = 1;
  directory.BitsPerPixel = 8;
  directory.PlanarConfiguration = 2;
  directory.Compression = kLzw;
  EXPECT_EQ(TiffBandBytes(directory), 80);
  directory.PlanarConfiguration = 1;
  EXPECT_EQ(TiffBandBytes(directory), 10);
  // 8-bit planes hold what chunky rows hold.
  directory.PlanarConfiguration = 2;
  directory.ImageWidth = 3;
  directory.SamplesPerPixel = 3;
  directory.SampleBits = 8;
  directory.BitsPerPixel = 24;
  EXPECT_EQ(TiffBandBytes(directory), 90);
}

}  // namespace tiff_planes_test
