/*
 * Turns typed reads and writes on a byte stream into calls on the parser attached to it, so that
 * the parser decides how each value is laid out. The few byte-level helpers (end test, skipping,
 * line reading) go past the parser and rest on ReadRaw, GetSize and Tell alone. Stream and parser
 * point at each other: the stream holds a counted reference, the parser a back-pointer that must
 * be set whenever a parser is attached and cleared before the stream dies. While no parser is
 * attached, reads give fixed neutral values and writes are dropped. The peek buffer is separate
 * storage that the stream owns and wipes.
 */
#include "foundation/ZcStream.h"

#include <new>

#include "foundation/ZcDebug.h"
#include "foundation/ZcParser.h"
#include "foundation/ZcSecureZero.h"

// Adopt takes over the reference the new parser is born with, so no Release follows here as it
// does in UseBinaryParser and CopyFrom.
ZcStream::ZcStream() : m_Parser(ZcPtr<ZcParser>::Adopt(new ZcParser(this))) {}

ZcStream::~ZcStream() {
  FreePeekBuffer();
  // Someone else may still hold the parser; it must not reach a dead stream.
  if (ZcParser* parser = m_Parser.Get()) parser->SetStream(nullptr);
}

// --- Byte source ------------------------------------------------------------

bool ZcStream::AtEnd() {
  // A position past the size counts as the end too, and an empty stream is at its end from the
  // start.
  const uint32_t size = GetSize();
  const uint32_t position = Tell();
  return position >= size;
}

// Skips by reading into a scratch buffer, so it needs no seek, and returns the bytes really
// passed. With n = 600 and plenty of input it reads 256, 256 and 88. With only 300 bytes left it
// gets 256, then 44, which stops the loop, and returns 300 when the last request for 88 finds
// nothing.
uint32_t ZcStream::Skip(uint32_t n) {
  uint8_t piece[256];
  uint32_t total = 0;
  bool full = true;
  for (uint32_t i = 0; i < n / 256 && full; ++i) {
    const uint32_t got = ReadRaw(piece, 256);
    full = got == 256;
    total += got;
  }
  // The remainder is asked for even after a short piece.
  if (n % 256 != 0) total += ReadRaw(piece, n % 256);
  return total;
}

// Returns the number of characters put in the line, without its line end. Line ends before the
// first character are passed over, so blank lines vanish, except that with crEndsLine a leading
// '\r' gives an empty line. A result of 0 therefore means either such a line or the end of the
// input; AtEnd tells them apart.
int32_t ZcStream::ReadLine(ZcString& line, bool crEndsLine) {
  line.Clear();
  int32_t count = 0;
  bool done = false;
  bool gotText = false;
  char c = 0;
  // A read that fails ends the line as well, so a stream that reports more bytes than it can
  // deliver cannot keep this loop running.
  while (!done && !AtEnd() && ReadRaw(&c, 1) == 1) {
    const bool lineEnd = c == '\0' || c == '\n' || c == '\f' || c == '\r';
    if (!lineEnd) {
      line.AppendChar(c);
      gotText = true;
      ++count;
      continue;
    }
    // A "\r\n" pair needs no look-ahead: for "ab\r\ncd" the first call stops at '\r' with "ab",
    // and the next passes over the '\n', having no text yet, and returns "cd".
    if (gotText || (c == '\r' && crEndsLine)) done = true;
  }
  return count;
}

void ZcStream::Flush() {}

// --- Forwarding to the parser -------------------------------------------------
// A parser found disposed has been dropped by the validity rule; the stream
// then answers neutral values.

bool ZcStream::ReadBool(ZcString* name) {
  // The false given without a parser looks the same as a stored false; so do the zeros of the
  // numeric readers below.
  ZcParser* parser = GetParser();
  return parser ? parser->ReadBool(name) : false;
}
char ZcStream::ReadChar(ZcString* name) {
  ZcParser* parser = GetParser();
  return parser ? parser->ReadChar(name) : '\0';
}
uint8_t ZcStream::ReadUChar(ZcString* name) {
  ZcParser* parser = GetParser();
  return parser ? parser->ReadUChar(name) : 0;
}
int16_t ZcStream::ReadInt16(ZcString* name) {
  ZcParser* parser = GetParser();
  return parser ? parser->ReadInt16(name) : 0;
}
uint16_t ZcStream::ReadUInt16(ZcString* name) {
  ZcParser* parser = GetParser();
  return parser ? parser->ReadUInt16(name) : 0;
}
int32_t ZcStream::ReadInt32(ZcString* name) {
  ZcParser* parser = GetParser();
  return parser ? parser->ReadInt32(name) : 0;
}
uint32_t ZcStream::ReadUInt32(ZcString* name) {
  ZcParser* parser = GetParser();
  return parser ? parser->ReadUInt32(name) : 0;
}
float ZcStream::ReadFloat(ZcString* name) {
  ZcParser* parser = GetParser();
  return parser ? parser->ReadFloat(name) : 0.0f;
}
float ZcStream::ReadOrderedFloat(ZcString* name) {
  ZcParser* parser = GetParser();
  return parser ? parser->ReadOrderedFloat(name) : 0.0f;
}
double ZcStream::ReadDouble(ZcString* name) {
  ZcParser* parser = GetParser();
  return parser ? parser->ReadDouble(name) : 0.0;
}
void ZcStream::ReadString(ZcString& value, ZcString* name) {
  if (ZcParser* parser = GetParser()) {
    parser->ReadString(value, name);
    return;
  }
  // Cleared so that the caller does not take text left from an earlier read for the value.
  value.Clear();
}
uint32_t ZcStream::ReadBytes(uint8_t* data, uint32_t count, bool flag) {
  ZcParser* parser = GetParser();
  return parser ? parser->ReadBytes(data, count, flag ? 1 : 0) : 0;
}
uint32_t ZcStream::ReadFourCC(ZcString* name) {
  ZcParser* parser = GetParser();
  return parser ? parser->ReadFourCC(name) : 0;
}
char ZcStream::ReadNamedValue(ZcString& value, ZcString* name) {
  if (ZcParser* parser = GetParser()) return parser->ReadNamedValue(value, name);
  value.Clear();
  return '\0';
}
char ZcStream::ReadNamedValueRaw(ZcString& value, ZcString* name) {
  if (ZcParser* parser = GetParser()) return parser->ReadNamedValueRaw(value, name);
  value.Clear();
  return '\0';
}

void ZcStream::WriteBool(bool value, const char* name, bool pending) {
  if (ZcParser* parser = GetParser()) parser->WriteBool(value, name, pending);
}
void ZcStream::WriteChar(char value, const char* name, bool pending) {
  if (ZcParser* parser = GetParser()) parser->WriteChar(value, name, pending);
}
void ZcStream::WriteUChar(uint8_t value, const char* name, bool pending) {
  if (ZcParser* parser = GetParser()) parser->WriteUChar(value, name, pending);
}
void ZcStream::WriteInt16(int16_t value, const char* name, bool pending) {
  if (ZcParser* parser = GetParser()) parser->WriteInt16(value, name, pending);
}
void ZcStream::WriteUInt16(uint16_t value, const char* name, bool pending) {
  if (ZcParser* parser = GetParser()) parser->WriteUInt16(value, name, pending);
}
void ZcStream::WriteInt32(int32_t value, const char* name, bool pending) {
  if (ZcParser* parser = GetParser()) parser->WriteInt32(value, name, pending);
}
void ZcStream::WriteUInt32(uint32_t value, const char* name, bool pending) {
  if (ZcParser* parser = GetParser()) parser->WriteUInt32(value, name, pending);
}
void ZcStream::WriteFloat(float value, const char* name, bool pending, int32_t decimals) {
  // The parser takes the decimals in 16 bits, so the count must fit an int16_t; 70000 would arrive
  // as 4464.
  if (ZcParser* parser = GetParser()) parser->WriteFloat(value, name, pending, static_cast<int16_t>(decimals));
}
void ZcStream::WriteOrderedFloat(float value, const char* name, bool pending, int32_t decimals) {
  if (ZcParser* parser = GetParser()) {
    parser->WriteOrderedFloat(value, name, pending, static_cast<int16_t>(decimals));
  }
}
void ZcStream::WriteDouble(double value, const char* name, bool pending) {
  if (ZcParser* parser = GetParser()) parser->WriteDouble(value, name, pending);
}
void ZcStream::WriteString(const ZcString& text, const char* name, bool pending) {
  if (ZcParser* parser = GetParser()) parser->WriteString(text, name, pending);
}
void ZcStream::WriteBytes(const uint8_t* data, uint32_t count, bool flag) {
  if (ZcParser* parser = GetParser()) parser->WriteBytes(data, count, flag);
}
void ZcStream::WriteFourCC(uint32_t code, const char* name, bool pending) {
  if (ZcParser* parser = GetParser()) parser->WriteFourCC(code, name, pending);
}

ZcStreamable* ZcStream::ReadObject() {
  ZcParser* parser = GetParser();
  return parser ? parser->ReadObject() : nullptr;
}
void ZcStream::WriteObject(ZcStreamable* object) {
  if (ZcParser* parser = GetParser()) parser->WriteObject(object);
}
void ZcStream::NewLine() {
  if (ZcParser* parser = GetParser()) parser->NewLine();
}
void ZcStream::Space() {
  if (ZcParser* parser = GetParser()) parser->Space();
}
void ZcStream::Indent(int32_t delta) {
  if (ZcParser* parser = GetParser()) parser->Indent(delta);
}
void ZcStream::OpenBlock(const char* name, char opener) {
  if (ZcParser* parser = GetParser()) parser->OpenBlock(name, opener);
}
void ZcStream::Comma() {
  if (ZcParser* parser = GetParser()) parser->Comma();
}
void ZcStream::Semicolon() {
  if (ZcParser* parser = GetParser()) parser->Semicolon();
}
void ZcStream::CloseBlock(char closer) {
  if (ZcParser* parser = GetParser()) parser->CloseBlock(closer);
}
void ZcStream::ReadOpenBlock(ZcString* name) {
  if (ZcParser* parser = GetParser()) parser->ReadOpenBlock(name);
}
bool ZcStream::ReadCloseBlock() {
  // Without a parser nothing more can be read: every block counts as closed.
  ZcParser* parser = GetParser();
  // Answering false here would keep a caller that reads items until the block closes in its loop
  // for good.
  return parser ? parser->ReadCloseBlock() : true;
}
void ZcStream::PushBlock(char opener) {
  if (ZcParser* parser = GetParser()) parser->PushBlock(opener);
}

// --- Encoder attachment -------------------------------------------------------

ZcParser* ZcStream::GetParser() const { return m_Parser.Get(); }

void ZcStream::SetParser(ZcParser* parser, bool /*flag*/) {
  if (!parser) {
    // A null parser is refused and the stream keeps the one it has.
    ZcAssert(false, "parser != nil");
    return;
  }
  ZcParser* old = m_Parser.Get();
  // This must come before the assignment below, which may drop the last reference to the old
  // parser. Attaching the same parser again copies nothing.
  if (old && old != parser) parser->CopySettingsFrom(*old);
  // The stream takes a reference of its own; the caller still holds the one it came with and must
  // release it.
  m_Parser = ZcPtr<ZcParser>(parser);
  parser->SetStream(this);
}

// Works on the stream passed in, which keeps its parser settings because SetParser carries them
// over to the new parser.
void ZcStream::UseBinaryParser(ZcStream* stream) {
  if (!stream) return;
  ZcParser* parser = new ZcParser(stream);
  stream->SetParser(parser, true);
  // Drops the creator's reference, which leaves the stream's as the owner. Released before
  // SetParser, the parser would be gone when it is attached.
  parser->Release();
}

bool ZcStream::IsLittleEndian() const {
  ZcParser* parser = GetParser();
  return parser ? parser->IsLittleEndian() : false;
}
// The byte order lives in the parser, not in the stream, so setting it while no parser is attached
// has no lasting effect.
void ZcStream::SetLittleEndian(bool littleEndian) {
  if (ZcParser* parser = GetParser()) parser->SetLittleEndian(littleEndian);
}
bool ZcStream::HostIsLittleEndian() const {
  ZcParser* parser = GetParser();
  return parser ? parser->HostIsLittleEndian() : true;
}
void ZcStream::ToHostOrder16(uint16_t* value) {
  if (ZcParser* parser = GetParser()) parser->SwapToHostOrder16(value);
}
// Uses the same call as ToHostOrder16, since swapping two bytes undoes itself: 0x1234 becomes
// 0x3412 and then 0x1234 again.
void ZcStream::FromHostOrder16(uint16_t* value) {
  if (ZcParser* parser = GetParser()) parser->SwapToHostOrder16(value);
}

// Takes over the names, the version and the form of the parser, but neither the content nor the
// position nor the peek buffer. When the source has no parser, this stream keeps its own.
void ZcStream::CopyFrom(const ZcStream& other) {
  m_Name = other.m_Name;
  m_FileName = other.m_FileName;
  m_SourcePath = other.m_SourcePath;
  m_Version = other.m_Version;
  ZcParser* source = other.GetParser();
  if (!source) return;
  // A parser's back-pointer names one stream: the copy gets its own parser of
  // the same form.
  ZcParser* own = source->NewParserFor(this);
  SetParser(own, true);
  own->Release();
  // SetParser has just filled the new parser with the settings of this stream's former one, so the
  // source's settings must be copied after it to win.
  own->CopySettingsFrom(*source);
  own->SetLittleEndian(source->IsLittleEndian());
}

// --- Peek buffer ----------------------------------------------------------------

uint8_t* ZcStream::AllocatePeekBuffer(uint32_t size) {
  // Only one peek buffer exists at a time: a pointer from an earlier call is dead from here on.
  FreePeekBuffer();
  // A size of 0 still allocates one byte, so a null result means only that memory ran out. The
  // trailing parentheses zero the bytes, so a part that is never filled reads as 0.
  m_PeekBuffer = new (std::nothrow) uint8_t[size == 0 ? 1 : size]();
  m_PeekSize = m_PeekBuffer ? size : 0;
  return m_PeekBuffer;
}

// May be called at any time and repeatedly, since the fields are reset. The wipe must come before
// the delete and relies on m_PeekSize being the size asked for.
void ZcStream::FreePeekBuffer() {
  // The first bytes of a decrypted file pass through here on their way to
  // the codec choice.
  if (m_PeekBuffer) ZcSecureZero(m_PeekBuffer, m_PeekSize);
  delete[] m_PeekBuffer;
  m_PeekBuffer = nullptr;
  m_PeekSize = 0;
}

// --- Free functions ---------------------------------------------------------------

const ZcString& StreamEndMarker() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const ZcString kEnd("END");
  return kEnd;
}

// These wrappers use the stream without testing it, so it must not be null; a stream without a
// parser is fine and drops the value.
void StreamWriteBool(ZcStream* stream, bool value, const char* name, bool pending) {
  stream->WriteBool(value, name, pending);
}
void StreamWriteChar(ZcStream* stream, char value, const char* name, bool pending) {
  stream->WriteChar(value, name, pending);
}
void StreamWriteInt16(ZcStream* stream, int16_t value, const char* name, bool pending) {
  stream->WriteInt16(value, name, pending);
}
void StreamWriteInt32(ZcStream* stream, int32_t value, const char* name, bool pending) {
  stream->WriteInt32(value, name, pending);
}
void StreamWriteFloat(ZcStream* stream, float value, const char* name, bool pending, int32_t decimals) {
  stream->WriteFloat(value, name, pending, decimals);
}
void StreamWriteDouble(ZcStream* stream, double value, const char* name, bool pending) {
  stream->WriteDouble(value, name, pending);
}
void StreamWriteString(ZcStream* stream, const ZcString& text, const char* name, bool pending) {
  stream->WriteString(text, name, pending);
}
void StreamWriteFourCC(ZcStream* stream, uint32_t code, const char* name, bool pending) {
  stream->WriteFourCC(code, name, pending);
}
// The parser is called directly here, so a caller that got it from GetParser must rule out null
// first.
void ParserParseChar(ZcParser* parser, char& out, const ZcString& token) { parser->ParseChar(out, token); }
void ParserParseInt16(ZcParser* parser, int16_t& out, const ZcString& token) { parser->ParseInt16(out, token); }
void ParserParseInt32(ZcParser* parser, int32_t& out, const ZcString& token) { parser->ParseInt32(out, token); }
void ParserParseFloat(ZcParser* parser, float& out, const ZcString& token) { parser->ParseFloat(out, token); }
void ParserParseDouble(ZcParser* parser, double& out, const ZcString& token) { parser->ParseDouble(out, token); }
void ParserParseString(ZcParser* parser, ZcString& out, const ZcString& token) { parser->ParseString(out, token); }
void ParserParseFourCC(ZcParser* parser, uint32_t& out, const ZcString& token) { parser->ParseFourCC(out, token); }

// Maps 0 to 3 to a letter, so 2 gives 'F'. Any other value is cut to its low byte, which lets a
// value that is already a letter pass unchanged: 65 gives 'A'.
char TypeLetter(int32_t value) {
  static constexpr char kLetters[] = {'A', 'L', 'F', 'O'};
  if (value >= 0 && value < 4) return kLetters[value];
  return static_cast<char>(value & 0xFF);
}
