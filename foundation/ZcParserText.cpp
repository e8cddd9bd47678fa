// The reading half of ZcParserText: the tokenizer and the typed reads built
// on it. The writing half is in ZcParserTextWriter.cpp.

#include "foundation/ZcParserText.h"

#include <cstring>

#include "foundation/ZcCharClass.h"
#include "foundation/ZcStream.h"


// Turns character text into typed values. Nearly every typed read goes through ReadValueToken to
// ReadToken, which gathers one token and splits off a name written before a parenthesis; the token
// is then converted. ReadBytes and ReadOpenBlock take raw characters instead. Blocks span three
// calls: ReadOpenBlock pushes an entry, ReadToken marks it closed on meeting its closer, and
// ReadCloseBlock pops it. All of them share m_EndOfInput, which stops further reading once set.
ZcParserText::ZcParserText(ZcStream* stream)
    : ZcParser(stream),
      m_IndentUnit("\t"),
      m_Separators(" \t,\n\r;\\"),
      m_Openers("{('"),
      m_Quotes("\"") {}

ZcParserText::~ZcParserText() = default;

ZcString ZcParserText::ClassName() const { return ZcString("ZcParserText"); }

ZcParser* ZcParserText::NewParserFor(ZcStream* stream) const { return new ZcParserText(stream); }

void ZcStream::UseTextParser(ZcStream* stream) {
  if (!stream) return;
  // A text parser already in place is kept along with its open blocks and end-of-input state. The
  // cast also yields null for a stream that has no parser, which then gets one.
  if (dynamic_cast<ZcParserText*>(stream->GetParser())) return;
  ZcParser* parser = new ZcParserText(stream);
  stream->SetParser(parser, true);
  // Gives up the reference held here, so the pointer must not be used after this.
  parser->Release();
}

bool ZcParserText::IsSeparator(char c) const { return m_Separators.Std().find(c) != std::string::npos; }

bool ZcParserText::IsQuoteChar(char c) const { return m_Quotes.Std().find(c) != std::string::npos; }

// Expects a quote at both ends: text is kept only after an opening quote, so a token without one
// loses its characters. Quotes further in are kept, so "a"b" becomes a"b.
void ZcParserText::StripQuotes(ZcString& token) const {
  const ZcString kept = token;
  const ZcClearedText& copy = kept.Std();
  token.Clear();
  bool keeping = false;
  for (size_t i = 0; i < copy.size(); ++i) {
    const char c = copy[i];
    if (IsQuoteChar(c) && (i == 0 || i + 1 == copy.size())) {
      keeping = !keeping;
      continue;
    }
    if (keeping) token.AppendChar(c);
  }
}

// --- The tokenizer -------------------------------------------------------------------

namespace {

// The state of one ReadToken call.
struct TokenState {
  bool collected = false;
  bool inQuotes = false;
  bool inApostrophes = false;
  bool nameTaken = false;
  bool inComment = false;
  bool escapePending = false;
  bool parenthesisOpen = false;
  bool finished = false;
  char result = '\0';
  // The preceding raw character, even one that was skipped or ended up in no token; it serves to
  // spot the second slash of a comment.
  char previous = '\0';
  char current = '\0';
};

// Any character without a special meaning stands for itself, which is how an escaped quote or
// backslash gets into a string.
char EscapedChar(char c) {
  if (c == 'n') return '\n';
  if (c == 'r') return '\r';
  return c;
}

}  // namespace

// Returns '{' when an opening brace ended the token, otherwise '\0'. The order of the tests below
// matters, since each one claims its character before the later ones see it. For example,
// Size(3,4) gives the name Size and the value 3,4.
char ZcParserText::ReadToken(ZcString& value, ZcString& name, bool literalQuotes) {
  value.Clear();
  name.Clear();
  TokenState s;
  int32_t count = 0;
  while (!m_EndOfInput && !s.finished && count < kTokenLimit) {
    if (++count >= kTokenLimit) m_EndOfInput = true;  // this character is still handled
    char c = '\0';
    if (!ReadRawByte(c)) {
      m_EndOfInput = true;
      break;
    }
    s.previous = s.current;
    s.current = c;

    // Comes before the quote test, so an escaped quote does not end the string.
    if (s.escapePending) {
      value.AppendChar(EscapedChar(c));
      s.collected = true;
      s.escapePending = false;
      continue;
    }
    if (s.inComment) {
      // A CR ends the comment and goes with it. An LF ends it too and is then
      // an ordinary character, so LF-only input reads as CR LF input does.
      if (c != '\r' && c != '\n') continue;
      s.inComment = false;
      if (c == '\r') continue;
    }
    if (!literalQuotes && IsQuoteChar(c)) {
      s.inQuotes = !s.inQuotes;
      // The quote stays in the value until the end, so that "" still counts as a token and the
      // final step can recognise quoted text.
      value.AppendChar(c);
      s.collected = true;
      continue;
    }
    if (s.inQuotes && c == '\\') {
      s.escapePending = true;
      continue;
    }
    if (!s.inQuotes && c == '/' && s.previous == '/') {
      s.inComment = true;
      // The first slash was already stored as an ordinary character and is taken back. After 12//x
      // the 12 remains and the line end finishes it; if nothing remains, the search for a token
      // starts afresh.
      if (!value.IsEmpty()) value.Std().pop_back();
      if (value.IsEmpty()) s.collected = false;
      continue;
    }
    // Only whitespace is skipped ahead of a token. A leading comma falls through to the separator
    // test and yields an empty value.
    if (!s.collected && IsWhitespace(c)) continue;
    // Tested before the block closer, so in a block opened by '(' the parenthesis ending Size(3)
    // is not taken for the end of the block.
    if (!s.inQuotes && s.parenthesisOpen && c == ')') {
      s.finished = true;
      continue;
    }
    if (!s.inQuotes) {
      BlockEntry* top = TopBlock();
      if (top && c == ClosingCharFor(top->opener)) {
        // The entry is only marked, because the value before the closer must still be returned;
        // ReadCloseBlock pops it afterwards.
        top->closed = true;
        s.finished = true;
        continue;
      }
    }
    if (!s.inQuotes && IsOpenBraceChar(c)) {
      // The brace is consumed here but no block is pushed; the result is the caller's only sign of
      // it.
      s.result = '{';
      s.finished = true;
      continue;
    }
    if (!s.inQuotes && c == '\'') {
      s.inApostrophes = !s.inApostrophes;
      value.AppendChar(c);
      s.collected = true;
      continue;
    }
    if (!s.inQuotes && !s.inApostrophes && !s.parenthesisOpen && IsSeparator(c)) {
      s.finished = true;
      if (c == '\n' || c == '\r') m_AtLineStart = true;
      continue;
    }
    // Only the first parenthesis splits off a name. From there on separators belong to the value,
    // up to the closing parenthesis.
    if (!s.inQuotes && !s.nameTaken && c == '(') {
      name = value;
      value.Clear();
      s.nameTaken = true;
      s.parenthesisOpen = true;
      continue;
    }
    value.AppendChar(c);
    s.collected = true;
  }

  // Runs while quotes are still on, so quoted text that begins with the prefix is not substituted.
  if (!value.IsEmpty() && value.At(0) == SymbolPrefix()) SubstituteSymbol(value);
  if (value.Length() >= 2 && value.At(0) == '"' && value.At(value.Length() - 1) == '"') StripQuotes(value);
  return s.result;
}

// --- Typed reads -----------------------------------------------------------------------

ZcString ZcParserText::ReadValueToken(ZcString* name, bool literalQuotes, char* ender) {
  ZcString value;
  ZcString tokenName;
  const char result = ReadToken(value, tokenName, literalQuotes);
  // Overwritten even when the token carried no name, which leaves it empty.
  if (name) *name = tokenName;
  if (ender) *ender = result;
  return value;
}

int32_t ZcParserText::ReadIntegerToken(ZcString* name) { return ParseIntegerText(ReadValueToken(name, false)); }

uint32_t ZcParserText::ReadUnsignedToken(ZcString* name) { return ParseUnsignedText(ReadValueToken(name, false)); }

double ZcParserText::ReadDecimalToken(ZcString* name) { return ParseDecimalText(ReadValueToken(name, false)); }

bool ZcParserText::ReadBool(ZcString* name) {
  bool value = true;
  ParseBool(value, ReadValueToken(name, false));
  return value;
}

char ZcParserText::ReadChar(ZcString* name) {
  char value = '\0';
  ParseChar(value, ReadValueToken(name, false));
  return value;
}

uint8_t ZcParserText::ReadUChar(ZcString* name) {
  const ZcString token = ReadValueToken(name, false);
  // A letter gives its own character code, so A reads as 65; other text is read as a number and
  // cut to its low eight bits, 300 becoming 44.
  if (!token.IsEmpty() && IsLetter(token.At(0))) return static_cast<uint8_t>(token.At(0));
  return static_cast<uint8_t>(ParseUnsignedText(token) & 0xFF);
}

int16_t ZcParserText::ReadInt16(ZcString* name) {
  // Keeps the low 16 bits, so 40000 reads as -25536.
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(ReadIntegerToken(name)) & 0xFFFF));
}

uint16_t ZcParserText::ReadUInt16(ZcString* name) {
  // The signed parser, so -1 reads as 65535.
  return static_cast<uint16_t>(static_cast<uint32_t>(ReadIntegerToken(name)) & 0xFFFF);
}

int32_t ZcParserText::ReadInt32(ZcString* name) { return ReadIntegerToken(name); }

uint32_t ZcParserText::ReadUInt32(ZcString* name) { return ReadUnsignedToken(name); }

float ZcParserText::ReadFloat(ZcString* name) {
  float value = 0.0f;
  ParseFloat(value, ReadValueToken(name, false));
  return value;
}

double ZcParserText::ReadDouble(ZcString* name) { return ReadDecimalToken(name); }

void ZcParserText::ReadString(ZcString& value, ZcString* name) { value = ReadValueToken(name, false); }

char ZcParserText::ReadNamedValue(ZcString& value, ZcString* name) {
  char ender = '\0';
  value = ReadValueToken(name, false, &ender);
  return ender;
}

char ZcParserText::ReadNamedValueRaw(ZcString& value, ZcString* name) {
  char ender = '\0';
  // Quotes do not shield separators here: "a b" ends at the space and gives "a with its quote.
  value = ReadValueToken(name, true, &ender);
  return ender;
}

uint32_t ZcParserText::ReadFourCC(ZcString* name) {
  const ZcString read = ReadValueToken(name, false);
  const ZcClearedText& token = read.Std();
  const auto byteAt = [&token](size_t i) -> uint32_t {
    // Positions past the end count as zero, so a bare AB gives 0x41420000.
    return i < token.size() ? static_cast<uint8_t>(token[i]) : 0u;
  };
  const auto codeFrom = [&byteAt](size_t first) {
    // The first character goes into the highest byte whatever the host's byte order: ABCD gives
    // 0x41424344.
    return (byteAt(first) << 24) | (byteAt(first + 1) << 16) | (byteAt(first + 2) << 8) | byteAt(first + 3);
  };
  if (!token.empty() && token[0] == '\'') {
    if (token.size() == 1 || token[1] == '\'') return 0;
    return codeFrom(1);
  }
  if (!token.empty() && IsLetter(token[0])) return codeFrom(0);
  uint32_t code = 0;
  for (char c : token) {
    // Characters other than digits are skipped, and a large number wraps at 32 bits.
    if (c >= '0' && c <= '9') code = code * 10 + static_cast<uint32_t>(c - '0');
  }
  return code;
}

uint32_t ZcParserText::ReadBytes(uint8_t* buffer, uint32_t count, int32_t /*unused*/) {
  if (!buffer) return 0;
  uint32_t stored = 0;
  while (!m_EndOfInput && stored < count) {
    int digits[2];
    int seen = 0;
    while (seen < 2) {
      char c = '\0';
      if (!ReadRawByte(c)) {
        // A byte with only one digit is not stored.
        m_EndOfInput = true;
        break;
      }
      // Anything but a hex digit is skipped, even between the two digits of a byte, so 4 1 gives
      // 0x41.
      if (IsHexDigit(c)) digits[seen++] = HexDigitValue(c);
    }
    if (seen < 2) break;
    buffer[stored++] = static_cast<uint8_t>(digits[0] * 16 + digits[1]);
  }
  // The unread rest of the buffer is zeroed; the return value tells how many bytes were really
  // read.
  if (stored < count) std::memset(buffer + stored, 0, count - stored);
  return stored;
}

// --- Block reads --------------------------------------------------------------------------

void ZcParserText::ReadOpenBlock(ZcString* name) {
  if (name) name->Clear();
  ZcStream* stream = Stream();
  while (!m_EndOfInput && stream && !stream->AtEnd()) {
    char c = '\0';
    if (!ReadRawByte(c)) return;
    if (m_Openers.Std().find(c) != std::string::npos) {
      PushBlock(c);
      return;
    }
    // Separators are dropped from the name rather than ending it: My Block { gives MyBlock.
    if (name && !IsSeparator(c)) name->AppendChar(c);
  }
}

// Consumes no input; it reports what the last token read found. In {1,2} reading 1 stops at the
// comma and this returns false, while reading 2 meets the brace and this returns true.
bool ZcParserText::ReadCloseBlock() {
  BlockEntry* top = TopBlock();
  if (!top) return true;
  // Once the input has ended no token can close the block: report it closed
  // so that every reader loop ends.
  if (!top->closed && !m_EndOfInput) return false;
  PopBlock();
  return true;
}
