#include "app/ZcMessageBoxHandler.h"

#include "app/ZcPrefAccess.h"
#include "app/ZcQuitSequence.h"
#include "app/ZcUserMessages.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcValueEventData.h"

const ZcID kMessageBoxHandlerCodes[kMessageBoxHandlerCodeCount] = {
    ZcFourCC("MEok"), ZcFourCC("PRre"), ZcFourCC("PRok"), ZcFourCC("PRca"),
    ZcFourCC("MEcl"), ZcFourCC("MEup"), ZcFourCC("MEdn"),
};

namespace {

constexpr int16_t kMessageBoxPriority = 5;
constexpr int32_t kOlder = -1;
constexpr int32_t kNewer = 1;

void Hide(const char (&showCode)[5]) {
  ZcEventQue::Get()->Send(ZcFourCC(showCode), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(false)),
                          false);
}

}  // namespace

ZcString ZcMessageBoxHandler::GetClassName() const { return ZcString("ZcMessageBoxHandler"); }

ZcMessageBoxHandler* ZcMessageBoxHandler::Duplicate() const { return new ZcMessageBoxHandler; }

void ZcMessageBoxHandler::Browse(int32_t direction) {
  const int32_t count = static_cast<int32_t>(MessageHistory().size());
  if (count == 0) return;
  int32_t& position = MessageHistoryPosition();
  // Unbrowsed, the newest entry is the message on show: the first step
  // leaves it.
  if (position == -1) position = count - 1;
  position += direction;
  if (position < 0) position = 0;
  if (position >= count) position = count - 1;
  // A copy: the replay may add to the history.
  const ZcMessageHistoryEntry entry = MessageHistory()[static_cast<size_t>(position)];
  ZcShowMessage(entry.title, entry.text, entry.kind, position + 1);
}

ZcPtr<ZcEventData> ZcMessageBoxHandler::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/,
                                                    ZcPtr<ZcEventData>& payload, bool query) {
  if (code == ZcFourCC("PRre")) {
    if (query) {
      int32_t value = 0;
      ReadIntPref(value, ProjRetainPrefKey());
      return ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(value));
    }
    const ZcInt32EventData* choice = ZcEventCast<ZcInt32EventData>(payload);
    SetIntPref(choice ? choice->value : 0, ProjRetainPrefKey(), 0);
    return ZcPtr<ZcEventData>();
  }
  if (query) return ZcPtr<ZcEventData>();

  if (code == ZcFourCC("MEcl")) {
    ZcShowMessage(ZcString(), ZcString(), kMessagePlain, 0);
    // Past the newest entry: nothing is on show, and the first step back
    // shows the newest.
    MessageHistoryPosition() = static_cast<int32_t>(MessageHistory().size());
  } else if (code == ZcFourCC("MEup")) {
    Browse(kOlder);
  } else if (code == ZcFourCC("MEdn")) {
    Browse(kNewer);
  } else if (code == ZcFourCC("MEok")) {
    Hide("MEsh");
  } else if (code == ZcFourCC("PRca")) {
    Hide("MEsp");
  } else if (code == ZcFourCC("PRok")) {
    Hide("MEsp");
    QuitApplication();
  }
  return ZcPtr<ZcEventData>();
}

bool ZcMessageBoxHandler::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcMessageBoxHandler>("ZcMessageBoxHandler");
  return false;
}

ZcPtr<ZcMessageBoxHandler>& MessageBoxHandler() {
  static ZcPtr<ZcMessageBoxHandler> handler;
  return handler;
}

bool InstallMessageBoxHandler(bool starting) {
  if (!starting) return false;
  ZcPtr<ZcMessageBoxHandler>& handler = MessageBoxHandler();
  handler.Reset(new ZcMessageBoxHandler);
  for (const ZcID code : kMessageBoxHandlerCodes) ZcEventQue::Get()->AddRecipient(code, handler.Get(), kMessageBoxPriority);
  return false;
}

const ZcString& ProjRetainPrefKey() {
  static const ZcString key("ProjRetain");
  return key;
}

void ZcMessageBoxHandlerUnitStartup() {
  AddInstallHook(&InstallMessageBoxHandler);
  AddClassRegistrationHook(&ZcMessageBoxHandler::RegisterClass);
}
