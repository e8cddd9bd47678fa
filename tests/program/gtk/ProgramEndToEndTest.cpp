// The program end to end on a real display: started through the binary's own
// start-up function on the GTK display of a private Xvfb server, a file is
// encrypted and decrypted through the window with real X input only (key
// presses and clicks through the X server's test extension), so focus, the
// input method, the file chooser and the pop-up help are the real ones; at
// the end a file is encrypted once more by the keyboard alone. The
// test reads state (where windows are, the texts of boxes, files) but acts
// on nothing except through the display.
//
// The program runs on this thread, in its own message loop; the scenario
// runs on a thread of its own and hands each look or action to the
// program's thread, where a timer of the loop runs it. Every wait polls
// with a limit, and a watchdog bounds the whole run.
//
// Beside the test output it leaves e2e-start.png, e2e-encrypted.png,
// e2e-decrypted.png and e2e-keyboard.png ("Encrypt file" reached by Tab,
// with its focus mark) as captures of the frame's drawing area from the X
// server, and e2e-screen.png (the whole screen); a failed step leaves the
// screen and the area as they were then. Skipped, with a message, where no X
// server could be started; failed instead when CI is set.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcFrameClients.h"
#include "app/ZcPrefsFile.h"
#include "app/ZcProcessHandles.h"
#include "crypt/Sha256.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "image/typed/ZcTypedImage.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/gtk/testing/GtkChooserProbe.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"
#include "program/ProgramStart.h"
#include "tests/program/gtk/GtkDisplayChosen.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/ImageCompare.h"
#include "tests/ui/UiDriver.h"
#include "ui/controls/ZcTextBox.h"
#include "ui/win/ZcWin.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The password: ASCII typed by key, then two characters through the input
// method's code-point entry; 14 characters, 16 bytes of UTF-8.
constexpr char kPasswordAscii[] = "Tr0ub4dor&3-";
constexpr char kPasswordUtf8[] = "Tr0ub4dor&3-\xC3\xA9\xE2\x82\xAC";
constexpr size_t kPasswordCharacters = 14;
constexpr char kCaption[] = "PellorySafe - Simple Encryption";
// The size of the window the layout is drawn for, and its pictures.
constexpr int kLayoutWidth = 800;
constexpr int kLayoutHeight = 600;
// The pictures of the layout the captures are held against.
constexpr char kStartReference[] = "product-at-start";
constexpr char kAfterScenarioReference[] = "product-after-encryption";
// The password box showing the typed characters.
constexpr char kShownPasswordReference[] = "product-password-shown-box";

// Runs what the scenario thread hands over on the program's thread, from a
// timer of the program's message loop, one call at a time.
class ProgramThread {
 public:
  // Runs `call` there and waits for it; false when it did not run within
  // `limitMs` (the loop stuck, or the program ended). On the program's
  // thread itself (a look inside a look) it runs at once.
  bool Run(const std::function<void()>& call, int limitMs = 20000) {
    if (std::this_thread::get_id() == m_ProgramThread) {
      call();
      return true;
    }
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Ended) return false;
    m_Pending = &call;
    m_Done = false;
    m_Changed.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return m_Done || m_Ended; });
    // A call that has started is waited for: it uses the caller's objects.
    if (m_Running) m_Changed.wait(lock, [this] { return m_Done; });
    m_Pending = nullptr;
    return m_Done;
  }

  // The timer's tick on the program's thread.
  void Tick() {
    const std::function<void()>* call = nullptr;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      call = m_Pending;
      if (call == nullptr || m_Running) return;
      m_Running = true;
    }
    (*call)();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Running = false;
    m_Pending = nullptr;
    m_Done = true;
    m_Changed.notify_all();
  }

  bool Ended() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Ended;
  }

  // The loop has ended: nothing runs any more.
  void End() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Ended = true;
    m_Changed.notify_all();
  }

 private:
  const std::thread::id m_ProgramThread = std::this_thread::get_id();  // made there
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  const std::function<void()>* m_Pending = nullptr;
  bool m_Running = false;
  bool m_Done = false;
  bool m_Ended = false;
};

ProgramThread& Program() {
  static ProgramThread thread;
  return thread;
}

void CALLBACK OnProgramTick(HWND, UINT, UINT_PTR, DWORD) { Program().Tick(); }

// What `ask` answers on the program's thread (`fallback` when it did not run).
template <typename T>
T Ask(const std::function<T()>& ask, T fallback = T()) {
  T answer = fallback;
  Program().Run([&] { answer = ask(); });
  return answer;
}

// Polls `done` on the program's thread until it holds or `limitMs` passed.
bool WaitUntil(const std::function<bool()>& done, int limitMs = 10000) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    if (Ask<bool>(done)) return true;
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string Hex(const uint8_t* bytes, size_t count) {
  std::string text;
  char pair[3];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    text += pair;
  }
  return text;
}

std::string Sha256Hex(const std::string& bytes) {
  uint8_t digest[kSha256DigestSize];
  Sha256Digest(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), digest);
  return Hex(digest, sizeof digest);
}

// A few KB of known bytes: every byte value, then text, then a pattern.
std::string PlainBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  for (int line = 0; line < 60; ++line) bytes += "Line " + std::to_string(line) + " of the plain text.\n";
  for (int i = 0; i < 1500; ++i) bytes += static_cast<char>((i * 37 + 11) & 0xFF);
  return bytes;
}

// Runs a program to its end; its exit code, or -1 when it could not start.
int RunTool(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  std::vector<std::string> copies = words;
  for (std::string& word : copies) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The framework window as the scenario finds it, in the frame's client
// coordinates.
struct Found {
  ZcWin* window = nullptr;
  RECT rect{};
};

class ProgramEndToEndTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static char program[] = "pellorysafe";
    s_available = GtkDisplayChosen(program);
  }

  void SetUp() override {
    ZC_SKIP_OR_FAIL_WITHOUT_DISPLAY(s_available, "the program is not tested end to end here");
    m_Watchdog = std::make_unique<ZcTestWatchdog>(110, "the end-to-end display test");
  }

  void TearDown() override { m_Watchdog.reset(); }

  // --- Looking (on the program's thread) -------------------------------------

  static ZcWin* Root() {
    ZcApp* app = ZcApp::Installed();
    return app ? dynamic_cast<ZcWin*>(app->MainWindow()) : nullptr;
  }

  // A window's rectangle in the frame's client coordinates, from its native
  // window; an embedded window (drawn in its parent's) from its place there.
  RECT RectInFrame(ZcWin& window) const {
    RECT rect{};
    if (window.NativeWindow() != nullptr && window.NativeWindow() != m_Frame) {
      GetWindowRect(window.NativeWindow(), &rect);
      POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
      ScreenToClient(m_Frame, &corners[0]);
      ScreenToClient(m_Frame, &corners[1]);
      return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    ZcWin* parent = window.Parent();
    const RECT outer = parent ? RectInFrame(*parent) : RECT{};
    const ZcPoint at = window.Pos().Value();
    const ZcPoint size = window.Size().Value();
    return RECT{outer.left + at.x, outer.top + at.y, outer.left + at.x + size.x, outer.top + at.y + size.y};
  }

  // The window of an event code (or, failing that, of a text id).
  Found Find(const char* code) {
    Found found;
    Program().Run([&] {
      ZcWin* root = Root();
      if (root == nullptr) return;
      found.window = FindWindowByEvent(*root, Code(code));
      if (found.window == nullptr) found.window = FindWindowBySetTextID(*root, Code(code));
      if (found.window) found.rect = RectInFrame(*found.window);
    });
    return found;
  }

  // The text a window shows: a text box's control, else its Text.
  static std::string ShownText(ZcWin* window) {
    if (window == nullptr) return "";
    if (dynamic_cast<ZcTextBox*>(window) && window->NativeWindow()) {
      char text[4096] = {};
      GetWindowTextA(window->NativeWindow(), text, sizeof text);
      return text;
    }
    return window->Text().Value().Std();
  }
  std::string TextOf(const char* code) {
    const Found box = Find(code);
    return Ask<std::string>([&] { return ShownText(box.window); });
  }

  // The encryption tool's answer to a value query, as text.
  static std::string ToolValue(const char* code) {
    return Ask<std::string>([code] {
      ZcPtr<ZcEventData> answer = ZcEventQue::Get()->Send(Code(code), nullptr, ZcPtr<ZcEventData>(), true);
      auto* text = ZcEventCast<ZcStringEventData>(answer);
      return text ? text->text.Std() : std::string("(no answer)");
    });
  }

  bool HasFocus(ZcWin* window) {
    return Ask<bool>([window] { return window && window->NativeWindow() && GetFocus() == window->NativeWindow(); });
  }

  // The deepest shown framework window under a point of the frame's client
  // area, as the pointer there would find it.
  static ZcWin* WindowAt(ZcWin& root, POINT point) {
    ZcWin* under = &root;
    ZcPoint at(point.x, point.y);
    while (ZcWin* child = under->ChildAtPoint(at)) {
      if (!child->Shown().Value()) break;
      at = under->WindowToChildPoint(at, *child);
      under = child;
    }
    return under;
  }

  // A point of a plain panel of the frame: a window of the base class, with
  // no help text, and no window of its own lies there.
  POINT PlainPanelPoint() {
    POINT found{-1, -1};
    Program().Run([&] {
      ZcWin* root = Root();
      RECT client{};
      GetClientRect(m_Frame, &client);
      for (int y = 3; root && found.x < 0 && y < client.bottom; y += 6) {
        for (int x = 3; found.x < 0 && x < client.right; x += 6) {
          ZcWin* w = WindowAt(*root, POINT{x, y});
          if (w != root && w->ClassName() == ZcString("ZcWin") && w->PopupHelp().Value().Std().empty())
            found = POINT{x, y};
        }
      }
    });
    return found;
  }

  // --- Acting (through the X server only) -------------------------------------

  bool Click(const Found& target) {
    return target.window && Ask<bool>([&] { return ZxProbe::ClickAtCentre(m_Frame, target.rect); });
  }

  // The frame takes the X keyboard focus, as a window manager gives it to
  // the window shown or clicked; nothing happens when it has it already.
  bool FocusFrame() {
    if (Ask<HWND>([] { return ZxProbe::KeyboardFocusOnX(); }) == m_Frame) return true;
    return Ask<bool>([&] { return ZxProbe::FocusFromDisplay(m_Frame); }) &&
           WaitUntil([&] { return ZxProbe::KeyboardFocusOnX() == m_Frame; }, 3000);
  }
  bool TypeToFrame(const std::string& text) {
    return FocusFrame() && Ask<bool>([&] { return ZxProbe::TypeText(text); });
  }
  bool KeyToFrame(const char* key, bool withControl = false) {
    return FocusFrame() && Ask<bool>([&] { return ZxProbe::PressKey(key, withControl); });
  }

  // Ends every hover skin and help timer: onto a plain panel, then off the
  // frame; then waits until the drawing settles.
  void RestPointerAway() {
    const POINT plain = PlainPanelPoint();
    EXPECT_GE(plain.x, 0) << "no plain panel without help text in the frame";
    if (plain.x >= 0) Program().Run([&] { ZxProbe::MovePointer(m_Frame, plain.x, plain.y); });
    Pause(150);
    Program().Run([&] {
      const RECT frame = ZxProbe::GeometryOnX(m_Frame);
      const bool roomAbove = frame.left > 4 && frame.top > 4;
      ZxProbe::MovePointerOnScreen(roomAbove ? frame.left - 4 : frame.right + 4,
                                   roomAbove ? frame.top - 4 : frame.bottom + 4);
    });
    int draws = -1;
    WaitUntil(
        [&] {
          const int now = ZxProbe::DrawCount(m_Frame);
          const bool settled = now == draws;
          draws = now;
          return settled;
        },
        3000);
  }

  ZcPtr<ZcImage> CaptureArea() {
    const ZxProbe::Capture capture = Ask<ZxProbe::Capture>([&] { return ZxProbe::CaptureClientArea(m_Frame); });
    if (capture.width < 1 || capture.height < 1) return ZcPtr<ZcImage>();
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(capture.width, capture.height));
    const uint8_t* p = capture.rgba.data();
    for (int32_t y = 0; y < capture.height; ++y) {
      for (int32_t x = 0; x < capture.width; ++x, p += 4) {
        ZcRgba32Pixel pixel;
        pixel.red = p[0];
        pixel.green = p[1];
        pixel.blue = p[2];
        pixel.alpha = p[3];
        image->PutPixelRgba32(pixel, x, y);
      }
    }
    return image;
  }

  // A rectangle of a picture as a picture of its own; null when it does
  // not lie inside.
  static ZcPtr<ZcImage> Crop(ZcImage& picture, const RECT& rect) {
    const ZcPoint size = picture.GetSizePoint();
    if (rect.left < 0 || rect.top < 0 || rect.right > size.x || rect.bottom > size.y || rect.right <= rect.left ||
        rect.bottom <= rect.top)
      return ZcPtr<ZcImage>();
    ZcPtr<ZcImage> part =
        ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(rect.right - rect.left, rect.bottom - rect.top));
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
      for (int32_t x = rect.left; x < rect.right; ++x)
        part->PutPixelRgba32(picture.GetPixelRgba32(x, y), x - rect.left, y - rect.top);
    }
    return part;
  }

  // The pointer away, then the area captured and saved under `name`.
  ZcPtr<ZcImage> CaptureAndSave(const char* name) {
    RestPointerAway();
    ZcPtr<ZcImage> image = CaptureArea();
    EXPECT_TRUE(image && WritePngFile(*image, ZcTestOutputPath(name))) << "no capture for " << name;
    return image;
  }

  // Picks a file in the chooser the click opened: Ctrl+L, the path, and
  // once the location entry holds it, Enter.
  void ChooseInChooser(const std::string& path, const char* title) {
    ASSERT_TRUE(WaitUntil([] { return ZxChooserProbe::IsOpen() && ZxProbe::FocusOpenChooser(); }))
        << "no file chooser opened";
    if (title) {
      EXPECT_EQ(Ask<std::string>([] { return ZxChooserProbe::Title(); }), title);
    }
    EXPECT_EQ(Ask<HWND>([] { return ZxProbe::OpenChooserOwner(); }), m_Frame) << "the chooser is not over the frame";
    // Ctrl+L, and Ctrl+A so that typing replaces what the entry held.
    ASSERT_TRUE(Ask<bool>([] { return ZxProbe::FocusOpenChooser() && ZxProbe::PressKey("l", true); }));
    Pause(200);
    ASSERT_TRUE(Ask<bool>([] { return ZxProbe::FocusOpenChooser() && ZxProbe::PressKey("a", true); }));
    Pause(100);
    // The folder first, and time for the chooser to list it; then the name
    // a key at a time, each once the entry shows the one before, so that
    // GTK's completion (which fills in the rest of a name, selected, as it
    // can) never lands between two keys.
    const size_t nameAt = path.rfind('/') + 1;
    ASSERT_TRUE(Ask<bool>([&] { return ZxProbe::FocusOpenChooser() && ZxProbe::TypeText(path.substr(0, nameAt)); }));
    const std::string folder = path.substr(0, nameAt);
    ASSERT_TRUE(WaitUntil([&] { return ZxProbe::ChooserLocationText().compare(0, folder.size(), folder) == 0; }, 5000))
        << "the location entry holds " << Ask<std::string>([] { return ZxProbe::ChooserLocationText(); });
    Pause(500);
    for (size_t typed = nameAt; typed < path.size(); ++typed) {
      ASSERT_TRUE(Ask<bool>([&] { return ZxProbe::FocusOpenChooser() && ZxProbe::TypeText(path.substr(typed, 1)); }));
      const std::string shown = path.substr(0, typed + 1);
      ASSERT_TRUE(WaitUntil([&] { return ZxProbe::ChooserLocationText().compare(0, shown.size(), shown) == 0; }, 3000))
          << "the location entry holds " << Ask<std::string>([] { return ZxProbe::ChooserLocationText(); });
      Pause(60);
    }
    EXPECT_TRUE(WaitUntil([&] { return ZxProbe::ChooserLocationText() == path; }, 3000))
        << "the location entry holds " << Ask<std::string>([] { return ZxProbe::ChooserLocationText(); });
    // Enter; a first one may only close GTK's list of completions, as a
    // user sees, who then presses it again.
    for (int press = 0; press < 2; ++press) {
      ASSERT_TRUE(Ask<bool>([] { return ZxProbe::FocusOpenChooser() && ZxProbe::PressKey("Return"); }));
      if (WaitUntil([] { return !ZxChooserProbe::IsOpen(); }, 2000)) break;
    }
    ASSERT_FALSE(Ask<bool>([] { return ZxChooserProbe::IsOpen(); })) << "the chooser stayed open";
    // Its window gone, the X focus fell to the root: back to the frame.
    EXPECT_TRUE(FocusFrame());
  }

  // --- The scenario's steps ----------------------------------------------------

  void StartUpShowsTheFrame() {
    ASSERT_TRUE(WaitUntil([] {
      return FrameWindowHandle && Root() && ZxProbe::IsShown(FrameWindowHandle) &&
             ZxProbe::DrawCount(FrameWindowHandle) > 0;
    })) << "the frame did not appear";
    m_Frame = Ask<HWND>([] { return static_cast<HWND>(FrameWindowHandle); });
    EXPECT_EQ(Ask<std::string>([&] { return ZxProbe::Title(m_Frame); }), kCaption);
    EXPECT_EQ(Ask<std::vector<std::string>>([&] { return ZxProbe::MenuBarLabels(m_Frame); }),
              (std::vector<std::string>{"_File", "_Settings", "_Help"}));
    // The frame opens at its default place and size; the user drags its
    // border until the drawing area has the layout's size, which the
    // pictures are of.
    const int menuBar = Ask<int>([&] {
      return static_cast<int>(ZxProbe::ClientOriginOnX(m_Frame).y - ZxProbe::GeometryOnX(m_Frame).top);
    });
    ASSERT_TRUE(Ask<bool>([&] { return ZxProbe::ResizeFromDisplay(m_Frame, kLayoutWidth, kLayoutHeight + menuBar); }));
    ASSERT_TRUE(WaitUntil([&] {
      const SIZE shown = ZxProbe::ClientSizeShown(m_Frame);
      RECT client{};
      GetClientRect(m_Frame, &client);
      return shown.cx == kLayoutWidth && shown.cy == kLayoutHeight && client.right == kLayoutWidth &&
             client.bottom == kLayoutHeight;
    }, 5000)) << "the frame did not take the layout's size";
    ZcPtr<ZcImage> start = CaptureAndSave("e2e-start.png");
    ASSERT_TRUE(start);
    EXPECT_TRUE(MatchesReference(*start, kStartReference));
  }

  void TypeThePassword() {
    m_Password = Find("UTpw");
    ASSERT_NE(m_Password.window, nullptr) << "no password box";
    ASSERT_TRUE(FocusFrame());
    ASSERT_TRUE(Click(m_Password));
    ASSERT_TRUE(WaitUntil([&] { return HasFocus(m_Password.window); }, 5000)) << "the click did not focus the box";
    Pause(150);  // the input method hears of the focus
    ASSERT_TRUE(TypeToFrame(kPasswordAscii));
    ASSERT_TRUE(WaitUntil([] { return ToolValue("UTpw") == kPasswordAscii; }, 5000)) << ToolValue("UTpw");
    ASSERT_TRUE(TypeToFrame("\xC3\xA9"));
    ASSERT_TRUE(TypeToFrame("\xE2\x82\xAC"));
    EXPECT_TRUE(WaitUntil([] { return ToolValue("UTpw") == kPasswordUtf8; }, 5000)) << ToolValue("UTpw");
    EXPECT_EQ(ToolValue("UTpw"), kPasswordUtf8);
    // Masked: one '*' per character, 14 of them.
    EXPECT_TRUE(Ask<bool>([&] {
      return (GetWindowLongA(m_Password.window->NativeWindow(), GWL_STYLE) & ES_PASSWORD) != 0;
    }));
    EXPECT_EQ(Utf8Characters(TextOf("UTpw")), kPasswordCharacters);
  }

  static size_t Utf8Characters(const std::string& text) {
    size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
  }

  void ChooseTheOriginal() {
    ASSERT_TRUE(Click(Find("SFiA")));
    ChooseInChooser(m_PlainPath, "Select original file...");
    if (HasFatalFailure()) return;
    // The frame active again, the keyboard is back where it was: the click on
    // "Select file" did not take it from the password box.
    EXPECT_TRUE(WaitUntil([&] { return HasFocus(m_Password.window); }, 3000))
        << "the keyboard did not come back to the password box";
    EXPECT_TRUE(WaitUntil([&] { return ShownText(Find("FilA").window) == m_PlainPath; }, 3000)) << TextOf("FilA");
    EXPECT_EQ(TextOf("FilB"), m_PlainPath + ".zcx");
  }

  void EncryptTheFile() {
    ASSERT_TRUE(Click(Find("UTec")));
    const std::string sealed = m_PlainPath + ".zcx";
    const size_t expected = m_Plain.size() + 40;
    EXPECT_TRUE(WaitUntil([&] { return ZcReadTestFile(sealed).size() == expected; }, 10000))
        << ZcReadTestFile(sealed).size() << " bytes";
    const std::string bytes = ZcReadTestFile(sealed);
    ASSERT_EQ(bytes.size(), expected);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "ZCXQ");
    EXPECT_TRUE(WaitUntil([&] { return TextOf("MeTe") == "Encryption complete - file saved"; }, 5000))
        << TextOf("MeTe");
    m_SealedSize = bytes.size();
    m_SealedTail = bytes.substr(bytes.size() - 4);
    m_AfterEncryption = CaptureAndSave("e2e-encrypted.png");

    // The format's own tool decrypts it with the same UTF-8 password.
    const std::string passwordFile = m_Files.File("password.txt");
    ZcWriteTestFile(passwordFile, kPasswordUtf8);
    const std::string opened = m_Files.File("opened-by-tool.txt");
    EXPECT_EQ(RunTool({ZC_ZCX_TOOL_PATH, "decrypt", "--password-file", passwordFile, sealed, opened}), 0);
    EXPECT_TRUE(ZcReadTestFile(opened) == m_Plain) << "the tool's decryption differs from the original";
  }

  void DecryptTheFile() {
    ASSERT_EQ(mkdir(m_Files.File("away").c_str(), 0700), 0);
    ASSERT_EQ(std::rename(m_PlainPath.c_str(), m_Files.File("away/plain.txt").c_str()), 0);
    ASSERT_TRUE(Click(Find("SFiB")));
    ChooseInChooser(m_PlainPath + ".zcx", nullptr);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(WaitUntil([&] { return TextOf("FilB") == m_PlainPath + ".zcx"; }, 3000)) << TextOf("FilB");
    ASSERT_TRUE(Click(Find("UTdc")));
    EXPECT_TRUE(WaitUntil([&] { return ZcReadTestFile(m_PlainPath) == m_Plain; }, 10000))
        << "the decrypted file differs from the original";
    EXPECT_TRUE(WaitUntil([&] { return TextOf("MeTe") == "Decryption complete"; }, 5000)) << TextOf("MeTe");
    m_Decrypted = ZcReadTestFile(m_PlainPath);
    CaptureAndSave("e2e-decrypted.png");
  }

  void ShowAndMaskThePassword() {
    const Found show = Find("UTep");
    ASSERT_NE(show.window, nullptr) << "no \"Show\"";
    const HWND masked = Ask<HWND>([&] { return m_Password.window->NativeWindow(); });
    ASSERT_TRUE(Click(show));
    const auto style = [&] { return GetWindowLongA(m_Password.window->NativeWindow(), GWL_STYLE); };
    EXPECT_TRUE(WaitUntil([&] {
      const HWND now = m_Password.window->NativeWindow();
      return now != nullptr && now != masked && (style() & ES_PASSWORD) == 0;
    }, 3000)) << "the password box is still masked";
    EXPECT_EQ(TextOf("UTpw"), kPasswordUtf8);
    // The characters drawn, "é" and "€" with the others (not the boxes of
    // missing glyphs): the box as a picture checked by eye once.
    ZcPtr<ZcImage> shown = CaptureAndSave("e2e-password-shown.png");
    if (shown) {
      ZcPtr<ZcImage> box = Crop(*shown, Find("UTpw").rect);
      EXPECT_TRUE(box && MatchesReference(*box, kShownPasswordReference));
    }
    // A second click, not the second half of a double click.
    Pause(static_cast<int>(Ask<UINT>([] { return GetDoubleClickTime(); })) + 200);
    ASSERT_TRUE(Click(Find("UTep")));
    EXPECT_TRUE(WaitUntil([&] { return (style() & ES_PASSWORD) != 0; }, 3000)) << "the password box stayed unmasked";
    EXPECT_EQ(TextOf("UTpw"), kPasswordUtf8);
  }

  void PopUpHelpAppearsAndGoes() {
    const Found hash = Find("UThp");
    ASSERT_NE(hash.window, nullptr) << "no \"Hash password\"";
    // The focus back in the password box, as the user left it.
    ASSERT_TRUE(Click(Find("UTpw")));
    m_Password = Find("UTpw");
    ASSERT_TRUE(WaitUntil([&] { return HasFocus(m_Password.window); }, 3000));
    const POINT centre{(hash.rect.left + hash.rect.right) / 2, (hash.rect.top + hash.rect.bottom) / 2};
    Program().Run([&] { ZxProbe::MovePointer(m_Frame, centre.x - 2, centre.y); });
    Pause(50);
    Program().Run([&] { ZxProbe::MovePointer(m_Frame, centre.x, centre.y); });
    HWND popup = nullptr;
    const auto shownPopup = [&] {
      ZcWin* root = Root();
      ZcWin* help = root ? FindWindowByClass(*root, "ZcPopupHelpWindow") : nullptr;
      popup = help ? help->NativeWindow() : nullptr;
      return popup != nullptr && ZxProbe::IsShown(popup);
    };
    ASSERT_TRUE(WaitUntil(shownPopup, 2000)) << "no pop-up help within 2 s";
    EXPECT_NE(popup, m_Frame);
    EXPECT_EQ(Ask<LONG>([&] { return GetWindowLongA(popup, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME); }), 0)
        << "the pop-up has a border";
    const RECT placed = Ask<RECT>([&] { return ZxProbe::GeometryOnX(popup); });
    // On screen exactly as large as the window is: no rows left unpainted.
    const RECT asked = Ask<RECT>([&] {
      RECT rect{};
      GetWindowRect(popup, &rect);
      return rect;
    });
    EXPECT_EQ(placed.right - placed.left, asked.right - asked.left);
    EXPECT_EQ(placed.bottom - placed.top, asked.bottom - asked.top);
    const POINT client = Ask<POINT>([&] { return ZxProbe::ClientOriginOnX(m_Frame); });
    EXPECT_GE(placed.top, client.y + hash.rect.bottom) << "the pop-up is not below the check box";
    EXPECT_TRUE(HasFocus(m_Password.window)) << "the pop-up took the focus";
    EXPECT_EQ(Ask<HWND>([] { return ZxProbe::KeyboardFocusOnX(); }), m_Frame);
    Program().Run([] { ZxProbe::Flush(); });
    Program().Run([] { ZxProbe::SaveScreenshot(ZcTestOutputPath("e2e-popup-help.png")); });
    // Onto another framework window, a plain panel: the help goes.
    const POINT plain = PlainPanelPoint();
    ASSERT_GE(plain.x, 0) << "no plain panel";
    Program().Run([&] { ZxProbe::MovePointer(m_Frame, plain.x, plain.y); });
    EXPECT_TRUE(WaitUntil([&] { return !ZxProbe::IsShown(popup); }, 3000)) << "the pop-up help stayed";
  }

  void KeysAndTheClipboard() {
    // Masked text never reaches the clipboard.
    ASSERT_TRUE(Ask<bool>([] { return ZxProbe::SetClipboardTextAsAnotherProgram("copied elsewhere"); }));
    ASSERT_TRUE(WaitUntil([] { return ZxProbe::ClipboardText() == "copied elsewhere"; }, 3000));
    ASSERT_TRUE(HasFocus(m_Password.window));
    ASSERT_TRUE(KeyToFrame("a", true));
    ASSERT_TRUE(KeyToFrame("c", true));
    Pause(300);
    EXPECT_EQ(Ask<std::string>([] { return ZxProbe::ClipboardText(); }), "copied elsewhere");

    // Tab: the next text box of the panel, the salt box.
    const Found salt = Find("UTso");
    ASSERT_NE(salt.window, nullptr) << "no salt box";
    ASSERT_TRUE(KeyToFrame("Tab"));
    EXPECT_TRUE(WaitUntil([&] { return HasFocus(salt.window); }, 3000)) << "Tab did not reach the salt box";
    if (Ask<bool>([&] { return (GetWindowLongA(salt.window->NativeWindow(), GWL_STYLE) & ES_PASSWORD) != 0; })) {
      ASSERT_TRUE(KeyToFrame("a", true));
      ASSERT_TRUE(KeyToFrame("c", true));
      Pause(300);
      EXPECT_EQ(Ask<std::string>([] { return ZxProbe::ClipboardText(); }), "copied elsewhere");
    }

    // Another program's text pastes into the encrypted file box; copying
    // there puts the box's text on the clipboard.
    const std::string pasted = m_Files.File("pasted.zcx");
    ASSERT_TRUE(Ask<bool>([&] { return ZxProbe::SetClipboardTextAsAnotherProgram(pasted); }));
    const Found sealedBox = Find("FilB");
    ASSERT_TRUE(Click(sealedBox));
    ASSERT_TRUE(WaitUntil([&] { return HasFocus(sealedBox.window); }, 3000));
    ASSERT_TRUE(KeyToFrame("a", true));
    ASSERT_TRUE(KeyToFrame("v", true));
    EXPECT_TRUE(WaitUntil([&] { return ShownText(sealedBox.window) == pasted; }, 5000)) << TextOf("FilB");
    ASSERT_TRUE(Ask<bool>([] { return ZxProbe::SetClipboardTextAsAnotherProgram("copied elsewhere"); }));
    ASSERT_TRUE(KeyToFrame("a", true));
    ASSERT_TRUE(KeyToFrame("c", true));
    EXPECT_TRUE(WaitUntil([&] { return ZxProbe::ClipboardText() == pasted; }, 3000))
        << Ask<std::string>([] { return ZxProbe::ClipboardText(); });
  }

  // A keyboard alone encrypts: Tab walks from the encrypted file's box to
  // "Encrypt file" (Ctrl+Tab leaves the editor, where Tab types), which then
  // shows its focus mark, and Space encrypts into the name pasted there.
  void EncryptWithTheKeyboardOnly() {
    const Found encrypt = Find("UTec");
    const Found editor = Find("UTte");
    ASSERT_TRUE(encrypt.window && editor.window);
    const std::string target = TextOf("FilB");
    ASSERT_EQ(target, m_Files.File("pasted.zcx"));
    for (int tabs = 0; tabs < 40 && !HasFocus(encrypt.window); ++tabs) {
      ASSERT_TRUE(KeyToFrame("Tab", HasFocus(editor.window)));
      Pause(60);
    }
    ASSERT_TRUE(HasFocus(encrypt.window)) << "Tab never reached \"Encrypt file\"";
    EXPECT_EQ(ShownText(Find("UTte").window).find('\t'), std::string::npos) << "a Tab was typed into the editor";
    CaptureAndSave("e2e-keyboard.png");
    ASSERT_TRUE(KeyToFrame("space"));
    const size_t expected = m_Plain.size() + 40;
    EXPECT_TRUE(WaitUntil([&] { return ZcReadTestFile(target).size() == expected; }, 10000))
        << ZcReadTestFile(target).size() << " bytes";
    EXPECT_TRUE(WaitUntil([&] { return TextOf("MeTe") == "Encryption complete - file saved"; }, 5000))
        << TextOf("MeTe");
    EXPECT_TRUE(HasFocus(encrypt.window));
  }

  void TheEncryptedCaptureMatches() {
    ASSERT_TRUE(m_AfterEncryption) << "no capture after the encryption";
    // The run's temporary paths are left out: the file boxes and the
    // status texts that may name a file.
    ZcImageTolerance tolerance;
    for (const char* code : {"FilA", "FilB", "MeTE", "PGti", "PGts"}) {
      const Found found = Find(code);
      if (found.window == nullptr) continue;
      tolerance.leftOut.push_back(
          ZcRect(found.rect.left, found.rect.top, found.rect.right - 1, found.rect.bottom - 1));
    }
    EXPECT_TRUE(MatchesReference(*m_AfterEncryption, kAfterScenarioReference, tolerance));
    Program().Run([] { ZxProbe::Flush(); });
    EXPECT_TRUE(Ask<bool>([] { return ZxProbe::SaveScreenshot(ZcTestOutputPath("e2e-screen.png")); }));
  }

  // A failed step leaves the screen and the captured area as they were.
  static int FailureCount() {
    return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
  }

  void SaveFailurePictures(size_t number, const char* step) {
    const std::string prefix = "e2e-failed-step-" + std::to_string(number);
    const std::string screen = ZcTestOutputPath((prefix + "-screen.png").c_str());
    const std::string area = ZcTestOutputPath((prefix + "-area.png").c_str());
    Program().Run([&] { ZxProbe::SaveScreenshot(screen); });
    ZcPtr<ZcImage> captured = m_Frame ? CaptureArea() : ZcPtr<ZcImage>();
    if (captured) WritePngFile(*captured, area);
    ADD_FAILURE() << "failed at: " << step << "; the screen and the area as they were: " << screen << ", " << area;
  }

  // Closes what a failed step left open (a chooser, a box), then the
  // frame, until the program's loop has ended or the tries are used up.
  void CloseFromTheDisplay() {
    for (int attempt = 0; attempt < 5 && !Program().Ended(); ++attempt) {
      Program().Run([] {
        if (ZxChooserProbe::IsOpen()) ZxChooserProbe::Press("Escape");
      });
      Program().Run([] {
        if (ZxProbe::OpenBoxCount() > 0) ZxProbe::PressBoxButton(IDOK);
      });
      Program().Run([&] {
        if (m_Frame && IsWindow(m_Frame)) ZxProbe::CloseFromDisplay(m_Frame);
      });
      for (int wait = 0; wait < 20 && !Program().Ended(); ++wait) Pause(100);
    }
  }

  void RunScenario() {
    const std::vector<std::pair<const char*, void (ProgramEndToEndTest::*)()>> steps = {
        {"the frame at start", &ProgramEndToEndTest::StartUpShowsTheFrame},
        {"the password typed", &ProgramEndToEndTest::TypeThePassword},
        {"the original chosen", &ProgramEndToEndTest::ChooseTheOriginal},
        {"encryption", &ProgramEndToEndTest::EncryptTheFile},
        {"decryption", &ProgramEndToEndTest::DecryptTheFile},
        {"show and mask", &ProgramEndToEndTest::ShowAndMaskThePassword},
        {"pop-up help", &ProgramEndToEndTest::PopUpHelpAppearsAndGoes},
        {"keys and the clipboard", &ProgramEndToEndTest::KeysAndTheClipboard},
        {"encryption by the keyboard alone", &ProgramEndToEndTest::EncryptWithTheKeyboardOnly},
        {"the capture after encryption", &ProgramEndToEndTest::TheEncryptedCaptureMatches},
    };
    // A step that failed leaves its pictures; one that cannot go on ends
    // the scenario.
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(steps[i].first);
      const int failuresBefore = FailureCount();
      (this->*steps[i].second)();
      if (FailureCount() > failuresBefore) SaveFailurePictures(i + 1, steps[i].first);
      if (HasFatalFailure()) break;
    }
    CloseFromTheDisplay();
  }

  static bool s_available;
  ZcTempFolder m_Files;
  std::string m_Plain;
  std::string m_PlainPath;
  HWND m_Frame = nullptr;
  Found m_Password;
  ZcPtr<ZcImage> m_AfterEncryption;
  size_t m_SealedSize = 0;
  std::string m_SealedTail;
  std::string m_Decrypted;

 private:
  std::unique_ptr<ZcTestWatchdog> m_Watchdog;
};

bool ProgramEndToEndTest::s_available = false;

TEST_F(ProgramEndToEndTest, EncryptsAndDecryptsAFileThroughTheWindow) {
  static bool ranBefore = false;  // the program starts once per process
  if (ranBefore) GTEST_SKIP() << "runs once per process (--gtest_repeat)";
  ranBefore = true;

  m_Plain = PlainBytes();
  m_PlainPath = m_Files.File("plain.txt");
  ZcWriteTestFile(m_PlainPath, m_Plain);
  const std::string digestBefore = Sha256Hex(m_Plain);
  SetCaretBlinkTime(INFINITE);  // the captures do not depend on the blink

  Program();  // made on the program's thread
  const UINT_PTR timer = SetTimer(nullptr, 0, 15, &OnProgramTick);
  std::thread scenario([this] { RunScenario(); });
  static char program[] = "pellorysafe";
  char* argv[] = {program, nullptr};
  // The GTK display the suite's set-up chose and started.
  PellorySafeStart start;
  start.display = &ZxGtkBackend::Instance();
  const int exitCode = RunPellorySafe(1, argv, start);
  KillTimer(nullptr, timer);
  Program().End();
  scenario.join();

  EXPECT_EQ(exitCode, 0);
  ZcString prefsPath;
  GetPrefsFilePath(prefsPath);
  const std::string prefs = ZcReadTestFile(prefsPath.Std());
  EXPECT_EQ(prefs.substr(0, 4), "ZSTT");
  EXPECT_EQ(prefs.find(kPasswordUtf8), std::string::npos) << "the preferences hold the password";
  EXPECT_EQ(prefs.find(kPasswordAscii), std::string::npos) << "the preferences hold the password";

  std::printf("e2e: plain.txt sha256 %s; plain.txt.zcx %zu bytes, last four \"%s\"; decrypted plain.txt sha256 %s\n",
              digestBefore.c_str(), m_SealedSize, m_SealedTail.c_str(), Sha256Hex(m_Decrypted).c_str());
  EXPECT_EQ(Sha256Hex(m_Decrypted), digestBefore);
}

}  // namespace
