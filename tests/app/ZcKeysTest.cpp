// The key list end to end: bindings read from layout text, keys injected
// through the headless window layer into a window that hands its key
// messages to the process-wide list (as the framework windows do) or to the
// frame's entry, and what is sent, claimed and left to default processing.

#include "app/ZcKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/HeadlessDriver.h"
#include "platform/win32/User32.h"
#include "tests/app/KeyTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Bindings in the layout's form: the telling rows of the program's layout,
// a few more for the rules of the list, and two objects that are no binding.
const char* const kLayout =
    "{\r\n"
    "\tKeys\r\n"
    "\t{\r\n"
    "\t\tZcKeyBinding { Event(PGcl) Key(Q) Key2(Ctrl) }\r\n"
    "\t\tZcKeyBinding { Event(Undo) Key(Z) Key2(Ctrl) }\r\n"
    "\t\tZcKeyBinding { Event(Redo) Key(Z) Key2(Shift) Key3(Ctrl) }\r\n"
    "\t\tZcKeyBinding { Event(VWzm) Key(Z) }\r\n"
    "\t\tZcKeyBinding { Event(VWuz) Key(Z) Key2(Shift) }\r\n"
    "\t\tZcKeyBinding { Event(PTal) Key(P) Key2(Ctrl) Key3(Alt) }\r\n"
    "\t\tZcKeyBinding { Event(SEsh) Key(\",\") Key2(Ctrl) }\r\n"
    "\t\tZcKeyBinding { Event(VW22) Key(\"Page Up\") }\r\n"
    "\t\tZcKeyBinding { Event(VWa1) Key(\"Page Down\") Key2(Ctrl) }\r\n"
    "\t\tZcKeyBinding { Event('PGca') Key(Esc) }\r\n"
    "\t\tZcKeyBinding { Event(PGca) Key(Stop) }\r\n"
    "\t\tZcKeyBinding { Event(PGca) Key(Eject) }\r\n"
    "\t\tZcKeyBinding { Event(VW11) Key(Home) }\r\n"
    "\t\tZcKeyBinding { Event(VW11) Key(Rewind) }\r\n"
    "\t\tZcKeyBinding { Event(VWpp) Key(Play) }\r\n"
    "\t\tZcKeyBinding { Event(VWnx) Key(Skip) }\r\n"
    "\t\tZcKeyBinding { Event(sHLP) Key(F1) }\r\n"
    "\t\tZcKeyBinding { Event(VWlt) Key(Left) }\r\n"
    "\t\tZcKeyBinding { Event(VWrt) Key(Right) Key2(Shift) Key3(Shift) }\r\n"
    "\t\tZcKeyBinding { Event(SPdn) Key(Space) Up(true) }\r\n"
    "\t\tZcKeyBinding { Event(SPup) Key(Space) Up(true) Down(false) }\r\n"
    "\t\tZcKeyBinding { Event(CmdX) Key(X) Key2(Cmd) }\r\n"
    "\t\tZcKeyBinding { Event(lowC) Key(C) Key2(ctrl) }\r\n"
    "\t\tZcKeyBinding { Event(Dsbl) Key(D) Enabled(false) }\r\n"
    "\t\tZcKeyBinding { Event(ShfA) Key(Shift) Key2(Shift) }\r\n"
    "\t\tZcProject { ProjectName(\"not a binding\") }\r\n"
    "\t\tNoSuchClass { Key(K) }\r\n"
    "\t\tZcKeyBinding { Event(Ggg1) Key(G) }\r\n"
    "\t\tZcKeyBinding { Event(Ggg2) Key(G) }\r\n"
    "\t}\r\n"
    "}";

const std::vector<std::string> kCodes = {"PGcl", "Undo", "Redo", "VWzm", "VWuz", "PTal", "SEsh", "VW22",
                                         "VWa1", "PGca", "VW11", "VWpp", "VWnx", "sHLP", "VWlt", "VWrt",
                                         "SPdn", "SPup", "CmdX", "lowC", "Dsbl", "Ggg1", "Ggg2"};

// What a window did with one key message.
struct KeyMessage {
  UINT vk;
  bool up;
  bool claimed;
};

std::vector<KeyMessage>& Messages() {
  static std::vector<KeyMessage> messages;
  return messages;
}

bool& UseFrameEntry() {
  static bool frame = false;
  return frame;
}

// The window stands for a text control: only the shortcut entry is asked.
bool& UseShortcutEntry() {
  static bool shortcut = false;
  return shortcut;
}

// A window that hands its key messages to the key list first: through the
// windows' entry (message key data), or through the frame's entry (flags in
// the form of the class library's handlers: the high half of the key data).
LRESULT KeyWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_KEYDOWN && message != WM_KEYUP) return DefWindowProcA(hwnd, message, wParam, lParam);
  const bool up = message == WM_KEYUP;
  const auto vk = static_cast<uint32_t>(wParam);
  const auto data = static_cast<uint32_t>(lParam);
  const bool claimed = UseShortcutEntry() ? GetKeys()->HandleShortcutKey(vk, data, up)
                       : UseFrameEntry()  ? GetKeys()->HandleFrameKey(vk, LOWORD(data), HIWORD(data), up)
                                          : GetKeys()->HandleKeyMessage(vk, data, up);
  Messages().push_back(KeyMessage{static_cast<UINT>(wParam), up, claimed});
  return claimed ? 0 : DefWindowProcA(hwnd, message, wParam, lParam);
}

struct KeyCase {
  const char* what;
  UINT vk;
  std::vector<UINT> held;
  std::vector<std::string> sent;  // in order, press then release
  bool pressClaimed;
  bool releaseClaimed;
};

class KeyWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKeyClasses();
    driver = new ZhDriver();
    Messages().clear();
    UseFrameEntry() = false;
    UseShortcutEntry() = false;
    WNDCLASSA wc{};
    wc.lpfnWndProc = &KeyWindowProc;
    wc.lpszClassName = "ZcKeysTestWindow";
    ASSERT_NE(RegisterClassA(&wc), 0);
    window = CreateWindowExA(0, "ZcKeysTestWindow", "Keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetFocus(window);
    driver->RunUntilIdle();
  }
  void TearDown() override {
    InstallKeys(nullptr);
    delete driver;
  }

  // Reads the layout's bindings and installs them as the main window does.
  void InstallLayout() {
    ReadLayout(root, kLayout);
    InstallKeys(&root.keys);
  }

  // Presses and releases `vk` with `held` down around it; the messages of
  // that key only.
  std::vector<KeyMessage> Press(UINT vk, const std::vector<UINT>& held) {
    Messages().clear();
    driver->Press(vk, held);
    driver->RunUntilIdle();
    std::vector<KeyMessage> own;
    for (const KeyMessage& m : Messages())
      if (m.vk == GenericKey(vk)) own.push_back(m);
    return own;
  }

  // Presses each case's key: what it sent and whether the press and the
  // release were claimed.
  template <typename Cases>
  void PressEach(const Cases& cases, KeyEventLog& log) {
    for (const KeyCase& c : cases) {
      log.received.clear();
      const std::vector<KeyMessage> messages = Press(c.vk, c.held);
      ASSERT_EQ(messages.size(), 2u) << c.what;
      EXPECT_EQ(log.received, c.sent) << c.what;
      EXPECT_EQ(messages[0].claimed, c.pressClaimed) << c.what;
      EXPECT_EQ(messages[1].claimed, c.releaseClaimed) << c.what;
    }
  }

  static UINT GenericKey(UINT vk) {
    switch (vk) {
      case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
      case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
      case VK_LMENU: case VK_RMENU: return VK_MENU;
      default: return vk;
    }
  }

  ZhDriver* driver = nullptr;
  HWND window = nullptr;
  LayoutRoot root;
  ZcShellCapture shell;
};

TEST_F(KeyWindowTest, TheLayoutListKeepsItsBindingsInFileOrder) {
  // Others (the progress manager) may listen to the same code already.
  const size_t before = ZcEventQue::Get()->SubscriptionsOf(ZcFourCC("PGca")).size();
  InstallLayout();
  ZcKeys* keys = GetKeys();
  EXPECT_EQ(keys, static_cast<ZcKeys*>(&root.keys));
  // The project and the unknown class never enter the list.
  ASSERT_EQ(keys->GetCount(), 27);
  EXPECT_EQ(CodeText(keys->GetBinding(0)->GetEventCode()), "PGcl");
  EXPECT_EQ(keys->GetBinding(7)->Key().Std(), "Page Up");
  EXPECT_EQ(CodeText(keys->GetBinding(26)->GetEventCode()), "Ggg2");
  EXPECT_EQ(keys->GetBinding(27), nullptr);
  EXPECT_EQ(keys->GetBinding(-1), nullptr);
  EXPECT_FALSE(keys->GetBinding(23)->IsEnabled());
  // Every binding read listens to its own code (and answers nothing there).
  EXPECT_EQ(ZcEventQue::Get()->SubscriptionsOf(ZcFourCC("PGca")).size(), before + 3u);
}

const KeyCase kKeyCases[] = {
    {"Ctrl+Shift+Z", 'Z', {VK_LCONTROL, VK_LSHIFT}, {"Redo=1"}, true, false},
    {"Ctrl+Z", 'Z', {VK_LCONTROL}, {"Undo=1"}, true, false},
    {"Shift+Z", 'Z', {VK_LSHIFT}, {"VWuz=1"}, true, false},
    {"Z", 'Z', {}, {"VWzm=1"}, true, false},
    {"Ctrl+Q: the release sends nothing", 'Q', {VK_LCONTROL}, {"PGcl=1"}, true, false},
    {"Right Ctrl+Q", 'Q', {VK_RCONTROL}, {"PGcl=1"}, true, false},
    {"Q alone", 'Q', {}, {}, false, false},
    {"Ctrl+Alt+Q", 'Q', {VK_LCONTROL, VK_LMENU}, {}, false, false},
    {"Ctrl+Alt+P", 'P', {VK_LCONTROL, VK_LMENU}, {"PTal=1"}, true, false},
    {"Ctrl+,", VK_OEM_COMMA, {VK_LCONTROL}, {"SEsh=1"}, true, false},
    {"Page Up", VK_PRIOR, {}, {"VW22=1"}, true, false},
    {"Ctrl+Page Down", VK_NEXT, {VK_RCONTROL}, {"VWa1=1"}, true, false},
    {"Esc", VK_ESCAPE, {}, {"PGca=1"}, true, false},
    {"media stop", VK_MEDIA_STOP, {}, {"PGca=1"}, true, false},
    {"media select", VK_LAUNCH_MEDIA_SELECT, {}, {"PGca=1"}, true, false},
    {"media previous", VK_MEDIA_PREV_TRACK, {}, {"VW11=1"}, true, false},
    {"media play", VK_MEDIA_PLAY_PAUSE, {}, {"VWpp=1"}, true, false},
    {"media next", VK_MEDIA_NEXT_TRACK, {}, {"VWnx=1"}, true, false},
    {"mail key keeps the system's (empty) name", VK_LAUNCH_MAIL, {}, {}, false, false},
    {"Home", VK_HOME, {}, {"VW11=1"}, true, false},
    {"F1", VK_F1, {}, {"sHLP=1"}, true, false},
    {"left arrow", VK_LEFT, {}, {"VWlt=1"}, true, false},
    {"keypad 4 is not the left arrow", VK_NUMPAD4, {}, {}, false, false},
    {"right arrow with the same modifier named twice", VK_RIGHT, {VK_RSHIFT}, {"VWrt=1"}, true, false},
    {"a key with press and release bindings", VK_SPACE, {}, {"SPdn=1", "SPdn=0", "SPup=0"}, true, true},
    {"Cmd stands for Ctrl", 'X', {VK_LCONTROL}, {"CmdX=1"}, true, false},
    {"Cmd does not match without Ctrl", 'X', {}, {}, false, false},
    {"ctrl in lower case names no modifier", 'C', {}, {"lowC=1"}, true, false},
    {"ctrl in lower case with Ctrl held", 'C', {VK_LCONTROL}, {}, false, false},
    {"a disabled binding claims its key", 'D', {}, {}, true, false},
    {"every matching binding sends", 'G', {}, {"Ggg1=1", "Ggg2=1"}, true, false},
    {"an unbound key", 'K', {}, {}, false, false},
};

class KeyTableTest : public KeyWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KeyTableTest, PressesAndReleasesAgainstTheLayoutBindings) {
  UseFrameEntry() = GetParam();
  InstallLayout();
  KeyEventLog log(kCodes);
  PressEach(kKeyCases, log);
  EXPECT_EQ(log.lastSender, static_cast<ZcEventRecipient*>(&root.keys));
}

INSTANTIATE_TEST_SUITE_P(WindowAndFrameEntries, KeyTableTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "FrameEntry" : "WindowEntry";
                         });

TEST_F(KeyWindowTest, EitherShiftKeyAloneIsNamedShift) {
  InstallLayout();
  KeyEventLog log({"ShfA"});
  for (UINT vk : {VK_LSHIFT, VK_RSHIFT}) {
    log.received.clear();
    const std::vector<KeyMessage> messages = Press(vk, {});
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[0].claimed);
    EXPECT_FALSE(messages[1].claimed);
    EXPECT_EQ(log.received, std::vector<std::string>{"ShfA=1"});
  }
}

TEST_F(KeyWindowTest, AHeldKeySendsOnEveryRepeatedPress) {
  InstallLayout();
  KeyEventLog log(kCodes);
  driver->KeyDown('Z');
  driver->KeyDown('Z');
  driver->KeyDown('Z');
  driver->KeyUp('Z');
  driver->RunUntilIdle();
  EXPECT_EQ(log.received, (std::vector<std::string>{"VWzm=1", "VWzm=1", "VWzm=1"}));
}

// Notes the 'KEYS' offers and claims them when asked to.
class KeyOffers : public ZcEventRecipient {
 public:
  KeyOffers() { ZcEventQue::Get()->AddRecipient(ZcKeys::kKeyEvent, this, 5); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) override {
    auto* key = ZcEventCast<ZcKeyEventData>(payload);
    if (!key || query) return ZcPtr<ZcEventData>();
    offers.push_back(*key);
    key->handled = claim;
    return ZcPtr<ZcEventData>();
  }
  struct Offer {
    Offer(const ZcKeyEventData& data)  // NOLINT: copied from the payload
        : key(data.key), text(data.text.Std()), handled(data.handled), ctrl(data.ctrl), alt(data.alt),
          shift(data.shift) {}
    uint16_t key;
    std::string text;
    bool handled, ctrl, alt, shift;
  };
  std::vector<Offer> offers;
  bool claim = false;
};

// A text control keeps every key that may be typing or editing, whatever
// the bindings say; a shortcut (Ctrl or Alt held, Esc, a function key)
// reaches the bindings, and no key is offered under 'KEYS'.
TEST_F(KeyWindowTest, ATextControlHandsOnlyShortcutsToTheBindings) {
  UseShortcutEntry() = true;
  InstallLayout();
  KeyEventLog log(kCodes);
  KeyOffers offers;
  const KeyCase cases[] = {
      {"Ctrl+Q", 'Q', {VK_LCONTROL}, {"PGcl=1"}, true, false},
      {"Ctrl+Z", 'Z', {VK_LCONTROL}, {"Undo=1"}, true, false},
      {"Ctrl+Page Down", VK_NEXT, {VK_RCONTROL}, {"VWa1=1"}, true, false},
      {"Esc", VK_ESCAPE, {}, {"PGca=1"}, true, false},
      {"F1", VK_F1, {}, {"sHLP=1"}, true, false},
      {"Ctrl+C unbound", 'C', {VK_LCONTROL}, {}, false, false},
      {"Z types", 'Z', {}, {}, false, false},
      {"Shift+Z types", 'Z', {VK_LSHIFT}, {}, false, false},
      {"Home moves the caret", VK_HOME, {}, {}, false, false},
      {"Page Up scrolls", VK_PRIOR, {}, {}, false, false},
      {"Space types", VK_SPACE, {}, {}, false, false},
  };
  PressEach(cases, log);
  EXPECT_TRUE(offers.offers.empty());
}

TEST_F(KeyWindowTest, TheKeysTextFollowsShiftAgainstCapsLock) {
  ReadLayout(root, "{ Keys { ZcKeyBinding { Event(Akey) Key(A) } ZcKeyBinding { Event(Ashf) Key(A) Key2(Shift) } } }");
  InstallKeys(&root.keys);
  KeyEventLog log({"Akey", "Ashf"});
  KeyOffers offers;
  struct Case {
    bool capsLock;
    bool shift;
    const char* text;
    uint16_t key;
    const char* sent;
  };
  const Case cases[] = {
      {false, false, "a", 'a', "Akey=1"},
      {false, true, "A", 'A', "Ashf=1"},
      {true, false, "A", 'A', "Akey=1"},  // the bindings still compare against "A"
      {true, true, "a", 'a', "Ashf=1"},
  };
  for (const Case& c : cases) {
    const bool capsOn = (GetKeyState(VK_CAPITAL) & 1) != 0;
    if (capsOn != c.capsLock) driver->Press(VK_CAPITAL);
    driver->RunUntilIdle();
    offers.offers.clear();
    log.received.clear();
    Press('A', c.shift ? std::vector<UINT>{VK_LSHIFT} : std::vector<UINT>{});
    // Shift itself is offered too: only the A key counts here.
    std::vector<KeyOffers::Offer> forA;
    for (const KeyOffers::Offer& offer : offers.offers)
      if (offer.text == "a" || offer.text == "A") forA.push_back(offer);
    ASSERT_EQ(forA.size(), 1u) << c.capsLock << c.shift;
    EXPECT_EQ(forA[0].text, c.text) << c.capsLock << c.shift;
    EXPECT_EQ(forA[0].key, c.key) << c.capsLock << c.shift;
    EXPECT_FALSE(forA[0].handled);
    EXPECT_EQ(forA[0].shift, c.shift);
    EXPECT_FALSE(forA[0].ctrl);
    EXPECT_EQ(log.received, std::vector<std::string>{c.sent}) << c.capsLock << c.shift;
  }
}

TEST_F(KeyWindowTest, TheKeysOfferCarriesCodeNameAndModifiers) {
  KeyOffers offers;
  struct Case {
    UINT vk;
    std::vector<UINT> held;
    uint16_t key;
    const char* text;
    bool ctrl, alt, shift;
  };
  const Case cases[] = {
      {VK_ESCAPE, {}, 0x1B, "Esc", false, false, false},  // names longer than one character stay
      {'Q', {VK_RCONTROL}, 0x11, "q", true, false, false},  // Ctrl+Q types a control character
      {VK_LEFT, {}, VK_LEFT, "Left", false, false, false},  // types nothing: the virtual-key code
      {VK_MEDIA_STOP, {}, VK_MEDIA_STOP, "Stop", false, false, false},
      {VK_OEM_COMMA, {VK_LSHIFT}, '<', ",", false, false, true},
      {'P', {VK_LCONTROL, VK_LMENU}, 'P', "p", true, true, false},  // Ctrl+Alt types nothing: the key code
  };
  for (const Case& c : cases) {
    offers.offers.clear();
    Press(c.vk, c.held);
    ASSERT_FALSE(offers.offers.empty());
    const KeyOffers::Offer& offer = offers.offers[c.held.size()];  // the modifiers are offered first
    EXPECT_EQ(offer.key, c.key) << c.text;
    EXPECT_EQ(offer.text, c.text);
    EXPECT_EQ(offer.ctrl, c.ctrl) << c.text;
    EXPECT_EQ(offer.alt, c.alt) << c.text;
    EXPECT_EQ(offer.shift, c.shift) << c.text;
  }
}

TEST_F(KeyWindowTest, AClaimedPressSendsNoBindingButItsReleaseStillDoes) {
  InstallLayout();
  KeyEventLog log(kCodes);
  KeyOffers offers;
  offers.claim = true;
  const std::vector<KeyMessage> space = Press(VK_SPACE, {});
  EXPECT_EQ(log.received, (std::vector<std::string>{"SPdn=0", "SPup=0"}));
  ASSERT_EQ(space.size(), 2u);
  EXPECT_TRUE(space[0].claimed);
  EXPECT_TRUE(space[1].claimed);
  // An unbound key is claimed on the press by the subscriber alone.
  const std::vector<KeyMessage> k = Press('K', {});
  ASSERT_EQ(k.size(), 2u);
  EXPECT_TRUE(k[0].claimed);
  EXPECT_FALSE(k[1].claimed);
}

TEST_F(KeyWindowTest, BeforeTheLayoutEveryKeyGoesToDefaultProcessing) {
  InstallKeys(nullptr);
  KeyOffers offers;
  for (UINT vk : {UINT{'Z'}, VK_ESCAPE, VK_F1, VK_MEDIA_STOP}) {
    const std::vector<KeyMessage> messages = Press(vk, {});
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_FALSE(messages[0].claimed);
    EXPECT_FALSE(messages[1].claimed);
  }
  EXPECT_EQ(offers.offers.size(), 4u);  // presses only
  EXPECT_EQ(GetKeys()->GetCount(), 0);
  offers.claim = true;
  EXPECT_TRUE(Press('Z', {})[0].claimed);
}

TEST_F(KeyWindowTest, ASubscriberMayReplaceTheListWhileItRuns) {
  // The list that runs the key is dropped by a handler of its own binding.
  ZcPtr<ZcKeys> first = ZcMake<ZcKeys>();
  ZcPtr<ZcKeyBinding> binding = ZcMake<ZcKeyBinding>();
  binding->SetEvent(ZcFourCC("Swap"), false);
  binding->SetKey("Z");
  first->push_back(binding);
  first->push_back(binding);
  InstallKeys(first.Get());
  first = nullptr;
  binding = nullptr;
  struct Swapper : ZcEventRecipient {
    Swapper() { ZcEventQue::Get()->AddRecipient(ZcFourCC("Swap"), this, 5); }
    ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool) override {
      ++calls;
      ZcPtr<ZcKeys> fresh = ZcMake<ZcKeys>();
      InstallKeys(fresh.Get());
      return ZcPtr<ZcEventData>();
    }
    int calls = 0;
  } swapper;
  EXPECT_TRUE(Press('Z', {})[0].claimed);
  EXPECT_EQ(swapper.calls, 2);
  EXPECT_EQ(GetKeys()->GetCount(), 0);
}

TEST(ZcKeysTest, KeyNamesCollapseOnlyTheSideSpecificModifiers) {
  const struct {
    const char* system;
    const char* plain;
  } cases[] = {
      {"Left Alt", "Alt"},     {"Right Alt", "Alt"},     {"Left Ctrl", "Ctrl"},   {"Right Ctrl", "Ctrl"},
      {"Left Shift", "Shift"}, {"Right Shift", "Shift"}, {"Left", "Left"},        {"Right", "Right"},
      {"Left Windows", "Left Windows"},                  {"right ctrl", "right ctrl"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ZcKeys::PlainModifierName(c.system).Std(), c.plain);

  EXPECT_STREQ(ZcKeys::MediaKeyName(0xB0), "Skip");
  EXPECT_STREQ(ZcKeys::MediaKeyName(0xB1), "Rewind");
  EXPECT_STREQ(ZcKeys::MediaKeyName(0xB2), "Stop");
  EXPECT_STREQ(ZcKeys::MediaKeyName(0xB3), "Play");
  EXPECT_EQ(ZcKeys::MediaKeyName(0xB4), nullptr);
  EXPECT_STREQ(ZcKeys::MediaKeyName(0xB5), "Eject");
  EXPECT_EQ(ZcKeys::MediaKeyName(0x1B0), nullptr);
}

TEST(ZcKeysTest, AnInstalledMemberListLeavesTheGlobalPlaceWhenItsOwnerGoes) {
  RegisterKeyClasses();
  ZcShellCapture shell;
  ZcPtr<ZcKeys> previous = ZcMake<ZcKeys>();
  InstallKeys(previous.Get());
  EXPECT_EQ(previous->RefCount(), 2u);
  {
    LayoutRoot root;
    ReadLayout(root, "{ Keys { ZcKeyBinding { Event(PGcl) Key(Q) Key2(Ctrl) } } }");
    InstallKeys(&root.keys);
    EXPECT_EQ(previous->RefCount(), 1u);  // released by the install
    EXPECT_EQ(root.keys.RefCount(), 2u);
    EXPECT_EQ(GetKeys()->GetCount(), 1);
  }
  // The owner took its list along; the next use starts an empty one.
  ZcKeys* fresh = GetKeys();
  EXPECT_EQ(fresh->GetCount(), 0);
  EXPECT_NE(fresh, previous.Get());
  InstallKeys(nullptr);
}

TEST(ZcKeysTest, BindingsWriteOnOneLineAndDuplicate) {
  RegisterKeyClasses();
  ZcShellCapture shell;
  LayoutRoot root;
  ReadLayout(root,
             "{ Keys { ZcKeyBinding { Event(PGcl) Key(Q) Key2(Ctrl) } "
             "ZcKeyBinding { Event(VW22) Key(\"Page Up\") Up(true) Enabled(false) Down(false) Key3(Alt) } } }");
  ASSERT_EQ(root.keys.GetCount(), 2);
  ZcKeyBinding& second = *root.keys.GetBinding(1);
  // Six fields off their default still make one line.
  EXPECT_EQ(WrittenBody(second), "{ Event('VW22') Key(Page Up) Key3(Alt) Up(Y) Enabled(N) Down(N) }");
  EXPECT_EQ(WrittenBody(*root.keys.GetBinding(0)), "{ Event(PGcl) Key(Q) Key2(Ctrl) }");

  // The written list reads back binding for binding, the names with a
  // blank or a comma included.
  ReadLayout(root, "{ Keys { ZcKeyBinding { Event(SEsh) Key(\",\") Key2(Ctrl) } } }");
  LayoutRoot again;
  ReadLayout(again, WrittenBody(root));
  ASSERT_EQ(again.keys.GetCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(WrittenBody(*again.keys.GetBinding(i)), WrittenBody(*root.keys.GetBinding(i)));
  }
  EXPECT_EQ(again.keys.GetBinding(1)->Key().Std(), "Page Up");
  EXPECT_EQ(again.keys.GetBinding(2)->Key().Std(), ",");

  const auto copy = ZcPtr<ZcKeyBinding>::Adopt(second.Duplicate());
  EXPECT_EQ(WrittenBody(*copy), WrittenBody(second));
  // The two bindings read listen to their code; the copy listens to nothing.
  EXPECT_EQ(ZcEventQue::Get()->SubscriptionsOf(ZcFourCC("VW22")).size(), 2u);
  copy->Enable();
  EXPECT_TRUE(copy->IsEnabled());
  EXPECT_FALSE(second.IsEnabled());

  // A duplicated list shares the binding objects.
  const auto list = ZcPtr<ZcKeys>::Adopt(root.keys.Duplicate());
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->GetBinding(1), &second);
  EXPECT_EQ(list->GetClassName().Std(), "ZcKeys");
  EXPECT_EQ(root.keys.GetClassName().Std(), "ZcSerialKeysList");

  // Reading the field again appended.
  EXPECT_EQ(root.keys.GetCount(), 3);

  // A key list written as an object carries no bindings.
  EXPECT_EQ(WrittenBody(*list), "{ }");
}

TEST(ZcKeysTest, RegistrationHooksRegisterOnStartOnlyAndNeverVeto) {
  ZcHookLists& global = ZcHookLists::Global();
  const uint32_t before = global.classRegistration.Count();
  ZcKeysUnitStartup();
  EXPECT_EQ(global.classRegistration.Count(), before + 2);
  const uint32_t registered = GetClassRegistry().Size();
  EXPECT_FALSE(ZcKeys::RegisterClass(false));
  EXPECT_FALSE(ZcKeyBinding::RegisterClass(false));
  EXPECT_EQ(GetClassRegistry().Size(), registered);
  RegisterKeyClasses();
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName("ZcKeyBinding"));
  ASSERT_NE(made, nullptr);
  auto* binding = dynamic_cast<ZcKeyBinding*>(made.Get());
  ASSERT_NE(binding, nullptr);
  EXPECT_TRUE(binding->SendsOnPress());
  EXPECT_FALSE(binding->SendsOnRelease());
  EXPECT_TRUE(binding->IsEnabled());
}

}  // namespace
