#pragma once
// ZcParser: the encoder every ZcStream carries.
//
// This class is at once what both encodings share (object records with
// back-reference numbers, the object table that resolves them, the nesting
// stack of open blocks, the symbol table, the token converters and list
// splitters) and the binary encoding itself: fixed-width values in the
// stream's byte order. ZcParserText derives from it for the text form and
// replaces the typed reads and writes, the block reads and the layout writes.
//
// The stream owns its parser (ZcPtr); the parser keeps a plain back-pointer to
// its stream and reaches the bytes only through the stream's ReadRaw and
// WriteRaw.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcGrowArray.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcString.h"
#include "foundation/ZcStringPairList.h"

class ZcStream;

// One block opened and not yet closed while reading.
struct BlockEntry {
  char opener = 0;     // the opening character, e.g. '{'
  int32_t depth = 0;   // entries below it when it was pushed
  bool closed = false; // set by the text tokenizer at the matching closer
};

class ZcParser : public ZcReferenceCounted, public ZcSubstituteRTTI {
 public:
  // Back-reference numbers lie in 0..kMaxObjectIndex; others are no number.
  static constexpr int32_t kMaxObjectIndex = 999999;
  // Objects nested deeper than this are not read (a hostile file would
  // otherwise exhaust the call stack).
  static constexpr int32_t kMaxObjectDepth = 200;

  explicit ZcParser(ZcStream* stream);
  ~ZcParser() override;
  ZcParser(const ZcParser&) = delete;
  ZcParser& operator=(const ZcParser&) = delete;

  ZcString GetClassName() const override { return ClassName(); }
  virtual ZcString ClassName() const;

  // --- Typed reads (binary: with a name, the tag before the value is read;
  //     `name` is left alone) ------------------------------------------------
  virtual bool ReadBool(ZcString* name);
  virtual char ReadChar(ZcString* name);
  virtual uint8_t ReadUChar(ZcString* name);
  virtual int16_t ReadInt16(ZcString* name);
  virtual uint16_t ReadUInt16(ZcString* name);
  virtual int32_t ReadInt32(ZcString* name);
  virtual uint32_t ReadUInt32(ZcString* name);
  virtual float ReadFloat(ZcString* name);         // machine byte order
  virtual float ReadOrderedFloat(ZcString* name);  // stream byte order, both forms
  virtual double ReadDouble(ZcString* name);       // machine byte order
  virtual void ReadString(ZcString& value, ZcString* name);
  virtual uint32_t ReadBytes(uint8_t* buffer, uint32_t count, int32_t unused);
  virtual uint32_t ReadFourCC(ZcString* name);
  virtual char ReadNamedValue(ZcString& value, ZcString* name);
  virtual char ReadNamedValueRaw(ZcString& value, ZcString* name);

  // --- Typed writes (binary: a named value is preceded by its tag) ---------
  virtual void WriteBool(bool value, const char* name, bool pending);
  virtual void WriteChar(char value, const char* name, bool pending);
  virtual void WriteUChar(uint8_t value, const char* name, bool pending);
  virtual void WriteInt16(int16_t value, const char* name, bool pending);
  virtual void WriteUInt16(uint16_t value, const char* name, bool pending);
  virtual void WriteInt32(int32_t value, const char* name, bool pending);
  virtual void WriteUInt32(uint32_t value, const char* name, bool pending);
  virtual void WriteFloat(float value, const char* name, bool pending, int16_t decimals);
  virtual void WriteOrderedFloat(float value, const char* name, bool pending, int16_t decimals);
  virtual void WriteDouble(double value, const char* name, bool pending);
  // A text longer than 65535 bytes cannot be represented: nothing is written
  // and the stream's error is set.
  virtual void WriteString(const ZcString& value, const char* name, bool pending);
  virtual uint32_t WriteBytes(const uint8_t* data, uint32_t count, bool newLineFirst);
  virtual void WriteFourCC(uint32_t code, const char* name, bool pending);

  // --- Token converters (the same in both forms) ----------------------------
  virtual void ParseBool(bool& out, const ZcString& token);
  virtual void ParseChar(char& out, const ZcString& token);
  virtual void ParseUChar(uint8_t& out, const ZcString& token);
  virtual void ParseInt16(int16_t& out, const ZcString& token);
  virtual void ParseUInt16(uint16_t& out, const ZcString& token);
  virtual void ParseInt32(int32_t& out, const ZcString& token);
  virtual void ParseUInt32(uint32_t& out, const ZcString& token);
  virtual void ParseFloat(float& out, const ZcString& token);
  virtual void ParseDouble(double& out, const ZcString& token);
  virtual void ParseString(ZcString& out, const ZcString& token);
  virtual void ParseFourCC(uint32_t& out, const ZcString& token);

  // --- List splitters: items separated by ',' (sub-lists by ';') -----------
  // Item n (from 0) without its leading whitespace; empty beyond the last.
  virtual void ListItem(ZcString& item, const ZcString& token, int32_t n);
  virtual int32_t CountListItems(const ZcString& token);
  virtual void SubListItem(ZcString& item, const ZcString& token, int32_t n);
  virtual int32_t CountSubListItems(const ZcString& token);

  // --- Object records --------------------------------------------------------
  // Reads a record and the object's body; the caller takes over the new
  // object's creation reference. Null at the end of the data, for an unknown
  // class (its body is skipped and the class reported) and when the nesting
  // is too deep (the stream's error is then set).
  virtual ZcStreamable* ReadObject();
  virtual void WriteObject(ZcStreamable* object);

  // --- Object table ------------------------------------------------------------
  // The number of the object (its lowest slot), appending it (unheld) on
  // first sight.
  virtual int32_t IndexOfObject(ZcStreamable* object);
  // Records an object read from the stream; the table holds a reference to it
  // for the parser's life. Indexes outside 0..999999 are reported and ignored.
  virtual void SetObjectAtIndex(ZcStreamable* object, int32_t index);
  // The object recorded at the index, or null (the caller adds its own
  // reference when it keeps it).
  virtual ZcStreamable* ObjectAtIndex(int32_t index);
  virtual bool HasObject(ZcStreamable* object);

  // --- Layout writes (nothing in the binary form) ----------------------------
  virtual void NewLine();
  virtual void Space();
  virtual void Indent(int32_t delta);
  virtual void WriteIndent();

  // --- Blocks --------------------------------------------------------------------
  virtual void OpenBlock(const char* name, char opener);
  virtual void Comma();
  virtual void Semicolon();
  virtual void CloseBlock(char closer);
  virtual void ReadOpenBlock(ZcString* name);
  virtual void PushBlock(char opener);
  // Whether the innermost open block is closed; pops it when so. At the end
  // of the data every block counts as closed, so reader loops always end.
  virtual bool ReadCloseBlock();
  // Passes over one braced block, outside quoted texts and comments of the
  // text form. With braceConsumed the '{' was already read and the skip
  // starts inside the block; otherwise the block is skipped only when the
  // next non-blank character is '{' (a class without a body has no block),
  // and any other character is left unread.
  virtual void SkipBlock(bool braceConsumed = false);

  // --- Not in the interface table ------------------------------------------------
  // A new parser of the same form bound to `stream` (count 1).
  virtual ZcParser* NewParserFor(ZcStream* stream) const;
  // Whether this is the text form (quotes and comments matter to SkipBlock).
  virtual bool IsTextForm() const { return false; }

  // The record before an object's body: its class name and, when `number` is
  // 0 or more, its number. Text form: Class(n) or Class; binary form: the
  // same text as one counted string, so that the record reads back whatever
  // the object-index mode.
  void WriteRecordHead(const ZcString& className, int32_t number);
  // Reads an entry as ReadNamedValue does, for a record: in the binary form a
  // string Class(n) comes back as the name Class and the value n, as the text
  // form gives it.
  char ReadRecordHead(ZcString& value, ZcString& name);

  // Reads an object's body with the nesting guard: false (nothing read, the
  // stream's error set) when objects are nested too deep. Every reader of
  // object bodies goes through it.
  bool ReadObjectBody(ZcStreamable* object);
  // Whether `object`'s body is being read (a reference to it from inside
  // that body would make the object hold itself).
  bool IsReadingBody(const ZcStreamable* object) const;
  // Whether `object`'s body is being written.
  bool IsWritingBody(const ZcStreamable* object) const;
  // Writes an object's body with the same guards as reading: false (nothing
  // written, the stream's error set) when the object is already being
  // written further out (a cycle, which no record can hold) or objects are
  // nested deeper than a reader would take. Every writer of object bodies
  // goes through it.
  bool WriteObjectBody(ZcStreamable* object);
  // Gives back the '{' that ended the token just read (text form), so that
  // the body read that follows finds its block. False, with nothing changed,
  // when the byte before the read position is no '{' or the stream cannot
  // seek back.
  bool UnreadOpenBrace();

  bool IsLittleEndian() const { return m_StreamLittleEndian; }
  void SetLittleEndian(bool littleEndian) { m_StreamLittleEndian = littleEndian; }
  bool HostIsLittleEndian() const { return m_HostLittleEndian; }
  void SwapToHostOrder16(uint16_t* value) const;

  bool ObjectIndexMode() const { return m_ObjectIndexMode; }
  void SetObjectIndexMode(bool on) { m_ObjectIndexMode = on; }

  // Takes over the other parser's symbol prefix and symbol table.
  void CopySettingsFrom(const ZcParser& other);
  void SetStream(ZcStream* stream) { m_Stream = stream; }
  ZcStream* Stream() const { return m_Stream; }

  // Replaces a token naming a symbol (with or without the prefix) by its
  // value; returns whether it did.
  bool SubstituteSymbol(ZcString& token) const;
  // Appends a symbol definition (nothing in the system defines any).
  void AddSymbol(const ZcString& name, const ZcString& value);
  char SymbolPrefix() const { return m_SymbolPrefix; }
  void SetSymbolPrefix(char prefix) { m_SymbolPrefix = prefix; }
  // The symbol table: (name, value) pairs.
  const ZcStringPairList& Symbols() const { return m_Symbols; }

  const ZcGrowArray<BlockEntry>& NestingStack() const { return m_Nesting; }
  uint32_t ObjectTableSize() const { return m_Objects.Count(); }

  // Writes the tag of a named value: HashTagName(name) as uint32.
  void WriteTag(const char* name);
  // Binary form: reads the tag a named write put before its value, when the
  // reader asks for a name.
  void ReadTag(const ZcString* name);

  // --- Looking ahead in the binary form ------------------------------------------
  // A binary body does not say what its entries are; a reader tells a tag
  // from a list, a named block or the closing brace by the bytes ahead. The
  // looks take nothing, and answer false on a stream that cannot seek back
  // or when fewer bytes remain.
  // The next `count` bytes (at most 8).
  bool PeekRaw(void* bytes, uint32_t count);
  // The tag a named value would begin with at the read position.
  bool PeekTag(uint32_t& tag);
  // Whether a list stands at the read position: '(', `itemCount` items (-1:
  // any number, none included) of `itemBytes` bytes each (0: counted texts)
  // separated by ',', and ')'.
  bool ListAhead(uint32_t itemBytes, int32_t itemCount);
  // Takes the next byte, which must be `marker`: false otherwise, with the
  // stream's error set.
  bool ReadMarker(char marker);
  // Takes what follows a list's item: true for ',' (another item follows),
  // false for ')' and for anything else (the stream's error then set).
  bool ReadListSeparator();

 protected:
  // Raw access to the bound stream. Reads deliver nothing once the stream's
  // error is set; a short read zero-fills the rest and marks end of data.
  uint32_t ReadRawBytes(void* buffer, uint32_t n);
  uint32_t WriteRawBytes(const void* buffer, uint32_t n);
  // Reads one byte; false when none came.
  bool ReadRawByte(char& c);
  // Seeks back over the byte just read (random-access streams only).
  void UnreadByte();
  bool HaveStream() const { return m_Stream != nullptr; }

  BlockEntry* TopBlock();
  void PopBlock();

  // Fixed-width values in stream byte order (reversed when it differs from
  // the machine's).
  void WriteOrdered(const void* value, uint32_t size);
  bool ReadOrdered(void* value, uint32_t size);

 private:
  struct ObjectEntry {
    ZcStreamable* object = nullptr;  // identity
    ZcPtr<ZcStreamable> held;        // set for objects read from the stream
  };

  void SkipBlockFrom(int32_t depth);
  // The bytes of a length-prefixed binary string, as delivered (a salt of
  // the settings among them: cleared as they go).
  ZcClearedBytes ReadCountedBytes();

  bool m_StreamLittleEndian = false;
  bool m_HostLittleEndian;
  bool m_ObjectIndexMode = true;
  ZcGrowArray<BlockEntry> m_Nesting;
  ZcStringPairList m_Symbols;
  char m_SymbolPrefix = '#';
  ZcStream* m_Stream;
  ZcGrowArray<ObjectEntry> m_Objects;
  // The slots of m_Objects that hold each (non-null) object, lowest first:
  // saving looks every object up, and a scan of the table per object made
  // saving quadratic.
  std::unordered_map<const ZcStreamable*, std::vector<uint32_t>> m_SlotsOf;
  // The objects whose bodies are open, outermost first (at most
  // kMaxObjectDepth, so a linear search is cheap).
  std::vector<const ZcStreamable*> m_OpenReads;
  std::vector<const ZcStreamable*> m_OpenWrites;
};

// The closing character of an opening one: ')' for '(', ']' for '[', '}' for
// '{'; any other character closes itself.
char ClosingCharFor(char c);
inline bool IsOpenBraceChar(char c) { return c == '{'; }
inline bool IsCommaChar(char c) { return c == ','; }
inline bool IsSemicolonChar(char c) { return c == ';'; }

// A type name without one leading "class " and then one leading "struct "
// (either compared without regard to ASCII case).
ZcString CleanTypeName(const ZcString& typeName);

// The tag of a named binary value: the little-endian words of each group of
// four (signed) characters combined by multiplying by 5, modulo 2^32.
uint32_t HashTagName(const char* name);

// Number texts: every character the form does not use is skipped. Integers:
// "0x" (lower-case x) and hex digits, or decimal digits with a '-' anywhere;
// both wrap modulo 2^32.
int32_t ParseIntegerText(const ZcString& text);
uint32_t ParseUnsignedText(const ZcString& text);
double ParseDecimalText(const ZcString& text);

// Shaping of a printed decimal ("%f" output), in place. RoundDecimalText
// rounds half up at `decimals` (below 6; 6 or more only strips zeros), the
// carry moving into the integer part; texts without a point or with an
// exponent are left alone. StripTrailingZeros removes zeros after the point
// and then a bare point.
void RoundDecimalText(char* text, int16_t decimals);
void StripTrailingZeros(char* text);

// The whole list in one pass: items split at `separator` (',' or ';'), each
// without its leading whitespace; an empty token gives no items.
void SplitListItems(std::vector<ZcString>& items, const ZcString& token, char separator);

// Reads a point from its text form x,y: item 0 and item 1 of the list,
// each converted with ParseDouble.
void SerializeDPoint2d(ZcDPoint2d& point, ZcParser& parser, const ZcString& token);
