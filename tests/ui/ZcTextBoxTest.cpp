#include "ui/controls/ZcTextBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/ZcControlRegistry.h"
#include "app/ZcTextPrefs.h"
#include "app/ZcUserMessages.h"
#include "foundation/ZcSecureZero.h"
#include "platform/backend/DisplayInput.h"
#include "platform/testing/OwnMemory.h"
#include "platform/user/Clipboard.h"
#include "tests/ui/TextBoxTestSupport.h"
#include "tests/ui/UiDriver.h"

namespace {

constexpr char kPasswordBox[] =
    "UI(TBox) Pos(6,46) Size(394,24) Event(UTpw) Password(y) ExposeEvent(UTep) FontSize(14)";
constexpr char kSaltBox[] = "UI(TBox) Pos(6,102) Size(394,22) Event(UTso) Password(y) ExposeEvent(UTep) FontSize(13)";
constexpr char kEditorPane[] = "UI(TBox) Pos(2,10) Size(380,560) Event(UTte) FontSize(14)";

using ZcTextBoxTest = TextBoxTest;

std::string ClipboardText() {
  std::string text;
  ZuClipboardText(text);
  return text;
}

TEST_F(ZcTextBoxTest, TheLayoutsBoxesGetTheirControlStylesAndFont) {
  struct Case {
    const char* keywords;
    DWORD style;
    DWORD exStyle;
    LONG fontHeight;
  };
  const Case cases[] = {
      {kPasswordBox, 0x400100A0, 0x200, 18},
      {kEditorPane, 0x400110C4, 0x200, 18},
      {"Pos(64,26) Size(336,36) UI(TBox) SetTextID(MeTe) Justify(C) ReadOnly(y) FontSize(13)", 0x400118C5, 0x200, 16},
      {"Pos(6,100) Size(394,22) Justify(R) ShowEdge(n)", 0x40010082, 0x20, 15},
  };
  for (const Case& c : cases) {
    ZcTextBox* box = AddBox(c.keywords);
    ASSERT_NE(box, nullptr);
    HWND control = box->NativeWindow();
    ASSERT_NE(control, nullptr) << c.keywords;
    EXPECT_EQ(StyleOf(control), c.style) << c.keywords;
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(control, GWL_EXSTYLE)), c.exStyle) << c.keywords;
    EXPECT_TRUE(IsWindowVisible(control)) << c.keywords;
    char className[32] = {};
    GetClassNameA(control, className, sizeof className);
    EXPECT_STREQ(className, "textClassOrvik");
    LOGFONTA font{};
    GetObjectA(reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, c.fontHeight) << c.keywords;
    EXPECT_EQ(ControlRegistryFind(control), box);
  }
}

TEST_F(ZcTextBoxTest, KeyReleasesPushTheWholeTextAndTabOnlyMovesTheFocus) {
  ZcTextBox* password = AddBox(std::string(kPasswordBox) + " EnterEvent(UTgo)");
  ZcTextBox* salt = AddBox(kSaltBox);
  UiEventTap tap({Code("UTpw"), Code("UTso"), Code("UTgo")});
  SetFocus(password->NativeWindow());

  driver.Type("ab");
  driver.RunUntilIdle();
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"UTpw=a", "UTpw=ab"}));
  EXPECT_EQ(password->Text().Value().Std(), "ab");

  // A key that changes nothing sends no text (so no one takes it for an
  // edit); Enter still sends its own code. A key that deletes sends.
  tap.Clear();
  driver.KeyDown(VK_SHIFT);
  driver.KeyUp(VK_SHIFT);
  driver.Press(VK_LEFT);
  driver.Press('C', {VK_CONTROL});
  driver.Press(VK_RETURN);
  driver.RunUntilIdle();
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"UTgo=-"}));
  driver.Press(VK_DELETE);
  driver.RunUntilIdle();
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"UTgo=-", "UTpw=a"}));
  EXPECT_EQ(password->Text().Value().Std(), "a");
  driver.Type("b");
  driver.RunUntilIdle();

  tap.Clear();
  driver.Press(VK_TAB);
  driver.RunUntilIdle();
  EXPECT_TRUE(tap.Sends().empty());
  EXPECT_EQ(GetFocus(), salt->NativeWindow());
  EXPECT_EQ(ControlText(password->NativeWindow()), "ab");
  // From the last box the focus wraps to the first.
  driver.Press(VK_TAB);
  driver.RunUntilIdle();
  EXPECT_EQ(GetFocus(), password->NativeWindow());

  tap.Clear();
  SetFocus(salt->NativeWindow());
  driver.TypeText("\xC3\xA9");
  driver.RunUntilIdle();
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"UTso=\xC3\xA9"}));
}

// The keys a display hands the layer for each way text enters a box, as
// the GTK display hands them on any keyboard: each ends with a release the
// box reads, and the text it shows is pushed then, once, beside the text
// that came before.
TEST_F(ZcTextBoxTest, EveryWayTextEntersTheBoxEndsWithAPushOfWhatItShows) {
  ZcTextBox* password = AddBox(kPasswordBox);
  UiEventTap tap({Code("UTpw")});
  SetFocus(password->NativeWindow());
  const auto committed = [](const char* utf8) { ZuInputText(utf8, std::strlen(utf8)); };
  struct Way {
    const char* way;
    std::function<void()> enter;
    const char* shows;  // what the box shows after it, beyond what it showed
  };
  const Way ways[] = {
      {"a letter the input method commits at a key's press, released as the key of its place (Russian \"ya\")",
       [&] {
         driver.KeyDown(VK_PROCESSKEY);
         committed("\xD1\x8F");
         driver.KeyUp('Z');
       },
       "\xD1\x8F"},
      {"the same on a key of no place, released as a key the input method took",
       [&] {
         driver.KeyDown(VK_PROCESSKEY);
         committed("\xC3\xAA");
         driver.KeyUp(VK_PROCESSKEY);
       },
       "\xC3\xAA"},
      {"AltGr and a letter: Ctrl and the right Alt held around it",
       [&] {
         driver.KeyDown(VK_LCONTROL);
         driver.KeyDown(VK_RMENU);
         driver.KeyDown(VK_PROCESSKEY);
         committed("\xE2\x82\xAC");
         driver.KeyUp('E');
         driver.KeyUp(VK_RMENU);
         driver.KeyUp(VK_LCONTROL);
       },
       "\xE2\x82\xAC"},
      {"the input method's commit with no key, then its release",
       [&] {
         committed("\xC3\xB1");
         driver.KeyUp(VK_PROCESSKEY);
       },
       "\xC3\xB1"},
      {"Ctrl+V by the key of its place",
       [&] {
         ZcString(" pasted").CopyToClipboard();
         driver.Press('V', {VK_CONTROL});
       },
       " pasted"},
  };
  std::string shown;
  for (const Way& w : ways) {
    SCOPED_TRACE(w.way);
    tap.Clear();
    w.enter();
    driver.RunUntilIdle();
    shown += w.shows;
    EXPECT_EQ(ControlText(password->NativeWindow()), shown);
    EXPECT_EQ(password->Text().Value().Std(), shown);
    EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"UTpw=" + shown}));
  }
}

// Keys overlap: each way the user edits a box is heard as the edit is
// made, its key still down, and pushed once, as the box shows it, whatever
// comes next (Tab, a click on another control) and wherever the key comes
// up; a multi-line box announces the edit and answers with the text it
// shows. The release then sends nothing more.
TEST_F(ZcTextBoxTest, AnEditIsHeardAsItIsMadeWithItsKeyStillDown) {
  ZcTextBox* password = AddBox(kPasswordBox);
  ZcTextBox* salt = AddBox(kSaltBox);
  ZcTextBox* editor = AddBox(kEditorPane);
  UiEventTap tap({Code("UTpw"), Code("UTso"), Code("UTte")});
  const auto asked = [](const char* code) {
    const ZcPtr<ZcEventData> answer = ZcEventQue::Get()->Send(Code(code), nullptr, nullptr, true);
    auto* text = ZcEventCast<ZcStringEventData>(answer);
    return text ? text->text.StdCopy() : std::string("(no answer)");
  };
  struct Way {
    const char* way;
    ZcTextBox* box;
    std::function<void()> edit;  // its key still down after it
    UINT down;                   // the key let go at the end
    const char* shows;
    std::vector<std::string> sends;
  };
  const Way ways[] = {
      {"a letter", password, [&] { driver.KeyDown('A'); }, 'A', "a", {"UTpw=a"}},
      {"a letter's repeats", password, [&] { for (int i = 0; i < 3; ++i) driver.KeyDown('B'); }, 'B', "abbb",
       {"UTpw=ab", "UTpw=abb", "UTpw=abbb"}},
      {"Backspace", password, [&] { driver.KeyDown(VK_BACK); }, VK_BACK, "abb", {"UTpw=abb"}},
      {"Ctrl+V", password,
       [&] {
         ZcString("+pasted").CopyToClipboard();
         driver.KeyDown(VK_CONTROL);
         driver.KeyDown('V');
         driver.KeyUp(VK_CONTROL);
       },
       'V', "abb+pasted", {"UTpw=abb+pasted"}},
      {"the input method's letter", password,
       [&] {
         driver.KeyDown(VK_PROCESSKEY);
         ZuInputText("\xC3\xA9", 2);
       },
       'E', "abb+pasted\xC3\xA9", {"UTpw=abb+pasted\xC3\xA9"}},
      {"a letter, then Tab to the next box, where the letter comes up", password,
       [&] {
         driver.KeyDown('C');
         driver.Press(VK_TAB);
       },
       'C', "abb+pasted\xC3\xA9" "c", {"UTpw=abb+pasted\xC3\xA9" "c"}},
      {"a letter in the editor", editor, [&] { driver.KeyDown('D'); }, 'D', "d", {"UTte=-"}},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.way);
    if (GetFocus() != w.box->NativeWindow()) SetFocus(w.box->NativeWindow());
    tap.Clear();
    w.edit();
    driver.RunUntilIdle();
    EXPECT_EQ(ControlText(w.box->NativeWindow()), w.shows);
    EXPECT_EQ(tap.Sends(), w.sends);
    EXPECT_EQ(asked(w.box == editor ? "UTte" : "UTpw"), w.shows) << "asked, the box answers another text";
    driver.KeyUp(w.down);
    driver.RunUntilIdle();
    EXPECT_EQ(tap.Sends(), w.sends) << "the release sent the text again";
  }
  EXPECT_EQ(ControlText(salt->NativeWindow()), "");
}

// The box hears its control's every change of text as the control makes it
// (EN_CHANGE), the user's or a message's that edits (WM_PASTE, WM_UNDO),
// with no key: pushed, or announced by a multi-line box. Text set in the
// control (WM_SETTEXT, the box's own text among it) is no edit of the
// user's and is not heard. The control's modified flag keeps its own
// meaning: the box leaves it as the edits set it.
TEST_F(ZcTextBoxTest, EveryChangeTheControlMakesIsHeardButTextSetInIt) {
  ZcTextBox* password = AddBox(kPasswordBox);
  ZcTextBox* editor = AddBox(kEditorPane);
  UiEventTap tap({Code("UTpw"), Code("UTte")});
  struct Case {
    const char* what;
    ZcTextBox* box;
    std::function<void(HWND)> act;
    std::vector<std::string> sends;
    bool modified;  // EM_GETMODIFY after it
  };
  const Case cases[] = {
      {"WM_PASTE", password, [](HWND control) { SendMessageA(control, WM_PASTE, 0, 0); }, {"UTpw=pasted"}, true},
      {"WM_UNDO in the editor", editor,
       [this, &tap](HWND control) {
         SetFocus(control);
         driver.Type("x");
         driver.RunUntilIdle();
         SendMessageA(control, EM_SETMODIFY, FALSE, 0);
         tap.Clear();
         SendMessageA(control, WM_UNDO, 0, 0);
       },
       {"UTte=-"}, true},
      {"WM_SETTEXT", password, [](HWND control) { SetWindowTextA(control, "set elsewhere"); }, {}, false},
      {"WM_SETTEXT in the editor", editor, [](HWND control) { SetWindowTextA(control, "set elsewhere"); }, {},
       false},
      // The send itself, and no push of the box's after it.
      {"the box's own text, sent on its Event", password,
       [](HWND) { ZcEventQue::Get()->Send(Code("UTpw"), nullptr, ZcMake<ZcStringEventData>(ZcString("sent"))); },
       {"UTpw=sent"}, false},
      {"typed", password,
       [this](HWND control) {
         SetFocus(control);
         driver.Press(VK_END);
         driver.Type("y");
       },
       {"UTpw=senty"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZcString("pasted").CopyToClipboard();
    const HWND control = c.box->NativeWindow();
    SendMessageA(control, EM_SETMODIFY, FALSE, 0);
    tap.Clear();
    c.act(control);
    driver.RunUntilIdle();
    EXPECT_EQ(tap.Sends(), c.sends);
    EXPECT_EQ(SendMessageA(control, EM_GETMODIFY, 0, 0) != 0, c.modified);
  }
  // What a single-line box pushed is what it holds; the text set in the
  // control was not taken for an edit.
  EXPECT_EQ(password->Text().Value().Std(), "senty");
}

TEST_F(ZcTextBoxTest, ExposeEventMakesTheMaskedBoxesAnewWithTheSameText) {
  ZcTextBox* password = AddBox(kPasswordBox);
  ZcTextBox* salt = AddBox(kSaltBox);
  password->SetText(ZcString("s3cret"));
  salt->SetText(ZcString("pepper"));
  const HWND oldPassword = password->NativeWindow();

  auto send = [](bool query, bool value) {
    return ZcEventQue::Get()->Send(Code("UTep"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(value)),
                                   query);
  };
  // Shown, each is still a password box that draws its characters.
  send(false, true);
  ASSERT_NE(password->NativeWindow(), nullptr);
  EXPECT_FALSE(IsWindow(oldPassword));
  EXPECT_EQ(ControlRegistryFind(oldPassword), nullptr);
  for (ZcTextBox* box : {password, salt}) {
    EXPECT_EQ(StyleOf(box->NativeWindow()) & ES_PASSWORD, ES_PASSWORD);
    EXPECT_EQ(SendMessageA(box->NativeWindow(), EM_GETPASSWORDCHAR, 0, 0), 0);
    EXPECT_EQ(ControlRegistryFind(box->NativeWindow()), box);
  }
  EXPECT_EQ(ControlText(password->NativeWindow()), "s3cret");
  EXPECT_EQ(ControlText(salt->NativeWindow()), "pepper");

  send(false, false);
  for (ZcTextBox* box : {password, salt}) {
    EXPECT_EQ(StyleOf(box->NativeWindow()) & ES_PASSWORD, ES_PASSWORD);
    EXPECT_EQ(SendMessageA(box->NativeWindow(), EM_GETPASSWORDCHAR, 0, 0), '*');
  }

  const HWND before = password->NativeWindow();
  EXPECT_EQ(send(true, true).Get(), nullptr);
  EXPECT_EQ(password->NativeWindow(), before);
  EXPECT_TRUE(password->Password().Value());
  EXPECT_TRUE(password->Masked());
}

// Made anew ("Show" ticked or not), the box with the keyboard keeps it, and
// the text it showed: its last letter too, typed with the key still down.
TEST_F(ZcTextBoxTest, TheBoxWithTheKeyboardKeepsItWhenMadeAnew) {
  ZcTextBox* password = AddBox(kPasswordBox);
  ZcTextBox* salt = AddBox(kSaltBox);
  SetFocus(password->NativeWindow());
  std::string typed;
  for (bool shown : {true, false}) {
    const UINT letter = shown ? 'S' : 'M';
    driver.Press(VK_END);
    driver.KeyDown(letter);
    driver.RunUntilIdle();
    typed += static_cast<char>(letter - 'A' + 'a');
    ZcEventQue::Get()->Send(Code("UTep"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(shown)), false);
    EXPECT_EQ(GetFocus(), password->NativeWindow()) << shown;
    EXPECT_NE(GetFocus(), salt->NativeWindow()) << shown;
    EXPECT_EQ(ControlText(password->NativeWindow()), typed) << shown;
    driver.KeyUp(letter);
    driver.RunUntilIdle();
  }
}

// Made anew ("Show" ticked or not), each box keeps its caret and its
// selection: what the user types next goes where he left off, in the box
// with the keyboard and in the other one once he goes back to it.
TEST_F(ZcTextBoxTest, ABoxMadeAnewKeepsItsCaretAndSelection) {
  ZcTextBox* password = AddBox(kPasswordBox);
  ZcTextBox* salt = AddBox(kSaltBox);
  const auto selection = [](ZcTextBox* box) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(box->NativeWindow(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return std::to_string(start) + "-" + std::to_string(end);
  };
  SetFocus(salt->NativeWindow());
  driver.Type("pepper");
  driver.Press(VK_LEFT);
  // Read before the keyboard moves on: keys still unread go to the box
  // that has the keyboard as they are read.
  driver.RunUntilIdle();
  SetFocus(password->NativeWindow());
  struct Step {
    const char* keys;
    std::function<void()> move;  // the caret or the selection, before the box is made anew
    const char* selection;
    const char* typed;  // then typed
    const char* shows;
  };
  const Step steps[] = {
      {"typed", [this] { driver.Type("s3cret"); }, "6-6", "X", "s3cretX"},
      {"Left twice",
       [this] {
         driver.Press(VK_LEFT);
         driver.Press(VK_LEFT);
       },
       "5-5", "Y", "s3creYtX"},
      {"Shift+Home", [this] { driver.Press(VK_HOME, {VK_SHIFT}); }, "0-6", "Z", "ZtX"},
      {"Shift+Right from the start",
       [this] {
         driver.Press(VK_HOME);
         driver.Press(VK_RIGHT, {VK_SHIFT});
       },
       "0-1", "W", "WtX"},
  };
  bool shown = false;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    step.move();
    driver.RunUntilIdle();
    ASSERT_EQ(selection(password), step.selection);
    shown = !shown;
    ZcEventQue::Get()->Send(Code("UTep"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(shown)), false);
    EXPECT_EQ(selection(password), step.selection) << "made anew";
    EXPECT_EQ(selection(salt), "5-5") << "made anew";
    driver.Type(step.typed);
    driver.RunUntilIdle();
    EXPECT_EQ(ControlText(password->NativeWindow()), step.shows);
  }
  SetFocus(salt->NativeWindow());
  driver.Type("!");
  driver.RunUntilIdle();
  EXPECT_EQ(ControlText(salt->NativeWindow()), "peppe!r");
}

// The masking follows ExposeEvent; a box is a password box by its layout's
// Password, or while it is masked.
TEST_F(ZcTextBoxTest, AnOwnerOfExposeEventDecidesTheMaskingAtCreation) {
  struct Case {
    const char* keywords;
    int answer;  // the owner's: 1 shown, 0 masked, -1 none
    bool passwordBox;
    char mask;
  };
  const Case cases[] = {
      {kPasswordBox, 1, true, '\0'},
      {kPasswordBox, 0, true, '*'},
      {kPasswordBox, -1, true, '*'},
      {"Size(394,24) Event(UTpw) ExposeEvent(UTep)", 1, false, '\0'},
      {"Size(394,24) Event(UTpw) ExposeEvent(UTep)", 0, true, '*'},
      {"Size(394,24) Event(UTpw) ExposeEvent(UTep)", -1, false, '\0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keywords) + " answered " + std::to_string(c.answer));
    Listener owner({"UTep"});
    owner.answer = c.answer;
    ZcTextBox* box = AddBox(c.keywords);
    EXPECT_EQ(box->IsPasswordBox(), c.passwordBox);
    EXPECT_EQ((StyleOf(box->NativeWindow()) & ES_PASSWORD) != 0, c.passwordBox);
    EXPECT_EQ(SendMessageA(box->NativeWindow(), EM_GETPASSWORDCHAR, 0, 0), c.mask);
    host->RemoveChild(box);
    ZcEventQue::Get()->RemoveRecipient(Code("UTep"), &owner);
  }
}

// "Show" changes only how the password and the salt are drawn: shown as the
// settings remember it at start, or by its tick while the box holds text,
// the box keeps no undo step (the text deleted is gone from memory at once
// and Ctrl+Z cannot bring it back), copies and cuts nothing and tells the
// input method it holds a password.
TEST_F(ZcTextBoxTest, AShownPasswordOrSaltBoxIsStillAPasswordBox) {
  struct Case {
    const char* what;
    const char* keywords;
    bool shownAtStart;
  };
  const Case cases[] = {
      {"password, shown at start", kPasswordBox, true},
      {"password, shown while it holds text", kPasswordBox, false},
      {"salt, shown at start", kSaltBox, true},
      {"salt, shown while it holds text", kSaltBox, false},
  };
  uint32_t seed = 4200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++seed;
    Listener owner({"UTep"});
    owner.answer = c.shownAtStart ? 1 : 0;
    ZcTextBox* box = AddBox(c.keywords);
    SetFocus(box->NativeWindow());
    {
      std::string typed = ZhMarkerText(seed, 24);
      driver.Type(typed);
      driver.RunUntilIdle();
      ZcSecureZero(&typed[0], typed.size());
    }
    if (!c.shownAtStart) {
      owner.answer = 1;  // the setting takes the tick
      ZcEventQue::Get()->Send(Code("UTep"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(true)), false);
      ASSERT_EQ(GetFocus(), box->NativeWindow());
    }
    ASSERT_EQ(SendMessageA(box->NativeWindow(), EM_GETPASSWORDCHAR, 0, 0), 0) << "the characters are shown";
    ZuTextInputTarget target;
    ASSERT_TRUE(ZuTextInputCaret(target));
    EXPECT_TRUE(target.password);

    ZcString("on the clipboard").CopyToClipboard();
    driver.Press('A', {VK_CONTROL});
    driver.Press('C', {VK_CONTROL});
    driver.Press('X', {VK_CONTROL});
    driver.Press(VK_INSERT, {VK_CONTROL});
    driver.Press(VK_DELETE, {VK_SHIFT});
    driver.RunUntilIdle();
    EXPECT_EQ(ClipboardText(), "on the clipboard");
    EXPECT_EQ(ControlText(box->NativeWindow()).size(), 24u);

    const std::vector<uint8_t> looked = ZhMarkerComplements(seed, 2, 20);
    driver.Press('A', {VK_CONTROL});
    driver.Press(VK_DELETE);
    driver.RunUntilIdle();
    EXPECT_TRUE(ZhFindInOwnMemory(looked).found.empty()) << "a copy of the deleted password is left";
    driver.Press('Z', {VK_CONTROL});
    driver.RunUntilIdle();
    EXPECT_EQ(ControlText(box->NativeWindow()), "");
    EXPECT_EQ(box->Text().Value().Std(), "");
    host->RemoveChild(box);
    ZcEventQue::Get()->RemoveRecipient(Code("UTep"), &owner);
  }
}

// The editor pane's control shows its bar when its lines do not fit (30
// lines of its font fit in it), whatever breaks them; a count of carriage
// returns would show one for 14 short lines and none for lines ended by
// bare line feeds.
TEST_F(ZcTextBoxTest, TheEditorPaneShowsItsBarWhenItsLinesDoNotFit) {
  ZcTextBox* pane = AddBox(kEditorPane);
  auto lines = [](int count, const char* end) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string("line") + end;
    return ZcString(text.c_str());
  };
  struct Case {
    int count;
    const char* end;
    bool bar;
  };
  // Each text has one more line after its last line end.
  const Case cases[] = {
      {14, "\r\n", false}, {40, "\r\n", true}, {13, "\r\n", false}, {40, "\n", true}, {29, "\n", false}, {30, "\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + (c.end[0] == '\n' ? " LF" : " CR LF"));
    pane->SetText(lines(c.count, c.end));
    EXPECT_EQ((StyleOf(pane->NativeWindow()) & WS_VSCROLL) != 0, c.bar);
  }

  UiEventTap tap({Code("UTte")});
  pane->SetText(ZcString());
  SetFocus(pane->NativeWindow());
  driver.Type("x");
  driver.Press(VK_RETURN);
  driver.RunUntilIdle();
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"UTte=-", "UTte=-"}));
  const ZcPtr<ZcEventData> reply = ZcEventQue::Get()->Send(Code("UTte"), nullptr, nullptr, true);
  const auto* text = ZcEventCast<ZcStringEventData>(reply);
  ASSERT_NE(text, nullptr);
  // A text that holds no line end takes LF, the desktop's.
  EXPECT_EQ(text->text.Std(), "x\n");
}

// Counts the texts read out of a control (WM_GETTEXT), by a procedure put in
// front of the control's own.
class TextReads {
 public:
  explicit TextReads(HWND control) : m_Control(control) {
    s_Previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TextReads::Proc)));
    s_Count = 0;
  }
  ~TextReads() { SetWindowLongPtrA(m_Control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_Previous)); }
  TextReads(const TextReads&) = delete;
  TextReads& operator=(const TextReads&) = delete;
  int Count() const { return s_Count; }

 private:
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETTEXT) ++s_Count;
    return CallWindowProcA(s_Previous, window, message, wParam, lParam);
  }
  static inline WNDPROC s_Previous = nullptr;
  static inline int s_Count = 0;
  HWND m_Control;
};

// A key in the editor pane costs what it changed, not what the pane holds:
// the box asks the control whether the key changed the text and reads none
// of it; a change is announced on Event without the text, which is read
// once when it is asked for (a save, a print, a hash). A single-line box
// still hands its text on with every change.
TEST_F(ZcTextBoxTest, AKeyInTheEditorPaneReadsNoTextUntilItIsAskedFor) {
  ZcTextBox* pane = AddBox(kEditorPane);
  std::string note;
  for (int i = 0; i < 100; ++i) note += "line " + std::to_string(i) + "\r\n";
  pane->SetText(ZcString(note));
  SetFocus(pane->NativeWindow());
  UiEventTap tap({Code("UTte")});
  struct Case {
    const char* name;
    std::function<void()> keys;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {"Page Down", [this] { driver.Press(VK_NEXT); }, {}},
      {"Right, Shift+Left", [this] {
         driver.Press(VK_RIGHT);
         driver.Press(VK_LEFT, {VK_SHIFT});
       }, {}},
      {"Ctrl+C", [this] { driver.Press('C', {VK_CONTROL}); }, {}},
      {"typed", [this] { driver.Type("ab"); }, {"UTte=-", "UTte=-"}},
      {"Backspace", [this] { driver.Press(VK_BACK); }, {"UTte=-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tap.Clear();
    const TextReads reads(pane->NativeWindow());
    c.keys();
    driver.RunUntilIdle();
    EXPECT_EQ(reads.Count(), 0);
    EXPECT_EQ(tap.Sends(), c.sent);
  }
  std::vector<std::string> answers;
  {
    const TextReads reads(pane->NativeWindow());
    for (int ask = 0; ask < 2; ++ask) {
      const ZcPtr<ZcEventData> reply = ZcEventQue::Get()->Send(Code("UTte"), nullptr, nullptr, true);
      const auto* text = ZcEventCast<ZcStringEventData>(reply);
      ASSERT_NE(text, nullptr);
      answers.push_back(text->text.StdCopy());
    }
    EXPECT_EQ(reads.Count(), 1) << "read once, when first asked";
  }
  const std::string shown = ControlText(pane->NativeWindow());
  EXPECT_NE(shown, note);
  EXPECT_EQ(answers, (std::vector<std::string>{shown, shown}));

  ZcTextBox* password = AddBox(kPasswordBox);
  UiEventTap typedPassword({Code("UTpw")});
  SetFocus(password->NativeWindow());
  const TextReads reads(password->NativeWindow());
  driver.Type("pw");
  driver.Press(VK_LEFT);
  driver.RunUntilIdle();
  EXPECT_EQ(typedPassword.Sends(), (std::vector<std::string>{"UTpw=p", "UTpw=pw"}));
  EXPECT_EQ(reads.Count(), 2);
}

// The editor pane holds decrypted notes: once a note is cleared away (after
// being typed into, as the user edits it) or the pane ends, none of its
// bytes is left in the box's stored text, the control's buffers, the texts
// the box handed on, their spare room or freed memory.
// Counts the texts the editor pane hands on, keeping none of them.
class PushCounter : public ZcEventRecipient {
 public:
  PushCounter() { ZcEventQue::Get()->AddRecipient(Code("UTte"), this, 9); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
    if (!query) ++pushes;
    return ZcPtr<ZcEventData>();
  }
  int pushes = 0;
};

TEST_F(ZcTextBoxTest, AClearedOrEndedNoteLeavesNoBytesBehind) {
  PushCounter counter;
  const struct {
    const char* what;
    bool typedInto;
    bool ended;
  } cases[] = {{"cleared", false, false}, {"typed into, then cleared", true, false}, {"ended", false, true}};
  uint32_t seed = 9100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++seed;
    ZcPtr<ZcTextBox> pane(AddBox(kEditorPane));
    ASSERT_TRUE(pane);
    {
      ZcString note(ZhMarkerText(seed, 96));
      pane->SetText(note);
      ZcClearSecretText(note);
    }
    const std::vector<uint8_t> looked = ZhMarkerComplements(seed, 64, 24);
    ASSERT_FALSE(ZhFindInOwnMemory(looked).found.empty()) << "the pane holds the note";
    if (c.typedInto) {
      SetFocus(pane->NativeWindow());
      driver.Type("ab");
      driver.Press(VK_BACK);
      driver.RunUntilIdle();
      ASSERT_GT(counter.pushes, 0) << "the edits were pushed";
    }
    if (c.ended) {
      host->RemoveChild(pane.Get());
      pane.Reset();
    } else {
      pane->SetText(ZcString());
    }
    EXPECT_TRUE(ZhFindInOwnMemory(looked).found.empty());
    if (pane) host->RemoveChild(pane.Get());
  }
}

TEST_F(ZcTextBoxTest, TextSentBeforeTheControlExistsIsShownWhenItIsMade) {
  ZcPtr<ZcTextBox> box = ReadBox("ZcTextBox", "Pos(6,52) Size(394,22) UI(TBox) Event(FilA) SetTextID(MeTe)");
  ASSERT_NE(box.Get(), nullptr);
  EXPECT_EQ(box->NativeWindow(), nullptr);
  ZcEventQue::Get()->Send(Code("FilA"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcStringEventData(ZcString("a.txt"))));

  box->Parent() = host.Get();
  host->ChildWindows().List().push_back(ZcPtr<ZcWin>(box.Get()));
  box->Create(true);
  ASSERT_NE(box->NativeWindow(), nullptr);
  EXPECT_EQ(ControlText(box->NativeWindow()), "a.txt");

  // Both codes answer with the text and take new text.
  for (const char* code : {"FilA", "MeTe"}) {
    auto reply = ZcEventQue::Get()->Send(Code(code), nullptr, ZcPtr<ZcEventData>(), true);
    const auto* text = ZcEventCast<ZcStringEventData>(reply);
    ASSERT_NE(text, nullptr) << code;
    EXPECT_EQ(text->text.Std(), "a.txt");
  }
  ZcEventQue::Get()->Send(Code("MeTe"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcStringEventData(ZcString("b"))));
  EXPECT_EQ(ControlText(box->NativeWindow()), "b");
  // A payload of another kind changes nothing.
  ZcEventQue::Get()->Send(Code("FilA"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(true)));
  EXPECT_EQ(box->Text().Value().Std(), "b");
}

TEST_F(ZcTextBoxTest, ConnectTakesThePreferenceThenTheAnswerOnEvent) {
  auto* pref = dynamic_cast<ZcStringPref*>(GetPrefList()->AddPref(ZcString("Folder"), ZcString("ZcStringPref"), 0));
  ASSERT_NE(pref, nullptr);
  pref->SetValue(ZcString("from prefs"));
  ZcTextBox* fromPref = AddBox("Size(300,22) PrefID(Folder) Text(layout)");
  EXPECT_EQ(fromPref->Text().Value().Std(), "from prefs");
  EXPECT_EQ(ControlText(fromPref->NativeWindow()), "from prefs");

  class Owner : public ZcEventRecipient {
   public:
    ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
      return query ? ZcPtr<ZcEventData>::Adopt(new ZcStringEventData(ZcString("from owner"))) : ZcPtr<ZcEventData>();
    }
  } owner;
  ZcEventQue::Get()->AddRecipient(Code("SCuf"), &owner, 5);
  ZcTextBox* fromOwner = AddBox("Size(300,22) PrefID(Folder) Event(SCuf)");
  EXPECT_EQ(fromOwner->Text().Value().Std(), "from owner");
  ZcEventQue::Get()->RemoveRecipient(Code("SCuf"), &owner);
}

TEST_F(ZcTextBoxTest, OnlyAPlainBoxWritesItsPreference) {
  struct Case {
    const char* keywords;
    bool stored;
  };
  const Case cases[] = {
      {"Size(394,24) Event(UTpw) Password(y) PrefID(Typed)", false},
      {"Size(394,24) Event(UTpw) Password(y) ExposeEvent(UTep) PrefID(Typed)", false},
      {"Size(394,24) Event(UTpw) PrefID(Typed)", true},
  };
  // The password box's characters are shown.
  Listener owner({"UTep"});
  owner.answer = 1;
  for (const Case& c : cases) {
    GetPrefList() = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
    ZcTextBox* box = AddBox(c.keywords);
    UiEventTap tap({Code("UTpw")});
    SetFocus(box->NativeWindow());
    driver.Type("pw");
    driver.RunUntilIdle();
    // The push itself still carries the text.
    EXPECT_EQ(tap.Sends().back(), "UTpw=pw") << c.keywords;
    auto* pref = dynamic_cast<ZcStringPref*>(GetPrefList()->FindPref(ZcString("Typed")));
    if (c.stored) {
      ASSERT_NE(pref, nullptr);
      EXPECT_EQ(pref->Value().Std(), "pw");
    } else {
      EXPECT_EQ(pref, nullptr) << c.keywords;
    }
    EXPECT_EQ(GetPrefList()->IsChanged(), c.stored);
    // Each case alone on the code.
    host->RemoveChild(box);
  }
}

TEST_F(ZcTextBoxTest, AHiddenBoxIsMadeWhenShownWithItsText) {
  ZcTextBox* box = AddBox("Size(200,22) Shown(n) Text(waiting)");
  EXPECT_EQ(box->NativeWindow(), nullptr);
  box->SetShown(true);
  ASSERT_NE(box->NativeWindow(), nullptr);
  EXPECT_EQ(ControlText(box->NativeWindow()), "waiting");
  box->SetShown(false);
  EXPECT_FALSE(IsWindowVisible(box->NativeWindow()));
}

TEST_F(ZcTextBoxTest, ACloneCopiesTheKeywordsButNoControl) {
  ZcTextBox* box = AddBox(std::string(kPasswordBox) + " EnterEvent(UTgo) PrefID(Pw) ReadOnly(y) ShowEdge(n)");
  ZcPtr<ZcTextBox> copy = ZcPtr<ZcTextBox>::Adopt(box->Clone());
  EXPECT_EQ(copy->ClassName().Std(), "ZcTextBox");
  EXPECT_EQ(copy->NativeWindow(), nullptr);
  EXPECT_EQ(copy->EnterEvent().Value(), Code("UTgo"));
  EXPECT_EQ(copy->ExposeEvent().Value(), Code("UTep"));
  EXPECT_EQ(copy->PrefID().Value().Std(), "Pw");
  EXPECT_TRUE(copy->ReadOnly().Value());
  EXPECT_TRUE(copy->Password().Value());
  EXPECT_FALSE(copy->ShowEdge().Value());
  EXPECT_EQ(copy->Size().Value(), ZcPoint(394, 24));
}

TEST_F(ZcTextBoxTest, AFailedCreationAlertsWithTheActivityAndIsTriedAgain) {
  UnregisterClassA(kTextBoxClassName, nullptr);
  const size_t before = MessageHistory().size();
  ZcTextBox* box = AddBox("Size(200,22) Text(kept)");
  EXPECT_EQ(box->NativeWindow(), nullptr);
  EXPECT_FALSE(box->Created());
  ASSERT_EQ(MessageHistory().size(), before + 1);
  EXPECT_EQ(MessageHistory().back().title.Std(), "Could not open window:");
  EXPECT_EQ(MessageHistory().back().text.Std(), "DoPostCreate");
  EXPECT_EQ(MessageHistory().back().kind, kMessageAlert);

  ASSERT_TRUE(RegisterTextBoxClass(nullptr));
  box->Draw(0);
  ASSERT_NE(box->NativeWindow(), nullptr);
  EXPECT_EQ(ControlText(box->NativeWindow()), "kept");
}

}  // namespace
