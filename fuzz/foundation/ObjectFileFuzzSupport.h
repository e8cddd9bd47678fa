#pragma once
// What the object-file fuzz targets share: classes with every kind of field
// (so that bodies, lists and object fields are all reached), the framework's
// own registered classes, and the read-then-save step, which must end
// cleanly for any input the reader accepted.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ZcAttribute.h"
#include "foundation/ZcCodecZst.h"
#include "foundation/ZcDateAndTime.h"
#include "foundation/ZcIDString.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcSerialArray.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialObjects.h"
#include "foundation/ZcSerialPtr.h"
#include "foundation/ZcSerialVector.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStreamingInfo.h"
#include "foundation/ZcTableList.h"
#include "foundation/ZcTreeList.h"

class FuzzLeaf : public ZcInlineSerialization {
 public:
  ZcString ClassName() const override { return ZcString("FuzzLeaf"); }
  ZcSerialInt32 value{0, "Val", this};
  ZcSerialStringVector texts{"Texts", this};
  ZcSerialInt32Vector numbers{"Numbers", this};
  ZcSerialIDVector codes{"Codes", this};
  ZcSerialArray<ZcRect> rect{"Rect", ZcRect(), this};
};

class FuzzNode : public FuzzLeaf {
 public:
  ZcString ClassName() const override { return ZcString("FuzzNode"); }
  ZcSerialPtr<ZcInlineSerialization> child{"Child", this};
  ZcSerialObjects<std::vector<ZcPtr<ZcInlineSerialization>>, ZcInlineSerialization> items{"Items", this};
};

inline void RegisterFuzzClasses() {
  static const bool done = [] {
    InstallShellServices(nullptr);
    GetDefaultShellServices().SetEcho(false);
    ZcRegisterClass<FuzzLeaf>("FuzzLeaf");
    ZcRegisterClass<FuzzNode>("FuzzNode");
    ZcAttribute::RegisterClass(true);
    ZcAtRect::RegisterClass(true);
    ZcDateAndTime::RegisterClass(true);
    ZcIDString::RegisterClass(true);
    ZcIDStringList::RegisterClass(true);
    ZcMemoryStream::RegisterClass(true);
    RegisterZcTreeList(true);
    RegisterZcTableList(true);
    return true;
  }();
  (void)done;
}

// Reads one object file from `bytes` and saves what arrived, with and
// without back-reference numbers.
inline void ReadAndSaveObjectFile(const std::string& bytes) {
  RegisterFuzzClasses();
  GetDefaultShellServices().Forget();
  std::vector<uint8_t> block(bytes.begin(), bytes.end());
  ZcPtr<ZcStreamable> object;
  {
    ZcMemoryStream stream(block.data(), static_cast<uint32_t>(block.size()), false);
    ZcCodecZst codec;
    ZcPtr<ZcStreamingInfo> info;
    if (!codec.Read(stream, object, info, nullptr) || !object) return;
  }
  for (const bool indexMode : {true, false}) {
    ZcMemoryStream out;
    ZcStream::UseTextParser(&out);
    out.GetParser()->SetObjectIndexMode(indexMode);
    out.WriteObject(object.Get());
  }
}
