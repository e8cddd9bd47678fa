#include "codecs/common/ZcCodecTiff.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "codecs/common/TiffCompressedStrips.h"
#include "codecs/common/TiffDirectory.h"
#include "codecs/common/TiffRowUnpacking.h"
#include "codecs/common/TiffStripReader.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcGrayPixels.h"
#include "image/core/ZcImageFactory.h"
#include "image/typed/ZcTypedImage.h"

namespace {

constexpr uint32_t kCodecPrefixedHeaderOffset = 128;

bool IsByteOrderMark(const uint8_t* bytes) { return bytes[0] == bytes[1] && (bytes[0] == 'I' || bytes[0] == 'M'); }

// The pixel type a directory's bits per pixel ask for; the first row that
// fits wins. 16-bit grey is made apart from the factory.
struct TargetChoice {
  int32_t bits;
  uint32_t pixelType;
};

TargetChoice ChooseTarget(const TiffDirectory& stored) {
  // Separate planes make the image their interleaved rows make.
  const TiffDirectory directory = TiffInterleavedDirectory(stored);
  const int32_t bits = directory.BitsPerPixel;
  // 8-bit samples stay 8-bit, however many a pixel has.
  if (TiffEightBitSamplesWithExtras(directory) > 0) return {32, ZcFourCC("Rgba")};
  // 16-bit inks give opaque colour, and so do three 16-bit samples but where
  // the last two are grey's extra samples and one of them alpha.
  const bool alpha = TiffAlphaSample(directory, TiffColourSamples(directory), directory.SamplesPerPixel) >= 0;
  if ((bits == 48 && !alpha) || (bits == 64 && directory.Photometric == kPhotometricSeparated)) {
    return {48, ZcFourCC("RG48")};
  }
  if (bits > 32) return {64, ZcFourCC("Rg64")};
  if (bits == 24) return {24, ZcFourCC("RG24")};
  if (bits == 16 && directory.SamplesPerPixel == 1) return {16, ZcFourCC("Gr16")};
  if (bits == 8) {
    const int32_t count = static_cast<int32_t>(std::min<uint32_t>(directory.PaletteSize(), ZcPalette::kEntries));
    const ZcPalette palette = ZcPalette::FromEntries(directory.Palette, count);
    return palette.IsGrayRamp() ? TargetChoice{8, ZcFourCC("GraB")} : TargetChoice{24, ZcFourCC("RG24")};
  }
  return {32, ZcFourCC("Rgba")};
}

// Why a PhotometricInterpretation other than the five the stages read
// (WhiteIsZero, BlackIsZero, RGB, palette, inks) is refused: the colour
// spaces other programs write, by the names their users know, any other
// value by its number. Such samples are never read as RGB.
std::string PhotometricRefusal(uint16_t photometric) {
  if (const char* named = TiffNamedPhotometricRefusal(photometric)) return named;
  return "TIFF with photometric interpretation " + std::to_string(photometric) + " is not supported";
}

bool PhotometricRead(uint16_t photometric) { return photometric <= 3 || photometric == kPhotometricSeparated; }

// "1 sample", "2 samples", "an extra sample" (`one` for a count of one).
std::string Counted(int64_t count, const std::string& noun, const char* one = "1") {
  return (count == 1 ? std::string(one) : std::to_string(count)) + " " + noun + (count == 1 ? "" : "s");
}

// "A", "A and B", "A, B and C".
std::string Listed(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

// What a pixel's samples are, as the file gives them, where it has more
// than its colours take: the colours, the alpha the reader would take (of
// the kind ExtraSamples names; a lone extra sample without ExtraSamples is
// alpha) and the other extra samples, unspecified where ExtraSamples names
// each of them so ("grey and unassociated alpha", "RGB, associated alpha
// and 2 unspecified extra samples").
std::string SampleRoles(const TiffDirectory& directory, const char* colours) {
  const int32_t colourSamples = TiffColourSamples(directory);
  const int64_t extra = int64_t{directory.SamplesPerPixel} - colourSamples;
  std::vector<std::string> parts{colours};
  const bool alpha = TiffAlphaSample(directory, colourSamples, directory.SamplesPerPixel) >= 0;
  if (alpha) {
    parts.emplace_back(directory.ExtraSamplesEntry.Count == 0          ? "alpha"
                       : directory.ExtraSample == kTiffAssociatedAlpha ? "associated alpha"
                                                                       : "unassociated alpha");
  }
  const int64_t others = extra - (alpha ? 1 : 0);
  if (others > 0) {
    const bool unspecified =
        directory.ExtraSamplesEntry.Count == extra && directory.UnspecifiedExtraSamples == others;
    parts.push_back(Counted(others, unspecified ? "unspecified extra sample" : "extra sample", "an"));
  }
  return Listed(parts);
}

// The colour space a refusal names, and what its colours are called among
// a pixel's samples; none for an interpretation no stage reads.
struct SpaceNamed {
  const char* name;
  const char* colours;
};

SpaceNamed SpaceOf(const TiffDirectory& directory) {
  if (TiffGrey(directory)) return {"grey ", "grey"};
  switch (directory.Photometric) {
    case kPhotometricRgb: return {"RGB ", "RGB"};
    case kPhotometricPalette: return {"palette ", "index"};
    case kPhotometricSeparated: return {"CMYK ", "CMYK"};
    default: return {"", nullptr};
  }
}

// The samples' format where it is not unsigned integers, and whether every
// sample has it (one value, or as many as the samples) or some of them.
std::string FormatName(uint16_t format) {
  if (format == kTiffSampleFormatSigned) return "signed";
  if (format == kTiffSampleFormatFloat) return "floating-point";
  return "in sample format " + std::to_string(format);
}

bool FormatOfEverySample(const TiffDirectory& directory) {
  return directory.SampleFormatEntry.Count == 1 ||
         int64_t{directory.SampleFormatValues} >= int64_t{directory.SamplesPerPixel};
}

// Whether the format is told as a word before "sample" ("signed sample",
// "floating-point sample"); another is told after the samples.
bool FormatNamedBeforeSample(uint16_t format) {
  return format == kTiffSampleFormatSigned || format == kTiffSampleFormatFloat;
}

// A pixel's samples as the file gives them, the way every refusal of a
// form names them: the colour space, how many samples, the bits of each
// (the fewest and the most where they differ), signed or floating-point
// where every sample is ("RGB TIFF of 3 signed samples of 8 bits"); never
// the sum of their bits alone, which reads as one sample of that size.
std::string SamplesNamed(const TiffDirectory& directory) {
  const int32_t samples = directory.SamplesPerPixel;
  const uint16_t format = directory.SampleFormat;
  const bool formatBeforeSample = FormatNamedBeforeSample(format) && FormatOfEverySample(directory);
  std::string bits;
  if (directory.SampleBitsDiffer) {
    bits = std::to_string(directory.SampleBitsLeast) + " to " + std::to_string(directory.SampleBitsMost) + " bits";
  } else {
    bits = Counted(samples > 1 ? directory.SampleBits : directory.BitsPerPixel, "bit");
  }
  return std::string(SpaceOf(directory).name) + "TIFF of " +
         Counted(samples, formatBeforeSample ? FormatName(format) + " sample" : "sample") + " of " + bits;
}

// A form of pixels no stage unpacks, named whole: its samples, what those
// past the colours are, and a format that is not every sample's or not told
// before "sample" ("grey TIFF of 2 samples of 16 bits (grey and unassociated
// alpha) is not supported", "RGB TIFF of 3 samples of 8 bits, 1 of them
// signed, is not supported").
std::string FormRefusal(const TiffDirectory& directory) {
  std::string text = SamplesNamed(directory);
  const SpaceNamed space = SpaceOf(directory);
  if (space.colours != nullptr && directory.SamplesPerPixel > TiffColourSamples(directory)) {
    text += " (" + SampleRoles(directory, space.colours) + ")";
  }
  const uint16_t format = directory.SampleFormat;
  if (format != 1 && !FormatOfEverySample(directory)) {
    text += ", " + std::to_string(directory.SampleFormatValues) + " of them " + FormatName(format) + ",";
  } else if (format != 1 && !FormatNamedBeforeSample(format)) {
    text += " " + FormatName(format);
  }
  return text + " is not supported";
}

// Whether ExtraSamples lists more samples than a pixel has beside its
// colour. (Without the entry, or with one of no values, a pixel of fewer
// samples than its colour needs is a depth without an unpacking.)
bool TooManyExtraSamples(const TiffDirectory& directory) {
  const uint32_t extra = directory.ExtraSamplesEntry.Count;
  return extra > 0 && int64_t{directory.SamplesPerPixel} - extra < TiffColourSamples(directory);
}

// The reader takes only the pixels its stages fill, judged by the size and
// the format of each sample as well as by their sum, and by the colour
// space; any other form is refused with its reason, never left as the image
// was made or read as another form.
bool PixelFormTaken(const TiffDirectory& directory) {
  const bool oneSample = directory.BitsPerSampleEntry.Count == 1 && directory.SamplesPerPixel <= 1;
  const bool filled =
      directory.Compression == 1 ? TiffStoredRowsRead(directory) : TiffCompressedPixelsRead(directory);
  std::string reason;
  // Samples of a format other than unsigned integers, or of 32 bits, are
  // refused whatever else the directory says.
  if (directory.SampleFormat != 1 || directory.SampleBits == 32 || (oneSample && directory.BitsPerPixel == 32)) {
    reason = FormRefusal(directory);
  } else if (!PhotometricRead(directory.Photometric)) {
    reason = PhotometricRefusal(directory.Photometric);
  } else if (directory.PlanarConfiguration != 1 && directory.PlanarConfiguration != 2) {
    // Neither chunky rows nor planes: the samples' layout is not known.
    reason = "TIFF with planar configuration " + std::to_string(directory.PlanarConfiguration) + " is not supported";
  } else if (directory.SamplesPerPixel == 0) {
    // A pixel of no samples: the samples' layout is not known.
    reason = "TIFF with 0 samples a pixel is not supported";
  } else if (directory.RowsPerStripZero) {
    // A strip of no rows: where the rows lie is not known.
    reason = "TIFF with 0 rows a strip is not supported";
  } else if (directory.FillOrder != 1 && directory.FillOrder != kTiffFillOrderReversed) {
    // Neither bit order: the bits' order within a byte is not known.
    reason = "TIFF with fill order " + std::to_string(directory.FillOrder) + " is not supported";
  } else if (directory.UnknownExtraSample >= 0) {
    // An extra sample of no kind the definition names: what it holds, and
    // whether it is alpha, is not known.
    reason = SamplesNamed(directory) + " with extra samples of kind " + std::to_string(directory.UnknownExtraSample) +
             " is not supported";
  } else if (TooManyExtraSamples(directory)) {
    // ExtraSamples calls more of a pixel's samples extra than its colour
    // leaves: the fields disagree on what a pixel holds, and no reading of
    // them is the file's.
    reason = SamplesNamed(directory) + " and ExtraSamples of " + Counted(directory.ExtraSamplesEntry.Count, "value") +
             " is not supported";
  } else if (directory.SampleBitsDiffer || !filled) {
    reason = FormRefusal(directory);
  } else if (!TiffPredictorUndone(directory)) {
    // Differencing of samples other than 8 or 16 bits, or a predictor of
    // another kind.
    reason = SamplesNamed(directory) + " with predictor " + std::to_string(TiffPredictorOf(directory)) +
             " is not supported";
  } else if (TiffPlanesLackStrips(directory)) {
    // Separate planes in the strips of fewer planes: where each sample lies
    // is not known, and reading them one way or the other is a guess.
    reason = SamplesNamed(directory) + " in separate planes and StripOffsets of " +
             Counted(directory.StripOffsetsCount, "value") + " is not supported";
  } else {
    return true;
  }
  // A directory cut short is no picture of such a form, and no form either:
  // the form is made of the defaults of the entries it lacks.
  if (!directory.EntriesCut) ShowMessage(ZcString(reason), directory.Stream->PathRef(), kMessageAlert, 0);
  return false;
}

ZcImage* CreateGray16(int32_t width, int32_t height) {
  ZcImage* image = new ZcTypedImage<ZcGray16Pixel>(width, height, 0, nullptr);
  ZcString reason;
  if (image->CheckValid(reason)) return image;
  image->Release();  // its constructor has shown the alert
  return nullptr;
}

// Whether a strip the directory lists begins within the file: the pixel
// data's first byte is any strip's (the first's, but in a damaged file).
// The stream is left where it was.
bool AStripInFile(ZcStream& stream, const TiffDirectory& directory) {
  const uint32_t at = stream.Tell();
  const auto inFile = [&stream](uint64_t start) { return PixelDataInFile(stream, static_cast<int64_t>(start)); };
  std::vector<uint64_t> starts = TiffReadStripOffsets(stream, directory, 1);
  if (std::none_of(starts.begin(), starts.end(), inFile)) {
    starts = TiffReadStripOffsets(stream, directory, directory.StripOffsetsCount);
  }
  stream.Seek(at);
  return std::any_of(starts.begin(), starts.end(), inFile);
}

}  // namespace

ZcImage* TiffCreateTargetImage(const TiffDirectory& directory, bool tiled, int64_t heldAfter) {
  const TargetChoice choice = ChooseTarget(directory);
  // The image is made only when the file can fill it. Uncompressed rows
  // take their stored size, which the file must hold (samples wider than the
  // image keeps count as the image, but for extra channels, which are read
  // and passed over). Compressed strips count the larger of the picture as
  // it is made (a bilevel page at the 4 bytes a pixel of its colours) and
  // the stored rows their codes unpack to (every sample of a pixel), against
  // LZW's ratio, the largest of the decoders: a few bytes of codes never
  // make a picture, or rows, of hundreds of megabytes.
  const bool compressed = directory.Compression != 1;
  if (directory.Stream != nullptr) {
    const int32_t stored = TiffEightBitSamplesWithExtras(directory) > 0
                               ? directory.BitsPerPixel
                               : std::max(std::min(directory.BitsPerPixel, choice.bits), 1);
    const int32_t bits = compressed ? std::max(directory.BitsPerPixel, choice.bits) : stored;
    const int64_t fileBytes = int64_t{directory.Stream->GetSize()} - directory.HeaderOffset;
    if (!ImageDataWithinFile(PictureBytes(directory.ImageWidth, directory.ImageLength, bits), fileBytes,
                             compressed ? kLzwLargestRatio : kUncompressedRatio,
                             PictureBytes(directory.ImageWidth, directory.ImageLength, choice.bits)) ||
        !AStripInFile(*directory.Stream, directory)) {
      return nullptr;
    }
  }
  if (!ImageSizeAllowed(directory.ImageWidth, directory.ImageLength, choice.bits)) return nullptr;
  // Compressed strips are unpacked a band at a time beside the picture; the
  // band is let go before a camera file's raw frame is made beside it.
  const int64_t band = compressed ? TiffBandBytes(directory) : 0;
  const int64_t beside = band < 0 || heldAfter < 0 ? -1 : std::max(band, heldAfter);
  const int64_t picture = PictureBytes(directory.ImageWidth, directory.ImageLength, choice.bits);
  if (!PicturesOfOneFileAllowed(ZcSizeSum(picture, beside))) return nullptr;
  const int32_t width = static_cast<int32_t>(directory.ImageWidth);
  const int32_t height = static_cast<int32_t>(directory.ImageLength);
  ZcImage* image = choice.pixelType == ZcFourCC("Gr16")
                       ? CreateGray16(width, height)
                       : CreateImageOfType(width, height, choice.bits, choice.pixelType, tiled, 0, nullptr);
  if (image == nullptr) return nullptr;
  image->SetResolution(TiffResolution(directory.XResolutionNumerator, directory.XResolutionDenominator),
                       TiffResolution(directory.YResolutionNumerator, directory.YResolutionDenominator));
  return image;
}

ZcCodec* ZcCodecTiff::CreateInstance() const {
  ZcCodecTiff* codec = new ZcCodecTiff();
  codec->whiteMatte = whiteMatte;
  return codec;
}

CodecFileTypes ZcCodecTiff::GetFileTypes(bool forSave) const {
  CodecFileTypes rows{CodecFileType{ZcString("Tagged Image Format"), ZcString("tif"), kTypeCode, kFileCode}};
  if (!forSave) rows.push_back(CodecFileType{ZcString("Tagged Image Format"), ZcString("tiff"), kTypeCode,
                                             kLongNameFileCode});
  return rows;
}

bool ZcCodecTiff::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kCodecPrefixedHeaderOffset);
  if (head == nullptr) return false;
  if (!IsByteOrderMark(head)) {
    if (head[0] != 0) return false;
    head = stream.Peek(kCodecPrefixedHeaderOffset + 2);
    if (head == nullptr || !IsByteOrderMark(head + kCodecPrefixedHeaderOffset)) return false;
  }
  className = ImageClassName();
  fileCode = kFileCode;
  return true;
}

bool ZcCodecTiff::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, true);
}

bool ZcCodecTiff::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                       ZcProgressMgr* /*progress*/) {
  TiffDirectory directory;
  if (TiffReadFirstDirectory(stream, directory, info) != TiffDirectoryResult::kRead) return false;
  // Group 3 and Group 4 fax strips and old-style JPEG ones (Compressions 3,
  // 4 and 6) hold codes no decoder here reads: the file is refused with that
  // reason before any image is made, rather than shown as noise.
  if (!TiffCompressionDecoded(directory.Compression)) {
    TiffShowCompressionRefusal(stream, directory.Compression);
    return false;
  }
  if (!PixelFormTaken(directory)) return false;
  // A camera file's raw directory is read before any picture is made: the
  // frame it describes is held beside the first image, and the two are
  // counted together.
  const uint32_t afterDirectory = stream.Tell();
  const bool rawDirectory = TiffReadNefRawSubIfd(stream, directory);
  const int64_t frameBytes = rawDirectory ? NefFrameHeldBytes(stream, directory) : 0;
  stream.Seek(afterDirectory);
  ZcPtr<ZcImage> image =
      ZcPtr<ZcImage>::Adopt(TiffCreateTargetImage(directory, ImageTiledFlag(info), frameBytes));
  if (!image) return false;

  const bool complete = directory.Compression == 1 ? TiffReadUncompressedStrips(directory, *image)
                                                   : TiffReadCompressedStrips(directory, *image);
  result = image;
  // A cut file still shows the rows it held.
  if (!complete || directory.Cut) return false;
  if (!ReadNefRaw(stream, directory, rawDirectory, result)) return false;
  // The main image's size, also when the raw image replaced it.
  int32_t width = 0;
  int32_t height = 0;
  image->GetSize(width, height);
  SetStillFrameResults(info, width, height);
  return true;
}

bool ZcCodecTiff::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecTiff"), &ZcCodecTiff::CreateDefault);
  return false;
}

bool ZcCodecTiff::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecTiff>(starting); }

void ZcCodecTiffUnitStartup() { StartImageCodecUnit<ZcCodecTiff>(); }
