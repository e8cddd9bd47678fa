#include "codecs/common/ExifTags.h"

#include <cstring>
#include <string>

namespace {

// The bytes up to the first NUL or the value's end.
void ReadText(const ExifBlock& block, const ExifEntry& entry, ZcString& text) {
  text.SetFromBuffer(reinterpret_cast<const char*>(block.base + entry.place), static_cast<int32_t>(entry.byteCount));
}

// Two-byte units, each giving its low byte; zero bytes are skipped and do not
// end the text. `bigEndian` says in which order a unit's bytes are stored.
void ReadWideText(const uint8_t* bytes, uint64_t byteCount, bool bigEndian, ZcString& text) {
  std::u16string units(static_cast<size_t>(byteCount / 2), u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    const uint8_t first = bytes[2 * i];
    const uint8_t second = bytes[2 * i + 1];
    units[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  text.SetFromWide(units.data(), static_cast<int32_t>(units.size()));
}

// The user comment: after a character-code identifier of "ASCII" or of eight
// zero bytes the text follows, after "UNICODE" wide text in the block's byte
// order; without an identifier the value is read as text from its first byte.
void ReadUserComment(const ExifBlock& block, const ExifEntry& entry, ZcString& text) {
  static constexpr size_t kIdLength = 8;
  const uint8_t* value = block.base + entry.place;
  const bool hasId = entry.byteCount >= kIdLength;
  if (hasId && std::memcmp(value, "UNICODE\0", kIdLength) == 0) {
    ReadWideText(value + kIdLength, entry.byteCount - kIdLength, block.bigEndian, text);
  } else if (hasId && (std::memcmp(value, "ASCII\0\0\0", kIdLength) == 0 ||
                       std::memcmp(value, "\0\0\0\0\0\0\0\0", kIdLength) == 0)) {
    text.SetFromBuffer(reinterpret_cast<const char*>(value + kIdLength),
                       static_cast<int32_t>(entry.byteCount - kIdLength));
  } else {
    ReadText(block, entry, text);
  }
  text.TrimTrailingWhitespace();
}

// DateTimeOriginal wins over DateTime within one directory, in either order;
// a directory walked later applies the rule afresh.
void TakeDate(const ExifBlock& block, const ExifEntry& entry, ExifImageInfo& info, ExifDirectoryState& directory) {
  if (!directory.dateTaken || entry.tag == kExifTagDateTimeOriginal) {
    ReadText(block, entry, info.DateTime);
    directory.dateTaken = true;
  }
  info.DateValueLocation = block.heldOffset + entry.place;
}

// The tags whose value is one text of the record, replaced when met.
struct TextTag {
  uint16_t tag;
  ZcString ExifImageInfo::*field;
  bool wide;
};

const TextTag kTextTags[] = {
    {kExifTagImageDescription, &ExifImageInfo::ImageDescription, false},
    {kExifTagMake, &ExifImageInfo::Make, false},
    {kExifTagModel, &ExifImageInfo::Model, false},
    {kExifTagSubSecTimeOriginal, &ExifImageInfo::SubSecTimeOriginal, false},
    {kExifTagXPTitle, &ExifImageInfo::XPTitle, true},
    {kExifTagXPComment, &ExifImageInfo::XPComment, true},
    {kExifTagXPAuthor, &ExifImageInfo::XPAuthor, true},
    {kExifTagXPKeywords, &ExifImageInfo::XPKeywords, true},
    {kExifTagXPSubject, &ExifImageInfo::XPSubject, true},
    {kExifTagLensMake, &ExifImageInfo::LensMake, false},
    {kExifTagLensModel, &ExifImageInfo::LensModel, false},
};

}  // namespace

void ExifInterpretTag(const ExifBlock& block, const ExifEntry& entry, ExifImageInfo& info,
                      ExifDirectoryState& directory) {
  switch (entry.tag) {
    case kExifTagDateTime:
    case kExifTagDateTimeOriginal:
      TakeDate(block, entry, info, directory);
      return;
    case kExifTagUserComment:
      ReadUserComment(block, entry, info.UserComment);
      return;
    default:
      break;
  }
  for (const TextTag& row : kTextTags) {
    if (row.tag != entry.tag) continue;
    ZcString& text = info.*row.field;
    if (row.wide) {
      // Little-endian units whatever the block's order.
      ReadWideText(block.base + entry.place, entry.byteCount, false, text);
    } else {
      ReadText(block, entry, text);
    }
    return;
  }
}
