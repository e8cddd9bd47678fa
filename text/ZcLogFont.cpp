#include "text/ZcLogFont.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/ZcDebug.h"
#include "foundation/ZcStream.h"
#include "platform/win32/User32.h"
#include "text/ZcRichTextModule.h"

namespace {

// Copies a face into the record's face name, cut to what it holds.
void CopyFace(const ZcString& face, LOGFONTA& record) {
  const size_t count = std::min(face.Size(), static_cast<size_t>(LF_FACESIZE - 1));
  std::memcpy(record.lfFaceName, face.Text(), count);
  record.lfFaceName[count] = '\0';
}

// Stops the enumeration at the installed face that bears the lookup record's
// name exactly and takes its record over.
int FindFontProc(const LOGFONTA* found, const TEXTMETRICA* /*metrics*/, DWORD /*type*/, LPARAM data) {
  auto* lookup = reinterpret_cast<LOGFONTA*>(data);
  if (std::strncmp(lookup->lfFaceName, found->lfFaceName, LF_FACESIZE) != 0) return 1;
  *lookup = *found;
  return 0;
}

bool IsFileSize(int32_t size) { return size >= -ZcLogFont::kMaxFileSize && size <= ZcLogFont::kMaxFileSize; }

}  // namespace

ZcLogFont::ZcLogFont() = default;

void ZcLogFont::Read(ZcStream& stream) {
  const int32_t height = Hgt.Value();
  const int32_t width = Wid.Value();
  ZcInlineSerialization::Read(stream);
  if (IsFileSize(Hgt.Value()) && IsFileSize(Wid.Value())) return;
  Hgt.SetValue(height);
  Wid.SetValue(width);
  ZcAssert(false, "Font size out of range");
  stream.SetError();
}

bool RegisterZcLogFont(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcLogFont"), &CreateZcLogFont);
  return false;
}

ZcStreamable* CreateZcLogFont() { return new ZcLogFont(); }

ZcPtr<ZcLogFont> ZcLogFont::Duplicate() const {
  ZcPtr<ZcLogFont> copy = ZcMake<ZcLogFont>();
  copy->Assign(*this);
  return copy;
}

ZcLogFont& ZcLogFont::Assign(const ZcLogFont& source) {
  if (&source == this) return *this;
  Color.Assign(source.Color);
  Hgt.Assign(source.Hgt);
  Wid.Assign(source.Wid);
  Esc.Assign(source.Esc);
  Or.Assign(source.Or);
  Wgt.Assign(source.Wgt);
  for (auto [target, from] : {std::pair{&It, &source.It}, {&Und, &source.Und}, {&Strike, &source.Strike},
                              {&Set, &source.Set}, {&Out, &source.Out}, {&Clip, &source.Clip},
                              {&Qul, &source.Qul}, {&Fam, &source.Fam}}) {
    target->SetValue(from->Value());
  }
  Face.Assign(source.Face);
  return *this;
}

LOGFONTA ZcLogFont::ToLogFont() const {
  LOGFONTA record{};
  record.lfHeight = Hgt.Value();
  record.lfWidth = Wid.Value();
  record.lfEscapement = Esc.Value();
  record.lfOrientation = Or.Value();
  record.lfWeight = Wgt.Value();
  record.lfItalic = It.Value();
  record.lfUnderline = Und.Value();
  record.lfStrikeOut = Strike.Value();
  record.lfCharSet = Set.Value();
  record.lfOutPrecision = Out.Value();
  record.lfClipPrecision = Clip.Value();
  record.lfQuality = Qul.Value();
  record.lfPitchAndFamily = Fam.Value();
  CopyFace(Face.Value(), record);
  return record;
}

// -|height|, also for the lowest value, whose size has no 32-bit form.
void ZcLogFont::SetHeight(int32_t height) { Hgt.SetValue(height < 0 ? height : -height); }

void ZcLogFont::SetStyle(int32_t height, bool bold, bool italic, bool underline, bool strikeOut) {
  SetHeight(height);
  Wid.SetValue(0);
  Wgt.SetValue(bold ? FW_BOLD : FW_DONTCARE);
  It.SetValue(italic ? 1 : 0);
  Und.SetValue(underline ? 1 : 0);
  Strike.SetValue(strikeOut ? 1 : 0);
  Set.SetValue(TURKISH_CHARSET);
  Out.SetValue(OUT_STROKE_PRECIS);
  Clip.SetValue(CLIP_STROKE_PRECIS);
  Qul.SetValue(PROOF_QUALITY);
  Fam.SetValue(VARIABLE_PITCH | FF_SWISS);
}

void ZcLogFont::SetFromLogFont(const LOGFONTA& record) {
  Esc.SetValue(record.lfEscapement);
  Or.SetValue(record.lfOrientation);
  Wgt.SetValue(record.lfWeight);
  It.SetValue(record.lfItalic);
  Und.SetValue(record.lfUnderline);
  Strike.SetValue(record.lfStrikeOut);
  Set.SetValue(record.lfCharSet);
  Out.SetValue(record.lfOutPrecision);
  Clip.SetValue(record.lfClipPrecision);
  Qul.SetValue(record.lfQuality);
  Fam.SetValue(record.lfPitchAndFamily);
  Face.SetValue(ZcString(record.lfFaceName, strnlen(record.lfFaceName, LF_FACESIZE)));
}

void ZcLogFont::SetFace(const ZcString& face) {
  Face.SetValue(face);
  LOGFONTA lookup{};
  CopyFace(face, lookup);
  // The cache is keyed by the text as the record holds it, so a face cut to
  // 31 bytes finds the record its first lookup made.
  ZcRichTextModule* module = ZcRichTextModule::Get();
  const LOGFONTA* found = nullptr;
  if (module != nullptr) {
    for (const LOGFONTA& record : module->fontCache) {
      if (std::strncmp(record.lfFaceName, lookup.lfFaceName, LF_FACESIZE) == 0) {
        found = &record;
        break;
      }
    }
  }
  if (found == nullptr) {
    HDC screen = GetDC(nullptr);
    EnumFontsA(screen, nullptr, &FindFontProc, reinterpret_cast<LPARAM>(&lookup));
    ReleaseDC(nullptr, screen);
    if (module != nullptr) module->fontCache.push_back(lookup);
    found = &lookup;
  }
  SetFromLogFont(*found);
  // A face longer than the record keeps its whole text here, so the next
  // text set in the same face finds its font unchanged.
  Face.SetValue(face);
}
