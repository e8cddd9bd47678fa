/*
 * Keeps one program-wide table from type name to maker function, searched in order of entry.
 * Makers must be registered before MakeImage asks for their class, otherwise it returns null.
 */
#include "image/core/ZcImageMakers.h"

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<ZcString, ZcImageMaker>>& Makers() {
  // Built on the first call, so registration works whatever the order of static initialisation.
  static std::vector<std::pair<ZcString, ZcImageMaker>> makers;
  return makers;
}

}  // namespace

void RegisterImageMaker(const ZcString& typeName, ZcImageMaker maker) {
  for (auto& entry : Makers()) {
    if (entry.first.Equals(typeName)) {
      entry.second = maker;
      return;
    }
  }
  Makers().emplace_back(typeName, maker);
}

ZcImageMaker FindImageMaker(const ZcString& typeName) {
  for (const auto& entry : Makers()) {
    if (entry.first.Equals(typeName)) return entry.second;
  }
  return nullptr;
}

ZcImage* MakeImage(const ZcString& typeName, int32_t width, int32_t height, int32_t rowBytes, void* buffer) {
  const ZcImageMaker maker = FindImageMaker(typeName);
  return maker == nullptr ? nullptr : maker(width, height, rowBytes, buffer);
}
