#pragma once
// ZcImageViewer: the controller behind the image view window. It has no
// window of its own: it holds the image being viewed (shared, never copied)
// and turns the commands of the view's controls into events: zoom values
// for the image window, quarter and half turns of the image in place, a
// print request, and show and hide notices for the view window.
//
// The pictures it is handed are decrypted content, so it lets its image go
// whenever the view stops showing it: when the view is closed or hidden,
// when another image (or none) arrives, and when the viewer ends. It first
// hands the image window an empty image, so the window drops its reference
// and its canvases, then releases its own; the typed images clear their
// pixels when their last holder lets go, so a holder that still needs the
// picture (a print job) keeps it intact.

#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcInlineSerialization.h"
#include "image/core/ZcImage.h"

// The codes the viewer follows, in the order it subscribes to them.
inline constexpr int kImageViewerCodeCount = 12;
extern const ZcID kImageViewerCodes[kImageViewerCodeCount];

class ZcImageViewer : public ZcInlineSerialization, public ZcEventRecipient {
 public:
  ZcImageViewer() = default;
  // Lets the image go (see above).
  ~ZcImageViewer() override;

  ZcString ClassName() const override { return ZcString("ZcImageViewer"); }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  // A new viewer sharing this one's image.
  virtual ZcImageViewer* CloneViewer() const;
  ZcStreamable* Clone() const override { return CloneViewer(); }

  const ZcPtr<ZcImage>& Image() const { return m_Image; }

  // Moves the zoom slider to a factor the image window took by itself (the
  // wheel, a zoom box, a step), without the slider's value coming back as a
  // zoom request. Past the slider's end the knob stays at its end.
  void FollowZoom(double zoom);

  static ZcStreamable* Factory();
  // Hook of hook list 2: registers "ZcImageViewer" when starting; never vetoes.
  static bool RegisterClass(bool starting);
  // Hook of hook list 2: when starting, replaces the module's viewer by a
  // new one subscribed to the codes (priority 5). Never vetoes.
  static bool Install(bool starting);

 private:
  // The image window told to show nothing, then the image released.
  void LetGo();
  void Turn(char direction);
  void ActualSize();
  void Print();
  // The notice of a 'VWiM' from someone else: a different image object (or
  // none) replaces the held one.
  void TakeImage(const ZcPtr<ZcEventData>& payload);
  void OnShowNotice(const ZcPtr<ZcEventData>& payload);

  ZcPtr<ZcImage> m_Image;
};

// The module's viewer; empty until the install hook has run.
ZcPtr<ZcImageViewer>& TheImageViewer();

// The unit's start-up step: the install hook, then the class registration.
void ZcImageViewerUnitStartup();
