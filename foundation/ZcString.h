#pragma once
// ZcString: the framework's string, a counted 8-bit text (any byte, NUL
// included) kept in a std::string. On Linux the 8-bit text is UTF-8; character
// tests and case folding stay ASCII-only.
//
// Comparisons treat characters as signed 8-bit values, so bytes 128-255 order
// before every ASCII character. Three-way results are -1, 0 or 1.

#include <cstdint>
#include <string>
#include <vector>

// UTF-16 units made on request by ZcString::ToWide; the caller owns them.
struct ZcWideBuffer {
  std::u16string units;
  uint32_t Count() const { return static_cast<uint32_t>(units.size()); }
};

// A byte buffer with a capacity, filled by ZcString::CopyToBuffer.
struct ZcCharBuffer {
  std::vector<char> bytes;
  uint32_t Capacity() const { return static_cast<uint32_t>(bytes.size()); }
};

class ZcString {
 public:
  ZcString() = default;
  ZcString(const char* text) : m_Text(text ? text : "") {}  // NOLINT: texts convert freely
  ZcString(const char* bytes, size_t count) : m_Text(bytes, count) {}
  explicit ZcString(std::string text) : m_Text(std::move(text)) {}
  ZcString(const ZcString&) = default;
  ZcString(ZcString&&) noexcept = default;
  ZcString& operator=(const ZcString& other) = default;
  ZcString& operator=(ZcString&&) noexcept = default;
  ~ZcString() = default;

  // Shared constants: "\r\n", appended wherever an operation adds a line end,
  // and the empty text passed wherever an argument holds no text.
  static const ZcString& LineEnd();
  static const ZcString& Empty();

  // Setting and appending.
  void Assign(const ZcString& other) { m_Text = other.m_Text; }
  void SetText(const char* text);
  // Takes bytes until a NUL or until maxLength bytes were taken.
  void SetFromBuffer(const char* buffer, int32_t maxLength);
  // Keeps the low byte of each unit; units whose low byte is 0 are skipped.
  void SetFromWide(const char16_t* units, int32_t count);
  void AppendText(const char* text);
  // Appends other up to (not including) its first NUL byte.
  void AppendChars(const ZcString& other);
  void Append(const ZcString& other, bool lineEnd = false);
  void AppendChar(char c) { m_Text.push_back(c); }
  void SetLeft(const ZcString& other, int32_t n);
  // The characters of other after `position`, from position + 1 to the end.
  void SetTail(const ZcString& other, int32_t position);
  void Clear() { m_Text.clear(); }

  // Hand-over of the characters.
  const char* Text() const { return m_Text.c_str(); }
  void CopyTo(char* destination) const;  // length + 1 bytes
  void CopyToBuffer(ZcCharBuffer& buffer) const;
  ZcWideBuffer ToWide() const;

  int32_t Length() const { return static_cast<int32_t>(m_Text.size()); }
  size_t Size() const { return m_Text.size(); }
  bool IsEmpty() const { return m_Text.empty(); }
  char At(int32_t index) const { return m_Text[static_cast<size_t>(index)]; }
  char operator[](int32_t index) const { return At(index); }
  const std::string& Std() const { return m_Text; }
  std::string& Std() { return m_Text; }

  // Comparison.
  bool Equals(const ZcString& other) const { return m_Text == other.m_Text; }
  bool EqualsText(const char* text) const;
  int16_t Compare(const char* text, bool caseSensitive) const;
  int16_t CompareN(const ZcString& other, int32_t n, bool caseSensitive) const;
  int16_t CompareForSort(const ZcString& other, bool caseSensitive) const;
  bool StartsWith(const ZcString& prefix, bool caseSensitive) const;
  bool EndsWith(const ZcString& suffix, bool caseSensitive) const;
  bool SharesPrefix(const ZcString& other, bool caseSensitive) const;
  // True when the texts line up, allowing single inserted or dropped
  // characters and lookalikes, with a ratio strictly above `threshold`.
  bool IsSimilar(const ZcString& other, double threshold) const;
  double SimilarityRatio(const ZcString& other) const;

  // Hexadecimal text of bytes: "0x" (with `prefix`) and two lower-case
  // digits a byte, high half first.
  void SetHexBytes(const uint8_t* bytes, uint32_t count, bool prefix);
  // Decodes the text in pairs into at most `maxCount` bytes, after a leading
  // "0x" (lower-case x only); every character counts (0-9, then a-z and A-Z
  // as 10-35, anything else 0), a pair gives (16 * first + second) mod 256 and
  // an odd last character is ignored. Returns the number of bytes written.
  uint32_t GetHexBytes(uint8_t* buffer, uint32_t maxCount) const;

  bool operator==(const ZcString& other) const { return Equals(other); }
  bool operator!=(const ZcString& other) const { return !Equals(other); }
  bool operator<(const ZcString& other) const { return m_Text < other.m_Text; }

 private:
  std::string m_Text;
};

using ZcStringList = std::vector<ZcString>;

// Free comparisons over NUL-terminated texts and byte ranges.
int16_t CompareText(const char* a, const char* b, bool caseSensitive);
int16_t CompareTextN(const char* a, const char* b, bool caseSensitive, int32_t n);  // exactly n bytes
int16_t CompareBytes(const void* a, const void* b, int32_t n);                      // exactly n bytes

// a-z to A-Z; every other byte unchanged.
inline char ToUpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// The character ZcString::IsSimilar compares in place of c.
char FoldLookalikeChar(char c);
