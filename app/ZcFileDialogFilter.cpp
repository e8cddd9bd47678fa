#include "app/ZcFileDialogFilter.h"

void BuildFileDialogFilter(ZcString& filter, const ZcString& /*className*/, int32_t /*mode*/, bool includeAllFiles,
                           bool /*allFilesFirst*/, std::vector<ZcID>& fileCodes) {
  fileCodes.clear();
  filter.Clear();
  if (includeAllFiles) filter = ZcString("All files (*.*)|*.*|");
}
