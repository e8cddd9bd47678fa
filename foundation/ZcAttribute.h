#pragma once
// Attributes: small serialisable objects tagged with a four-character id,
// kept in order in a ZcAttributeList; a file record holds one in its field
// "Att" (a ZcSerialAttributeList). ZcAtRect adds a rectangle of four doubles
// and a rotation.

#include <vector>

#include "foundation/ZcDRect.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcSerialArray.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "foundation/ZcSerialObjects.h"

class ZcAttribute : public ZcInlineSerialization {
 public:
  // Field "AtID" (code, default 0).
  ZcAttribute() = default;
  // A copy has its own field and the same AtID.
  ZcAttribute(const ZcAttribute& other) : ZcInlineSerialization(other) { Assign(other); }
  ZcAttribute& operator=(const ZcAttribute& other) { return Assign(other); }
  ~ZcAttribute() override = default;

  ZcString ClassName() const override { return ZcString("ZcAttribute"); }
  // A new attribute (count 1) of this one's class with its values.
  virtual ZcAttribute* Duplicate() const;
  // The AtID value only.
  ZcAttribute& Assign(const ZcAttribute& other) {
    m_AtID.Assign(other.m_AtID);
    return *this;
  }

  ZcID AtID() const { return m_AtID.Value(); }
  void SetAtID(ZcID id) { m_AtID = id; }

  static bool RegisterClass(bool starting);

 private:
  ZcSerialID m_AtID{kNilID, "AtID", this};
};

class ZcAtRect : public ZcAttribute {
 public:
  // Fields after "AtID": "Rect" (default 0,0,0,0) and "Rot" (default 0).
  ZcAtRect() = default;
  ZcAtRect(const ZcAtRect&) = delete;
  ZcAtRect& operator=(const ZcAtRect&) = delete;
  ~ZcAtRect() override = default;

  ZcString ClassName() const override { return ZcString("ZcAtRect"); }
  // The AtID value, the whole "Rect" field and the "Rot" value.
  ZcAtRect* Duplicate() const override;

  ZcSerialArray<ZcDRect>& Rect() { return m_Rect; }
  const ZcSerialArray<ZcDRect>& Rect() const { return m_Rect; }
  double Rotation() const { return m_Rot.Value(); }
  void SetRotation(double rotation) { m_Rot = rotation; }

  static bool RegisterClass(bool starting);

 private:
  ZcSerialArray<ZcDRect> m_Rect{"Rect", ZcDRect(0.0, 0.0, 0.0, 0.0), this};
  ZcSerialMember<double> m_Rot{0.0, "Rot", this};
};

// The attributes of a file record, in order; written and read only through
// the ZcSerialAttributeList field that holds it.
class ZcAttributeList : public std::vector<ZcPtr<ZcAttribute>>, public ZcReferenceCounted {};

class ZcSerialAttributeList : public ZcSerialObjectsPtr<ZcAttributeList, ZcAttribute>, public ZcSubstituteRTTI {
 public:
  explicit ZcSerialAttributeList(const ZcString& name, ZcInlineSerialization* owner = nullptr)
      : ZcSerialObjectsPtr<ZcAttributeList, ZcAttribute>(name, owner) {}
  ZcString GetClassName() const override { return ZcString("ZcSerialAttributeList"); }
};

// The unit's start-up step: appends the two class-registration hooks to hook
// list 2.
void ZcAttributeUnitStartup();
