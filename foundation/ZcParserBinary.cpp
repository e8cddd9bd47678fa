// The binary encoding of ZcParser: fixed-width values in the stream's byte
// order, a 4-byte tag before a named value, length-prefixed strings and
// single-byte block markers. Plain floats and doubles stay in the machine's
// order; the ordered float follows the stream's.
//
// A reader recovers values by reading the kinds that were written, in order.
// A typed read given a name is the counterpart of a named write: it takes the
// tag before the value (the name cannot be recovered from its hash and is left
// as it is). A read past the end yields 0 and marks the stream's end of data.

#include <cstring>
#include <utility>
#include <vector>

#include "foundation/ZcParser.h"
#include "foundation/ZcStream.h"

namespace {

constexpr uint32_t kMaxStringLength = 0xFFFF;

}  // namespace

// --- Reads ------------------------------------------------------------------------

bool ZcParser::ReadBool(ZcString* name) {
  ReadTag(name);
  char c = '\0';
  ReadRawByte(c);
  return c != '\0';
}

char ZcParser::ReadChar(ZcString* name) {
  ReadTag(name);
  char c = '\0';
  ReadRawByte(c);
  return c;
}

uint8_t ZcParser::ReadUChar(ZcString* name) {
  ReadTag(name);
  char c = '\0';
  ReadRawByte(c);
  return static_cast<uint8_t>(c);
}

int16_t ZcParser::ReadInt16(ZcString* name) {
  ReadTag(name);
  int16_t value = 0;
  ReadOrdered(&value, sizeof value);
  return value;
}

uint16_t ZcParser::ReadUInt16(ZcString* name) {
  ReadTag(name);
  uint16_t value = 0;
  ReadOrdered(&value, sizeof value);
  return value;
}

int32_t ZcParser::ReadInt32(ZcString* name) {
  ReadTag(name);
  int32_t value = 0;
  ReadOrdered(&value, sizeof value);
  return value;
}

uint32_t ZcParser::ReadUInt32(ZcString* name) {
  ReadTag(name);
  uint32_t value = 0;
  ReadOrdered(&value, sizeof value);
  return value;
}

float ZcParser::ReadFloat(ZcString* name) {
  ReadTag(name);
  float value = 0.0f;
  ReadRawBytes(&value, sizeof value);
  return value;
}

float ZcParser::ReadOrderedFloat(ZcString* name) {
  ReadTag(name);
  float value = 0.0f;
  ReadOrdered(&value, sizeof value);
  return value;
}

double ZcParser::ReadDouble(ZcString* name) {
  ReadTag(name);
  double value = 0.0;
  ReadRawBytes(&value, sizeof value);
  return value;
}

namespace {

// The text of the bytes up to the first NUL among them.
ZcString TextUpToNul(const char* bytes, size_t count) {
  if (count == 0) return ZcString();
  const void* nul = std::memchr(bytes, '\0', count);
  const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : count;
  return ZcString(bytes, length);
}

}  // namespace

ZcClearedBytes ZcParser::ReadCountedBytes() {
  // At most 65535 bytes: the length field alone bounds the allocation.
  uint16_t length = 0;
  ReadOrdered(&length, sizeof length);
  ZcClearedBytes bytes(length);
  bytes.resize(ReadRawBytes(bytes.data(), length));
  return bytes;
}

void ZcParser::ReadString(ZcString& value, ZcString* name) {
  ReadTag(name);
  const ZcClearedBytes bytes = ReadCountedBytes();
  value = TextUpToNul(bytes.data(), bytes.size());
}

uint32_t ZcParser::ReadBytes(uint8_t* buffer, uint32_t count, int32_t /*unused*/) {
  return ReadRawBytes(buffer, count);
}

uint32_t ZcParser::ReadFourCC(ZcString* name) {
  ReadTag(name);
  uint32_t code = 0;
  ReadOrdered(&code, sizeof code);
  return code;
}

char ZcParser::ReadNamedValue(ZcString& value, ZcString* /*name*/) {
  ZcClearedBytes bytes = ReadCountedBytes();
  char ender = '\0';
  if (!bytes.empty() && IsOpenBraceChar(bytes.back())) {
    bytes.pop_back();
    ender = '{';
  }
  value = TextUpToNul(bytes.data(), bytes.size());
  return ender;
}

char ZcParser::ReadNamedValueRaw(ZcString& value, ZcString* name) { return ReadNamedValue(value, name); }

void ZcParser::ReadTag(const ZcString* name) {
  if (!name) return;
  uint32_t tag = 0;
  ReadOrdered(&tag, sizeof tag);
}

// --- Looking ahead ------------------------------------------------------------------

bool ZcParser::PeekRaw(void* bytes, uint32_t count) {
  if (!m_Stream || !bytes || count > 8 || m_Stream->HasError() || !m_Stream->IsRandomAccess()) return false;
  const uint32_t position = m_Stream->Tell();
  const uint32_t size = m_Stream->GetSize();
  if (position > size || size - position < count) return false;
  const bool complete = m_Stream->ReadRaw(bytes, count) == count;
  m_Stream->Seek(position);
  return complete;
}

bool ZcParser::PeekTag(uint32_t& tag) {
  uint8_t bytes[4];
  if (!PeekRaw(bytes, sizeof bytes)) return false;
  if (m_StreamLittleEndian != m_HostLittleEndian) {
    std::swap(bytes[0], bytes[3]);
    std::swap(bytes[1], bytes[2]);
  }
  std::memcpy(&tag, bytes, sizeof tag);
  return true;
}

bool ZcParser::ListAhead(uint32_t itemBytes, int32_t itemCount) {
  if (!m_Stream || m_Stream->HasError() || !m_Stream->IsRandomAccess()) return false;
  const uint32_t start = m_Stream->Tell();
  const uint64_t size = m_Stream->GetSize();
  uint64_t at = start;
  // The `count` bytes at `at`, when the input holds them.
  const auto byteAt = [this, &at, size](uint8_t* bytes, uint32_t count) {
    if (at > size || size - at < count) return false;
    m_Stream->Seek(static_cast<uint32_t>(at));
    return m_Stream->ReadRaw(bytes, count) == count;
  };
  uint8_t c = 0;
  bool fits = byteAt(&c, 1) && c == '(';
  ++at;
  int32_t items = 0;
  if (fits && itemCount < 0 && byteAt(&c, 1) && c == ')') {
    m_Stream->Seek(start);
    return true;
  }
  while (fits) {
    if (itemBytes == 0) {
      uint16_t length = 0;
      fits = byteAt(reinterpret_cast<uint8_t*>(&length), sizeof length);
      SwapToHostOrder16(&length);
      at += sizeof length + uint64_t{length};
    } else {
      at += itemBytes;
    }
    ++items;
    fits = fits && byteAt(&c, 1) && (c == ',' || c == ')');
    ++at;
    if (!fits || c == ')') break;
    // A comma after the last item of a fixed count ends no list of it.
    fits = itemCount < 0 || items < itemCount;
  }
  m_Stream->Seek(start);
  return fits && (itemCount < 0 || items == itemCount);
}

bool ZcParser::ReadMarker(char marker) {
  char c = '\0';
  if (ReadRawByte(c) && c == marker) return true;
  if (m_Stream) m_Stream->SetError();
  return false;
}

bool ZcParser::ReadListSeparator() {
  char c = '\0';
  if (!ReadRawByte(c)) return false;
  if (c == ',') return true;
  if (c != ')' && m_Stream) m_Stream->SetError();
  return false;
}

// --- Writes -----------------------------------------------------------------------

void ZcParser::WriteTag(const char* name) {
  const uint32_t tag = HashTagName(name);
  WriteOrdered(&tag, sizeof tag);
}

void ZcParser::WriteBool(bool value, const char* name, bool /*pending*/) {
  if (name) WriteTag(name);
  const uint8_t byte = value ? 1 : 0;
  WriteRawBytes(&byte, 1);
}

void ZcParser::WriteChar(char value, const char* name, bool /*pending*/) {
  if (name) WriteTag(name);
  WriteRawBytes(&value, 1);
}

void ZcParser::WriteUChar(uint8_t value, const char* name, bool /*pending*/) {
  if (name) WriteTag(name);
  WriteRawBytes(&value, 1);
}

void ZcParser::WriteInt16(int16_t value, const char* name, bool /*pending*/) {
  if (name) WriteTag(name);
  WriteOrdered(&value, sizeof value);
}

void ZcParser::WriteUInt16(uint16_t value, const char* name, bool /*pending*/) {
  if (name) WriteTag(name);
  WriteOrdered(&value, sizeof value);
}

void ZcParser::WriteInt32(int32_t value, const char* name, bool /*pending*/) {
  if (name) WriteTag(name);
  WriteOrdered(&value, sizeof value);
}

void ZcParser::WriteUInt32(uint32_t value, const char* name, bool /*pending*/) {
  if (name) WriteTag(name);
  WriteOrdered(&value, sizeof value);
}

void ZcParser::WriteFloat(float value, const char* name, bool /*pending*/, int16_t /*decimals*/) {
  if (name) WriteTag(name);
  WriteRawBytes(&value, sizeof value);
}

void ZcParser::WriteOrderedFloat(float value, const char* name, bool /*pending*/, int16_t /*decimals*/) {
  if (name) WriteTag(name);
  WriteOrdered(&value, sizeof value);
}

void ZcParser::WriteDouble(double value, const char* name, bool /*pending*/) {
  if (name) WriteTag(name);
  WriteRawBytes(&value, sizeof value);
}

void ZcParser::WriteString(const ZcString& value, const char* name, bool /*pending*/) {
  if (value.Size() > kMaxStringLength) {
    // A wrapped length would make every following value unreadable.
    if (ZcStream* stream = Stream()) stream->SetError();
    return;
  }
  if (name) WriteTag(name);
  const uint16_t length = static_cast<uint16_t>(value.Size());
  WriteOrdered(&length, sizeof length);
  WriteRawBytes(value.Std().data(), length);
}

uint32_t ZcParser::WriteBytes(const uint8_t* data, uint32_t count, bool /*newLineFirst*/) {
  return WriteRawBytes(data, count);
}

void ZcParser::WriteFourCC(uint32_t code, const char* name, bool /*pending*/) {
  if (name) WriteTag(name);
  WriteOrdered(&code, sizeof code);
}

// --- Layout and blocks ----------------------------------------------------------------

void ZcParser::NewLine() {}
void ZcParser::Space() {}
void ZcParser::Indent(int32_t /*delta*/) {}
void ZcParser::WriteIndent() {}

void ZcParser::OpenBlock(const char* /*name*/, char opener) { WriteRawBytes(&opener, 1); }

void ZcParser::Comma() {
  const char c = ',';
  WriteRawBytes(&c, 1);
}

void ZcParser::Semicolon() {
  const char c = ';';
  WriteRawBytes(&c, 1);
}

void ZcParser::CloseBlock(char closer) { WriteRawBytes(&closer, 1); }

void ZcParser::ReadOpenBlock(ZcString* /*name*/) {
  char opener = '\0';
  // At the end of the data no block is opened.
  if (ReadRawByte(opener)) PushBlock(opener);
}

bool ZcParser::ReadCloseBlock() {
  BlockEntry* top = TopBlock();
  const char expected = top ? ClosingCharFor(top->opener) : '\0';
  char c = '\0';
  const bool arrived = ReadRawByte(c);
  if (!top) return true;
  if (!arrived || c == expected) {
    PopBlock();
    return true;
  }
  // Not the closer: the byte begins the block's next value, so it is given
  // back for the read that follows.
  UnreadByte();
  return false;
}

// --- Tag hash ------------------------------------------------------------------------------

uint32_t HashTagName(const char* name) {
  if (!name) return 0;
  uint32_t code = 0;
  uint32_t group = 0;
  for (uint32_t i = 0; name[i] != '\0'; ++i) {
    const int32_t character = static_cast<signed char>(name[i]);
    group += static_cast<uint32_t>(character) << (8 * (i % 4));
    if (i % 4 == 3) {
      code = code * 5 + group;
      group = 0;
    }
  }
  if (group != 0) code = code * 5 + group;
  return code;
}
