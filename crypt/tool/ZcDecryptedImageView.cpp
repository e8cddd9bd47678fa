#include "crypt/tool/ZcDecryptedImageView.h"

#include <cmath>
#include <limits>

namespace {

ZcDecryptedImageShower& Installed() {
  static ZcDecryptedImageShower shower = nullptr;
  return shower;
}

}  // namespace

ZcDecryptedImageShower InstalledDecryptedImageShower() { return Installed(); }

ZcDecryptedImageShower InstallDecryptedImageShower(ZcDecryptedImageShower shower) {
  const ZcDecryptedImageShower previous = Installed();
  Installed() = shower;
  return previous;
}

int32_t ResolutionNumber(float xRes, float yRes) {
  const double chosen = yRes > xRes ? yRes : xRes;
  if (std::isnan(chosen)) return 0;
  // A float from the file may lie anywhere: truncating one outside the
  // range would be undefined.
  const double low = std::numeric_limits<int32_t>::min();
  const double high = std::numeric_limits<int32_t>::max();
  if (chosen <= low) return std::numeric_limits<int32_t>::min();
  if (chosen >= high) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::trunc(chosen));
}
