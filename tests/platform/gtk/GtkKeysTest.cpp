// What the layer holds of the keyboard through the GTK display, as programs
// that type for the user drive it: a key's press and its release are one
// key, paired by the X key code, however the code is mapped afresh between
// them (a spare key code mapped for a letter the layout lacks, pressed,
// released, mapped back, as auto-type, on-screen keyboards and text
// expanders do); no key outlives the X server's own state of it (its
// release gone to another program's grab); a click gives the keyboard to
// what it clicks; and what an input method holds (a dead key) ends with the
// box it began in, however the box loses the keyboard, before another box
// hears a key.

#include "tests/platform/gtk/GtkDisplayTestSupport.h"

namespace {

// The keys the layer holds down, as the input left them (GetAsyncKeyState)
// and as the messages read so far did (GetKeyState), by virtual key; the
// toggle keys' lights are no keys held.
std::string KeysHeldInTheLayer() {
  std::string held;
  for (int vk = 1; vk < 256; ++vk) {
    if (GetAsyncKeyState(vk) & 0x8000) held += " " + std::to_string(vk);
    if (GetKeyState(vk) & 0x8000) held += " read " + std::to_string(vk);
  }
  return held;
}

std::string TextOf(HWND edit) {
  char text[256] = {};
  GetWindowTextA(edit, text, sizeof text);
  return text;
}

// The text with each run of one character taken once: a key the X server
// repeats types as many letters as its repeats came before its release.
std::string RunsOnce(const std::string& text) {
  std::string once;
  for (const char letter : text)
    if (once.empty() || once.back() != letter) once += letter;
  return once;
}

class GtkKeysTest : public GtkDisplayTest {
 protected:
  // Two edit controls in the frame, the first with the keyboard.
  void SetUp() override {
    GtkDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    first = BoxWithTheKeyboard("EDIT");
    ASSERT_NE(first, nullptr);
    second = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 40, 280, 300, 24,
                             hwnd, nullptr, nullptr, nullptr);
    ASSERT_NE(second, nullptr);
  }
  // A click into the box at that height gives it the keyboard, and the
  // input method hears of it.
  void ClickInto(HWND box, int y) {
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(hwnd, 330, y, 1); }));
    ASSERT_TRUE(PumpUntil([box] { return GetFocus() == box; })) << "the click did not give the box the keyboard";
    ASSERT_TRUE(CaughtUp());
  }
  void SpareKey(bool down) {
    const int code = ZxProbe::SpareKeyCode();
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::KeyCodeAtFocus(hwnd, code, down); }));
  }

  // The spare key mapped afresh, and GDK told of it.
  void MapTheSpareKey(const char* keysym) {
    ASSERT_TRUE(ZxProbe::MapTheSpareKeyAfresh(keysym));
    ASSERT_TRUE(PumpUntil([keysym] {
      return ZxProbe::KeyboardTakenIn() && (keysym == nullptr || ZxProbe::KeyboardHas(keysym));
    }));
  }

  HWND first = nullptr;
  HWND second = nullptr;
};

// A spare key code mapped to a keysym the layout lacks, pressed, mapped
// afresh while it is down (to nothing, or to the next letter), then
// released: the layer lets go of the key it pressed, in a box (through the
// input method) and in a window without one, on a US keyboard and on a
// Russian one (which has no Latin letters: a program types them so); a
// repeat of the key held, the X server's as it comes after the mapping,
// is heard as a repeat of the key pressed, not as a new key beside it;
// and a click then gives the other box the keyboard, which takes what is
// typed.
TEST_F(GtkKeysTest, AKeyMappedAfreshWhileDownIsLetGoAsItWasPressed) {
  struct Case {
    const char* what;
    const char* layout;
    const char* has;           // a keysym the layout has
    const char* pressed;       // what the spare key holds at the press
    const char* released;      // and at the release (null: nothing)
    bool inTheBox;             // else the frame itself has the keyboard
    bool repeated;             // the key repeated once mapped afresh
    const char* typed;         // what the box shows after it
  };
  const Case cases[] = {
      {"a Cyrillic letter on a US keyboard, mapped back", "us", "a", "Cyrillic_zhe", nullptr, true, false,
       "\xD0\xB6"},
      {"a Cyrillic letter on a US keyboard, mapped to the next", "us", "a", "Cyrillic_zhe", "ecircumflex", true,
       false, "\xD0\xB6"},
      {"a Latin letter on a Russian keyboard, mapped back", "ru", "Cyrillic_ya", "a", nullptr, true, false, "a"},
      {"a Latin letter on a Russian keyboard, mapped to the next", "ru", "Cyrillic_ya", "a", "b", true, false, "a"},
      {"a Latin letter on a Russian keyboard, mapped to the next and repeated", "ru", "Cyrillic_ya", "a", "b", true,
       true, "ab"},
      {"a Latin letter on a Russian keyboard, mapped back, in a window without a box", "ru", "Cyrillic_ya", "a",
       nullptr, false, false, ""},
      {"a Latin letter on a Russian keyboard, mapped to the next, in a window without a box", "ru", "Cyrillic_ya",
       "a", "b", false, false, ""},
      {"a Latin letter on a Russian keyboard, mapped to the next and repeated, in a window without a box", "ru",
       "Cyrillic_ya", "a", "b", false, true, ""},
  };
  KeyboardLayout keyboard;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(keyboard.Set(c.layout, c.has));
    SetWindowTextA(first, "");
    SetWindowTextA(second, "");
    ASSERT_NO_FATAL_FAILURE(ClickInto(first, 240));
    if (!c.inTheBox) {
      SetFocus(hwnd);
      ASSERT_TRUE(CaughtUp());
    }
    ASSERT_TRUE(ZxProbe::PutOnASpareKey(c.pressed, c.repeated));
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::KeyboardTakenIn() && ZxProbe::KeyboardHas(c.pressed); }));
    ASSERT_NO_FATAL_FAILURE(SpareKey(true));
    ASSERT_TRUE(CaughtUp());
    ASSERT_NO_FATAL_FAILURE(MapTheSpareKey(c.released));
    frame->keys.clear();
    const std::string typedBefore = TextOf(first);
    if (c.repeated) {
      // The X server's repeat of the key held, come after GDK took in the
      // key's new keysym (those before it are of the old one).
      ASSERT_TRUE(PumpUntil([&] { return c.inTheBox ? TextOf(first) != typedBefore : !frame->keys.empty(); }))
          << "no repeat of the key held came";
    }
    ASSERT_NO_FATAL_FAILURE(SpareKey(false));
    ASSERT_TRUE(CaughtUp());
    if (!c.inTheBox) {
      // The frame heard the key it holds, 'A', repeated ("+": again), then
      // let go; each key the letter of its message, its repeats once.
      std::string heard;
      for (const KeySeen& key : frame->keys) {
        const bool again = key.message == WM_KEYDOWN && (key.data & (1 << 30)) != 0;
        const std::string word = std::string(key.message == WM_KEYDOWN ? " down " : " up ") +
                                 static_cast<char>(key.vk) + (again ? "+" : "");
        if (heard.size() < word.size() || heard.compare(heard.size() - word.size(), word.size(), word) != 0)
          heard += word;
      }
      EXPECT_EQ(heard, c.repeated ? " down A+ up A" : " up A") << "what the frame heard";
    }
    ZxProbe::TakeOffTheSpareKey();
    ASSERT_TRUE(PumpUntil(&ZxProbe::KeyboardTakenIn));
    EXPECT_EQ(RunsOnce(TextOf(first)), c.typed);
    EXPECT_EQ(KeysHeldInTheLayer(), "") << "keys held in the layer";

    ASSERT_NO_FATAL_FAILURE(ClickInto(second, 290));
    ASSERT_NO_FATAL_FAILURE(Key(c.has));
    ASSERT_TRUE(CaughtUp());
    EXPECT_EQ(RunsOnce(TextOf(first)), c.typed) << "the key went to the box the click took the keyboard from";
    EXPECT_NE(TextOf(second), "") << "the box clicked did not take the key typed";
    EXPECT_EQ(KeysHeldInTheLayer(), "") << "keys held in the layer";
    if (HasFailure()) break;
  }
}

// A key down in the box whose release goes to another program (one that
// grabs the whole keyboard meanwhile) is let go in the layer once the
// keyboard is back, or at the next click, at the latest: Shift then
// extends no selection, and no letter stays down.
TEST_F(GtkKeysTest, AKeyReleasedWhileAnotherProgramHasTheKeyboardIsLetGo) {
  const struct {
    const char* key;
    bool clickFirst;  // the click comes before the grab is let go
  } cases[] = {{"x", false}, {"Shift_L", false}, {"x", true}, {"Shift_L", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.clickFirst ? ", a click while it is grabbed" : ""));
    SetWindowTextA(first, "");
    SetWindowTextA(second, "first words");
    ASSERT_NO_FATAL_FAILURE(ClickInto(first, 240));
    ASSERT_NO_FATAL_FAILURE(Hold(c.key, true));
    ASSERT_TRUE(CaughtUp());
    ASSERT_TRUE(ZxProbe::GrabTheKeyboardAsAnotherProgram());
    ASSERT_TRUE(CaughtUp());
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::KeyAtFocus(hwnd, c.key, false); }));
    if (c.clickFirst) {
      ASSERT_NO_FATAL_FAILURE(ClickInto(second, 290));
      ZxProbe::LetGoTheKeyboardGrab();
    } else {
      ZxProbe::LetGoTheKeyboardGrab();
      ASSERT_TRUE(CaughtUp());
      ASSERT_NO_FATAL_FAILURE(ClickInto(second, 290));
    }
    ASSERT_TRUE(CaughtUp());
    EXPECT_EQ(KeysHeldInTheLayer(), "") << "keys held in the layer";
    DWORD start = 0, end = 0;
    SendMessageA(second, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, end) << "the click selected, as with Shift held";
    if (HasFailure()) break;
  }
}

// Keys typed at once after a click, all sent before the program reads the
// click: they go to the box the click gave the keyboard to, the letters
// (through the input method) and the keys that edit (Home, Delete) alike,
// a password typed so into "Password:" never into the box before it.
TEST_F(GtkKeysTest, KeysTypedAtOnceAfterAClickGoToTheBoxClicked) {
  ASSERT_TRUE(PumpUntil([this] {
    return ZxProbe::SimulateClick(hwnd, 330, 290, 1) && ZxProbe::TypeText(hwnd, "xSecret-Pass-99") &&
           ZxProbe::PressKey(hwnd, "Home") && ZxProbe::PressKey(hwnd, "Delete");
  }));
  ASSERT_TRUE(CaughtUp());
  EXPECT_EQ(TextOf(first), "");
  EXPECT_EQ(TextOf(second), "Secret-Pass-99");
  EXPECT_EQ(GetFocus(), second);
}

// A key let go just before a click, both read together (the X server has
// the key up as the click is handled, its release still to be read): the
// window hears it released once.
TEST_F(GtkKeysTest, AKeyLetGoAsAClickComesIsReleasedOnce) {
  SetFocus(hwnd);
  ASSERT_TRUE(CaughtUp());
  ASSERT_NO_FATAL_FAILURE(Hold("x", true));
  ASSERT_TRUE(CaughtUp());
  frame->keys.clear();
  ASSERT_TRUE(PumpUntil([this] {
    return ZxProbe::SimulateClick(hwnd, 400, 60, 1) && ZxProbe::KeyAtFocus(hwnd, "x", false);
  }));
  ASSERT_TRUE(CaughtUp());
  const auto releases = std::count_if(frame->keys.begin(), frame->keys.end(),
                                      [](const KeySeen& k) { return k.message == WM_KEYUP && k.vk == 'X'; });
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(KeysHeldInTheLayer(), "") << "keys held in the layer";
}

// A dead key pressed last in one box ends with that box, unfinished, as a
// GTK entry's does, whatever takes the keyboard from it: the next box
// takes the next key as it is (a letter, BackSpace, Ctrl+A, Home), Tab is
// no part of it and types nothing, and a key typed at once after
// the click, before the program has handled it, goes to the box clicked
// as it is.
TEST_F(GtkKeysTest, ADeadKeyEndsWithTheBoxItBeganIn) {
  KeyboardLayout keyboard;
  ASSERT_TRUE(keyboard.Set("us(intl)", "dead_acute"));
  struct Case {
    const char* what;
    std::function<void()> away;  // takes the keyboard from the first box to the second
    std::function<void()> next;  // the key typed then
    const char* second;          // what the second box shows then ("more" before)
    const char* first = "p";     // and the first
  };
  const auto click = [this] { ASSERT_NO_FATAL_FAILURE(ClickInto(second, 290)); };
  // Tab, which a plain edit control leaves to the window around it: here
  // it moves the keyboard nowhere, and the next key goes into the same box.
  const auto tab = [this] {
    ASSERT_NO_FATAL_FAILURE(Key("Tab"));
    ASSERT_TRUE(CaughtUp());
  };
  // The click and the key sent together, before the program reads either.
  const auto clickAndKeyAtOnce = [this] {
    ASSERT_TRUE(PumpUntil([this] {
      return ZxProbe::SimulateClick(hwnd, 330, 290, 1) && ZxProbe::KeyAtFocus(hwnd, "x", true) &&
             ZxProbe::KeyAtFocus(hwnd, "x", false);
    }));
    ASSERT_TRUE(CaughtUp());
  };
  const auto key = [this](const char* name, bool control = false) {
    return [this, name, control] {
      if (control) Hold("Control_L", true);
      Key(name);
      if (control) Hold("Control_L", false);
      ASSERT_TRUE(CaughtUp());
    };
  };
  const Case cases[] = {
      {"a click, then x", click, key("x"), "morex"},
      {"a click, then BackSpace", click, key("BackSpace"), "mor"},
      {"a click, then Ctrl+A and x", click,
       [&] {
         key("a", true)();
         key("x")();
       },
       "x"},
      {"a click, then Home and x", click,
       [&] {
         key("Home")();
         key("x")();
       },
       "xmore"},
      {"a click and x at once", clickAndKeyAtOnce, [] {}, "morex"},
      {"Tab, then x", tab, key("x"), "more", "px"},
      {"the program giving the other box the keyboard (as Tab does between a form's boxes), then x",
       [this] {
         SetFocus(second);
         ASSERT_TRUE(CaughtUp());
       },
       key("x"), "morex"},
      // Away from the click before it, which would make a double click.
      {"a click in the same box, then x",
       [this] {
         ASSERT_TRUE(PumpUntil([this] { return ZxProbe::SimulateClick(hwnd, 200, 240, 1); }));
         ASSERT_TRUE(CaughtUp());
       },
       key("x"), "more", "px"},
      {"another program's grab of the keyboard, then x",
       [this] {
         ASSERT_TRUE(ZxProbe::GrabTheKeyboardAsAnotherProgram());
         ASSERT_TRUE(CaughtUp());
         ZxProbe::LetGoTheKeyboardGrab();
         ASSERT_TRUE(CaughtUp());
       },
       key("x"), "more", "px"},
      {"the menu opened by its letter and closed, then x",
       [this] {
         Hold("Alt_L", true);
         Key("f");
         Hold("Alt_L", false);
         ASSERT_TRUE(PumpUntil([this] { return ZxProbe::SelectedMenuItem(hwnd) != 0; })) << "the menu did not open";
         Key("Escape");
         ASSERT_TRUE(PumpUntil([this] { return ZxProbe::SelectedMenuItem(hwnd) == 0; }));
         ASSERT_TRUE(CaughtUp());
       },
       key("x"), "more", "px"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetWindowTextA(first, "");
    SetWindowTextA(second, "more");
    SendMessageA(second, EM_SETSEL, 4, 4);
    ASSERT_NO_FATAL_FAILURE(ClickInto(first, 240));
    ASSERT_NO_FATAL_FAILURE(Key("p"));
    ASSERT_NO_FATAL_FAILURE(Key("dead_acute"));
    ASSERT_TRUE(CaughtUp());
    ASSERT_NO_FATAL_FAILURE(c.away());
    ASSERT_NO_FATAL_FAILURE(c.next());
    EXPECT_EQ(TextOf(first), c.first) << "the dead key went into the box it began in";
    EXPECT_EQ(TextOf(second), c.second);
    if (HasFailure()) break;
  }
}

}  // namespace
