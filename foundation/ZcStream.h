#pragma once
// ZcStream: the framework's abstract byte stream.
//
// Everything the program reads or writes goes through one: whole files, object
// files, the preferences file, the layout resource, every codec. The stream
// itself only moves raw bytes; typed values, block markers and object records
// are encoded by the ZcParser attached to it (binary by default, text after
// UseTextParser), to which every typed read and write is forwarded. The parser
// calls back ReadRaw and WriteRaw, so buffering, end of data and growth are
// always the concrete stream's business.
//
// Writing a concrete stream (ZcMemoryStream, ZcFileStream):
//  - implement the abstract operations below: GetClassName, IsOpen,
//    IsWritable, IsRandomAccess, IsReadable, GetPath, GetName, Tell, Seek,
//    GetSize, Peek, ReadRaw and WriteRaw;
//  - ReadRaw delivers at most n bytes and returns how many it delivered; when
//    it delivers fewer than asked it calls SetEndOfData() (the sticky
//    end-of-data flag); WriteRaw returns the number of bytes written and calls
//    SetError() when it could not write them all; a stream that holds written
//    bytes back writes them out in Flush and calls SetError() there when the
//    system refuses them (HasError and HasFailed flush first, so a writer's
//    check sees that failure too);
//  - Peek keeps its bytes in the base's peek buffer (AllocatePeekBuffer), which
//    the base frees;
//  - the duplicate operation of the concrete class calls CopyFrom for the
//    base's part.
// AtEnd, Skip, ReadLine and Flush have working defaults.
//
// Positions and sizes are 32-bit: a stream never represents more than
// 4294967295 bytes. A concrete stream over a larger source refuses it.

#include <cstdint>

#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcString.h"

class ZcParser;

class ZcStream : public ZcStreamable {
 public:
  ZcStream();
  ~ZcStream() override;
  ZcStream(const ZcStream&) = delete;
  ZcStream& operator=(const ZcStream&) = delete;

  // --- State of the byte source; abstract ----------------------------------
  virtual bool IsOpen() = 0;
  virtual bool IsWritable() = 0;
  virtual bool IsRandomAccess() = 0;
  virtual bool IsReadable() = 0;
  virtual void GetPath(ZcString& path) = 0;
  virtual void GetName(ZcString& name) = 0;
  virtual uint32_t Tell() = 0;
  // Moves to an absolute position; returns the new position.
  virtual uint32_t Seek(uint32_t position) = 0;
  virtual uint32_t GetSize() = 0;
  // True when the position has reached the size (GetSize asked first).
  virtual bool AtEnd();
  // Reads and discards n bytes in pieces of 256; returns the bytes passed.
  virtual uint32_t Skip(uint32_t n);
  // The first bytes of the stream, at least `count` of them (zero beyond the
  // data); the buffer belongs to the stream.
  virtual uint8_t* Peek(uint32_t count) = 0;

  // --- Typed reads, forwarded to the parser ---------------------------------
  // `name`, when not null, receives the field name the value was stored under
  // (text form); the binary form leaves it alone.
  virtual bool ReadBool(ZcString* name = nullptr);
  virtual char ReadChar(ZcString* name = nullptr);
  virtual uint8_t ReadUChar(ZcString* name = nullptr);
  virtual int16_t ReadInt16(ZcString* name = nullptr);
  virtual uint16_t ReadUInt16(ZcString* name = nullptr);
  virtual int32_t ReadInt32(ZcString* name = nullptr);
  virtual uint32_t ReadUInt32(ZcString* name = nullptr);
  virtual float ReadFloat(ZcString* name = nullptr);
  // Four raw bytes in the stream's byte order, in both forms.
  virtual float ReadOrderedFloat(ZcString* name = nullptr);
  virtual double ReadDouble(ZcString* name = nullptr);
  virtual void ReadString(ZcString& value, ZcString* name = nullptr);
  virtual uint32_t ReadBytes(uint8_t* data, uint32_t count, bool flag = false);
  // One line of text: the line end that stops it (NUL, LF, FF or CR) is
  // consumed, not stored; line ends before any text are skipped, except that
  // with crEndsLine a CR met first ends an empty line. Returns the count of
  // characters read. Implemented here, not forwarded.
  virtual int32_t ReadLine(ZcString& line, bool crEndsLine);
  virtual uint32_t ReadFourCC(ZcString* name = nullptr);
  // The next value and its name; returns '{' when an opening brace ended it.
  virtual char ReadNamedValue(ZcString& value, ZcString* name = nullptr);
  // As ReadNamedValue, with quote characters taken literally.
  virtual char ReadNamedValueRaw(ZcString& value, ZcString* name = nullptr);

  // --- Typed writes, forwarded to the parser --------------------------------
  // `name` is a field name or null; `pending` asks the text form for the
  // indentation or separator that precedes a new item.
  virtual void WriteBool(bool value, const char* name = nullptr, bool pending = false);
  virtual void WriteChar(char value, const char* name = nullptr, bool pending = false);
  virtual void WriteUChar(uint8_t value, const char* name = nullptr, bool pending = false);
  virtual void WriteInt16(int16_t value, const char* name = nullptr, bool pending = false);
  virtual void WriteUInt16(uint16_t value, const char* name = nullptr, bool pending = false);
  virtual void WriteInt32(int32_t value, const char* name = nullptr, bool pending = false);
  virtual void WriteUInt32(uint32_t value, const char* name = nullptr, bool pending = false);
  virtual void WriteFloat(float value, const char* name = nullptr, bool pending = false, int32_t decimals = 6);
  virtual void WriteOrderedFloat(float value, const char* name = nullptr, bool pending = false,
                                 int32_t decimals = 6);
  virtual void WriteDouble(double value, const char* name = nullptr, bool pending = false);
  virtual void WriteString(const ZcString& text, const char* name = nullptr, bool pending = false);
  virtual void WriteBytes(const uint8_t* data, uint32_t count, bool flag = false);
  virtual void WriteFourCC(uint32_t code, const char* name = nullptr, bool pending = false);

  // --- Objects and blocks, forwarded to the parser --------------------------
  // The object read (its creation reference goes to the caller), or null.
  virtual ZcStreamable* ReadObject();
  virtual void WriteObject(ZcStreamable* object);
  virtual void NewLine();
  virtual void Space();
  virtual void Indent(int32_t delta);
  virtual void OpenBlock(const char* name, char opener);
  virtual void Comma();
  virtual void Semicolon();
  virtual void CloseBlock(char closer);
  virtual void ReadOpenBlock(ZcString* name = nullptr);
  virtual bool ReadCloseBlock();
  virtual void PushBlock(char opener);

  // --- Raw bytes; abstract ---------------------------------------------------
  // Reads up to n bytes; returns the number read.
  virtual uint32_t ReadRaw(void* buffer, uint32_t n) = 0;
  // Writes n bytes; returns the number written.
  virtual uint32_t WriteRaw(const void* buffer, uint32_t n) = 0;
  // Does nothing here; a buffering stream writes out what it holds.
  virtual void Flush();

  // --- Identity ---------------------------------------------------------------
  void SetName(const ZcString& name) { m_Name = name; }
  void SetFileName(const ZcString& fileName) { m_FileName = fileName; }
  // Only the source path string; deriving names from it is the file stream's.
  void SetPath(const ZcString& path) { m_SourcePath = path; }
  ZcString& NameRef() { return m_Name; }
  ZcString& FileNameRef() { return m_FileName; }
  ZcString& PathRef() { return m_SourcePath; }
  // The format version of the object stream; 1.0 until a codec sets it.
  // Inline-serialised objects read nothing from a stream below 1.0.
  float GetVersion() const { return m_Version; }
  void SetVersion(float version) { m_Version = version; }

  // --- The attached encoder ---------------------------------------------------
  // The parser without a reference; null only when it was found disposed.
  ZcParser* GetParser() const;
  // Attaches `parser` (not null): it takes over the symbol settings of the
  // one attached before, the stream takes a reference to it and releases the
  // old one. `flag` is accepted and ignored.
  void SetParser(ZcParser* parser, bool flag = true);
  // Attach a new binary parser (big-endian again).
  static void UseBinaryParser(ZcStream* stream);
  // Attach a new text parser, unless a text parser is attached already (its
  // state is then kept).
  static void UseTextParser(ZcStream* stream);

  // --- Byte order of the stream data, kept by the parser ---------------------
  bool IsLittleEndian() const;
  void SetLittleEndian(bool littleEndian);
  bool HostIsLittleEndian() const;
  // Swap the two bytes when the stream order differs from the machine's.
  void ToHostOrder16(uint16_t* value);
  void FromHostOrder16(uint16_t* value);

  // --- Sticky failure flags ---------------------------------------------------
  // End of data: a read asked for bytes that were not there. Error: a read or
  // write failed (bad data, a refused size, an unrepresentable value). Both
  // stay set until ClearFailure; once the error is set the parsers read
  // nothing more from the stream. HasError and HasFailed flush first, so
  // that writes a stream holds back are judged too.
  bool HitEndOfData() const { return m_EndOfData; }
  bool HasError() {
    Flush();
    return m_Error;
  }
  bool HasFailed() {
    Flush();
    return m_EndOfData || m_Error;
  }
  void SetEndOfData() { m_EndOfData = true; }
  void SetError() { m_Error = true; }
  void ClearFailure() {
    m_EndOfData = false;
    m_Error = false;
  }

  // The base part of a concrete stream's duplicate: the names, the path and
  // the version, and a parser of the same form with the source's settings and
  // byte order. The peek buffer is not copied.
  void CopyFrom(const ZcStream& other);
  // Called just before a library writes the stream's file by its path.
  void BeforeExternalWrite() {}

 protected:
  uint8_t* PeekBuffer() const { return m_PeekBuffer; }
  uint32_t PeekSize() const { return m_PeekSize; }
  // Replaces the peek buffer by a zero-filled one of `size` bytes; null when
  // the allocation fails (the size is then 0).
  uint8_t* AllocatePeekBuffer(uint32_t size);
  void FreePeekBuffer();

 private:
  uint8_t* m_PeekBuffer = nullptr;
  uint32_t m_PeekSize = 0;
  ZcString m_Name;
  ZcString m_FileName;
  ZcString m_SourcePath;
  float m_Version = 1.0f;
  ZcPtr<ZcParser> m_Parser;
  bool m_EndOfData = false;
  bool m_Error = false;
};

// "END": written after the root object of a text object stream.
const ZcString& StreamEndMarker();

// Forwarders for callers that hold a stream or parser by pointer.
void StreamWriteBool(ZcStream* stream, bool value, const char* name, bool pending);
void StreamWriteChar(ZcStream* stream, char value, const char* name, bool pending);
void StreamWriteInt16(ZcStream* stream, int16_t value, const char* name, bool pending);
void StreamWriteInt32(ZcStream* stream, int32_t value, const char* name, bool pending);
void StreamWriteFloat(ZcStream* stream, float value, const char* name, bool pending, int32_t decimals);
void StreamWriteDouble(ZcStream* stream, double value, const char* name, bool pending);
void StreamWriteString(ZcStream* stream, const ZcString& text, const char* name, bool pending);
void StreamWriteFourCC(ZcStream* stream, uint32_t code, const char* name, bool pending);
void ParserParseChar(ZcParser* parser, char& out, const ZcString& token);
void ParserParseInt16(ZcParser* parser, int16_t& out, const ZcString& token);
void ParserParseInt32(ZcParser* parser, int32_t& out, const ZcString& token);
void ParserParseFloat(ZcParser* parser, float& out, const ZcString& token);
void ParserParseDouble(ZcParser* parser, double& out, const ZcString& token);
void ParserParseString(ZcParser* parser, ZcString& out, const ZcString& token);
void ParserParseFourCC(ZcParser* parser, uint32_t& out, const ZcString& token);

// A one-letter setting from a 32-bit value: 0 'A', 1 'L', 2 'F', 3 'O';
// any other value its own low byte.
char TypeLetter(int32_t value);
