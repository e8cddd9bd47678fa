#pragma once
// ZcUIMap: the skin map, the catalogue every window draws its look from. It
// holds the skin elements ("Elements") and the composites ("Composites")
// read from the layout. Reading a map installs it as the application's skin
// map (ZcApp::SetUIMap); from then on the ids that windows, tile sets and
// skin parts name are looked up in it.
//
// Ids are compared as plain 32-bit values: case matters and 0 is an id like
// any other. Ids need not be unique: a lookup answers the first entry. The
// two lists are separate name spaces.

#include <cstdint>
#include <vector>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcSerialObjects.h"
#include "ui/skin/ZcUiComposite.h"
#include "ui/skin/ZcUiElement.h"

class ZcSerialElementList : public ZcSerialObjects<std::vector<ZcPtr<ZcUiElement>>, ZcUiElement> {
 public:
  using ZcSerialObjects::ZcSerialObjects;
  virtual ZcString ClassName() const { return ZcString("ZcSerialElementList"); }
};

class ZcSerialCompositeList : public ZcSerialObjects<std::vector<ZcPtr<ZcUiComposite>>, ZcUiComposite> {
 public:
  using ZcSerialObjects::ZcSerialObjects;
  virtual ZcString ClassName() const { return ZcString("ZcSerialCompositeList"); }
};

class ZcUIMap : public ZcInlineSerialization {
 public:
  ZcUIMap() = default;
  ZcUIMap(const ZcUIMap&) = delete;
  ZcUIMap& operator=(const ZcUIMap&) = delete;
  // A map that dies while the application still holds it (one embedded in
  // the main window dies with the window) is taken out of the application
  // first, so nothing is left pointing at it.
  ~ZcUIMap() override;

  ZcString ClassName() const override { return ZcString("ZcUIMap"); }
  // Reads the block, then installs this map as the application's skin map,
  // whatever the block held (also an empty one, or nothing at all).
  void Read(ZcStream& stream) override;
  bool IsAllDefault() const override { return false; }
  // A new map whose lists hold the same entries (one more reference each);
  // it is not installed.
  ZcUIMap* Duplicate() const;

  // The first entry with this id, owned by the map; null when there is none.
  ZcUiElement* FindElement(ZcID id) const;
  ZcUiComposite* FindComposite(ZcID id) const;

  // The application's skin map; null while none is installed.
  static ZcUIMap* Installed();

  static ZcStreamable* Factory();
  // Enters "ZcUIMap" in the class registry when starting; never vetoes.
  static bool RegisterClass(bool starting);

  ZcSerialElementList Elements{"Elements", this};
  ZcSerialCompositeList Composites{"Composites", this};
};
