#include "app/ZcNotices.h"

#include "app/ZcApp.h"
#include "app/ZcSystemUi.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcIDString.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/kernel/StandardError.h"

#include <initializer_list>

ZcIDStringList* MessageTable = nullptr;

namespace {

// The window of the innermost living ZcBoxOwnerScope.
HWND g_ScopedOwner = nullptr;

// A system box's text: its lines, each after a line feed, empty ones left
// out. Each line is shown as standard error shows it (ZkShownText): where
// nobody sees the box it goes there, and on a screen too a file's name in
// it cannot start a line of its own or reorder the text.
ZcString JoinLines(std::initializer_list<const ZcString*> lines) {
  std::string text;
  for (const ZcString* line : lines) {
    if (line->IsEmpty()) continue;
    if (!text.empty()) text += '\n';
    text += ZkShownText(line->Std());
  }
  return ZcString(text);
}

void SendNoticeCode(const char (&code)[5], ZcEventData* created) {
  ZcEventQue::Get()->Send(ZcFourCC(code), nullptr, ZcPtr<ZcEventData>::Adopt(created), false);
}

int32_t ShowSystemBox(const ZcString& text, const ZcString& caption, uint32_t style) {
  return GetSystemUi().ShowBox(CurrentBoxOwner(), text, caption, style);
}

}  // namespace

ZcString ZcLookupMessageText(ZcID id, const ZcString& fallback) {
  if (MessageTable) return MessageTable->FindString(id);
  return fallback;
}

HWND CurrentBoxOwner() {
  if (!FrameWindowLives()) return nullptr;
  if (g_ScopedOwner != nullptr && GetSystemUi().IsLiveWindow(g_ScopedOwner)) return g_ScopedOwner;
  const HWND active = GetActiveWindow();
  if (active != nullptr && GetSystemUi().IsLiveWindow(active)) return active;
  return LiveFrameWindow();
}

ZcBoxOwnerScope::ZcBoxOwnerScope(HWND window) : m_Previous(g_ScopedOwner) {
  if (window != nullptr) g_ScopedOwner = window;
}

ZcBoxOwnerScope::~ZcBoxOwnerScope() { g_ScopedOwner = m_Previous; }

int32_t ShowNotice(const ZcString& title, const ZcString& text) {
  // The message window lies inside the frame, under every window the frame
  // owns: a notice raised from one of those (the Program Update window) is
  // a box over it instead, as one raised without the layout is.
  if (!FrameWindowLives() || !ZcApp::Get()->mainWindow || CurrentBoxOwner() != LiveFrameWindow())
    return ShowSystemBox(JoinLines({&title, &text}), ZcString("Note"), kNoticeBoxStyle);

  SendNoticeCode("MEt1", new ZcStringEventData(title));
  SendNoticeCode("MEt2", new ZcStringEventData(text));
  // The second detail line is only ever cleared: a long detail wraps over both.
  if (text.Length() <= kNoticeLineLength) SendNoticeCode("MEt3", new ZcStringEventData());
  // Shown with the keyboard on its Ok button: Enter and Escape close it.
  SendNoticeCode("MEsh", new ZcBoolPairEventData(true, true));
  return 0;
}

// A question's box is captioned as a question, not as a warning: the user
// is asked to choose.
constexpr const char* kQuestionCaption = "Question";

int32_t AskYesNoCancel(const ZcString& question, const ZcString& secondLine, const ZcString& thirdLine) {
  return ShowSystemBox(JoinLines({&question, &secondLine, &thirdLine}), ZcString(kQuestionCaption), kQuestionBoxStyle);
}

int32_t AskYesNo(const ZcString& question, const ZcString& secondLine, const ZcString& thirdLine) {
  return ShowSystemBox(JoinLines({&question, &secondLine, &thirdLine}), ZcString(kQuestionCaption), kCautionBoxStyle);
}

int32_t ShowWarningBox(const ZcString& caption, const ZcString& text, const ZcString& secondLine) {
  return ShowSystemBox(JoinLines({&text, &secondLine}), caption, kWarningBoxStyle);
}
