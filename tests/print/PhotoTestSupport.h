#pragma once
// Whole runs of the photo layout: a module on Letter paper at 300 dpi, shell
// services that show nothing and serve print runs a progress manager, and a
// watcher of the progress steps.

#include <cmath>
#include <string>
#include <vector>

#include "app/ZcProgressMgr.h"
#include "codecs/common/ZcCodecPng.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcShellServices.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "tests/print/PrintTestSupport.h"
#include "ui/skin/ZcUiImageCache.h"

inline std::string RectText(const ZcRect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

// Shows nothing; its progress manager serves print runs.
class PhotoServices : public ZcDefaultShellServices {
 public:
  PhotoServices() { SetEcho(false); }
  ZcProgressMgr* GetProgressMgr() override { return progress.Get(); }
  bool ShowMessage(const ZcString& title, const ZcString& text, int32_t kind, int32_t history) override {
    shown.push_back(title.StdCopy());
    if (watchedDc != nullptr) dcHeld.push_back(*watchedDc != nullptr);
    return ZcDefaultShellServices::ShowMessage(title, text, kind, history);
  }
  ZcPtr<ZcProgressMgr> progress = ZcPtr<ZcProgressMgr>::Adopt(new ZcProgressMgr());
  std::vector<std::string> shown;
  // When set: whether the module held a printer context at each message.
  const HDC* watchedDc = nullptr;
  std::vector<bool> dcHeld;
};

// The steps a print run reports (its position times the step count), and a
// cancel asked for at one of them.
class PhotoStepWatcher : public ZcEventRecipient {
 public:
  explicit PhotoStepWatcher(int32_t count) : m_Count(count) { ZcEventQue::Get()->AddRecipient(Code("PRmn"), this, 9); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) override {
    auto* position = ZcEventCast<ZcFloatEventData>(payload);
    if (query || position == nullptr) return nullptr;
    const int32_t step = static_cast<int32_t>(std::lround(position->value * m_Count));
    steps.push_back(step);
    if (step == cancelAt) ZcEventQue::Get()->Send(Code("PGca"), nullptr, nullptr, false);
    return nullptr;
  }
  std::vector<int32_t> steps;
  int32_t cancelAt = -1;

 private:
  int32_t m_Count;
};

// The PNG codec alone in the codec list, and an empty image cache, for the
// life of the scope; the list is put back as it was.
class PngCodec {
 public:
  PngCodec() {
    // The program's own makers of typed images, which the codec reads into.
    RegisterTypedImageMakers();
    for (uint32_t i = 0; i < GetCodecList().Count(); ++i) m_Saved.push_back(GetCodecList().At(i));
    ZcUiImageCache::Global().Reset();
    GetCodecList().ReleaseAll();
    GetCodecList().Append(ZcPtr<ZcCodec>::Adopt(new ZcCodecPng()));
  }
  ~PngCodec() {
    GetCodecList().ReleaseAll();
    for (const ZcPtr<ZcCodec>& codec : m_Saved) GetCodecList().Append(codec);
    ZcUiImageCache::Global().Reset();
  }
  PngCodec(const PngCodec&) = delete;
  PngCodec& operator=(const PngCodec&) = delete;

 private:
  std::vector<ZcPtr<ZcCodec>> m_Saved;
};

class PhotoRunTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    m_Previous = InstallShellServices(&services);
    Letter();
  }
  // Letter at 300 dpi, quarter-inch margins: 2401 x 3151 printable.
  void Letter() {
    module->PageDots = ZcPoint(2550, 3300);
    module->PrinterDpi = ZcDPoint2d(300, 300);
    module->MarginTopLeft = ZcDPoint2d(0.25, 0.25);
    module->MarginBottomRight = ZcDPoint2d(0.25, 0.25);
  }
  void TearDown() override {
    InstallShellServices(m_Previous);
    PrintTest::TearDown();
  }
  // An entry holding a picture of `width` x `height`.
  void AddPicture(int32_t width, int32_t height) {
    ZcPrintItem item;
    item.Image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(width, height));
    module->PrintItems.push_back(item);
  }
  void AddPath(const std::string& path) {
    ZcPrintItem item;
    item.Path = ZcString(path.c_str());
    module->PrintItems.push_back(item);
  }
  // The dialog's preview run comes first; the print run has the page and
  // messages to itself.
  bool PrintRun() {
    driver.RecordPrintsOnly();
    // A printer of its own output, as the desktop's printers are: not Print
    // to File.
    driver.ConfirmNextPrintDialog("");
    module->PrintDialogForImages();
    Letter();
    services.shown.clear();
    return module->LayoutAndPrintPhotos(true, false);
  }
  std::vector<std::string> Placed() const {
    std::vector<std::string> placed;
    for (const auto& p : module->PhotoRun().placements)
      placed.push_back(std::to_string(p.page) + " " + RectText(p.placed) + (p.turned ? " turned" : ""));
    return placed;
  }

  PhotoServices services;

 private:
  ZcShellServices* m_Previous = nullptr;
};
