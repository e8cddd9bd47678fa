#pragma once
// One line of a ui-script script, read into an action, and the text forms
// the tool reads and prints: quoted texts with escapes, four-character codes
// and event values.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ZcEventData.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcReferenceCounted.h"

struct ScriptValue {
  // Secret: a string given as its bytes' complements, so that the script,
  // and the tool as it reads it, holds no copy of it.
  enum class Kind : uint8_t { None, Bool, Int, Float, String, Strings, Secret };
  Kind kind = Kind::None;
  bool flag = false;
  int32_t number = 0;
  double real = 0.0;
  std::vector<std::string> texts;  // one for String
  std::vector<uint8_t> complements;  // Secret
};

struct ScriptLine {
  enum class Verb : uint8_t {
    Send, Query, Watch, Editor, DialogChoose, DialogCancel, Answer, CancelAt, PrintTo, PrintCancel, PageSetup,
    Clipboard, Type, Click, Wait, Sweep, Quit, Close, Memory, MemoryAtExit, Freed, Dumps,
  };
  Verb verb = Verb::Quit;
  int lineNumber = 0;
  ZcID code = kNilID;
  ScriptValue value;  // Send
  std::string text;   // Editor, DialogChoose, PrintTo, Type
  int32_t number = 0; // Answer (button id), CancelAt (step), PageSetup (IDOK, IDCANCEL), Wait (ms)
  std::vector<uint8_t> complements;  // Memory, MemoryAtExit, Freed: the bytes looked for, complemented (name in `text`)

  // Lines that queue a reply for later rather than act at a wait.
  bool QueuesReply() const {
    return verb == Verb::DialogChoose || verb == Verb::DialogCancel || verb == Verb::Answer ||
           verb == Verb::CancelAt || verb == Verb::PrintTo || verb == Verb::PrintCancel || verb == Verb::PageSetup;
  }
};

// Reads one line. False with `error` set when it cannot be read; `skip` is
// set for blank lines and comments ('#').
bool ParseScriptLine(const std::string& text, ScriptLine& line, bool& skip, std::string& error);

// A text in double quotes with the escapes \" \\ \n \r \t \xNN.
std::string QuoteText(const std::string& text);
std::string CodeText(ZcID code);
// A payload as `send` writes it ("bool true", "string \"x\"", ...), with
// "none" for no payload.
std::string DescribePayload(const ZcPtr<ZcEventData>& payload);
// The payload a value sends; empty for no value.
ZcPtr<ZcEventData> MakePayload(const ScriptValue& value);
// The word for a box's button ("ok", "yes", ...), or its number.
std::string ButtonName(int answer);
