#pragma once
// Streams for testing the inline serialization apart from any encoding:
//  - LayoutRecorder notes the layout calls and the field names an object's
//    Write makes ("{", "+", "\n", names, ...), so line breaking and compact
//    bodies can be checked call by call;
//  - ScriptStream delivers a scripted sequence of entries, exactly as the
//    text tokenizer hands them to an object reader (pairs, bare words, the
//    empty entry of a stray separator, an entry ended by '{', the '}' that
//    closes the body), and counts the blocks it is asked to skip.
// Plus big-endian byte helpers for binary expectations.

#include <deque>
#include <string>
#include <vector>

#include "foundation/ZcParser.h"
#include "foundation/ZcStream.h"
#include "tests/foundation/TestByteStream.h"

// --- Layout recorder ------------------------------------------------------------

class LayoutRecorder : public TestByteStream {
 public:
  void NewLine() override { events.push_back("\n"); }
  void Space() override { events.push_back("_"); }
  void Indent(int32_t delta) override { events.push_back(delta > 0 ? "+" : "-"); }
  void OpenBlock(const char* name, char opener) override {
    if (opener == '(') {
      events.push_back(name ? name : "");
      m_InArray = true;
      return;
    }
    events.push_back(std::string(name ? name : "") + opener);
  }
  void CloseBlock(char closer) override {
    if (closer == ')') {
      m_InArray = false;
      return;
    }
    events.push_back(std::string(1, closer));
  }
  void Comma() override {}
  void Flush() override { ++flushes; }
  void WriteBool(bool, const char* name, bool) override { Named(name); }
  void WriteChar(char, const char* name, bool) override { Named(name); }
  void WriteInt32(int32_t, const char* name, bool) override { Named(name); }
  void WriteFloat(float, const char* name, bool, int32_t) override { Named(name); }
  void WriteDouble(double, const char* name, bool) override { Named(name); }
  void WriteString(const ZcString&, const char* name, bool) override { Named(name); }
  void WriteFourCC(uint32_t, const char* name, bool) override { Named(name); }

  // The events joined by blanks, line breaks as "|".
  std::string Layout() const {
    std::string text;
    for (const std::string& event : events) {
      if (!text.empty()) text += ' ';
      text += event == "\n" ? "|" : event;
    }
    return text;
  }

  std::vector<std::string> events;
  int flushes = 0;

 private:
  void Named(const char* name) {
    if (m_InArray || !name) return;
    events.push_back(name);
  }
  bool m_InArray = false;
};

// --- Scripted entries -------------------------------------------------------------

struct ScriptItem {
  enum Kind { kEntry, kClose, kBlockBody };
  Kind kind = kEntry;
  std::string value;
  std::string name;
  char ender = 0;
};

// Name(value).
inline ScriptItem Pair(const std::string& name, const std::string& value) {
  return {ScriptItem::kEntry, value, name, 0};
}
// A bare word.
inline ScriptItem Word(const std::string& word) { return {ScriptItem::kEntry, word, "", 0}; }
// The empty entry of a stray separator.
inline ScriptItem Stray() { return {ScriptItem::kEntry, "", "", 0}; }
// An entry ended by '{' (after `word`, or alone), and the rest of that block.
inline ScriptItem BraceAfter(const std::string& word) { return {ScriptItem::kEntry, word, "", '{'}; }
inline ScriptItem BlockBody() { return {ScriptItem::kBlockBody, "", "", 0}; }
// The '}' that closes the innermost open block.
inline ScriptItem Close() { return {ScriptItem::kClose, "", "", 0}; }

class ScriptedParser : public ZcParser {
 public:
  ScriptedParser(ZcStream* stream, std::deque<ScriptItem>* script) : ZcParser(stream), m_Script(script) {}

  // Its entries are the text tokenizer's.
  bool IsTextForm() const override { return true; }

  void ReadOpenBlock(ZcString* /*name*/) override {
    ++opened;
    PushBlock('{');
  }
  bool ReadCloseBlock() override {
    if (NestingStack().IsEmpty()) return true;
    if (m_Script->empty() || m_Script->front().kind != ScriptItem::kClose || !m_Closed) return false;
    m_Script->pop_front();
    m_Closed = false;
    PopBlock();
    return true;
  }
  char ReadNamedValue(ZcString& value, ZcString* name) override {
    value.Clear();
    if (name) name->Clear();
    if (m_Script->empty()) return 0;
    if (m_Script->front().kind == ScriptItem::kClose) {
      // The tokenizer meets the '}' and marks the block closed.
      m_Closed = true;
      return 0;
    }
    const ScriptItem item = m_Script->front();
    m_Script->pop_front();
    value = ZcString(item.value);
    if (name) *name = ZcString(item.name);
    ++entriesRead;
    return item.ender;
  }
  void SkipBlock(bool braceConsumed) override {
    ++skipped;
    lastSkipHadBrace = braceConsumed;
    if (!m_Script->empty() && m_Script->front().kind == ScriptItem::kBlockBody) m_Script->pop_front();
  }

  int opened = 0;
  int skipped = 0;
  int entriesRead = 0;
  bool lastSkipHadBrace = false;

 private:
  std::deque<ScriptItem>* m_Script;
  bool m_Closed = false;
};

class ScriptStream : public TestByteStream {
 public:
  explicit ScriptStream(std::vector<ScriptItem> items) : script(items.begin(), items.end()) {
    m_Parser = new ScriptedParser(this, &script);
    SetParser(m_Parser, true);
    m_Parser->Release();
  }
  bool AtEnd() override { return script.empty(); }
  ScriptedParser& Parser() { return *m_Parser; }

  std::deque<ScriptItem> script;

 private:
  ScriptedParser* m_Parser;
};

// --- Binary expectations (big-endian stream) ------------------------------------------

inline void AppendBE32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}
inline void AppendTag(std::vector<uint8_t>& bytes, const char* name) { AppendBE32(bytes, HashTagName(name)); }
inline void AppendChars(std::vector<uint8_t>& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
}
