#include "tests/codecs/reference/support/ReferenceMends.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "tests/codecs/reference/support/FormFacts.h"

namespace {

std::string WithLe32At(std::string bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i) {
    bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  return bytes;
}

// The bytes with the runs [first, second) (in order, apart) each replaced
// by `with`.
std::string WithRunsReplaced(const std::string& bytes, const std::vector<std::pair<size_t, size_t>>& runs,
                             const std::string& with = std::string()) {
  std::string kept;
  kept.reserve(bytes.size());
  size_t from = 0;
  for (const auto& run : runs) {
    kept.append(bytes, from, run.first - from).append(with);
    from = std::min(run.second, bytes.size());
  }
  return kept.append(bytes, from, std::string::npos);
}

// A number of `size` bytes at `at` of `bytes` in a byte order (0 past
// the bytes), and one written so.
uint32_t TiffNumberAt(const std::string& bytes, size_t at, size_t size, bool little) {
  uint32_t value = 0;
  for (size_t i = 0; i < size; ++i) {
    const uint32_t byte = at + i < bytes.size() ? static_cast<uint8_t>(bytes[at + i]) : 0;
    value |= byte << (8 * (little ? i : size - 1 - i));
  }
  return value;
}

std::string TiffNumber(uint32_t value, size_t size, bool little) {
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out.push_back(static_cast<char>((value >> (8 * (little ? i : size - 1 - i))) & 0xFF));
  }
  return out;
}

bool TiffLittle(const std::string& bytes) { return !bytes.empty() && bytes[0] == 'I'; }

// The entries of a classic TIFF's first directory, 12 bytes each as they
// stand; none where its entries do not lie whole in the bytes (the next
// directory's offset after them may be cut off: libtiff and ours take it
// as 0).
std::vector<std::string> TiffDirectoryEntries(const std::string& bytes) {
  const bool little = TiffLittle(bytes);
  if (bytes.size() < 8 || TiffNumberAt(bytes, 2, 2, little) != 42) return {};
  const uint32_t directory = TiffNumberAt(bytes, 4, 4, little);
  const uint32_t count = TiffNumberAt(bytes, directory, 2, little);
  if (uint64_t{directory} + 2 + 12 * uint64_t{count} > bytes.size()) return {};
  std::vector<std::string> entries;
  for (uint32_t i = 0; i < count; ++i) entries.push_back(bytes.substr(directory + 2 + 12 * size_t{i}, 12));
  return entries;
}

// Where values appended to a TIFF (TiffWithDirectory) begin.
uint32_t TiffAppendedValuesAt(const std::string& bytes) {
  return static_cast<uint32_t>(bytes.size() + bytes.size() % 2);
}

// Whether the data of a strip of the first directory (by its offset and
// byte count as our reader reads them; without its count, the rows of a
// strip uncompressed) covers a byte of [from, to).
bool TiffStripsCover(const form_facts::TiffFacts& facts, uint64_t from, uint64_t to) {
  const uint64_t stripBytes = facts.RowBytes() * facts.rowsPerStrip;
  for (size_t i = 0; i < facts.offsets.size(); ++i) {
    const uint64_t start = facts.offsets[i];
    const uint64_t end = start + (i < facts.counts.size() ? facts.counts[i] : stripBytes);
    if (start < to && from < end) return true;
  }
  return false;
}

// A LONG entry of `tag` whose values are `stored` (4 bytes each, in the
// file's byte order): in the entry where there is one, else at `valuesAt`.
std::string TiffLongEntry(uint32_t tag, const std::string& stored, size_t valuesAt, bool little) {
  const auto count = static_cast<uint32_t>(stored.size() / 4);
  return TiffNumber(tag, 2, little) + TiffNumber(4, 2, little) + TiffNumber(count, 4, little) +
         (count == 1 ? stored : TiffNumber(static_cast<uint32_t>(valuesAt), 4, little));
}

// A classic TIFF given to a reference with its first directory replaced:
// `values` (at TiffAppendedValuesAt) and a directory of `entries` are
// appended, and the header points at that directory, its next directory
// the old one's (0 where the bytes cut its offset off). No byte before the
// end changes but the header's directory offset: a directory or value may
// lie inside a strip's data. Where a strip's data cover the header's
// offset instead, a directory of no more entries than the old one is
// written over it, the header left as it is; where they cover the old
// directory too, so that neither keeps the strip's pixels, the strips are
// read from a copy of the bytes appended last (a strip the bytes cut short
// still ends at the file's end), their StripOffsets moved by as much (one
// past the bytes stays past them).
std::string TiffWithDirectory(const std::string& bytes, std::vector<std::string> entries,
                              const std::string& values = "") {
  const bool little = TiffLittle(bytes);
  const uint32_t directory = TiffNumberAt(bytes, 4, 4, little);
  const uint32_t oldCount = TiffNumberAt(bytes, directory, 2, little);
  const size_t nextAt = directory + 2 + 12 * size_t{oldCount};
  const std::string next =
      TiffNumber(nextAt + 4 <= bytes.size() ? TiffNumberAt(bytes, nextAt, 4, little) : 0, 4, little);
  const auto tableOf = [&] {
    std::string table = TiffNumber(static_cast<uint32_t>(entries.size()), 2, little);
    for (const std::string& entry : entries) table += entry;
    return table + next;
  };
  const size_t tableSize = 2 + 12 * entries.size() + 4;
  std::string mended = bytes;
  const form_facts::TiffFacts facts = form_facts::TiffFactsOf(bytes);
  const bool overHeader = TiffStripsCover(facts, 4, 8);
  if (values.empty() && entries.size() <= oldCount && overHeader &&
      !TiffStripsCover(facts, directory, directory + tableSize) && directory <= bytes.size()) {
    mended.replace(directory, tableSize, tableOf());  // past the end where the bytes cut the old one short
    return mended;
  }
  if (mended.size() % 2 != 0) mended.push_back('\0');
  mended += values;
  if (mended.size() % 2 != 0) mended.push_back('\0');
  const auto offsetsEntry = std::find_if(entries.begin(), entries.end(), [little](const std::string& entry) {
    return TiffNumberAt(entry, 0, 2, little) == 273;
  });
  const std::vector<uint64_t>& offsets = facts.offsets;
  if (overHeader && offsetsEntry != entries.end() && !offsets.empty()) {
    const size_t offsetsAt = mended.size();
    const size_t copyAt = offsetsAt + (offsets.size() > 1 ? 4 * offsets.size() : 0) + tableSize;
    std::string moved;
    for (const uint64_t offset : offsets) {
      // An offset past the bytes stays past them (a classic file cannot
      // move it by as much where it lies near 4 GiB).
      moved += TiffNumber(static_cast<uint32_t>(std::min<uint64_t>(copyAt + offset, UINT32_MAX)), 4, little);
    }
    *offsetsEntry = TiffLongEntry(273, moved, offsetsAt, little);
    if (offsets.size() > 1) mended += moved;
    mended.replace(4, 4, TiffNumber(static_cast<uint32_t>(mended.size()), 4, little));
    return mended + tableOf() + bytes;
  }
  mended.replace(4, 4, TiffNumber(static_cast<uint32_t>(mended.size()), 4, little));
  return mended + tableOf();
}

// A classic TIFF with an entry of `tag` (LONG) of `values` in place of its
// own, among the tags in order, its values appended where they do not fit
// the entry.
std::string TiffWithLongEntry(const std::string& bytes, uint32_t tag, const std::vector<uint32_t>& values) {
  const bool little = TiffLittle(bytes);
  std::vector<std::string> entries = TiffDirectoryEntries(bytes);
  if (entries.empty() || values.empty() || bytes.size() > UINT32_MAX - 8 * values.size()) return bytes;
  std::string stored;
  for (const uint32_t value : values) stored += TiffNumber(value, 4, little);
  const std::string entry = TiffLongEntry(tag, stored, TiffAppendedValuesAt(bytes), little);
  const auto tagOf = [little](const std::string& e) { return TiffNumberAt(e, 0, 2, little); };
  entries.erase(
      std::remove_if(entries.begin(), entries.end(), [&](const std::string& e) { return tagOf(e) == tag; }),
      entries.end());
  entries.insert(std::find_if(entries.begin(), entries.end(), [&](const std::string& e) { return tagOf(e) > tag; }),
                 entry);
  return TiffWithDirectory(bytes, entries, values.size() == 1 ? "" : stored);
}

std::string TiffWithStripByteCounts(const std::string& bytes, const std::vector<uint32_t>& counts) {
  return TiffWithLongEntry(bytes, 279, counts);
}

// A TIFF whose first directory's entries at `tags` (where their tags lie)
// are each given a private tag no reader knows (65000 on), which libtiff
// passes over.
std::string TiffEntriesAsPrivateTags(const std::string& bytes, const std::vector<size_t>& tags) {
  std::vector<std::string> entries = TiffDirectoryEntries(bytes);
  if (entries.empty() || tags.empty()) return bytes;
  const bool little = TiffLittle(bytes);
  const uint32_t directory = TiffNumberAt(bytes, 4, 4, little);
  uint32_t tag = 65000;
  for (const size_t at : tags) entries[(at - directory - 2) / 12].replace(0, 2, TiffNumber(tag++, 2, little));
  return TiffWithDirectory(bytes, entries);
}

// A GIF control of one byte, which giflib reads in step (a sub-block and
// its terminator) and gives no fields: its own rule for an image's control
// (DGifSavedExtensionToGCB) takes the first before the image and gives
// none where that one is not of 4 bytes.
const std::string& ControlOfOneByte() {
  static const std::string control("\x21\xF9\x01\x00\x00", 5);
  return control;
}

}  // namespace

// A bitmap's file-size field set to the file's own size.
std::string BmpFileSizeMended(const std::string& bytes) {
  return WithLe32At(bytes, 2, static_cast<uint32_t>(bytes.size()));
}

// A bitmap's colour count as ours takes it: at most the entries its bits
// index and those that lie before the pixel data, none beside pixels of 16
// bits or more.
uint32_t BmpColourCountTaken(const std::string& bytes) {
  const uint32_t header = form_facts::Le32(bytes, 14);
  const uint32_t count = form_facts::Le32(bytes, 46);
  if (header < 40 || bytes.size() < 50) return count;
  const uint32_t bits = form_facts::Le32(bytes, 28) & 0xFFFF;
  if (bits > 8) return 0;
  const int64_t beforePixels = (static_cast<int64_t>(form_facts::Le32(bytes, 10)) - 14 - header) / 4;
  int64_t taken = std::min<int64_t>(count != 0 ? count : 1u << bits, 1u << bits);
  if (beforePixels > 0) taken = std::min(taken, beforePixels);
  return count == 0 && taken == int64_t{1} << bits ? 0 : static_cast<uint32_t>(taken);
}

std::string BmpColourCountMended(const std::string& bytes) {
  const uint32_t taken = BmpColourCountTaken(bytes);
  return taken != form_facts::Le32(bytes, 46) ? WithLe32At(bytes, 46, taken) : bytes;
}

// A Photoshop document's image resources cut back to their whole blocks,
// and without the blocks of a name and no data, the section's length with
// them.
std::string PsdResourcesMended(const std::string& bytes) {
  const form_facts::PsdResourceSection section = form_facts::PsdResources(bytes);
  if (section.end > bytes.size()) return bytes;
  std::vector<std::pair<size_t, size_t>> runs = section.namedBlocksOfNoData;
  if (section.wholeBlocksEnd < section.end) {
    runs.emplace_back(static_cast<size_t>(section.wholeBlocksEnd), static_cast<size_t>(section.end));
  }
  if (runs.empty()) return bytes;
  uint64_t length = section.end - section.start;
  for (const auto& run : runs) length -= run.second - run.first;
  std::string mended = WithRunsReplaced(bytes, runs);
  for (size_t i = 0; i < 4; ++i) {
    mended[static_cast<size_t>(section.start) - 4 + i] = static_cast<char>((length >> (24 - 8 * i)) & 0xFF);
  }
  return mended;
}

// A Photoshop document without its layer and mask section (its length 0).
std::string PsdLayerSectionLeftOut(const std::string& bytes) {
  const form_facts::Run section = form_facts::PsdLayers(bytes);
  if (section.second == 0) return bytes;
  return WithRunsReplaced(bytes, {{section.first - 4, section.second}}, std::string(4, '\0'));
}

std::string PsdAlphaNamedByTheLayerSection(const std::string& bytes) {
  const uint64_t at = form_facts::PsdResources(bytes).end;  // the section's length
  if (at + 4 > bytes.size()) return bytes;
  const uint64_t length = form_facts::Be32(bytes, static_cast<size_t>(at));
  if (at + 4 + length > bytes.size()) return bytes;
  const auto be = [](uint32_t value, int32_t bytesOf) {
    std::string text;
    for (int32_t i = bytesOf - 1; i >= 0; --i) text += static_cast<char>((value >> (8 * i)) & 0xFF);
    return text;
  };
  // A layer record of no pixels and no channels, its extra data an empty
  // mask, empty blending ranges and an empty name.
  const std::string record = std::string(18, '\0') + "8BIMnorm" + be(255, 1) + std::string(3, '\0') + be(12, 4) +
                             std::string(12, '\0');
  const std::string info = be(0xFFFF, 2) + record;  // a count of -1
  const std::string section = be(static_cast<uint32_t>(info.size()), 4) + info + be(0, 4);
  return WithRunsReplaced(bytes, {{static_cast<size_t>(at), static_cast<size_t>(at + 4 + length)}},
                          be(static_cast<uint32_t>(section.size()), 4) + section);
}

// A Photoshop document's colour-mode data left out (its length 0), where
// its mode has none.
std::string PsdColourModeDataLeftOut(const std::string& bytes) {
  const uint32_t mode = form_facts::Be16(bytes, 24);
  const uint64_t length = form_facts::Be32(bytes, 26);
  if (mode == 2 || mode == 8 || length == 0 || 30 + length > bytes.size()) return bytes;
  return WithRunsReplaced(bytes, {{26, static_cast<size_t>(30 + length)}}, std::string(4, '\0'));
}

std::string JpegAdobeVersionOfStb(const std::string& bytes) {
  const size_t at = form_facts::JpegAdobeVersionAt(bytes);
  if (at == 0 || at >= bytes.size() || bytes[at] == 0) return bytes;
  std::string mended = bytes;
  mended[at] = 0;
  return mended;
}

// A GIF without the bytes between its blocks that start none, which ours
// passes over.
std::string GifStrayBytesLeftOut(const std::string& bytes) {
  return WithRunsReplaced(bytes, form_facts::WalkGifBetweenBlocks(bytes).strayBytes);
}

// A GIF without its extensions of no data (label and terminator), which
// ours passes over; a control of no data, which to ours asks for nothing,
// becomes one of one byte, which giflib gives no fields: what the image
// after it asks for is then no reading of giflib's, and the check marks
// its pixels as decided by our rules (ruledByOurs), never composing them
// by a control the mend made up (one that asks for nothing agreed with
// ours by construction).
std::string GifEmptyExtensionsLeftOut(const std::string& bytes) {
  const std::string controls =
      WithRunsReplaced(bytes, form_facts::WalkGifBetweenBlocks(bytes).emptyControls, ControlOfOneByte());
  return WithRunsReplaced(controls, form_facts::WalkGifBetweenBlocks(controls).emptyExtensions);
}

std::string GifEmptyApplicationExtensionsLeftOut(const std::string& bytes) {
  return WithRunsReplaced(bytes, form_facts::WalkGifBetweenBlocks(bytes).emptyApplications);
}

// A GIF whose images of no pixels are each one transparent pixel at the
// screen's corner, under a control of its own that asks for no disposal:
// an image that shows nothing, and still the next image, before which the
// image before it is disposed of.
std::string GifImagesOfNoPixelsMadeTransparent(const std::string& bytes) {
  static const std::string kTransparentPixel("\x21\xF9\x04\x01\x00\x00\x00\x00"  // transparent index 0
                                             "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00"  // 1 x 1 at (0, 0)
                                             "\x02\x02\x44\x01\x00",  // clear, 0, end
                                             23);
  return WithRunsReplaced(bytes, form_facts::WalkGifBetweenBlocks(bytes).imagesOfNoPixels, kTransparentPixel);
}

// A Utah RLE file whose comment of odd length ends in 0 and is followed by
// the filler 0: the two bytes MagickCore reads as an instruction then do
// nothing. (Ours reads the comment's last byte only as text.)
std::string RleOddCommentEndCleared(const std::string& bytes) {
  const size_t filler = form_facts::RleCommentFillerAt(bytes);
  std::string mended = bytes;
  if (filler != 0) mended[filler - 1] = mended[filler] = '\0';
  return mended;
}

// A Utah RLE file without a colour map given the length exponent 0.
std::string RleMapExponentCleared(const std::string& bytes) {
  std::string mended = bytes;
  if (form_facts::RleMapExponentWithoutAMap(bytes)) mended[14] = '\0';
  return mended;
}

// A Utah RLE file whose first instruction, the end of the image, is given
// twice: MagickCore passes over the first and stops at the second.
std::string RleEndInstructionDoubled(const std::string& bytes) {
  if (!form_facts::RleEndInstructionFirst(bytes)) return bytes;
  const size_t at = form_facts::RleInstructionsAt(bytes);
  const size_t length = (static_cast<uint8_t>(bytes[at]) & 0x40) != 0 ? 4 : 2;
  return bytes.substr(0, at) + std::string("\x07\x00\x07\x00", 4) + bytes.substr(std::min(at + length, bytes.size()));
}

// A Utah RLE file whose display gamma comment switches our gamma table on
// (form_facts::RleDisplayGammaComment), each sample of its byte and run
// data given through that table: MagickCore, which reads no gamma from
// the comment, then gives the samples as ours does, and its judgement of
// the pixels, cut ones too, still holds. The table is display gamma 1.0's,
// trunc(pow(v / 255, 1 / 1.5) x 255).
std::string RleSamplesThroughTheGammaTable(const std::string& bytes) {
  if (!form_facts::RleDisplayGammaComment(bytes)) return bytes;
  const auto gamma = [](char sample) {
    const double level = std::pow(static_cast<uint8_t>(sample) * (1.0 / 255.0), 1.0 / 1.5) * 255.0;
    return static_cast<char>(static_cast<uint8_t>(level));
  };
  std::string mended = bytes;
  form_facts::ForEachRleInstruction(bytes, [&](uint32_t op, uint32_t operand, size_t at) {
    const size_t samples = op == 5 ? operand + 1 : op == 6 ? 1 : 0;
    for (size_t i = at; i < std::min(at + samples, mended.size()); ++i) mended[i] = gamma(mended[i]);
    return true;
  });
  return mended;
}

// A DPX file's user-defined data size as ours takes it: none, where they
// would run past the image data.
std::string DpxUserDataMended(const std::string& bytes) {
  if (!form_facts::DpxUserDataPastTheImageData(bytes)) return bytes;
  std::string mended = bytes;
  for (size_t i = 32; i < 36 && i < mended.size(); ++i) mended[i] = '\0';
  return mended;
}

// A Targa file of pixels that need no colour map (true colour or grey)
// given without the type-1 map it holds: its entries cut out and its type
// 0 (a map of 0-bit entries, or of none, takes no bytes).
std::string TgaUnusedMapLeftOut(const std::string& bytes) {
  using namespace form_facts;
  if (!TgaUnusedMap(bytes)) return bytes;
  const size_t start = 18 + size_t{Byte(bytes, 0)};
  const size_t length = size_t{Le16(bytes, 5)} * ((Byte(bytes, 7) + 7u) / 8u);
  std::string mended = WithRunsReplaced(bytes, {{std::min(start, bytes.size()), start + length}});
  mended[1] = 0;
  return mended;
}

// An icon's directory of the one entry our reader shows, its width and
// height those of the entry's bitmap (our reader lays a bitmap out by its
// own header, whatever the directory gives).
std::string IcoShownEntryAlone(const std::string& bytes) {
  using namespace form_facts;
  const int32_t shown = IcoShownEntry(bytes);
  if (shown < 0) return bytes;
  std::string alone = bytes;
  alone[4] = 1;
  alone[5] = 0;
  alone.replace(6, 16, bytes, 6 + 16 * static_cast<size_t>(shown), 16);
  const uint32_t at = Le32(alone, 18);
  if (at < alone.size() && Byte(alone, at) != 0x89) {
    const IcoBitmapEntry bitmap = IcoBitmapAt(alone, 6);
    if (bitmap.width >= 1 && bitmap.width <= 256 && bitmap.rows >= 1 && bitmap.rows <= 256) {
      alone[6] = static_cast<char>(bitmap.width & 0xFF);  // 256 written 0
      alone[7] = static_cast<char>(bitmap.rows & 0xFF);
    }
  }
  return alone;
}

std::string IcoShownHeightDoubled(const std::string& bytes) {
  using namespace form_facts;
  const int32_t shown = IcoShownEntry(bytes);
  if (shown < 0) return bytes;
  const IcoBitmapEntry bitmap = IcoBitmapAt(bytes, 6 + 16 * static_cast<size_t>(shown));
  const int64_t height = static_cast<int32_t>(Le32(bytes, bitmap.at + 8));
  if (bitmap.at + 12 > bytes.size() || Byte(bytes, bitmap.at) == 0x89 || bitmap.rows <= 0 ||
      bitmap.rows != std::llabs(height) || bitmap.rows > (int64_t{1} << 30)) {
    return bytes;
  }
  return WithLe32At(bytes, bitmap.at + 8, static_cast<uint32_t>(height * 2));
}

// An icon whose shown entry's size in the directory runs past the file,
// that size cut back to the file's end.
std::string IcoPngEntrySizeOfItsChunks(const std::string& bytes) {
  const int32_t shown = form_facts::IcoShownEntry(bytes);
  if (shown < 0) return bytes;
  const size_t entry = 6 + 16 * static_cast<size_t>(shown);
  const uint64_t at = form_facts::Le32(bytes, entry + 12);
  const uint64_t size = form_facts::Le32(bytes, entry + 8);
  if (at >= bytes.size()) return bytes;
  const uint64_t chunksEnd = form_facts::PngChunksEnd(bytes, at);
  if (at + size <= bytes.size() && at + size >= chunksEnd) return bytes;
  return WithLe32At(bytes, entry + 8, static_cast<uint32_t>(chunksEnd - at));
}

// A classic TIFF without RowsPerStrip given the one it stands for: the
// height, one strip a plane.
std::string TiffRowsPerStripOfTheHeight(const std::string& bytes) {
  if (form_facts::TiffTagGiven(bytes, 278)) return bytes;
  return TiffWithLongEntry(bytes, 278, {form_facts::TiffFactsOf(bytes).height});
}

// A TIFF's strip byte counts, each cut back to its rows' bytes, where every
// strip's rows lie within its count and the file
// (form_facts::TiffStripRowBytes): equal counts of equal strips, which
// libtiff keeps.
std::string TiffStripCountsOfTheirRows(const std::string& bytes) {
  const std::vector<uint32_t> rows = form_facts::TiffStripRowBytes(form_facts::TiffFactsOf(bytes), bytes.size());
  return rows.empty() ? bytes : TiffWithStripByteCounts(bytes, rows);
}

// A TIFF whose StripByteCounts, of another count than the strips, is given
// every strip's count as ours takes it (form_facts::TiffStripByteCountsCompleted).
std::string TiffStripByteCountsOfEveryStrip(const std::string& bytes) {
  const std::vector<uint32_t> counts =
      form_facts::TiffStripByteCountsCompleted(form_facts::TiffFactsOf(bytes), bytes.size());
  return counts.empty() ? bytes : TiffWithStripByteCounts(bytes, counts);
}

// A TIFF without its entries of no values of tags outside the baseline's
// (form_facts::TiffEmptyEntriesPastTheBaseline), which ours passes over.
std::string TiffEmptyEntriesLeftOut(const std::string& bytes) {
  const std::vector<size_t> empty = form_facts::TiffEmptyEntriesPastTheBaseline(bytes);
  std::vector<std::string> entries = TiffDirectoryEntries(bytes);
  if (entries.empty() || empty.empty()) return bytes;
  const uint32_t directory = TiffNumberAt(bytes, 4, 4, TiffLittle(bytes));
  for (auto at = empty.rbegin(); at != empty.rend(); ++at) {
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>((*at - directory - 2) / 12));
  }
  return TiffWithDirectory(bytes, entries);
}

// A TIFF whose bounds of the samples' values libtiff refuses
// (form_facts::TiffSampleBoundsLibtiffRefuses), under private tags.
std::string TiffSampleBoundsAsPrivateTags(const std::string& bytes) {
  return TiffEntriesAsPrivateTags(bytes, form_facts::TiffSampleBoundsLibtiffRefuses(bytes));
}

// A TIFF whose DataType entries ours passes over
// (form_facts::TiffDataTypeEntries), under private tags.
std::string TiffDataTypeAsPrivateTags(const std::string& bytes) {
  return TiffEntriesAsPrivateTags(bytes, form_facts::TiffDataTypeEntries(bytes));
}

// A TIFF of strips whose TileByteCounts ours passes over
// (form_facts::TiffTileByteCountsInStrips), under a private tag: libtiff
// then reads the strips by their StripByteCounts, as ours does.
std::string TiffTileByteCountsAsPrivateTag(const std::string& bytes) {
  return TiffEntriesAsPrivateTags(bytes, form_facts::TiffTileByteCountsInStrips(bytes));
}

// A classic TIFF of one strip (or one a plane) without StripByteCounts
// given the counts ours takes, each strip running to the file's end.
std::string TiffStripByteCountToTheEnd(const std::string& bytes) {
  std::vector<uint32_t> counts;
  for (const uint64_t offset : form_facts::TiffFactsOf(bytes).offsets) {
    if (offset >= bytes.size()) return bytes;
    counts.push_back(static_cast<uint32_t>(bytes.size() - offset));
  }
  return counts.empty() ? bytes : TiffWithStripByteCounts(bytes, counts);
}
