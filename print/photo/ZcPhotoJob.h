#pragma once
// One run of the photo layout: the settings read afresh, the page geometry
// of the chosen printer (printable area, preview image, photo cell and
// separation) and, when printing, the document started; then the photos are
// placed and drawn, and the run finishes. A run either draws the page shown
// by the preview into the module's preview image or prints every page.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcPoint.h"
#include "print/ZcPrintItem.h"
#include "print/ZcPrintJob.h"
#include "print/photo/ZcPhotoRun.h"

class ZcPhotoFlow;
class ZcPrint;

class ZcPhotoJob {
 public:
  ZcPhotoJob(ZcPrint& module, ZcPhotoRun& run, bool print);
  ZcPhotoJob(const ZcPhotoJob&) = delete;
  ZcPhotoJob& operator=(const ZcPhotoJob&) = delete;
  ~ZcPhotoJob();

  // The whole run; true when it stopped (a printer failure, a cancel, no
  // printer, or a page that cannot be laid out).
  bool Run();

  // The cell for `cell` (dots) on a printable area of `printable` dots when
  // `photos` photos are placed: turned to suit the area, cut to it, and
  // halved along a side where two cells miss fitting by at most 8 %.
  static ZcDPoint2d FitCell(ZcDPoint2d cell, const ZcPoint& printable, int32_t photos);
  // Inches in one of a print unit: 1/25.4 for millimetres, 1/2.54 for
  // centimetres, 1 for inches and every other code.
  static double InchesPerUnit(int32_t units);

 private:
  // The printable area, the preview's place, scale and image; false when the
  // page has a side of 0 dots or no preview image with pixels can be had.
  bool PageGeometry();
  void PreviewBackground();
  void PhotoCell();
  void Separation();
  void Sampling();
  // False when there is no printer: the document frame has ended the run.
  bool StartDocument();
  void Switches();
  // Every copy of every entry laid out, loaded where needed, turned, fitted
  // and flowed onto pages; the last page centred.
  void Pass();
  // A print run's progress step; a cancel stops the run.
  void Step();
  void Place(ZcPrintItem& item, ZcPhotoFlow& flow);
  // The placed copies drawn (ZcPhotoOutput.cpp): a print run sends every
  // page to the printer, a preview run draws the page shown into the
  // module's preview image. Each copy's caption, when labels are on, comes
  // before its picture.
  void Output();
  void Caption(ZcPrintItem& entry);
  void Picture(ZcPrintItem& entry);
  // The preview handed to whoever shows it, then the page texts refreshed.
  void DeliverPreview();
  bool Finish();

  ZcPrint& m_Module;
  ZcPhotoRun& m_Run;
  // The print list's count as the run found it, for the progress report.
  int32_t m_RequestedCount = 0;
  std::unique_ptr<ZcPrintJob> m_Document;
  // The placed copies, in placement order, for the output.
  std::vector<ZcPrintItem> m_Placed;
};
