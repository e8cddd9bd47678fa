#pragma once
// The print module: one ZcPrint object, held by the module pointer, that
// owns the print and page-setup dialogs, the printer choice made in them (a
// DEVMODE and a DEVNAMES block), the page geometry of that printer, the print
// list and the state of the photo layout's preview. The rest of the program
// reaches it through its PT event codes and, for a text, through PrintText.
// Its settings are not fields: they are preferences whose keys begin with Pt.
//
// ZcPrintUnitStartup appends the install hook to hook list 2 (called at once
// when the lists have already run), then the class registration, and gives
// the shell its link to PrintText (for the encryption tool).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcRect.h"
#include "image/core/ZcImage.h"
#include "print/ZcPrintItem.h"
#include "print/photo/ZcPhotoRun.h"
#include "print/photo/ZcPreviewCaptions.h"
#include "platform/win32/WinTypes.h"

class CPageSetupDialog;
class CPrintDialog;

class ZcPrint : public ZcInlineSerialization, public ZcEventRecipient {
 public:
  // The codes the module subscribes to, at priority 5, in this order.
  static constexpr int32_t kCodeCount = 31;
  static const ZcID kCodes[kCodeCount];
  static constexpr int16_t kPriority = 5;
  // Codes the module sends and does not subscribe to.
  static constexpr ZcID kResolutionText = ZcFourCC("PTn3");
  static constexpr ZcID kPageCountText = ZcFourCC("PTn4");
  static constexpr ZcID kCountLabel = ZcFourCC("PTof");
  static constexpr ZcID kPreviewSwitch = ZcFourCC("PTsw");
  static constexpr ZcID kPreviewOpened = ZcFourCC("PTdr");

  ZcPrint() = default;
  ZcPrint(const ZcPrint&) = delete;
  ZcPrint& operator=(const ZcPrint&) = delete;
  // Frees the printer blocks, deletes the dialogs, releases the images and
  // the print list; the recipient part leaves the event table.
  ~ZcPrint() override;

  ZcString ClassName() const override { return ZcString("ZcPrint"); }
  // A new module object (count 1) with this one's geometry, counts, flags,
  // print list and images (shared), but no dialogs and no printer blocks,
  // which only one object may own; subscribed to nothing. Null when memory
  // runs out. (Clone, inherited, makes a default one by class name.)
  ZcPrint* Duplicate() const;

  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  // Subscribes the recipient part to kCodes.
  void Subscribe();
  ZcEventRecipient* AsRecipient() { return this; }

  // The dialogs (ZcPrintDialogs.cpp). Each gives the dialog the kept printer
  // choice and takes back what the dialog holds afterwards, confirmed or not.
  // True when the page-setup dialog was not confirmed.
  bool PageSetup();
  // The print dialog; when confirmed, the metrics and the preview of one
  // entry (count 1), or of every entry (count 0).
  bool PrintDialogForImage();
  bool PrintDialogForImages();
  // The preview without a dialog: page information, metrics when no
  // page-setup dialog exists yet, the print dialog prepared, 'PTsw' and
  // 'PTdr' true, the preview layout, page information again.
  bool PrintDialogForPage(int32_t pictureCount);
  // The print dialog unless skipped (a cancel stops there); when shown and
  // confirmed, the metrics; then the job, unless a job or layout is running.
  // The dialog proposes the page the way the picture stands (landscape for
  // one wider than tall), so that it prints as the dialog shows it, not
  // turned a quarter turn to fill a page the other way; the choice keeps
  // the orientation it had unless the user chose another there.
  bool PrintSingleImage(bool skipDialog);
  bool PrintImagePage(bool skipDialog);
  // The same for a text; true when nothing was printed cleanly (a cancel, a
  // job under way, a failure).
  bool PrintTextWithDialog(const ZcString& text, bool skipDialog, const ZcString& title, bool withDate,
                           bool withPageNumbers, int32_t tabWidth);

  // Printer geometry (ZcPrintMetrics.cpp).
  void UpdatePrinterMetrics();
  ZcDPoint2d GetPageSize() const { return PageInches; }
  // Sends the five page-information texts in the unit of PtUnits.
  void UpdatePageInfo();
  // The page and printable sizes in inches, as the queries of 'PTnt' and
  // 'PTn2' answer them.
  ZcString PageSizeText() const;
  ZcString PrintableSizeText() const;

  // The photo layout and the print jobs. Each job sets PrintBusy for its
  // whole run and answers true when nothing was printed cleanly. The photo
  // layout (print/photo/) does nothing while LayoutSuspended or PrintBusy is
  // set; otherwise it lays out the print list and draws the preview page, or
  // prints every page.
  bool LayoutAndPrintPhotos(bool print, bool secondFlag);
  // Moves the placed rectangles of the items on `page` so that their union
  // sits in the middle of an area `width` x `height` (offsets truncated
  // toward zero); items of other pages stay. Always false.
  static bool CenterPageItems(int32_t page, std::vector<ZcPrintItem>& items, int32_t width, int32_t height);
  // What the last photo layout worked with.
  const ZcPhotoRun& PhotoRun() const { return m_PhotoRun; }
  // The preview's captions kept from run to run, made on first use.
  ZcPreviewCaptions& PreviewCaptions();
  // The image jobs (ZcPrintImageJobs.cpp), on the print list as it stands,
  // after the dialog step; both refuse while PrintBusy is set and skip
  // entries without a picture. Job A puts every picture on one page, turned
  // to the page's orientation, fitted above 0.3 in kept for its caption
  // (its folder over its name), centred. Job B gives each picture a page of
  // its own, unturned, fitted and centred across.
  bool PrintImageJobA();
  bool PrintImageJobB();
  bool PrintTextJob(const ZcString& text, const ZcString& title, bool withDate, bool withPageNumbers,
                    int32_t tabWidth);

  // The text print entry, on the module object: the metrics, the print size
  // made the whole page, the print dialog and the text job. True when nothing
  // was printed cleanly (no module, a cancel, a refusal or a failure). A
  // printer that writes a file proposes `proposedFile` where the kept choice
  // names none (ProposeOutputFile); once printed, `printedTo` (when given)
  // names the file written, empty for a printer that writes none.
  static bool PrintText(const ZcString& text, const ZcString& title, bool withDate, bool withPageNumbers,
                        int32_t tabWidth, const ZcString& proposedFile = ZcString(), ZcString* printedTo = nullptr);
  // The file a printer that writes one (Print to File) proposes in the
  // print dialog, where the kept choice names none the user named (the
  // first print, one to a printer that writes none, or one that kept an
  // earlier proposal): a file the user has seen the place of, beside the
  // text's own file, never the folder the program was started in, which
  // its own dialog would propose. An empty path proposes nothing, and
  // takes back an earlier proposal.
  void ProposeOutputFile(const ZcString& path);
  // The file the kept choice prints to; empty where it writes none.
  ZcString KeptOutputFile() const;

  // Set once a page print or a text print has shown its dialog; never
  // cleared in a run of the program.
  static bool& PrintDialogShown();

  // The nine size choices of a print unit (0 inches, 1 millimetres, 2
  // centimetres), at the print size setting's values: custom, seven presets,
  // fit to page; none for another unit.
  static ZcStringList BuildSizePresetNames(int32_t units);
  // How many of a print unit go to the inch: 1, 25.4 or 2.54; 0 for a unit
  // other than inches, millimetres or centimetres.
  static double UnitsPerInch(int32_t units);
  // The stored print width and height made the page's, in the print unit
  // (left alone in another unit); a size already there keeps its changed
  // flag. Nothing is announced.
  void FitPrintSizeToPage();
  // The size choice made Fit to Page (marked changed when it was not) and
  // told to every chooser, the module included, which lays the print list
  // out; then the stored size made the page's.
  void ChooseFitToPage();

  // The preview page image cleared in place (whoever was handed it shows an
  // empty page from then on) and let go: it holds miniatures of pictures
  // that may be decrypted. Run when a job ends, whatever its outcome, and
  // when the print dialog is cancelled; the next layout makes it anew.
  void ReleasePageImage();

  // A new printer device context for the kept printer choice, once the print
  // dialog has ever been confirmed; else (or when it cannot be made) null.
  HDC KeptChoiceDc() const;

  // Fields, as the print Parts name them.
  CPageSetupDialog* PageSetupDialog = nullptr;
  CPrintDialog* PrintDialog = nullptr;
  HGLOBAL DevMode = nullptr;
  HGLOBAL DevNames = nullptr;
  ZcDPoint2d PageInches{8.5, 11.0};
  ZcDPoint2d PrinterDpi{300.0, 300.0};
  ZcPoint PageDots{1000, 1000};
  int32_t PrintCount = 1;
  ZcDPoint2d MarginTopLeft;      // left, top (inches)
  ZcDPoint2d MarginBottomRight;  // right, bottom (inches)
  int32_t PageCount = 1;
  int32_t CurrentPage = 1;
  std::vector<ZcPrintItem> PrintItems;
  ZcPtr<ZcImage> PageImage;
  ZcPtr<ZcImage> ScratchImage;
  ZcRect PageRect;
  bool LayoutSuspended = false;
  HDC PrinterDC = nullptr;
  bool PrintBusy = false;

 private:
  using CaseHandler = ZcPtr<ZcEventData> (ZcPrint::*)(ZcID code, ZcEventRecipient* sender,
                                                      ZcPtr<ZcEventData>& payload, bool query);
  struct CodeCase {
    ZcID code;
    CaseHandler handler;
    // A command: does nothing while PrintBusy is set.
    bool command;
  };
  static const CodeCase kCases[];

  // The print commands.
  ZcPtr<ZcEventData> PrintTextCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  ZcPtr<ZcEventData> PageSetupCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  ZcPtr<ZcEventData> ImageDialogCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  ZcPtr<ZcEventData> ImagesDialogCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  ZcPtr<ZcEventData> PreviewCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  // The preview, its pages and the page texts.
  ZcPtr<ZcEventData> ClosePreviewCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  ZcPtr<ZcEventData> PrintPreviewCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  ZcPtr<ZcEventData> RedrawPreviewCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  ZcPtr<ZcEventData> PageSizeCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  ZcPtr<ZcEventData> PrintableSizeCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  ZcPtr<ZcEventData> PageCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  ZcPtr<ZcEventData> PageStepCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);

  // The image requests: a picture (a path or an image) printed by job A, or
  // a list of pictures by job B; the print list replaced by theirs, the size
  // choice made Fit to Page. The list lets its pictures go once printed.
  ZcPtr<ZcEventData> ImageRequestCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  ZcPtr<ZcEventData> ImageListCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  // What the image requests do after the dialog step: the list lets its
  // pictures go, and the page image goes too.
  void ReleasePrintedImages();

  // The layout settings (ZcPrintSettings.cpp).
  ZcPtr<ZcEventData> InterpolationCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  ZcPtr<ZcEventData> CopiesCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  ZcPtr<ZcEventData> SwitchCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  ZcPtr<ZcEventData> CenterCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  ZcPtr<ZcEventData> ColorCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  ZcPtr<ZcEventData> SeparationCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  // A query answers the size choices of the print unit held.
  ZcPtr<ZcEventData> SizeNamesCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  // The print unit: a change converts the three lengths and tells the other
  // subscribers the lengths and the new size choices.
  ZcPtr<ZcEventData> UnitsCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  // The size choice: a preset's width and height written, both announced to
  // all but the sender, one layout.
  ZcPtr<ZcEventData> SizeCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);
  // A typed width or height: the choice falls back to custom first.
  ZcPtr<ZcEventData> TypedSizeCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool);

  // How an int or bool setting takes a notification: a value of its payload
  // type is stored when it differs, then
  //  - kAlwaysLayOut: the case ends without one; the photos are laid out
  //    changed or not;
  //  - kMissingIsFalse: as kAlwaysLayOut, a missing payload standing for false;
  //  - kImmediate: the case ends without one; laid out only after a change.
  enum class SettingRule { kAlwaysLayOut, kMissingIsFalse, kImmediate };
  // One setting kept under `key` (Kind names its preference and payload
  // classes): a query answers its value; a key held by a preference of
  // another class leaves the case without an answer and changes nothing.
  template <typename Kind>
  ZcPtr<ZcEventData> SettingCase(const char* key, SettingRule rule, ZcPtr<ZcEventData>& payload, bool query);
  // A float setting: LayoutSuspended held through the case (a query too); a
  // finite value more than the preferences' tolerance from the stored one is
  // stored as the nearest float, and a stored change laid out once the flag
  // is down. With `toCustom` such a value first turns the size choice to
  // custom, in the name of `sender`.
  ZcPtr<ZcEventData> FloatSettingCase(const char* key, ZcPtr<ZcEventData>& payload, bool query,
                                      ZcEventRecipient* sender = nullptr, bool toCustom = false);

  int32_t ClampPage(int32_t page) const;
  // Sends 'PTsw' with `shown`, as the module.
  void SwitchPreview(bool shown);
  // Creates the print dialog on first use and hands it the kept choice.
  void PreparePrintDialog();
  // Runs the print dialog; takes the choice back; true when confirmed.
  bool RunPrintDialog();
  // The dialog step before a job: the dialog prepared, and unless skipped
  // run, with the metrics read after a confirmation. False after a cancel.
  bool ChooseBeforeJob(bool skipDialog);
  // The kept choice's orientation (DMORIENT_PORTRAIT or DMORIENT_LANDSCAPE),
  // and setting it; 0, and nothing set, without a device mode.
  int16_t ChoiceOrientation() const;
  void SetChoiceOrientation(int16_t orientation);

  bool m_PrintDialogConfirmed = false;
  // The output file ProposeOutputFile last put in the kept choice.
  std::string m_ProposedOutput;
  ZcPhotoRun m_PhotoRun;
  std::unique_ptr<ZcPreviewCaptions> m_PreviewCaptions;
};

// The module pointer: empty until the install hook has run.
ZcPtr<ZcPrint>& ThePrintModule();

// Hook of list 2. True: creates the module object (releasing a former one)
// and subscribes it to its 31 codes. False: nothing. Never vetoes.
bool PrintInstall(bool starting);
// Hook of list 2: with true adds "ZcPrint" with CreatePrint to the class
// registry.
bool RegisterPrintClass(bool starting);
// A new default module object (count 1), subscribed to nothing.
ZcStreamable* CreatePrint();

void ZcPrintUnitStartup();
