/*
 * Copies Bezier curves and registers their class by name with a creator, through a hook added at
 * start-up.
 */
#include "ui/extra/data/ZcBezierCurve.h"

#include <new>

#include "foundation/ZcHookList.h"

ZcBezierCurve::ZcBezierCurve(ZcID id) { ID = id; }

ZcBezierCurve::~ZcBezierCurve() { AuxData.Reset(); }

ZcPtr<ZcBezierCurve> ZcBezierCurve::Duplicate() const {
  ZcPtr<ZcBezierCurve> copy = ZcMake<ZcBezierCurve>(0);
  copy->Points.Assign(Points);
  copy->Closed.Assign(Closed);
  copy->Finalized.Assign(Finalized);
  // Here and for SubCurve only the reference is copied, so a change made to either object shows in
  // both curves.
  copy->AuxData = AuxData;
  copy->SubCurve = SubCurve;
  copy->ActivePoint.Assign(ActivePoint);
  copy->Handle.Assign(Handle);
  copy->Name.Assign(Name);
  copy->ID.Assign(ID);
  copy->m_Unwritten = m_Unwritten;
  return copy;
}

bool RegisterZcBezierCurve(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcBezierCurve"), &CreateZcBezierCurve);
  return false;
}

// Gives null when memory runs out.
ZcStreamable* CreateZcBezierCurve() { return new (std::nothrow) ZcBezierCurve(0); }

void ZcBezierCurveUnitStartup() { AddClassRegistrationHook(&RegisterZcBezierCurve); }
