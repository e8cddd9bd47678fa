/*
 * Reads and writes one object tree behind a four-byte magic whose last letter picks the parser.
 * Read checks the magic, attaches the matching parser and only then takes the header values and
 * the root object through it; Write puts out the same sequence through the text parser and adds
 * the end marker. LoadZstFile and SaveZstFile wrap the two for paths, and saving passes through a
 * memory stream. Start-up hooks enter the class name and the prototype.
 */
#include "foundation/ZcCodecZst.h"

#include <cstring>

#include "foundation/ZcCodecList.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcParser.h"
#include "foundation/ZcParserText.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStream.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Files.h"
#include "platform/win32/Kernel32.h"

namespace {

constexpr char kMagicPrefix[] = "ZST";
constexpr uint32_t kMagicLength = 4;
constexpr char kTextForm = 'T';
constexpr char kBinaryForm = 'B';
constexpr uint32_t kIdentifyBytes = 40;
// The format version Write produces, and its text in the header. Object files
// show it with its decimal point ("Version(1.0)"), which the float writer
// would drop.
constexpr float kFormatVersion = 1.0f;
constexpr char kFormatVersionText[] = "1.0";

// The form letter is tested as well, so Identify refuses "ZSTX" silently. Read tests the prefix
// and the letter separately, because it reports an unknown letter to the user.
bool IsObjectFileMagic(const uint8_t* bytes) {
  if (!bytes || std::memcmp(bytes, kMagicPrefix, 3) != 0) return false;
  return bytes[3] == kTextForm || bytes[3] == kBinaryForm;
}

// A path beginning with '.' names a file relative to the program folder.
ZcString ResolvedPath(const ZcString& path) {
  ZcString resolved = path;
  if (PathIsRelative(resolved)) PathJoin(resolved, GetProgramFolder());
  return resolved;
}

}  // namespace

CodecFileTypes ZcCodecZst::GetFileTypes(bool /*mainOnly*/) const {
  return {CodecFileType{ZcString("Dynamic Object Stream"), ZcString("zst"), kTypeCode, kFileCode}};
}

bool ZcCodecZst::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  // On a refusal neither output is touched.
  if (!IsObjectFileMagic(stream.Peek(kIdentifyBytes))) return false;
  fileCode = kFileCode;
  className = ZcStreamable::BaseClassName();
  return true;
}

bool ZcCodecZst::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  if (canOpen) *canOpen = true;
  if (canSave) *canSave = true;
  return className == ZcStreamable::BaseClassName();
}

bool ZcCodecZst::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& /*info*/,
                      ZcProgressMgr* /*progress*/) {
  stream.SetLittleEndian(false);
  char magic[kMagicLength] = {};
  // The magic is read raw because the parser for the rest cannot be chosen before the fourth byte
  // is known.
  if (stream.ReadRaw(magic, kMagicLength) < kMagicLength) return false;
  if (std::memcmp(magic, kMagicPrefix, 3) != 0) return false;
  switch (magic[3]) {
    case kTextForm:
      ZcStream::UseTextParser(&stream);
      break;
    case kBinaryForm:
      ZcStream::UseBinaryParser(&stream);
      break;
    default:
      ShowMessage(ZcString("ZST File has unknown encoding"), stream.PathRef(), kMessageAlert, 0);
      return false;
  }
  ZcString contentName;
  // The name is read only to get past it; nothing here uses it. The version is then set on the
  // stream before ReadObject, so it is in place while the object's fields are read.
  stream.ReadString(contentName);
  stream.SetVersion(stream.ReadFloat());
  ZcStreamable* object = stream.ReadObject();
  if (!object) return false;
  result.Reset(object);
  return true;
}

bool ZcCodecZst::Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  if (!object) {
    ZcAssert(false, "object != nil");
    return false;
  }
  // The mode has to be fetched before the text parser is attached, since it belongs to the parser
  // attached until then. A stream without a parser gets index mode on.
  const ZcParser* before = stream.GetParser();
  const bool indexMode = before ? before->ObjectIndexMode() : true;
  ZcStream::UseTextParser(&stream);
  // WritePending and WriteTagged are called on the text parser itself, hence the cast. If it
  // fails, Write ends before putting out a byte.
  auto* text = dynamic_cast<ZcParserText*>(stream.GetParser());
  if (!text) return false;
  stream.SetLittleEndian(false);
  stream.SetVersion(kFormatVersion);
  text->SetObjectIndexMode(indexMode);

  stream.WriteString(ZcString("ZSTT"), nullptr, true);
  stream.WriteString(object->InstanceName(), "Contents", true);
  // Puts out what the parser still holds, so that "Contents" stands ahead of the version, the
  // order in which Read expects them.
  text->WritePending();
  text->WriteTagged(kFormatVersionText, "Version");
  stream.NewLine();
  stream.WriteObject(object);
  stream.WriteString(StreamEndMarker(), nullptr, true);
  // Flushed before the error test, so that a failure while flushing counts in the answer too.
  stream.Flush();
  return !stream.HasError();
}

bool ZcCodecZst::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecZst"), &ZcCodecZst::NewInstance);
  return false;
}

bool ZcCodecZst::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecZst>(starting); }

void ZcCodecZstUnitStartup() {
  AddClassRegistrationHook(&ZcCodecZst::RegisterClass);
  AddInstallHook(&ZcCodecZst::Register);
}

ZcPtr<ZcStreamable> LoadZstFile(const ZcString& path) {
  const ZcString resolved = ResolvedPath(path);
  if (!FileExists(resolved)) return ZcPtr<ZcStreamable>();
  ZcPtr<ZcFileStream> stream = ZcMake<ZcFileStream>(resolved);
  ZcCodecZst codec;
  ZcPtr<ZcStreamable> result;
  // The answer can be ignored: result stays null unless an object arrived, so a wrong magic and an
  // unreadable object both end as null.
  codec.Read(*stream, result, NoStreamingInfo, nullptr);
  return result;
}

bool SaveZstFile(const ZcString& path, ZcStreamable* object, bool indexMode) {
  const ZcString resolved = ResolvedPath(path);
  // A NUL inside the path would cut it short where it is passed on as C text, and the file would
  // get another name.
  if (!object || PathHasNulByte(resolved)) {
    ShowFileCreateAlert(resolved);
    return true;
  }
  // The whole file is made in memory first; only a complete text reaches the
  // disk, through a temporary file moved over the old one.
  ZcPtr<ZcMemoryStream> text = ZcMake<ZcMemoryStream>();
  // Write takes the index mode over from the parser it finds on the stream, so it must be set
  // here, before the call.
  if (ZcParser* parser = text->GetParser()) parser->SetObjectIndexMode(indexMode);
  ZcCodecZst codec;
  const bool written = codec.Write(*text, object, NoStreamingInfo, nullptr);
  // When Write fails, the && keeps the file call from running, so the disk is not touched.
  const bool stored = written && ZkWriteFileReplacing(ZkNativePath(resolved.Text()), text->Block(), text->GetSize(),
                                                      true) == ZkFileResult::kOk;
  // The system error code is passed on only when the file step failed; if the text itself could
  // not be made, that code would be unrelated, so 0 goes instead.
  if (!stored) ShowFileCreateAlert(resolved, written ? GetLastError() : 0);
  return !stored;
}
