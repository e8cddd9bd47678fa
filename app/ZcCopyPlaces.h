#pragma once
// Where the frames of the copies of the program stand, so that a copy that
// opens is seen beside the copies still open, whatever order they opened
// and closed in: each copy holds a place of its own by the lock of a file
// of the settings folder ("PellorySafeWindowPlace", then ".1" on), which
// goes with the copy that holds it, killed or not, and records in that file
// where its frame stands as the display shows it. A copy that opens reads
// where the copies holding the other places stand and picks a place none
// of them stands at (PlaceBesideOtherCopies), all under one more lock
// ("PellorySafeWindowPlaces"), so that two copies opening at once do not
// pick one place. The settings folder is the user's own: no other user can
// take or write these files.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ZcRect.h"

class ZkFolderLock;

inline constexpr char kFramePlaceLockName[] = "PellorySafeWindowPlace";
inline constexpr char kFramePlacesLockName[] = "PellorySafeWindowPlaces";
inline constexpr int32_t kFramePlaceSlots = 64;
inline constexpr int32_t kFramePlaceStep = 32;

// The name of the `slot`th place's file: kFramePlaceLockName, then ".1" on.
std::string FramePlaceFileName(int32_t slot);

// Where a copy's frame opens (right and bottom inclusive, as the display
// shows it, frame and all) beside the frames of the copies still open
// (`others`), inside the work area `work` (inclusive too): `wanted` held in
// the work area where it is free, else the first free place a step
// (kFramePlaceStep) right and down from it, then a step further, and so on,
// turning left or up where a step would leave the work area (a step left or
// up of `wanted`, then further); then the same places a step further right,
// and so on. Where no place of that size is free, the same a step smaller
// each way, but never smaller than `least`. A place is not free where
// another frame's top-left corner stands within a step of its own (the one
// over the other, their title bars one), or the other frame lies under it
// all but less than a step (it would not be seen). Where no place is free
// even at the least size (more copies than the work area has room for),
// `wanted` held in the work area.
ZcRect PlaceBesideOtherCopies(const ZcRect& wanted, const std::vector<ZcRect>& others, const ZcRect& work,
                              const ZcPoint& least);

// A copy's place among the others', held for as long as it lives.
class ZcCopyPlace {
 public:
  ZcCopyPlace();
  ~ZcCopyPlace();
  ZcCopyPlace(const ZcCopyPlace&) = delete;
  ZcCopyPlace& operator=(const ZcCopyPlace&) = delete;

  // Takes the lock of the choosing (waited for as every lock is, bounded),
  // reads where the copies holding places stand and takes the first free
  // place's lock (none where every place is held, or the settings folder
  // has none or no locks: the copy then only reads). The choosing is held
  // until EndChoosing, once the copy has recorded where it stands.
  void Take();
  // Where the copies that hold the other places stand, as they recorded it.
  const std::vector<ZcRect>& Others() const { return m_Others; }
  // Records where the copy's frame stands (as the display shows it), for
  // the copies that open after it; nothing without a place of its own.
  void Record(const ZcRect& frame);
  void EndChoosing();

 private:
  std::unique_ptr<ZkFolderLock> m_Choosing;
  std::unique_ptr<ZkFolderLock> m_Place;
  std::vector<ZcRect> m_Others;
  std::string m_Recorded;
};
