/*
 * Routes print events to the one module object and runs the print, preview and page commands.
 * Subscribe decides through kCodes which codes arrive, and HandleEvent picks the member function
 * for each through kCases, so a new code needs an entry in both tables. The cases work on shared
 * state, chiefly CurrentPage, PageCount and PrintBusy, and hand layout and printing to
 * LayoutAndPrintPhotos or the dialog methods. An empty pointer as a result means the event got no
 * answer. At startup the hooks are added first; PrintInstall then creates the module and
 * subscribes it.
 */
#include "print/ZcPrint.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "app/ZcShellLinks.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcNumeric.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/mfc/PrintDialogs.h"
#include "platform/win32/Kernel32.h"

// The array length is fixed by kCodeCount, so the constant and this list must change together:
// with too few entries the rest would be value-initialized, and Subscribe would register those
// too.
const ZcID ZcPrint::kCodes[kCodeCount] = {
    ZcFourCC("PTse"), ZcFourCC("PTim"), ZcFourCC("PTmu"), ZcFourCC("PTal"), ZcFourCC("PTqu"), ZcFourCC("PTcp"),
    ZcFourCC("PTsz"), ZcFourCC("PTun"), ZcFourCC("PTzz"), ZcFourCC("PTsX"), ZcFourCC("PTsY"), ZcFourCC("PTro"),
    ZcFourCC("PTtu"), ZcFourCC("PTla"), ZcFourCC("PTex"), ZcFourCC("PTca"), ZcFourCC("PTpt"), ZcFourCC("PTpr"),
    ZcFourCC("PTpd"), ZcFourCC("PTsh"), ZcFourCC("PTnt"), ZcFourCC("PTn2"), ZcFourCC("PTsp"), ZcFourCC("PTpp"),
    ZcFourCC("PTpb"), ZcFourCC("PTpf"), ZcFourCC("PTce"), ZcFourCC("PTpc"), ZcFourCC("PTsi"), ZcFourCC("PTpa"),
    ZcFourCC("PTtp"),
};

// The cases in the order the handler tests them. 'PTpr' has none.
const ZcPrint::CodeCase ZcPrint::kCases[] = {
    {ZcFourCC("PTtp"), &ZcPrint::PrintTextCase, true},
    {ZcFourCC("PTse"), &ZcPrint::PageSetupCase, true},
    {ZcFourCC("PTim"), &ZcPrint::ImageDialogCase, true},
    {ZcFourCC("PTal"), &ZcPrint::ImagesDialogCase, true},
    {ZcFourCC("PTmu"), &ZcPrint::ImagesDialogCase, true},
    {ZcFourCC("PTpd"), &ZcPrint::PreviewCase, true},
    {ZcFourCC("PTca"), &ZcPrint::ClosePreviewCase, false},
    {ZcFourCC("PTpt"), &ZcPrint::PrintPreviewCase, true},
    {ZcFourCC("PTsh"), &ZcPrint::RedrawPreviewCase, true},
    {ZcFourCC("PTnt"), &ZcPrint::PageSizeCase, false},
    {ZcFourCC("PTn2"), &ZcPrint::PrintableSizeCase, false},
    {ZcFourCC("PTpp"), &ZcPrint::PageCase, true},
    {ZcFourCC("PTpb"), &ZcPrint::PageStepCase, true},
    {ZcFourCC("PTpf"), &ZcPrint::PageStepCase, true},
    {ZcFourCC("PTqu"), &ZcPrint::InterpolationCase, false},
    {ZcFourCC("PTcp"), &ZcPrint::CopiesCase, false},
    {ZcFourCC("PTro"), &ZcPrint::SwitchCase, false},
    {ZcFourCC("PTtu"), &ZcPrint::SwitchCase, false},
    {ZcFourCC("PTla"), &ZcPrint::SwitchCase, false},
    {ZcFourCC("PTex"), &ZcPrint::SwitchCase, false},
    {ZcFourCC("PTce"), &ZcPrint::CenterCase, false},
    {ZcFourCC("PTpc"), &ZcPrint::ColorCase, false},
    {ZcFourCC("PTsp"), &ZcPrint::SeparationCase, false},
    {ZcFourCC("PTzz"), &ZcPrint::SizeNamesCase, false},
    {ZcFourCC("PTun"), &ZcPrint::UnitsCase, false},
    {ZcFourCC("PTsz"), &ZcPrint::SizeCase, false},
    {ZcFourCC("PTsX"), &ZcPrint::TypedSizeCase, false},
    {ZcFourCC("PTsY"), &ZcPrint::TypedSizeCase, false},
    {ZcFourCC("PTsi"), &ZcPrint::ImageRequestCase, true},
    {ZcFourCC("PTpa"), &ZcPrint::ImageListCase, true},
};

namespace {

constexpr ZcID kPageCode = ZcFourCC("PTpp");
constexpr ZcID kPreviousPage = ZcFourCC("PTpb");
constexpr int32_t kTextTabWidth = 8;

}  // namespace

// DevMode and DevNames are global memory blocks and the dialogs plain owning pointers, so each is
// released by hand here. A copy from Duplicate holds null in all four, which is why destroying
// both objects frees nothing twice.
ZcPrint::~ZcPrint() {
  if (DevMode != nullptr) GlobalFree(DevMode);
  DevMode = nullptr;
  if (DevNames != nullptr) GlobalFree(DevNames);
  DevNames = nullptr;
  delete PageSetupDialog;
  PageSetupDialog = nullptr;
  delete PrintDialog;
  PrintDialog = nullptr;
  ScratchImage.Reset();
  PageImage.Reset();
  while (!PrintItems.empty()) PrintItems.pop_back();
}

// Clear has to come before Reset, which gives up the pointer needed to reach the pixels. An object
// made by Duplicate shares this image, so its page is emptied as well.
void ZcPrint::ReleasePageImage() {
  if (ZcImage* page = PageImage.Get()) page->Clear();
  PageImage.Reset();
}

ZcPreviewCaptions& ZcPrint::PreviewCaptions() {
  if (!m_PreviewCaptions) m_PreviewCaptions = std::make_unique<ZcPreviewCaptions>();
  return *m_PreviewCaptions;
}

// The copy constructor is deleted, so each field is carried over by hand, and a field added to the
// class stays at its default in the copy until it is listed here. PrinterDC, the confirmed flag,
// the proposed output file, the last photo run and the captions are left at their defaults.
ZcPrint* ZcPrint::Duplicate() const {
  ZcPrint* copy = new (std::nothrow) ZcPrint();
  if (copy == nullptr) return nullptr;
  copy->PageInches = PageInches;
  copy->PrinterDpi = PrinterDpi;
  copy->PageDots = PageDots;
  copy->PrintCount = PrintCount;
  copy->MarginTopLeft = MarginTopLeft;
  copy->MarginBottomRight = MarginBottomRight;
  copy->PageCount = PageCount;
  copy->CurrentPage = CurrentPage;
  copy->PrintItems = PrintItems;
  copy->PageImage = PageImage;
  copy->ScratchImage = ScratchImage;
  copy->PageRect = PageRect;
  copy->LayoutSuspended = LayoutSuspended;
  copy->PrintBusy = PrintBusy;
  return copy;
}

void ZcPrint::Subscribe() {
  ZcEventQue* table = ZcEventQue::Get();
  if (table == nullptr) return;
  for (ZcID code : kCodes) table->AddRecipient(code, AsRecipient(), kPriority);
}

ZcPtr<ZcEventData> ZcPrint::HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                        bool query) {
  // Codes are unique in kCases, so the first match is the only one. 'PTpr' is subscribed but has
  // no entry and ends at the next test with an empty answer.
  const CodeCase* found = std::find_if(std::begin(kCases), std::end(kCases),
                                       [code](const CodeCase& entry) { return entry.code == code; });
  if (found == std::end(kCases)) return ZcPtr<ZcEventData>();
  // While a job or the photo layout runs (its progress pumps messages), no
  // command starts another.
  if (found->command && !query && PrintBusy) return ZcPtr<ZcEventData>();
  // The dialogs pump messages, and a quit carried out there releases the
  // module: it lives on until its case is done.
  ZcPtr<ZcPrint> self(this);
  // Only notifications of command entries are held back by PrintBusy. During a job a 'PTpp' query
  // still gets its page number while a 'PTpp' notification is dropped, and a setting such as
  // 'PTqu' reaches its case either way.
  return (this->*found->handler)(code, sender, payload, query);
}

// The reference lets callers set the flag directly. It is one flag for the whole program, not one
// per ZcPrint object.
bool& ZcPrint::PrintDialogShown() {
  static bool shown = false;
  return shown;
}

// ---------------------------------------------------------------------------
// The print commands: a query does nothing.

ZcPtr<ZcEventData> ZcPrint::PrintTextCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) {
  if (query) return ZcPtr<ZcEventData>();
  // PrintText is static and works on the object in ThePrintModule. The event supplies only the
  // text: the title is empty, date and page numbers are off, tabs are 8 wide and no output file is
  // proposed. The result is dropped, so the sender does not learn of a cancel or failure.
  auto* text = ZcEventCast<ZcStringEventData>(payload);
  ZcCheck(text != nullptr);
  // Without a text there is nothing to print.
  if (text != nullptr) PrintText(text->text, ZcString(), false, false, kTextTabWidth);
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcPrint::PageSetupCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) {
  if (!query) PageSetup();
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcPrint::ImageDialogCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) {
  if (query) return ZcPtr<ZcEventData>();
  // Set before the dialog opens, and nothing in this case restores the former page after a cancel.
  CurrentPage = 1;
  PrintDialogForImage();
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcPrint::ImagesDialogCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) {
  if (query) return ZcPtr<ZcEventData>();
  CurrentPage = 1;
  PrintDialogForImages();
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcPrint::PreviewCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) {
  // The count 0 stands for every entry of the print list, not for none.
  if (!query) PrintDialogForPage(0);
  return ZcPtr<ZcEventData>();
}

// ---------------------------------------------------------------------------
// The preview, its pages and the page texts.

int32_t ZcPrint::ClampPage(int32_t page) const { return ClampInt(page, 1, PageCount); }

void ZcPrint::SwitchPreview(bool shown) {
  // 'PTsw' is not in kCodes, so the module does not receive its own announcement.
  if (ZcEventQue* table = ZcEventQue::Get()) table->Send(kPreviewSwitch, AsRecipient(), ZcMake<ZcBoolEventData>(shown));
}

ZcPtr<ZcEventData> ZcPrint::ClosePreviewCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool) {
  // A query closes it too.
  SwitchPreview(false);
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcPrint::PrintPreviewCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) {
  if (query) return ZcPtr<ZcEventData>();
  // The first argument selects printing over drawing the preview page. The result is ignored, so
  // the preview closes even when nothing was printed.
  LayoutAndPrintPhotos(true, false);
  SwitchPreview(false);
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcPrint::RedrawPreviewCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) {
  if (!query) LayoutAndPrintPhotos(false, false);
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcPrint::PageSizeCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) {
  // Here the test is the reverse of the commands': only a query is answered, and a notification
  // does nothing.
  if (!query) return ZcPtr<ZcEventData>();
  return ZcMake<ZcStringEventData>(PageSizeText());
}

ZcPtr<ZcEventData> ZcPrint::PrintableSizeCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) {
  if (!query) return ZcPtr<ZcEventData>();
  return ZcMake<ZcStringEventData>(PrintableSizeText());
}

ZcPtr<ZcEventData> ZcPrint::PageCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) {
  if (query) {
    // The page count may have shrunk since the page was chosen, so the query also stores the
    // corrected page. With CurrentPage 5 and PageCount 3 it stores and answers 3.
    CurrentPage = ClampPage(CurrentPage);
    return ZcMake<ZcInt32EventData>(CurrentPage);
  }
  auto* page = ZcEventCast<ZcInt32EventData>(payload);
  if (page == nullptr) return ZcPtr<ZcEventData>();
  const int32_t asked = page->value;
  // With PageCount 3, a request for 7 stores 3 and the 3 is sent out below. A 3 arriving here
  // clamps to itself, so a correction never causes another one.
  CurrentPage = ClampPage(asked);
  // Everyone, the sender of the number out of range included, learns the
  // page shown.
  if (CurrentPage != asked) {
    if (ZcEventQue* table = ZcEventQue::Get())
      table->Send(kPageCode, AsRecipient(), ZcMake<ZcInt32EventData>(CurrentPage));
  }
  LayoutAndPrintPhotos(false, false);
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcPrint::PageStepCase(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>&, bool query) {
  if (query) return ZcPtr<ZcEventData>();
  // Only 'PTpb' and 'PTpf' lead here, so any code but the first means forward. At the ends the
  // clamp holds the page: back from page 1 gives 0, which becomes 1, and the page is still
  // announced.
  CurrentPage = ClampPage(CurrentPage + (code == kPreviousPage ? -1 : 1));
  // Sent in the name of the stepping control, which needs no answer; this
  // module hears it and lays the page out.
  if (ZcEventQue* table = ZcEventQue::Get()) table->Send(kPageCode, sender, ZcMake<ZcInt32EventData>(CurrentPage));
  LayoutAndPrintPhotos(false, false);
  return ZcPtr<ZcEventData>();
}





// ---------------------------------------------------------------------------
// The module.

ZcPtr<ZcPrint>& ThePrintModule() {
  // Constructed on the first call, so it can be used whatever order the static objects of other
  // source files are initialized in.
  static ZcPtr<ZcPrint> module;
  return module;
}

ZcStreamable* CreatePrint() { return new (std::nothrow) ZcPrint(); }

bool PrintInstall(bool starting) {
  if (!starting) return false;
  // Without memory the program runs on without printing: the codes go
  // unanswered.
  ZcPrint* module = new (std::nothrow) ZcPrint();
  // Reset comes before Subscribe, so a former module whose last reference goes here has left the
  // event table before the new one enters it. After a failed allocation the pointer is empty.
  ThePrintModule().Reset(module);
  if (module != nullptr) module->Subscribe();
  return false;
}

bool RegisterPrintClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcPrint"), &CreatePrint);
  return false;
}

namespace {

// The encryption tool's way to the text print.
class TextPrintLink : public ZcTextPrintLink {
 public:
  // Passes the result through unchanged, so true means here too that nothing was printed cleanly.
  bool PrintText(const ZcString& text, const ZcString& title, bool withDate, bool withPageNumbers, int32_t tabWidth,
                 const ZcString& proposedFile, ZcString& printedTo) override {
    return ZcPrint::PrintText(text, title, withDate, withPageNumbers, tabWidth, proposedFile, &printedTo);
  }
};

}  // namespace

void ZcPrintUnitStartup() {
  AddInstallHook(&PrintInstall);
  AddClassRegistrationHook(&RegisterPrintClass);
  // The shell is given only the address, so the link must outlive this function; a static local
  // lasts until the program ends.
  static TextPrintLink link;
  InstallTextPrintLink(&link);
}
