#include "resources/skingen/SkinImages.h"

#include <algorithm>
#include <cmath>

#include "codecs/common/ZcCodecJpeg.h"
#include "codecs/common/ZcCodecPng.h"
#include "codecs/common/ZcCodecPsd.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"
#include "resources/skingen/SkinLook.h"

namespace {

using C = SkinColour;

ZcPtr<ZcImage> NewCanvas(int32_t width, int32_t height) {
  ZcPtr<ZcImage> image = ZcMake<ZcTypedImage<ZcRgba32Pixel>>(width, height);
  image->Clear();
  return image;
}

// Rectangles below are inclusive, as the aliased drawing takes them.
void Fill(ZcImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom, const ZcRgbaFloats& colour) {
  image.FillRectAliased(ZcRect(left, top, right, bottom), colour, 1, 0, nullptr);
}

void Frame(ZcImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom, const ZcRgbaFloats& colour) {
  image.FillRectAliased(ZcRect(left, top, right, bottom), colour, 0, 0, nullptr);
}

ZcRgbaFloats Mix(const ZcRgbaFloats& a, const ZcRgbaFloats& b, float t) {
  return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t,
          a.alpha + (b.alpha - a.alpha) * t};
}

// A soft vertical gradient; translucent colours are laid over what is there.
void Gradient(ZcImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom, const ZcRgbaFloats& from,
              const ZcRgbaFloats& to) {
  const bool over = from.alpha < 1.0f || to.alpha < 1.0f;
  for (int32_t y = top; y <= bottom; ++y) {
    const float t = bottom > top ? static_cast<float>(y - top) / static_cast<float>(bottom - top) : 0.0f;
    image.FillRectAliased(ZcRect(left, y, right, y), Mix(from, to, t), 1, over ? 2 : 0, nullptr);
  }
}

void RoundedBox(ZcImage& image, double left, double top, double right, double bottom, double radius,
                const ZcRgbaFloats& fill, const ZcRgbaFloats& border) {
  image.DrawRoundRectAA(ZcDRect(left, top, right, bottom), radius, true, border, 1.0, true, fill, 1.0f, nullptr);
}

void Line(ZcImage& image, double x0, double y0, double x1, double y1, double width, const ZcRgbaFloats& colour) {
  image.DrawLineAA(ZcDPoint2d(x0, y0), ZcDPoint2d(x1, y1), width, colour, 1.0f, nullptr);
}

// A filled shape; the fill takes the edges between consecutive points, so
// the first point closes the list.
void Polygon(ZcImage& image, std::vector<ZcDPoint2d> points, const ZcRgbaFloats& colour) {
  points.push_back(points.front());
  image.FillPolygonAA(points, colour, true, false, false, false, true, 0, 1.0f, nullptr, nullptr);
}

void CheckMark(ZcImage& image, double size, const ZcRgbaFloats& colour) {
  const double width = std::max(1.4, size / 8.0);
  Line(image, size * 0.25, size * 0.52, size * 0.43, size * 0.72, width, colour);
  Line(image, size * 0.43, size * 0.72, size * 0.76, size * 0.28, width, colour);
}

int32_t Width(ZcImage& image) { return image.GetSizePoint().x; }
int32_t Height(ZcImage& image) { return image.GetSizePoint().y; }

void DrawButton(ZcImage& image, int32_t state) {
  const int32_t w = Width(image);
  const int32_t h = Height(image);
  const C face = state == 1 ? C::kButtonHover : (state == 2 ? C::kButtonPressed : C::kButton);
  RoundedBox(image, 0.5, 0.5, w - 0.5, h - 0.5, std::min(4.0, h / 4.0), SkinRgba(face), SkinRgba(C::kShadow));
  const ZcRgbaFloats shine = SkinRgba(C::kBox, state == 2 ? 0.0f : 0.35f);
  const ZcRgbaFloats shade = SkinRgba(C::kBlack, state == 2 ? 0.0f : 0.12f);
  if (w > 4 && h > 4) Gradient(image, 2, 2, w - 3, h - 3, state == 2 ? shade : shine, state == 2 ? shine : shade);
}

// state: bit 0 on, bit 1 under the pointer.
void DrawToggle(ZcImage& image, int32_t state, bool round) {
  const int32_t size = std::min(Width(image), Height(image));
  const ZcRgbaFloats border = SkinRgba((state & 2) != 0 ? C::kAccent : C::kBorder);
  const ZcRgbaFloats fill = SkinRgba((state & 2) != 0 ? C::kBackgroundLight : C::kBox);
  if (round) {
    image.DrawCircleAA(ZcDPoint2d(size / 2.0, size / 2.0), size / 2.0 - 0.5, true, border, 1.0, true, fill, 1.0f,
                       nullptr);
    if ((state & 1) != 0) {
      const ZcRgbaFloats dot = SkinRgba(C::kText);
      image.DrawCircleAA(ZcDPoint2d(size / 2.0, size / 2.0), size / 5.0, false, dot, 1.0, true, dot, 1.0f, nullptr);
    }
    return;
  }
  Fill(image, 0, 0, size - 1, size - 1, fill);
  Frame(image, 0, 0, size - 1, size - 1, border);
  if ((state & 1) != 0) CheckMark(image, size, SkinRgba(C::kText));
}

void DrawPanel(ZcImage& image, C fill, C border) {
  const int32_t w = Width(image);
  const int32_t h = Height(image);
  Fill(image, 0, 0, w - 1, h - 1, SkinRgba(fill));
  Frame(image, 0, 0, w - 1, h - 1, SkinRgba(border));
}

// Alert, query, stop, ok, info.
void DrawMessageIcon(ZcImage& image, int32_t kind) {
  const double size = std::min(Width(image), Height(image));
  const double c = size / 2.0;
  const ZcRgbaFloats white = SkinRgba(C::kBox);
  const double stroke = size / 10.0;
  if (kind == 0) {
    const std::vector<ZcDPoint2d> triangle = {{c, 2.0}, {size - 2.0, size - 3.0}, {2.0, size - 3.0}};
    Polygon(image, triangle, SkinRgba(C::kAlert));
    Line(image, c, size * 0.35, c, size * 0.62, stroke, SkinRgba(C::kText));
    Line(image, c, size * 0.76, c, size * 0.76, stroke, SkinRgba(C::kText));
    return;
  }
  const C colours[] = {C::kAlert, C::kQuery, C::kStop, C::kOk, C::kInfo};
  const ZcRgbaFloats disc = SkinRgba(colours[kind]);
  image.DrawCircleAA(ZcDPoint2d(c, c), c - 1.5, true, SkinRgba(C::kShadow), 1.0, true, disc, 1.0f, nullptr);
  switch (kind) {
    case 1:  // a question mark from three strokes and a dot
      Line(image, c - size * 0.12, size * 0.32, c, size * 0.24, stroke, white);
      Line(image, c, size * 0.24, c + size * 0.12, size * 0.36, stroke, white);
      Line(image, c + size * 0.12, size * 0.36, c, size * 0.5, stroke, white);
      Line(image, c, size * 0.5, c, size * 0.6, stroke, white);
      Line(image, c, size * 0.74, c, size * 0.74, stroke, white);
      break;
    case 2:
      Line(image, size * 0.33, size * 0.33, size * 0.67, size * 0.67, stroke, white);
      Line(image, size * 0.67, size * 0.33, size * 0.33, size * 0.67, stroke, white);
      break;
    case 3:
      CheckMark(image, size, white);
      break;
    default:
      Line(image, c, size * 0.28, c, size * 0.28, stroke * 1.2, white);
      Line(image, c, size * 0.42, c, size * 0.72, stroke, white);
      break;
  }
}

// A picture for a layer no element uses: a small tile with a mark.
void DrawPlain(ZcImage& image, int32_t index) {
  const int32_t w = Width(image);
  const int32_t h = Height(image);
  RoundedBox(image, 0.5, 0.5, w - 0.5, h - 0.5, std::min(3.0, std::min(w, h) / 4.0), SkinRgba(C::kBackgroundLight),
             SkinRgba(C::kBorder));
  const ZcRgbaFloats ink = SkinRgba(C::kText);
  const double cx = w / 2.0;
  const double cy = h / 2.0;
  const double r = std::max(1.0, std::min(w, h) / 5.0);
  switch (index % 4) {
    case 0:
      image.DrawCircleAA(ZcDPoint2d(cx, cy), r, false, ink, 1.0, true, ink, 1.0f, nullptr);
      break;
    case 1:
      Line(image, cx - r, cy, cx + r, cy, 1.5, ink);
      break;
    case 2:
      Line(image, cx - r, cy - r, cx + r, cy + r, 1.5, ink);
      Line(image, cx + r, cy - r, cx - r, cy + r, 1.5, ink);
      break;
    default: {
      const std::vector<ZcDPoint2d> arrow = {{cx - r, cy - r}, {cx + r, cy}, {cx - r, cy + r}};
      Polygon(image, arrow, ink);
      break;
    }
  }
}

// The slider knob's width (the width the slider assumes for a skin without
// a knob): its layer is cut to it.
constexpr int32_t kSliderKnobWidth = 23;

// The slider's track (a sunken groove across the whole picture, its height
// kept so that the track stands centred in the slider) or its knob (a
// small raised box in the middle, alone once the layer is trimmed).
void DrawSliderPart(ZcImage& image, int32_t index) {
  const int32_t w = Width(image);
  const int32_t h = Height(image);
  const double middle = h / 2.0;
  if (index == 0) {
    RoundedBox(image, 1.5, middle - 2.5, w - 1.5, middle + 2.5, 2.0, SkinRgba(C::kBox), SkinRgba(C::kBorder));
    Line(image, 3.0, middle - 1.0, w - 3.0, middle - 1.0, 1.0, SkinRgba(C::kShadow, 0.6f));
    return;
  }
  const double half = (kSliderKnobWidth - 2) / 2.0;
  const double centre = (w - kSliderKnobWidth) / 2 + kSliderKnobWidth / 2.0;
  RoundedBox(image, centre - half, 1.5, centre + half, h - 1.5, 3.0, SkinRgba(C::kButton), SkinRgba(C::kBorder));
  Line(image, centre, 5.0, centre, h - 5.0, 1.0, SkinRgba(C::kAccent));
}

// The rows of status strip `index` in a document `height` high: a third
// of it, the same for each strip, so that each ends where the bar does.
int32_t StatusStripTop(int32_t height, int32_t index) { return height / 3 * index; }

// A status strip in its third of the document (LayerCell): the bar's whole
// height, lit along its top and shaded along its bottom. The middle piece
// (0) repeats along the bar, so it has no edge across it; the right (1)
// and left (2) pieces close the bar at their end.
void DrawStatusStrip(ZcImage& image, int32_t index) {
  const int32_t w = Width(image);
  const int32_t top = StatusStripTop(Height(image), index);
  const int32_t bottom = StatusStripTop(Height(image), index + 1) - 1;
  Gradient(image, 0, top, w - 1, bottom, SkinRgba(C::kBackgroundLight), SkinRgba(C::kBackground));
  Fill(image, 0, top, w - 1, top, SkinRgba(C::kHighlight));
  Fill(image, 0, bottom, w - 1, bottom, SkinRgba(C::kShadow));
  if (index == 1) Fill(image, w - 1, top, w - 1, bottom, SkinRgba(C::kShadow));
  if (index == 2) Fill(image, 0, top, 0, bottom, SkinRgba(C::kHighlight));
}

// The whole picture of a face, drawn over what the image holds.
void DrawFace(ZcImage& image, SkinFace face, int32_t index) {
  switch (face) {
    case SkinFace::kButton:
      DrawButton(image, index);
      break;
    case SkinFace::kCheck:
    case SkinFace::kRadio:
      DrawToggle(image, index, face == SkinFace::kRadio);
      break;
    case SkinFace::kTextBoxPart:
      DrawPanel(image, C::kBox, C::kBorder);
      break;
    case SkinFace::kHelpPart:
      DrawPanel(image, C::kHelp, C::kShadow);
      break;
    case SkinFace::kStatusStrip:
      DrawStatusStrip(image, index);
      break;
    case SkinFace::kMessageIcon:
      DrawMessageIcon(image, index);
      break;
    case SkinFace::kProgressPart:
      if (index == 0) {
        DrawPanel(image, C::kBox, C::kBorder);
      } else {
        // The bar; the third layer is the one that stands over it (a report
        // within another: the bytes of a file within the steps of its
        // operation), darker so that it shows there too.
        const C fill = index == 1 ? C::kAccent : C::kAccentDeep;
        RoundedBox(image, 1.5, 1.5, Width(image) - 1.5, Height(image) - 1.5, 2.0, SkinRgba(fill), SkinRgba(fill));
        Gradient(image, 2, 2, Width(image) - 3, Height(image) / 2, SkinRgba(C::kBox, 0.4f), SkinRgba(C::kBox, 0.0f));
      }
      break;
    case SkinFace::kSliderPart:
      DrawSliderPart(image, index);
      break;
    case SkinFace::kPlain:
      DrawPlain(image, index);
      break;
  }
}

struct FaceAt {
  SkinFace face = SkinFace::kPlain;
  int32_t index = 0;
};

FaceAt FaceOfLayer(const char* image, int32_t layer) {
  for (const SkinLayerFaces& row : SkinLayerFaceTable()) {
    if (std::string(row.image) == image && layer >= row.first && layer < row.first + row.count)
      return {row.face, layer - row.first};
  }
  return {SkinFace::kPlain, layer - 1};
}

// Where the layer's picture lies in the document: a nine-patch cell for the
// box parts (top-left, top, top-right, left, centre, right, bottom-left,
// bottom, bottom-right), a third of the height for the status strips, the
// knob's own width for the slider's knob, the whole document otherwise.
ZcRect LayerCell(FaceAt at, int32_t width, int32_t height) {
  if (at.face == SkinFace::kTextBoxPart || at.face == SkinFace::kHelpPart) {
    const int32_t edge = std::max(1, std::min(width, height) / 4);
    const int32_t xs[] = {0, edge, width - edge, width};
    const int32_t ys[] = {0, edge, height - edge, height};
    const int32_t column = at.index % 3;
    const int32_t row = at.index / 3;
    return ZcRect(xs[column], ys[row], xs[column + 1], ys[row + 1]);
  }
  if (at.face == SkinFace::kSliderPart && at.index == 1) {
    const int32_t left = (width - kSliderKnobWidth) / 2;
    return ZcRect(left, 0, left + kSliderKnobWidth, height);
  }
  if (at.face == SkinFace::kStatusStrip) {
    return ZcRect(0, StatusStripTop(height, at.index), width, StatusStripTop(height, at.index + 1));
  }
  return ZcRect(0, 0, width, height);
}

// The part of `whole` inside `cell` (right and bottom exclusive).
ZcPtr<ZcImage> Cut(ZcImage& whole, const ZcRect& cell) {
  ZcPtr<ZcImage> part = NewCanvas(cell.right - cell.left, cell.bottom - cell.top);
  part->CopyRect(whole, ZcRect(cell.left, cell.top, cell.right - 1, cell.bottom - 1), ZcPoint(0, 0), nullptr);
  return part;
}

// The image without alpha, laid over the program's background.
ZcPtr<ZcImage> AsRgb(ZcImage& image) {
  const int32_t w = Width(image);
  const int32_t h = Height(image);
  ZcPtr<ZcImage> flat = NewCanvas(w, h);
  Fill(*flat, 0, 0, w - 1, h - 1, SkinRgba(C::kBackground));
  flat->CompositeImage(&image, ZcRect(0, 0, w - 1, h - 1), ZcPoint(0, 0), 1.0f, nullptr);
  ZcPtr<ZcImage> rgb = ZcMake<ZcTypedImage<ZcRgb24Pixel>>(w, h);
  rgb->CopyContentsFrom(*flat);
  return rgb;
}

ZcPtr<ZcStreamable> DrawDocument(const SkinImageSpec& spec) {
  ZcPtr<ZcImageList> document = ZcMake<ZcImageList>();
  for (int32_t layer = 1; layer <= spec.layers; ++layer) {
    const FaceAt at = FaceOfLayer(spec.name, layer);
    ZcPtr<ZcImage> whole = NewCanvas(spec.width, spec.height);
    DrawFace(*whole, at.face, at.index);
    const ZcRect cell = LayerCell(at, spec.width, spec.height);
    ZcPtr<ZcImageList> entry = ZcMake<ZcImageList>();
    entry->sourceImage = cell.left == 0 && cell.top == 0 && cell.right == spec.width && cell.bottom == spec.height
                             ? whole
                             : Cut(*whole, cell);
    entry->position = ZcPoint(cell.left, cell.top);
    const std::string name = "Layer " + std::to_string(layer);
    entry->name = ZcString(name.data(), name.size());
    document->layers.push_back(entry);
    if (layer == 1) document->currentImage = spec.channels == 3 ? AsRgb(*whole) : whole;
  }
  return document;
}

void DrawIconFile(ZcImage& image) {
  const int32_t w = Width(image);
  const int32_t h = Height(image);
  const std::vector<ZcDPoint2d> page = {{1.5, 0.5}, {w - 4.5, 0.5}, {w - 1.5, 3.5}, {w - 1.5, h - 0.5}, {1.5, h - 0.5}};
  Polygon(image, page, SkinRgba(C::kBox));
  image.DrawPathAA(page, true, SkinRgba(C::kShadow), 1.0, false, SkinRgba(C::kBox), 1.0f, nullptr, nullptr);
  for (int32_t y = 5; y < h - 2; y += 3) Fill(image, 4, y, w - 5, y, SkinRgba(C::kBorder));
}

void DrawIconFolder(ZcImage& image, bool withArrow) {
  const int32_t w = Width(image) - (withArrow ? 2 : 0);
  const int32_t h = Height(image);
  const std::vector<ZcDPoint2d> folder = {{0.5, 2.5}, {5.5, 2.5}, {7.5, 4.5}, {w - 0.5, 4.5}, {w - 0.5, h - 1.5},
                                          {0.5, h - 1.5}};
  Polygon(image, folder, SkinRgba(C::kAlert));
  image.DrawPathAA(folder, true, SkinRgba(C::kShadow), 1.0, false, SkinRgba(C::kAlert), 1.0f, nullptr, nullptr);
  if (withArrow) {
    const std::vector<ZcDPoint2d> arrow = {{w - 6.0, h - 8.0}, {w + 2.0, h - 4.0}, {w - 6.0, h - 0.0}};
    Polygon(image, arrow, SkinRgba(C::kAccent));
  }
}

// A sky with soft clouds at fixed places.
void DrawClouds(ZcImage& image) {
  const int32_t w = Width(image);
  const int32_t h = Height(image);
  Gradient(image, 0, 0, w - 1, h - 1, SkinRgba(C::kSkyTop), SkinRgba(C::kSkyBottom));
  uint32_t seed = 93;
  const auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  for (int32_t cloud = 0; cloud < 9; ++cloud) {
    const double cx = next(static_cast<uint32_t>(w));
    const double cy = 60 + next(static_cast<uint32_t>(h / 2));
    for (int32_t puff = 0; puff < 5; ++puff) {
      const double r = 30.0 + next(40);
      const ZcDPoint2d centre(cx + (puff - 2) * r * 0.8, cy + next(20));
      const ZcRgbaFloats white = SkinRgba(C::kBox, 0.55f);
      image.DrawCircleAA(centre, r, false, white, 1.0, true, white, static_cast<float>(r * 0.6), nullptr);
    }
  }
}

ZcPtr<ZcImage> DrawFlat(const SkinImageSpec& spec) {
  ZcPtr<ZcImage> image = NewCanvas(spec.width, spec.height);
  const std::string name = spec.name;
  const int32_t r = spec.width - 1;
  const int32_t b = spec.height - 1;
  if (name == "Black.png") {
    Fill(*image, 0, 0, r, b, SkinRgba(C::kBlack));
  } else if (name == "ControlBar.png" || name == "WinFade.png") {
    Gradient(*image, 0, 0, r, b, SkinRgba(C::kBackgroundLight), SkinRgba(C::kBackground));
    if (name == "ControlBar.png") Fill(*image, 0, b, r, b, SkinRgba(C::kBorder));
  } else if (name == "WinDivider.png") {
    Fill(*image, 0, 0, r, b, SkinRgba(C::kBackground));
    Fill(*image, 0, spec.height / 2 - 1, r, spec.height / 2 - 1, SkinRgba(C::kShadow));
    Fill(*image, 0, spec.height / 2, r, spec.height / 2, SkinRgba(C::kHighlight));
  } else if (name == "divider.png") {
    Fill(*image, 0, 0, r, 0, SkinRgba(C::kShadow, 0.6f));
    Fill(*image, 0, 1, r, b, SkinRgba(C::kHighlight, 0.8f));
  } else if (name == "grabbar.png") {
    for (int32_t x = 1; x < r; x += 3) {
      Fill(*image, x, 1, x, 1, SkinRgba(C::kShadow));
      Fill(*image, x + 1, 4, x + 1, 4, SkinRgba(C::kShadow));
    }
  } else if (name == "FilesSmall.png") {
    DrawIconFile(*image);
  } else if (name == "FolderSmall.png" || name == "SetFolder.png") {
    DrawIconFolder(*image, name == "SetFolder.png");
  } else if (name == "Test.png") {
    DrawMessageIcon(*image, 3);
  } else if (name == "Clouds.jpg") {
    DrawClouds(*image);
  } else {  // "Gray.png", "GrayWin.png"
    Fill(*image, 0, 0, r, b, SkinRgba(C::kBackground));
  }
  return spec.channels == 3 ? AsRgb(*image) : image;
}

std::string Bytes(ZcMemoryStream& stream) {
  std::string bytes(stream.GetSize(), '\0');
  stream.Seek(0);
  if (!bytes.empty() && stream.ReadRaw(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size()) return {};
  return bytes;
}

}  // namespace

const std::vector<SkinImageSpec>& SkinImageTable() {
  using F = SkinFormat;
  static const std::vector<SkinImageSpec> kImages = {
      {"Alert.psd", F::kPsd, 36, 36, 4, 12},         {"Black.png", F::kPng, 64, 64, 3, 0},
      {"ButtonSz.psd", F::kPsd, 32, 27, 4, 29},      {"Checkbox.psd", F::kPsd, 13, 13, 3, 4},
      {"Clouds.jpg", F::kJpeg, 1024, 768, 3, 0},     {"ControlBar.png", F::kPng, 16, 42, 3, 0},
      {"ControlBox.psd", F::kPsd, 32, 32, 4, 9},     {"ControlButton.psd", F::kPsd, 24, 38, 4, 6},
      {"FilesSmall.png", F::kPng, 14, 16, 4, 0},     {"FolderSmall.png", F::kPng, 15, 15, 4, 0},
      {"Go.psd", F::kPsd, 27, 28, 4, 4},             {"Gray.png", F::kPng, 64, 64, 3, 0},
      {"GrayWin.png", F::kPng, 8, 8, 3, 0},          {"ImageBox.psd", F::kPsd, 32, 32, 4, 10},
      {"MediaControls.psd", F::kPsd, 26, 20, 4, 13}, {"MoveIcons.psd", F::kPsd, 22, 18, 4, 76},
      {"PlayButtons.psd", F::kPsd, 9, 12, 4, 7},     {"ProgressBar.psd", F::kPsd, 43, 18, 4, 15},
      {"Radiobox.psd", F::kPsd, 13, 13, 4, 4},       {"SampleBox.psd", F::kPsd, 40, 28, 4, 10},
      {"SetFolder.png", F::kPng, 17, 16, 4, 0},      {"Slider.psd", F::kPsd, 238, 20, 4, 15},
      {"StatusBar.psd", F::kPsd, 28, 56, 4, 3},      {"Tabs.psd", F::kPsd, 140, 20, 4, 3},
      {"Test.png", F::kPng, 17, 16, 4, 0},           {"TextBox.psd", F::kPsd, 32, 32, 4, 9},
      {"Tools.psd", F::kPsd, 19, 15, 4, 22},         {"TreeView.psd", F::kPsd, 9, 9, 4, 11},
      {"WinDivider.png", F::kPng, 512, 7, 3, 0},     {"WinFade.png", F::kPng, 8, 280, 3, 0},
      {"bounds.psd", F::kPsd, 94, 94, 4, 35},        {"button.psd", F::kPsd, 32, 32, 4, 18},
      {"buttonSmall.psd", F::kPsd, 30, 20, 4, 20},   {"divider.png", F::kPng, 16, 2, 4, 0},
      {"grabbar.png", F::kPng, 16, 6, 4, 0},         {"popuphelp.psd", F::kPsd, 10, 10, 3, 9},
      {"settings.psd", F::kPsd, 34, 34, 4, 3},       {"view.psd", F::kPsd, 68, 38, 4, 14},
  };
  return kImages;
}

ZcPtr<ZcStreamable> DrawSkinImage(const SkinImageSpec& spec) {
  if (spec.format == SkinFormat::kPsd) return DrawDocument(spec);
  return DrawFlat(spec);
}

std::string EncodeSkinImage(const SkinImageSpec& spec) {
  ZcPtr<ZcStreamable> object = DrawSkinImage(spec);
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>();
  stream->Open();
  ZcPtr<ZcStreamingInfo> info;
  bool written = false;
  if (spec.format == SkinFormat::kPsd) {
    written = ZcCodecPsd().Write(*stream, object.Get(), info, nullptr);
  } else if (spec.format == SkinFormat::kPng) {
    written = ZcCodecPng().Write(*stream, object.Get(), info, nullptr);
  } else {
    written = ZcCodecJpeg().Write(*stream, object.Get(), info, nullptr);
  }
  return written ? Bytes(*stream) : std::string();
}
