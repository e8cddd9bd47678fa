/*
 * Claims ".csv" files for the table class while leaving their contents unconverted. Identify tests
 * the path and the first characters and then names the class, AcceptsClass answers for that same
 * class, and Read and Write refuse without using their arguments. No state is kept between calls.
 */
#include "codecs/more/ZcCodecCsv.h"

#include "codecs/common/ZcImageCodecUnit.h"
#include "codecs/more/TextFileSupport.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcTable.h"

CodecFileTypes ZcCodecCsv::GetFileTypes(bool /*forSave*/) const {
  return {CodecFileType{ZcString("Comma separated values"), ZcString("csv"), kTypeCode, kFileCode}};
}

bool ZcCodecCsv::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = PeekTextFileHead(stream, ".csv");
  // The null test must stay first, because the second test is handed the pointer. Both outputs are
  // set only after the two tests pass, so a refusal leaves them as they were.
  if (head == nullptr || !StartsWithTwoTextChars(head)) return false;
  className = ZcTable::ClassName();
  fileCode = kFileCode;
  return true;
}

bool ZcCodecCsv::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  // Either pointer may be null and is then skipped. The flags are set before the name is compared,
  // so they say nothing about whether the class is accepted.
  if (canOpen) *canOpen = true;
  if (canSave) *canSave = false;
  return className == ZcTable::ClassName();
}

bool ZcCodecCsv::Read(ZcStream& /*stream*/, ZcPtr<ZcStreamable>& /*result*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                      ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecCsv::Write(ZcStream& /*stream*/, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecCsv::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecCsv"), &ZcCodecCsv::CreateDefault);
  return false;
}

bool ZcCodecCsv::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecCsv>(starting); }

void ZcCodecCsvUnitStartup() { StartImageCodecUnit<ZcCodecCsv>(); }
