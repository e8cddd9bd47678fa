#include "app/ZcUserMessages.h"

#include <string>
#include <vector>

#include "app/ZcNotices.h"
#include "app/ZcSystemUi.h"
#include "app/ZcShellLinks.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"

const ZcMessageKindInfo kMessageKinds[kMessageKindCount] = {
    {kNilID, ""},
    {ZcFourCC("Aler"), "Alert: "},
    {ZcFourCC("Quer"), "Query: "},
    {ZcFourCC("Stop"), "Stop: "},
    {ZcFourCC("Okkk"), "Ok: "},
    {ZcFourCC("Info"), "Info: "},
};

namespace {

// The most characters of a detail the alerts line shows: with the ".." of a
// shortened one, what its 328 pixels of text hold of ordinary text (a path,
// a reason) in its font. A longer detail keeps its first kPanelDetailStart
// characters, which hold the reasons a failure gives first ("No space left
// on device:"), and its last ones, where a path ends in the file's name.
constexpr int32_t kPanelDetailLength = 46;
constexpr int32_t kPanelDetailStart = 24;

bool g_ShowingMessage = false;

// Holds the re-entry flag for the length of one call.
class ShowingScope {
 public:
  ShowingScope() { g_ShowingMessage = true; }
  ~ShowingScope() { g_ShowingMessage = false; }
  ShowingScope(const ShowingScope&) = delete;
  ShowingScope& operator=(const ShowingScope&) = delete;
};

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// `text` with its middle replaced by "..", when it has more than
// kPanelDetailLength characters: its first kPanelDetailStart characters and
// its last ones, kPanelDetailLength in all. Characters are counted and cut
// as UTF-8 sequences, never inside one.
ZcString ShortenInTheMiddle(const ZcString& text) {
  const std::string& bytes = text.Std();
  std::vector<size_t> starts;  // the byte where each character starts
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 0 || StartsCharacter(bytes[i])) starts.push_back(i);
  }
  const size_t count = starts.size();
  if (count <= static_cast<size_t>(kPanelDetailLength)) return text;
  const size_t headEnd = starts[kPanelDetailStart];
  const size_t tailStart = starts[count - (kPanelDetailLength - kPanelDetailStart)];
  return ZcString(bytes.substr(0, headEnd) + ".." + bytes.substr(tailStart));
}

void RecordNewMessage(const ZcString& title, const ZcString& text, int32_t kind) {
  MessageHistoryPosition() = -1;
  if (title.IsEmpty() && text.IsEmpty()) return;
  MessageHistory().push_back({title, text, kind});
}

void SendPanelCode(const char (&code)[5], const ZcPtr<ZcEventData>& payload) {
  ZcEventQue::Get()->Send(ZcFourCC(code), nullptr, payload, false);
}

ZcPtr<ZcEventData> TextPayload(const ZcString& text) {
  return ZcPtr<ZcEventData>::Adopt(new ZcStringEventData(text));
}

}  // namespace

const ZcMessageKindInfo& MessageKindInfo(int32_t kind) {
  if (kind < 0 || kind >= kMessageKindCount) return kMessageKinds[kMessagePlain];
  return kMessageKinds[kind];
}

std::vector<ZcMessageHistoryEntry>& MessageHistory() {
  static std::vector<ZcMessageHistoryEntry> history;
  return history;
}

int32_t& MessageHistoryPosition() {
  static int32_t position = -1;
  return position;
}

bool IsShowingMessage() { return g_ShowingMessage; }

ZcString MessagePanelText(const ZcString& title, const ZcString& text, int32_t historyNumber) {
  ZcString panel;
  if (historyNumber != 0) {
    panel.AppendInt(historyNumber, 0, false, false);
    panel.AppendText(". ");
  }
  panel.Append(title);
  if (!text.IsEmpty()) {
    panel.Append(ZcString::LineEnd());
    panel.Append(ShortenInTheMiddle(text));
  }
  return panel;
}

ZcString MessageStatusLine(const ZcString& panelText) {
  ZcString line(panelText);
  line.Replace(ZcString::LineEnd(), ZcString(" "), true, false);
  return line;
}

bool ZcShowMessage(const ZcString& title, const ZcString& text, int32_t kind, int32_t historyNumber) {
  if (g_ShowingMessage) return true;
  ShowingScope showing;

  if (historyNumber == 0) RecordNewMessage(title, text, kind);

  // A skin lookup that fails raises a message of its own; the guard drops it.
  const ZcMessageKindInfo& info = MessageKindInfo(kind);
  const ZcPtr<ZcEventData> icon = GetInterfaceLink().MessageIconPayload(info.icon);

  if (!FrameWindowLives()) {
    if (!title.IsEmpty() || !text.IsEmpty()) ShowWarningBox(ZcString(info.prefix), title, text);
    return false;
  }

  SendPanelCode("MeIm", icon);
  const ZcString panel = MessagePanelText(title, text, historyNumber);
  SendPanelCode("MeTe", TextPayload(panel));
  SendPanelCode("MeTE", TextPayload(MessageStatusLine(panel)));
  return false;
}
