// The coded levels of a Photo CD image pack: code tables, the bit reader
// over 2048-byte sectors, the coded lines that add differences into the
// planes, the window of a region text, and the reader's error alert.

#include <cctype>
#include <cstdio>
#include <cstring>

#include "codecs/more/ZcCodecPCD.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStream.h"

namespace {

// A mark is 23 one bits and a zero, compared in the top 24 bits of the window; the low 8 bits may
// be anything.
constexpr uint32_t kPcdMarkMask = 0xFFFFFF00;
constexpr uint32_t kPcdMark = 0xFFFFFE00;
// Twelve bits just below the top byte, tested by SeekMark while it moves bytewise.
constexpr uint32_t kPcdMarkLeadMask = 0x00FFF000;
constexpr const char* kPcdPlaneNames[4] = {"Luma Channel", "Luma Channel", "Chroma1 Channel", "Chroma2 Channel"};

// A 32-bit window over the coded lines, the next bit at the top, refilled
// from whole sectors read into the decoding's sector buffer. A failed step
// leaves `error` set: the code raised, or ERR_NONE when the tolerant reader
// ended the decoding at a failed read.
class PcdBitReader {
 public:
  // Borrows the stream and the sector buffer, which must outlive the reader. Start must succeed
  // before any other method is used.
  PcdBitReader(ZcStream& stream, uint8_t* sector, bool tolerant)
      : m_Stream(stream), m_Sector(sector), m_Tolerant(tolerant) {}

  uint32_t window = 0;
  ERRORS error = ERR_NONE;

  bool Start() {
    if (!ReadSector()) return false;
    window = static_cast<uint32_t>(m_Sector[0]) << 24 | static_cast<uint32_t>(m_Sector[1]) << 16 |
             static_cast<uint32_t>(m_Sector[2]) << 8 | m_Sector[3];
    m_Bits = 32;
    m_Position = 4;
    return true;
  }
  bool AtMark() const { return (window & kPcdMarkMask) == kPcdMark; }
  // Every successful shift leaves at least 25 valid bits, enough for the mark test (24), a header
  // (16) or the longest code (16). Callers shift by at most 24, so the count of valid bits does
  // not go below 1.
  bool Shift(uint32_t bits) {
    window <<= bits;
    m_Bits -= static_cast<int32_t>(bits);
    return Refill();
  }
  // Leaves the window on the next mark, or where it is when it already shows one. The first loop
  // moves by bytes: a run of 23 ones covers the twelve tested bits at some byte step whatever its
  // bit offset, and its start is then still inside the window. The second loop moves by single
  // bits until the mark is at the top.
  bool SeekMark() {
    while ((window & kPcdMarkLeadMask) != kPcdMarkLeadMask) {
      if (!Shift(8)) return false;
    }
    while (!AtMark()) {
      if (!Shift(1)) return false;
    }
    return true;
  }

 private:
  bool Refill() {
    while (m_Bits <= 24) {
      // The next sector is loaded only when one of its bytes is needed, so the stream is not moved
      // past a sector that has not been asked for.
      if (m_Position == kPcdSectorBytes) {
        if (!ReadSector()) return false;
        m_Position = 0;
      }
      // Puts the byte directly below the valid bits: with 20 valid bits it is shifted by 4 and
      // fills bits 11 to 4.
      window |= static_cast<uint32_t>(m_Sector[m_Position++]) << (24 - m_Bits);
      m_Bits += 8;
    }
    return true;
  }
  // A sector that comes short counts as missing: no byte of the sector
  // before it is read again.
  bool ReadSector() {
    if (m_Stream.ReadBytes(m_Sector, kPcdSectorBytes) == static_cast<uint32_t>(kPcdSectorBytes)) return true;
    if (m_Tolerant) {
      std::fputs("Read PCD_Error\n", stderr);
      // Together with the false result this makes ReadResiduals return ERR_NONE, so a tolerant
      // read keeps the samples decoded so far.
      error = ERR_NONE;
    } else {
      error = ZcCodecPCD::RaiseError(ERR_READ);
    }
    return false;
  }

  ZcStream& m_Stream;
  uint8_t* m_Sector;
  bool m_Tolerant;
  int32_t m_Bits = 0;
  int32_t m_Position = 0;
};

// The line being filled and the counts of the coded lines.
struct PcdLineState {
  uint8_t* row = nullptr;  // the next sample to update; null before any line
  const PcdHuffEntry* table = nullptr;
  int32_t tableCount = 0;
  // Codes read since the line's header, including those outside the window's columns; compared
  // with `expected` at the next header.
  uint32_t count = 0;
  uint32_t expected = 0;
  // First column kept and the column after the last one kept, in samples of the line's own plane,
  // so halved for chroma.
  uint32_t storedFrom = 0;
  uint32_t storedTo = 0;
  uint32_t lineNumber = 0;
  const char* planeName = kPcdPlaneNames[0];
};

}  // namespace

// Created at the first call and shared from then on: a change made through the reference affects
// every later decoding.
PcdSwitches& PcdDecoderSwitches() {
  static PcdSwitches switches;
  return switches;
}

// Gives back the code it was passed, so that a caller can report and return in one statement. Each
// failure should pass through here once, since every call with another code shows an alert.
ERRORS ZcCodecPCD::RaiseError(ERRORS code) {
  // A pack the file ends inside is a cut file, its picture partial or none,
  // said as every reader's cut file is: no alert of its own.
  if (code == ERR_NONE || code == ERR_READ) return code;
  char text[48];
  std::snprintf(text, sizeof text, "Problem reading PCD file %d", static_cast<int>(code));
  ShowMessage(ZcString(text), ZcString(), kMessageAlert, 0);
  return code;
}

// A table is one byte holding the entry count less one, then four bytes an entry: code length less
// one, two code bytes, and the difference. `available` is what is left of the sector, and nothing
// past it is read.
ERRORS ZcCodecPCD::ParseHuffTable(const uint8_t* table, int32_t available, PcdHuffEntry* entries, int32_t* count) {
  if (available < 1) return RaiseError(ERR_CODE_LENGTH);
  // The byte gives 1 to 256 entries, so the count cannot exceed kPcdMostCodes.
  const int32_t n = table[0] + 1;
  if (1 + 4 * n > available) return RaiseError(ERR_CODE_LENGTH);
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* stored = table + 1 + 4 * i;
    const uint32_t length = stored[0] + 1u;
    if (length > 16) return RaiseError(ERR_CODE_LENGTH);
    entries[i].length = length;
    entries[i].code = static_cast<uint32_t>(stored[1]) << 24 | static_cast<uint32_t>(stored[2]) << 16;
    // Length 3 gives ~0x1FFFFFFF = 0xE0000000. Lengths run from 1 to 16, so the shift stays
    // between 16 and 31.
    entries[i].mask = ~((1u << (32 - length)) - 1);
    // The byte is taken as signed: 0xFE is the difference -2.
    entries[i].value = static_cast<int8_t>(stored[3]);
  }
  *count = n;
  return ERR_NONE;
}

// Reads one sector and parses the tables lying back to back in it, in the order luma, chroma 1,
// chroma 2. They must be parsed before ReadResiduals runs, because its bit reader refills the same
// buffer.
ERRORS ZcCodecPCD::ReadHuffTables(int32_t tables) {
  uint8_t* sector = codeTables.sector;
  if (stream->ReadBytes(sector, kPcdSectorBytes) != static_cast<uint32_t>(kPcdSectorBytes)) {
    return RaiseError(ERR_READ);
  }
  int32_t offset = 0;
  for (int32_t t = 0; t < tables && t < 3; ++t) {
    const ERRORS parsed =
        ParseHuffTable(sector + offset, kPcdSectorBytes - offset, codeTables.entries[t], &codeTables.counts[t]);
    if (parsed != ERR_NONE) return parsed;
    // The next table starts right after this one's entries, so its place is known only once this
    // count is parsed.
    offset += 1 + 4 * codeTables.counts[t];
  }
  return ERR_NONE;
}

// Adds the coded differences of one level to samples already in the planes. Each line is a mark, a
// 16-bit header and one code a sample; lines and columns outside the window are passed over.
// Reading ends at a header whose number equals the level's height, or at a chroma line when its
// plane is null. In tolerant mode most damage is traced to standard error and the reader goes on
// at the next mark.
ERRORS ZcCodecPCD::ReadResiduals(const PcdRegion& region, int32_t scale, PcdPlane* luma, PcdPlane* chroma1,
                                 PcdPlane* chroma2, bool seekSync) {
  const bool tolerant = PcdDecoderSwitches().tolerance;
  const uint32_t fullWidth = PcdScaled(region.fullWidth, scale);
  const uint32_t fullHeight = PcdScaled(region.fullHeight, scale);
  const uint32_t left = PcdScaled(region.left, scale);
  const uint32_t width = PcdScaled(region.width, scale);
  const uint32_t top = PcdScaled(region.top, scale);
  const uint32_t height = PcdScaled(region.height, scale);
  if (((left | width | top | height) & 1) != 0) return RaiseError(ERR_GEOMETRY);
  const uint32_t right = left + width;
  const uint32_t bottom = top + height;
  // The planes must have exactly the window's size at this level, so they have to be doubled
  // before the call.
  if (luma != nullptr && (luma->data == nullptr || luma->width != width || luma->height != height)) {
    return RaiseError(ERR_GEOMETRY);
  }
  for (const PcdPlane* chroma : {chroma1, chroma2}) {
    if (chroma != nullptr && (chroma->data == nullptr || chroma->width != width / 2 || chroma->height != height / 2)) {
      return RaiseError(ERR_GEOMETRY);
    }
  }

  PcdBitReader reader(*stream, codeTables.sector, tolerant);
  if (!reader.Start()) return reader.error;
  if (seekSync && !reader.SeekMark()) return reader.error;
  bool resynchronised = false;
  if (!reader.AtMark()) {
    if (!tolerant) return RaiseError(ERR_NO_START_SYNC);
    std::fputs("Image does not start with synchron mark, seeking...\n", stderr);
    if (!reader.SeekMark()) return reader.error;
    resynchronised = true;
  }

  PcdLineState line;
  // Passes over the rest of a line; the count is set so that the next
  // header's check passes.
  const auto skipLine = [&reader, &line]() {
    if (!reader.SeekMark()) return false;
    line.count = line.expected;
    return true;
  };
  for (;;) {
    if (reader.AtMark()) {
      if (!reader.Shift(24)) return reader.error;
      // The header holds two bits of plane tag, thirteen of line number and one unused bit. 0x8014
      // gives tag 2 (chroma 1) and number 10.
      const uint32_t header = reader.window >> 16;
      if (!reader.Shift(16)) return reader.error;
      const uint32_t number = (header >> 1) & 0x1FFF;
      uint32_t tag = header >> 14;
      if (resynchronised) {
        std::fprintf(stderr, "Synchron mark found Line %u\n", number);
        resynchronised = false;
      }
      // A line's length can be checked only when the next header arrives, so this concerns the
      // line before. Without a row no line has been stored yet.
      if (line.row != nullptr && line.count != line.expected) {
        if (!tolerant) return RaiseError(ERR_LINE_LENGTH);
        std::fprintf(stderr, "Line %u in %s : wrong length of last line (%u)\n", number, line.planeName, line.count);
      }
      line.count = 0;
      // Tested after the length check, so that the last line is checked too.
      if (number == fullHeight) return ERR_NONE;
      if (number > fullHeight) {
        if (!tolerant) return RaiseError(ERR_LINE_NUMBER);
        std::fprintf(stderr, "Wrong line number %u, ignoring line\n", number);
        if (!skipLine()) return reader.error;
        resynchronised = true;
        continue;
      }
      if (tag == 1) {
        if (!tolerant) return RaiseError(ERR_LINE_TAG);
        std::fprintf(stderr, "Abnormal line tag in %u, interpreting as Luma tag\n", number);
        tag = 0;
      }
      PcdPlane* plane = tag == 0 ? luma : tag == 2 ? chroma1 : chroma2;
      line.expected = tag == 0 ? fullWidth : fullWidth / 2;
      // A chroma line without a plane ends the level normally; the middle level and luma-only
      // reading rely on this. A luma line without a plane is passed over only when the caller
      // asked to seek the first mark.
      if (plane == nullptr) {
        if (tag != 0) return ERR_NONE;
        if (!seekSync) return RaiseError(ERR_NO_LUMA_PLANE);
        if (!skipLine()) return reader.error;
        continue;
      }
      // `line.row` keeps its old value here, which does no harm because skipLine stops at a mark
      // and the next header is read before any code.
      if (number < top || number >= bottom) {
        if (!skipLine()) return reader.error;
        continue;
      }
      // Tags 0, 2 and 3 use tables 0, 1 and 2.
      const int32_t table = tag == 0 ? 0 : static_cast<int32_t>(tag) - 1;
      // Chroma lines are numbered in luma rows, so number 10 with top 0 is chroma row 5.
      const uint32_t row = tag == 0 ? number - top : (number - top) / 2;
      line.row = plane->data + static_cast<size_t>(row) * static_cast<size_t>(plane->stride);
      line.table = codeTables.entries[table];
      line.tableCount = codeTables.counts[table];
      line.storedFrom = tag == 0 ? left : left / 2;
      line.storedTo = tag == 0 ? right : right / 2;
      line.lineNumber = number;
      line.planeName = kPcdPlaneNames[tag];
      continue;
    }
    if (line.row == nullptr) return RaiseError(ERR_NO_START_SYNC);
    if (line.count > line.expected) {
      if (!tolerant) return RaiseError(ERR_SYNC_MISSING);
      std::fprintf(stderr, "Missing synchron mark in %s line %u\n", line.planeName, line.lineNumber);
      if (!skipLine()) return reader.error;
      resynchronised = true;
      continue;
    }
    const PcdHuffEntry* entry = nullptr;
    // Entries are tried in stored order and the first match wins.
    for (int32_t i = 0; i < line.tableCount; ++i) {
      if ((reader.window & line.table[i].mask) == line.table[i].code) {
        entry = &line.table[i];
        break;
      }
    }
    if (entry == nullptr) {
      if (!tolerant) return RaiseError(ERR_NO_CODE);
      std::fputs("Unable to decode, ignoring rest of line\n", stderr);
      if (!skipLine()) return reader.error;
      resynchronised = true;
      continue;
    }
    // Codes outside the window are still decoded, since their lengths are needed to find the next
    // code, but `row` advances only for stored samples.
    if (line.count >= line.storedFrom && line.count < line.storedTo) {
      // Clamped to a byte: 250 with difference 10 gives 255, 3 with difference -5 gives 0.
      const int32_t sum = entry->value + *line.row;
      *line.row++ = static_cast<uint8_t>(sum < 0 ? 0 : sum > 255 ? 255 : sum);
    }
    ++line.count;
    if (!reader.Shift(entry->length)) return reader.error;
  }
}

// Fills the window from the region texts, or takes the whole picture when the column text is
// empty; a row text alone has no effect.
ERRORS ZcCodecPCD::BuildRegion(PcdRegion* region, int32_t fullWidth, int32_t fullHeight, int32_t alignMask) {
  *region = PcdRegion();
  region->fullWidth = fullWidth;
  region->fullHeight = fullHeight;
  const PcdSwitches& switches = PcdDecoderSwitches();
  if (switches.columnRegion.empty()) {
    region->width = fullWidth;
    region->height = fullHeight;
    return ERR_NONE;
  }
  if (switches.rowRegion.empty()) return RaiseError(ERR_REGION_SPEC);
  const ERRORS columns = ParseRegionAxis(switches.columnRegion.c_str(), fullWidth, &region->left, &region->width,
                                         &region->leftRemainder, &region->requestedWidth, alignMask);
  if (columns != ERR_NONE) return columns;
  return ParseRegionAxis(switches.rowRegion.c_str(), fullHeight, &region->top, &region->height, &region->topRemainder,
                         &region->requestedHeight, alignMask);
}

// Turns "start+length" or "start-end" into a window widened outwards to the alignment of
// `alignMask`. The outputs are written only when the whole text is valid.
ERRORS ZcCodecPCD::ParseRegionAxis(const char* text, int32_t size, int32_t* start, int32_t* length, int32_t* remainder,
                                   int32_t* requested, int32_t alignMask) {
  const char* cursor = text;
  const char* firstInteger = nullptr;
  const char* firstFraction = nullptr;
  const char* secondInteger = nullptr;
  const char* secondFraction = nullptr;
  ERRORS error = ScanRegionNumber(&cursor, &firstInteger, &firstFraction);
  if (error != ERR_NONE) return error;
  const char sign = *cursor;
  if (sign != '+' && sign != '-') return RaiseError(ERR_REGION_SPEC);
  ++cursor;
  error = ScanRegionNumber(&cursor, &secondInteger, &secondFraction);
  if (error != ERR_NONE) return error;
  if (*cursor != '\0') return RaiseError(ERR_REGION_SPEC);
  int32_t a = 0;
  int32_t b = 0;
  error = RegionNumberValue(size, firstInteger, firstFraction, &a);
  if (error != ERR_NONE) return error;
  error = RegionNumberValue(size, secondInteger, secondFraction, &b);
  if (error != ERR_NONE) return error;
  // On a size of 2048, "0.25-0.75" gives 512 and 1536, so a length of 1024.
  if (sign == '-') b -= a;  // the second number names the end
  // Samples after the window, rounded down like the start, so both edges move outwards. For size
  // 3072, "100+200" and mask -8 the start is 96, the rest 2772 becomes 2768 and the length is 208:
  // columns 96 to 303 cover 100 to 299.
  const int32_t rest = size - a - b;
  // An end at or before the start shows up here as a length below 1.
  if (a < 0 || b < 1 || rest < 0) return RaiseError(ERR_REGION_SPEC);
  *start = a & alignMask;
  *length = size - *start - (rest & alignMask);
  *remainder = a - *start;
  *requested = b;
  return ERR_NONE;
}

// Accepts digits, or digits with a point and further digits; ".5" and "5." are refused. Exactly
// one of the two outputs is set, and this tells RegionNumberValue how to read the number. The
// cursor moves only on success.
ERRORS ZcCodecPCD::ScanRegionNumber(const char** cursor, const char** integerText, const char** fractionText) {
  const char* begin = *cursor;
  const char* at = begin;
  const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  if (!isDigit(*at)) return RaiseError(ERR_REGION_SPEC);
  while (isDigit(*at)) ++at;
  bool fraction = false;
  if (*at == '.') {
    ++at;
    if (!isDigit(*at)) return RaiseError(ERR_REGION_SPEC);
    while (isDigit(*at)) ++at;
    fraction = true;
  }
  *integerText = fraction ? nullptr : begin;
  *fractionText = fraction ? begin : nullptr;
  *cursor = at;
  return ERR_NONE;
}

// A number without a point is a count of samples, one with a point a share of `size`: "768" and
// "0.25" mean the same on 3072, while "1" is one sample and "1.0" the whole size.
ERRORS ZcCodecPCD::RegionNumberValue(int32_t size, const char* integerText, const char* fractionText, int32_t* value) {
  if ((integerText == nullptr) == (fractionText == nullptr)) return RaiseError(ERR_GEOMETRY);
  // The number alone, copied so that the conversion reads nothing past it.
  const char* text = integerText != nullptr ? integerText : fractionText;
  char number[32] = {};
  size_t length = 0;
  while (text[length] != '\0' && (std::isdigit(static_cast<unsigned char>(text[length])) != 0 || text[length] == '.')) {
    // Keeps the last byte of the buffer zero, so the copied text is terminated.
    if (length + 1 >= sizeof number) return RaiseError(ERR_REGION_SPEC);
    number[length] = text[length];
    ++length;
  }
  if (integerText != nullptr) {
    unsigned int samples = 0;
    // More than nine digits may not fit: no size is that large.
    if (length > 9 || std::sscanf(number, "%u", &samples) != 1 || samples > static_cast<unsigned int>(size)) {
      return RaiseError(ERR_REGION_SPEC);
    }
    *value = static_cast<int32_t>(samples);
    return ERR_NONE;
  }
  // The share is rounded to the nearest sample: 0.3333 of 2048 is 682.6 and gives 683.
  double share = 0;
  if (std::sscanf(number, "%lf", &share) != 1 || share < 0.0 || share > 1.0) return RaiseError(ERR_REGION_SPEC);
  *value = static_cast<int32_t>(size * share + 0.5);
  return ERR_NONE;
}
