#include "image/typed/ZcTypedImageRegistry.h"

#include <iterator>

#include "foundation/ZcHookList.h"
#include "image/typed/ZcTypedImage.h"

namespace {

template <typename P>
constexpr ZcTypedImageRow Built(const char* serialName) {
  return ZcTypedImageRow{serialName, &ZcTypedImage<P>::Create, &ZcTypedImage<P>::Make};
}


constexpr ZcTypedImageRow kRows[] = {
    Built<ZcRgb24Pixel>("ZcImageRgb24"),
    Built<ZcRgba32Pixel>("ZcImageRgba32"),
    Built<ZcGray8Pixel>("ZcImageGray8"),
    Built<ZcGray16Pixel>("ZcImageGray16"),
    Built<ZcGray32Pixel>("ZcImageGray32"),
    Built<ZcGrayA16Pixel>("ZcImageGrayA16"),
    Built<ZcGrayA32Pixel>("ZcImageGrayA32"),
    Built<ZcGrayA64Pixel>("ZcImageGrayA64"),
    Built<ZcAlpha8Pixel>("ZcImageAlphaByte"),
    Built<ZcGray1Pixel>("ZcImageGrayBit"),
    Built<ZcRgba64Pixel>("ZcImageRgba64"),
    Built<ZcRgbaFloats>("ZcImageRgba128"),
    Built<ZcRgb48Pixel>("ZcImageRgb48"),
};

constexpr int32_t kRowCount = static_cast<int32_t>(std::size(kRows));

// The CMYK, XY and depth images' unit registers its own names after these.
constexpr ZcTypedImageRow kCmykRows[] = {
    Built<ZcDepthFloat>("ZcImageDepthFloat"),
    Built<ZcXyFixed>("ZcImageXyFixed"),
    Built<ZcXyFloats>("ZcImageXyFloats"),
    Built<ZcCmyk32Pixel>("ZcImageCmykBytes"),
    Built<ZcCmykaBytes>("ZcImageCmykaBytes"),
    Built<ZcCmyk64>("ZcImageCmyk64"),
};

constexpr int32_t kCmykRowCount = static_cast<int32_t>(std::size(kCmykRows));

// The class-registration hook of row `Row` of a table: enters its name and
// creator.
template <const ZcTypedImageRow* Table, int32_t Row>
bool RegisterRow(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString(Table[Row].serialName), Table[Row].create);
  return false;
}

template <const ZcTypedImageRow* Table, int32_t... Rows>
constexpr ZcHook kRowHooks[] = {&RegisterRow<Table, Rows>...};

// One hook per row, 0 to 12, and 0 to 5 of the CMYK unit.
constexpr const ZcHook* RowHooks() { return kRowHooks<kRows, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12>; }
constexpr const ZcHook* CmykRowHooks() { return kRowHooks<kCmykRows, 0, 1, 2, 3, 4, 5>; }

static_assert(kRowCount == 13, "one hook per row");
static_assert(kCmykRowCount == 6, "one hook per row");

void AddBuiltRowHooks(ZcHookList& list, const ZcTypedImageRow* rows, const ZcHook* hooks, int32_t count) {
  for (int32_t row = 0; row < count; ++row) {
    if (rows[row].create != nullptr) list.Add(hooks[row]);
  }
}

}  // namespace

const ZcString& ImageGrayBitName() {
  static const ZcString name("ZcImageGrayBit");
  return name;
}

const ZcString& ImageRgba32Name() {
  static const ZcString name("ZcImageRgba32");
  return name;
}

const ZcString& ImageRgb24Name() {
  static const ZcString name("ZcImageRgb24");
  return name;
}

const ZcTypedImageRow* TypedImageRows(int32_t& count) {
  count = kRowCount;
  return kRows;
}

const ZcTypedImageRow* CmykImageRows(int32_t& count) {
  count = kCmykRowCount;
  return kCmykRows;
}

void RegisterTypedImageMakers() {
  for (const ZcTypedImageRow& row : kRows) {
    if (row.make != nullptr) RegisterImageMaker(ZcString(row.serialName), row.make);
  }
  for (const ZcTypedImageRow& row : kCmykRows) {
    if (row.make != nullptr) RegisterImageMaker(ZcString(row.serialName), row.make);
  }
}

void AddTypedImageRegistrationHooks(ZcHookList& list) { AddBuiltRowHooks(list, kRows, RowHooks(), kRowCount); }

void AddCmykImageRegistrationHooks(ZcHookList& list) {
  AddBuiltRowHooks(list, kCmykRows, CmykRowHooks(), kCmykRowCount);
}

void ZcTypedImageUnitStartup() {
  RegisterTypedImageMakers();
  AddTypedImageRegistrationHooks(ZcHookLists::Global().classRegistration);
  AddCmykImageRegistrationHooks(ZcHookLists::Global().classRegistration);
}
