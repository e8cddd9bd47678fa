/*
 * Turns a title, a text and a kind into three panel events or one warning box. Both public entry
 * points lead to Show, which tests the re-entry flag, records a new message, looks up the icon and
 * then asks whether the frame window lives. The history and the browsing position are
 * function-local statics handed out by reference, so callers read and change the shared state
 * itself.
 */
#include "app/ZcUserMessages.h"

#include "app/ZcNotices.h"
#include "app/ZcSystemUi.h"
#include "app/ZcShellLinks.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"

// MessageKindInfo indexes this table with the kind itself, so the order of the rows is the meaning
// of the number: kind 3 gives the "Stop: " row.
const ZcMessageKindInfo kMessageKinds[kMessageKindCount] = {
    {kNilID, ""},
    {ZcFourCC("Aler"), "Alert: "},
    {ZcFourCC("Quer"), "Query: "},
    {ZcFourCC("Stop"), "Stop: "},
    {ZcFourCC("Okkk"), "Ok: "},
    {ZcFourCC("Info"), "Info: "},
};

namespace {

bool g_ShowingMessage = false;

// Holds the re-entry flag for the length of one call.
class ShowingScope {
 public:
  ShowingScope() { g_ShowingMessage = true; }
  // Clears the flag outright instead of restoring an earlier value. That holds because Show
  // creates a scope only after finding the flag false, so scopes never nest.
  ~ShowingScope() { g_ShowingMessage = false; }
  ShowingScope(const ShowingScope&) = delete;
  ShowingScope& operator=(const ShowingScope&) = delete;
};

void RecordNewMessage(const ZcString& title, const ZcString& text, int32_t kind, bool rating) {
  // Reset ahead of the empty check, so a new message without title and text also ends browsing,
  // though it adds no entry.
  MessageHistoryPosition() = -1;
  if (title.IsEmpty() && text.IsEmpty()) return;
  std::vector<ZcMessageHistoryEntry>& history = MessageHistory();
  // Looks at the last entry only: two ratings in a row leave one entry, but rating, alert, rating
  // leave three.
  if (rating && !history.empty() && history.back().rating) {
    history.back() = {title, text, kind, true};
    return;
  }
  history.push_back({title, text, kind, rating});
}

// The array of five takes four characters and the terminator, so a literal of another length does
// not compile.
void SendPanelCode(const char (&code)[5], const ZcPtr<ZcEventData>& payload) {
  ZcEventQue::Get()->Send(ZcFourCC(code), nullptr, payload, false);
}

// The lines fit the text to their own widths as they show it.
ZcPtr<ZcEventData> TextPayload(const ZcString& text) {
  return ZcPtr<ZcEventData>::Adopt(new ZcFittedStringEventData(text));
}

}  // namespace

const ZcMessageKindInfo& MessageKindInfo(int32_t kind) {
  // Both ends are tested because the kind arrives as the caller passed it: -1 and 6 both get the
  // plain row instead of reading outside the table.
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

namespace {

// "N. " before history entry N shown again; nothing before a new message.
ZcString ReplayPrefix(int32_t historyNumber) {
  ZcString prefix;
  if (historyNumber != 0) {
    prefix.AppendInt(historyNumber, 0, false, false);
    prefix.AppendText(". ");
  }
  return prefix;
}

}  // namespace

ZcString MessagePanelText(const ZcString& title, const ZcString& text, int32_t historyNumber) {
  ZcString panel = ReplayPrefix(historyNumber);
  panel.Append(title);
  if (!text.IsEmpty()) {
    panel.Append(ZcString::LineEnd());
    panel.Append(text);
  }
  return panel;
}

ZcString MessageStatusLine(const ZcString& title, const ZcString& text, int32_t historyNumber) {
  ZcString line = ReplayPrefix(historyNumber);
  line.Append(MessageSentence(title, text));
  line.Replace(ZcString::LineEnd(), ZcString(" "), true, false);
  return line;
}

namespace {

bool Show(const ZcString& title, const ZcString& text, int32_t kind, int32_t historyNumber, bool rating) {
  // Leaves before anything is recorded, so a refused message changes neither the history nor the
  // browsing position.
  if (g_ShowingMessage) return true;
  ShowingScope showing;

  // Comes before the window test, so a message that ends up in a warning box is in the history
  // too.
  if (historyNumber == 0) RecordNewMessage(title, text, kind, rating);

  // A skin lookup that fails raises a message of its own; the guard drops it.
  const ZcMessageKindInfo& info = MessageKindInfo(kind);
  const ZcPtr<ZcEventData> icon = GetInterfaceLink().MessageIconPayload(info.icon);

  if (!FrameWindowLives()) {
    // The box gets title and text without a replay number. An empty message opens no box, whereas
    // with a live frame its empty text is still sent.
    if (!title.IsEmpty() || !text.IsEmpty()) ShowWarningBox(ZcString(info.prefix), title, text);
    return false;
  }

  // The scope lasts until the return, so a message raised from inside one of these sends is
  // refused as well.
  SendPanelCode("MeIm", icon);
  const ZcString panel = MessagePanelText(title, text, historyNumber);
  SendPanelCode("MeTe", TextPayload(panel));
  SendPanelCode("MeTE", TextPayload(MessageStatusLine(title, text, historyNumber)));
  return false;
}

}  // namespace

bool ZcShowMessage(const ZcString& title, const ZcString& text, int32_t kind, int32_t historyNumber) {
  return Show(title, text, kind, historyNumber, false);
}

bool ZcShowRating(const ZcString& title, const ZcString& text, int32_t kind) { return Show(title, text, kind, 0, true); }
