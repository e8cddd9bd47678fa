#pragma once
// Shared fixture of the shell's tests: the shell's services installed, the
// system UI double fresh and quiet, no frame window, no message table, the
// pump state at rest, and probes standing in for the encryption tool and the
// interface.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/ZcAppShellServices.h"
#include "app/ZcMessagePump.h"
#include "app/ZcNotices.h"
#include "app/ZcProcessHandles.h"
#include "app/ZcShellLinks.h"
#include "app/testing/ZcSystemUiDouble.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"

// Answers the icon code with an ID payload naming the element asked for.
class ProbeInterfaceLink : public ZcInterfaceLink {
 public:
  ZcPtr<ZcEventData> MessageIconPayload(ZcID element) override {
    asked.push_back(element);
    return ZcPtr<ZcEventData>::Adopt(new ZcIDEventData(element));
  }
  std::vector<ZcID> asked;
};

class ProbeEncryptionTool : public ZcEncryptionToolLink {
 public:
  bool RefusesQuit() override {
    ++quitQuestions;
    return refuse;
  }
  bool EditorHoldsProtectedText() override { return protectedText; }
  bool refuse = false;
  bool protectedText = false;
  int quitQuestions = 0;
};

// Records what arrives under the codes it subscribes to, as text: the code,
// '=' and the payload's value ("-" for no payload).
class ProbeRecipient : public ZcEventRecipient {
 public:
  explicit ProbeRecipient(std::vector<const char*> codes) {
    for (const char* code : codes) {
      ZcEventQue::Get()->AddRecipient(ToCode(code), this, 5);
    }
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool /*query*/) override {
    lastSender = sender;
    senders.push_back(sender);
    received.push_back(CodeText(code) + "=" + Describe(payload));
    if (onEvent) onEvent(code);
    return ZcPtr<ZcEventData>();
  }

  static ZcID ToCode(const char* code) {
    return (static_cast<ZcID>(code[0]) << 24) | (static_cast<ZcID>(code[1]) << 16) |
           (static_cast<ZcID>(code[2]) << 8) | static_cast<ZcID>(code[3]);
  }
  static std::string CodeText(ZcID code) {
    return {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
            static_cast<char>(code)};
  }
  static std::string Describe(const ZcPtr<ZcEventData>& payload) {
    if (!payload) return "-";
    if (auto* text = ZcEventCast<ZcStringEventData>(payload)) return text->text.StdCopy();
    if (auto* id = ZcEventCast<ZcIDEventData>(payload)) return id->id == kNilID ? "nil" : CodeText(id->id);
    if (auto* flag = ZcEventCast<ZcBoolEventData>(payload)) return flag->value ? "true" : "false";
    if (auto* number = ZcEventCast<ZcInt32EventData>(payload)) return std::to_string(number->value);
    if (auto* real = ZcEventCast<ZcFloatEventData>(payload)) {
      char text[32];
      std::snprintf(text, sizeof text, "%g", real->value);
      return text;
    }
    return "?";
  }

  void Clear() {
    received.clear();
    senders.clear();
  }

  std::vector<std::string> received;
  std::vector<ZcEventRecipient*> senders;
  ZcEventRecipient* lastSender = nullptr;
  void (*onEvent)(ZcID code) = nullptr;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static uintptr_t fakeFrames = 0xF00D0;
    m_FakeFrame = reinterpret_cast<HWND>(++fakeFrames);
    m_Services = InstallAppShellServices();
    m_Ui = InstallSystemUi(&GetSystemUiDouble());
    GetSystemUiDouble().Forget();
    GetSystemUiDouble().SetEcho(false);
    m_Frame = FrameWindowHandle;
    FrameWindowHandle = nullptr;
    m_Table = MessageTable;
    MessageTable = nullptr;
    m_Interface = InstallInterfaceLink(&icons);
    m_Tool = InstallEncryptionToolLink(&tool);
    ResetPumpState();
  }
  void TearDown() override {
    ResetPumpState();
    InstallEncryptionToolLink(m_Tool);
    InstallInterfaceLink(m_Interface);
    MessageTable = m_Table;
    FrameWindowHandle = m_Frame;
    GetSystemUiDouble().Forget();
    GetSystemUiDouble().SetEcho(true);
    InstallSystemUi(m_Ui);
    InstallShellServices(m_Services);
  }

  // A handle the double accepts as a live window, new in every test (the
  // program's quit sequence remembers the frame it destroyed); it is never
  // dereferenced.
  HWND FakeFrame() const { return m_FakeFrame; }
  static const std::vector<ZcShownBox>& Boxes() { return GetSystemUiDouble().Boxes(); }
  static void ResetPumpState() {
    gPumpDepth = 0;
    gInPauseLoop = false;
    gUserPaused = false;
    gWaitPending = false;
    gCancelRequested = false;
    gQuitPending = false;
  }

  ProbeInterfaceLink icons;
  ProbeEncryptionTool tool;

 private:
  HWND m_FakeFrame = nullptr;
  ZcShellServices* m_Services = nullptr;
  ZcSystemUi* m_Ui = nullptr;
  HWND m_Frame = nullptr;
  ZcIDStringList* m_Table = nullptr;
  ZcInterfaceLink* m_Interface = nullptr;
  ZcEncryptionToolLink* m_Tool = nullptr;
};

// A stand-in for an object of a later subsystem held by the application object.
class StandInObject : public ZcStreamable {
 public:
  ZcString GetClassName() const override { return ZcString("StandInObject"); }
};
