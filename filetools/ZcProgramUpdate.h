#pragma once
// The program update: the user keeps an update folder (the preference
// "UpdateFolder") holding a newer copy of the program file under the same
// name. One ZcProgramUpdate, created at start-up, serves the Program Update
// window through its eight codes, in subscription order:
//   'PPss' tells the version label the version text ('SCut') and shows the
//     window, 'PPok' hides it (both through 'PPsh');
//   'PPsh' is only subscribed (the window);
//   'SCuf', a folder typed into the folder box, tells the version label the
//     version text of that folder;
//   'SCsu' picks the update folder and tells the folder box ('SCuf') and
//     the version label;
//   'SCuu' runs the update (ZcUpdateRun.h);
//   'SCut' answers the version label's query with the version text;
//   'LGsf' picks the message log's folder and announces it on 'LGfl'.
// It answers no other query and keeps no state between events.

#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcString.h"

inline constexpr ZcID kUpdateShowCode = ZcFourCC("PPss");
inline constexpr ZcID kUpdateWindowCode = ZcFourCC("PPsh");
inline constexpr ZcID kUpdateOkCode = ZcFourCC("PPok");
inline constexpr ZcID kUpdateFolderCode = ZcFourCC("SCuf");
inline constexpr ZcID kUpdateChooseFolderCode = ZcFourCC("SCsu");
inline constexpr ZcID kUpdateRunCode = ZcFourCC("SCuu");
inline constexpr ZcID kUpdateVersionCode = ZcFourCC("SCut");
inline constexpr ZcID kLogChooseFolderCode = ZcFourCC("LGsf");

class ZcProgramUpdate : public ZcInlineSerialization, public ZcEventRecipient {
 public:
  static constexpr const char* kClassName = "ZcProgramUpdate";
  ZcString ClassName() const override { return ZcString(kClassName); }

  // A new component (count 1), subscribed to nothing.
  static ZcProgramUpdate* Create() { return new ZcProgramUpdate; }
  // Another new component: it has nothing to copy.
  ZcProgramUpdate* Clone() const override { return Create(); }

  // Subscribes to the eight codes with priority 5 (once per code however
  // often it is called); DisconnectEvents leaves them again.
  void ConnectEvents() override;
  void DisconnectEvents() override;
  // Nothing to send: the component has no settings of its own.
  void SendAll() override {}
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;

  // The update run behind 'SCuu' (ZcUpdateRun.cpp); its judgement of the
  // update folder is told to the version label first.
  void RunUpdate();

  // Hook of list 2: with true adds "ZcProgramUpdate" to the class registry.
  static bool RegisterClass(bool starting);
  // Hook of list 3: with true replaces the module's component by a new,
  // connected one, and shows the note of a failed update (ShowUpdateNote).
  // Never vetoes; with false the component stays subscribed.
  static bool Install(bool starting);

 private:
  // Tells the version label `text` ('SCut').
  void ShowVersionText(const ZcString& text);
  void ChooseUpdateFolder();
  void ChooseLogFolder();
};

// The version label's text: whether the update folder (the preference
// "UpdateFolder", or `folder`) holds the program file, and whether it is
// older, the same or newer.
ZcString UpdateVersionText();
ZcString UpdateVersionText(const ZcString& folder);

// The program update's start-up step: its start-up and class-registration
// hooks.
void ZcProgramUpdateUnitStartup();
