// What is typed, pasted and copied through the GTK display: keys reach a
// text box through the input method, every way text enters a box (any
// keyboard's letters, dead keys, compose, code points, the input method's
// commits, pastes) ends with a key release the box hears, a password box
// gives the desktop nothing of what it holds, and the clipboard meets other
// programs (a copy marked secret and never kept past the program, and what
// the layer and the libraries copy of it cleared before their memory goes).

#include "tests/platform/gtk/GtkDisplayTestSupport.h"

namespace {

// Puts `text` on the clipboard as the program's own copies do ("Copy
// salt"): a CF_TEXT block, the clipboard opened for `owner`.
void CopyAsTheProgramDoes(HWND owner, const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  ASSERT_NE(SetClipboardData(CF_TEXT, block), nullptr);
  CloseClipboard();
}

TEST_F(GtkDisplayTest, ClipboardTextReachesTheDesktop) {
  ASSERT_NO_FATAL_FAILURE(CopyAsTheProgramDoes(hwnd, "Encryption complete"));
  EXPECT_EQ(ZxProbe::ClipboardText(), "Encryption complete");
}

// What the program copies may be decrypted text, a salt or a digest that is
// a file's key. A desktop's clipboard manager that reads each copy (Copy and
// Cut in a text box, and a copy the program makes itself, as "Copy salt"
// does) finds it marked a secret beside its text (x-kde-passwordManagerHint
// "secret"), which managers that honour the mark keep out of their
// history; and the copy is never offered to be kept after the program
// ends, when GTK's end would offer it.
TEST_F(GtkDisplayTest, ACopyIsMarkedSecretAndNeverOfferedToBeKeptAfterTheEnd) {
  ASSERT_TRUE(ZxProbe::StartClipboardManager());
  struct ManagerStops {
    ~ManagerStops() { ZxProbe::StopClipboardManager(); }
  } stops;
  const HWND edit =
      CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 40, 230, 300, 24, hwnd, nullptr, nullptr,
                      nullptr);
  ASSERT_NE(edit, nullptr);
  const auto inTheBox = [edit](const char* text, UINT message) {
    SetWindowTextA(edit, text);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, message, 0, 0);
  };
  struct Copy {
    const char* name;
    std::function<void()> copy;
    std::string text;
  };
  const Copy copies[] = {
      {"Copy in a text box", [&] { inTheBox("the note's first line", WM_COPY); }, "the note's first line"},
      {"Cut in a text box", [&] { inTheBox("a line cut out", WM_CUT); }, "a line cut out"},
      {"a copy the program makes", [this] { CopyAsTheProgramDoes(hwnd, "0x00112233445566778899aabbccddeeff"); },
       "0x00112233445566778899aabbccddeeff"},
  };
  for (const Copy& c : copies) {
    SCOPED_TRACE(c.name);
    c.copy();
    ASSERT_TRUE(ZxProbe::StartReadingClipboardAsManager("x-kde-passwordManagerHint"));
    std::vector<std::string> targets;
    std::string mark;
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClipboardReadByManager(targets, mark); }));
    EXPECT_EQ(mark, "secret");
    for (const char* target : {"x-kde-passwordManagerHint", "UTF8_STRING", "text/plain;charset=utf-8"}) {
      EXPECT_NE(std::find(targets.begin(), targets.end(), target), targets.end()) << target;
    }
    EXPECT_EQ(ZxProbe::ClipboardText(), c.text);
    ZxProbe::OfferClipboardToKeep();
    EXPECT_EQ(ZxProbe::ClipboardManagerKeepOffers(), 0);
  }
  DestroyWindow(edit);
}

// A copy the clipboard lets go of (the next copy replaces it) is cleared
// before its memory goes, in the layer, in what it handed GTK, and in the
// copies GTK, GDK and Xlib make each time another program reads it (a
// clipboard manager reads every copy, in one text form or another), which
// they free as they are: every block the process frees is cleared. It may
// be a decrypted line, a salt or a digest that is a file's key.
TEST_F(GtkDisplayTest, ACopyLetGoIsClearedBeforeItsMemoryGoes) {
  // The test's own copy goes cleared too.
  ZkCleared<std::string> held("a decrypted line that must not linger in freed memory");
  const std::string& secret = held.Get();
  std::vector<uint8_t> complements;
  for (const char c : secret.substr(0, 48)) complements.push_back(static_cast<uint8_t>(~static_cast<uint8_t>(c)));
  ASSERT_TRUE(ZxProbe::StartClipboardManager());
  struct ManagerStops {
    ~ManagerStops() { ZxProbe::StopClipboardManager(); }
  } stops;
  const int watch = ZhWatchFreedBlocks(complements);
  ASSERT_GE(watch, 0);
  ASSERT_NO_FATAL_FAILURE(CopyAsTheProgramDoes(hwnd, secret));
  // Read by another program in each text form GTK offers it in: GTK
  // converts it for each (to Latin-1 for STRING, through Xlib for the
  // compound text of TEXT and COMPOUND_TEXT).
  for (const char* form : {"UTF8_STRING", "STRING", "TEXT", "COMPOUND_TEXT", "text/plain;charset=utf-8"}) {
    SCOPED_TRACE(form);
    ASSERT_TRUE(ZxProbe::StartReadingClipboardAsManager(form));
    std::vector<std::string> targets;
    std::string read;
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClipboardReadByManager(targets, read); }));
    EXPECT_EQ(read, secret);
    std::fill(read.begin(), read.end(), '\0');
  }
  ASSERT_NO_FATAL_FAILURE(CopyAsTheProgramDoes(hwnd, "the next copy"));
  EXPECT_EQ(ZxProbe::ClipboardText(), "the next copy");
  const ZhFreedFinding found = ZhFreedBlocksFound(watch);
  EXPECT_EQ(found.blocks, 0u) << "freed blocks of the program that held the copy";
  EXPECT_EQ(found.left, 0u) << "freed blocks that still held the copy as the allocator took them back";
  // The libraries' own copies were made, and freed: each was seen, then cleared.
  EXPECT_FALSE(found.libraries.empty()) << "no library's copy of the reads was seen freed";
}

// A text another program copied (a password from a password manager,
// pasted into "Password:") is copied by Xlib, GDK and GTK on its way in,
// and freed by them as it is: none of those blocks still holds it once
// freed, and the program keeps no copy it has not cleared.
TEST_F(GtkDisplayTest, APastedTextLeavesNoFreedBlockHoldingIt) {
  constexpr uint32_t kSeed = 0x9A57E0;
  constexpr size_t kLetters = 32;
  const std::vector<uint8_t> complements = ZhMarkerComplements(kSeed, 0, kLetters);
  const int watch = ZhWatchFreedBlocks(complements);
  ASSERT_GE(watch, 0);
  {
    std::string copied = ZhMarkerText(kSeed, kLetters);
    const bool owned = ZxProbe::SetClipboardTextAsAnotherProgram(copied);
    std::fill(copied.begin(), copied.end(), '\0');
    ASSERT_TRUE(owned);
  }
  std::string pasted;
  ASSERT_TRUE(ZxGtkBackend::Instance().DesktopClipboardText(pasted));
  bool same = pasted.size() == kLetters;
  for (size_t i = 0; same && i < kLetters; ++i) same = static_cast<uint8_t>(~pasted[i]) == complements[i];
  std::fill(pasted.begin(), pasted.end(), '\0');
  EXPECT_TRUE(same) << "the paste did not give the other program's text";
  // Pasted as a text box pastes it, through the layer's clipboard, twice:
  // the second paste finds the first one's block holding the same text.
  const HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 40, 230, 300, 24, hwnd,
                                    nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  for (int paste = 0; paste < 2; ++paste) {
    SetWindowTextA(edit, "");
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(GetWindowTextLengthA(edit), static_cast<int>(kLetters)) << "paste " << paste;
  }
  DestroyWindow(edit);
  ASSERT_TRUE(ZxProbe::SetClipboardTextAsAnotherProgram("the next copy"));
  const ZhFreedFinding found = ZhFreedBlocksFound(watch);
  EXPECT_EQ(found.blocks, 0u) << "freed blocks of the program that held the pasted text";
  EXPECT_EQ(found.left, 0u) << "freed blocks that still held the pasted text as the allocator took them back";
  EXPECT_FALSE(found.libraries.empty()) << "no library's copy of the paste was seen freed";
}

// An edit control whose class copies "EDIT", as the framework's text box
// does, recording the keys and characters that reach it.
struct EditMessage {
  UINT message;
  WPARAM wParam;
};
std::vector<EditMessage> g_EditMessages;
WNDPROC g_SystemEditProc = nullptr;

LRESULT RecordingEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) g_EditMessages.push_back({message, wParam});
  return CallWindowProcA(g_SystemEditProc, edit, message, wParam, lParam);
}

std::string EditText(HWND edit) {
  char text[256] = {};
  GetWindowTextA(edit, text, sizeof text);
  return text;
}

// A class that copies "EDIT" with another procedure, registered anew (an
// earlier repeat's left out); false where it could not be.
bool RegisterEditCopy(const char* name, WNDPROC procedure) {
  WNDCLASSEXA cls{};
  cls.cbSize = sizeof cls;
  if (!GetClassInfoExA(nullptr, "EDIT", &cls)) return false;
  g_SystemEditProc = cls.lpfnWndProc;
  cls.lpfnWndProc = procedure;
  cls.lpszClassName = name;
  UnregisterClassA(cls.lpszClassName, nullptr);
  return RegisterClassExA(&cls) != 0;
}

// What a box that reads its control at each key released in it takes:
// the text, where the key changed it (EM_GETMODIFY); what a program so
// written then uses. And the releases it heard that named no key: every
// key message names a virtual key (a key of no place on a US keyboard is
// released as one the input method took, as its press went).
std::string g_Heard;
int g_ReleasesOfNoKey = 0;

LRESULT HearingEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CallWindowProcA(g_SystemEditProc, edit, message, wParam, lParam);
  if ((message == WM_KEYUP || message == WM_SYSKEYUP) && wParam == 0) ++g_ReleasesOfNoKey;
  if (message == WM_KEYUP && SendMessageA(edit, EM_GETMODIFY, 0, 0) != 0) {
    SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
    g_Heard = EditText(edit);
  }
  return result;
}

// Every way text enters a box, on the keyboards of several countries: once
// the program has caught up with it, the box has heard a key's release
// after it, so what the program uses is what the box shows. The last key
// typed is the one looked at each time, as the text before it was heard.
TEST_F(GtkDisplayTest, EveryWayTextEntersABoxEndsWithAReleaseTheBoxHears) {
  ASSERT_TRUE(RegisterEditCopy("hearingEdit", &HearingEditProc));
  const HWND edit = BoxWithTheKeyboard("hearingEdit");
  ASSERT_NE(edit, nullptr);
  g_Heard.clear();
  g_ReleasesOfNoKey = 0;
  const auto keys = [this](std::initializer_list<const char*> names) {
    for (const char* name : names) Key(name);
  };
  // A key held around others.
  const auto holding = [this](const char* held, const std::function<void()>& inside) {
    Hold(held, true);
    inside();
    Hold(held, false);
  };
  const auto pasteFromElsewhere = [](const char* text) {
    ASSERT_TRUE(ZxProbe::SetClipboardTextAsAnotherProgram(text));
    ASSERT_TRUE(ZxDisplayWait::Until([text] { return ZxProbe::ClipboardText() == text; }));
  };
  struct Way {
    const char* way;
    const char* layout;  // as setxkbmap takes it, with its option
    const char* option;
    const char* has;     // a keysym the layout has on a key, which the one before has not
    std::function<void()> enter;
    const char* shows;   // what the box shows after it, beyond what it showed
    std::function<void()> after = {};  // what the user does once the box has it (lets go of a key)
  };
  const Way ways[] = {
      {"a letter of a French keyboard's own key", "fr", "", "eacute", [&] { keys({"eacute"}); }, "\xC3\xA9"},
      {"another (\"u grave\")", "fr", "", "eacute", [&] { keys({"ugrave"}); }, "\xC3\xB9"},
      {"a dead key, then a letter", "fr", "", "eacute", [&] { keys({"dead_circumflex", "e"}); }, "\xC3\xAA"},
      {"AltGr and a letter (the euro sign)", "fr", "", "eacute",
       [&] { holding("ISO_Level3_Shift", [&] { keys({"e"}); }); }, "\xE2\x82\xAC"},
      {"a letter of a German keyboard", "de", "", "udiaeresis", [&] { keys({"udiaeresis"}); }, "\xC3\xBC"},
      {"sharp s", "de", "", "udiaeresis", [&] { keys({"ssharp"}); }, "\xC3\x9F"},
      {"AltGr and Q (at)", "de", "", "udiaeresis", [&] { holding("ISO_Level3_Shift", [&] { keys({"q"}); }); }, "@"},
      {"a letter of a Russian keyboard", "ru", "", "Cyrillic_ya", [&] { keys({"Cyrillic_ya"}); }, "\xD1\x8F"},
      {"Ctrl+V on a Russian keyboard", "ru", "", "Cyrillic_ya",
       [&] {
         pasteFromElsewhere(" pasted");
         holding("Control_L", [&] { keys({"Cyrillic_em"}); });
       },
       " pasted"},
      {"a letter of a Greek keyboard", "gr", "", "Greek_alpha", [&] { keys({"Greek_alpha"}); }, "\xCE\xB1"},
      {"a Greek dead key, then a letter", "gr", "", "Greek_alpha", [&] { keys({"dead_acute", "Greek_alpha"}); },
       "\xCE\xAC"},
      {"a compose sequence", "us", "compose:ralt", "Multi_key", [&] { keys({"Multi_key", "apostrophe", "e"}); },
       "\xC3\xA9"},
      {"Ctrl+Shift+U, the code point and a space", "us", "", "a",
       [&] {
         holding("Control_L", [&] { holding("Shift_L", [&] { keys({"u"}); }); });
         keys({"e", "9", "space"});
       },
       "\xC3\xA9"},
      {"Ctrl+Shift+U held for the code point, then let go", "us", "", "a",
       [&] { holding("Control_L", [&] { holding("Shift_L", [&] { keys({"u", "e", "8"}); }); }); }, "\xC3\xA8"},
      {"a symbol with Shift, Shift still held", "us", "", "a",
       [&] {
         Hold("Shift_L", true);
         keys({"1"});
       },
       "!", [&] { Hold("Shift_L", false); }},
      {"a keysym no key has, put on a key that has none (as xdotool types it)", "us", "", "a",
       [&] {
         ASSERT_TRUE(ZxProbe::PutOnASpareKey("ecircumflex"));
         ASSERT_TRUE(PumpUntil([] { return ZxProbe::KeyboardTakenIn() && ZxProbe::KeyboardHas("ecircumflex"); }));
         keys({"ecircumflex"});
       },
       "\xC3\xAA",
       [&] {
         ZxProbe::TakeOffTheSpareKey();
         ASSERT_TRUE(PumpUntil(&ZxProbe::KeyboardTakenIn));
       }},
      {"the input method's commit with no key (a candidate picked with the mouse)", "us", "", "a",
       [&] { ASSERT_TRUE(ZxProbe::CommitFromTheInputMethod(hwnd, "\xC3\xB1")); }, "\xC3\xB1"},
      {"Ctrl+V", "us", "", "a",
       [&] {
         pasteFromElsewhere(" by Ctrl+V");
         holding("Control_L", [&] { keys({"v"}); });
       },
       " by Ctrl+V"},
      {"Shift+Insert", "us", "", "a",
       [&] {
         pasteFromElsewhere(" by Shift+Insert");
         holding("Shift_L", [&] { keys({"Insert"}); });
       },
       " by Shift+Insert"},
  };
  KeyboardLayout keyboard;
  std::string layout = "us", option;
  std::string shown;
  for (const Way& w : ways) {
    SCOPED_TRACE(std::string(w.way) + " (" + w.layout + (*w.option ? std::string(", ") + w.option : "") + ")");
    if (layout != w.layout || option != w.option) {
      ASSERT_TRUE(keyboard.Set(w.layout, w.has, w.option));
      layout = w.layout;
      option = w.option;
    }
    ASSERT_NO_FATAL_FAILURE(w.enter());
    shown += w.shows;
    ASSERT_TRUE(PumpUntil([&] { return EditText(edit) == shown; })) << EditText(edit);
    ASSERT_TRUE(CaughtUp());
    EXPECT_EQ(g_Heard, shown) << "the box did not hear the text it shows";
    EXPECT_EQ(g_ReleasesOfNoKey, 0) << "a key was released as no key";
    // Heard or not, the box starts the next way having heard it all.
    g_Heard = shown;
    g_ReleasesOfNoKey = 0;
    if (w.after) {
      ASSERT_NO_FATAL_FAILURE(w.after());
      ASSERT_TRUE(CaughtUp());
    }
    // Every key let go is let go in the layer too (AltGr's Ctrl with it).
    for (const int modifier : {VK_SHIFT, VK_CONTROL, VK_MENU})
      EXPECT_EQ(GetAsyncKeyState(modifier) & 0x8000, 0) << "held in the layer: " << modifier;
  }
  DestroyWindow(edit);
}

TEST_F(GtkDisplayTest, TypingGoesThroughTheInputMethodAndTheClipboardMeetsOtherPrograms) {
  ASSERT_TRUE(RegisterEditCopy("recordingEdit", &RecordingEditProc));
  const HWND edit = BoxWithTheKeyboard("recordingEdit");
  ASSERT_NE(edit, nullptr);
  g_EditMessages.clear();
  Hold("Shift_L", true);
  Key("t");
  Hold("Shift_L", false);
  for (const char* name : {"r", "0", "u", "b", "4", "d", "o", "r"}) Key(name);
  EXPECT_TRUE(PumpUntil([&] { return EditText(edit) == "Tr0ub4dor"; }));
  // A character by its code: Ctrl+Shift+U, the hex digits, space.
  Hold("Control_L", true);
  Hold("Shift_L", true);
  Key("u");
  Hold("Shift_L", false);
  Hold("Control_L", false);
  for (const char* name : {"e", "9", "space"}) Key(name);
  // The text in the box and the last key's release heard after it.
  EXPECT_TRUE(PumpUntil([&] {
    return EditText(edit) == "Tr0ub4dor\xC3\xA9" && !g_EditMessages.empty() &&
           g_EditMessages.back().message == WM_KEYUP;
  }));
  EXPECT_EQ(EditText(edit), "Tr0ub4dor\xC3\xA9");

  // Printable keys reach the control as keys the input method took, and a
  // key release follows every commit.
  int processKeys = 0;
  for (size_t i = 0; i < g_EditMessages.size(); ++i) {
    const EditMessage& m = g_EditMessages[i];
    if (m.message == WM_KEYDOWN && m.wParam == VK_PROCESSKEY) ++processKeys;
    EXPECT_FALSE(m.message == WM_KEYDOWN && m.wParam >= 'A' && m.wParam <= 'Z') << "key " << m.wParam;
    if (m.message != WM_CHAR) continue;
    size_t next = i + 1;
    while (next < g_EditMessages.size() && g_EditMessages[next].message == WM_CHAR) ++next;
    ASSERT_LT(next, g_EditMessages.size()) << "no release after the text at " << i;
    EXPECT_EQ(g_EditMessages[next].message, static_cast<UINT>(WM_KEYUP)) << "at " << next;
  }
  EXPECT_GE(processKeys, 9);

  // Ctrl+A, Ctrl+C: on the desktop's clipboard.
  Hold("Control_L", true);
  Key("a");
  Key("c");
  Hold("Control_L", false);
  EXPECT_TRUE(PumpUntil([] { return ZxProbe::ClipboardText() == "Tr0ub4dor\xC3\xA9"; }));
  EXPECT_EQ(ZxProbe::ClipboardText(), "Tr0ub4dor\xC3\xA9");

  // Another program copies; Ctrl+V pastes its first line into this one-line box.
  ASSERT_TRUE(ZxProbe::SetClipboardTextAsAnotherProgram("from elsewhere \xE2\x82\xAC\nsecond line"));
  Key("End");
  Hold("Control_L", true);
  Key("v");
  Hold("Control_L", false);
  EXPECT_TRUE(PumpUntil([&] { return EditText(edit) == "Tr0ub4dor\xC3\xA9" "from elsewhere \xE2\x82\xAC"; }));
  EXPECT_EQ(EditText(edit), "Tr0ub4dor\xC3\xA9" "from elsewhere \xE2\x82\xAC");
  DestroyWindow(edit);
}

// A password box drawn as it is (as "Show" draws the program's password) is
// still a password box to the desktop: its input method is told so (a plain
// box beside it is free text), and neither Ctrl+C, Ctrl+X nor a selection
// gives its text to another program.
TEST_F(GtkDisplayTest, APasswordBoxDrawnAsItIsGivesTheDesktopNothing) {
  const HWND plain = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 40, 230,
                                     300, 24, hwnd, nullptr, nullptr, nullptr);
  const HWND box = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_PASSWORD,
                                   40, 270, 300, 24, hwnd, nullptr, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(box, nullptr);
  SendMessageA(box, EM_SETPASSWORDCHAR, 0, 0);
  Key("Shift_L");
  ASSERT_TRUE(CaughtUp());
  const struct {
    HWND edit;
    int y;
    int password;
  } boxes[] = {{plain, 240, 0}, {box, 280, 1}};
  for (const auto& b : boxes) {
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(hwnd, 45, b.y, 1); }));
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == b.edit; }));
    EXPECT_TRUE(PumpUntil([&] { return ZxProbe::InputMethodSeesAPassword(hwnd) == b.password; }))
        << ZxProbe::InputMethodSeesAPassword(hwnd);
  }

  for (const char* name : {"s", "3", "c", "r", "e", "t"}) Key(name);
  ASSERT_TRUE(PumpUntil([&] { return EditText(box) == "s3cret"; }));
  ASSERT_TRUE(ZxProbe::SetClipboardTextAsAnotherProgram("from elsewhere"));
  ASSERT_TRUE(PumpUntil([] { return ZxProbe::ClipboardText() == "from elsewhere"; }));
  // Another program's selection, which the box's own must not take over
  // (the X server keeps a selection across this program's tests).
  ASSERT_TRUE(ZxProbe::SetPrimarySelectionAsAnotherProgram("selected elsewhere"));
  ASSERT_TRUE(PumpUntil([] { return ZxProbe::PrimarySelectionText() == "selected elsewhere"; }));
  Hold("Control_L", true);
  for (const char* name : {"a", "c", "x"}) Key(name);
  Hold("Control_L", false);
  // A selection made with the mouse as well.
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateButton(hwnd, 44, 280, 1, true); }));
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateButton(hwnd, 200, 280, 1, false); }));
  ASSERT_TRUE(CaughtUp());
  EXPECT_EQ(ZxProbe::ClipboardText(), "from elsewhere");
  EXPECT_EQ(ZxProbe::PrimarySelectionText(), "selected elsewhere");
  EXPECT_EQ(EditText(box), "s3cret");
  DestroyWindow(box);
  DestroyWindow(plain);
}

// What another program reads of a copy (xclip, in both text forms the
// desktop's programs ask for) is the copy in the desktop's form: valid
// UTF-8, each byte of Windows-1252 text (a Latin-1 file's name, a note
// written on Windows) as its character, and every line ending in LF, as
// GTK's own text views give it (GTK writes text/plain's lines with CR LF,
// as that form's MIME rule has them, for every program); the program's own
// paste takes the copy back as the program made it.
TEST_F(GtkDisplayTest, AnotherProgramReadsACopyInTheDesktopsForm) {
  const HWND box = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                                   40, 230, 300, 60, hwnd, nullptr, nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  struct Case {
    const char* name;
    std::string held;
    std::string read;
  };
  const Case cases[] = {
      {"Latin-1", "caf\xE9 cr\xE8me", "caf\xC3\xA9 cr\xC3\xA8me"},
      {"Windows-1252's own characters", "\x80 \x84\x93quoted\x94\x85",
       "\xE2\x82\xAC \xE2\x80\x9E\xE2\x80\x9Cquoted\xE2\x80\x9D\xE2\x80\xA6"},
      {"CR LF lines", "one\r\ntwo\r\n", "one\ntwo\n"},
      {"CR lines", "one\rtwo", "one\ntwo"},
      {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC\n", "caf\xC3\xA9 \xE2\x82\xAC\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowTextA(box, c.held.c_str());
    SendMessageA(box, EM_SETSEL, 0, -1);
    SendMessageA(box, WM_COPY, 0, 0);
    for (const char* target : {"UTF8_STRING", "text/plain;charset=utf-8"}) {
      SCOPED_TRACE(target);
      ASSERT_TRUE(ZxProbe::StartReadingWithXclip("clipboard", target)) << "xclip could not be started";
      std::string read;
      int outcome = -1;
      ASSERT_TRUE(PumpUntil([&] { return (outcome = ZxProbe::ReadByXclip(read)) >= 0; }));
      EXPECT_EQ(outcome, 1);
      std::string expected;
      for (const char ch : c.read) expected += ch == '\n' && target[0] == 't' ? "\r\n" : std::string(1, ch);
      EXPECT_EQ(read, expected);
    }
    SendMessageA(box, EM_SETSEL, 0, -1);
    SendMessageA(box, WM_PASTE, 0, 0);
    EXPECT_EQ(EditText(box), c.held);
  }
  DestroyWindow(box);
}

// The middle button pastes what another program selected (the primary
// selection) where it points, as the desktop's own boxes do: in a box of
// one line (a file's name, the salt: its first line), in a password box and
// in the editor (the note's line end). A selection made in the program is
// never offered as the primary selection: it leaves only by a copy.
TEST_F(GtkDisplayTest, TheMiddleButtonPastesWhatAnotherProgramSelected) {
  const DWORD single = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
  struct Box {
    const char* name;
    DWORD style;
    int y, height;
    const char* text;
    const char* pasted;
  };
  const Box boxes[] = {
      {"a file box", single, 230, 24, "/notes.txt", "/home/ann/notes.txt"},
      {"a password box", single | ES_PASSWORD, 270, 24, "", "/home/ann"},
      {"the editor", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 310, 60, "one\r\ntwo",
       "/home/ann\r\nsecondone\r\ntwo"},
  };
  const std::string selected = "/home/ann\nsecond";
  ASSERT_TRUE(ZxProbe::SetPrimarySelectionAsAnotherProgram(selected));
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::PrimarySelectionText() == selected; }));
  std::vector<HWND> made;
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.name);
    const HWND box = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", b.text, b.style, 40, b.y, 300, b.height, hwnd, nullptr,
                                     nullptr, nullptr);
    ASSERT_NE(box, nullptr);
    made.push_back(box);
    // At the start of the text.
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateButton(hwnd, 43, b.y + 8, 2, true); }));
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateButton(hwnd, 43, b.y + 8, 2, false); }));
    EXPECT_TRUE(PumpUntil([&] { return EditText(box) == b.pasted; })) << EditText(box);
    EXPECT_EQ(GetFocus(), box);
  }
  // A selection made with the mouse in the program stays the program's.
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateButton(hwnd, 44, 240, 1, true); }));
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateButton(hwnd, 200, 240, 1, false); }));
  ASSERT_TRUE(CaughtUp());
  EXPECT_EQ(ZxProbe::PrimarySelectionText(), selected);
  for (const HWND box : made) DestroyWindow(box);
}

}  // namespace
