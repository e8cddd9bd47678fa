#pragma once
// What the GTK display's test suites share: starting the display once a
// suite, on the private X server the tests run under.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/kernel/Resources.h"
#include "platform/win32/User32.h"
#include "tests/support/TestSupport.h"

// The resources built into the test program (resources.list).
const ZkResourceTable& ZcGtkTestResources();

// Starts the GTK display and installs it as the layer's display; false when
// no display is set or it cannot be opened.
inline bool StartGtkDisplayForTests() {
  // GTK takes the program's icon from the resources when it starts, so they
  // are in place first whichever suite starts it.
  ZkInstallResourceTable(&ZcGtkTestResources());
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return false;
  static char program[] = "tests_platform_gtk";
  static char* argv[] = {program, nullptr};
  int argc = 1;
  const bool started = ZxGtkBackend::Instance().Start(argc, argv);
  if (started) ZxGtkBackend::Instance().Install();
  return started;
}

// A window class of the test's own, registered by the first test that
// needs it and found by the later ones: its procedure, and what paints its
// background and shows over it (none where null). False where it could not
// be registered.
inline bool HaveTestWindowClass(const char* name, WNDPROC procedure = &DefWindowProcA, HBRUSH background = nullptr,
                                HCURSOR cursor = nullptr) {
  WNDCLASSA known{};
  if (GetClassInfoA(nullptr, name, &known)) return true;
  WNDCLASSA wc{};
  wc.lpfnWndProc = procedure;
  wc.hbrBackground = background;
  wc.hCursor = cursor;
  wc.lpszClassName = name;
  return RegisterClassA(&wc) != 0;
}

// A text typed into a window as the user types it, once the window holds
// the keyboard; false when it never did, or lost it part-way (the text
// typed up to there, never again after it).
inline bool TypedHoldingTheKeyboard(const ZxProbe::KeyTarget& to, const std::string& text) {
  return ZxDisplayWait::Until([&] { return ZxProbe::HoldsTheKeyboard(to); }) && ZxProbe::TypeText(to, text);
}

// The X server's keyboard set to another country's layout for a test, and
// back to the US layout at its end: each layout waited for until GDK and
// the test extension have taken it in, and have a key for the keysym named
// (one the layout before had on no key without a modifier or with Shift).
class KeyboardLayout {
 public:
  KeyboardLayout() = default;
  KeyboardLayout(const KeyboardLayout&) = delete;
  KeyboardLayout& operator=(const KeyboardLayout&) = delete;
  ~KeyboardLayout() {
    if (m_Changed) Set("us", "a");
  }
  // `option` as setxkbmap takes it ("compose:ralt"); the options before are dropped.
  bool Set(const char* layout, const char* has, const char* option = "") {
    m_Changed = true;
    return ZxProbe::SetKeyboardLayout(layout, option) &&
           ZxDisplayWait::Until([has] { return ZxProbe::KeyboardTakenIn() && ZxProbe::KeyboardHas(has); });
  }

 private:
  bool m_Changed = false;
};

// The desktop's list of recently used files where GTK keeps it for this
// process (in the test home), made anew holding one entry of another
// program's: a choice GTK records shows as a change, and so does a list it
// empties.
class RecentlyUsedList {
 public:
  RecentlyUsedList() : m_Path(ZxProbe::RecentlyUsedListPath()) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(m_Path).parent_path(), ignored);
    ZcWriteTestFile(m_Path, kOtherProgramsList);
    ZxProbe::WatchRecentlyUsedChanges();
  }
  // Whether the list is still as it was made, judged once GTK has taken the
  // step that writes a change (a moment after it) for every change it
  // holds, and the program has caught up.
  bool Unchanged() const {
    return ZxDisplayWait::Until(&ZxProbe::RecentlyUsedChangesTold) && ZxDisplayWait::CaughtUp() &&
           Text() == kOtherProgramsList;
  }
  std::string Text() const { return ZcReadTestFile(m_Path); }

 private:
  static constexpr char kOtherProgramsList[] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<xbel version=\"1.0\"\n"
      "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
      "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
      ">\n"
      "  <bookmark href=\"file:///home/ann/holiday-list.odt\" added=\"2024-05-01T10:00:00.000000Z\" "
      "modified=\"2024-05-01T10:00:00.000000Z\" visited=\"2024-05-01T10:00:00.000000Z\">\n"
      "    <info>\n"
      "      <metadata owner=\"http://freedesktop.org\">\n"
      "        <mime:mime-type type=\"application/vnd.oasis.opendocument.text\"/>\n"
      "        <bookmark:applications>\n"
      "          <bookmark:application name=\"Writer\" exec=\"&apos;writer %u&apos;\" "
      "modified=\"2024-05-01T10:00:00.000000Z\" count=\"1\"/>\n"
      "        </bookmark:applications>\n"
      "      </metadata>\n"
      "    </info>\n"
      "  </bookmark>\n"
      "</xbel>\n";
  std::string m_Path;
};
