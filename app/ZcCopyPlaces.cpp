#include "app/ZcCopyPlaces.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/ZcPrefsFile.h"
#include "foundation/ZcPaths.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/FolderLock.h"

namespace {

int64_t Width(const ZcRect& r) { return int64_t{r.right} - r.left + 1; }
int64_t Height(const ZcRect& r) { return int64_t{r.bottom} - r.top + 1; }

// Whether a frame at `place` would leave `other` unseen, or stand over it.
bool Hides(const ZcRect& place, const ZcRect& other) {
  const int64_t step = kFramePlaceStep;
  const bool oneCorner = std::llabs(int64_t{place.left} - other.left) < step &&
                         std::llabs(int64_t{place.top} - other.top) < step;
  const bool under = other.left > place.left - step && other.top > place.top - step &&
                     other.right < place.right + step && other.bottom < place.bottom + step;
  return oneCorner || under;
}

// The steps of the `n`th place along an axis whose places run from
// `lowest` steps to `highest` (zero or fewer, zero or more): from the one
// at no step onwards, then, past the last, back from a step before it;
// round again past the lowest.
int64_t Turned(int64_t n, int64_t lowest, int64_t highest) {
  const int64_t m = n % (highest - lowest + 1);
  return m <= highest ? m : highest - m;
}

// A record as Record writes it; false for anything else (a file another
// copy was writing as it was read, one an older program left).
bool ReadRecord(const std::string& record, ZcRect& frame) {
  int left = 0, top = 0, right = 0, bottom = 0;
  char end = 0;
  if (std::sscanf(record.c_str(), "%d %d %d %d%c", &left, &top, &right, &bottom, &end) != 5 || end != '\n')
    return false;
  if (right < left || bottom < top) return false;
  frame = ZcRect(left, top, right, bottom);
  return true;
}

}  // namespace

std::string FramePlaceFileName(int32_t slot) {
  std::string name = kFramePlaceLockName;
  if (slot > 0) name += "." + std::to_string(slot);
  return name;
}

ZcRect PlaceBesideOtherCopies(const ZcRect& wanted, const std::vector<ZcRect>& others, const ZcRect& work,
                              const ZcPoint& least) {
  const int64_t step = kFramePlaceStep;
  const int64_t areaWidth = std::max<int64_t>(1, Width(work)), areaHeight = std::max<int64_t>(1, Height(work));
  const int64_t wantedWidth = std::clamp<int64_t>(Width(wanted), 1, areaWidth);
  const int64_t wantedHeight = std::clamp<int64_t>(Height(wanted), 1, areaHeight);
  const int64_t leastWidth = std::clamp<int64_t>(least.x, 1, wantedWidth);
  const int64_t leastHeight = std::clamp<int64_t>(least.y, 1, wantedHeight);
  // The frame of that size at its place held in the work area, moved by
  // steps.
  const auto at = [&](int64_t width, int64_t height, int64_t across, int64_t down) {
    const int64_t left = std::clamp<int64_t>(wanted.left, work.left, work.left + areaWidth - width) + across * step;
    const int64_t top = std::clamp<int64_t>(wanted.top, work.top, work.top + areaHeight - height) + down * step;
    return ZcRect(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + width - 1),
                  static_cast<int32_t>(top + height - 1));
  };
  const auto free = [&](const ZcRect& place) {
    return std::none_of(others.begin(), others.end(), [&](const ZcRect& other) { return Hides(place, other); });
  };
  for (int64_t smaller = 0;; ++smaller) {
    const int64_t width = std::max(leastWidth, wantedWidth - smaller * step);
    const int64_t height = std::max(leastHeight, wantedHeight - smaller * step);
    const ZcRect first = at(width, height, 0, 0);
    // The steps the work area holds each way from the first place.
    const int64_t left = -((first.left - work.left) / step);
    const int64_t right = (work.left + areaWidth - width - first.left) / step;
    const int64_t up = -((first.top - work.top) / step);
    const int64_t down = (work.top + areaHeight - height - first.top) / step;
    const int64_t across = right - left + 1, downwards = down - up + 1;
    for (int64_t lane = 0; lane < across; ++lane) {
      for (int64_t n = 0; n < downwards; ++n) {
        const ZcRect place = at(width, height, Turned(lane + n, left, right), Turned(n, up, down));
        if (free(place)) return place;
      }
    }
    if (width == leastWidth && height == leastHeight) break;
  }
  return at(wantedWidth, wantedHeight, 0, 0);
}

ZcCopyPlace::ZcCopyPlace() = default;
ZcCopyPlace::~ZcCopyPlace() = default;

void ZcCopyPlace::Take() {
  m_Others.clear();
  // The settings folder is asked for once: a slow user database is asked
  // no more for it than the start asks.
  ZcString path;
  GetPrefsFilePath(path);
  ZcString folder;
  if (!path.IsEmpty()) PathFolder(folder, path, false);
  if (folder.IsEmpty()) return;
  const std::string native = ZkNativePath(folder.Text());
  // Without the choosing (another copy kept it past the wait, or there are
  // no locks) the copy still picks from what it reads.
  m_Choosing = std::make_unique<ZkFolderLock>(native, kFramePlacesLockName);
  for (int32_t slot = 0; slot < kFramePlaceSlots; ++slot) {
    const std::string name = FramePlaceFileName(slot);
    std::string record;
    ZcRect frame;
    if (ZkHeldLockRecord(native, name, record)) {
      if (ReadRecord(record, frame)) m_Others.push_back(frame);
      continue;
    }
    if (m_Place) continue;
    auto lock = std::make_unique<ZkFolderLock>(native, name, kZkLockGraceAfterStopMs, ZkLockWait::kNone);
    if (lock->Outcome() == ZkLockOutcome::kHeld) m_Place = std::move(lock);
  }
}

void ZcCopyPlace::Record(const ZcRect& frame) {
  if (!m_Place) return;
  char text[64];
  std::snprintf(text, sizeof text, "%d %d %d %d\n", frame.left, frame.top, frame.right, frame.bottom);
  // A move of the frame comes with many messages that leave it where it was.
  if (m_Recorded == text) return;
  if (m_Place->Record(text)) m_Recorded = text;
}

void ZcCopyPlace::EndChoosing() { m_Choosing.reset(); }
