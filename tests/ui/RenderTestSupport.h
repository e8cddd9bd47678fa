#pragma once
// Shared pieces of the rendering and painting tests: the window fixture with
// a skin map built in code, windows put together member by member (as the
// layout's reading and connection would leave them) and pixel helpers.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/ui/SkinPictureSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/win/ZcWin.h"

// Counts its renders and can start another one from inside its own.
class CountingWin : public ZcWin {
 public:
  void AfterRender() override {
    ++renders;
    if (renderAgain) Render(true);
  }
  int renders = 0;
  bool renderAgain = false;
};

// Places its displayed image where the test says, whatever Fit gives.
class PlacedWin : public ZcWin {
 public:
  ZcRect ImageRectForSize(const ZcPoint&) const override { return placement; }
  ZcRect placement = kEmptyRect;
};

inline bool SamePixel(const ZcRgba32Pixel& a, const ZcRgba32Pixel& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

inline std::string PixelText(const ZcRgba32Pixel& p) {
  return std::to_string(p.red) + "," + std::to_string(p.green) + "," + std::to_string(p.blue) + "," +
         std::to_string(p.alpha);
}

inline void FillImage(ZcImage& image, const ZcRgba32Pixel& color) {
  const ZcPoint size = image.GetSizePoint();
  for (int32_t y = 0; y < size.y; ++y) {
    for (int32_t x = 0; x < size.x; ++x) image.PutPixelRgba32(color, x, y);
  }
}

class RenderTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    m_FirstMain = ZcWin::FirstMainBackground();
  }
  void TearDown() override {
    ZcWin::FirstMainBackground() = m_FirstMain;
    app.SetUIMap(nullptr);
    UiTest::TearDown();
  }

  // A window of the size at the position, opaque unless asked otherwise.
  static ZcPtr<ZcWin> NewWin(const ZcPoint& size, const ZcPoint& pos = ZcPoint(0, 0), bool transparent = false) {
    return Configure(ZcPtr<ZcWin>::Adopt(new ZcWin()), size, pos, transparent);
  }
  template <typename W>
  static ZcPtr<W> Configure(ZcPtr<W> window, const ZcPoint& size, const ZcPoint& pos, bool transparent) {
    window->Size().Value() = size;
    window->Pos().Value() = pos;
    window->Transparent().SetValue(transparent);
    return window;
  }
  // `child` at the end of the parent's list, linked back; a plain child is
  // a pane, as its connection would leave it.
  static ZcWin& Adopt(ZcWin& parent, const ZcPtr<ZcWin>& child) {
    child->Parent() = &parent;
    child->CopyParentBackground() = child->FrameStyle().Value() == ZcWindowFrameStyle::kNone;
    parent.ChildWindows().List().push_back(child);
    return *child;
  }

  // A skin element drawn alone over its whole target ('T','T' tiling).
  void AddSkin(const std::string& id, const ZcPtr<ZcImage>& picture, ZcTiling tiling = {'T', 'T'}) {
    ZcPtr<ZcUiElement> element = ZcMake<ZcUiElement>();
    element->ID = SkinId(id);
    element->Img = ZcString(id + ".png");
    element->Tiling = tiling;
    element->image = picture;
    m_Map->Elements.List().push_back(element);
    app.SetUIMap(m_Map.Get());
  }
  // A nine-part composite of the given element ids, in the order centre,
  // top, bottom, left, right, top-left, top-right, bottom-left,
  // bottom-right.
  void AddComposite(const std::string& id, const std::vector<std::string>& parts) {
    ZcPtr<ZcUiComposite> composite = ZcMake<ZcUiComposite>();
    composite->ID = SkinId(id);
    ZcSerialID ZcUiTiles::*const fields[] = {&ZcUiTiles::Ctr, &ZcUiTiles::Top, &ZcUiTiles::Bottom,
                                             &ZcUiTiles::Left, &ZcUiTiles::Right, &ZcUiTiles::TL,
                                             &ZcUiTiles::TR,  &ZcUiTiles::BL,  &ZcUiTiles::BR};
    for (size_t i = 0; i < parts.size() && i < 9; ++i) composite.Get()->*fields[i] = SkinId(parts[i]);
    m_Map->Composites.List().push_back(composite);
    app.SetUIMap(m_Map.Get());
  }
  static void UseSkin(ZcWin& window, const std::string& id) {
    window.UI().SetValue(SkinId(id));
    window.Tiles().LoadForWindow(SkinId(id));
  }

 private:
  ZcPtr<ZcUIMap> m_Map = ZcMake<ZcUIMap>();
  bool m_FirstMain = false;
};
