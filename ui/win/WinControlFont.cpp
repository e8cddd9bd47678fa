#include "ui/win/WinControlFont.h"

#include <algorithm>
#include <cstring>

#include "foundation/ZcNumeric.h"
#include "ui/win/ZcWin.h"

LOGFONTA ControlFontRecord(const ZcWin& window, ZcControlFontKind kind) {
  LOGFONTA record{};
  GetObjectA(GetStockObject(SYSTEM_FONT), sizeof(record), &record);
  const ZcString& face = window.Font().Value();
  const size_t count = std::min(face.Size(), static_cast<size_t>(LF_FACESIZE - 1));
  std::memcpy(record.lfFaceName, face.Text(), count);
  record.lfFaceName[count] = '\0';
  const int32_t size = window.FontSize().Value();
  record.lfHeight = kind == ZcControlFontKind::kTextBox ? TruncToInt32(size * 1.3) : size;
  record.lfWidth = 0;
  record.lfWeight = FW_NORMAL;
  record.lfQuality = PROOF_QUALITY;
  return record;
}

HFONT CreateControlFont(const ZcWin& window, ZcControlFontKind kind) {
  const LOGFONTA record = ControlFontRecord(window, kind);
  return CreateFontIndirectA(&record);
}
