#pragma once
// ZcCodecHtml: the codec of HTML pages (".html", ".htm"). It recognises a
// page by its first bytes but reads nothing, so the codec choice goes on with
// the next codec; it is offered in neither file dialog. Writing fills the
// gallery page template ".\HtmlTemplate.html" (under the program folder) with
// the four texts of the streaming info.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecHtml : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("HTML");  // also its message id and the file code of "html"
  static constexpr uint32_t kHtmFileCode = ZcFourCC("HTM ");
  static constexpr char kTemplatePath[] = ".\\HtmlTemplate.html";

  ZcString ClassName() const override { return ZcString("ZcCodecHtml"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecHtml(); }
  uint32_t GetType() const override { return kTypeCode; }
  // ("HTML", "html") and ("HTML", "htm") for saving; none for opening, so the
  // extension pass of a read never picks this codec.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // "<HTML" at byte 0, exactly (no lower case, nothing skipped). Reports the
  // file code 'HTML'.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  // False for every class, the flags false.
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // Touches nothing and answers false.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // The template with "#title", "#previousFile", "#currentImage" and
  // "#nextFile" replaced, in that order, by text4, text1, text2 and text3 of
  // `info` (empty without one), each HTML-escaped; the image is not written.
  // True for a whole page; false when the template cannot be read (after the
  // file alert, nothing written) or the stream fails.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecHtml(); }
};

void ZcCodecHtmlUnitStartup();
