// Where the user works, under a window manager as on a desktop. A command
// that hands the user a place to work hands it the keyboard too: "Edit text
// file" gives the editor the keyboard once the note is in it, its caret at
// the start, rather than leave the keyboard in the name box typed last (the
// words would go into the encrypted file's name); "View image file" makes the
// Image View the active window, the keyboard in it. A new main window goes
// where the window manager puts it, unless a place stored for it lies on the
// screen: else every copy of the program would open at 0,0, over the others.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/ZcPrefAccess.h"
#include "crypt/ZcxFileEngine.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcShellServices.h"
#include "platform/backend/gtk/testing/GtkChooserProbe.h"
#include "tests/program/gtk/ManagedProgramTest.h"
#include "tests/ui/UiDriver.h"
#include "ui/win/ZcWin.h"

namespace {

constexpr char kWorkPlacePassword[] = "Tr0ub4dor&3-";

// A picture of one pixel, as a file holds it.
constexpr unsigned char kOnePixelPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
    0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18,
    0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// `plain` encrypted as "Encrypt file" does into `path`; false when that failed.
bool EncryptedInto(const std::string& path, const std::string& plain, ZcTempFolder& scratch) {
  const std::string source = scratch.Path() + "/plain";
  ZcWriteTestFile(source, plain);
  return ZcxEncryptFile(ZcString(source.c_str()), ZcString(path.c_str()), ZcString(kWorkPlacePassword), ZcString(),
                        ZcxFlags::Defaults()) == ZcxStatus::kDone;
}

class WorkPlaceOnScreenTest : public ManagedProgramTest {
 protected:
  // A real click at the centre of a control of the frame.
  bool Click(ZcWin* control) {
    RECT at{};
    GetWindowRect(control->NativeWindow(), &at);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&at), 2);
    if (!ZxProbe::ScrollClientTo(frame, 0, at.top) ||
        !PumpUntil([&] { return ZxProbe::InThePartShown(frame, at); }))
      return false;
    return PumpUntil([&] { return ZxProbe::ClickAtCentre(frame, at); });
  }
  // The password and the encrypted file's name typed into their boxes as
  // the user types them; the keyboard is left in the name box.
  bool Typed(const std::string& encrypted) {
    ZcWin* password = FindWindowByEvent(*root, ZcFourCC("UTpw"));
    ZcWin* name = FindWindowByEvent(*root, ZcFourCC("FilB"));
    return password && name && Click(password) && PumpUntil([&] { return GetFocus() == password->NativeWindow(); }) &&
           TypedHoldingTheKeyboard(frame, kWorkPlacePassword) &&
           PumpUntil([&] { return TextOf(password->NativeWindow()).size() == sizeof kWorkPlacePassword - 1; }) &&
           Click(name) && PumpUntil([&] { return GetFocus() == name->NativeWindow(); }) &&
           TypedHoldingTheKeyboard(frame, encrypted) &&
           PumpUntil([&] { return TextOf(name->NativeWindow()) == encrypted; });
  }
  static std::string TextOf(HWND window) {
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
  }

  ZcTempFolder files;
};

TEST_F(WorkPlaceOnScreenTest, EditTextFileGivesTheEditorTheKeyboardAtTheNotesStart) {
  const std::string notes = files.Path() + "/notes.txt.zcx";
  ASSERT_TRUE(EncryptedInto(notes, "first line\nsecond line\n", files));
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  ASSERT_TRUE(Typed(notes));
  ZcWin* editor = FindWindowByEvent(*root, ZcFourCC("UTte"));
  ZcWin* name = FindWindowByEvent(*root, ZcFourCC("FilB"));
  ZcWin* edit = FindWindowByEvent(*root, ZcFourCC("UTee"));
  ASSERT_TRUE(editor && name && edit);
  ASSERT_TRUE(Click(edit));
  ASSERT_TRUE(PumpUntil([&] { return TextOf(editor->NativeWindow()).rfind("first line", 0) == 0; }))
      << TextOf(editor->NativeWindow());
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == editor->NativeWindow(); }))
      << "the keyboard stayed with " << GetFocus() << ", the name box is " << name->NativeWindow();
  EXPECT_EQ(ZxProbe::KeyboardFocusOnX(), frame);
  ASSERT_TRUE(TypedHoldingTheKeyboard(frame, "Added by "));
  EXPECT_TRUE(PumpUntil([&] { return TextOf(editor->NativeWindow()).rfind("Added by first line", 0) == 0; }))
      << TextOf(editor->NativeWindow());
  EXPECT_EQ(TextOf(name->NativeWindow()), notes);
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  // The close asks about the changed note: No keeps nothing.
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    if (ZxProbe::OpenBoxCount() > 0) ZxProbe::PressBoxButton(IDNO);
  });
  EXPECT_EQ(app.Run(), 0);
  KillTimer(nullptr, timer);
}

TEST_F(WorkPlaceOnScreenTest, ViewImageFileMakesTheImageViewActiveWithTheKeyboard) {
  const std::string picture = files.Path() + "/pixel.png.zcx";
  ASSERT_TRUE(EncryptedInto(picture, std::string(std::begin(kOnePixelPng), std::end(kOnePixelPng)), files));
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  ASSERT_TRUE(Typed(picture));
  ZcWin* view = FindWindowByEvent(*root, ZcFourCC("UTei"));
  ZcWin* shown = FindWindowByWindowID(*root, ZcFourCC("Qviw"));
  ASSERT_TRUE(view && shown && shown->NativeWindow());
  const HWND viewer = GetAncestor(shown->NativeWindow(), GA_ROOT);
  // Twice: opened by the button, and again while it is open behind the
  // frame, which the user made the active window (the command comes as the
  // button sends it: the view stands over the button).
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "opened" : "open already");
    if (round == 0) {
      ASSERT_TRUE(Click(view));
    } else {
      ZcEventQue::Get()->Send(ZcFourCC("UTei"), nullptr, ZcPtr<ZcEventData>(), false);
    }
    EXPECT_TRUE(PumpUntil([&] {
      return ZxProbe::MappedOnTheDisplay(viewer) && GetActiveWindow() == viewer &&
             ZxProbe::ActiveWindowOfManager() == viewer && ZxProbe::KeyboardFocusOnX() == viewer &&
             GetFocus() != nullptr && GetAncestor(GetFocus(), GA_ROOT) == viewer;
    })) << "active " << GetActiveWindow() << " (the view " << viewer << "), the manager's "
        << ZxProbe::ActiveWindowOfManager() << ", X's " << ZxProbe::KeyboardFocusOnX();
    ASSERT_TRUE(ZxProbe::FocusFromDisplay(frame));
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == frame && ZxProbe::ActiveWindowOfManager() == frame; }));
  }
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// The main window's first place, another program's window standing at the
// screen's top-left corner (as a first copy of the program stands): with no
// place stored, or one stored off the screen, the window manager places the
// new window (off the other window's corner); a place stored on the screen is
// taken as it is.
TEST_F(WorkPlaceOnScreenTest, ANewMainWindowGoesWhereTheWindowManagerPutsItUnlessAPlaceIsStored) {
  // Closed however the test ends: left open, it would stand over the
  // windows of the tests after this one.
  struct OtherProgram {
    ~OtherProgram() { ZxProbe::CloseAnotherProgram(); }
  } other;
  ASSERT_TRUE(ZxProbe::ShowAnotherProgramAt(RECT{0, 0, 700, 500}));
  const struct {
    const char* stored;  // the "MWin" preference's Pos, "" for none
    bool kept;           // the window stands at the place stored
  } cases[] = {{"", false}, {"Pos(-5000,-5000,-3977,-4233)", false}, {"Pos(120,80,1143,847)", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    ZcString prefs;
    GetPrefsFilePath(prefs);
    std::remove(prefs.Text());
    if (*c.stored != '\0') {
      std::ofstream(prefs.StdCopy(), std::ios::binary)
          << "ZSTT Contents(Prefs) Version(1.0)\r\nZcPrefs\r\n{\r\n\tItems\r\n\t{\r\n\t\tZcWindowPref { Obj(MWin) "
          << c.stored << " }\r\n\t}\r\n}\r\nEND\r\n";
    }
    ForgetRunState();
    CMainApp app(hooks);
    ASSERT_TRUE(Started(app));
    ASSERT_TRUE(PumpUntil([this] { return ZxProbe::MappedOnTheDisplay(frame); }));
    const RECT placed = ZxProbe::GeometryOnX(frame);
    RECT layer{};
    GetWindowRect(frame, &layer);
    if (c.kept) {
      EXPECT_EQ(layer.left, 120);
      EXPECT_EQ(layer.top, 80);
      EXPECT_TRUE(placed.left >= 120 && placed.left < 140 && placed.top >= 80 && placed.top < 120)
          << placed.left << "," << placed.top;
    } else {
      // Not exactly over the other window, whose own place is the corner.
      EXPECT_TRUE(placed.left > 60 || placed.top > 60) << "placed at " << placed.left << "," << placed.top;
      // The layer hears where it went.
      EXPECT_TRUE(PumpUntil([&] {
        GetWindowRect(frame, &layer);
        const RECT now = ZxProbe::GeometryOnX(frame);
        return layer.left <= now.left && now.left - layer.left < 20 && layer.top <= now.top && now.top - layer.top < 60;
      })) << "the layer has " << layer.left << "," << layer.top << " for " << placed.left << "," << placed.top;
    }
    ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
    EXPECT_EQ(app.Run(), 0);
  }
}

// Ctrl+Tab from the editor, the last control of the window, goes round to
// the window's first one ("<" of the message history): the status bar's
// cancel button (Escape cancels what it cancels) is no stop of Tab's. An
// entry the history shows again has its number on the alerts line, and the
// status line is the alerts line on one line.
TEST_F(WorkPlaceOnScreenTest, CtrlTabFromTheEditorGoesRoundToTheHistorysFirstButton) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  ShowMessage(ZcString("First message"), ZcString("one"), kMessageOk);
  ShowMessage(ZcString("Second message"), ZcString("two"), kMessageOk);
  ZcWin* editor = FindWindowByEvent(*root, ZcFourCC("UTte"));
  ZcWin* previous = FindWindowByEvent(*root, ZcFourCC("MEup"));
  ZcWin* alerts = FindWindowBySetTextID(*root, ZcFourCC("MeTe"));
  ZcWin* status = FindWindowBySetTextID(*root, ZcFourCC("MeTE"));
  ASSERT_TRUE(editor && previous && alerts && status);
  ASSERT_TRUE(Click(editor));
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == editor->NativeWindow(); }));
  ASSERT_TRUE(PumpUntil([this] { return ZxProbe::PressKey(frame, "Tab", true, false); }));
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == previous->NativeWindow(); }))
      << "the keyboard went to " << GetFocus();
  ASSERT_TRUE(PumpUntil([this] { return ZxProbe::PressKey(frame, "space"); }));
  // "N. First message", N its place in the history.
  EXPECT_TRUE(PumpUntil([&] {
    const std::string shown = TextOf(alerts->NativeWindow());
    const size_t number = shown.find(". First message");
    return number != std::string::npos && number > 0 && shown.find_first_not_of("0123456789") == number;
  })) << TextOf(alerts->NativeWindow());
  EXPECT_TRUE(PumpUntil([&] {
    const std::string line = status->Text().Value().StdCopy();
    const size_t number = line.find(". First message. one");
    return number != std::string::npos && number > 0 && line.find_first_not_of("0123456789") == number;
  })) << status->Text().Value().StdCopy();
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// The folder the open chooser shows once it shows the one looked for (or
// a while has passed), then the chooser closed by Escape.
struct HashChooserLook {
  std::string wanted;
  std::string seen;
  int ticks = 0;
  bool escaped = false;
};
HashChooserLook s_hashChooser;

void LookWhereTheHashChooserStarts(HWND, UINT, UINT_PTR, DWORD) {
  HashChooserLook& look = s_hashChooser;
  if (look.escaped || !ZxChooserProbe::IsOpen()) return;
  look.seen = ZxChooserProbe::CurrentFolder();
  if (look.seen != look.wanted && ++look.ticks < 100) return;
  look.escaped = ZxChooserProbe::Press("Escape");
}

// The chooser of "Sha256 hash of file" opens where the user works: at the
// file it hashed last, else in the folder of the original file, else in
// that of the encrypted file, where it opened in the current folder.
TEST_F(WorkPlaceOnScreenTest, TheHashChooserStartsWhereTheUserWorks) {
  // Beside the test program: the chooser opens in them.
  ZcTempFolder hashed{ZcChooserFolder()}, original{ZcChooserFolder()}, encrypted{ZcChooserFolder()};
  for (ZcTempFolder* folder : {&hashed, &original, &encrypted}) ZcWriteTestFile(folder->File("a.txt"), "x");
  const struct {
    const char* how;
    std::string fileC, fileA, fileB, folder;
  } cases[] = {
      {"hashed before", hashed.File("a.txt"), original.File("a.txt"), encrypted.File("a.txt.zcx"), hashed.Path()},
      {"an original file", "", original.File("a.txt"), encrypted.File("a.txt.zcx"), original.Path()},
      {"an encrypted file", "", "", encrypted.File("a.txt.zcx"), encrypted.Path()},
  };
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  ZcWin* hash = FindWindowByEvent(*root, ZcFourCC("UThf"));
  ASSERT_NE(hash, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const std::pair<const char*, std::string> stored[] = {{"FileC", c.fileC}, {"FileA", c.fileA}, {"FileB", c.fileB}};
    for (const auto& [key, path] : stored) SetStringPref(ZcString(path.c_str()), ZcString(key), ZcString(), kNilID);
    s_hashChooser = HashChooserLook{};
    s_hashChooser.wanted = c.folder;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &LookWhereTheHashChooserStarts);
    ASSERT_TRUE(Click(hash));
    EXPECT_TRUE(PumpUntil([] { return s_hashChooser.escaped && !ZxChooserProbe::IsOpen(); }));
    KillTimer(nullptr, timer);
    EXPECT_EQ(s_hashChooser.seen, c.folder);
  }
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

}  // namespace
