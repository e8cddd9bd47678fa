#pragma once
// ZcCodecCsv: the codec of comma-separated value files (".csv"). It
// recognises a ".csv" file that begins with two text characters and names
// the table class ("ZcTable") for it, but converts nothing: Read produces no
// object, so the choice goes on, and Write writes nothing and answers that
// nothing was saved. Offered for opening tables only, since it cannot save.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecCsv : public ZcCodec {
 public:
  // The type code and message id of "Comma separated value (CSV) file".
  static constexpr uint32_t kTypeCode = ZcFourCC("CSVO");
  // What Identify reports; the fourth character is a space.
  static constexpr uint32_t kFileCode = ZcFourCC("CSV ");

  ZcString ClassName() const override { return ZcString("ZcCodecCsv"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecCsv(); }
  uint32_t GetType() const override { return kTypeCode; }
  // "Comma separated values" as "csv", for either use.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // A ".csv" path (any letter case) and two text characters first; never a
  // stream without a path.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  // True for "ZcTable" exactly; offered for opening, not for saving.
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // False, no object; the stream is not touched.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // False: nothing is written, the stream is not touched.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecCsv(); }
};

void ZcCodecCsvUnitStartup();
