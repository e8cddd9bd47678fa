#pragma once
// ZcProject: a serialisable project, whose one setting is its name. While
// the project's events are connected, the name follows the event code
// 'PRnm': a query is answered with the name, a text sent on the code
// becomes the name (silently), and SendAll announces it.
//
// Text form: ZcProject { ProjectName("...") }, the name only when not empty.

#include "foundation/ZcEventString.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcInlineSerialization.h"

class ZcProject : public ZcInlineSerialization {
 public:
  static constexpr ZcID kNameEvent = ZcFourCC("PRnm");

  ZcProject() = default;
  ZcProject(const ZcProject&) = delete;
  ZcProject& operator=(const ZcProject&) = delete;

  ZcString ClassName() const override { return ZcString("ZcProject"); }

  // A new project with this one's name, name code and flag; its events are
  // not connected.
  virtual ZcPtr<ZcProject> Duplicate() const;

  const ZcString& GetProjectName() const { return m_ProjectName.Value(); }
  void SetProjectName(const ZcString& name) { m_ProjectName.SetValue(name); }
  ZcID GetNameEvent() const { return m_ProjectName.EventCode(); }
  // A flag kept with the project and its copies, never written.
  bool GetFlag() const { return m_Flag; }
  void SetFlag(bool on) { m_Flag = on; }

  // Hook of list 2: registers "ZcProject".
  static bool RegisterClass(bool starting);

 private:
  ZcEventString m_ProjectName{"ProjectName", ZcString(), kNameEvent, this};
  bool m_Flag = false;
};

// The project module's start-up step: appends ZcProject::RegisterClass to
// hook list 2.
void ZcProjectUnitStartup();
