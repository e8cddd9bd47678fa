/*
 * Converts between a file's bytes and the editor's UTF-8 text. Reading tries UTF-16 by its mark,
 * then UTF-8, and falls back to Windows-1252; the form it reports is what the caller hands back
 * for writing. A conversion first measures its result and then fills room of that size, so both
 * passes must see the same characters.
 */
#include "crypt/tool/ZcTextFileForm.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "foundation/ZcSecureZero.h"
#include "platform/kernel/Utf8.h"

namespace {

constexpr uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr uint8_t kUtf16LittleMark[] = {0xFF, 0xFE};
constexpr uint8_t kUtf16BigMark[] = {0xFE, 0xFF};

// High halves run from D800 to DBFF and low halves from DC00 to DFFF; kSurrogateEnd is the first
// value past both.
constexpr uint32_t kHighSurrogate = 0xD800;
constexpr uint32_t kLowSurrogate = 0xDC00;
constexpr uint32_t kSurrogateEnd = 0xE000;

template <size_t N>
bool StartsWith(const uint8_t* bytes, size_t size, const uint8_t (&mark)[N]) {
  // The size is tested first, so a file shorter than the mark is not read past its end.
  return size >= N && std::equal(std::begin(mark), std::end(mark), bytes);
}

// Calls `take` with each character of UTF-16 units; false at a zero unit,
// an odd byte at the end or a surrogate that is not half of a pair.
template <typename Take>
bool EachUtf16Character(const uint8_t* bytes, size_t size, bool bigEndian, Take take) {
  if (size % 2 != 0) return false;
  const auto unitAt = [bytes, bigEndian](size_t at) {
    return bigEndian ? static_cast<uint32_t>(bytes[at] << 8 | bytes[at + 1])
                     : static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8);
  };
  for (size_t at = 0; at < size; at += 2) {
    uint32_t character = unitAt(at);
    if (character == 0 || (character >= kLowSurrogate && character < kSurrogateEnd)) return false;
    if (character >= kHighSurrogate && character < kLowSurrogate) {
      at += 2;
      // A high half in the last unit leaves no unit to read; the 0 put in its place fails the next
      // test.
      const uint32_t low = at < size ? unitAt(at) : 0;
      if (low < kLowSurrogate || low >= kSurrogateEnd) return false;
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      character = 0x10000 + ((character - kHighSurrogate) << 10) + (low - kLowSurrogate);
    }
    take(character);
  }
  return true;
}

size_t Utf8Length(uint32_t character) {
  // ZkUtf8Of needs somewhere to write; only the length it returns is used.
  char unused[kZkLongestUtf8];
  return ZkUtf8Of(character, unused);
}

void AppendUtf8(ZcClearedText& out, uint32_t character) {
  char bytes[kZkLongestUtf8];
  out.append(bytes, ZkUtf8Of(character, bytes));
}

// Calls `take` with each character of the editor's text, as the editor
// shows it.
template <typename Take>
void EachCharacter(const ZcString& text, Take take) {
  const char* p = text.Std().data();
  const char* const end = p + text.Std().size();
  while (p < end) take(ZkNextCodepoint(p, end));
}

// Reads a text through a table of characters, one a unit: room for the
// whole text first, since a string that grew would leave copies of its
// beginning in the blocks it outgrew.
template <typename Each>
void ReadCharacters(Each each, ZcString& text) {
  size_t length = 0;
  each([&length](uint32_t c) { length += Utf8Length(c); });
  // The appends go behind what the text already holds, so the measured length is enough only for
  // an empty text. ZcReadTextFile clears it beforehand.
  ZcClearedText& out = text.Std();
  out.reserve(length);
  each([&out](uint32_t c) { AppendUtf8(out, c); });
}

bool ReadUtf16(const uint8_t* bytes, size_t size, bool bigEndian, ZcString& text) {
  // A dry run over the whole input, so that a bad unit near the end is found before anything is
  // added to the text.
  if (!EachUtf16Character(bytes, size, bigEndian, [](uint32_t) {})) return false;
  ReadCharacters([&](auto take) { EachUtf16Character(bytes, size, bigEndian, take); }, text);
  return true;
}

void ReadWindows1252(const uint8_t* bytes, size_t size, ZcString& text) {
  ReadCharacters(
      [&](auto take) {
        for (size_t i = 0; i < size; ++i) take(ZkWindows1252Character(bytes[i]));
      },
      text);
}

ZcTextFormWrite WriteUtf16(const ZcString& text, bool bigEndian, ZcByteBuffer& file) {
  size_t units = 0;
  // A character from 0x10000 up takes two units: "A" and U+1F600 make 3 units, so 8 bytes with the
  // mark.
  EachCharacter(text, [&units](uint32_t c) { units += c < 0x10000 ? 1 : 2; });
  if (!file.Allocate(sizeof kUtf16LittleMark + 2 * units)) return ZcTextFormWrite::kNoMemory;
  uint8_t* out = file.Data();
  const auto put = [&out, bigEndian](uint32_t unit) {
    *out++ = static_cast<uint8_t>(bigEndian ? unit >> 8 : unit);
    *out++ = static_cast<uint8_t>(bigEndian ? unit : unit >> 8);
  };
  // Going through put, the mark takes the file's byte order: FF FE for little endian, FE FF for
  // big.
  put(0xFEFF);
  EachCharacter(text, [&put](uint32_t character) {
    if (character < 0x10000) {
      put(character);
      return;
    }
    // Reverses the reader's sum: 0x1F600 less 0x10000 is 0xF600, whose upper part 0x3D and low ten
    // bits 0x200 give D83D DE00.
    put(kHighSurrogate + ((character - 0x10000) >> 10));
    put(kLowSurrogate + ((character - 0x10000) & 0x3FF));
  });
  return ZcTextFormWrite::kDone;
}

// UTF-8 after `mark` (of `markSize` bytes, none for kUtf8).
ZcTextFormWrite WriteUtf8(const ZcString& text, const uint8_t* mark, size_t markSize, ZcByteBuffer& file) {
  const char* bytes = text.Std().data();
  const size_t size = text.Std().size();
  const size_t length = ZkUtf8Size(bytes, size);
  // A byte that starts no sequence grows when written as its character (E9 becomes C3 A9), so
  // equal lengths mean that nothing would change. The file stays empty and the caller uses the
  // text's own bytes.
  if (markSize == 0 && length == size) return ZcTextFormWrite::kAsItIs;
  if (!file.Allocate(markSize + length)) return ZcTextFormWrite::kNoMemory;
  if (markSize > 0) std::memcpy(file.Data(), mark, markSize);
  char* out = reinterpret_cast<char*>(file.Data() + markSize);
  EachCharacter(text, [&out](uint32_t character) { out += ZkUtf8Of(character, out); });
  return ZcTextFormWrite::kDone;
}

ZcTextFormWrite WriteWindows1252(const ZcString& text, ZcByteBuffer& file) {
  size_t length = 0;
  bool held = true;
  uint8_t byte = 0;
  EachCharacter(text, [&](uint32_t character) {
    // Once a character has no byte, held stays false and later ones are no longer looked up.
    held = held && ZkWindows1252Byte(character, byte);
    ++length;
  });
  // Tested before the allocation, so a refused text leaves the file empty.
  if (!held) return ZcTextFormWrite::kNotInForm;
  if (!file.Allocate(length)) return ZcTextFormWrite::kNoMemory;
  uint8_t* out = file.Data();
  EachCharacter(text, [&out](uint32_t character) {
    uint8_t b = 0;
    // The first pass found a byte for every character, so this result needs no test.
    static_cast<void>(ZkWindows1252Byte(character, b));
    *out++ = b;
  });
  return ZcTextFormWrite::kDone;
}

}  // namespace

bool ZcReadTextFile(const uint8_t* bytes, size_t size, ZcString& text, ZcTextFileForm& form) {
  ZcClearSecretText(text);
  const bool little = StartsWith(bytes, size, kUtf16LittleMark);
  if (little || StartsWith(bytes, size, kUtf16BigMark)) {
    // Both UTF-16 marks are two bytes long, so one size serves either.
    const size_t mark = sizeof kUtf16LittleMark;
    if (ReadUtf16(bytes + mark, size - mark, !little, text)) {
      form = little ? ZcTextFileForm::kUtf16LittleEndian : ZcTextFileForm::kUtf16BigEndian;
      return true;
    }
    // A mark with no valid UTF-16 behind it is not refused yet. FF and FE never occur in UTF-8, so
    // such a file ends as Windows-1252, or is refused below for a zero byte.
    ZcClearSecretText(text);
  }
  // On this return the form keeps the caller's value, so it may be used only after true.
  if (size > 0 && std::memchr(bytes, 0, size) != nullptr) return false;
  const bool marked = StartsWith(bytes, size, kUtf8Mark);
  const size_t skip = marked ? sizeof kUtf8Mark : 0;
  if (ZkIsUtf8(reinterpret_cast<const char*>(bytes) + skip, size - skip)) {
    form = marked ? ZcTextFileForm::kUtf8Marked : ZcTextFileForm::kUtf8;
    text.Std().assign(reinterpret_cast<const char*>(bytes) + skip, size - skip);
    return true;
  }
  // Not UTF-8 throughout, a mark before it or not: every byte is a
  // character of the code page, the mark's three too.
  form = ZcTextFileForm::kWindows1252;
  ReadWindows1252(bytes, size, text);
  return true;
}

ZcTextFormWrite ZcWriteTextFile(const ZcString& text, ZcTextFileForm form, ZcByteBuffer& file) {
  // Emptied before any writer runs, so that an early return leaves no bytes of a former call.
  file.Free();
  switch (form) {
    case ZcTextFileForm::kUtf16LittleEndian: return WriteUtf16(text, false, file);
    case ZcTextFileForm::kUtf16BigEndian: return WriteUtf16(text, true, file);
    case ZcTextFileForm::kUtf8Marked: return WriteUtf8(text, kUtf8Mark, sizeof kUtf8Mark, file);
    case ZcTextFileForm::kWindows1252: return WriteWindows1252(text, file);
    // Shares the return below the switch, which also serves a value outside the enumerators.
    case ZcTextFileForm::kUtf8: break;
  }
  return WriteUtf8(text, nullptr, 0, file);
}
