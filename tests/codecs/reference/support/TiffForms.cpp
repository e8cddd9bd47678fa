// The TIFF forms, told by our reader's own parse of the first directory
// (its directory stage and strip tables) and, for the fields it passes
// over or takes a default for, by the entries as they stand.

#include <algorithm>
#include <string>
#include <vector>

#include "codecs/common/TiffDirectory.h"
#include "codecs/common/TiffStripReader.h"
#include "foundation/ZcMemoryStream.h"
#include "tests/codecs/reference/support/DecidedForms.h"
#include "tests/codecs/reference/support/FormFacts.h"
#include "tests/codecs/reference/support/OurMessages.h"

namespace form_facts {

namespace {

// Strip tables past this many values are not followed (a fuzzed count).
constexpr uint64_t kMostStripValues = 4096;

}  // namespace

bool TiffTagGiven(const std::string& b, uint32_t tag) {
  bool given = false;
  ForEachTiffEntry(b, [&](const TiffRawEntry& e) {
    given = e.tag == tag;
    return !given;
  });
  return given;
}

uint64_t TiffFacts::RowBytes() const {
  const uint64_t bits = planar == 2 ? static_cast<uint64_t>(sampleBits) : static_cast<uint64_t>(bitsPerPixel);
  return (uint64_t{width} * bits + 7) / 8;
}

uint64_t TiffFacts::Strips() const {
  if (height == 0 || rowsPerStrip == 0) return 0;
  const uint64_t planes = planar == 2 ? static_cast<uint64_t>(std::max(samples, 1)) : 1;
  return (uint64_t{height} + rowsPerStrip - 1) / rowsPerStrip * planes;
}

TiffFacts TiffFactsOf(const std::string& bytes) {
  TiffFacts facts;
  if (bytes.size() < 8 || bytes.size() > UINT32_MAX) return facts;
  std::string copy = bytes;
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream->Open();
  OurMessages quiet;
  TiffDirectory directory;
  ZcPtr<ZcStreamingInfo> info;
  if (TiffReadFirstDirectory(*stream, directory, info) != TiffDirectoryResult::kRead) return facts;
  facts.read = true;
  facts.width = directory.ImageWidth;
  facts.height = directory.ImageLength;
  facts.samples = directory.SamplesPerPixel;
  facts.bitsPerPixel = directory.BitsPerPixel;
  facts.sampleBits = directory.SamplesPerPixel == 1 ? directory.BitsPerPixel : directory.SampleBits;
  facts.compression = directory.Compression;
  facts.photometric = directory.Photometric;
  facts.planar = directory.PlanarConfiguration;
  facts.rowsPerStrip = directory.RowsPerStrip;
  facts.extraSamplesGiven = directory.ExtraSamplesEntry.Count != 0;
  facts.firstExtraSample = directory.ExtraSample;
  facts.alphaExtraSample = directory.AlphaExtraSample;
  facts.offsetsNamed = directory.StripOffsetsCount;
  facts.countsGiven = directory.StripByteCountsEntry.Count != 0;
  const uint64_t wanted = std::min<uint64_t>(directory.StripOffsetsCount, kMostStripValues);
  facts.offsets = TiffReadStripOffsets(*stream, directory, wanted);
  facts.counts = TiffReadStripByteCounts(
      *stream, directory, std::min<uint64_t>(directory.StripByteCountsEntry.Count, kMostStripValues));
  // The ExtraSamples values as the reader's own entry reading gives them.
  TiffEntryValues extra(*stream, directory, directory.ExtraSamplesEntry);
  for (uint64_t i = 0; i < extra.Readable(); ++i) {
    const uint32_t kind = extra.Next();
    if (kind == 1 || kind == 2) facts.lastAlphaKind = static_cast<uint16_t>(kind);
  }
  facts.photometricGiven = TiffTagGiven(bytes, kTiffTagPhotometric);
  facts.rowsPerStripGiven = TiffTagGiven(bytes, kTiffTagRowsPerStrip);
  facts.bitsPerSampleGiven = TiffTagGiven(bytes, kTiffTagBitsPerSample);
  return facts;
}

std::vector<uint32_t> TiffStripRowBytes(const TiffFacts& f, size_t fileSize) {
  // (Of more counts than strips, the strips' own.)
  const uint64_t strips = f.Strips();
  if (!f.read || f.compression != 1 || f.planar != 1 || strips < 3 || f.offsets.size() < strips ||
      f.counts.size() < strips || f.counts[0] == f.counts[1] || f.counts[0] == 0 || f.counts[1] == 0) {
    return {};
  }
  std::vector<uint32_t> rowBytes;
  for (uint64_t k = 0; k < strips; ++k) {
    const uint64_t rows = std::min<uint64_t>(f.rowsPerStrip, f.height - k * f.rowsPerStrip);
    const uint64_t held = rows * f.RowBytes();
    if (held > f.counts[k] || f.offsets[k] + held > fileSize) return {};
    rowBytes.push_back(static_cast<uint32_t>(held));
  }
  return rowBytes;
}

std::vector<uint32_t> TiffStripByteCountsCompleted(const TiffFacts& f, size_t fileSize) {
  const uint64_t strips = std::min<uint64_t>(f.offsets.size(), f.Strips());
  if (!f.read || f.counts.empty() || f.counts.size() == strips) return {};
  // Of more counts, the strips' own.
  if (f.counts.size() > strips) return std::vector<uint32_t>(f.counts.begin(), f.counts.begin() + strips);
  std::vector<uint32_t> completed(f.counts.begin(), f.counts.end());
  for (size_t k = f.counts.size(); k < strips; ++k) {
    completed.push_back(f.offsets[k] < fileSize ? static_cast<uint32_t>(fileSize - f.offsets[k]) : 0);
  }
  return completed;
}

std::vector<size_t> TiffEmptyEntriesPastTheBaseline(const std::string& b) {
  std::vector<size_t> found;
  ForEachTiffEntry(b, [&found](const TiffRawEntry& e) {
    if (e.count == 0 && e.type != 2 && (e.tag < 254 || e.tag > 532)) found.push_back(e.at);
    return true;
  });
  return found;
}

// Of the unsigned bounds (MinSampleValue, MaxSampleValue; 16-bit to
// libtiff) a type but BYTE, SHORT and LONG, a count but 1 or one a sample,
// or a LONG past 16 bits; of the signed ones (read as numbers of any type)
// a type of no numbers or a count but one a sample; values past the file.
std::vector<size_t> TiffSampleBoundsLibtiffRefuses(const std::string& b) {
  const TiffFacts facts = TiffFactsOf(b);
  const uint64_t samples = facts.read ? static_cast<uint64_t>(facts.samples) : 1;
  std::vector<size_t> bounds;
  bool refused = false;
  ForEachTiffEntry(b, [&](const TiffRawEntry& e) {
    if (e.tag != 280 && e.tag != 281 && e.tag != 340 && e.tag != 341) return true;
    bounds.push_back(e.at);
    const uint64_t count = e.count;
    const bool wide = e.type == 5 || e.type == 10 || e.type == 12;  // the rationals and DOUBLE
    const uint64_t size = e.type == 1 || e.type == 6 ? 1 : e.type == 3 || e.type == 8 ? 2 : wide ? 8 : 4;
    const uint64_t bytes = count * size;
    const bool pastTheFile = bytes > 4 && e.field + bytes > b.size();
    if (e.tag == 280 || e.tag == 281) {
      const bool integer = e.type == 1 || e.type == 3 || e.type == 4;
      if (!integer || (count != 1 && count != samples) || pastTheFile) refused = true;
      const size_t values = count == 1 ? e.at + 8 : e.field;
      for (uint64_t k = 0; e.type == 4 && !refused && k < count; ++k) {
        const size_t at = values + 4 * k;
        if (at + 4 > b.size() || TiffU32(b, at) > 0xFFFF) refused = true;
      }
    } else {
      // BYTE to DOUBLE but ASCII and UNDEFINED, and IFD.
      const bool numbers = e.type != 2 && e.type != 7 && e.type >= 1 && e.type <= 13;
      if (!numbers || count != samples || pastTheFile) refused = true;
    }
    return true;
  });
  return refused ? bounds : std::vector<size_t>();
}

std::vector<size_t> TiffDataTypeEntries(const std::string& b) {
  std::vector<size_t> found;
  ForEachTiffEntry(b, [&found](const TiffRawEntry& e) {
    if (e.tag == 32996) found.push_back(e.at);
    return true;
  });
  return found;
}

std::vector<size_t> TiffTileByteCountsInStrips(const std::string& b) {
  std::vector<size_t> counts;
  bool tiles = false;
  ForEachTiffEntry(b, [&](const TiffRawEntry& e) {
    tiles = e.tag >= 322 && e.tag <= 324;
    if (e.tag == 325) counts.push_back(e.at);
    return !tiles;
  });
  return tiles ? std::vector<size_t>() : counts;
}

}  // namespace form_facts

namespace {

using form_facts::TiffFacts;

// A TIFF's facts and the entries as they stand, read once a file.
struct TiffFileFacts {
  const std::string& bytes;
  TiffFacts tiff;
};

bool Grey(const TiffFacts& f) { return f.photometric <= 1; }

// An entry of a field type libtiff cannot size: 14, 15 or above 18 (it
// knows IFD, 13, and BigTIFF's LONG8, SLONG8 and IFD8, 16 to 18, in a
// classic file too).
bool UndefinedType(const std::string& b) {
  bool found = false;
  form_facts::ForEachTiffEntry(b, [&found](const form_facts::TiffRawEntry& e) {
    found = e.type == 14 || e.type == 15 || e.type > 18;
    return !found;
  });
  return found;
}

// The forms, each with the reference that reads it otherwise (the reason
// is the table's).
const FormRow<TiffFileFacts> kTiffForms[] = {
    {"behind another program's header",
     [](const TiffFileFacts& f) { return form_facts::Byte(f.bytes, 0) != 'I' && form_facts::Byte(f.bytes, 0) != 'M'; }},
    // Inks to light: multiplied complements (libtiff, MagickCore) against
    // ink and black subtracted from white (ours).
    {"8-bit inks", [](const TiffFileFacts& f) { return f.tiff.read && f.tiff.photometric == 5 && f.tiff.sampleBits == 8; }},
    {"16-bit inks", [](const TiffFileFacts& f) { return f.tiff.read && f.tiff.photometric == 5 && f.tiff.sampleBits == 16; }},
    // WhiteIsZero beside a second sample (MagickCore leaves it
    // uncomplemented), under associated alpha and in separate planes
    // (libtiff).
    {"WhiteIsZero and a second sample",
     [](const TiffFileFacts& f) { return f.tiff.read && f.tiff.photometricGiven && f.tiff.photometric == 0 && f.tiff.samples == 2; }},
    {"WhiteIsZero under associated alpha",
     [](const TiffFileFacts& f) {
       return f.tiff.read && f.tiff.photometricGiven && f.tiff.photometric == 0 && f.tiff.samples >= 2 &&
              f.tiff.extraSamplesGiven && f.tiff.firstExtraSample == 1;
     }},
    {"WhiteIsZero in separate planes",
     [](const TiffFileFacts& f) {
       return f.tiff.read && f.tiff.photometricGiven && f.tiff.photometric == 0 && f.tiff.samples >= 2 &&
              f.tiff.planar == 2;
     }},
    // Extra samples: named unspecified beside RGB, grey or inks (no alpha to ours); none
    // named, two or more after the colours (no alpha to ours), or one (alpha
    // to ours); grey under unassociated alpha.
    {"RGB and an unspecified extra sample",
     [](const TiffFileFacts& f) {
       return f.tiff.read && f.tiff.photometric == 2 && f.tiff.extraSamplesGiven && f.tiff.firstExtraSample == 0;
     }},
    {"grey and an unspecified extra sample",
     [](const TiffFileFacts& f) {
       return f.tiff.read && Grey(f.tiff) && f.tiff.extraSamplesGiven && f.tiff.firstExtraSample == 0;
     }},
    {"inks and an unspecified extra sample",
     [](const TiffFileFacts& f) {
       return f.tiff.read && f.tiff.photometric == 5 && f.tiff.extraSamplesGiven && f.tiff.firstExtraSample == 0;
     }},
    {"two extra samples or more after 8-bit colours or inks, ExtraSamples absent",
     [](const TiffFileFacts& f) {
       const TiffFacts& t = f.tiff;
       return t.read && !t.extraSamplesGiven && t.sampleBits == 8 &&
              ((t.photometric == 2 && t.samples >= 5) || (t.photometric == 5 && t.samples >= 6));
     }},
    {"two extra samples or more after 8-bit RGB, ExtraSamples absent",
     [](const TiffFileFacts& f) {
       return f.tiff.read && !f.tiff.extraSamplesGiven && f.tiff.sampleBits == 8 && f.tiff.photometric == 2 &&
              f.tiff.samples >= 5;
     }},
    {"grey and two extra samples or more in separate planes, ExtraSamples absent",
     [](const TiffFileFacts& f) {
       const TiffFacts& t = f.tiff;
       return t.read && Grey(t) && !t.extraSamplesGiven && t.samples >= 3 && t.planar == 2;
     }},
    {"grey and unassociated alpha",
     [](const TiffFileFacts& f) {
       return f.tiff.read && Grey(f.tiff) && f.tiff.extraSamplesGiven && f.tiff.firstExtraSample == 2;
     }},
    {"a sample after the colours that no ExtraSamples names",
     [](const TiffFileFacts& f) {
       const TiffFacts& t = f.tiff;
       return t.read && !t.extraSamplesGiven &&
              ((t.photometric == 2 && t.samples == 4 && (t.sampleBits == 8 || t.sampleBits == 16)) ||
               (Grey(t) && t.samples == 2 && t.sampleBits == 8));
     }},
    // PhotometricInterpretation absent: three or four samples, which ours
    // reads as RGB and libtiff as grey; any file, which MagickCore refuses.
    {"three or four samples without PhotometricInterpretation",
     [](const TiffFileFacts& f) {
       const TiffFacts& t = f.tiff;
       return t.read && !t.photometricGiven && (t.sampleBits == 8 || t.sampleBits == 16) &&
              (t.samples == 3 || t.samples == 4);
     }},
    {"PhotometricInterpretation absent", [](const TiffFileFacts& f) { return f.tiff.read && !f.tiff.photometricGiven; }},
    // A palette whose indices take BitsPerSample's default of one bit, whose
    // ColorMap libtiff ignores (and then misses).
    {"a palette without BitsPerSample",
     [](const TiffFileFacts& f) { return f.tiff.read && f.tiff.photometric == 3 && !f.tiff.bitsPerSampleGiven; }},
    // Grey of three samples or more, which MagickCore shows as colours.
    {"grey of three samples or more",
     [](const TiffFileFacts& f) { return f.tiff.read && f.tiff.photometricGiven && Grey(f.tiff) && f.tiff.samples >= 3; }},
    // Strips without StripByteCounts: several a plane (both refuse; one a
    // plane libtiff guesses the size of), beside an entry of a type libtiff
    // cannot size, and one compressed strip (or one a plane), whose size
    // libtiff guesses short of the codes.
    {"several strips a plane without StripByteCounts",
     [](const TiffFileFacts& f) {
       const TiffFacts& t = f.tiff;
       const uint32_t planes = t.planar == 2 ? static_cast<uint32_t>(std::max(t.samples, 1)) : 1;
       return t.read && !t.countsGiven && t.offsetsNamed > planes;
     }},
    {"an entry of an undefined type, StripByteCounts missing",
     [](const TiffFileFacts& f) { return f.tiff.read && !f.tiff.countsGiven && UndefinedType(f.bytes); }},
    {"one compressed strip a plane, StripByteCounts missing",
     [](const TiffFileFacts& f) {
       const TiffFacts& t = f.tiff;
       const uint32_t planes = t.planar == 2 ? static_cast<uint32_t>(t.samples) : 1;
       return t.read && !t.countsGiven && t.compression != 1 && t.offsetsNamed == planes && !UndefinedType(f.bytes);
     }},
    // Without RowsPerStrip, which MagickCore then reads through libtiff's
    // RGBA interface: 16-bit inks (their colours kept as inks, or refused),
    // compressed or in one strip without its count, which libtiff does not
    // read; inks in separate planes, whose colours it gives otherwise;
    // BlackIsZero grey and a second sample no ExtraSamples names in one
    // strip, compressed or without its count, whose second sample it shows
    // as nothing (one uncompressed strip with its count libtiff cuts up and
    // names RowsPerStrip for, and MagickCore reads it itself).
    {"16-bit inks without RowsPerStrip, compressed or in one strip without its count",
     [](const TiffFileFacts& f) {
       const TiffFacts& t = f.tiff;
       return t.read && t.photometric == 5 && t.samples >= 4 && t.sampleBits == 16 && !t.rowsPerStripGiven &&
              (t.compression != 1 || (t.offsetsNamed == 1 && !t.countsGiven));
     }},
    {"inks in separate planes without RowsPerStrip",
     [](const TiffFileFacts& f) {
       const TiffFacts& t = f.tiff;
       return t.read && t.photometric == 5 && t.planar == 2 && !t.rowsPerStripGiven;
     }},
    {"grey and an unnamed second sample in one strip without RowsPerStrip, compressed or without its count",
     [](const TiffFileFacts& f) {
       const TiffFacts& t = f.tiff;
       return t.read && t.photometricGiven && t.photometric == 1 && t.samples == 2 && t.sampleBits == 8 &&
              !t.extraSamplesGiven && t.offsetsNamed == 1 && (t.compression != 1 || !t.countsGiven) &&
              !t.rowsPerStripGiven;
     }},
    // Grey (WhiteIsZero or BlackIsZero) and extra samples in separate
    // planes: MagickCore reads the planes as colours; libtiff reads planes
    // of 8 or 16 bits a sample, none of fewer (which ours widens to 8).
    {"grey and extra samples in separate planes",
     [](const TiffFileFacts& f) { return f.tiff.read && Grey(f.tiff) && f.tiff.samples >= 2 && f.tiff.planar == 2; }},
    // Grey in separate planes of 8 or 16 bits a sample (libtiff refuses
    // fewer), four samples or more, ExtraSamples naming none of them alpha
    // (its first value unspecified): libtiff takes the second plane as
    // associated alpha.
    {"grey and three unspecified extra samples or more in separate planes",
     [](const TiffFileFacts& f) {
       const TiffFacts& t = f.tiff;
       return t.read && Grey(t) && t.planar == 2 && t.samples >= 4 && (t.sampleBits == 8 || t.sampleBits == 16) &&
              t.extraSamplesGiven && t.alphaExtraSample < 0;
     }},
    // An associated alpha ExtraSamples names beside grey of three samples
    // or more, which libtiff's RGBA reading shows opaque in rows and in three
    // planes whose first extra sample is unspecified, and of four planes or
    // more takes the second plane as alpha (as ours where ExtraSamples names
    // that one first).
    {"grey of three samples or more under an associated alpha libtiff does not take",
     [](const TiffFileFacts& f) {
       const TiffFacts& t = f.tiff;
       return t.read && Grey(t) && t.samples >= 3 && t.firstExtraSample == 1 &&
              !(t.planar == 2 && t.alphaExtraSample == 0);
     }},
    // Colours (RGB, inks) and an alpha ExtraSamples names after an
    // unspecified extra sample: libtiff's RGBA interface takes the first
    // extra sample as associated alpha, in rows and in planes (it reads no
    // inks in planes); MagickCore too in rows, and in RGB planes without
    // RowsPerStrip, which it reads through that interface. Of the planes it
    // reads itself (RGB with RowsPerStrip, inks, which it is given
    // RowsPerStrip), it takes the last extra sample as alpha, as ours here,
    // and under an associated alpha divides the colours by every extra
    // sample in turn.
    {"RGB, or inks in rows, and an alpha ExtraSamples names after an unspecified extra sample",
     [](const TiffFileFacts& f) {
       const TiffFacts& t = f.tiff;
       return t.read && (t.photometric == 2 || (t.photometric == 5 && t.planar == 1)) && t.alphaExtraSample > 0;
     }},
    // Inks in rows of 8 bits and an alpha, which libtiff's RGBA interface
    // does not read: it shows the inks opaque, as stored.
    {"8-bit inks in rows and an alpha",
     [](const TiffFileFacts& f) {
       const TiffFacts& t = f.tiff;
       const bool alpha = t.extraSamplesGiven ? t.alphaExtraSample >= 0 : t.samples == 5;
       return t.read && t.photometric == 5 && t.planar == 1 && t.sampleBits == 8 && alpha;
     }},
    // Colours an alpha of each kind follows (ExtraSamples 1, 2 or 2, 1):
    // MagickCore, in rows and in RGB planes without RowsPerStrip, shows the
    // first extra sample as the alpha of the last one's kind.
    {"colours in rows, or RGB in planes without RowsPerStrip, and alphas of both kinds ExtraSamples names, the last "
     "of another than the first",
     [](const TiffFileFacts& f) {
       const TiffFacts& t = f.tiff;
       return t.read && (t.photometric == 2 || t.photometric == 5) && t.alphaExtraSample >= 0 &&
              t.lastAlphaKind != t.firstExtraSample && (t.planar == 1 || (t.photometric == 2 && !t.rowsPerStripGiven));
     }},
    {"colours in rows, or RGB in planes without RowsPerStrip, and an alpha ExtraSamples names after an unspecified "
     "extra sample",
     [](const TiffFileFacts& f) {
       const TiffFacts& t = f.tiff;
       return t.read && (t.photometric == 2 || t.photometric == 5) && t.alphaExtraSample > 0 &&
              (t.planar == 1 || (t.photometric == 2 && !t.rowsPerStripGiven));
     }},
    {"colours in planes MagickCore reads itself under an associated alpha ExtraSamples names after an unspecified "
     "extra sample",
     [](const TiffFileFacts& f) {
       const TiffFacts& t = f.tiff;
       return t.read && (t.photometric == 5 || (t.photometric == 2 && t.rowsPerStripGiven)) && t.planar == 2 &&
              t.alphaExtraSample > 0 && t.firstExtraSample == 1;
     }},
    // ... and an alpha ExtraSamples names before the last extra plane,
    // which MagickCore passes over for the last.
    {"colours in planes MagickCore reads itself under an alpha ExtraSamples names before the last extra plane",
     [](const TiffFileFacts& f) {
       const TiffFacts& t = f.tiff;
       const int32_t extras = t.samples - (t.photometric == 5 ? 4 : 3);
       return t.read && (t.photometric == 5 || (t.photometric == 2 && t.rowsPerStripGiven)) && t.planar == 2 &&
              t.alphaExtraSample >= 0 && t.alphaExtraSample < extras - 1;
     }},
    {"grey and extra samples in separate planes of fewer than 8 bits a sample",
     [](const TiffFileFacts& f) {
       return f.tiff.read && Grey(f.tiff) && f.tiff.samples >= 2 && f.tiff.planar == 2 && f.tiff.sampleBits < 8;
     }},
    // Strip tables libtiff replaces by a guess of its own.
    {"StripByteCounts of another count than the strips",
     [](const TiffFileFacts& f) { return !form_facts::TiffStripByteCountsCompleted(f.tiff, f.bytes.size()).empty(); }},
    {"uncompressed strips whose first two byte counts differ",
     [](const TiffFileFacts& f) { return !form_facts::TiffStripRowBytes(f.tiff, f.bytes.size()).empty(); }},
    // Entries ours passes over that libtiff refuses or reads otherwise.
    {"a sample value bound libtiff refuses",
     [](const TiffFileFacts& f) { return !form_facts::TiffSampleBoundsLibtiffRefuses(f.bytes).empty(); }},
    {"a DataType entry", [](const TiffFileFacts& f) { return !form_facts::TiffDataTypeEntries(f.bytes).empty(); }},
    {"an entry of no values of a tag past the baseline's",
     [](const TiffFileFacts& f) { return !form_facts::TiffEmptyEntriesPastTheBaseline(f.bytes).empty(); }},
    {"TileByteCounts in a file of strips",
     [](const TiffFileFacts& f) { return !form_facts::TiffTileByteCountsInStrips(f.bytes).empty(); }},
};

}  // namespace

std::vector<std::string> TiffFormNames() { return FormNamesOf(kTiffForms); }

std::vector<std::string> TiffForms(const std::string& bytes) {
  return FormsFallenIn(kTiffForms, TiffFileFacts{bytes, form_facts::TiffFactsOf(bytes)});
}
