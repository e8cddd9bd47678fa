#include "crypt/tool/ZcTextFileForm.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "foundation/ZcSecureZero.h"

namespace {

constexpr uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr uint8_t kUtf16LittleMark[] = {0xFF, 0xFE};
constexpr uint8_t kUtf16BigMark[] = {0xFE, 0xFF};

constexpr uint32_t kHighSurrogate = 0xD800;
constexpr uint32_t kLowSurrogate = 0xDC00;
constexpr uint32_t kSurrogateEnd = 0xE000;
constexpr uint32_t kLastCharacter = 0x10FFFF;

template <size_t N>
bool StartsWith(const uint8_t* bytes, size_t size, const uint8_t (&mark)[N]) {
  return size >= N && std::equal(std::begin(mark), std::end(mark), bytes);
}

bool IsUtf16(ZcTextFileForm form) {
  return form == ZcTextFileForm::kUtf16LittleEndian || form == ZcTextFileForm::kUtf16BigEndian;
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
      const uint32_t low = at < size ? unitAt(at) : 0;
      if (low < kLowSurrogate || low >= kSurrogateEnd) return false;
      character = 0x10000 + ((character - kHighSurrogate) << 10) + (low - kLowSurrogate);
    }
    take(character);
  }
  return true;
}

size_t Utf8Length(uint32_t character) {
  return character < 0x80 ? 1 : character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
}

void AppendUtf8(ZcClearedText& out, uint32_t character) {
  const size_t length = Utf8Length(character);
  if (length == 1) {
    out.push_back(static_cast<char>(character));
    return;
  }
  static constexpr uint8_t kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
  char bytes[4];
  for (size_t i = length - 1; i > 0; --i) {
    bytes[i] = static_cast<char>(0x80 | (character & 0x3F));
    character >>= 6;
  }
  bytes[0] = static_cast<char>(kLead[length] | character);
  out.append(bytes, length);
}

// The next character of UTF-8 text, taken strictly: false at a byte that
// starts no whole sequence in its shortest form of a character (surrogates
// and what lies beyond U+10FFFF are none).
bool NextUtf8(const uint8_t*& p, const uint8_t* end, uint32_t& character) {
  const uint8_t lead = *p;
  const size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  if (length == 0 || static_cast<size_t>(end - p) < length) return false;
  character = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return false;
    character = character << 6 | (p[i] & 0x3F);
  }
  if (Utf8Length(character) != length || character > kLastCharacter ||
      (character >= kHighSurrogate && character < kSurrogateEnd)) {
    return false;
  }
  p += length;
  return true;
}

bool ReadUtf16(const uint8_t* bytes, size_t size, bool bigEndian, ZcString& text) {
  size_t length = 0;
  if (!EachUtf16Character(bytes, size, bigEndian, [&length](uint32_t c) { length += Utf8Length(c); })) return false;
  // Room for the whole text first: a string that grew would leave copies
  // of its beginning in the blocks it outgrew.
  ZcClearedText& out = text.Std();
  out.reserve(length);
  return EachUtf16Character(bytes, size, bigEndian, [&out](uint32_t c) { AppendUtf8(out, c); });
}

ZcTextFormWrite WriteUtf16(const ZcString& text, bool bigEndian, ZcByteBuffer& file) {
  const auto* begin = reinterpret_cast<const uint8_t*>(text.Std().data());
  const uint8_t* const end = begin + text.Std().size();
  size_t units = 0;
  uint32_t character = 0;
  for (const uint8_t* p = begin; p < end;) {
    if (!NextUtf8(p, end, character)) return ZcTextFormWrite::kNotInForm;
    units += character < 0x10000 ? 1 : 2;
  }
  if (!file.Allocate(sizeof kUtf16LittleMark + 2 * units)) return ZcTextFormWrite::kNoMemory;
  uint8_t* out = file.Data();
  const auto put = [&out, bigEndian](uint32_t unit) {
    *out++ = static_cast<uint8_t>(bigEndian ? unit >> 8 : unit);
    *out++ = static_cast<uint8_t>(bigEndian ? unit : unit >> 8);
  };
  put(0xFEFF);
  for (const uint8_t* p = begin; p < end;) {
    NextUtf8(p, end, character);
    if (character < 0x10000) {
      put(character);
      continue;
    }
    put(kHighSurrogate + ((character - 0x10000) >> 10));
    put(kLowSurrogate + ((character - 0x10000) & 0x3FF));
  }
  return ZcTextFormWrite::kDone;
}

}  // namespace

bool ZcReadTextFile(const uint8_t* bytes, size_t size, ZcString& text, ZcTextFileForm& form) {
  ZcClearSecretText(text);
  const bool little = StartsWith(bytes, size, kUtf16LittleMark);
  if (little || StartsWith(bytes, size, kUtf16BigMark)) {
    const size_t mark = sizeof kUtf16LittleMark;
    if (ReadUtf16(bytes + mark, size - mark, !little, text)) {
      form = little ? ZcTextFileForm::kUtf16LittleEndian : ZcTextFileForm::kUtf16BigEndian;
      return true;
    }
    ZcClearSecretText(text);
  }
  form = ZcTextFileForm::kBytes;
  if (StartsWith(bytes, size, kUtf8Mark)) {
    form = ZcTextFileForm::kUtf8Marked;
    bytes += sizeof kUtf8Mark;
    size -= sizeof kUtf8Mark;
  }
  if (size > 0 && std::memchr(bytes, 0, size) != nullptr) return false;
  text.Std().assign(reinterpret_cast<const char*>(bytes), size);
  return true;
}

ZcTextFormWrite ZcWriteTextFile(const ZcString& text, ZcTextFileForm form, ZcByteBuffer& file) {
  file.Free();
  if (IsUtf16(form)) return WriteUtf16(text, form == ZcTextFileForm::kUtf16BigEndian, file);
  if (form != ZcTextFileForm::kUtf8Marked) return ZcTextFormWrite::kNotInForm;
  const size_t size = text.Std().size();
  if (!file.Allocate(sizeof kUtf8Mark + size)) return ZcTextFormWrite::kNoMemory;
  std::memcpy(file.Data(), kUtf8Mark, sizeof kUtf8Mark);
  if (size > 0) std::memcpy(file.Data() + sizeof kUtf8Mark, text.Std().data(), size);
  return ZcTextFormWrite::kDone;
}
