#pragma once
// ZcString: the framework's string, a counted 8-bit text (any byte, NUL
// included) kept in a ZcClearedText, a std::basic_string whose blocks are
// cleared as they are freed. On Linux the 8-bit text is UTF-8; character
// tests and case folding stay ASCII-only.
//
// A string may hold a password or a decrypted note: no byte of a text it
// let go stays in memory, whichever path let it go. Every block its text
// lived in is overwritten as it is freed (ZcSecureAllocator): the block an
// append or an edit outgrew (word wrap, replace, a character put in), a
// text built anew by an edit, the block of a string that ends. What stays
// in memory the string overwrites itself: its room, the spare part past its
// text included, whenever it lets its text go (it ends, or is assigned, set
// or cleared anew), and a short text that lives in the string itself, with
// no block of its own. So every copy of a text is cleared when let go, a
// temporary made by an expression as well, whoever made it.
//
// Comparisons treat characters as signed 8-bit values, so bytes 128-255 order
// before every ASCII character. Three-way results are -1, 0 or 1.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ZcCharClass.h"
#include "foundation/ZcSecureAllocator.h"

// The bytes of a ZcString: a std::basic_string whose every block is cleared
// before it is freed. A std::string made of it (for a name handed to the
// system, a message) is a copy that nothing clears: it is made on purpose,
// never for a secret.
using ZcClearedText = std::basic_string<char, std::char_traits<char>, ZcSecureAllocator<char>>;

// A string's text compared with a std::string's (a name, an expected text),
// byte for byte, without a copy.
inline bool operator==(const ZcClearedText& a, const std::string& b) { return std::string_view(a) == b; }
inline bool operator==(const std::string& a, const ZcClearedText& b) { return a == std::string_view(b); }
inline bool operator!=(const ZcClearedText& a, const std::string& b) { return !(a == b); }
inline bool operator!=(const std::string& a, const ZcClearedText& b) { return !(a == b); }

// UTF-16 units made on request by ZcString::ToWide; the caller owns them.
// A copy of the text, cleared as its block goes.
struct ZcWideBuffer {
  std::basic_string<char16_t, std::char_traits<char16_t>, ZcSecureAllocator<char16_t>> units;
  uint32_t Count() const { return static_cast<uint32_t>(units.size()); }
};

// A byte buffer with a capacity, filled by ZcString::CopyToBuffer: a copy of
// the text, cleared as its block goes.
struct ZcCharBuffer {
  ZcClearedBytes bytes;
  uint32_t Capacity() const { return static_cast<uint32_t>(bytes.size()); }
};

class ZcString {
 public:
  ZcString() = default;
  ZcString(const char* text) : m_Text(text ? text : "") {}  // NOLINT: texts convert freely
  ZcString(const char* bytes, size_t count) : m_Text(bytes, count) {}
  explicit ZcString(const std::string& text) : m_Text(text.data(), text.size()) {}
  // Takes the text of a std::string handed over (a function's result) and
  // overwrites what that held, its spare room included, before it goes.
  explicit ZcString(std::string&& text);
  explicit ZcString(ZcClearedText text) : m_Text(std::move(text)) {}
  // A string moved from keeps its bytes only where they fitted in the string
  // itself, which its end or next assignment overwrites.
  ZcString(const ZcString&) = default;
  ZcString(ZcString&&) noexcept = default;
  ZcString& operator=(const ZcString& other);
  ZcString& operator=(ZcString&& other) noexcept;
  ~ZcString() { OverwriteOwnRoom(); }

  // Shared constants: "\r\n", appended wherever an operation adds a line end;
  // the empty text passed wherever an argument holds no text; and the 31
  // punctuation characters ~!@#$%^&*()_+`-=\{}[]:";'<>,.?/ (no vertical bar)
  // that password ratings look for.
  static const ZcString& LineEnd();
  static const ZcString& Empty();
  static const ZcString& Punctuation();

  // Setting and appending.
  void Assign(const ZcString& other) { *this = other; }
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
  void Clear() { Overwrite(); }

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
  const ZcClearedText& Std() const { return m_Text; }
  ZcClearedText& Std() { return m_Text; }
  // A std::string copy of the text, which nothing clears: for a name or a
  // message handed on, never for a secret.
  std::string StdCopy() const { return std::string(m_Text.data(), m_Text.size()); }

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


  bool operator==(const ZcString& other) const { return Equals(other); }
  bool operator!=(const ZcString& other) const { return !Equals(other); }
  bool operator<(const ZcString& other) const { return m_Text < other.m_Text; }

  // Searches (ZcStringSearch.cpp). Positions are 0-based; -1 means not
  // found. Without case sensitivity A-Z and a-z compare equal.
  //
  // The first index where sub occurs wholly inside the string. An empty sub
  // is found at 0 in a non-empty string and nowhere in an empty one.
  bool Find(const ZcString& sub, bool caseSensitive, int32_t* position = nullptr) const;
  // Whether sub occurs at position, wholly inside the string.
  bool OccursAt(const ZcString& sub, int32_t position, bool caseSensitive) const;
  // Like Find from `start` on, passing over whitespace and/or the characters
  // of IsPunctuationChar on both sides. The match must begin on sub's first
  // character, so a sub that begins with an ignored character is never found;
  // an empty sub is never found.
  bool FindLoose(const ZcString& sub, bool caseSensitive, bool ignoreWhitespace, bool ignorePunctuation,
                 int32_t* position, int32_t start) const;
  int32_t FindChar(char c, int32_t start = 0) const;
  // The first index at or after start where the pattern's bytes occur; a
  // pattern of length 0 is found at start; -1 when start is past the end.
  int32_t FindBytes(const void* pattern, uint32_t start, uint32_t patternLength) const;
  char LastChar() const { return m_Text.empty() ? '\0' : m_Text.back(); }

  bool HasLetter() const;
  bool HasMixedCase() const;  // some a-z and some A-Z
  bool HasDigit() const;
  bool HasPunctuation() const;  // some character of Punctuation()
  bool IsOneRepeatedChar() const;  // not empty, every character the same
  bool IsAllDigits() const;  // true for an empty string
  int32_t CountCarriageReturns() const;
  // CR LF and LF CR count as one break each, every other CR or LF as one.
  int32_t CountLineBreaks() const;

  // Edits (ZcStringEdit.cpp).
  //
  // Replaces occurrences of find; text a replacement inserted is never
  // searched again. An empty find replaces nothing. True when any was replaced.
  bool Replace(const ZcString& find, const ZcString& replacement, bool caseSensitive, bool firstOnly);
  void RemovePrefix(const ZcString& prefix, bool caseSensitive);
  void Truncate(int32_t n);  // keeps the first n characters
  void EraseFront(int32_t n);
  void EraseAt(int32_t n);  // n counts from 1; out of range does nothing
  void InsertChar(char c, int32_t position);  // 0..length; out of range does nothing
  void PrependChar(char c) { m_Text.insert(m_Text.begin(), c); }
  bool TrimLeadingSpaces();  // spaces only, not TAB
  bool TrimTrailingWhitespace();  // TAB, LF, CR, space and NUL
  // Cuts the string at the first (or last) c, which goes too.
  bool CutAtChar(char c, bool caseSensitive, bool lastOccurrence);
  // When longer than n: the first n characters and ".." (keepEnd: ".." and
  // the last n characters).
  void Shorten(int32_t n, bool keepEnd);
  void MakeLower();

  // Text utilities (ZcStringText.cpp).
  //
  // Reads the line (or, with commaSeparates, the field) at position into out
  // and moves position past its delimiter; CR characters are dropped. False
  // at the end of the text, and for an empty text after the last delimiter.
  bool ReadLine(ZcString& out, uint32_t& position, bool commaSeparates, bool skipEmpty) const;
  // Breaks lines longer than width columns at a blank with CR LF; a TAB
  // reaches the next tab stop (platform/gdi/TabStops.h).
  bool WordWrap(int32_t width);
  // Replaces each TAB by spaces up to the next stop; stops count from the
  // start of the text, not of the line.
  bool ExpandTabs(int32_t tabWidth);
  // Up to `before` characters ahead of position and `after` from it on, each
  // whitespace run made one space.
  void Excerpt(ZcString& out, int32_t position, int32_t before, int32_t after) const;
  // The first run of letters and digits at or after start.
  bool NextAlnumRun(ZcString& out, int32_t start) const;
  // The text with every run of digits left-padded with '0' to width digits.
  void PadNumbers(ZcString& out, uint32_t width) const;
  // Puts the text on the clipboard as plain text; an empty text changes
  // nothing. True when the clipboard took the text.
  bool CopyToClipboard() const;

  // Number, hex and code text (ZcStringNumbers.cpp). Unless `append`, the
  // string is cleared first; `lineEnd` appends "\r\n" last. Never depends on
  // the process locale.
  //
  // Decimal; width counts digits only (the sign comes before the padding);
  // thousands puts ',' between groups of three digits.
  void AppendInt(int32_t value, uint32_t width, bool zeroPad, bool append, bool thousands = false,
                 bool lineEnd = false);
  // Upper-case hexadecimal of at least minDigits digits (0 with minDigits 0
  // gives no digit), after "0x" when prefix.
  void AppendHex(uint32_t value, int32_t minDigits, bool append, bool prefix, bool lineEnd = false);
  // Fixed decimals (0..kMaxDecimals), right-aligned in decimals + 2
  // characters; trimZeros drops trailing zeros and then a bare point.
  void AppendDouble(double value, int32_t decimals, bool trimZeros, bool append, bool lineEnd = false);
  static constexpr int32_t kMaxDecimals = 40;
  // The four bytes of the code, first character in the high byte, zero bytes included.
  void AppendFourCC(uint32_t code, bool append);
  // The first run of digits, made negative by a '-' right before it; wraps.
  int32_t ToInt() const;
  // Digits before and after the first '.', negative when a '-' comes before
  // the point; every other character is skipped.
  double ToDouble() const;
  // Lower-case hexadecimal of the bytes, after "0x" when prefix.
  void SetHexBytes(const void* bytes, uint32_t count, bool prefix);
  // Decodes the text in pairs into at most maxCount bytes, after a leading
  // "0x" (lower-case x only). Lenient on purpose, since salts typed by hand
  // decode whatever they hold: 0-9, then a-z and A-Z count 10-35 and anything
  // else 0; a pair gives (16 * first + second) mod 256 and an odd last
  // character is ignored. Returns the number of bytes stored.
  int32_t GetHexBytes(void* buffer, int32_t maxCount) const;

 private:
  // Overwrites the bytes, the buffer's spare room included, and empties the
  // string; the buffer stays for reuse.
  void Overwrite();
  // As the string ends: overwrites a text that lives in the string itself,
  // which no allocator frees; a block of the heap is overwritten as the
  // allocator frees it.
  void OverwriteOwnRoom();

  ZcClearedText m_Text;
};

// A copy of s with a-z turned into A-Z.
ZcString UpperCased(const ZcString& s);
// The characters of a four-character code, leaving out zero bytes.
ZcString FourCCToText(uint32_t code);
// The number at or after start, reading the lookalikes S, I, l, G and B as
// 5, 1, 1, 6 and 8; '.' is kept unless skipPoints. At most maxCount
// characters are examined.
bool ExtractDigitRun(const ZcString& source, uint32_t start, ZcString& out, bool skipPoints, int32_t maxCount);

// A list of strings in order of insertion with one flag byte (0 at
// construction) whose meaning belongs to its users; copies take the flag
// along. Comparing two lists compares their strings only.
class ZcStringList : public std::vector<ZcString> {
 public:
  using std::vector<ZcString>::vector;
  ZcStringList() = default;

  void Append(const ZcString& text) { push_back(text); }
  int32_t Count() const { return static_cast<int32_t>(size()); }
  uint8_t Flag() const { return m_Flag; }
  void SetFlag(uint8_t flag) { m_Flag = flag; }

  // The first entry that shares a prefix with text (ZcString::SharesPrefix,
  // not case-sensitive); -1 when none.
  int32_t FindPrefixMatch(const ZcString& text) const;
  // Appends the words of text, split at spaces; a double quote opens and
  // closes a run in which spaces belong to the word. Returns the number added.
  static int32_t SplitWords(ZcStringList& list, const ZcString& text);

 private:
  uint8_t m_Flag = 0;
};

// Free comparisons over NUL-terminated texts and byte ranges.
int16_t CompareText(const char* a, const char* b, bool caseSensitive);
int16_t CompareTextN(const char* a, const char* b, bool caseSensitive, int32_t n);  // exactly n bytes
int16_t CompareBytes(const void* a, const void* b, int32_t n);                      // exactly n bytes

// The character ZcString::IsSimilar compares in place of c.
char FoldLookalikeChar(char c);
