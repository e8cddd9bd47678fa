// The parts of ZcParser both encodings share: construction, object records and
// the object table, the nesting stack, symbols, block skipping and access to
// the stream's raw bytes. The binary encoding is in ZcParserBinary.cpp, the
// token converters in ZcParserTokens.cpp.

#include "foundation/ZcParser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/ZcDebug.h"
#include "foundation/ZcCharClass.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStream.h"

namespace {

bool MachineIsLittleEndian() {
  const uint16_t one = 1;
  uint8_t first = 0;
  std::memcpy(&first, &one, 1);
  return first != 0;
}

// Class names of old files that are read as another class.
struct ClassNameSubstitution {
  const char* stored;
  const char* readAs;
};
constexpr ClassNameSubstitution kClassNameSubstitutions[] = {
    {"ZcFilePath", "ZcStringPref"},
};

void SubstituteClassName(ZcString& text) {
  for (const ClassNameSubstitution& entry : kClassNameSubstitutions) {
    if (text.EqualsText(entry.stored)) {
      text.SetText(entry.readAs);
      return;
    }
  }
}

bool IsObjectIndex(int32_t index) { return index >= 0 && index <= ZcParser::kMaxObjectIndex; }

}  // namespace

ZcParser::ZcParser(ZcStream* stream) : m_HostLittleEndian(MachineIsLittleEndian()), m_Stream(stream) {}

ZcParser::~ZcParser() = default;

ZcString ZcParser::ClassName() const { return ZcString("ZcParser"); }

ZcParser* ZcParser::NewParserFor(ZcStream* stream) const { return new ZcParser(stream); }

void ZcParser::SwapToHostOrder16(uint16_t* value) const {
  if (!value || m_StreamLittleEndian == m_HostLittleEndian) return;
  *value = static_cast<uint16_t>((*value >> 8) | (*value << 8));
}

void ZcParser::CopySettingsFrom(const ZcParser& other) {
  m_SymbolPrefix = other.m_SymbolPrefix;
  if (&other == this) return;
  m_Symbols = ZcStringPairList();
  for (const ZcStringPair& symbol : other.m_Symbols) m_Symbols.Append(symbol);
}

// --- Raw bytes ------------------------------------------------------------------

uint32_t ZcParser::ReadRawBytes(void* buffer, uint32_t n) {
  if (n == 0 || !buffer) return 0;
  uint32_t got = 0;
  if (m_Stream && !m_Stream->HasError()) got = m_Stream->ReadRaw(buffer, n);
  if (got > n) got = n;
  if (got < n) {
    std::memset(static_cast<uint8_t*>(buffer) + got, 0, n - got);
    if (m_Stream) m_Stream->SetEndOfData();
  }
  return got;
}

uint32_t ZcParser::WriteRawBytes(const void* buffer, uint32_t n) {
  if (n == 0) return 0;
  if (!m_Stream || !buffer) return 0;
  const uint32_t written = m_Stream->WriteRaw(buffer, n);
  if (written != n) m_Stream->SetError();
  return written;
}

bool ZcParser::ReadRawByte(char& c) {
  c = '\0';
  return ReadRawBytes(&c, 1) == 1;
}

void ZcParser::UnreadByte() {
  if (!m_Stream || !m_Stream->IsRandomAccess()) return;
  const uint32_t position = m_Stream->Tell();
  if (position > 0) m_Stream->Seek(position - 1);
}

void ZcParser::WriteOrdered(const void* value, uint32_t size) {
  uint8_t bytes[8];
  std::memcpy(bytes, value, size);
  if (m_StreamLittleEndian != m_HostLittleEndian) {
    for (uint32_t i = 0; i < size / 2; ++i) std::swap(bytes[i], bytes[size - 1 - i]);
  }
  WriteRawBytes(bytes, size);
}

bool ZcParser::ReadOrdered(void* value, uint32_t size) {
  uint8_t bytes[8];
  const bool complete = ReadRawBytes(bytes, size) == size;
  if (m_StreamLittleEndian != m_HostLittleEndian) {
    for (uint32_t i = 0; i < size / 2; ++i) std::swap(bytes[i], bytes[size - 1 - i]);
  }
  std::memcpy(value, bytes, size);
  return complete;
}

// --- Object records -------------------------------------------------------------

void ZcParser::WriteRecordHead(const ZcString& className, int32_t number) {
  if (IsTextForm()) {
    if (number >= 0) {
      WriteInt32(number, className.Text(), true);
    } else {
      WriteString(className, nullptr, true);
    }
    return;
  }
  ZcString record = className;
  if (number >= 0) {
    record.AppendChar('(');
    record.AppendInt(number, 0, false, true);
    record.AppendChar(')');
  }
  WriteString(record, nullptr, true);
}

char ZcParser::ReadRecordHead(ZcString& value, ZcString& name) {
  const char ender = ReadNamedValue(value, &name);
  if (IsTextForm() || !name.IsEmpty()) return ender;
  const ZcString text = value;
  const size_t open = text.Std().find('(');
  if (open == std::string::npos || text.IsEmpty() || text.LastChar() != ')') return ender;
  name = ZcString(text.Std().substr(0, open));
  value = ZcString(text.Std().substr(open + 1, text.Size() - open - 2));
  return ender;
}

ZcStreamable* ZcParser::ReadObject() {
  ZcString value;
  ZcString name;
  const char ender = ReadRecordHead(value, name);
  // A '{' typed straight after the class name was taken by the name's token;
  // give it back so the body (or the skip) finds its block.
  if (ender == '{' && IsTextForm()) UnreadByte();
  SubstituteClassName(value);
  SubstituteClassName(name);

  ZcString className;
  int32_t number = -1;
  if (name.IsEmpty()) {
    className = value;
  } else {
    className = name;
    ParseInt32(number, value);
    if (!IsObjectIndex(number)) number = -1;
  }
  if (className.IsEmpty()) return nullptr;

  const ZcClassCreator creator = GetClassRegistry().Find(className);
  if (!creator) {
    ShowMessage(ZcString("Unrecognized object in stream"), className, kMessageAlert, false);
    ZcCheck(false);
    SkipBlock(false);
    return nullptr;
  }
  ZcStreamable* object = creator();
  if (!object) {
    ZcCheck(false);
    SkipBlock(false);
    return nullptr;
  }
  if (!ReadObjectBody(object)) {
    object->Release();
    return nullptr;
  }
  if (number != -1) SetObjectAtIndex(object, number);
  return object;
}

bool ZcParser::ReadObjectBody(ZcStreamable* object) {
  if (!object || !m_Stream) return false;
  if (static_cast<int32_t>(m_OpenReads.size()) >= kMaxObjectDepth) {
    ZcAssert(false, "Objects nested too deeply in stream");
    m_Stream->SetError();
    return false;
  }
  m_OpenReads.push_back(object);
  object->Read(*m_Stream);
  m_OpenReads.pop_back();
  return true;
}

bool ZcParser::IsReadingBody(const ZcStreamable* object) const {
  return std::find(m_OpenReads.begin(), m_OpenReads.end(), object) != m_OpenReads.end();
}

bool ZcParser::IsWritingBody(const ZcStreamable* object) const {
  return std::find(m_OpenWrites.begin(), m_OpenWrites.end(), object) != m_OpenWrites.end();
}

bool ZcParser::WriteObjectBody(ZcStreamable* object) {
  if (!object || !m_Stream) return false;
  if (IsWritingBody(object)) {
    ZcAssert(false, "Object holds itself: not written");
    m_Stream->SetError();
    return false;
  }
  if (static_cast<int32_t>(m_OpenWrites.size()) >= kMaxObjectDepth) {
    ZcAssert(false, "Objects nested too deeply to write");
    m_Stream->SetError();
    return false;
  }
  m_OpenWrites.push_back(object);
  object->Write(*m_Stream);
  m_OpenWrites.pop_back();
  return true;
}

bool ZcParser::UnreadOpenBrace() {
  if (!IsTextForm() || !m_Stream || !m_Stream->IsRandomAccess()) return false;
  const uint32_t position = m_Stream->Tell();
  if (position == 0) return false;
  m_Stream->Seek(position - 1);
  char c = '\0';
  if (m_Stream->ReadRaw(&c, 1) != 1 || c != '{') {
    m_Stream->Seek(position);
    return false;
  }
  m_Stream->Seek(position - 1);
  return true;
}

void ZcParser::WriteObject(ZcStreamable* object) {
  if (!object || !m_Stream) return;
  WriteRecordHead(object->GetClassName(), m_ObjectIndexMode ? IndexOfObject(object) : -1);
  NewLine();
  WriteObjectBody(object);
}

// --- Object table -----------------------------------------------------------------

int32_t ZcParser::IndexOfObject(ZcStreamable* object) {
  const auto found = m_SlotsOf.find(object);
  if (found != m_SlotsOf.end()) return static_cast<int32_t>(found->second.front());
  // Objects numbered while writing are not held: they may live on the stack.
  m_Objects.Append(ObjectEntry{object, nullptr});
  const uint32_t slot = m_Objects.Count() - 1;
  if (object) m_SlotsOf[object].push_back(slot);
  return static_cast<int32_t>(slot);
}

void ZcParser::SetObjectAtIndex(ZcStreamable* object, int32_t index) {
  if (!IsObjectIndex(index)) {
    ZcAssert(false, "Object index out of range");
    return;
  }
  const uint32_t slot = static_cast<uint32_t>(index);
  while (m_Objects.Count() <= slot) m_Objects.Append(ObjectEntry{});
  if (ZcStreamable* replaced = m_Objects[slot].object) {
    std::vector<uint32_t>& slots = m_SlotsOf[replaced];
    slots.erase(std::find(slots.begin(), slots.end(), slot));
    if (slots.empty()) m_SlotsOf.erase(replaced);
  }
  if (object) {
    std::vector<uint32_t>& slots = m_SlotsOf[object];
    slots.insert(std::lower_bound(slots.begin(), slots.end(), slot), slot);
  }
  // Held for the parser's life, so a later back-reference in the file can
  // never resolve to an object its first owner has released.
  m_Objects[slot].object = object;
  m_Objects[slot].held = ZcPtr<ZcStreamable>(object);
}

ZcStreamable* ZcParser::ObjectAtIndex(int32_t index) {
  if (!IsObjectIndex(index)) {
    ZcAssert(false, "Object index out of range");
    return nullptr;
  }
  const uint32_t slot = static_cast<uint32_t>(index);
  if (slot < m_Objects.Count()) return m_Objects[slot].object;
  if (slot > m_Objects.Count()) {
    char text[48];
    std::snprintf(text, sizeof text, "%d Index Unresolved", index);
    ZcDebugReport(text, index);
  }
  return nullptr;
}

bool ZcParser::HasObject(ZcStreamable* object) { return m_SlotsOf.count(object) != 0; }

// --- Nesting stack -----------------------------------------------------------------

void ZcParser::PushBlock(char opener) {
  m_Nesting.Append(BlockEntry{opener, static_cast<int32_t>(m_Nesting.Count()), false});
}

BlockEntry* ZcParser::TopBlock() {
  if (m_Nesting.IsEmpty()) return nullptr;
  return &m_Nesting[m_Nesting.Count() - 1];
}

void ZcParser::PopBlock() {
  if (!m_Nesting.IsEmpty()) m_Nesting.Items().pop_back();
}

void ZcParser::SkipBlock(bool braceConsumed) {
  if (braceConsumed) {
    SkipBlockFrom(1);
    return;
  }
  char c = '\0';
  if (!ReadRawByte(c)) return;
  if (IsTextForm()) {
    // Blanks and comments may stand between a class name and its block.
    for (;;) {
      if (IsWhitespace(c)) {
        if (!ReadRawByte(c)) return;
        continue;
      }
      if (c != '/') break;
      char next = '\0';
      if (!ReadRawByte(next)) break;
      if (next != '/') {
        UnreadByte();
        break;
      }
      while (c != '\r' && c != '\n') {
        if (!ReadRawByte(c)) return;
      }
    }
  }
  if (c != '{') {
    UnreadByte();
    return;
  }
  SkipBlockFrom(1);
}

void ZcParser::SkipBlockFrom(int32_t depth) {
  const bool text = IsTextForm();
  bool inQuotes = false;
  bool escaped = false;
  bool inComment = false;
  char previous = '\0';
  char c = '\0';
  while (depth > 0 && ReadRawByte(c)) {
    if (text) {
      if (inComment) {
        inComment = c != '\r' && c != '\n';
        continue;
      }
      if (inQuotes) {
        if (escaped) {
          escaped = false;
        } else if (c == '\\') {
          escaped = true;
        } else if (c == '"') {
          inQuotes = false;
        }
        continue;
      }
      if (c == '"') {
        inQuotes = true;
        continue;
      }
      if (c == '/' && previous == '/') {
        inComment = true;
        previous = '\0';
        continue;
      }
      previous = c;
    }
    if (c == '{') ++depth;
    if (c == '}') --depth;
  }
}

// --- Symbols ----------------------------------------------------------------------------

bool ZcParser::SubstituteSymbol(ZcString& token) const {
  ZcString key;
  if (!token.IsEmpty() && token.At(0) == m_SymbolPrefix) {
    key.SetTail(token, 0);
  } else {
    key = token;
  }
  for (const ZcStringPair& symbol : m_Symbols) {
    if (symbol.first.Equals(key)) {
      token = symbol.second;
      return true;
    }
  }
  return false;
}

void ZcParser::AddSymbol(const ZcString& name, const ZcString& value) { m_Symbols.Append(ZcStringPair{name, value}); }

// --- Free functions ---------------------------------------------------------------------

char ClosingCharFor(char c) {
  switch (c) {
    case '(':
      return ')';
    case '[':
      return ']';
    case '{':
      return '}';
    default:
      return c;
  }
}

ZcString CleanTypeName(const ZcString& typeName) {
  static const ZcString kClass("class ");
  static const ZcString kStruct("struct ");
  ZcString name = typeName;
  if (name.StartsWith(kClass, false)) name = ZcString(name.Std().substr(kClass.Size()));
  if (name.StartsWith(kStruct, false)) name = ZcString(name.Std().substr(kStruct.Size()));
  return name;
}
