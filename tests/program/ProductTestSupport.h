#pragma once
// Shared fixture of the product's tests: the real start-up in this process
// (fresh copies of the program's own hook lists, its layout and its
// encryption tool) in the host tests' temporary home, the frame's client
// sized to the layout's 800 x 600, the caret standing still, and the way a
// picture is taken with no hover state left.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcTextEventData.h"
#include "platform/win32/User32.h"
#include "text/ZcRichText.h"
#include "tests/program/HostTestSupport.h"
#include "tests/ui/UiDriver.h"
#include "ui/win/ZcWin.h"

// The width of a text in pixels as a window without a control of its own
// draws its text (in its font, size and style), rounded up.
inline int DrawnTextWidth(const ZcWin& window, const std::string& text) {
  ZcRichText layout;
  window.LayOutText(layout, ZcString(text));
  return static_cast<int>(std::ceil(layout.Measure(1.0, 1.0).x));
}

// A text sent under a code with no sender, as the program's own parts send
// the boxes' texts (the password, the file names, the editor's note).
inline void SendText(const char (&code)[5], const std::string& text) {
  ZcEventQue::Get()->Send(ZcFourCC(code), nullptr, ZcMake<ZcStringEventData>(ZcString(text.c_str())), false);
}

// The size the layout is drawn for.
inline constexpr int kLayoutWidth = 800;
inline constexpr int kLayoutHeight = 600;

class ProductTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    m_BlinkTime = GetCaretBlinkTime();
    SetCaretBlinkTime(INFINITE);
  }
  void TearDown() override {
    if (m_App) Quit();
    SetCaretBlinkTime(m_BlinkTime);
    HostTest::TearDown();
  }

  // Starts the program as its entry point does (a run asks its late list
  // once, so each start takes fresh copies of the lists), then, unless told
  // otherwise (a restart that must show where the stored placement put the
  // frame), sizes the frame so that its client is the layout's size, or the
  // frame's least size where that is larger (the editor keeps its least
  // columns across).
  void Start(bool toLayoutSize = true) {
    ASSERT_NO_FATAL_FAILURE(Initialise());
    driver.RunUntilIdle();
    ASSERT_NE(root, nullptr) << "the layout did not load";
    if (!toLayoutSize) return;
    ResizeClient(kLayoutWidth, kLayoutHeight);
    const ZcPoint least = root->LeastClientSize();
    RECT client = {};
    GetClientRect(frame, &client);
    ASSERT_EQ(client.right, std::max(kLayoutWidth, least.x));
    ASSERT_EQ(client.bottom, std::max(kLayoutHeight, least.y));
  }

  // The start up to the end of the host's InitInstance, where the message
  // loop would take over: no message has been handled yet.
  void Initialise() {
    m_Lists = std::make_unique<ZcHookLists>();
    const ZcHookLists& global = ZcHookLists::Global();
    const std::pair<const ZcHookList*, ZcHookList*> lists[] = {{&global.early, &m_Lists->early},
                                                               {&global.classRegistration, &m_Lists->classRegistration},
                                                               {&global.startup, &m_Lists->startup},
                                                               {&global.lateStartup, &m_Lists->lateStartup}};
    for (const auto& [from, to] : lists) {
      for (uint32_t i = 0; i < from->Count(); ++i) to->Add(from->At(i));
    }
    m_App = std::make_unique<CMainApp>(*m_Lists);
    ASSERT_TRUE(m_App->InitInstance());
    frame = Frame(*m_App);
    root = dynamic_cast<ZcWin*>(m_App->App().mainWindow.Get());
    ASSERT_NE(frame, nullptr);
  }

  // The frame's client area made `width` x `height` as the user drags its
  // border; the frame may hold to its least size.
  void ResizeClient(int32_t width, int32_t height) {
    RECT outer = {};
    RECT client = {};
    GetWindowRect(frame, &outer);
    GetClientRect(frame, &client);
    driver.UserResize(frame, width + (outer.right - outer.left) - client.right,
                      height + (outer.bottom - outer.top) - client.bottom);
    driver.RunUntilIdle();
  }

  // Closes the frame as its close box does; the run ends in order and the
  // preferences file is written (`code`: the run's exit code, 1 where the
  // settings could not be saved).
  void Quit(int code = 0) {
    driver.RequestClose(frame);
    EndRun(code);
  }

  // The run, whose end was asked for, ends in order; the next start reads
  // the preferences anew.
  void EndRun(int code = 0) {
    EXPECT_EQ(Finish(*m_App), code);
    m_App.reset();
    frame = nullptr;
    root = nullptr;
    PrefStoreSlot().Reset();
    ForgetPrefsFolder();
    FrameMessageState() = ZcFrameMessageState{};
    ForgetResourceImages();
    FrameWindowHandle = nullptr;
  }

  // The pointer leaves the program's windows, which ends every hover skin
  // and help timer, and the clock passes the help delay: a picture shows no
  // hover state.
  void ParkPointer() {
    driver.MouseLeave();
    driver.Advance(2000);
    driver.RunUntilIdle();
  }

  CMainApp& App() { return *m_App; }

  HWND frame = nullptr;
  ZcWin* root = nullptr;

 private:
  std::unique_ptr<ZcHookLists> m_Lists;
  std::unique_ptr<CMainApp> m_App;
  UINT m_BlinkTime = 0;
};
