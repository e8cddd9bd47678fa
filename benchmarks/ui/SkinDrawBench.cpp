// Drawing a window's skin: a text box's nine-part skin over 394 x 24 and a
// panel's over 800 x 600 into an 'Rgba' image, as a window's rendering
// draws them (no area, opacity 1, copy mode, the whole window as clip),
// beside a plain fill of the same area with FillRectAliased.
//
// The parts are cut as a layered skin document cuts them: the text box from
// a 32 x 32 document with 4-pixel borders, the panel from a 94 x 94 one
// with 8-pixel borders; edges and centre span the rest of the document. The
// thin panel has edges one pixel long and a 1 x 1 centre, the case where
// tiling makes the most copies.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "app/ZcApp.h"
#include "image/typed/ZcTypedImage.h"
#include "ui/skin/ZcUIMap.h"

namespace skin_draw_bench {

constexpr ZcID Id(const char (&code)[5]) { return ZcFourCC(code); }

// A picture with a soft diagonal so that no part is one flat colour.
ZcPtr<ZcImage> Picture(int32_t width, int32_t height, uint8_t shade) {
  auto* picture = new ZcTypedImage<ZcRgba32Pixel>(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      ZcRgba32Pixel pixel;
      pixel.red = static_cast<uint8_t>(shade + x + y);
      pixel.green = shade;
      pixel.blue = static_cast<uint8_t>(255 - shade);
      pixel.alpha = static_cast<uint8_t>(192 + (x + y) % 64);
      picture->PutPixelRgba32(pixel, x, y);
    }
  }
  return ZcPtr<ZcImage>::Adopt(picture);
}

// The skin map of both skins, installed in an application object of its own.
class SkinFixture {
 public:
  SkinFixture() {
    m_Previous = ZcApp::Installed();
    ZcApp::Install(&m_App);
    AddNinePart("TxBx", 4, 24, "Tx");
    AddNinePart("Panl", 8, 78, "Pn");
    AddNinePart("Thin", 8, 1, "Th");
    m_App.SetUIMap(m_Map.Get());
  }
  ~SkinFixture() {
    m_App.SetUIMap(nullptr);
    ZcApp::Install(m_Previous);
  }
  SkinFixture(const SkinFixture&) = delete;
  SkinFixture& operator=(const SkinFixture&) = delete;

 private:
  // Corners border x border, edges `span` long, the centre span x span.
  void AddNinePart(const char (&id)[5], int32_t border, int32_t span, const std::string& prefix) {
    ZcPtr<ZcUiComposite> composite = ZcMake<ZcUiComposite>();
    composite->ID = Id(id);
    struct Part {
      ZcSerialID ZcUiTiles::*field;
      char letter;
      int32_t width;
      int32_t height;
    } parts[] = {{&ZcUiTiles::Ctr, '0', span, span},     {&ZcUiTiles::Top, '1', span, border},
                 {&ZcUiTiles::Bottom, '2', span, border}, {&ZcUiTiles::Left, '3', border, span},
                 {&ZcUiTiles::Right, '4', border, span},  {&ZcUiTiles::TL, '5', border, border},
                 {&ZcUiTiles::TR, '6', border, border},  {&ZcUiTiles::BL, '7', border, border},
                 {&ZcUiTiles::BR, '8', border, border}};
    for (const Part& part : parts) {
      const std::string name = prefix + "e" + part.letter;
      const ZcID element = (static_cast<ZcID>(name[0]) << 24) | (static_cast<ZcID>(name[1]) << 16) |
                           (static_cast<ZcID>(name[2]) << 8) | static_cast<ZcID>(name[3]);
      ZcPtr<ZcUiElement> entry = ZcMake<ZcUiElement>();
      entry->ID = element;
      entry->Tiling = ZcTiling('T', 'T');
      entry->image = Picture(part.width, part.height, static_cast<uint8_t>(part.letter * 7));
      m_Map->Elements.List().push_back(entry);
      composite.Get()->*part.field = element;
    }
    m_Map->Composites.List().push_back(composite);
  }

  ZcApp m_App;
  ZcApp* m_Previous = nullptr;
  ZcPtr<ZcUIMap> m_Map = ZcMake<ZcUIMap>();
};

void DrawSkin(benchmark::State& state, ZcID skin, int32_t width, int32_t height) {
  SkinFixture fixture;
  ZcTypedImage<ZcRgba32Pixel> target(width, height);
  const ZcRect clip(0, 0, width - 1, height - 1);
  const ZcPoint size(width, height);
  ZcUiTiles tiles;
  tiles.LoadForWindow(skin);
  // The first draw resolves the parts; repaints only read them.
  tiles.Draw(&target, nullptr, 1.0f, 0, &clip, &size);
  for (auto _ : state) {
    tiles.Draw(&target, nullptr, 1.0f, 0, &clip, &size);
    benchmark::DoNotOptimize(target.pixels);
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}

void FillBaseline(benchmark::State& state, int32_t width, int32_t height) {
  ZcTypedImage<ZcRgba32Pixel> target(width, height);
  const ZcRect area(0, 0, width - 1, height - 1);
  const ZcRgbaFloats color(0.8f, 0.8f, 0.8f, 1.0f);
  for (auto _ : state) {
    target.FillRectAliased(area, color, 1, 0, nullptr);
    benchmark::DoNotOptimize(target.pixels);
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}

void BM_TextBoxSkin394x24(benchmark::State& state) { DrawSkin(state, Id("TxBx"), 394, 24); }
void BM_TextBoxFillBaseline394x24(benchmark::State& state) { FillBaseline(state, 394, 24); }
void BM_PanelSkin800x600(benchmark::State& state) { DrawSkin(state, Id("Panl"), 800, 600); }
void BM_PanelFillBaseline800x600(benchmark::State& state) { FillBaseline(state, 800, 600); }
void BM_ThinPanelSkin800x600(benchmark::State& state) { DrawSkin(state, Id("Thin"), 800, 600); }

BENCHMARK(BM_TextBoxSkin394x24);
BENCHMARK(BM_TextBoxFillBaseline394x24);
BENCHMARK(BM_PanelSkin800x600);
BENCHMARK(BM_PanelFillBaseline800x600);
BENCHMARK(BM_ThinPanelSkin800x600);

}  // namespace skin_draw_bench
