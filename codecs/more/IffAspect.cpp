/*
 * Adjusts the pixel aspect pair of an image by tables of known pairs and picture sizes, and turns
 * a pair into horizontal and vertical resolutions. The rule picks one of two tables for the
 * correction and one of two scalings for the resolution, so both calls for an image should be
 * given the same rule. Nothing is kept between calls.
 */
#include "codecs/more/IffAspect.h"

#include <limits>

namespace {

// Which pairs a row of the rules applies to.
enum class IffPairGroup : int32_t {
  kHeaderSquare,  // (10, 11), (2, 1) or any two equal values
  kBodySquare,    // (10, 11), (2, 1) or (1, 1)
  kWide,          // (88, 52) or (20, 11)
  kTall,          // (20, 44) or (10, 22)
  kReversed,      // (52, 44)
};

// A row applies only when the pair's group, both size ranges and the name condition all fit.
struct IffAspectRow {
  IffPairGroup group;
  int32_t widthLow, widthHigh, heightLow, heightHigh;  // inclusive
  bool notNamedCat;     // the file's name must not be exactly "CAT"
  IffAspectPair result;
  bool doubleX;         // the result is (2x, y) instead
};

constexpr int32_t kAnySize = std::numeric_limits<int32_t>::max();

// Tried from the top; exact sizes are rows of one width and one height.
constexpr IffAspectRow kHeaderRows[] = {
    {IffPairGroup::kHeaderSquare, 320, 392, 392, 482, true, {88, 52}, false},
    {IffPairGroup::kHeaderSquare, 640, 768, 192, 240, false, {44, 104}, false},
    {IffPairGroup::kHeaderSquare, 640, 680, 392, 420, false, {44, 52}, false},
    {IffPairGroup::kHeaderSquare, 700, 768, 392, 482, false, {44, 52}, false},
    {IffPairGroup::kHeaderSquare, 320, 320, 200, 200, false, {44, 52}, false},
    {IffPairGroup::kHeaderSquare, 188, 188, 120, 120, false, {44, 52}, false},
    {IffPairGroup::kHeaderSquare, 960, 960, 580, 580, false, {44, 52}, false},
    {IffPairGroup::kWide, 640, 768, 392, 482, false, {44, 52}, false},
    {IffPairGroup::kTall, 320, 320, 200, 200, false, {10, 12}, false},
    {IffPairGroup::kReversed, 0, kAnySize, 0, kAnySize, false, {44, 52}, false},
};

// Close to the header rows but not equal: a (1, 1) pair at 640 x 400 stays as it is here, where
// the header rows give (44, 52).
constexpr IffAspectRow kBodyRows[] = {
    {IffPairGroup::kBodySquare, 320, 392, 392, 482, true, {88, 52}, false},
    {IffPairGroup::kBodySquare, 640, 768, 192, 240, false, {44, 104}, false},
    {IffPairGroup::kBodySquare, 641, 768, 392, 482, false, {44, 52}, false},
    {IffPairGroup::kBodySquare, 320, 320, 200, 200, false, {44, 52}, false},
    {IffPairGroup::kWide, 640, 768, 392, 482, false, {44, 52}, false},
    {IffPairGroup::kTall, 320, 320, 200, 200, false, {0, 0}, true},
};

bool IffPairInGroup(IffPairGroup group, IffAspectPair p) {
  switch (group) {
    case IffPairGroup::kHeaderSquare:
      // The equality test also takes in (0, 0), which the body group does not.
      return p == IffAspectPair{10, 11} || p == IffAspectPair{2, 1} || p.x == p.y;
    case IffPairGroup::kBodySquare:
      return p == IffAspectPair{10, 11} || p == IffAspectPair{2, 1} || p == IffAspectPair{1, 1};
    case IffPairGroup::kWide:
      return p == IffAspectPair{88, 52} || p == IffAspectPair{20, 11};
    case IffPairGroup::kTall:
      return p == IffAspectPair{20, 44} || p == IffAspectPair{10, 22};
    case IffPairGroup::kReversed:
      return p == IffAspectPair{52, 44};
  }
  return false;
}

template <size_t N>
IffAspectPair IffApplyRows(const IffAspectRow (&rows)[N], IffAspectPair pair, int32_t width, int32_t height,
                           const ZcString& streamName) {
  // The first fitting row decides and its result is not tested again, so the order of rows matters
  // wherever ranges are made to overlap.
  for (const IffAspectRow& row : rows) {
    if (!IffPairInGroup(row.group, pair)) continue;
    if (width < row.widthLow || width > row.widthHigh || height < row.heightLow || height > row.heightHigh) continue;
    // Skips this row only; later rows may still apply.
    if (row.notNamedCat && streamName == ZcString("CAT")) continue;
    // With doubleX the row's own result is ignored: (10, 22) becomes (20, 22) and (20, 44) becomes
    // (40, 44).
    return row.doubleX ? IffAspectPair{2 * pair.x, pair.y} : row.result;
  }
  // A pair that no row fits comes back unchanged.
  return pair;
}

}  // namespace

IffAspectPair CorrectIffAspect(IffAspectRule rule, IffAspectPair pair, int32_t width, int32_t height,
                               const ZcString& streamName) {
  return rule == IffAspectRule::kHeader ? IffApplyRows(kHeaderRows, pair, width, height, streamName)
                                        : IffApplyRows(kBodyRows, pair, width, height, streamName);
}

bool IffAspectResolution(IffAspectRule rule, IffAspectPair pair, float& xRes, float& yRes) {
  // A zero on either side gives no ratio; xRes and yRes then keep what the caller had in them.
  if (pair.x == 0 || pair.y == 0) return false;
  float scale = 1.0f;
  if (rule == IffAspectRule::kHeader) {
    // Small pairs are scaled up, both sides alike, so the ratio stays. Under the header rule (2,
    // 1) gives 100 and 200, (10, 11) gives 110 and 100, and (44, 52) stays unscaled.
    if (pair.x <= 4 && pair.y <= 4) {
      scale = 100.0f;
    } else if (pair.x <= 20 && pair.y <= 20) {
      scale = 10.0f;
    }
  } else if (pair.x <= 9 && pair.y <= 9) {
    // The body rule has this one step only, so (10, 11) gives 11 and 10.
    scale = 100.0f;
  }
  // The sides change places because resolution is the inverse of pixel size: the wider a pixel,
  // the fewer fit across the same length.
  xRes = static_cast<float>(pair.y) * scale;
  yRes = static_cast<float>(pair.x) * scale;
  return true;
}
