/*
 * Turns a file name into a numeric id, finds the program resource under that id and hands out its
 * bytes in place. Successful lookups go into one process-wide list that is searched by name before
 * the resources are.
 */
#include "app/ZcResourceImages.h"

#include "app/ZcNotices.h"
#include "app/ZcProcessHandles.h"
#include "platform/kernel/ResourceIds.h"
#include "platform/win32/Kernel32.h"

namespace {

std::vector<ZcResourceImageEntry>& Cache() {
  static std::vector<ZcResourceImageEntry> cache;
  return cache;
}

const ZcResourceImageEntry* FindCached(const ZcString& name) {
  for (const ZcResourceImageEntry& entry : Cache()) {
    // The pointer goes into the vector, so it holds only until the next insertion or clearing; the
    // caller reads it at once.
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

void WarnMissing(const ZcString& name) {
  ZcString detail(name);
  detail.AppendText(" Res ");
  detail.AppendInt(ResourceNumber(name), 0, false, true);
  ShowWarningBox(ZcString("Error"), ZcString("Cannot load resource image"), detail);
}

}  // namespace

int32_t ResourceNameHash(const ZcString& name, int32_t modulus) {
  return ZkResourceNameHash(name.Text(), name.Size(), modulus);
}

int32_t ResourceNumber(const ZcString& name) { return ZkResourceNumberForName(name.Text(), name.Size()); }

// Number 80000 gives id 14464 (80000 - 65536). Names whose hashes leave the same remainder share
// an id and so find the same resource.
uint16_t ResourceId(const ZcString& name) { return ZkResourceIdForName(name.Text(), name.Size()); }

const unsigned char* LoadResourceImage(const ZcString& name, uint32_t& size) {
  if (const ZcResourceImageEntry* cached = FindCached(name)) {
    size = cached->size;
    return cached->data;
  }
  HMODULE module = ProgramInstanceHandle;
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(ResourceId(name)), "DATARESOURCE");
  if (!found) {
    WarnMissing(name);
    return nullptr;
  }
  size = SizeofResource(module, found);
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return nullptr;
  // The pointer needs no unlocking and lasts as long as the module stays loaded, so the cache can
  // keep it.
  const auto* data = static_cast<const unsigned char*>(LockResource(loaded));
  Cache().push_back({data, name, size});
  return data;
}

const std::vector<ZcResourceImageEntry>& ResourceImageCache() { return Cache(); }

void ForgetResourceImages() { Cache().clear(); }
