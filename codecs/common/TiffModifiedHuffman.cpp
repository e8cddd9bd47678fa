/*
 * Expands a strip of run-length codes into packed one-bit rows by table lookup instead of
 * following the codes bit by bit. The code lists are spread once into a table of 8,192 slots for
 * each colour. The decoding loop peeks at 13 bits, finds the run and its code's length in the
 * current colour's table, and only then consumes that many bits, since consuming does not refill
 * the window. Each run moves the pixel position on, black runs are set in the cleared row, and the
 * reader moves to a byte boundary before the next row.
 */
#include "codecs/common/TiffModifiedHuffman.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// One code as text, a character a bit, so the tables can be compared with the standard by eye; its
// length is the text's length.
struct RunCode {
  int16_t run;
  const char* bits;
};

// ITU-T T.4: terminating codes (runs 0 to 63), then make-up codes.
constexpr RunCode kWhiteCodes[] = {
    {0, "00110101"},      {1, "000111"},       {2, "0111"},         {3, "1000"},         {4, "1011"},
    {5, "1100"},          {6, "1110"},         {7, "1111"},         {8, "10011"},        {9, "10100"},
    {10, "00111"},        {11, "01000"},       {12, "001000"},      {13, "000011"},      {14, "110100"},
    {15, "110101"},       {16, "101010"},      {17, "101011"},      {18, "0100111"},     {19, "0001100"},
    {20, "0001000"},      {21, "0010111"},     {22, "0000011"},     {23, "0000100"},     {24, "0101000"},
    {25, "0101011"},      {26, "0010011"},     {27, "0100100"},     {28, "0011000"},     {29, "00000010"},
    {30, "00000011"},     {31, "00011010"},    {32, "00011011"},    {33, "00010010"},    {34, "00010011"},
    {35, "00010100"},     {36, "00010101"},    {37, "00010110"},    {38, "00010111"},    {39, "00101000"},
    {40, "00101001"},     {41, "00101010"},    {42, "00101011"},    {43, "00101100"},    {44, "00101101"},
    {45, "00000100"},     {46, "00000101"},    {47, "00001010"},    {48, "00001011"},    {49, "01010010"},
    {50, "01010011"},     {51, "01010100"},    {52, "01010101"},    {53, "00100100"},    {54, "00100101"},
    {55, "01011000"},     {56, "01011001"},    {57, "01011010"},    {58, "01011011"},    {59, "01001010"},
    {60, "01001011"},     {61, "00110010"},    {62, "00110011"},    {63, "00110100"},    {64, "11011"},
    {128, "10010"},       {192, "010111"},     {256, "0110111"},    {320, "00110110"},   {384, "00110111"},
    {448, "01100100"},    {512, "01100101"},   {576, "01101000"},   {640, "01100111"},   {704, "011001100"},
    {768, "011001101"},   {832, "011010010"},  {896, "011010011"},  {960, "011010100"},  {1024, "011010101"},
    {1088, "011010110"},  {1152, "011010111"}, {1216, "011011000"}, {1280, "011011001"}, {1344, "011011010"},
    {1408, "011011011"},  {1472, "010011000"}, {1536, "010011001"}, {1600, "010011010"}, {1664, "011000"},
    {1728, "010011011"},
};

// A run of 64 or more takes a make-up code and then a terminating one: 70 black pixels are 64
// (0000001111) followed by 6 (0010). A run of exactly 64 still needs the terminating code for 0.
constexpr RunCode kBlackCodes[] = {
    {0, "0000110111"},     {1, "010"},            {2, "11"},             {3, "10"},
    {4, "011"},            {5, "0011"},           {6, "0010"},           {7, "00011"},
    {8, "000101"},         {9, "000100"},         {10, "0000100"},       {11, "0000101"},
    {12, "0000111"},       {13, "00000100"},      {14, "00000111"},      {15, "000011000"},
    {16, "0000010111"},    {17, "0000011000"},    {18, "0000001000"},    {19, "00001100111"},
    {20, "00001101000"},   {21, "00001101100"},   {22, "00000110111"},   {23, "00000101000"},
    {24, "00000010111"},   {25, "00000011000"},   {26, "000011001010"},  {27, "000011001011"},
    {28, "000011001100"},  {29, "000011001101"},  {30, "000001101000"},  {31, "000001101001"},
    {32, "000001101010"},  {33, "000001101011"},  {34, "000011010010"},  {35, "000011010011"},
    {36, "000011010100"},  {37, "000011010101"},  {38, "000011010110"},  {39, "000011010111"},
    {40, "000001101100"},  {41, "000001101101"},  {42, "000011011010"},  {43, "000011011011"},
    {44, "000001010100"},  {45, "000001010101"},  {46, "000001010110"},  {47, "000001010111"},
    {48, "000001100100"},  {49, "000001100101"},  {50, "000001010010"},  {51, "000001010011"},
    {52, "000000100100"},  {53, "000000110111"},  {54, "000000111000"},  {55, "000000100111"},
    {56, "000000101000"},  {57, "000001011000"},  {58, "000001011001"},  {59, "000000101011"},
    {60, "000000101100"},  {61, "000001011010"},  {62, "000001100110"},  {63, "000001100111"},
    {64, "0000001111"},    {128, "000011001000"}, {192, "000011001001"}, {256, "000001011011"},
    {320, "000000110011"}, {384, "000000110100"}, {448, "000000110101"}, {512, "0000001101100"},
    {576, "0000001101101"},  {640, "0000001001010"},  {704, "0000001001011"},  {768, "0000001001100"},
    {832, "0000001001101"},  {896, "0000001110010"},  {960, "0000001110011"},  {1024, "0000001110100"},
    {1088, "0000001110101"}, {1152, "0000001110110"}, {1216, "0000001110111"}, {1280, "0000001010010"},
    {1344, "0000001010011"}, {1408, "0000001010100"}, {1472, "0000001010101"}, {1536, "0000001011010"},
    {1600, "0000001011011"}, {1664, "0000001100100"}, {1728, "0000001100101"},
};

// Make-up codes both colours share.
constexpr RunCode kExtendedCodes[] = {
    {1792, "00000001000"},  {1856, "00000001100"},  {1920, "00000001101"},  {1984, "000000010010"},
    {2048, "000000010011"}, {2112, "000000010100"}, {2176, "000000010101"}, {2240, "000000010110"},
    {2304, "000000010111"}, {2368, "000000011100"}, {2432, "000000011101"}, {2496, "000000011110"},
    {2560, "000000011111"},
};

// The longest code has 13 bits; every pattern of 13 bits looks up the code
// it begins with in one step. Patterns no code begins with have length 0.
constexpr int32_t kLookupBits = 13;

// The default length of 0 is what marks a slot that no code claims, so a table must start out
// value-initialised.
struct Lookup {
  int16_t run = 0;
  int16_t length = 0;
};

using LookupTable = std::array<Lookup, 1u << kLookupBits>;

// Puts the code at the top of the 13 bits and fills a slot for every value the bits after it can
// have. Black run 2 (11) has 11 free bits, so it takes slots 6144 to 8191; a code of 13 bits takes
// a single slot.
void Enter(LookupTable& table, const RunCode& code) {
  const int32_t length = static_cast<int32_t>(std::strlen(code.bits));
  uint32_t pattern = 0;
  for (int32_t k = 0; k < length; ++k) pattern = (pattern << 1) | (code.bits[k] == '1' ? 1u : 0u);
  const int32_t free = kLookupBits - length;
  for (uint32_t tail = 0; tail < (1u << free); ++tail) table[(pattern << free) | tail] = Lookup{code.run, static_cast<int16_t>(length)};
}

template <size_t N>
LookupTable BuildTable(const RunCode (&codes)[N]) {
  // No T.4 code of one colour begins with another of that colour, the shared ones included, so no
  // slot is written twice and the order of entry does not matter.
  LookupTable table{};
  for (const RunCode& code : codes) Enter(table, code);
  for (const RunCode& code : kExtendedCodes) Enter(table, code);
  return table;
}

const LookupTable& WhiteTable() {
  // Built on the first call and shared by later ones; the language makes this initialisation
  // happen once even when threads race to it.
  static const LookupTable table = BuildTable(kWhiteCodes);
  return table;
}

const LookupTable& BlackTable() {
  static const LookupTable table = BuildTable(kBlackCodes);
  return table;
}

// Sets pixels [from, to) of a row to 1.
void SetPixels(uint8_t* row, int32_t from, int32_t to) {
  // Single bits up to a byte boundary, then whole bytes, then the remaining bits. Pixels 5 to 19
  // (from 5, to 20) set the low three bits of byte 0, all of byte 1 and the high four bits of byte
  // 2. An empty run touches nothing.
  while (from < to && (from & 7) != 0) {
    row[from >> 3] |= static_cast<uint8_t>(0x80 >> (from & 7));
    ++from;
  }
  const int32_t wholeBytes = (to - from) >> 3;
  if (wholeBytes > 0) {
    std::memset(row + (from >> 3), 0xFF, static_cast<size_t>(wholeBytes));
    from += wholeBytes << 3;
  }
  for (; from < to; ++from) row[from >> 3] |= static_cast<uint8_t>(0x80 >> (from & 7));
}

// The strip's bits, most significant first, in a window refilled a byte at
// a time; past the strip's end the window reads zero bits that no code can
// take.
class BitReader {
 public:
  explicit BitReader(TiffInputBuffer& input) : m_Input(input) {}

  bool HasBits() {
    Fill();
    return m_Count > 0;
  }

  uint32_t Peek() {
    Fill();
    if (m_Count >= kLookupBits) return static_cast<uint32_t>(m_Bits >> (m_Count - kLookupBits)) & ((1u << kLookupBits) - 1);
    // Fewer than 13 bits are left only at the strip's end. They move to the top of the pattern
    // with zeros below, so a last code shorter than 13 bits is still found.
    return static_cast<uint32_t>(m_Bits << (kLookupBits - m_Count)) & ((1u << kLookupBits) - 1);
  }

  // False when the strip holds fewer bits than asked.
  bool Consume(int32_t bits) {
    // The lookup may have matched a code with the help of the padding zeros; this refuses such a
    // code, because part of it is not in the strip.
    if (bits > m_Count) return false;
    m_Count -= bits;
    m_Bits &= (uint64_t{1} << m_Count) - 1;
    return true;
  }

  // The next row starts on the next byte of the data.
  void AlignToByte() { Consume(m_Count % 8); }

 private:
  void Fill() {
    uint8_t byte = 0;
    // Stopping above 48 bits keeps the count at 56 or less, so the word never overflows and the
    // mask's shift in Consume stays below 64.
    while (m_Count <= 48 && m_Input.Take(byte)) {
      m_Bits = (m_Bits << 8) | byte;
      m_Count += 8;
    }
  }

  TiffInputBuffer& m_Input;
  uint64_t m_Bits = 0;  // the low m_Count bits are the strip's next bits
  int32_t m_Count = 0;
};

}  // namespace

TiffStripResult TiffModifiedHuffmanDecode(const TiffStrip& strip, uint8_t* output, int32_t rows, size_t stride,
                                          int32_t width) {
  TiffInputBuffer input(strip);
  if (!input.Start()) return TiffStripResult{0, true};
  const LookupTable& white = WhiteTable();
  const LookupTable& black = BlackTable();
  // A partly used last byte counts whole: 1,728 pixels take 216 bytes and 1,729 take 217. A
  // negative width counts as 0.
  const size_t rowBytes = (static_cast<size_t>(std::max(width, 0)) + 7) / 8;
  BitReader bits(input);
  size_t written = 0;
  bool codesDamaged = false;
  // A strip that ends between two rows is no failure; `written` then shows how many rows came.
  for (int32_t r = 0; r < rows && bits.HasBits(); ++r) {
    uint8_t* row = output + static_cast<size_t>(r) * stride;
    // SetPixels only turns bits on, so old contents must go first. Bytes between the row's end and
    // the stride are not touched.
    std::memset(row, 0, rowBytes);
    int32_t pixels = 0;
    bool isWhite = true;
    for (;;) {
      const Lookup code = (isWhite ? white : black)[bits.Peek()];
      if (code.length == 0 || !bits.Consume(code.length)) {
        break;
      }
      // Tested before the cut below hides the excess: at pixel 8 of a 10-pixel row, a run of 5
      // would reach 13, so the strip is marked and the run ends at 10.
      codesDamaged = codesDamaged || pixels + code.run > width;
      const int32_t end = std::min(width, pixels + code.run);
      if (!isWhite) SetPixels(row, pixels, end);
      pixels = end;
      // Comes before the test for a full row: a white row of 1,728 pixels is full after its
      // make-up code, yet the terminating code for 0 must still be read or the next row would
      // start inside it. The colour stays the same too.
      if (code.run >= 64) continue;  // a make-up code: the terminating code follows
      if (pixels >= width) break;
      // Runs of 0 switch the colour as well, which is how a row that begins with black gets past
      // its opening white run.
      isWhite = !isWhite;
    }
    // The codes stopped before the row was full: the data is damaged here,
    // and what follows cannot be placed.
    if (pixels < width) return TiffStripResult{written, true, codesDamaged};
    written += rowBytes;
    // Whole bytes enter the window, so the bit count modulo 8 is the unread rest of the current
    // byte: with 21 bits left, 5 are dropped.
    bits.AlignToByte();
  }
  return TiffStripResult{written, false, codesDamaged};
}
