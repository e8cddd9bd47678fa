// The product's layout as the started program builds it: the window tree
// against its committed text reference, every pixel of the frame's client
// covered by some window, the skin pictures decoding, the frame's pictures
// at start and with the Message window shown against their reference
// images, the status bar whole at every size, the frame's least size, and
// the windows under the pointer let go with the tree.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/ZcKeyBinding.h"
#include "app/ZcNotices.h"
#include "app/ZcUserMessages.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcValueEventData.h"
#include "platform/backend/DisplayInput.h"
#include "text/ZcRichText.h"
#include "tests/program/ProductTestSupport.h"
#include "tests/ui/ImageCompare.h"
#include "tests/ui/UiDriver.h"
#include "ui/ZcMainWindow.h"
#include "ui/ZcMenuItem.h"
#include "ui/controls/ZcButton.h"
#include "ui/controls/ZcTextBox.h"
#include "ui/skin/ZcUIMap.h"

namespace {

// Compares `actual` with the text file references/<name>.txt beside this
// test; ZC_UPDATE_REFERENCES=1 rewrites the file from `actual` instead.
testing::AssertionResult MatchesTextReference(const std::string& actual, const std::string& name) {
  const std::string path = ZcTestSourceDir() + "/program/references/" + name + ".txt";
  const char* update = std::getenv("ZC_UPDATE_REFERENCES");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return testing::AssertionSuccess() << "rewrote " << path;
  }
  const std::string expected = ZcReadTestFile(path);
  if (expected == actual) return testing::AssertionSuccess();
  std::ofstream(ZcTestOutputPath((name + "-actual.txt").c_str()), std::ios::binary) << actual;
  return testing::AssertionFailure() << path << " differs (ZC_UPDATE_REFERENCES=1 rewrites it):\n" << actual;
}

using ProductLayoutTest = ProductTest;

// The layout's text as it is kept: every line ends in CR LF, and every
// window below the root is named by a comment after its class name.
TEST(ProductLayoutText, LinesEndInCrLfAndEveryWindowIsNamed) {
  const std::string text = ZcReadTestFile(ZcTestSourceDir() + "/../resources/UI/PellorySafe.zst");
  ASSERT_FALSE(text.empty());
  int windows = 0;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "the text ends without a line end";
    ASSERT_GT(end, start);
    EXPECT_EQ(text[end - 1], '\r') << "a bare line feed after: " << text.substr(start, end - start);
    std::string line = text.substr(start, end - start - 1);
    start = end + 1;
    line.erase(0, line.find_first_not_of('\t'));
    // A class name on a line of its own opens a window's block; the root's
    // block is the layout itself.
    if (line.rfind("Zc", 0) != 0 || line.find('{') != std::string::npos || line == "ZcMainWindow") continue;
    ++windows;
    const size_t comment = line.find(" // ");
    EXPECT_TRUE(comment != std::string::npos && comment + 4 < line.size()) << line;
  }
  EXPECT_GE(windows, 60);
}

TEST_F(ProductLayoutTest, TheWindowTreeMatchesItsReference) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(MatchesTextReference(DumpWindowTree(*root), "product-window-tree"));
}

// The frame's client as its backing store holds it is filled with a colour
// no window draws, then every window is made to paint again: a pixel that
// keeps the colour belongs to no window, and would show whatever the
// frame's first erase left there.
TEST_F(ProductLayoutTest, EveryClientPixelIsPaintedBySomeWindow) {
  ASSERT_NO_FATAL_FAILURE(Start());
  POINT origin = {0, 0};
  HWND top = nullptr;
  ASSERT_TRUE(ZuClientOriginInSurface(frame, origin, top));
  const std::shared_ptr<ZgPixelBuffer> surface = ZuSurfaceOf(top);
  ASSERT_TRUE(surface);
  const COLORREF sentinel = RGB(0xFF, 0x00, 0xFF);
  for (int y = 0; y < kLayoutHeight; ++y) {
    for (int x = 0; x < kLayoutWidth; ++x) {
      uint8_t* pixel = surface->Row(origin.y + y) + (origin.x + x) * 4;
      pixel[0] = GetBValue(sentinel);
      pixel[1] = GetGValue(sentinel);
      pixel[2] = GetRValue(sentinel);
    }
  }
  RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  driver.RunUntilIdle();
  int uncovered = 0;
  std::string first;
  for (int y = 0; y < kLayoutHeight; ++y) {
    for (int x = 0; x < kLayoutWidth; ++x) {
      if (driver.PixelAt(frame, x, y) != sentinel) continue;
      if (uncovered++ == 0) first = std::to_string(x) + "," + std::to_string(y);
    }
  }
  EXPECT_EQ(uncovered, 0) << "the first at " << first;
}

// Every button with a caption in `window`'s tree, shown.
void ButtonsWithCaptions(ZcWin& window, std::vector<ZcButton*>& found) {
  auto* button = dynamic_cast<ZcButton*>(&window);
  if (button && !button->Text().Value().IsEmpty() && button->NativeWindow() && IsWindowVisible(button->NativeWindow()))
    found.push_back(button);
  for (const ZcPtr<ZcWin>& child : window.ChildWindows().List()) {
    if (child) ButtonsWithCaptions(*child, found);
  }
}

// The button's picture as it goes on the screen, drawn whole.
std::vector<ZcRgba32Pixel> ButtonPicture(ZcButton& button) {
  button.InvalidateAll(false);
  button.Paint(false);
  std::vector<ZcRgba32Pixel> pixels;
  ZcImage* picture = button.OpaqueCanvas().Get();
  if (!picture) picture = button.TransparentCanvas().Get();
  const ZcPoint size = button.Size().Value();
  for (int32_t y = 0; picture && y < size.y; ++y)
    for (int32_t x = 0; x < size.x; ++x) pixels.push_back(picture->GetPixelRgba32(x, y));
  return pixels;
}

bool SamePixel(const ZcRgba32Pixel& a, const ZcRgba32Pixel& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The mark of the button with the keyboard leaves its caption readable: no
// dot of it on a pixel of the caption's ink or next to one (a dotted line
// through the Image View's "Fit", between the "i"'s dot and its stem, would
// make it read "Flt"). Every button with a caption of the main window, the
// Image View and Program Update.
TEST_F(ProductLayoutTest, TheFocusMarkOfAButtonLeavesItsCaptionClear) {
  ASSERT_NO_FATAL_FAILURE(Start());
  for (const ZcID shown : {ZcFourCC("QVes"), ZcFourCC("PPsh")})
    ZcEventQue::Get()->Send(shown, nullptr, ZcMake<ZcBoolEventData>(true), false);
  driver.RunUntilIdle();
  std::vector<ZcButton*> buttons;
  ButtonsWithCaptions(*root, buttons);
  ASSERT_GT(buttons.size(), 15u);
  bool sawFit = false;
  for (ZcButton* button : buttons) {
    const std::string caption = button->Text().Value().StdCopy();
    SCOPED_TRACE(caption);
    sawFit = sawFit || caption == "Fit";
    SetFocus(GetAncestor(button->NativeWindow(), GA_ROOT));
    driver.RunUntilIdle();
    const std::vector<ZcRgba32Pixel> plain = ButtonPicture(*button);
    SetFocus(button->NativeWindow());
    driver.RunUntilIdle();
    ASSERT_EQ(GetFocus(), button->NativeWindow());
    const std::vector<ZcRgba32Pixel> focused = ButtonPicture(*button);
    // The caption's ink: what its text adds to the picture.
    SetFocus(GetAncestor(button->NativeWindow(), GA_ROOT));
    driver.RunUntilIdle();
    button->Text().SetValue(ZcString());
    const std::vector<ZcRgba32Pixel> bare = ButtonPicture(*button);
    button->Text().SetValue(ZcString(caption.c_str()));
    ButtonPicture(*button);
    ASSERT_TRUE(!plain.empty() && plain.size() == focused.size() && plain.size() == bare.size());
    const ZcPoint size = button->Size().Value();
    const auto at = [&](int32_t x, int32_t y) { return static_cast<size_t>(y) * size.x + x; };
    int marked = 0, crossing = 0;
    for (int32_t y = 0; y < size.y; ++y) {
      for (int32_t x = 0; x < size.x; ++x) {
        if (SamePixel(plain[at(x, y)], focused[at(x, y)])) continue;
        ++marked;
        for (int32_t dy = -1; dy <= 1; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < size.x && ny < size.y && !SamePixel(plain[at(nx, ny)], bare[at(nx, ny)]))
              ++crossing;
          }
      }
    }
    EXPECT_GT(marked, 0) << "no focus mark";
    EXPECT_EQ(crossing, 0) << "the focus mark runs through the caption";
  }
  EXPECT_TRUE(sawFit);
}

// The windows of `window`'s tree whose update region is not empty.
void CollectUnpainted(HWND window, std::vector<HWND>& unpainted) {
  if (!IsWindowVisible(window)) return;
  if (GetUpdateRect(window, nullptr, FALSE)) unpainted.push_back(window);
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    CollectUnpainted(child, unpainted);
  }
}

// When the start hands over to the message loop the layout is already on
// the frame's store, so the display's first drawing of the frame shows it
// rather than an empty store: no window of the tree waits for a paint, and
// what the message loop then does leaves the client's pixels as they were.
TEST_F(ProductLayoutTest, TheLayoutIsPaintedBeforeTheMessageLoopRuns) {
  ASSERT_NO_FATAL_FAILURE(Initialise());
  ASSERT_NE(root, nullptr) << "the layout did not load";
  std::vector<HWND> unpainted;
  CollectUnpainted(frame, unpainted);
  EXPECT_TRUE(unpainted.empty()) << unpainted.size() << " windows wait for a paint";
  RECT client = {};
  GetClientRect(frame, &client);
  ASSERT_GT(client.right, 0);
  ASSERT_GT(client.bottom, 0);
  std::vector<COLORREF> first;
  std::set<COLORREF> colours;
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      first.push_back(driver.PixelAt(frame, x, y));
      colours.insert(first.back());
    }
  }
  EXPECT_GT(colours.size(), 16u) << "the client shows no layout";
  driver.RunUntilIdle();
  int changed = 0;
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      if (driver.PixelAt(frame, x, y) != first[static_cast<size_t>(y) * client.right + x]) ++changed;
    }
  }
  EXPECT_EQ(changed, 0);
}

// With the program's codecs every picture of the skin map decodes, and the
// start shows no message about a missing skin element or picture.
TEST_F(ProductLayoutTest, TheSkinPicturesDecodeAndTheStartIsQuiet) {
  const size_t before = MessageHistory().size();
  ASSERT_NO_FATAL_FAILURE(Start());
  auto* main = dynamic_cast<ZcMainWindow*>(root);
  ASSERT_NE(main, nullptr);
  for (const ZcPtr<ZcUiElement>& element : main->UIMap().Elements.List()) {
    if (element->IsColorOnly()) continue;
    EXPECT_TRUE(element->GetImage()) << CodeChars(element->ID.Value()) << " " << element->Img.Value().Std();
  }
  for (size_t i = before; i < MessageHistory().size(); ++i) {
    const std::string title = MessageHistory()[i].title.StdCopy();
    EXPECT_EQ(title.find("UI element missing"), std::string::npos) << title;
    EXPECT_EQ(title.find("Could not load UI image"), std::string::npos) << title;
  }
  EXPECT_TRUE(driver.Boxes().empty());
}

// The codes the encryption tool, the message panel and the program update
// speak, each on the keyword of the window that raises, shows or follows it.
TEST_F(ProductLayoutTest, EveryCodeOfTheComponentsHasItsWindow) {
  ASSERT_NO_FATAL_FAILURE(Start());
  std::set<std::pair<std::string, std::string>> named;
  std::vector<ZcWin*> pending = {root};
  while (!pending.empty()) {
    ZcWin* window = pending.back();
    pending.pop_back();
    for (const ZcPtr<ZcWin>& child : window->ChildWindows().List()) pending.push_back(child.Get());
    for (uint32_t i = 0; i < window->FieldCount(); ++i) {
      if (auto* id = dynamic_cast<ZcSerialID*>(window->FieldAt(i)); id && id->Value() != kNilID)
        named.emplace(id->GetName().Std(), CodeChars(id->Value()));
    }
  }
  const std::pair<const char*, const char*> expected[] = {
      // The encryption tool: buttons, boxes and check boxes.
      {"Event", "UTec"}, {"Event", "UTdc"}, {"Event", "UTee"}, {"Event", "UTes"}, {"Event", "UTei"},
      {"Event", "UTcs"}, {"Event", "UTsh"}, {"Event", "UThf"}, {"Event", "UTht"}, {"Event", "SFiA"},
      {"Event", "SFiB"}, {"Event", "UTpw"}, {"Event", "UTso"}, {"Event", "FilA"}, {"Event", "FilB"},
      {"Event", "UTte"}, {"SizeEvent", "UTsz"}, {"SetTextID", "UTha"}, {"Event", "UTep"},
      {"ExposeEvent", "UTep"}, {"Event", "UThp"}, {"Event", "UTus"}, {"Event", "UTas"}, {"Event", "UTdo"},
      // The message panel and the message window.
      {"SetTextID", "MeTe"}, {"SetTextID", "MeTE"}, {"SetImage", "MeIm"}, {"ClickEvent", "MEcl"},
      {"Event", "MEup"}, {"Event", "MEdn"}, {"ShowEvent", "MEsh"}, {"SetTextID", "MEt1"},
      {"SetTextID", "MEt2"}, {"SetTextID", "MEt3"}, {"Event", "MEok"}, {"Event", "MEca"},
      // The program update window.
      {"ShowEvent", "PPsh"}, {"Event", "PPok"}, {"Event", "SCuf"}, {"Event", "SCsu"}, {"Event", "SCuu"},
      {"SetTextID", "SCut"},
      // The status bar, the pop-up help and the panels.
      {"SetTextID", "PGti"}, {"SetTextID", "PGts"}, {"SetTextID", "PGtm"}, {"Event", "PGca"},
      {"PrgEvent", "PRmn"}, {"PrgEvent", "PRsc"}, {"ShowEvent", "PUsh"}, {"SetTextID", "PUtx"},
      {"ReportID", "PUrp"}, {"ShowEvent", "LPsh"}, {"ShowEvent", "VWcB"}, {"SetImage", "OPbe"},
  };
  for (const auto& [keyword, code] : expected)
    EXPECT_EQ(named.count({keyword, code}), 1u) << keyword << "(" << code << ")";
}

// Every control tells what it is for when the pointer rests on it.
TEST_F(ProductLayoutTest, EveryControlCarriesItsHelpText) {
  ASSERT_NO_FATAL_FAILURE(Start());
  int controls = 0;
  std::vector<ZcWin*> pending = {root};
  while (!pending.empty()) {
    ZcWin* window = pending.back();
    pending.pop_back();
    for (const ZcPtr<ZcWin>& child : window->ChildWindows().List()) pending.push_back(child.Get());
    if (!dynamic_cast<ZcButton*>(window) && !dynamic_cast<ZcTextBox*>(window)) continue;
    ++controls;
    EXPECT_FALSE(window->PopupHelp().Value().IsEmpty())
        << window->ClassName().Std() << " on " << CodeChars(window->Event().Value()) << " "
        << CodeChars(window->SetTextID().Value());
  }
  EXPECT_GE(controls, 30);
}

// Every help of the layout, the hidden windows' too, is a user's sentence:
// its first word alone capitalised, but for the names the program's
// windows and boxes carry ("Rotate Left", "Magnify Image" and "Change
// Update folder" were not), and in a user's words, not an engineer's names
// for the windows ("Main progress title", "Minor progress title",
// "Informational message", "a specified file"). What the status bar's
// windows show is said by each of them: the two titles were "Main" and
// "Minor progress title", and the bars and their outline "Main and minor
// progress bar".
TEST_F(ProductLayoutTest, EveryHelpIsAUsersSentence) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Every help of the windows from `top` down.
  const auto helpsBelow = [](ZcWin* top) {
    std::vector<std::string> helps;
    std::vector<ZcWin*> pending = {top};
    while (!pending.empty()) {
      ZcWin* window = pending.back();
      pending.pop_back();
      for (const ZcPtr<ZcWin>& child : window->ChildWindows().List()) pending.push_back(child.Get());
      if (!window->PopupHelp().Value().IsEmpty()) helps.push_back(window->PopupHelp().Value().StdCopy());
    }
    return helps;
  };
  const char* const names[] = {"Image View", "Use Salt", "Sha256"};
  const char* const engineersWords[] = {"minor", "informational", "title", "specified", "magnify", "rotate"};
  const std::vector<std::string> helps = helpsBelow(root);
  EXPECT_GE(helps.size(), 50u);
  for (std::string help : helps) {
    SCOPED_TRACE(help);
    std::string lower = help;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return std::tolower(c); });
    for (const char* word : engineersWords) EXPECT_EQ(lower.find(word), std::string::npos) << word;
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(help[0]))) << "its first word";
    for (const char* name : names) {
      for (size_t at = help.find(name); at != std::string::npos; at = help.find(name)) {
        help.replace(at, std::string(name).size(), "-");
      }
    }
    for (size_t i = 1; i < help.size(); ++i) {
      if (help[i - 1] != ' ') continue;
      EXPECT_FALSE(std::isupper(static_cast<unsigned char>(help[i]))) << "at " << i;
    }
    EXPECT_NE(help.back(), '.') << "a help is a phrase, as the menus' items are";
  }
  // The titles, the outline with its bars, Cancel and the message's line.
  ZcWin* bar = FindWindowByClass(*root, "ZcStatusBar");
  ASSERT_NE(bar, nullptr);
  const std::vector<std::string> inTheBar = helpsBelow(bar);
  const std::set<std::string> statusHelps(inTheBar.begin(), inTheBar.end());
  EXPECT_EQ(statusHelps.size(), 5u) << testing::PrintToString(statusHelps);
}

// A point of a window's client area where the pointer is over the window
// itself, none of its children (searched every other pixel).
bool PointOfItsOwn(HWND window, POINT& at) {
  RECT client{};
  GetClientRect(window, &client);
  for (LONG y = 0; y < client.bottom; y += 2) {
    for (LONG x = 0; x < client.right; x += 2) {
      POINT screen{x, y};
      ClientToScreen(window, &screen);
      if (WindowFromPoint(screen) != window) continue;
      at = POINT{x, y};
      return true;
    }
  }
  return false;
}

// Wherever the pointer rests in the main window, once it leaves the
// program's windows (for the desktop, another program's window) nothing of
// the window stays under it: the help it brought goes, a button no longer
// shows itself under it, and no window is hovered. With the left panel
// hidden too, where the pointer rests on a plain part of the frame.
TEST_F(ProductLayoutTest, ThePointerLeavingTheProgramTakesBackWhatItBroughtEverywhere) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ZcWin* popup = FindWindowByClass(*root, "ZcPopupHelpWindow");
  ASSERT_TRUE(popup && popup->NativeWindow());
  int visited = 0, helped = 0;
  bool frameVisited = false;
  for (const bool panelShown : {true, false}) {
    SCOPED_TRACE(panelShown ? "the left panel shown" : "the left panel hidden");
    ZcEventQue::Get()->Send(Code("LPsh"), nullptr, ZcMake<ZcBoolEventData>(panelShown), false);
    driver.RunUntilIdle();
    std::vector<ZcWin*> pending = {root};
    while (!pending.empty()) {
      ZcWin* window = pending.back();
      pending.pop_back();
      for (const ZcPtr<ZcWin>& child : window->ChildWindows().List()) pending.push_back(child.Get());
      const HWND native = window->NativeWindow();
      POINT at{};
      if (native == nullptr || !IsWindowVisible(native) || !PointOfItsOwn(native, at)) continue;
      SCOPED_TRACE(std::string(window->ClassName().Std().c_str()) + " on " + CodeChars(window->Event().Value()));
      ++visited;
      frameVisited = frameVisited || native == frame;
      driver.MouseMove(native, at.x, at.y);
      driver.Advance(650);
      if (IsWindowVisible(popup->NativeWindow())) ++helped;
      driver.MouseLeave();
      driver.RunUntilIdle();
      EXPECT_FALSE(IsWindowVisible(popup->NativeWindow())) << "the help stayed once the pointer left";
      EXPECT_EQ(ZcWin::HoveredWindow(), nullptr);
      const auto* button = dynamic_cast<ZcButton*>(window);
      EXPECT_FALSE(button && button->Hovered());
    }
  }
  EXPECT_TRUE(frameVisited);
  EXPECT_GE(visited, 50);
  EXPECT_GE(helped, 30);
}

TEST_F(ProductLayoutTest, TheFrameAtStartMatchesItsReferencePicture) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(ParkPointer());
  ZcPtr<ZcImage> picture = ClientAreaImage(frame);
  ASSERT_TRUE(picture);
  EXPECT_TRUE(MatchesReference(*picture, "product-at-start"));
}

// The width of `text` in the font of the text box `control`.
int TextWidthIn(HWND control, const std::string& text) {
  const HDC dc = GetDC(control);
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return size.cx;
}

// The text area of every text box of the layout, the Quick view's and the
// hidden windows' included, holds the lines the box shows whole, below its
// top margin and with no bar: one line of its font in a single-line box,
// and four in the alerts line, a message's title and its detail each
// wrapped there. A save that failed in a folder of a long path shows the
// system's reason whole, then the path on a line of its own, its folder
// shortened in its middle and the file's name whole, inside the alerts
// line, where a line wider than the box would run past its right edge. (The
// editor pane scrolls its text, and is left out.)
TEST_F(ProductLayoutTest, EveryTextBoxHoldsTheLinesItShowsWhole) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::string reason = "Permission denied";
  const std::string fileName = "minutes-march.txt.zcx";
  const std::string path =
      "/home/someone/Documents/Neighbourhood associations/Board meetings and minutes/Archive of 2019-2020/" + fileName;
  ASSERT_EQ(path.size(), 120u);
  ShowMessage(ZcString("Could not save file"), FileFailureDetail(ERROR_ACCESS_DENIED, ZcString(path)), kMessageAlert);
  driver.RunUntilIdle();
  int probed = 0;
  std::vector<ZcWin*> pending = {root};
  while (!pending.empty()) {
    ZcWin* window = pending.back();
    pending.pop_back();
    for (const ZcPtr<ZcWin>& child : window->ChildWindows().List()) pending.push_back(child.Get());
    auto* box = dynamic_cast<ZcTextBox*>(window);
    if (box == nullptr) continue;
    const ZcID code = box->Event().Value() != kNilID ? box->Event().Value() : box->SetTextID().Value();
    const std::string name = CodeChars(code);
    const HWND control = box->NativeWindow();
    ASSERT_NE(control, nullptr) << name;
    const bool multiLine = (box->ControlStyle() & ES_MULTILINE) != 0;
    if (multiLine && box->TakesTyping()) continue;
    const int lines = multiLine ? 4 : 1;
    RECT area{};
    SendMessageA(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    RECT client{};
    GetClientRect(control, &client);
    const HDC dc = GetDC(control);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    EXPECT_LE(area.top + lines * metrics.tmHeight, client.bottom)
        << name << ": " << lines << " lines of " << metrics.tmHeight << " from " << area.top;
    EXPECT_EQ(GetWindowLongPtrA(control, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0) << name;
    ++probed;
    if (code != Code("MeTe")) continue;
    char shown[256] = {};
    GetWindowTextA(control, shown, sizeof shown);
    const std::vector<std::string> shownLines = ZcBoxTextLines(shown);
    ASSERT_EQ(shownLines.size(), 3u) << shown;
    EXPECT_EQ(shownLines[0], "Could not save file");
    EXPECT_EQ(shownLines[1], reason + ":");
    EXPECT_EQ(shownLines[2].size() - shownLines[2].rfind("/" + fileName), fileName.size() + 1) << shownLines[2];
    for (const std::string& line : shownLines) EXPECT_LE(TextWidthIn(control, line), area.right - area.left) << line;
  }
  EXPECT_EQ(probed, 12);

  // The status line holds the same, title and detail on one line, at the
  // size a first start opens the frame at.
  ResizeClient(1016, 743);
  ZcWin* status = FindWindowBySetTextID(*root, Code("MeTE"));
  ASSERT_NE(status, nullptr);
  const std::string line = status->Text().Value().StdCopy();
  EXPECT_EQ(line.rfind("Could not save file. " + reason + ": ", 0), 0u) << line;
  EXPECT_EQ(line.size() - line.rfind("/" + fileName), fileName.size() + 1) << line;
  ZcRichText layout;
  layout.SetText(status->Text().Value(), status->Font().Value(), status->FontSize().Value(),
                 status->TextColor().Value());
  EXPECT_LE(status->TextInset().Value().x + layout.Measure(1.0, 1.0).x, status->GetClientSize().x) << line;
}

// A message longer than the alerts line's four lines scrolls there, its
// lines broken for the room its bar leaves: none of them runs under the
// bar.
TEST_F(ProductLayoutTest, AMessageLongerThanTheAlertsLineScrollsWithItsLinesBesideTheBar) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ZcWin* alerts = FindWindowBySetTextID(*root, Code("MeTe"));
  ASSERT_TRUE(alerts && alerts->NativeWindow());
  const HWND line = alerts->NativeWindow();
  std::string title;
  for (int sentence = 1; sentence <= 6; ++sentence)
    title += "This is sentence " + std::to_string(sentence) + " of a message that says a great deal. ";
  title.pop_back();
  ShowMessage(ZcString(title.c_str()), ZcString("/home/someone/Documents/note.txt.zcx"), kMessageAlert);
  driver.RunUntilIdle();
  EXPECT_NE(GetWindowLongPtrA(line, GWL_STYLE) & WS_VSCROLL, 0) << "the message does not scroll";
  RECT area{};
  SendMessageA(line, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  char shown[1024] = {};
  GetWindowTextA(line, shown, sizeof shown);
  const std::vector<std::string> lines = ZcBoxTextLines(shown);
  EXPECT_GT(lines.size(), 4u);
  std::string said;
  for (const std::string& each : lines) {
    EXPECT_LE(TextWidthIn(line, each), area.right - area.left) << each;
    said += (said.empty() ? "" : " ") + each;
  }
  EXPECT_EQ(said, title + " /home/someone/Documents/note.txt.zcx");
}

// The notice that the settings folder is not used starts with the folder
// and goes on with a sentence: in the alerts line, as it is shown and as
// the history shows it again, the folder alone is shortened, the colon
// after it stays beside its name, and every word of the sentence reads
// whole (the whole sentence was once taken for the folder's last name and
// cut in its middle: "…/Pellory: the group 0 ma…d, and no salt is made.").
TEST_F(ProductLayoutTest, TheSettingsFolderNoticeKeepsEveryWordOfItsSentence) {
  const std::string kEllipsis = "\xE2\x80\xA6";
  // A folder too long for a line of its own (the home keeps XDG_CONFIG_HOME
  // as it was for the next test).
  std::string config = home.Path();
  for (const char* name : {"/Settings of the neighbourhood association", "/Board meetings and minutes", "/config"}) {
    config += name;
    ASSERT_EQ(::mkdir(config.c_str(), 0700), 0) << config;
  }
  ASSERT_EQ(::setenv("XDG_CONFIG_HOME", config.c_str(), 1), 0);
  const std::string folder = config + "/Pellory";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  const size_t from = MessageHistory().size();
  ASSERT_NO_FATAL_FAILURE(Start());
  size_t said = from;
  while (said < MessageHistory().size() &&
         MessageHistory()[said].title.StdCopy().rfind("The settings folder is not used", 0) != 0)
    ++said;
  ASSERT_LT(said, MessageHistory().size()) << "the notice was not said";
  const ZcMessageHistoryEntry notice = MessageHistory()[said];
  const std::string detail = notice.text.StdCopy();
  ASSERT_EQ(detail.rfind(folder + ": ", 0), 0u) << detail;
  const std::string sentence = detail.substr(folder.size() + 1);
  ASSERT_NE(sentence.find("no salt is made."), std::string::npos) << sentence;
  ZcWin* alerts = FindWindowBySetTextID(*root, Code("MeTe"));
  ASSERT_TRUE(alerts && alerts->NativeWindow());
  const HWND line = alerts->NativeWindow();
  for (const bool replayed : {false, true}) {
    SCOPED_TRACE(replayed ? "from the history" : "as it is shown");
    if (replayed) {
      ShowMessage(ZcString("Another message"), ZcString(), kMessageAlert);
      driver.RunUntilIdle();
      ZcEventQue::Get()->Send(Code("MEup"), nullptr, nullptr, false);
    } else {
      ShowMessage(notice.title, notice.text, kMessageAlert);
    }
    driver.RunUntilIdle();
    RECT area{};
    SendMessageA(line, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    char shown[2048] = {};
    GetWindowTextA(line, shown, sizeof shown);
    const std::vector<std::string> lines = ZcBoxTextLines(shown);
    ASSERT_GE(lines.size(), 3u) << shown;
    // The folder on a line of its own, shortened in its middle, its name
    // and the colon whole; after it the sentence, word for word.
    size_t at = 0;
    while (at < lines.size() && lines[at].find("/Pellory:") == std::string::npos) ++at;
    ASSERT_LT(at, lines.size()) << shown;
    EXPECT_EQ(lines[at].rfind("/", 0), 0u) << lines[at];
    EXPECT_NE(lines[at].find(kEllipsis), std::string::npos) << lines[at];
    std::string said = lines[at].substr(lines[at].find("/Pellory:") + std::string("/Pellory:").size());
    for (size_t i = at + 1; i < lines.size(); ++i) said += " " + lines[i];
    EXPECT_EQ(said, sentence) << shown;
    std::string title;
    for (size_t i = 0; i < at; ++i) title += (title.empty() ? "" : " ") + lines[i];
    EXPECT_TRUE(ZcString(title.c_str()).EndsWith(notice.title, true)) << title;
    for (const std::string& each : lines) EXPECT_LE(TextWidthIn(line, each), area.right - area.left) << each;
  }
  Quit(1);  // the settings are not saved
}

// A failed save's alert in a folder of a long path, whatever the reason's
// length, the letters' widths or the script of the name: the alerts line
// shows the system's reason whole, wrapped where it must, and beneath it the
// path on a line of its own, its folder shortened in its middle and the
// file's name whole wherever that fits the line on its own; only a name
// wider than the line loses its middle, keeping its start and its end. The
// status line, one line, shows the reason whole, then the file's name, the
// folder between them shortened; where the name does not fit beside the
// whole reason there, the name stays whole wherever it fits the line on its
// own and the reason gives way. Everything stands inside its line as the
// line's font measures it, and the status line fits the text anew to the
// width a resized frame gives it.
TEST_F(ProductLayoutTest, TheMessageLinesShowTheReasonAndTheFilesNameWhole) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::string ellipsis = "\xE2\x80\xA6";
  const std::string folders =
      "/home/someone/Documents/Neighbourhood associations/Board meetings and minutes/Archive of 2019-2020/";
  std::string capitals = folders;
  std::transform(capitals.begin(), capitals.end(), capitals.begin(), [](char c) { return std::toupper(c); });
  // "文書/議事録/" and "3月の理事会.zcx".
  const std::string cjkFolders = folders + "\xE6\x96\x87\xE6\x9B\xB8/\xE8\xAD\xB0\xE4\xBA\x8B\xE9\x8C\xB2/";
  const std::string cjkName = "3\xE6\x9C\x88\xE3\x81\xAE\xE7\x90\x86\xE4\xBA\x8B\xE4\xBC\x9A.zcx";
  struct Case {
    uint32_t error;
    std::string reason;
    std::string path;
  };
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, "No such file or directory", folders + "note.txt.zcx"},
      {ERROR_PATH_NOT_FOUND, "A folder of the path does not exist", folders + "note.txt.zcx"},
      {ERROR_CANT_RESOLVE_FILENAME, "Too many levels of symbolic links", folders + "minutes-march.txt.zcx"},
      {ERROR_FILE_NOT_FOUND, "No such file or directory", capitals + "NOTE.TXT.ZCX"},
      {ERROR_FILE_NOT_FOUND, "No such file or directory", cjkFolders + cjkName},
      {ERROR_ACCESS_DENIED, "Permission denied",
       folders + "minutes-of-the-annual-general-meeting-of-the-neighbourhood-association-2020.txt.zcx"},
  };
  ZcWin* alerts = FindWindowBySetTextID(*root, Code("MeTe"));
  ZcWin* status = FindWindowBySetTextID(*root, Code("MeTE"));
  ASSERT_TRUE(alerts && alerts->NativeWindow() && status);
  const HWND alertsLine = alerts->NativeWindow();
  RECT area{};
  SendMessageA(alertsLine, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  int namesWhole = 0;
  int reasonsShortened = 0;
  int namesShortened = 0;
  int pathsWhole = 0;  // in the alerts line: the file's name whole
  int pathsShortened = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string name = c.path.substr(c.path.rfind('/'));
    // A line of a width, measured as it draws: the folder is shortened;
    // it starts with `start` and the reason whole where the name fits
    // beside them, it ends in the whole name wherever that fits the line
    // alone, else the name's start and end are all it holds.
    const auto holds = [&](const std::string& shown, const std::string& start, int room,
                           const std::function<int(const std::string&)>& width) {
      EXPECT_LE(width(shown), room) << shown;
      EXPECT_NE(shown.find(ellipsis), std::string::npos) << shown;
      if (width(start + c.reason + ": " + ellipsis + name) <= room) {
        ++namesWhole;
        EXPECT_EQ(shown.rfind(start + c.reason + ": ", 0), 0u) << shown;
        EXPECT_EQ(shown.size() - shown.rfind(name), name.size()) << shown;
      } else if (width(ellipsis + name) <= room) {
        ++reasonsShortened;
        EXPECT_EQ(shown.size() - shown.rfind(ellipsis + name), ellipsis.size() + name.size()) << shown;
      } else {
        ++namesShortened;
        EXPECT_EQ(shown.rfind(ellipsis + name.substr(0, 2), 0), 0u) << shown;
        EXPECT_EQ(shown.substr(shown.size() - 4), name.substr(name.size() - 4)) << shown;
      }
    };
    ShowMessage(ZcString("Could not save file"), FileFailureDetail(c.error, ZcString(c.path)), kMessageAlert);
    driver.RunUntilIdle();
    char shown[512] = {};
    GetWindowTextA(alertsLine, shown, sizeof shown);
    const std::vector<std::string> lines = ZcBoxTextLines(shown);
    ASSERT_GE(lines.size(), 3u) << shown;
    const int room = area.right - area.left;
    std::string reason;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(TextWidthIn(alertsLine, lines[i]), room) << lines[i];
      if (i > 0 && i + 1 < lines.size()) reason += (reason.empty() ? "" : " ") + lines[i];
    }
    EXPECT_EQ(lines[0], "Could not save file");
    EXPECT_EQ(reason, c.reason + ":");
    const std::string& pathLine = lines.back();
    EXPECT_NE(pathLine.find(ellipsis), std::string::npos) << pathLine;
    if (TextWidthIn(alertsLine, ellipsis + name) <= room) {
      ++pathsWhole;
      EXPECT_EQ(pathLine.rfind("/", 0), 0u) << pathLine;
      EXPECT_EQ(pathLine.size() - pathLine.rfind(name), name.size()) << pathLine;
    } else {
      ++pathsShortened;
      EXPECT_EQ(pathLine.rfind(ellipsis + name.substr(0, 2), 0), 0u) << pathLine;
      EXPECT_EQ(pathLine.substr(pathLine.size() - 4), name.substr(name.size() - 4)) << pathLine;
    }
    for (const int32_t width : {1016, 100}) {  // the size of a first start, then the least
      ResizeClient(width, 743);
      holds(status->Text().Value().StdCopy(), "Could not save file. ",
            status->GetClientSize().x - 2 * status->TextInset().Value().x,
            [&](const std::string& line) { return DrawnTextWidth(*status, line); });
    }
  }
  // Every form was seen: the test cannot pass on one alone.
  EXPECT_GT(namesWhole, 0);
  EXPECT_GT(reasonsShortened, 0);
  EXPECT_GT(namesShortened, 0);
  EXPECT_GT(pathsWhole, 0);
  EXPECT_GT(pathsShortened, 0);
}

// The alerts panel's icon window.
ZcWin* MessageIcon(ZcWin& root) {
  std::vector<ZcWin*> pending{&root};
  while (!pending.empty()) {
    ZcWin* window = pending.back();
    pending.pop_back();
    if (window->SetImage().Value() == Code("MeIm")) return window;
    for (const ZcPtr<ZcWin>& child : window->ChildWindows().List())
      if (child.Get()) pending.push_back(child.Get());
  }
  return nullptr;
}

// How many pixels of a window's place on the frame's store differ from a
// picture, its top-left corner at `from` in the picture.
int PixelsDifferingFrom(ZhDriver& driver, HWND frame, HWND window, ZcImage& picture, ZcPoint from) {
  RECT place{};
  GetWindowRect(window, &place);
  POINT at{place.left, place.top};
  ScreenToClient(frame, &at);
  int differing = 0;
  for (int32_t y = 0; y < place.bottom - place.top; ++y) {
    for (int32_t x = 0; x < place.right - place.left; ++x) {
      const ZcRgba32Pixel own = picture.GetPixelRgba32(from.x + x, from.y + y);
      differing += driver.PixelAt(frame, at.x + x, at.y + y) != RGB(own.red, own.green, own.blue);
    }
  }
  return differing;
}

// The first start's reminder shows its icon in the alerts panel on the
// store the display first draws: the icon, set after the layout had been
// laid out and before the panel's first paint, is painted after that paint
// instead of staying under it until a resize.
TEST_F(ProductLayoutTest, TheFirstMessagesIconIsOnTheFirstFrame) {
  ASSERT_NO_FATAL_FAILURE(Initialise());
  ASSERT_NE(root, nullptr) << "the layout did not load";
  ZcWin* line = FindWindowBySetTextID(*root, Code("MeTe"));
  ASSERT_NE(line, nullptr);
  char shown[128] = {};
  GetWindowTextA(line->NativeWindow(), shown, sizeof shown);
  EXPECT_STREQ(shown, "Make sure to save Salt value");
  ZcWin* icon = MessageIcon(*root);
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(icon->DisplayImage()) << "no icon was given";
  ASSERT_TRUE(icon->OpaqueCanvas());
  EXPECT_EQ(PixelsDifferingFrom(driver, frame, icon->NativeWindow(), *icon->OpaqueCanvas(), ZcPoint(0, 0)), 0);
}

// An empty message (a cleared one: after a chooser, a cancelled print, a
// No) shows no icon: the panel's own picture shows where the icon was.
TEST_F(ProductLayoutTest, AnEmptyMessageShowsNoIcon) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ZcWin* icon = MessageIcon(*root);
  ASSERT_NE(icon, nullptr);
  ZcWin* panel = icon->Parent();
  ASSERT_TRUE(panel && panel->OpaqueCanvas());
  const ZcPoint at = icon->Pos().Value();
  EXPECT_GT(PixelsDifferingFrom(driver, frame, icon->NativeWindow(), *panel->OpaqueCanvas(), at), 100)
      << "the reminder's icon does not show";
  ShowMessage(ZcString(), ZcString(), kMessagePlain);
  driver.RunUntilIdle();
  EXPECT_FALSE(icon->DisplayImage());
  EXPECT_EQ(PixelsDifferingFrom(driver, frame, icon->NativeWindow(), *panel->OpaqueCanvas(), at), 0);
}

// A notice raised from the frame takes the keyboard on its Ok button, and
// Enter or Escape closes it; the keyboard goes back to the control that had
// it. (One raised from another window of the program is a box over that
// window: the display test shows it.)
TEST_F(ProductLayoutTest, ANoticeTakesTheKeyboardAndEnterOrEscapeClosesIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ZcWin* firstLine = FindWindowBySetTextID(*root, Code("MEt1"));
  ASSERT_TRUE(firstLine && firstLine->Parent());
  ZcWin* notice = firstLine->Parent();
  ZcWin* ok = FindWindowByEvent(*notice, Code("MEok"));
  ASSERT_NE(ok, nullptr);
  ZcWin* password = FindWindowByEvent(*root, Code("UTpw"));
  ASSERT_NE(password, nullptr);
  EXPECT_EQ(GetFocus(), password->NativeWindow()) << "the password box has no keyboard at start";
  for (const UINT key : {VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(ShowNotice(ZcString("Update file not found!"), ZcString("/opt/pellorysafe")), 0);
    driver.RunUntilIdle();
    EXPECT_TRUE(notice->Shown().Value());
    EXPECT_EQ(GetFocus(), ok->NativeWindow());
    driver.Press(key);
    driver.RunUntilIdle();
    EXPECT_FALSE(notice->Shown().Value());
    EXPECT_FALSE(IsWindowVisible(notice->NativeWindow()));
    EXPECT_EQ(GetFocus(), password->NativeWindow());
  }
}

TEST_F(ProductLayoutTest, TheMessageWindowShownMatchesItsReferencePicture) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(ShowNotice(ZcString("Encryption"), ZcString("Encrypted file already exists")), 0);
  driver.RunUntilIdle();
  ZcWin* firstLine = FindWindowBySetTextID(*root, Code("MEt1"));
  ASSERT_NE(firstLine, nullptr);
  ZcWin* message = firstLine->Parent();
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->Shown().Value());
  EXPECT_TRUE(IsWindowVisible(message->NativeWindow()));
  ASSERT_NO_FATAL_FAILURE(ParkPointer());
  ZcPtr<ZcImage> picture = ClientAreaImage(frame);
  ASSERT_TRUE(picture);
  EXPECT_TRUE(MatchesReference(*picture, "product-message-window"));
}

// The status bar lies along the bottom of the client area at every size,
// with every pane and button whole inside it; at the size a first start
// opens the frame at it matches its reference picture.
TEST_F(ProductLayoutTest, TheStatusBarLiesWholeInsideTheClientAtEverySize) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ZcWin* status = FindWindowByClass(*root, "ZcStatusBar");
  ASSERT_TRUE(status && status->NativeWindow());
  // The smaller sizes asked for are held to the least size.
  const int32_t leastWidth = root->LeastClientSize().x;
  for (const ZcPoint size : {ZcPoint(800, 600), ZcPoint(1016, 743), ZcPoint(1400, 1000), ZcPoint(600, 600)}) {
    SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
    ResizeClient(size.x, size.y);
    RECT client = {};
    GetClientRect(frame, &client);
    ASSERT_EQ(client.right, std::max(size.x, leastWidth));
    RECT bar = {};
    GetWindowRect(status->NativeWindow(), &bar);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&bar), 2);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.right, client.right);
    EXPECT_EQ(bar.bottom, client.bottom);
    const ZcPoint inside(bar.right - bar.left, bar.bottom - bar.top);
    for (const ZcPtr<ZcWin>& child : status->ChildWindows().List()) {
      const ZcPoint at = child->Pos().Value();
      const ZcPoint extent = child->Size().Value();
      EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + extent.x <= inside.x && at.y + extent.y <= inside.y)
          << CodeChars(child->SetTextID().Value()) << CodeChars(child->Event().Value()) << " at " << at.x << ","
          << at.y << " size " << extent.x << "," << extent.y;
    }
    if (size == ZcPoint(1016, 743)) {
      ASSERT_NO_FATAL_FAILURE(ParkPointer());
      ZcPtr<ZcImage> picture = ClientAreaImage(status->NativeWindow());
      ASSERT_TRUE(picture);
      EXPECT_TRUE(MatchesReference(*picture, "product-status-bar"));
      // The bar is even along its length, up to its right end: its rows
      // above and below the panes are each one colour but where the Cancel
      // button stands (the skin's middle piece repeated its edges as tick
      // marks at every repeat).
      const ZcPoint drawn = picture->GetSizePoint();
      ZcWin* cancel = FindWindowByEvent(*status, Code("PGca"));
      ASSERT_NE(cancel, nullptr);
      const int32_t buttonFrom = cancel->Pos().Value().x;
      const int32_t buttonTo = buttonFrom + cancel->Size().Value().x;
      for (const int32_t y : {0, 1, drawn.y - 1}) {
        std::map<uint32_t, int32_t> colours;
        for (int32_t x = 0; x < drawn.x - 32; ++x) {
          if (x >= buttonFrom && x < buttonTo) continue;
          const ZcRgba32Pixel p = picture->GetPixelRgba32(x, y);
          ++colours[(uint32_t{p.red} << 16) | (uint32_t{p.green} << 8) | p.blue];
        }
        EXPECT_EQ(colours.size(), 1u) << "row " << y;
      }
    }
  }
}

// The frame cannot be made so small that a control is cut off or hidden:
// its least size is the layout's extent, every control whole inside it.
TEST_F(ProductLayoutTest, TheFrameKeepsEveryControlWholeAtItsLeastSize) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const ZcPoint least = root->LeastClientSize();
  EXPECT_EQ(least.y, kLayoutHeight);  // the sections of the left panel are fixed
  // The left panel, and the editor's 40 columns of its font (10 pixels each),
  // its margins, edge and bar in the view host.
  EXPECT_GE(least.x, 408 + 40 * 10);
  EXPECT_LE(least.x, 408 + 40 * 10 + 60);
  for (const ZcPoint asked : {ZcPoint(766, 558), ZcPoint(426, 263)}) {
    SCOPED_TRACE(std::to_string(asked.x) + " x " + std::to_string(asked.y));
    ResizeClient(asked.x, asked.y);
    RECT client = {};
    GetClientRect(frame, &client);
    EXPECT_EQ(client.right, std::max(asked.x, least.x));
    EXPECT_EQ(client.bottom, std::max(asked.y, least.y));
    // Every control whole: nothing it lies in cuts it.
    std::vector<std::pair<ZcWin*, ZcRect>> pending = {{root, ZcRect(0, 0, client.right - 1, client.bottom - 1)}};
    int controls = 0;
    while (!pending.empty()) {
      const auto [window, visible] = pending.back();
      pending.pop_back();
      for (const ZcPtr<ZcWin>& entry : window->ChildWindows().List()) {
        ZcWin* child = entry.Get();
        if (!child->Shown().Value() || child->IsFramed(true)) continue;
        RECT area = {};
        GetWindowRect(child->NativeWindow(), &area);
        MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&area), 2);
        ZcRect rect(area.left, area.top, area.right - 1, area.bottom - 1);
        if (child->AcceptsFocus()) {
          ++controls;
          EXPECT_TRUE(visible.Contains(ZcPoint(rect.left, rect.top)) && visible.Contains(ZcPoint(rect.right, rect.bottom)))
              << CodeChars(child->Event().Value()) << CodeChars(child->SetTextID().Value());
        }
        rect.IntersectWith(visible);
        pending.emplace_back(child, rect);
      }
    }
    EXPECT_GE(controls, 25);
  }
}

// At its least size the frame keeps 40 columns of the editor, whose texts
// are wrapped to them (no line is wider than the editor shows), and the
// whole of the first message in the status bar's message pane; no window's
// own text (labels, buttons, the status panes) runs past its rectangle.
TEST_F(ProductLayoutTest, AtTheLeastSizeTheEditorKeepsFortyColumnsAndNoTextIsCut) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ResizeClient(100, 100);
  RECT client = {};
  GetClientRect(frame, &client);
  EXPECT_EQ(ZcPoint(client.right, client.bottom), root->LeastClientSize());

  const ZcPtr<ZcEventData> reply = ZcEventQue::Get()->Send(Code("UTsz"), nullptr, ZcPtr<ZcEventData>(), true);
  const auto* grid = ZcEventCast<ZcTextGridEventData>(reply);
  ASSERT_NE(grid, nullptr);
  EXPECT_GE(grid->columns, 40);
  auto* editor = dynamic_cast<ZcTextBox*>(FindWindowByEvent(*root, Code("UTte")));
  ASSERT_NE(editor, nullptr);
  EXPECT_NE(editor->Text().Value().Std().find("\r\n"), std::string::npos);  // the banner, wrapped
  EXPECT_EQ(GetWindowLongPtrA(editor->NativeWindow(), GWL_STYLE) & WS_HSCROLL, 0);

  ZcWin* messagePane = FindWindowBySetTextID(*root, Code("MeTE"));
  ASSERT_NE(messagePane, nullptr);
  EXPECT_EQ(messagePane->Text().Value().Std(), "Make sure to save Salt value");

  int texts = 0;
  std::vector<ZcWin*> pending = {root};
  while (!pending.empty()) {
    ZcWin* window = pending.back();
    pending.pop_back();
    for (const ZcPtr<ZcWin>& child : window->ChildWindows().List()) {
      if (child->Shown().Value() && !child->IsFramed(true)) pending.push_back(child.Get());
    }
    if (window->Text().Value().IsEmpty() || dynamic_cast<ZcTextBox*>(window) || !window->NativeWindow()) continue;
    ++texts;
    // Measured as the window draws it.
    ZcRichText layout;
    layout.SetText(window->Text().Value(), window->Font().Value(), window->FontSize().Value(),
                   window->TextColor().Value());
    if (window->Bold().Value()) layout.SetBold(true);
    const ZcDPoint2d size = layout.Measure(1.0, 1.0);
    const ZcPoint inside = window->GetClientSize();
    const auto width = static_cast<int32_t>(size.x);
    int32_t left = window->TextInset().Value().x;
    if (window->Justify().Value() == ZcJustification::kCenter) left += (inside.x - width) / 2;
    if (window->Justify().Value() == ZcJustification::kRight) left += inside.x - width;
    EXPECT_TRUE(left >= 0 && left + size.x <= inside.x)
        << window->Text().Value().Std() << ": " << size.x << " wide from " << left << " in " << inside.x;
  }
  EXPECT_GE(texts, 20);
}

TEST_F(ProductLayoutTest, TheWindowUnderThePointerIsLetGoWithTheTree) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ZcWin* button = FindWindowByEvent(*root, Code("UTec"));
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->NativeWindow(), nullptr);
  driver.MouseMove(button->NativeWindow(), 4, 4);
  driver.RunUntilIdle();
  ASSERT_EQ(HoveredWindows().size(), 1u);
  EXPECT_EQ(HoveredWindows()[0].Get(), button);
  // Held there past the tree, the button would end at exit, after the
  // registries its destruction reaches.
  Quit();
  EXPECT_TRUE(HoveredWindows().empty());
}

}  // namespace

namespace {

// Hears one code, and tells who sent it.
class CodeListener : public ZcEventRecipient {
 public:
  explicit CodeListener(ZcID code) : m_Code(code) {
    ZcEventQue::Get()->AddRecipient(m_Code, this, 9);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
    if (!query) ++heard;
    return nullptr;
  }
  int heard = 0;

 private:
  ZcID m_Code;
};

// The print module's commands: four menu rows that no menu shows and three
// keys, each matching its modifiers exactly, so Ctrl+P stays the tool's.
TEST_F(ProductLayoutTest, ThePrintCommandsHaveTheirMenuRowsAndKeys) {
  ASSERT_NO_FATAL_FAILURE(Start());
  auto* main = dynamic_cast<ZcMainWindow*>(root);
  ASSERT_NE(main, nullptr);
  std::set<std::pair<int32_t, std::string>> rows;
  for (const ZcPtr<ZcMenuItem>& item : main->MenuItems().List()) rows.emplace(item->Item(), CodeChars(item->Event()));
  for (const auto& row : {std::make_pair(32093, "PTse"), std::make_pair(32094, "PTim"), std::make_pair(32095, "PTmu"),
                          std::make_pair(32090, "PTal"), std::make_pair(32126, "PTtx")})
    EXPECT_EQ(rows.count({row.first, row.second}), 1u) << row.first;
  std::set<std::string> keys;
  for (const ZcPtr<ZcKeyBinding>& binding : main->Keys())
    keys.insert(CodeChars(binding->GetEventCode()) + " " + binding->Key().StdCopy() + " " +
                binding->Key2().StdCopy() + " " + binding->Key3().StdCopy());
  for (const char* key : {"PTim M Ctrl ", "PTal P Ctrl Alt", "PTpd P Shift Ctrl", "PTtx P Ctrl "})
    EXPECT_EQ(keys.count(key), 1u) << key;

  // Ctrl+M with nothing to print: the print dialog (cancelled), and nothing
  // else; Ctrl+P goes to the tool alone, which prints its text.
  CodeListener image(ZcFourCC("PTim")), text(ZcFourCC("PTtx")), preview(ZcFourCC("PTsw"));
  driver.Press('M', {VK_LCONTROL});
  driver.RunUntilIdle();
  EXPECT_EQ(image.heard, 1);
  ASSERT_EQ(driver.PrintDialogs().size(), 1u);
  EXPECT_FALSE(driver.PrintDialogs()[0].answer);
  EXPECT_EQ(preview.heard, 0);
  EXPECT_TRUE(driver.Boxes().empty());
  driver.Press('P', {VK_LCONTROL});
  driver.RunUntilIdle();
  EXPECT_EQ(text.heard, 1);
  EXPECT_EQ(image.heard, 1);
  EXPECT_EQ(driver.PrintDialogs().size(), 2u) << "the text print's dialog";
  EXPECT_EQ(preview.heard, 0);
}

}  // namespace

