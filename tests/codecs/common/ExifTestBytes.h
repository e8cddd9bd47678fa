#pragma once
// Building JPEG files and Exif blocks byte by byte for the Exif reader's
// tests, and reading what the reader warns about.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "codecs/common/ExifValues.h"

using ExifBytes = std::vector<uint8_t>;

// ExifBytes written in one byte order (that of the Exif block being built;
// texts are written as they stand). At() documents a field's offset and
// checks it, so a layout written out field by field cannot drift.
class OrderedBytes {
 public:
  explicit OrderedBytes(bool bigEndian) : m_BigEndian(bigEndian) {}

  bool BigEndian() const { return m_BigEndian; }
  const ExifBytes& Data() const { return m_Data; }
  uint32_t Size() const { return static_cast<uint32_t>(m_Data.size()); }

  OrderedBytes& At(uint32_t offset) {
    EXPECT_EQ(Size(), offset) << "layout drifted";
    return *this;
  }
  OrderedBytes& U8(uint8_t value) {
    m_Data.push_back(value);
    return *this;
  }
  OrderedBytes& U16(uint16_t value) {
    const uint8_t high = static_cast<uint8_t>(value >> 8);
    const uint8_t low = static_cast<uint8_t>(value);
    m_Data.push_back(m_BigEndian ? high : low);
    m_Data.push_back(m_BigEndian ? low : high);
    return *this;
  }
  OrderedBytes& U32(uint32_t value) {
    if (m_BigEndian) return U16(static_cast<uint16_t>(value >> 16)).U16(static_cast<uint16_t>(value));
    return U16(static_cast<uint16_t>(value)).U16(static_cast<uint16_t>(value >> 16));
  }
  // `count` bytes of `text`, its NUL bytes included.
  OrderedBytes& Text(const char* text, size_t count) {
    m_Data.insert(m_Data.end(), text, text + count);
    return *this;
  }
  OrderedBytes& Zeros(size_t count) {
    m_Data.insert(m_Data.end(), count, 0);
    return *this;
  }
  // The TIFF header: byte-order mark, 42, the first directory's offset.
  OrderedBytes& Header(uint32_t firstDirectory) {
    Text(m_BigEndian ? "MM" : "II", 2);
    return U16(42).U32(firstDirectory);
  }
  // A directory entry whose value (or value offset) is the number `value`.
  OrderedBytes& Entry(uint16_t tag, uint16_t format, uint32_t count, uint32_t value) {
    return U16(tag).U16(format).U32(count).U32(value);
  }
  // A directory entry whose value is the four bytes of `inlineValue`.
  OrderedBytes& EntryBytes(uint16_t tag, uint16_t format, uint32_t count, const char (&inlineValue)[5]) {
    return U16(tag).U16(format).U32(count).Text(inlineValue, 4);
  }

 private:
  bool m_BigEndian;
  ExifBytes m_Data;
};

// An APP1 section as the section reader holds it, from its first length
// byte: the length, "Exif" and two zero bytes, then the TIFF block.
inline ExifBytes ExifSection(const ExifBytes& block, const char* id = "Exif\0\0") {
  const size_t length = 2 + 6 + block.size();
  ExifBytes section = {static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  section.insert(section.end(), id, id + 6);
  section.insert(section.end(), block.begin(), block.end());
  return section;
}

// One entry of a laid-out block. `value` is already in the block's byte
// order; `link` names a directory of the block whose offset is the value
// (a ULong), for the sub-directory and GPS pointers.
struct TestEntry {
  uint16_t tag;
  uint16_t format;
  uint32_t count;
  ExifBytes value;
  int link = -1;
};

struct TestDirectory {
  std::vector<TestEntry> entries;
  int next = -1;  // the directory its next-directory link names
};

// The TIFF block: header, the directories one after the other from offset
// 8, then the values that do not fit their entry, then zeros up to
// `length` when that is larger.
inline ExifBytes LayOut(bool bigEndian, const std::vector<TestDirectory>& directories, uint32_t length = 0) {
  std::vector<uint32_t> places;
  uint32_t end = 8;
  for (const TestDirectory& d : directories) {
    places.push_back(end);
    end += 2 + 12 * static_cast<uint32_t>(d.entries.size()) + 4;
  }
  OrderedBytes b(bigEndian);
  b.Header(8);
  ExifBytes values;
  for (size_t i = 0; i < directories.size(); ++i) {
    const TestDirectory& d = directories[i];
    b.At(places[i]).U16(static_cast<uint16_t>(d.entries.size()));
    for (const TestEntry& e : d.entries) {
      if (e.link >= 0) {
        b.Entry(e.tag, kExifFormatULong, 1, places[static_cast<size_t>(e.link)]);
      } else if (e.value.size() <= 4) {
        b.U16(e.tag).U16(e.format).U32(e.count);
        ExifBytes field = e.value;
        field.resize(4, 0);
        for (uint8_t byte : field) b.U8(byte);
      } else {
        b.Entry(e.tag, e.format, e.count, end + static_cast<uint32_t>(values.size()));
        values.insert(values.end(), e.value.begin(), e.value.end());
      }
    }
    b.U32(d.next >= 0 ? places[static_cast<size_t>(d.next)] : 0);
  }
  for (uint8_t byte : values) b.U8(byte);
  ExifBytes data = b.Data();
  if (data.size() < length) data.resize(length, 0);
  return data;
}

// Values in a block's byte order.
inline ExifBytes U16s(bool big, std::initializer_list<uint16_t> values) {
  OrderedBytes b(big);
  for (uint16_t v : values) b.U16(v);
  return b.Data();
}
inline ExifBytes U32s(bool big, std::initializer_list<uint32_t> values) {
  OrderedBytes b(big);
  for (uint32_t v : values) b.U32(v);
  return b.Data();
}
inline ExifBytes Text(const char* text, size_t count) { return ExifBytes(text, text + count); }
inline ExifBytes SingleValue(bool big, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return U32s(big, {bits});
}
inline ExifBytes DoubleValue(bool big, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  const auto high = static_cast<uint32_t>(bits >> 32);
  const auto low = static_cast<uint32_t>(bits);
  return big ? U32s(big, {high, low}) : U32s(big, {low, high});
}

// A JPEG file put together section by section.
class JpegBytes {
 public:
  JpegBytes& Soi() { return Raw({0xFF, 0xD8}); }
  JpegBytes& Raw(const ExifBytes& bytes) {
    m_Data.insert(m_Data.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // 0xFF, the marker, the big-endian length (counting itself) and the payload.
  JpegBytes& Section(uint8_t marker, const ExifBytes& payload) {
    const size_t length = payload.size() + 2;
    Raw({0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    return Raw(payload);
  }
  JpegBytes& Section(uint8_t marker, const std::string& payload) {
    return Section(marker, ExifBytes(payload.begin(), payload.end()));
  }
  JpegBytes& Exif(const ExifBytes& block) {
    Raw({0xFF, 0xE1});
    return Raw(ExifSection(block));
  }
  // A baseline frame header: precision 8, the size, and `components`
  // component specifications of three bytes.
  JpegBytes& Frame(uint16_t height, uint16_t width, uint8_t components, uint8_t marker = 0xC0) {
    ExifBytes payload = {8,
                     static_cast<uint8_t>(height >> 8),
                     static_cast<uint8_t>(height),
                     static_cast<uint8_t>(width >> 8),
                     static_cast<uint8_t>(width),
                     components};
    for (uint8_t i = 1; i <= components; ++i) payload.insert(payload.end(), {i, 0x11, 0});
    return Section(marker, payload);
  }
  // The start of scan, a few bytes of scan data and the end of image.
  JpegBytes& ScanAndEnd() {
    Section(0xDA, ExifBytes{1, 1, 0, 0, 0x3F, 0});
    return Raw({0x12, 0x34, 0x56, 0xFF, 0xD9});
  }
  const ExifBytes& Data() const { return m_Data; }

 private:
  ExifBytes m_Data;
};

// The lines the Exif reader wrote to standard error while it lives.
class ExifWarnings {
 public:
  ExifWarnings() { testing::internal::CaptureStderr(); }
  ~ExifWarnings() {
    if (!m_Taken) testing::internal::GetCapturedStderr();
  }
  std::string Text() {
    if (!m_Taken) m_Text = testing::internal::GetCapturedStderr();
    m_Taken = true;
    return m_Text;
  }

 private:
  bool m_Taken = false;
  std::string m_Text;
};
