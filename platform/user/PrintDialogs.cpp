// The print and page-setup dialogs over the display backend's print service,
// the printer choice in its DEVMODEA and DEVNAMES blocks, and printer device
// contexts for the printers the backend offers.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/backend/Backend.h"
#include "platform/gdi/PaperSizes.h"
#include "platform/gdi/PrinterDc.h"
#include "platform/user/UserState.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/Kernel32.h"

namespace {

// A printer that reports no hard margins still gets these (thousandths of an
// inch), so every printer lays out the same pages.
constexpr LONG kLeastMargin = 250;
constexpr const char* kDriverName = "winspool";

HWND LivePrintOwner(HWND owner) { return owner != nullptr && ZuGet(owner) != nullptr ? owner : nullptr; }

LONG ToDots(double inches) { return static_cast<LONG>(std::lround(inches * kZgPrinterDpi)); }

// Locks a global block for the life of the object.
template <typename T>
class Locked {
 public:
  explicit Locked(HGLOBAL block) : m_Block(block) {
    if (block != nullptr && GlobalSize(block) >= sizeof(T)) m_Data = static_cast<T*>(GlobalLock(block));
  }
  ~Locked() {
    if (m_Data != nullptr) GlobalUnlock(m_Block);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  T* operator->() const { return m_Data; }
  T* Get() const { return m_Data; }

 private:
  HGLOBAL m_Block;
  T* m_Data = nullptr;
};

// The text at a DEVNAMES offset, kept inside the block.
std::string NameAt(HGLOBAL block, WORD offset) {
  const SIZE_T size = GlobalSize(block);
  if (offset >= size) return std::string();
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  if (bytes == nullptr) return std::string();
  const std::string text(bytes + offset, strnlen(bytes + offset, size - offset));
  GlobalUnlock(block);
  return text;
}

// What a printer starts from: its own paper and orientation.
void StartFrom(const ZbPrinter& printer, ZbPrintChoice& choice) {
  choice.printer = printer.name;
  choice.paper = printer.paper;
  choice.paperWidth = printer.paperWidth;
  choice.paperLength = printer.paperLength;
  choice.orientation = printer.orientation;
}

// The choice the blocks hold; the default printer's when there are none.
// False when they name no printer and there is no default one.
bool ReadChoice(HGLOBAL devMode, HGLOBAL devNames, ZbPrintChoice& choice, ZbPrinter& printer) {
  std::string name;
  if (devNames != nullptr) {
    Locked<DEVNAMES> names(devNames);
    if (names.Get() != nullptr) {
      const WORD device = names->wDeviceOffset, output = names->wOutputOffset;
      name = NameAt(devNames, device);
      choice.output = NameAt(devNames, output);
    }
  }
  Locked<DEVMODEA> mode(devMode);
  if (name.empty() && mode.Get() != nullptr) {
    const auto* device = reinterpret_cast<const char*>(mode->dmDeviceName);
    name = std::string(device, strnlen(device, CCHDEVICENAME));
  }
  ZbBackend& backend = ZbCurrent();
  if (!(name.empty() ? backend.DefaultPrinter(printer) : backend.FindPrinter(name, printer))) return false;
  StartFrom(printer, choice);
  if (mode.Get() == nullptr) return true;
  const DWORD fields = mode->dmFields;
  if ((fields & DM_PAPERSIZE) && mode->dmPaperSize > 0 && mode->dmPaperSize != choice.paper) {
    choice.paper = mode->dmPaperSize;
    choice.paperWidth = 0;
    choice.paperLength = 0;
  }
  if ((fields & DM_PAPERWIDTH) && mode->dmPaperWidth > 0) choice.paperWidth = mode->dmPaperWidth;
  if ((fields & DM_PAPERLENGTH) && mode->dmPaperLength > 0) choice.paperLength = mode->dmPaperLength;
  if (fields & DM_ORIENTATION) choice.orientation = mode->dmOrientation;
  if ((fields & DM_COPIES) && mode->dmCopies > 0) choice.copies = mode->dmCopies;
  if (fields & DM_COLLATE) choice.collate = mode->dmCollate != 0;
  return true;
}

// Replaces `block` by a new one of `size` bytes unless it is one of at
// least that size already; false when no memory is left.
bool EnsureBlock(HGLOBAL& block, SIZE_T size) {
  if (block != nullptr && GlobalSize(block) >= size) return true;
  HGLOBAL fresh = GlobalAlloc(GHND, size);
  if (fresh == nullptr) return false;
  if (block != nullptr) GlobalFree(block);
  block = fresh;
  return true;
}

// Writes the choice into the record's blocks, making or replacing them as
// needed.
bool WriteChoice(const ZbPrintChoice& choice, bool isDefault, HGLOBAL& devMode, HGLOBAL& devNames) {
  if (!EnsureBlock(devMode, sizeof(DEVMODEA))) return false;
  {
    Locked<DEVMODEA> mode(devMode);
    std::memset(mode.Get(), 0, sizeof(DEVMODEA));
    std::memcpy(mode->dmDeviceName, choice.printer.data(),
                std::min<size_t>(choice.printer.size(), CCHDEVICENAME - 1));
    mode->dmSpecVersion = 0x0401;
    mode->dmSize = sizeof(DEVMODEA);
    mode->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_PRINTQUALITY |
                     DM_YRESOLUTION | DM_COLLATE;
    mode->dmOrientation = choice.orientation;
    mode->dmPaperSize = choice.paper;
    SHORT width = 0, length = 0;
    ZgPaperTenthsOfMm(choice.paper, width, length);
    mode->dmPaperWidth = choice.paperWidth > 0 ? choice.paperWidth : width;
    mode->dmPaperLength = choice.paperLength > 0 ? choice.paperLength : length;
    if (mode->dmPaperWidth <= 0) mode->dmFields &= ~DM_PAPERWIDTH;
    if (mode->dmPaperLength <= 0) mode->dmFields &= ~DM_PAPERLENGTH;
    mode->dmCopies = choice.copies;
    mode->dmPrintQuality = kZgPrinterDpi;
    mode->dmYResolution = kZgPrinterDpi;
    mode->dmCollate = choice.collate ? 1 : 0;
  }
  // The names: "winspool", the printer, the output, each with its NUL.
  const std::string names[] = {kDriverName, choice.printer, choice.output};
  SIZE_T size = sizeof(DEVNAMES);
  for (const std::string& name : names) size += name.size() + 1;
  if (size > 0xFFFF) return false;
  HGLOBAL fresh = GlobalAlloc(GHND, size);
  if (fresh == nullptr) return false;
  auto* record = static_cast<DEVNAMES*>(GlobalLock(fresh));
  WORD* offsets[] = {&record->wDriverOffset, &record->wDeviceOffset, &record->wOutputOffset};
  SIZE_T at = sizeof(DEVNAMES);
  for (size_t i = 0; i < 3; ++i) {
    *offsets[i] = static_cast<WORD>(at);
    std::memcpy(reinterpret_cast<char*>(record) + at, names[i].c_str(), names[i].size() + 1);
    at += names[i].size() + 1;
  }
  record->wDefault = isDefault ? DN_DEFAULTPRN : 0;
  GlobalUnlock(fresh);
  if (devNames != nullptr) GlobalFree(devNames);
  devNames = fresh;
  return true;
}

// A printer's hard margins in thousandths of an inch, with the least
// margins for one that reports none.
RECT HardMargins(const ZbPrinter& printer) {
  const RECT& m = printer.hardMargins;
  if (m.left == 0 && m.top == 0 && m.right == 0 && m.bottom == 0)
    return RECT{kLeastMargin, kLeastMargin, kLeastMargin, kLeastMargin};
  return m;
}

// The sheet in dots of the paper and orientation a device mode gives.
SIZE SheetDots(const ZbPrinter& printer, const DEVMODEA* mode) {
  SHORT code = printer.paper;
  SHORT orientation = printer.orientation;
  if (mode != nullptr && (mode->dmFields & DM_PAPERSIZE) && mode->dmPaperSize > 0) code = mode->dmPaperSize;
  if (mode != nullptr && (mode->dmFields & DM_ORIENTATION)) orientation = mode->dmOrientation;
  ZgPaper paper;
  if (!ZgPaperSize(code, paper)) ZgPaperSize(DMPAPER_LETTER, paper);
  double width = paper.millimetres ? paper.width / 25.4 : paper.width;
  double height = paper.millimetres ? paper.height / 25.4 : paper.height;
  if (code == printer.paper && printer.paperWidth > 0 && printer.paperLength > 0) {
    width = printer.paperWidth / 254.0;
    height = printer.paperLength / 254.0;
  }
  if (mode != nullptr && (mode->dmFields & DM_PAPERWIDTH) && mode->dmPaperWidth > 0)
    width = mode->dmPaperWidth / 254.0;
  if (mode != nullptr && (mode->dmFields & DM_PAPERLENGTH) && mode->dmPaperLength > 0)
    height = mode->dmPaperLength / 254.0;
  if (orientation == DMORIENT_LANDSCAPE && height > width) std::swap(width, height);
  return SIZE{ToDots(width), ToDots(height)};
}

HDC CreatePrinterDC(const ZbPrinter& printer, const std::string& output, const DEVMODEA* mode) {
  const RECT margins = HardMargins(printer);
  ZgPrinterSetup setup;
  setup.printer = printer.name;
  setup.output = output;
  setup.sheet = SheetDots(printer, mode);
  setup.hardMargins = RECT{ToDots(margins.left / 1000.0), ToDots(margins.top / 1000.0),
                           ToDots(margins.right / 1000.0), ToDots(margins.bottom / 1000.0)};
  // The display in use when the document is finished prints it.
  auto submit = [](const ZgPrintDocument& document, const std::string& name, const std::string& to) {
    return ZbCurrent().PrintDocument(document, name, to);
  };
  return ZgCreatePrinterDC(setup, submit);
}

HDC CreateDCForBlocks(HGLOBAL devMode, HGLOBAL devNames) {
  WORD deviceOffset = 0, outputOffset = 0;
  {
    Locked<DEVNAMES> names(devNames);
    if (names.Get() == nullptr) return nullptr;
    deviceOffset = names->wDeviceOffset;
    outputOffset = names->wOutputOffset;
  }
  const std::string device = NameAt(devNames, deviceOffset);
  const std::string output = NameAt(devNames, outputOffset);
  Locked<DEVMODEA> mode(devMode);
  return CreateDCA(kDriverName, device.c_str(), output.c_str(), mode.Get());
}

// Margins given in hundredths of a millimetre, as thousandths of an inch.
LONG ToThousandths(LONG hundredthsOfMm) {
  return static_cast<LONG>(std::lround(hundredthsOfMm * 1000.0 / 2540.0));
}

}  // namespace

HDC CreateDCA(LPCSTR /*driver*/, LPCSTR device, LPCSTR output, const DEVMODEA* init) {
  ZbPrinter printer;
  if (device == nullptr || !ZbCurrent().FindPrinter(device, printer)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  return CreatePrinterDC(printer, output ? output : "", init);
}

BOOL PrintDlgA(LPPRINTDLGA pd) {
  if (pd == nullptr) return FALSE;
  ZbPrintChoice choice;
  ZbPrinter printer;
  if (pd->Flags & PD_RETURNDEFAULT) {
    if (pd->hDevMode != nullptr || pd->hDevNames != nullptr || !ZbCurrent().DefaultPrinter(printer)) return FALSE;
    StartFrom(printer, choice);
    if (!WriteChoice(choice, true, pd->hDevMode, pd->hDevNames)) return FALSE;
  } else {
    if (!ReadChoice(pd->hDevMode, pd->hDevNames, choice, printer)) return FALSE;
    // The dialog holds blocks for the printer it shows, also when cancelled.
    if ((pd->hDevMode == nullptr || pd->hDevNames == nullptr) &&
        !WriteChoice(choice, false, pd->hDevMode, pd->hDevNames))
      return FALSE;
    if (!ZbCurrent().ShowPrintDialog(LivePrintOwner(pd->hwndOwner), pd->Flags, choice)) return FALSE;
    if (!WriteChoice(choice, false, pd->hDevMode, pd->hDevNames)) return FALSE;
  }
  pd->nCopies = static_cast<WORD>(choice.copies);
  if (pd->Flags & PD_RETURNDC) pd->hDC = CreateDCForBlocks(pd->hDevMode, pd->hDevNames);
  return TRUE;
}

BOOL PageSetupDlgA(LPPAGESETUPDLGA psd) {
  if (psd == nullptr) return FALSE;
  // Everything comes back in thousandths of an inch.
  if ((psd->Flags & PSD_INHUNDREDTHSOFMILLIMETERS) && !(psd->Flags & PSD_INTHOUSANDTHSOFINCHES)) {
    RECT& m = psd->rtMargin;
    m = RECT{ToThousandths(m.left), ToThousandths(m.top), ToThousandths(m.right), ToThousandths(m.bottom)};
  }
  psd->Flags = (psd->Flags & ~PSD_INHUNDREDTHSOFMILLIMETERS) | PSD_INTHOUSANDTHSOFINCHES;

  ZbPrintChoice choice;
  ZbPrinter printer;
  bool confirmed = true;
  if (psd->Flags & PSD_RETURNDEFAULT) {
    if (psd->hDevMode != nullptr || psd->hDevNames != nullptr || !ZbCurrent().DefaultPrinter(printer)) return FALSE;
    StartFrom(printer, choice);
    if (!WriteChoice(choice, true, psd->hDevMode, psd->hDevNames)) return FALSE;
  } else {
    if (!ReadChoice(psd->hDevMode, psd->hDevNames, choice, printer)) return FALSE;
    if ((psd->hDevMode == nullptr || psd->hDevNames == nullptr) &&
        !WriteChoice(choice, false, psd->hDevMode, psd->hDevNames))
      return FALSE;
    choice.margins = (psd->Flags & PSD_MARGINS) ? psd->rtMargin : HardMargins(printer);
    confirmed = ZbCurrent().ShowPageSetupDialog(LivePrintOwner(psd->hwndOwner), psd->Flags, choice);
    if (confirmed) {
      if (!WriteChoice(choice, false, psd->hDevMode, psd->hDevNames)) return FALSE;
      // No margin narrower than the printer's own.
      const RECT least = HardMargins(printer);
      psd->rtMargin = RECT{std::max(choice.margins.left, least.left), std::max(choice.margins.top, least.top),
                           std::max(choice.margins.right, least.right),
                           std::max(choice.margins.bottom, least.bottom)};
    }
  }
  if (psd->Flags & PSD_MINMARGINS) psd->rtMinMargin = HardMargins(printer);
  const SIZE sheet = SheetDots(printer, Locked<DEVMODEA>(psd->hDevMode).Get());
  psd->ptPaperSize = POINT{static_cast<LONG>(std::lround(sheet.cx * 1000.0 / kZgPrinterDpi)),
                           static_cast<LONG>(std::lround(sheet.cy * 1000.0 / kZgPrinterDpi))};
  return confirmed ? TRUE : FALSE;
}
