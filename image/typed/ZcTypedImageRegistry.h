#pragma once
// The typed images' serial names: one row per name, in registration order,
// each with the class registry's creator and the image core's maker of its
// class. A row whose class is not built yet has neither and registers
// nothing.

#include <cstdint>

#include "foundation/ZcStreamable.h"
#include "foundation/ZcString.h"
#include "image/core/ZcImageMakers.h"

struct ZcTypedImageRow {
  const char* serialName;
  ZcClassCreator create;  // null while the class is not built
  ZcImageMaker make;      // null while the class is not built
};

// The serial names that code comparing images' type names asks for; the
// image class name itself is foundation's ImageClassName().
const ZcString& ImageGrayBitName();
const ZcString& ImageRgba32Name();
const ZcString& ImageRgb24Name();

// The rows, "ZcImageRgb24" first and "ZcImageRgb48" last.
const ZcTypedImageRow* TypedImageRows(int32_t& count);

class ZcHookList;

// Enters the maker of every built row in the image core's maker table.
void RegisterTypedImageMakers();
// Appends one class-registration hook per built row, in row order.
void AddTypedImageRegistrationHooks(ZcHookList& list);

// The unit's start-up step: enters the makers of the built classes in the
// maker table and appends one class-registration hook per built row, in row
// order.
void ZcTypedImageUnitStartup();
