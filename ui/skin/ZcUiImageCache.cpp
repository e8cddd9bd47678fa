#include "ui/skin/ZcUiImageCache.h"

#include "app/ZcApp.h"
#include "app/ZcProfilePaths.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcPaths.h"
#include "ui/skin/ZcImageLoading.h"

namespace {

// A name beginning with '.' names a file under the resources folder.
ZcString UiImagePath(const ZcString& name) {
  ZcString path = name;
  if (!PathIsRelative(path)) return path;
  PathJoin(path, ResourcesFolder());
  ExpandUserProfile(path);
  return path;
}

}  // namespace

ZcUiImageCache& ZcUiImageCache::Global() {
  static ZcUiImageCache cache;
  return cache;
}

bool ZcUiImageCache::Find(const char* name, ZcPtr<ZcImage>& image, ZcPtr<ZcStreamingInfo>& info) {
  for (ZcUiImageCacheEntry& entry : m_Entries) {
    if (entry.stamp == 0 || entry.name.Compare(name, true) != 0) continue;
    image = entry.image;
    info = entry.info;
    entry.stamp = NextStamp();
    return true;
  }
  return false;
}

void ZcUiImageCache::Store(const char* name, const ZcPtr<ZcImage>& image, const ZcPtr<ZcStreamingInfo>& info) {
  int32_t chosen = 0;
  for (int32_t i = 1; i < kEntryCount; ++i) {
    if (m_Entries[i].stamp < m_Entries[chosen].stamp) chosen = i;
  }
  ZcUiImageCacheEntry& entry = m_Entries[chosen];
  entry.stamp = NextStamp();
  entry.image = image;
  entry.info = info;
  entry.name = ZcString(name);
}

void ZcUiImageCache::Reset() {
  for (ZcUiImageCacheEntry& entry : m_Entries) entry = ZcUiImageCacheEntry();
  m_UseCounter = 1;
}

bool GetUiImage(const char* name, ZcPtr<ZcImage>& image, ZcPtr<ZcStreamingInfo>& info) {
  ZcUiImageCache& cache = ZcUiImageCache::Global();
  if (cache.Find(name, image, info)) return false;

  const ZcString path = UiImagePath(ZcString(name));
  ZcPtr<ZcFileStream> stream = ZcMake<ZcFileStream>(path);
  if (stream->Open(ZcFileStream::kModeRead, false)) return true;

  // The file stream's name is the file name without its extension: the
  // image's title.
  const bool loaded = LoadImageFromFile(*stream, image, info);
  if (image) cache.Store(name, image, info);
  // The answer is a failure flag like the two above, so a caller can tell
  // a complete picture from a missing file or a cut one.
  return !loaded;
}
