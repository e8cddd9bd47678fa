// The window's state helpers: showing and hiding, visibility through the
// ancestors, the embedded flag, local and client rectangles, removing a
// child, rendering a subtree, and the key state the window code reads.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/ZcKeyState.h"
#include "foundation/ZcEventQue.h"
#include "image/typed/ZcTypedImage.h"
#include "platform/gdi/PixelBuffer.h"
#include "tests/support/PictureClearLog.h"
#include "tests/ui/WinHostTest.h"
#include "ui/win/ZcWin.h"

namespace {

class WinStateTest : public WinHostTest {
 protected:
  // A pop-up like the Quick view, made and painted, with a 40 x 30 picture
  // of one colour in a child window.
  struct ShownPicture {
    ZcRgba32Pixel colour;
    ZcPtr<ZcImage> image;
    ZcWin* view;
    ZcWin* picture;
  };
  ShownPicture ShowFlatPicture(uint8_t red, uint8_t green, uint8_t blue) {
    ShownPicture shown;
    shown.colour.red = red;
    shown.colour.green = green;
    shown.colour.blue = blue;
    shown.colour.alpha = 255;
    shown.image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(40, 30));
    for (int32_t y = 0; y < 30; ++y) {
      for (int32_t x = 0; x < 40; ++x) shown.image->PutPixelRgba32(shown.colour, x, y);
    }
    shown.view = AddWindow(*host, ZcPoint(60, 60), ZcPoint(320, 240), ZcWindowFrameStyle::kPopup);
    shown.picture = AddWindow(*shown.view, ZcPoint(10, 10), ZcPoint(200, 150));
    shown.picture->SetDisplayImage(shown.image);
    shown.view->Create(true);
    driver.RunUntilIdle();
    return shown;
  }
};

TEST_F(WinStateTest, SetShownHidesAndShowsWithoutActivating) {
  ZcWin* tool = AddWindow(*host, ZcPoint(40, 50), ZcPoint(300, 200), ZcWindowFrameStyle::kTool);
  ZcWin* field = AddWindow(*host);
  tool->Create(false);
  field->Create(false);
  ASSERT_TRUE(tool->NativeWindow() && field->NativeWindow());
  SetActiveWindow(frame);
  SetFocus(field->NativeWindow());

  for (const bool shown : {false, true, true}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    tool->DirtyRect() = kEmptyRect;
    tool->SetShown(shown);
    EXPECT_EQ(tool->Shown().Value(), shown);
    EXPECT_EQ(IsWindowVisible(tool->NativeWindow()) != FALSE, shown);
    // Nothing is compared first: every call marks the whole window.
    EXPECT_EQ(tool->DirtyRect(), ZcRect(0, 0, 299, 199));
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_EQ(GetFocus(), field->NativeWindow());
  }

  // Without a native window the value and the dirty area are all there is.
  ZcWin* later = AddWindow(*host, ZcPoint(0, 0), ZcPoint(20, 10));
  later->SetShown(false);
  EXPECT_FALSE(later->Shown().Value());
  EXPECT_EQ(later->DirtyRect(), ZcRect(0, 0, 19, 9));
  later->Create(false);
  EXPECT_FALSE(IsWindowVisible(later->NativeWindow()));
}

// A tool window owned by another (Program Update) comes on the screen
// centred over its owner's client area, each time it is shown anew; shown
// again while it is on the screen, it stays where the user moved it.
TEST_F(WinStateTest, AToolWindowShownAnewIsCentredOverItsOwnerAndAShownOneStaysPut) {
  ZcWin* tool = AddWindow(*host, ZcPoint(40, 50), ZcPoint(300, 200), ZcWindowFrameStyle::kTool);
  tool->Create(false);
  const HWND owner = GetWindow(tool->NativeWindow(), GW_OWNER);
  ASSERT_NE(owner, nullptr);
  RECT client{};
  GetClientRect(owner, &client);
  POINT centre{client.right / 2, client.bottom / 2};
  ClientToScreen(owner, &centre);
  const auto centreOf = [&] {
    RECT at{};
    GetWindowRect(tool->NativeWindow(), &at);
    return POINT{(at.left + at.right) / 2, (at.top + at.bottom) / 2};
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    tool->SetShown(false);
    SetWindowPos(tool->NativeWindow(), nullptr, 3, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    tool->SetShown(true);
    const POINT at = centreOf();
    EXPECT_NEAR(at.x, centre.x, 1);
    EXPECT_NEAR(at.y, centre.y, 1);
  }
  SetWindowPos(tool->NativeWindow(), nullptr, 3, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  tool->SetShown(true);
  RECT moved{};
  GetWindowRect(tool->NativeWindow(), &moved);
  EXPECT_EQ(moved.left, 3) << "a shown window moved back under the user's hand";
  EXPECT_EQ(moved.top, 4);
}

// A chain of windows from the window asked (first) up to the root (last):
// one frame letter and one Shown flag per window ('.' no frame, 'n' hidden).
TEST(WinStateVisibilityTest, TheWalkEndsAtTheFirstFramedWindowOrAfterTwentyAncestors) {
  const std::string plain25(25, '.');
  std::string shown21(25, 'y');
  shown21[21] = 'n';
  std::string shown20(25, 'y');
  shown20[20] = 'n';
  const struct {
    const char* what;
    std::string letters;
    std::string shown;
    bool visible;
  } cases[] = {
      {"child of a hidden plain parent", "..", "yn", false},
      {"child of a shown 'w' whose parent is hidden", ".w.", "yyn", true},
      {"'W' under a hidden parent", "W.", "yn", true},
      {"a hidden framed window", "W.", "ny", false},
      {"'M' counts as a frame", ".M.", "yyn", true},
      {"'C' is no frame", ".C.", "yyn", false},
      {"the 21st ancestor is not looked at", plain25, shown21, true},
      {"the 20th ancestor is", plain25, shown20, false},
      {"a root", ".", "y", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ZcPtr<ZcWin>> chain;
    for (size_t i = 0; i < c.letters.size(); ++i) {
      chain.push_back(ZcPtr<ZcWin>::Adopt(new ZcWin()));
      if (c.letters[i] != '.') chain.back()->FrameStyle().SetValue(static_cast<ZcWindowFrameStyle>(c.letters[i]));
      chain.back()->Shown().SetValue(c.shown[i] == 'y');
      if (i > 0) chain[i - 1]->Parent() = chain[i].Get();
    }
    EXPECT_EQ(chain.front()->IsVisible(), c.visible);
  }

  // A window that is its own parent ends the walk.
  ZcWin loop;
  loop.Parent() = &loop;
  EXPECT_TRUE(loop.IsVisible());
}

TEST(WinStateFrameTest, OnlyWindowsWithoutAFrameOfTheirOwnAreEmbedded) {
  const struct {
    char letter;
    bool embedded;
  } cases[] = {{0, true},    {'t', true},  {'T', true},  {'C', true},  {'I', true},  {'Z', true},
               {'M', false}, {'W', false}, {'q', false}, {'w', false}, {'r', false}, {'c', false},
               {'P', false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter ? c.letter : '0'));
    const ZcPtr<ZcWin> window = ZcPtr<ZcWin>::Adopt(new ZcWin());
    window->FrameStyle().SetValue(static_cast<ZcWindowFrameStyle>(c.letter));
    window->MarkEmbedded();
    EXPECT_EQ(window->CopyParentBackground(), c.embedded);
    // Never cleared, and a copy keeps it.
    window->MarkEmbedded();
    const ZcPtr<ZcWin> copy = ZcPtr<ZcWin>::Adopt(window->Clone());
    EXPECT_EQ(copy->CopyParentBackground(), c.embedded);
  }
}

TEST_F(WinStateTest, RectanglesComeFromSizeUntilTheNativeWindowExists) {
  const ZcPoint extra = [] {
    ZcWin document;
    document.FrameStyle().SetValue(ZcWindowFrameStyle::kMdiDocument);
    return document.GetFrameExtra();
  }();
  ASSERT_GT(extra.x, 0);
  const struct {
    ZcWindowFrameStyle style;
    ZcRect client;
  } cases[] = {
      {ZcWindowFrameStyle::kNone, ZcRect(0, 0, 199, 99)},
      {ZcWindowFrameStyle::kTool, ZcRect(0, 0, 199, 99)},
      {ZcWindowFrameStyle::kMdiDocument, ZcRect(0, 0, 199 - extra.x, 99 - extra.y)},
  };
  for (const auto& c : cases) {
    ZcWin* window = AddWindow(*host, ZcPoint(0, 0), ZcPoint(200, 100), c.style);
    EXPECT_EQ(window->GetLocalRect(), ZcRect(0, 0, 199, 99));
    EXPECT_EQ(window->GetClientRect(), c.client);
    EXPECT_EQ(window->GetClientSize(), ZcPoint(200, 100));
  }

  // A captioned window's client area is the native one, smaller than Size.
  ZcWin* captioned = AddWindow(*host, ZcPoint(0, 0), ZcPoint(200, 100), ZcWindowFrameStyle::kCaptioned);
  captioned->Create(false);
  ASSERT_TRUE(captioned->NativeWindow());
  RECT native{};
  ::GetClientRect(captioned->NativeWindow(), &native);
  ASSERT_LT(native.bottom, 100);
  EXPECT_EQ(captioned->GetClientRect(), ZcRect(0, 0, native.right - 1, native.bottom - 1));
  EXPECT_EQ(captioned->GetClientSize(), ZcPoint(native.right, native.bottom));
  EXPECT_EQ(captioned->GetLocalRect(), ZcRect(0, 0, 199, 99));
}

TEST_F(WinStateTest, InvalidateIfShownMarksOnlyAShownNativeWindow) {
  ZcWin* window = AddWindow(*host, ZcPoint(0, 0), ZcPoint(30, 20));
  window->InvalidateIfShown();
  EXPECT_TRUE(window->DirtyRect().IsEmpty());
  window->Create(false);
  window->Shown().SetValue(false);
  window->InvalidateIfShown();
  EXPECT_TRUE(window->DirtyRect().IsEmpty());
  window->Shown().SetValue(true);
  window->InvalidateIfShown();
  EXPECT_EQ(window->DirtyRect(), ZcRect(0, 0, 29, 19));
}

TEST_F(WinStateTest, RemoveChildDisconnectsHidesAndUnlinksTheChild) {
  ZcWin* parent = AddWindow(*host, ZcPoint(0, 0), ZcPoint(400, 300));
  parent->Create(false);
  ZcWin* first = AddWindow(*parent);
  ZcWin* second = AddWindow(*parent);
  second->Create(false);
  const ZcID code = ZcFourCC("RmSh");
  second->ShowEvent().SetValue(code);
  ZcEventQue::Get()->AddRecipient(code, second, 4);
  const ZcPtr<ZcWin> kept(second);

  EXPECT_FALSE(parent->RemoveChild(second));
  ASSERT_EQ(parent->ChildWindows().List().size(), 1u);
  EXPECT_EQ(parent->ChildWindows().List()[0].Get(), first);
  EXPECT_TRUE(ZcEventQue::Get()->SubscriptionsOf(code).empty());
  EXPECT_FALSE(second->Shown().Value());
  EXPECT_FALSE(IsWindowVisible(second->NativeWindow()));
  EXPECT_EQ(second->Parent(), nullptr);
  EXPECT_EQ(kept->RefCount(), 1u);

  // Not a child (any more): nothing changes.
  EXPECT_TRUE(parent->RemoveChild(second));
  EXPECT_TRUE(parent->RemoveChild(nullptr));
  EXPECT_EQ(parent->ChildWindows().List().size(), 1u);
  EXPECT_TRUE(first->Shown().Value());
}

// Logs each render with the dirty rectangle it was asked for.
class RenderLog : public ZcWin {
 public:
  void Render(bool all) override {
    log->push_back(name + (all ? "" : " (no invalidation)") + " " + std::to_string(DirtyRect().right) + "," +
                   std::to_string(DirtyRect().bottom));
    DirtyRect() = kEmptyRect;
  }
  std::vector<std::string>* log = nullptr;
  std::string name;
};

TEST(WinStateRenderTest, RenderTreeRendersCaptionedChildrenAfterTheirParentAndSkipsHiddenOnes) {
  std::vector<std::string> log;
  const ZcPtr<RenderLog> root = ZcPtr<RenderLog>::Adopt(new RenderLog());
  root->log = &log;
  root->name = "root";
  root->Size().Value() = ZcPoint(100, 50);
  const auto add = [&](ZcWin& parent, const char* name, char letter, bool shown) {
    auto* child = new RenderLog();
    child->log = &log;
    child->name = name;
    child->Size().Value() = ZcPoint(10, 5);
    child->FrameStyle().SetValue(static_cast<ZcWindowFrameStyle>(letter));
    child->Shown().SetValue(shown);
    child->Parent() = &parent;
    parent.ChildWindows().List().push_back(ZcPtr<ZcWin>::Adopt(child));
    return child;
  };
  add(*root, "w", 'w', true);
  ZcWin* panel = add(*root, "panel", 0, true);
  add(*panel, "button", 0, true);
  add(*root, "c", 'c', true);
  ZcWin* hidden = add(*root, "hidden", 0, false);
  add(*hidden, "under hidden", 0, true);
  add(*root, "tool", 'W', true);

  root->RenderTree();
  const std::vector<std::string> expected = {"button 9,4", "panel 9,4", "tool 9,4", "root 99,49", "w 9,4", "c 9,4"};
  EXPECT_EQ(log, expected);

  log.clear();
  root->Shown().SetValue(false);
  root->RenderTree();
  EXPECT_TRUE(log.empty());
}

// The pixels of the colour in every pixel buffer alive: the native windows'
// stores and the windows' pictures (DIB sections) alike.
int64_t LivePixelsOf(const ZcRgba32Pixel& colour) {
  int64_t count = 0;
  ZgVisitLivePixelBuffers([&](const ZgPixelBuffer& buffer) {
    if (buffer.bitsPerPixel != 32) return;
    for (int32_t y = 0; y < buffer.height; ++y) {
      const uint8_t* row = buffer.Row(y);
      for (int32_t x = 0; x < buffer.width; ++x)
        count += row[4 * x] == colour.blue && row[4 * x + 1] == colour.green && row[4 * x + 2] == colour.red;
    }
  });
  return count;
}

TEST_F(WinStateTest, AHiddenWindowKeepsNoPixelOfThePictureItShowed) {
  // A pop-up like the Quick view with a picture in a child: its store, its
  // own picture, the child's and the composite all held the picture's
  // pixels after it was hidden.
  ShownPicture shown = ShowFlatPicture(23, 201, 87);
  const ZcRgba32Pixel colour = shown.colour;
  ZcPtr<ZcImage>& image = shown.image;
  ZcWin* view = shown.view;
  ZcWin* picture = shown.picture;
  ASSERT_GT(LivePixelsOf(colour), 0);

  view->SetShown(false);
  EXPECT_EQ(LivePixelsOf(colour), 0);
  EXPECT_FALSE(picture->OpaqueCanvas() || picture->TransparentCanvas() || picture->Buffer());
  EXPECT_FALSE(view->OpaqueCanvas() || view->TransparentCanvas() || view->Buffer());
  // Shown again, it is drawn anew.
  view->SetShown(true);
  driver.RunUntilIdle();
  EXPECT_GT(LivePixelsOf(colour), 0);
  view->SetShown(false);
  image.Reset();
  picture->SetDisplayImage(ZcPtr<ZcImage>());
}

// A clone of a window shares its pictures (one more reference to each):
// hiding the window only lets its references go, and the last holder, the
// clone, clears the pixels when it lets them go.
TEST_F(WinStateTest, PicturesSharedWithACloneAreClearedByTheirLastHolder) {
  ShownPicture shown = ShowFlatPicture(219, 144, 33);
  const ZcRgba32Pixel colour = shown.colour;
  ZcPtr<ZcImage>& image = shown.image;
  ZcWin* view = shown.view;
  ZcWin* picture = shown.picture;
  std::vector<const void*> shared;
  for (ZcImage* canvas : {view->OpaqueCanvas().Get(), view->TransparentCanvas().Get(), view->Buffer().Get()}) {
    if (canvas != nullptr) shared.push_back(canvas->GetPixelBase());
  }
  ASSERT_FALSE(shared.empty());
  ZcPtr<ZcWin> clone = ZcPtr<ZcWin>::Adopt(view->Clone());
  ASSERT_EQ(clone->Buffer().Get(), view->Buffer().Get());

  const PictureClearLog log;
  view->SetShown(false);
  for (const void* pixels : shared) EXPECT_FALSE(log.ClearedAt(pixels));
  EXPECT_GT(LivePixelsOf(colour), 0);
  clone.Reset();
  for (const void* pixels : shared) EXPECT_TRUE(log.ClearedAt(pixels));
  EXPECT_EQ(LivePixelsOf(colour), 0);
  image.Reset();
  picture->SetDisplayImage(ZcPtr<ZcImage>());
}

// The key state follows the key messages as they are handled; Caps Lock
// answers its toggle, the others whether the key is held.
TEST_F(WinStateTest, KeyStateFollowsKeyDownsAndUps) {
  ZcWin* field = AddWindow(*host);
  field->Create(false);
  SetFocus(field->NativeWindow());
  const struct {
    UINT key;
    bool (*down)();
  } held[] = {{VK_SHIFT, &IsShiftDown}, {VK_CONTROL, &IsControlDown}, {VK_MENU, &IsAltDown}};
  for (const auto& k : held) {
    SCOPED_TRACE(k.key);
    EXPECT_FALSE(k.down());
    driver.KeyDown(k.key);
    driver.RunUntilIdle();
    EXPECT_TRUE(k.down());
    EXPECT_FALSE(IsCapsLockOn());
    driver.KeyUp(k.key);
    driver.RunUntilIdle();
    EXPECT_FALSE(k.down());
  }

  const bool before = IsCapsLockOn();
  for (const bool on : {!before, before}) {
    driver.KeyDown(VK_CAPITAL);
    driver.RunUntilIdle();
    EXPECT_EQ(IsCapsLockOn(), on);
    driver.KeyUp(VK_CAPITAL);
    driver.RunUntilIdle();
    EXPECT_EQ(IsCapsLockOn(), on);
    EXPECT_FALSE(IsShiftDown());
  }
}

}  // namespace
