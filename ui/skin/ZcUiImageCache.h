#pragma once
// The UI image cache: the four most recently used images decoded from image
// files by name, so a repeated request for a name returns the same image
// object without opening or decoding the file again. Callers share the
// cached images (and their streaming infos) by reference; nothing is copied.
//
// The key is the name exactly as the caller gave it (bytes compared, case
// counting), before any path expansion, so two names that lead to one file
// take two entries. Nothing checks the file again: a cached name is served
// from its entry until the entry is replaced. A missing file or a file that
// no codec reads is never cached.

#include <cstdint>

#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStreamingInfo.h"
#include "foundation/ZcString.h"
#include "image/core/ZcImage.h"

struct ZcUiImageCacheEntry {
  ZcString name;
  ZcPtr<ZcImage> image;
  ZcPtr<ZcStreamingInfo> info;
  // 0 while the entry is empty; else the use count at its last store or hit.
  int32_t stamp = 0;
};

class ZcUiImageCache {
 public:
  static constexpr int32_t kEntryCount = 4;

  // The program's one cache.
  static ZcUiImageCache& Global();

  // On a hit (the first used entry whose name equals `name`) the caller's
  // image and info take the entry's, the entry becomes the most recently
  // used, and the answer is true. Without one nothing changes.
  bool Find(const char* name, ZcPtr<ZcImage>& image, ZcPtr<ZcStreamingInfo>& info);
  // Replaces the least recently used entry (empty ones first, the lowest
  // index on a tie) with `name`, `image` and `info`.
  void Store(const char* name, const ZcPtr<ZcImage>& image, const ZcPtr<ZcStreamingInfo>& info);

  const ZcUiImageCacheEntry& Entry(int32_t index) const { return m_Entries[index]; }
  // Empties every entry and starts the use count again (for tests).
  void Reset();

 private:
  // Counts every hit and store; the stamps handed out are 2, 3, 4, ...
  int32_t NextStamp() { return ++m_UseCounter; }

  ZcUiImageCacheEntry m_Entries[kEntryCount];
  int32_t m_UseCounter = 1;
};

// The image of the image file `name`, from the cache or read from the file
// and then cached. A name beginning with '.' is relative to the resources
// folder. On a hit nothing is opened. A file that cannot be opened shows the
// file stream's alert and answers true, leaving `image`, `info` and the cache
// as they were. Otherwise `image` becomes what the read produced (null
// included; an image is titled with the file name without its extension and
// cached, even when the codec reports a failure) and `info` the streaming
// info the read used (a default one when it came in null). Answers true
// when no complete picture came: a missing file, a refused or a cut one; a
// hit and a whole read answer false.
[[nodiscard]] bool GetUiImage(const char* name, ZcPtr<ZcImage>& image, ZcPtr<ZcStreamingInfo>& info);
