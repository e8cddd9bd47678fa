#include "image/typed/ZcTypedImageRegistry.h"

#include <iterator>

#include "foundation/ZcHookList.h"
#include "image/typed/ZcTypedImage.h"

namespace {

template <typename P>
constexpr ZcTypedImageRow Built(const char* serialName) {
  return ZcTypedImageRow{serialName, &ZcTypedImage<P>::Create, &ZcTypedImage<P>::Make};
}

constexpr ZcTypedImageRow NotBuilt(const char* serialName) { return ZcTypedImageRow{serialName, nullptr, nullptr}; }

constexpr ZcTypedImageRow kRows[] = {
    Built<ZcRgb24Pixel>("ZcImageRgb24"),
    Built<ZcRgba32Pixel>("ZcImageRgba32"),
    Built<ZcGray8Pixel>("ZcImageGray8"),
    Built<ZcGray16Pixel>("ZcImageGray16"),
    NotBuilt("ZcImageGray32"),
    Built<ZcGrayA16Pixel>("ZcImageGrayA16"),
    NotBuilt("ZcImageGrayA32"),
    NotBuilt("ZcImageGrayA64"),
    Built<ZcAlpha8Pixel>("ZcImageAlphaByte"),
    Built<ZcGray1Pixel>("ZcImageGrayBit"),
    Built<ZcRgba64Pixel>("ZcImageRgba64"),
    Built<ZcRgbaFloats>("ZcImageRgba128"),
    Built<ZcRgb48Pixel>("ZcImageRgb48"),
};

constexpr int32_t kRowCount = static_cast<int32_t>(std::size(kRows));

// The class-registration hook of row `Row`: enters its name and creator.
template <int32_t Row>
bool RegisterRow(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString(kRows[Row].serialName), kRows[Row].create);
  return false;
}

template <int32_t... Rows>
constexpr ZcHook kRowHooks[] = {&RegisterRow<Rows>...};

// One hook per row, 0 to 12.
constexpr const ZcHook* RowHooks() { return kRowHooks<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12>; }

static_assert(kRowCount == 13, "one hook per row");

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

void RegisterTypedImageMakers() {
  for (const ZcTypedImageRow& row : kRows) {
    if (row.make != nullptr) RegisterImageMaker(ZcString(row.serialName), row.make);
  }
}

void AddTypedImageRegistrationHooks(ZcHookList& list) {
  for (int32_t row = 0; row < kRowCount; ++row) {
    if (kRows[row].create != nullptr) list.Add(RowHooks()[row]);
  }
}

void ZcTypedImageUnitStartup() {
  RegisterTypedImageMakers();
  AddTypedImageRegistrationHooks(ZcHookLists::Global().classRegistration);
}
