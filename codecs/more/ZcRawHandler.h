#pragma once
// ZcRawHandler: the controller of the raw file settings. A settings window
// and the handler never call each other: the window sends the handler's
// codes ('RFpp' paths, 'RFpt' selection, 'RFrr' reload, 'RFdd' depth,
// 'RFok' confirm, 'RFsh' show, 'RFau' automatic preview, 'RFxI'/'RFxD'/
// 'RFyI'/'RFyD' size steps), and the handler connects the selected record's
// event fields so the window edits that record through the fields' own codes.
// It keeps two indices into the "RawFiles" list and owns no record.
//
// The module holds one handler (Install); its class is registered for
// creation by name, but a handler made that way, or copied, is subscribed to
// nothing.

#include <cstdint>

#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcReferenceCounted.h"

class ZcRawSpec;

class ZcRawHandler : public ZcInlineSerialization, public ZcEventRecipient {
 public:
  ZcRawHandler() = default;
  ~ZcRawHandler() override = default;
  ZcRawHandler(const ZcRawHandler&) = delete;
  ZcRawHandler& operator=(const ZcRawHandler&) = delete;

  ZcString ClassName() const override { return ZcString("ZcRawHandler"); }
  // A handler with the same two indices, subscribed to nothing.
  ZcRawHandler* Duplicate() const;

  // Sends the paths ('RFpp') and the selection ('RFpt'); then, when the
  // selection names a record, connects it in place of the one connected
  // before, has it send all its fields and sends its preview ('RFim').
  void Refresh();

  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload, bool query) override;

  int32_t SelectedIndex() const { return m_Selected; }
  int32_t PreviousIndex() const { return m_Previous; }
  void SetIndices(int32_t selected, int32_t previous) {
    m_Selected = selected;
    m_Previous = previous;
  }

  // The module's handler (null before Install).
  static ZcRawHandler* Current();
  // With true: a new module handler (the one before released), subscribed
  // at priority 5 to its eleven codes. False always.
  static bool Install(bool starting);
  static bool RegisterClass(bool starting);
  static ZcStreamable* Create() { return new ZcRawHandler(); }
  // Lets the module handler go (at process exit, and for tests).
  static void ReleaseCurrent();

 private:
  // The selected record when the selection names a live one.
  ZcRawSpec* Selected() const;
  void Select(int32_t wanted);
  void StepSize(bool width, int32_t step);
  // Decodes the selected record's file again and sends its preview.
  void ReloadAndPublish(ZcRawSpec& spec);
  void PublishPreview(ZcRawSpec& spec);
  void SendFromHandler(ZcID code, const ZcPtr<ZcEventData>& payload);

  int32_t m_Selected = 0;
  int32_t m_Previous = -1;
};
