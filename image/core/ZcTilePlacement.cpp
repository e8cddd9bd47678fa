// ZcImage::TileImageInto: the placement engine of the skins. One source is
// drawn into a range of the target, along each axis by its own letter:
// tiled, mirror-tiled, centred, at the start, at the end, tiled over the
// whole target or spread over the range.

#include <algorithm>
#include <cstdint>

#include "foundation/ZcReferenceCounted.h"
#include "image/core/ZcImage.h"

namespace {

// A copy's span along one axis, relative to the range's start.
struct Span {
  int64_t start;
  int64_t end;
};

// How one axis is laid out: copy count and the span of copy k.
struct Axis {
  char letter;
  int64_t rangeExtent;   // S
  int64_t sourceExtent;  // s

  int64_t Count() const {
    if (letter == 'T' || letter == 'M') return (rangeExtent + sourceExtent - 1) / sourceExtent;
    return 1;
  }

  Span At(int64_t k) const {
    switch (letter) {
      case 'T':
      case 'M':
        return {k * sourceExtent, k * sourceExtent + sourceExtent - 1};
      case 'C': {
        const int64_t start = (rangeExtent - sourceExtent) / 2;
        return {start, start + sourceExtent - 1};
      }
      case 'L':
      case 'P':
        return {0, sourceExtent - 1};
      case 'B':
      case 'R':
        return {rangeExtent - sourceExtent, rangeExtent - 1};
      default:
        return {0, rangeExtent - 1};
    }
  }

  bool Mirrored(int64_t k) const { return letter == 'M' && (k & 1) != 0; }
};

int32_t Narrow(int64_t v) {
  return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
}

// The source flipped along the asked axes, made once per call and kept for
// the later copies; the source itself when no flip is asked.
class FlippedSources {
 public:
  explicit FlippedSources(ZcImage& source) : m_Source(source) {}

  ZcImage* Get(bool horizontal, bool vertical) {
    if (!horizontal && !vertical) return &m_Source;
    ZcPtr<ZcImage>& slot = m_Flipped[(horizontal ? 1 : 0) + (vertical ? 2 : 0) - 1];
    if (slot == nullptr) {
      // A refused copy has shown its alert; that copy is then not drawn.
      ZcImage* copy = m_Source.CloneImage(true, 0, 0);
      if (copy == nullptr) return nullptr;
      if (horizontal) copy->Flip('h');
      if (vertical) copy->Flip('v');
      slot = ZcPtr<ZcImage>::Adopt(copy);
    }
    return slot.Get();
  }

 private:
  ZcImage& m_Source;
  ZcPtr<ZcImage> m_Flipped[3];
};

}  // namespace

void ZcImage::TileImageInto(ZcImage* source, char xLetter, char yLetter, const ZcRect* range, float opacity,
                            uint8_t composition, const ZcRect* clip) {
  // Other compositions draw nothing: no copy of theirs can show.
  if (source == nullptr || composition > 2) return;
  ZcRect area = range != nullptr ? *range : GetBounds();
  if (range != nullptr && clip != nullptr && !area.Overlaps(*clip)) return;
  if (xLetter == 'E') {
    area.left = 0;
    area.right = m_Width - 1;
    xLetter = 'T';
  }
  if (yLetter == 'E') {
    area.top = 0;
    area.bottom = m_Height - 1;
    yLetter = 'T';
  }
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  source->GetSize(sourceWidth, sourceHeight);
  const Axis xAxis{xLetter, static_cast<int64_t>(area.right) - area.left + 1, sourceWidth};
  const Axis yAxis{yLetter, static_cast<int64_t>(area.bottom) - area.top + 1, sourceHeight};
  const ZcRect whole(0, 0, sourceWidth - 1, sourceHeight - 1);
  FlippedSources sources(*source);

  const int64_t rows = yAxis.Count();
  const int64_t columns = xAxis.Count();
  for (int64_t j = 0; j < rows; ++j) {
    const Span ys = yAxis.At(j);
    for (int64_t i = 0; i < columns; ++i) {
      const Span xs = xAxis.At(i);
      const ZcRect copy(Narrow(area.left + xs.start), Narrow(area.top + ys.start),
                        Narrow(std::min<int64_t>(area.left + xs.end, area.right)),
                        Narrow(std::min<int64_t>(area.top + ys.end, area.bottom)));
      if (clip != nullptr && !copy.Intersects(*clip)) continue;
      ZcImage* from = sources.Get(xAxis.Mirrored(i), yAxis.Mirrored(j));
      if (from == nullptr) continue;
      switch (composition) {
        case 0: {
          // A copy no longer than the source shows its leading pixels one
          // to one; a longer one stretches the whole source.
          const ZcRect part(0, 0, Narrow(std::min<int64_t>(sourceWidth - 1, int64_t{copy.right} - copy.left)),
                            Narrow(std::min<int64_t>(sourceHeight - 1, int64_t{copy.bottom} - copy.top)));
          ResampleRect(*from, part, copy, 0, clip);
          break;
        }
        case 1:
          BlendRect(from, whole, copy, opacity, 0, clip);
          break;
        default:
          CopyAlphaRect(*from, whole, copy, 0, clip);
          break;
      }
    }
  }
}
