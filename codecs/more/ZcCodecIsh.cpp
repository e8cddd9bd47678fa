#include "codecs/more/ZcCodecIsh.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcDRect.h"
#include "foundation/ZcRgbaFloats.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/core/ZcPolyPolygon.h"

namespace {

constexpr uint32_t kIshIdentifyBytes = 40;
constexpr char kMagic[] = "ISHAPE";
constexpr int32_t kDefaultWidth = 800;
constexpr int32_t kDefaultHeight = 600;
constexpr double kMargin = 10.0;

// The stream's bytes from its position to its end, one line at a time, read
// in blocks.
class LineReader {
 public:
  explicit LineReader(ZcStream& stream) : m_Stream(stream) {}

  bool AtEnd() {
    Fill();
    return m_Next == m_Filled;
  }

  // The next line without its LF: `kept` the characters before its first
  // '*', `commented` whether it had one.
  void ReadLine(std::string& kept, bool& commented) {
    kept.clear();
    commented = false;
    while (!AtEnd()) {
      const char c = static_cast<char>(m_Block[m_Next++]);
      if (c == '\n') return;
      if (c == '*') commented = true;
      if (!commented) kept += c;
    }
  }

 private:
  void Fill() {
    if (m_Next < m_Filled) return;
    m_Next = 0;
    m_Filled = m_Stream.ReadBytes(m_Block, sizeof m_Block);
  }

  ZcStream& m_Stream;
  uint8_t m_Block[4096];
  uint32_t m_Next = 0;
  uint32_t m_Filled = 0;
};

// The pair at the start of the kept text, when it holds two finite numbers.
bool ScanPoint(const std::string& kept, ZcDPoint3d& point) {
  double x = 0.0;
  double y = 0.0;
  if (std::sscanf(kept.c_str(), "%lf %lf", &x, &y) != 2 || !std::isfinite(x) || !std::isfinite(y)) return false;
  point = ZcDPoint3d(x, y, 0.0);
  return true;
}

// One axis of the mapping: linear from [fromLow, fromHigh] onto [toLow,
// toHigh]; an empty source span maps everything to the middle of the target.
double MapAxis(double value, double fromLow, double fromHigh, double toLow, double toHigh) {
  if (fromHigh == fromLow) return (toLow + toHigh) * 0.5;
  return (value - fromLow) * (toHigh - toLow) / (fromHigh - fromLow) + toLow;
}

}  // namespace

void ReadIshapePolygons(ZcStream& stream, ZcPolyPolygon& shapes) {
  LineReader reader(stream);
  std::string kept;
  bool commented = false;
  reader.ReadLine(kept, commented);  // the magic line
  // The header line: the first with text before its comment.
  kept.clear();
  while (kept.empty() && !reader.AtEnd()) reader.ReadLine(kept, commented);

  ZcPolygon polygon;
  int64_t points = 0;
  const auto endPolygon = [&] {
    if (!polygon.empty()) shapes.AddPolygon(polygon);
    polygon.clear();
  };
  while (!reader.AtEnd()) {
    reader.ReadLine(kept, commented);
    if (kept.size() >= 2) {
      ZcDPoint3d point;
      if (!ScanPoint(kept, point)) continue;
      // Each point is held twice (the polygon, then its copy in the list).
      if (ZcJudgeAllocation(2 * (points + 1) * int64_t{sizeof(ZcDPoint3d)}, kZcUnknownInput) !=
          ZcAllocationVerdict::kAllowed) {
        break;
      }
      polygon.push_back(point);
      ++points;
    } else if (!commented) {
      endPolygon();
    }
  }
  endPolygon();
}

void FitIshapePolygons(ZcPolyPolygon& shapes, int32_t width, int32_t height) {
  const ZcDRect bounds = shapes.GetBounds();
  ZcDRect target = bounds;
  target.FitCentred(ZcDRect{0.0, 0.0, width - 1.0, height - 1.0});
  target.Inset(kMargin);
  std::swap(target.top, target.bottom);
  if (bounds.right != bounds.left && bounds.bottom != bounds.top) {
    shapes.MapRect(bounds, target);
    return;
  }
  // Bounds without a width or a height: that axis goes to the middle.
  for (ZcPolygon& polygon : shapes) {
    for (ZcDPoint3d& point : polygon) {
      point.x = MapAxis(point.x, bounds.left, bounds.right, target.left, target.right);
      point.y = MapAxis(point.y, bounds.top, bounds.bottom, target.top, target.bottom);
    }
  }
}

CodecFileTypes ZcCodecIsh::GetFileTypes(bool forSave) const {
  if (forSave) return {};
  return {CodecFileType{ZcString("Ishape"), ZcString("ish"), kTypeCode, kTypeCode}};
}

bool ZcCodecIsh::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kIshIdentifyBytes);
  if (head == nullptr || std::memcmp(head, kMagic, sizeof kMagic - 1) != 0) return false;
  className = ImageClassName();
  fileCode = kTypeCode;
  return true;
}

bool ZcCodecIsh::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, false);
}

bool ZcCodecIsh::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                      ZcProgressMgr* /*progress*/) {
  stream.SetLittleEndian(true);
  const int32_t width = info ? info->frameSize.x : kDefaultWidth;
  const int32_t height = info ? info->frameSize.y : kDefaultHeight;
  if (!ImageSizeAllowed(width, height, 32)) return false;
  // At 32 bits the factory makes a colour image whatever the code.
  ZcPtr<ZcImage> image =
      ZcPtr<ZcImage>::Adopt(CreateImageOfType(width, height, 32, ZcFourCC("AlpB"), false, 0, nullptr));
  if (!image) return false;
  image->FillRegion(ZcRgbaFloats(1.0f, 1.0f, 1.0f, 0.0f));
  result = image;

  ZcPolyPolygon shapes;
  ReadIshapePolygons(stream, shapes);
  FitIshapePolygons(shapes, width, height);
  image->DrawPolyPolygonAA(shapes, 1.0, ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f), 2.0, 1.0,
                           ZcRgbaFloats(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, nullptr, nullptr);
  SetStillFrameResults(info, width, height);
  return true;
}

bool ZcCodecIsh::Write(ZcStream& /*stream*/, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecIsh::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecIsh"), &ZcCodecIsh::CreateDefault);
  return false;
}

bool ZcCodecIsh::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecIsh>(starting); }

void ZcCodecIshUnitStartup() { StartImageCodecUnit<ZcCodecIsh>(); }
