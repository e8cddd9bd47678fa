#include "ui/extra/view/ZcImageViewer.h"

#include <new>

#include "app/ZcApp.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImageEventData.h"

const ZcID kImageViewerCodes[kImageViewerCodeCount] = {
    ZcFourCC("VWiM"), ZcFourCC("QVew"), ZcFourCC("QVeC"), ZcFourCC("QVes"), ZcFourCC("QVeo"), ZcFourCC("QVrL"),
    ZcFourCC("QVrR"), ZcFourCC("QVr1"), ZcFourCC("IMzo"), ZcFourCC("IMzn"), ZcFourCC("IM11"), ZcFourCC("QVpr"),
};

namespace {

constexpr int16_t kPriority = 5;
// The zoom scale's two requests besides a slider value.
constexpr double kFitRequest = -99.0;
constexpr double kActualSizeRequest = -88.0;
// The size assumed for a missing window answer or a missing image.
const ZcPoint kAssumedSize(1024, 768);

// Sends and drops the reply.
void Notify(ZcID code, ZcEventRecipient* sender, ZcEventData* payload) {
  ZcEventQue* table = ZcEventQue::Get();
  if (!table) return;
  table->Send(code, sender, ZcPtr<ZcEventData>::Adopt(payload), false);
}

ZcPtr<ZcEventData> FloatReply(double value) {
  return ZcPtr<ZcEventData>::Adopt(new (std::nothrow) ZcFloatEventData(value));
}

// The slider value of a zoom factor over the fitted picture: the slider's
// 0 to 100 stand for 1 to 5 times the fitted size.
double SliderValueOf(double zoom) { return (zoom - 1.0) * 100.0 * 0.25; }

}  // namespace

ZcPtr<ZcImageViewer>& TheImageViewer() {
  static ZcPtr<ZcImageViewer> viewer;
  return viewer;
}

ZcImageViewer::~ZcImageViewer() {
  // At exit the windows may be gone with the event table; the release
  // still clears the pixels when this was the last holder.
  if (m_Image && ZcEventQue::GetExisting()) {
    LetGo();
    return;
  }
  m_Image.Reset();
}

ZcImageViewer* ZcImageViewer::CloneViewer() const {
  auto* copy = new (std::nothrow) ZcImageViewer();
  if (copy) copy->m_Image = m_Image;
  return copy;
}

ZcStreamable* ZcImageViewer::Factory() { return new (std::nothrow) ZcImageViewer(); }

bool ZcImageViewer::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcImageViewer"), &ZcImageViewer::Factory);
  return false;
}

bool ZcImageViewer::Install(bool starting) {
  if (!starting) return false;
  // The table first: built before the viewer's holder, it outlives it.
  ZcEventQue* table = ZcEventQue::Get();
  ZcPtr<ZcImageViewer>& viewer = TheImageViewer();
  viewer = ZcPtr<ZcImageViewer>::Adopt(new (std::nothrow) ZcImageViewer());
  if (!viewer || !table) return false;
  for (const ZcID code : kImageViewerCodes) table->AddRecipient(code, viewer.Get(), kPriority);
  return false;
}

void ZcImageViewerUnitStartup() {
  AddInstallHook(&ZcImageViewer::Install);
  AddClassRegistrationHook(&ZcImageViewer::RegisterClass);
}

void ZcImageViewer::LetGo() {
  if (!m_Image) return;
  // Held here so the window's release cannot be the last one while the
  // send is under way.
  const ZcPtr<ZcImage> image = m_Image;
  m_Image.Reset();
  Notify(ZcFourCC("VWiM"), this, new ZcImageEventData(ZcPtr<ZcImage>()));
}

ZcPtr<ZcEventData> ZcImageViewer::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                              bool query) {
  if (code == ZcFourCC("IMzo")) {
    if (query) return FloatReply(0.0);
    if (const auto* value = ZcEventCast<ZcFloatEventData>(payload)) {
      Notify(ZcFourCC("IMzz"), nullptr, new ZcFloatEventData(value->value, value->isFinal));
    }
    return ZcPtr<ZcEventData>();
  }
  if (code == ZcFourCC("IMzn")) {
    if (query) return FloatReply(0.0);
    Notify(ZcFourCC("IMzz"), nullptr, new ZcFloatEventData(kFitRequest));
    Notify(ZcFourCC("IMzo"), this, new ZcFloatEventData(0.0));
    return ZcPtr<ZcEventData>();
  }
  if (code == ZcFourCC("IM11")) {
    if (query) return FloatReply(1.0);
    ActualSize();
    return ZcPtr<ZcEventData>();
  }
  if (query) return ZcPtr<ZcEventData>();

  if (code == ZcFourCC("VWiM")) {
    TakeImage(payload);
  } else if (code == ZcFourCC("QVew")) {
    Notify(ZcFourCC("QVes"), nullptr, new ZcBoolPairEventData(true, true));
    Notify(ZcFourCC("QVup"), nullptr, new ZcBoolPairEventData(true, true));
  } else if (code == ZcFourCC("QVeC")) {
    // Comes back as a false show notice, which lets the image go.
    Notify(ZcFourCC("QVes"), nullptr, new ZcBoolPairEventData(false, false));
  } else if (code == ZcFourCC("QVes")) {
    OnShowNotice(payload);
  } else if (code == ZcFourCC("QVeo")) {
    Notify(ZcFourCC("QVes"), this, new ZcBoolEventData(false));
    if (ZcApp* app = ZcApp::Get()) app->UpdateTitle();
    LetGo();
  } else if (code == ZcFourCC("QVrL")) {
    Turn('l');
  } else if (code == ZcFourCC("QVrR")) {
    Turn('r');
  } else if (code == ZcFourCC("QVr1")) {
    Turn('a');
  } else if (code == ZcFourCC("QVpr")) {
    Print();
  }
  return ZcPtr<ZcEventData>();
}

void ZcImageViewer::TakeImage(const ZcPtr<ZcEventData>& payload) {
  const auto* data = ZcEventCast<ZcImageEventData>(payload);
  if (!data || data->image == m_Image) return;
  LetGo();
  m_Image = data->image;
}

void ZcImageViewer::OnShowNotice(const ZcPtr<ZcEventData>& payload) {
  // Anything but a false flag counts as shown; a pair by its first value.
  const auto* shown = ZcEventCast<ZcBoolEventData>(payload);
  if (shown && !shown->value) {
    LetGo();
    return;
  }
  Notify(ZcFourCC("QVup"), nullptr, new ZcBoolPairEventData(true, true));
}

void ZcImageViewer::Turn(char direction) {
  if (!m_Image) return;
  // In place: every holder sees the turned pixels, and the window takes
  // the new size from the announcement.
  m_Image->RotateQuarter(direction);
  Notify(ZcFourCC("VWiM"), this, new ZcImageEventData(m_Image));
}

void ZcImageViewer::Print() {
  if (!m_Image) return;
  Notify(ZcFourCC("PTsi"), this, new ZcImageEventData(m_Image));
}

void ZcImageViewer::ActualSize() {
  Notify(ZcFourCC("IMzz"), nullptr, new ZcFloatEventData(kActualSizeRequest));
  ZcPoint window = kAssumedSize;
  if (ZcEventQue* table = ZcEventQue::Get()) {
    const ZcPtr<ZcEventData> reply = table->Send(ZcFourCC("QVsz"), this, ZcPtr<ZcEventData>(), true);
    if (const auto* size = ZcEventCast<ZcPointEventData>(reply)) window = size->point;
  }
  const ZcPoint image = m_Image ? m_Image->GetDisplaySize() : kAssumedSize;
  ZcPoint fitted = image;
  fitted.FitSizeInto(window);
  // An image far taller than wide fits to no width at all: there is no
  // slider value for it.
  if (fitted.x == 0) return;
  const double value = SliderValueOf(static_cast<double>(image.x) / static_cast<double>(fitted.x));
  Notify(ZcFourCC("IMzo"), nullptr, new ZcFloatEventData(value));
}

void ZcImageViewer::FollowZoom(double zoom) {
  // Sent as the viewer's own, so the viewer does not hand it on as a zoom.
  Notify(ZcFourCC("IMzo"), this, new ZcFloatEventData(SliderValueOf(zoom)));
}
