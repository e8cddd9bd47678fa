#pragma once
// Showing user messages: the shell's side of the foundation's ShowMessage.
//
// While the frame window lives, a message goes to the alerts panel: its kind's
// icon under 'MeIm', its text under 'MeTe' and a one-line copy under 'MeTE',
// broadcast through the event table to whatever windows listen; the two
// lines fit the text to their widths. Before the
// frame exists, and once it has been destroyed (a failed save at exit), it
// goes to a system warning box captioned with the kind's prefix. Every new
// message with a title or a text is recorded in the message history, which
// the panel pages through; entries shown again carry their number. A message
// raised while another is being shown is dropped.
//
// Components call ShowMessage (foundation/ZcShellServices.h), which reaches
// ZcShowMessage once the shell's services are installed.

#include <cstdint>
#include <vector>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcString.h"

// Icon (skin element) and warning-box caption prefix of a message kind.
struct ZcMessageKindInfo {
  ZcID icon;  // kNilID: none
  const char* prefix;
};

// Kinds 0 to 5 in order: Plain, Alert, Query, Stop, Ok, Info.
inline constexpr int32_t kMessageKindCount = 6;
extern const ZcMessageKindInfo kMessageKinds[kMessageKindCount];
// The entry of `kind`; any other value is treated as Plain.
const ZcMessageKindInfo& MessageKindInfo(int32_t kind);

struct ZcMessageHistoryEntry {
  ZcString title;
  ZcString text;  // never shortened
  int32_t kind;   // as passed, also beyond 5
  bool rating = false;  // a rating, which the next rating replaces (ZcShowRating)
};

// The history, oldest first (entry i has the number i + 1); it never shrinks.
std::vector<ZcMessageHistoryEntry>& MessageHistory();
// The index of the entry being browsed, -1 when none is (the newest is the
// message on show), the history's size once the panel was cleared; the
// panel handler moves it and every new message resets it.
int32_t& MessageHistoryPosition();
// True while a ZcShowMessage call is under way.
bool IsShowingMessage();

// Shows a message (see above). historyNumber 0 is a new message; N > 0
// replays entry N, prefixing "N. " and leaving the history alone. Returns
// true when refused because another message was being shown.
bool ZcShowMessage(const ZcString& title, const ZcString& text, int32_t kind, int32_t historyNumber);
// Shows a rating as a new message (ZcShellServices::ShowRating): in the
// history it replaces the last entry when that is a rating too.
bool ZcShowRating(const ZcString& title, const ZcString& text, int32_t kind);

// The alerts panel's text: "N. " for a replay, the title, and when the text is
// not empty CR LF and the text, whole. The alerts line and the status line
// fit it to their own widths as they show it (ZcFittedStringEventData), so
// that a failure's reason, which comes first, and the name of the file it
// names, at the end of a path, both show.
ZcString MessagePanelText(const ZcString& title, const ZcString& text, int32_t historyNumber);
// The status bar's one-line copy: "N. " for a replay, then the title and
// the text as one sentence (MessageSentence: "Could not load image. Only
// part of the picture could be read: /a/b.png.zcx"), every CR LF pair in
// them one space.
ZcString MessageStatusLine(const ZcString& title, const ZcString& text, int32_t historyNumber);
