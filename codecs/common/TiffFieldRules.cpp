/*
 * Judges a TIFF directory entry against a constant table of rules and answers with the text of a
 * refusal, or an empty string when the entry is taken. An entry is checked in a fixed order: its
 * field type, then its count, then its value if it holds just one. Values of longer lists come in
 * one at a time from the caller, under the same limits. The two functions for sample and colour
 * map counts compare nothing: they word a refusal the caller has already decided on. Nothing here
 * reads the stream or changes the directory record.
 */
#include "codecs/common/TiffFieldRules.h"

#include <limits>
#include <string>

namespace {

// The types a field is read in.
enum class Types {
  kUnsigned,     // BYTE, SHORT or LONG
  kShortOrLong,  // SHORT or LONG: the strip tables
};

// How many values a field holds.
enum class Count {
  kOne,      // exactly one
  kSome,     // at least one
  kAnyList,  // any number, none included
};

constexpr uint32_t k16Bits = std::numeric_limits<uint16_t>::max();
constexpr uint32_t k32Bits = std::numeric_limits<uint32_t>::max();

struct FieldRule {
  uint16_t tag;
  const char* name;
  Types types;
  Count count;
  uint32_t widest;  // the largest value the field can mean
};

// A tag without a row here passes unjudged, as XResolution does. ColorMap takes any count at this
// stage because its count depends on the sample depth, which no row knows.
constexpr FieldRule kRules[] = {
    {kTiffTagImageWidth, "ImageWidth", Types::kUnsigned, Count::kOne, k32Bits},
    {kTiffTagImageLength, "ImageLength", Types::kUnsigned, Count::kOne, k32Bits},
    {kTiffTagBitsPerSample, "BitsPerSample", Types::kUnsigned, Count::kSome, k16Bits},
    {kTiffTagCompression, "Compression", Types::kUnsigned, Count::kOne, k16Bits},
    {kTiffTagPhotometric, "PhotometricInterpretation", Types::kUnsigned, Count::kOne, k16Bits},
    {kTiffTagFillOrder, "FillOrder", Types::kUnsigned, Count::kOne, k16Bits},
    {kTiffTagStripOffsets, "StripOffsets", Types::kShortOrLong, Count::kSome, k32Bits},
    {kTiffTagSamplesPerPixel, "SamplesPerPixel", Types::kUnsigned, Count::kOne, k16Bits},
    {kTiffTagRowsPerStrip, "RowsPerStrip", Types::kUnsigned, Count::kOne, k32Bits},
    {kTiffTagStripByteCounts, "StripByteCounts", Types::kShortOrLong, Count::kSome, k32Bits},
    {kTiffTagPlanarConfiguration, "PlanarConfiguration", Types::kUnsigned, Count::kOne, k16Bits},
    {kTiffTagPredictor, "Predictor", Types::kUnsigned, Count::kOne, k16Bits},
    {kTiffTagColorMap, "ColorMap", Types::kUnsigned, Count::kAnyList, k16Bits},
    {kTiffTagExtraSamples, "ExtraSamples", Types::kUnsigned, Count::kAnyList, k32Bits},
    {kTiffTagSampleFormat, "SampleFormat", Types::kUnsigned, Count::kSome, k16Bits},
};

// The pointer leads into the constant table, so it stays valid and is not the caller's to free;
// null means no rule covers the tag.
const FieldRule* RuleOf(uint16_t tag) {
  for (const FieldRule& rule : kRules) {
    if (rule.tag == tag) return &rule;
  }
  return nullptr;
}

// A BYTE is taken for ImageWidth but not for StripOffsets.
bool TypeTaken(const FieldRule& rule, uint16_t type) {
  if (rule.types == Types::kShortOrLong) return type == kTiffTypeShort || type == kTiffTypeLong;
  return TiffUnsignedType(type);
}

// The field types TIFF defines, by their names: 1 to 12, IFD (13) and
// BigTIFF's LONG8, SLONG8 and IFD8 (16 to 18).
std::string TypeName(uint16_t type) {
  static const char* const kNames[] = {
      nullptr,     "BYTE",  "ASCII",  "SHORT", "LONG",  "RATIONAL", "SBYTE",  "UNDEFINED", "SSHORT", "SLONG",
      "SRATIONAL", "FLOAT", "DOUBLE", "IFD",   nullptr, nullptr,    "LONG8",  "SLONG8",    "IFD8",
  };
  // The bound is tested before the table is indexed, since the type comes from the file: 19 or
  // more would read past the last name. Type 14 lies in the table but has no name, so it is given
  // as "14".
  if (type < sizeof kNames / sizeof kNames[0] && kNames[type] != nullptr) return kNames[type];
  return std::to_string(type);
}

std::string Refused(const std::string& what) { return "TIFF with " + what + " is not supported"; }

std::string Values(uint64_t count) {
  if (count == 0) return "no value";
  return std::to_string(count) + (count == 1 ? " value" : " values");
}

// A field whose widest is k32Bits never fails here, as no uint32_t exceeds it.
std::string ValueRefusal(const FieldRule& rule, uint16_t type, uint32_t value) {
  if (value <= rule.widest) return "";
  return Refused(std::string(rule.name) + " of type " + TypeName(type) + " and value " + std::to_string(value));
}

}  // namespace

bool TiffUnsignedType(uint16_t type) {
  return type == kTiffTypeByte || type == kTiffTypeShort || type == kTiffTypeLong;
}

std::string TiffEntryRefusal(const TiffDirectoryEntry& entry) {
  const FieldRule* rule = RuleOf(entry.Tag);
  if (rule == nullptr) return "";
  // The type goes first because it decides what Value means: an ImageWidth given as RATIONAL must
  // be refused before its position is compared as a width.
  if (!TypeTaken(*rule, entry.Type)) return Refused(std::string(rule->name) + " of type " + TypeName(entry.Type));
  // A count of 0 fails both kOne and kSome and is worded "of no value"; kAnyList lets it through.
  const bool countTaken = rule->count == Count::kOne    ? entry.Count == 1
                          : rule->count == Count::kSome ? entry.Count >= 1
                                                        : true;
  if (!countTaken) return Refused(std::string(rule->name) + " of " + Values(entry.Count));
  // A single value stands in the entry; a list's values are judged where
  // they are read.
  return entry.Count == 1 ? ValueRefusal(*rule, entry.Type, entry.Value) : "";
}

// The entry supplies only the tag and the type to name; its own Count and Value are not looked at.
std::string TiffListValueRefusal(const TiffDirectoryEntry& entry, uint32_t value) {
  const FieldRule* rule = RuleOf(entry.Tag);
  return rule == nullptr ? "" : ValueRefusal(*rule, entry.Type, value);
}

// A tag without a rule still gets a readable reason, such as "tag 0" for an entry left at its
// defaults.
std::string TiffSampleCountRefusal(const TiffDirectoryEntry& entry, int64_t samples) {
  const FieldRule* rule = RuleOf(entry.Tag);
  const std::string name = rule == nullptr ? "tag " + std::to_string(entry.Tag) : rule->name;
  return Refused(name + " of " + Values(entry.Count) + " for " + std::to_string(samples) +
                 (samples == 1 ? " sample" : " samples"));
}

std::string TiffColorMapCountRefusal(const TiffDirectoryEntry& entry, int64_t sampleBits) {
  return Refused("ColorMap of " + Values(entry.Count) + " for " + std::to_string(sampleBits) + "-bit samples");
}
