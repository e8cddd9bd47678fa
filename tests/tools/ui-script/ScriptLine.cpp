/*
 * Turns one line of script text into an action with its operands, and turns payloads, codes and
 * button numbers back into script words. ParseScriptLine cuts the line with a Words cursor, picks
 * the verb from the first word and hands the same cursor to the operand parsers, so each goes on
 * where the one before stopped. A failure travels up as a false return with its reason in `error`.
 * MakePayload later builds the event data from a parsed value, and DescribePayload goes the other
 * way for printing. The button table serves both directions, and QuoteText writes escapes that the
 * cursor can read back.
 */
#include "tests/tools/ui-script/ScriptLine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "foundation/ZcSecureAllocator.h"
#include "foundation/ZcString.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/win32/User32.h"

namespace {

const std::map<std::string, int>& Buttons() {
  static const std::map<std::string, int> buttons = {{"ok", IDOK}, {"yes", IDYES}, {"no", IDNO}, {"cancel", IDCANCEL}};
  return buttons;
}

// Reads the words of a line: bare words end at a blank; quoted texts take
// escapes. `quoted` tells which words were quoted.
class Words {
 public:
  // Keeps a reference and no copy, so the text must outlive the cursor.
  explicit Words(const std::string& text) : m_Text(text) {}

  // Moves past blanks but takes no word, so it can be asked repeatedly before Next.
  bool AtEnd() {
    SkipBlanks();
    return m_Pos >= m_Text.size();
  }
  bool Next(std::string& word, bool& quoted, std::string& error) {
    SkipBlanks();
    word.clear();
    quoted = false;
    if (m_Pos >= m_Text.size()) {
      error = "a word is missing";
      return false;
    }
    // A quote opens a quoted text only at the start of a word. Inside a bare word it is an
    // ordinary character, so a"b is one word of three characters.
    if (m_Text[m_Pos] != '"') {
      while (m_Pos < m_Text.size() && m_Text[m_Pos] != ' ' && m_Text[m_Pos] != '\t') word += m_Text[m_Pos++];
      return true;
    }
    quoted = true;
    ++m_Pos;
    while (m_Pos < m_Text.size()) {
      const char c = m_Text[m_Pos++];
      if (c == '"') return true;
      if (c != '\\') {
        word += c;
        continue;
      }
      // A backslash as the last character leaves the whole loop and is reported as a text that is
      // not closed.
      if (m_Pos >= m_Text.size()) break;
      const char e = m_Text[m_Pos++];
      switch (e) {
        case '"': word += '"'; break;
        case '\\': word += '\\'; break;
        case 'n': word += '\n'; break;
        case 'r': word += '\r'; break;
        case 't': word += '\t'; break;
        case 'x': {
          // The length is tested first, so neither digit is read past the end. Exactly two digits
          // are taken: \x414 gives the character 0x41 followed by a plain 4.
          if (m_Pos + 2 > m_Text.size() || !IsHex(m_Text[m_Pos]) || !IsHex(m_Text[m_Pos + 1])) {
            error = "\\x needs two hexadecimal digits";
            return false;
          }
          word += static_cast<char>(std::strtol(m_Text.substr(m_Pos, 2).c_str(), nullptr, 16));
          m_Pos += 2;
          break;
        }
        default:
          error = std::string("unknown escape \\") + e;
          return false;
      }
    }
    error = "a quoted text is not closed";
    return false;
  }
  // A word that must be a quoted text.
  bool Quoted(std::string& text, std::string& error) {
    bool quoted = false;
    if (!Next(text, quoted, error)) return false;
    if (!quoted) error = "a text in double quotes is expected";
    return quoted;
  }

 private:
  static bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }
  void SkipBlanks() {
    while (m_Pos < m_Text.size() && (m_Text[m_Pos] == ' ' || m_Text[m_Pos] == '\t' || m_Text[m_Pos] == '\r')) ++m_Pos;
  }

  const std::string& m_Text;
  size_t m_Pos = 0;
};

// Packs four characters into a code, the first in the highest byte: "PGti" becomes 0x50477469.
// CodeText undoes this.
bool ParseCode(Words& words, ZcID& code, std::string& error) {
  std::string word;
  bool quoted = false;
  if (!words.Next(word, quoted, error)) return false;
  if (word.size() != 4) {
    error = "an event code has four characters: " + word;
    return false;
  }
  code = 0;
  // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended, which would
  // set the bits of the characters before it.
  for (char c : word) code = (code << 8) | static_cast<unsigned char>(c);
  return true;
}

bool ParseInteger(const std::string& word, int32_t& number, std::string& error) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(word.c_str(), &end, 10);
  // An empty word, which "" can give, leaves `end` on the terminator just as a full read does, so
  // it needs its own test. `*end` refuses 12x, errno catches what overflows long, and the range
  // test matters where long is wider than 32 bits.
  if (word.empty() || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX) {
    error = "not a whole number: " + word;
    return false;
  }
  number = static_cast<int32_t>(value);
  return true;
}

// Declared ahead because ParseValue needs it for secrets.
bool ParseHexBytes(const std::string& word, std::vector<uint8_t>& bytes, std::string& error);

bool ParseValue(Words& words, ScriptValue& value, std::string& error) {
  // A `send` with nothing after its code is valid: the kind stays None and the event goes out
  // without a payload.
  if (words.AtEnd()) return true;
  std::string kind, word;
  bool quoted = false;
  if (!words.Next(kind, quoted, error)) return false;
  if (kind == "strings") {
    value.kind = ScriptValue::Kind::Strings;
    // Takes texts up to the end of the line. No text at all is accepted and gives an empty list,
    // which differs from no payload.
    while (!words.AtEnd()) {
      if (!words.Quoted(word, error)) return false;
      value.texts.push_back(word);
    }
    return true;
  }
  if (kind == "string") {
    value.kind = ScriptValue::Kind::String;
    if (!words.Quoted(word, error)) return false;
    value.texts.push_back(word);
    return true;
  }
  // The kinds from here on take exactly one word, quoted or bare, so it is read once for all of
  // them.
  if (!words.Next(word, quoted, error)) return false;
  if (kind == "secret") {
    value.kind = ScriptValue::Kind::Secret;
    return ParseHexBytes(word, value.complements, error);
  }
  if (kind == "bool") {
    if (word != "true" && word != "false") {
      error = "bool is true or false: " + word;
      return false;
    }
    value.kind = ScriptValue::Kind::Bool;
    value.flag = word == "true";
    return true;
  }
  if (kind == "int") {
    value.kind = ScriptValue::Kind::Int;
    return ParseInteger(word, value.number, error);
  }
  if (kind == "float") {
    char* end = nullptr;
    value.real = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != '\0') {
      error = "not a number: " + word;
      return false;
    }
    value.kind = ScriptValue::Kind::Float;
    return true;
  }
  error = "unknown value kind: " + kind;
  return false;
}

// Pairs of hexadecimal digits, at least one pair.
bool ParseHexBytes(const std::string& word, std::vector<uint8_t>& bytes, std::string& error) {
  // Fills `bytes` from scratch and stops at the first bad pair. The count is compared afterwards,
  // so on failure `bytes` may hold the pairs read so far.
  bytes.clear();
  const auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i + 1 < word.size(); i += 2) {
    const int high = digit(word[i]), low = digit(word[i + 1]);
    if (high < 0 || low < 0) break;
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  // For "4g" no byte is stored and 0 * 2 differs from 2; for "abc" one byte is stored but the
  // length is odd. Both are refused, as is an empty word.
  if (word.empty() || word.size() % 2 != 0 || bytes.size() * 2 != word.size()) {
    error = "not pairs of hexadecimal digits: " + word;
    return false;
  }
  return true;
}

}  // namespace

// Expects a freshly made `line`: only the fields the verb uses are set, and texts are appended to
// what is there. `lineNumber` is left to the caller. After a false return the line may be half
// filled and must not be run.
bool ParseScriptLine(const std::string& text, ScriptLine& line, bool& skip, std::string& error) {
  Words words(text);
  // The line is a comment when its first character that is no blank is also its first '#'. AtEnd
  // comes first, because on a blank line without '#' both searches would return npos.
  skip = words.AtEnd() || text.find_first_not_of(" \t\r") == text.find('#');
  if (skip) return true;
  std::string verb, word;
  bool quoted = false;
  if (!words.Next(verb, quoted, error)) return false;
  using Verb = ScriptLine::Verb;
  bool ok = true;
  if (verb == "send") {
    line.verb = Verb::Send;
    ok = ParseCode(words, line.code, error) && ParseValue(words, line.value, error);
  } else if (verb == "query" || verb == "watch" || verb == "click") {
    line.verb = verb == "query" ? Verb::Query : verb == "watch" ? Verb::Watch : Verb::Click;
    ok = ParseCode(words, line.code, error);
  } else if (verb == "editor" || verb == "type") {
    line.verb = verb == "editor" ? Verb::Editor : Verb::Type;
    ok = words.Quoted(line.text, error);
  } else if (verb == "dialog") {
    ok = words.Next(word, quoted, error);
    // The keywords count only when bare. A path that is itself called cancel can still be given,
    // as in: dialog choose cancel.
    if (ok && word == "cancel" && !quoted) {
      line.verb = Verb::DialogCancel;
    } else if (ok && word == "choose" && !quoted) {
      line.verb = Verb::DialogChoose;
      ok = words.Next(line.text, quoted, error);
    } else if (ok) {
      error = "dialog is followed by choose PATH or cancel";
      ok = false;
    }
  } else if (verb == "print-dialog") {
    ok = words.Next(word, quoted, error);
    // Here a bare cancel is the keyword and "cancel" in quotes is an output of that name. Any
    // other word is taken as the output.
    line.verb = ok && word == "cancel" && !quoted ? Verb::PrintCancel : Verb::PrintTo;
    line.text = word;
  } else if (verb == "page-setup") {
    line.verb = Verb::PageSetup;
    ok = words.Next(word, quoted, error);
    if (ok && word != "ok" && word != "cancel") {
      error = "page-setup is followed by ok or cancel: " + word;
      ok = false;
    }
    line.number = word == "ok" ? IDOK : IDCANCEL;
  } else if (verb == "answer") {
    line.verb = Verb::Answer;
    ok = words.Next(word, quoted, error);
    auto button = Buttons().find(word);
    if (ok && button == Buttons().end()) {
      error = "answer is ok, yes, no or cancel: " + word;
      ok = false;
    } else if (ok) {
      line.number = button->second;
    }
  } else if (verb == "cancel-at" || verb == "wait") {
    line.verb = verb == "wait" ? Verb::Wait : Verb::CancelAt;
    ok = words.Next(word, quoted, error) && ParseInteger(word, line.number, error);
    // Execute casts the number of a wait to an unsigned 64-bit value, where a negative one would
    // become an enormous step of the clock.
    if (ok && line.number < 0) {
      error = "a negative number: " + word;
      ok = false;
    }
  } else if (verb == "memory" || verb == "memory-at-exit" || verb == "freed") {
    line.verb = verb == "memory" ? Verb::Memory : verb == "freed" ? Verb::Freed : Verb::MemoryAtExit;
    // The name for the printed result comes first, then the complemented bytes. To look for "ab",
    // bytes 61 62, the line gives 9e9d.
    ok = words.Next(line.text, quoted, error) && words.Next(word, quoted, error) &&
         ParseHexBytes(word, line.complements, error);
  } else if (verb == "clipboard" || verb == "quit" || verb == "close" || verb == "dumps" || verb == "sweep") {
    line.verb = verb == "clipboard" ? Verb::Clipboard
                : verb == "sweep"   ? Verb::Sweep
                : verb == "quit"    ? Verb::Quit
                : verb == "close"   ? Verb::Close
                                    : Verb::Dumps;
  } else {
    error = "unknown action: " + verb;
    return false;
  }
  // Checked once for every verb, so no branch has to look for leftovers. It also means that '#'
  // starts a comment only at the head of a line: `quit # done` is refused.
  if (ok && !words.AtEnd()) {
    error = "unexpected words at the end of the line";
    ok = false;
  }
  return ok;
}

std::string QuoteText(const std::string& text) {
  std::string quoted = "\"";
  // Walking the bytes as unsigned keeps those from 0x80 up positive, so they meet the range test
  // below and print as two digits instead of a sign-extended number.
  for (unsigned char c : text) {
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      default:
        // Bytes outside printable ASCII are escaped one by one, so output stays on one line and in
        // ASCII: a UTF-8 é becomes \xc3\xa9.
        if (c < 0x20 || c >= 0x7f) {
          // Backslash, x, two digits and the terminator fill the five characters exactly.
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02x", c);
          quoted += hex;
        } else {
          quoted += static_cast<char>(c);
        }
    }
  }
  return quoted + "\"";
}

std::string CodeText(ZcID code) {
  // The braces build a string of exactly four characters, so a zero byte in a code is kept and
  // does not end the text.
  return {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
          static_cast<char>(code)};
}

std::string DescribePayload(const ZcPtr<ZcEventData>& payload) {
  if (!payload) return "none";
  if (auto* list = ZcEventCast<ZcStringListEventData>(payload)) {
    std::string text = "strings";
    // Each entry is quoted separately, so entries with blanks stay apart. An empty list prints as
    // "strings" alone, the form ParseValue reads as an empty list.
    for (const ZcString& entry : list->list) text += " " + QuoteText(entry.StdCopy());
    return text;
  }
  if (auto* text = ZcEventCast<ZcStringEventData>(payload)) return "string " + QuoteText(text->text.StdCopy());
  if (auto* flag = ZcEventCast<ZcBoolEventData>(payload)) return flag->value ? "bool true" : "bool false";
  if (auto* number = ZcEventCast<ZcInt32EventData>(payload)) return "int " + std::to_string(number->value);
  if (auto* real = ZcEventCast<ZcFloatEventData>(payload)) {
    char text[40];
    // %g keeps six significant digits, so 0.1234567 prints as 0.123457.
    std::snprintf(text, sizeof text, "float %g", real->value);
    return text;
  }
  // This form and the ones after it are for reading only; ParseValue knows no kind for them.
  if (auto* point = ZcEventCast<ZcPointEventData>(payload))
    return "point " + std::to_string(point->point.x) + " " + std::to_string(point->point.y);
  if (auto* id = ZcEventCast<ZcIDEventData>(payload)) return "id " + CodeText(id->id);
  return "other " + payload->GetClassName().StdCopy();
}

ZcPtr<ZcEventData> MakePayload(const ScriptValue& value) {
  switch (value.kind) {
    case ScriptValue::Kind::None: return ZcPtr<ZcEventData>();
    case ScriptValue::Kind::Bool: return ZcMake<ZcBoolEventData>(value.flag);
    case ScriptValue::Kind::Int: return ZcMake<ZcInt32EventData>(value.number);
    case ScriptValue::Kind::Float: return ZcMake<ZcFloatEventData>(value.real);
    // Relies on ParseValue, which stores one text for this kind before it reports success.
    case ScriptValue::Kind::String: return ZcMake<ZcStringEventData>(ZcString(value.texts[0]));
    case ScriptValue::Kind::Secret: {
      // Made at the send alone; its blocks are cleared as they are freed.
      std::string text(value.complements.size(), '\0');
      // Turns each complement back into its byte: 0x9e becomes 0x61, 'a'.
      for (size_t at = 0; at < text.size(); ++at) text[at] = static_cast<char>(~value.complements[at]);
      ZcPtr<ZcEventData> payload = ZcMake<ZcStringEventData>(ZcString(text));
      // The local copy is wiped by hand, because std::string does not clear its memory when it
      // frees it.
      ZcSecureZero(&text[0], text.size());
      return payload;
    }
    case ScriptValue::Kind::Strings: {
      ZcStringList list;
      for (const std::string& text : value.texts) list.push_back(ZcString(text));
      return ZcMake<ZcStringListEventData>(list);
    }
  }
  return ZcPtr<ZcEventData>();
}

// Searches the table by value, which is unambiguous because the four ids differ: 6 gives "yes". An
// id outside the table, such as 4, comes back as its digits.
std::string ButtonName(int answer) {
  for (const auto& [name, id] : Buttons())
    if (id == answer) return name;
  return std::to_string(answer);
}
