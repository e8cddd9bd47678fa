// The print module's print and page-setup dialogs: each is made on first use
// and kept; every run starts from the kept printer choice (DevMode,
// DevNames) and the choice the dialog holds afterwards is kept, confirmed or
// not. A dialog counts as confirmed when DoModal answers IDOK.

#include <cstring>
#include <string>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcValueEventData.h"
#include "platform/mfc/PrintDialogs.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/Kernel32.h"
#include "image/core/ZcImage.h"
#include "print/ZcPrint.h"

namespace {

// No selection, no page numbers, copies and collation in the device mode;
// printing to a file stays offered.
constexpr DWORD kPrintDialogFlags = PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE;
constexpr int32_t kOneEntry = 1;
constexpr int32_t kAllEntries = 0;

}  // namespace

void ZcPrint::PreparePrintDialog() {
  // Without a parent of its own: the application's main window as it is at
  // each run (the dialog is kept longer than a window it was made with).
  if (PrintDialog == nullptr) PrintDialog = new CPrintDialog(FALSE, kPrintDialogFlags);
  PrintDialog->m_pd.hDevMode = DevMode;
  PrintDialog->m_pd.hDevNames = DevNames;
}

bool ZcPrint::RunPrintDialog() {
  PreparePrintDialog();
  const bool confirmed = PrintDialog->DoModal() == IDOK;
  DevMode = PrintDialog->m_pd.hDevMode;
  DevNames = PrintDialog->m_pd.hDevNames;
  if (confirmed) {
    m_PrintDialogConfirmed = true;
  } else {
    ReleasePageImage();
  }
  return confirmed;
}

namespace {

// The three names of a DEVNAMES block (driver, device, output), each read
// within the block whatever its offsets say, and its flags; false without
// a block.
bool ReadNames(HGLOBAL block, std::string names[3], WORD* flags = nullptr) {
  if (block == nullptr || GlobalSize(block) < sizeof(DEVNAMES)) return false;
  const SIZE_T size = GlobalSize(block);
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  if (bytes == nullptr) return false;
  const auto* record = reinterpret_cast<const DEVNAMES*>(bytes);
  const WORD offsets[] = {record->wDriverOffset, record->wDeviceOffset, record->wOutputOffset};
  for (int i = 0; i < 3; ++i)
    names[i] = offsets[i] < size ? std::string(bytes + offsets[i], strnlen(bytes + offsets[i], size - offsets[i]))
                                 : std::string();
  if (flags != nullptr) *flags = record->wDefault;
  GlobalUnlock(block);
  return true;
}

// A new DEVNAMES block of these names; null where memory runs out or the
// names are too long for its offsets.
HGLOBAL WriteNames(const std::string names[3], WORD flags) {
  SIZE_T size = sizeof(DEVNAMES);
  for (int i = 0; i < 3; ++i) size += names[i].size() + 1;
  if (size > 0xFFFF) return nullptr;
  HGLOBAL block = GlobalAlloc(GHND, size);
  auto* record = block != nullptr ? static_cast<DEVNAMES*>(GlobalLock(block)) : nullptr;
  if (record == nullptr) return block != nullptr ? GlobalFree(block) : nullptr;
  WORD* offsets[] = {&record->wDriverOffset, &record->wDeviceOffset, &record->wOutputOffset};
  SIZE_T at = sizeof(DEVNAMES);
  for (int i = 0; i < 3; ++i) {
    *offsets[i] = static_cast<WORD>(at);
    std::memcpy(reinterpret_cast<char*>(record) + at, names[i].c_str(), names[i].size() + 1);
    at += names[i].size() + 1;
  }
  record->wDefault = flags;
  GlobalUnlock(block);
  return block;
}

}  // namespace

void ZcPrint::ProposeOutputFile(const ZcString& path) {
  std::string names[3];
  WORD flags = 0;
  const bool kept = ReadNames(DevNames, names, &flags);
  // A file the user named stays; one the program proposed for another text
  // gives way, whether its dialog was cancelled or printed as proposed, so
  // that a text never prints under another text's name: to this text's
  // file, or, where there is none to propose, to the printer's own default.
  if (kept && !names[2].empty() && names[2] != m_ProposedOutput) return;
  if (path.IsEmpty() && (!kept || names[2].empty())) return;
  names[2] = path.StdCopy();
  m_ProposedOutput = names[2];
  HGLOBAL proposed = WriteNames(names, flags);
  if (proposed == nullptr) return;
  if (DevNames != nullptr) GlobalFree(DevNames);
  DevNames = proposed;
}

ZcString ZcPrint::KeptOutputFile() const {
  std::string names[3];
  return ReadNames(DevNames, names) ? ZcString(names[2].c_str()) : ZcString();
}

HDC ZcPrint::KeptChoiceDc() const {
  std::string names[3];
  if (!m_PrintDialogConfirmed || !ReadNames(DevNames, names)) return nullptr;
  const std::string &driver = names[0], &device = names[1], &output = names[2];
  const DEVMODEA* mode = nullptr;
  if (DevMode != nullptr && GlobalSize(DevMode) >= sizeof(DEVMODEA))
    mode = static_cast<const DEVMODEA*>(GlobalLock(DevMode));
  HDC dc = CreateDCA(driver.c_str(), device.c_str(), output.c_str(), mode);
  if (mode != nullptr) GlobalUnlock(DevMode);
  return dc;
}

bool ZcPrint::PageSetup() {
  if (PageSetupDialog == nullptr) PageSetupDialog = new CPageSetupDialog(PSD_MARGINS, nullptr);
  PageSetupDialog->m_psd.hDevMode = DevMode;
  PageSetupDialog->m_psd.hDevNames = DevNames;
  const bool confirmed = PageSetupDialog->DoModal() == IDOK;
  DevMode = PageSetupDialog->m_psd.hDevMode;
  DevNames = PageSetupDialog->m_psd.hDevNames;
  return !confirmed;
}

bool ZcPrint::PrintDialogForImage() {
  if (RunPrintDialog()) {
    UpdatePrinterMetrics();
    PrintDialogForPage(kOneEntry);
  }
  return false;
}

bool ZcPrint::PrintDialogForImages() {
  if (RunPrintDialog()) {
    UpdatePrinterMetrics();
    PrintDialogForPage(kAllEntries);
  }
  return false;
}

bool ZcPrint::PrintDialogForPage(int32_t pictureCount) {
  UpdatePageInfo();
  PrintCount = pictureCount;
  if (PageSetupDialog == nullptr) UpdatePrinterMetrics();
  PreparePrintDialog();
  SwitchPreview(true);
  if (ZcEventQue* table = ZcEventQue::Get())
    table->Send(kPreviewOpened, AsRecipient(), ZcMake<ZcBoolEventData>(true));
  LayoutAndPrintPhotos(false, false);
  UpdatePageInfo();
  return false;
}

bool ZcPrint::ChooseBeforeJob(bool skipDialog) {
  PreparePrintDialog();
  if (skipDialog) return true;
  if (!RunPrintDialog()) return false;
  UpdatePrinterMetrics();
  return true;
}

int16_t ZcPrint::ChoiceOrientation() const {
  if (DevMode == nullptr || GlobalSize(DevMode) < sizeof(DEVMODEA)) return 0;
  const auto* mode = static_cast<const DEVMODEA*>(GlobalLock(DevMode));
  if (mode == nullptr) return 0;
  const int16_t orientation =
      (mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE
                                                                                      : DMORIENT_PORTRAIT;
  GlobalUnlock(DevMode);
  return orientation;
}

void ZcPrint::SetChoiceOrientation(int16_t orientation) {
  if (orientation == 0 || DevMode == nullptr || GlobalSize(DevMode) < sizeof(DEVMODEA)) return;
  auto* mode = static_cast<DEVMODEA*>(GlobalLock(DevMode));
  if (mode == nullptr) return;
  mode->dmFields |= DM_ORIENTATION;
  mode->dmOrientation = orientation;
  GlobalUnlock(DevMode);
}

bool ZcPrint::PrintSingleImage(bool skipDialog) {
  // The page proposed the way the picture stands: the default printer's
  // choice first, where none is kept yet.
  const ZcImage* picture = PrintItems.size() == 1 ? PrintItems[0].Image.Get() : nullptr;
  int16_t kept = 0, proposed = 0;
  if (!skipDialog && picture != nullptr) {
    if (PageSetupDialog == nullptr) UpdatePrinterMetrics();
    kept = ChoiceOrientation();
    const ZcPoint size = picture->GetDisplaySize();
    proposed = size.x > size.y ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    SetChoiceOrientation(proposed);
  }
  if (ChooseBeforeJob(skipDialog) && !PrintBusy) PrintImageJobA();
  // Kept as it was, unless the user turned the page in the dialog.
  if (kept != 0 && ChoiceOrientation() == proposed) {
    SetChoiceOrientation(kept);
    UpdatePrinterMetrics();
  }
  return false;
}

bool ZcPrint::PrintImagePage(bool skipDialog) {
  if (ChooseBeforeJob(skipDialog) && !PrintBusy) PrintImageJobB();
  return false;
}

bool ZcPrint::PrintTextWithDialog(const ZcString& text, bool skipDialog, const ZcString& title, bool withDate,
                                  bool withPageNumbers, int32_t tabWidth) {
  if (!ChooseBeforeJob(skipDialog) || PrintBusy) return true;
  return PrintTextJob(text, title, withDate, withPageNumbers, tabWidth);
}
