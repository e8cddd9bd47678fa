#pragma once
// ZcParserText: the text form of the object stream (files that begin with
// "ZSTT"): the layout resource, the preferences file and every object file
// the program writes.
//
// Reading: the tokenizer ReadToken turns the stream's characters into one
// token per call (a bare word, or Name(value) split into name and value);
// each typed read is one token converted leniently. Writing: values become
// Name(value) entries separated by spaces, lines end in CR LF and are
// indented with TABs; blocks are braces.
//
// It reads what it writes, and what a person types by hand: comments after
// "//", quoted texts with '\' escapes, lists inside one pair's parentheses.

#include <cstdint>

#include "foundation/ZcParser.h"
#include "foundation/ZcString.h"

class ZcParserText : public ZcParser {
 public:
  // One token read never takes more characters than this; at the limit the
  // input counts as ended.
  static constexpr int32_t kTokenLimit = 2000000;

  explicit ZcParserText(ZcStream* stream);
  ~ZcParserText() override;

  ZcString ClassName() const override;

  // --- Reads ---------------------------------------------------------------------
  bool ReadBool(ZcString* name) override;
  char ReadChar(ZcString* name) override;
  uint8_t ReadUChar(ZcString* name) override;
  int16_t ReadInt16(ZcString* name) override;
  uint16_t ReadUInt16(ZcString* name) override;
  int32_t ReadInt32(ZcString* name) override;
  uint32_t ReadUInt32(ZcString* name) override;
  float ReadFloat(ZcString* name) override;
  double ReadDouble(ZcString* name) override;
  void ReadString(ZcString& value, ZcString* name) override;
  // Pairs of hex digits, anything between them skipped; the bytes not filled
  // before the input ends are zero.
  uint32_t ReadBytes(uint8_t* buffer, uint32_t count, int32_t unused) override;
  uint32_t ReadFourCC(ZcString* name) override;
  char ReadNamedValue(ZcString& value, ZcString* name) override;
  char ReadNamedValueRaw(ZcString& value, ZcString* name) override;

  // --- Writes ----------------------------------------------------------------------
  void WriteBool(bool value, const char* name, bool pending) override;
  void WriteChar(char value, const char* name, bool pending) override;
  void WriteUChar(uint8_t value, const char* name, bool pending) override;
  void WriteInt16(int16_t value, const char* name, bool pending) override;
  void WriteUInt16(uint16_t value, const char* name, bool pending) override;
  void WriteInt32(int32_t value, const char* name, bool pending) override;
  void WriteUInt32(uint32_t value, const char* name, bool pending) override;
  void WriteFloat(float value, const char* name, bool pending, int16_t decimals) override;
  void WriteDouble(double value, const char* name, bool pending) override;
  void WriteString(const ZcString& value, const char* name, bool pending) override;
  // Upper-case hex, 40 bytes a line at the left margin; returns count.
  uint32_t WriteBytes(const uint8_t* data, uint32_t count, bool newLineFirst) override;
  void WriteFourCC(uint32_t code, const char* name, bool pending) override;
  void WriteObject(ZcStreamable* object) override;

  // --- Layout and blocks ----------------------------------------------------------
  void NewLine() override;
  void Space() override;
  void Indent(int32_t delta) override;
  void WriteIndent() override;
  void OpenBlock(const char* name, char opener) override;
  void Comma() override;
  void Semicolon() override;
  void CloseBlock(char closer) override;
  // Reads up to and including the next opening character ("{('") and opens a
  // block for it; other non-separator characters before it go to `name`.
  void ReadOpenBlock(ZcString* name) override;
  // Whether the innermost block was closed by a token read; pops it when so.
  // After the end of the input every block counts as closed.
  bool ReadCloseBlock() override;

  ZcParser* NewParserFor(ZcStream* stream) const override;
  bool IsTextForm() const override { return true; }

  // --- The tokenizer ------------------------------------------------------------------
  // Reads the next token: `value` receives the word or the text inside a
  // pair's parentheses, `name` the word before the '(' (or nothing). With
  // literalQuotes, quote characters are ordinary characters. Returns '{'
  // when an opening brace ended the token, otherwise 0.
  char ReadToken(ZcString& value, ZcString& name, bool literalQuotes);
  bool IsSeparator(char c) const;
  bool IsQuoteChar(char c) const;
  // The text between the token's surrounding quote characters.
  void StripQuotes(ZcString& token) const;

  int32_t ReadIntegerToken(ZcString* name);
  uint32_t ReadUnsignedToken(ZcString* name);
  double ReadDecimalToken(ZcString* name);

  // What precedes a new item: the indentation at line start, else a space.
  void WritePending();
  // name(text), or the text alone without a name; each up to its first NUL.
  void WriteTagged(const char* text, const char* name);

  static void FormatInteger(int32_t value, ZcString& text);
  static void FormatUnsigned(uint32_t value, ZcString& text);

  bool EndOfInput() const { return m_EndOfInput; }
  bool AtLineStart() const { return m_AtLineStart; }
  int32_t IndentLevel() const { return m_IndentLevel; }

 private:
  // A token whose name, when asked for, is handed back.
  ZcString ReadValueToken(ZcString* name, bool literalQuotes, char* ender = nullptr);
  void WriteText(const char* text);
  void WriteChars(const char* text, size_t count);
  void WriteValue(const ZcString& text, const char* name, bool pending);

  int32_t m_IndentLevel = 0;
  ZcString m_IndentUnit;
  ZcString m_Separators;
  ZcString m_Openers;
  ZcString m_Quotes;
  bool m_EndOfInput = false;
  bool m_AtLineStart = true;
};
