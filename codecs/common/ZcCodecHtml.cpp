#include "codecs/common/ZcCodecHtml.h"

#include <cstring>

#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcImageServices.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImageList.h"

namespace {

constexpr uint8_t kHtmlSignature[] = {'<', 'H', 'T', 'M', 'L'};
constexpr uint32_t kHtmlIdentifyBytes = 40;

// The values reach a page as text: markup in a file name must not become
// markup of the page. Names without these characters pass unchanged.
ZcString EscapedForHtml(const ZcString& value) {
  std::string out;
  out.reserve(value.Std().size());
  for (const char c : value.Std()) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return ZcString(out);
}

struct Replacement {
  ZcString placeholder;
  ZcString value;
};

// Each pass replaces every exact occurrence and does not search what it
// inserted, so the order of the list decides which values later passes see.
bool WriteFilledTemplate(ZcStream& stream, const ZcString& pageTemplate, const Replacement (&replacements)[4]) {
  ZcString page = pageTemplate;
  for (const Replacement& replacement : replacements) {
    page.Replace(replacement.placeholder, replacement.value, true, false);
  }
  if (!page.IsEmpty()) {
    stream.WriteBytes(reinterpret_cast<const uint8_t*>(page.Std().data()), static_cast<uint32_t>(page.Std().size()),
                      true);
  }
  return !stream.HasError();
}

// Whether the template file can be read, so that an empty template (a whole,
// empty page) is told apart from one that is missing.
bool TemplateIsReadable(const ZcString& path) {
  ZcString resolved = path;
  if (PathIsRelative(resolved)) PathJoin(resolved, GetProgramFolder());
  return FileIsReadable(resolved);
}

}  // namespace

CodecFileTypes ZcCodecHtml::GetFileTypes(bool forSave) const {
  if (!forSave) return {};
  return {CodecFileType{ZcString("HTML"), ZcString("html"), kTypeCode, kTypeCode},
          CodecFileType{ZcString("HTML"), ZcString("htm"), kTypeCode, kHtmFileCode}};
}

bool ZcCodecHtml::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kHtmlIdentifyBytes);
  if (head == nullptr || std::memcmp(head, kHtmlSignature, sizeof kHtmlSignature) != 0) return false;
  className = ImageClassName();
  fileCode = kTypeCode;
  return true;
}

bool ZcCodecHtml::AcceptsClass(const ZcString& /*className*/, bool* canOpen, bool* canSave) const {
  if (canOpen) *canOpen = false;
  if (canSave) *canSave = false;
  return false;
}

bool ZcCodecHtml::Read(ZcStream& /*stream*/, ZcPtr<ZcStreamable>& /*result*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecHtml::Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
                        ZcProgressMgr* /*progress*/) {
  ZcAssert(AsImage(object) != nullptr, "image != nil");
  const ZcString path(kTemplatePath);
  ZcString pageTemplate;
  ReadFileToString(pageTemplate, path);
  if (pageTemplate.IsEmpty() && !TemplateIsReadable(path)) return false;
  ZcString previousFile, currentImage, nextFile, pageTitle;
  if (info) {
    previousFile = EscapedForHtml(info->text1);
    currentImage = EscapedForHtml(info->text2);
    nextFile = EscapedForHtml(info->text3);
    pageTitle = EscapedForHtml(info->text4);
  }
  const Replacement replacements[4] = {{ZcString("#title"), pageTitle},
                                       {ZcString("#previousFile"), previousFile},
                                       {ZcString("#currentImage"), currentImage},
                                       {ZcString("#nextFile"), nextFile}};
  return WriteFilledTemplate(stream, pageTemplate, replacements);
}

bool ZcCodecHtml::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecHtml"), &ZcCodecHtml::CreateDefault);
  return false;
}

bool ZcCodecHtml::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecHtml>(starting); }

void ZcCodecHtmlUnitStartup() { StartImageCodecUnit<ZcCodecHtml>(); }
