#pragma once
// ZcSpiderSettings: the settings record of a batch run over folders of
// pictures, kept as one preference. The program holds no batch run: the
// record only carries its sixty-five settings through object streams. It is
// created by class name when a stream (the preferences file above all) holds
// a "ZcSpiderSettings" block, read, kept in the preference store and written
// back with it; nothing reads or changes its values.
//
// The field list is "Obj", "Event" (the preference base), then the settings
// in member order, which fixes the order they are written in. A field is
// written only while it differs from its default, as Name(value); keywords
// match exactly, letter case counting, and unknown ones are skipped.
//
// The record answers no event, never marks itself changed (so it never
// causes a save by itself) and is never "all default": a store that holds
// it writes it at every save, also with every field at its default.

#include <cstdint>

#include "app/ZcPreferenceObj.h"
#include "foundation/ZcInterpolationMethod.h"
#include "foundation/ZcSerialEnum.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "foundation/ZcString.h"

// The turn of a batch run's "Rotation", as a letter code. Only the default
// has a meaning; any other code read is kept and written back.
enum class ZcRotations : uint8_t {
  kNone = 'n',
};

// The fit of a batch run's "AtMost" resize. Only the default has a meaning;
// any other code read is kept and written back.
enum class ZcResizeTo : uint8_t {
  kNone = 0,
};

class ZcSpiderSettings : public ZcPreferenceObj {
 public:
  // Every setting at its default; no key, no event code, subscribed to
  // nothing.
  ZcSpiderSettings() = default;

  static ZcString StaticClassName() { return ZcString("ZcSpiderSettings"); }
  ZcString ClassName() const override { return StaticClassName(); }
  // Always false: a store writes the record whatever it holds.
  bool IsAllDefault() const override { return false; }

  // A new record (count 1) with this one's key, changed flag, event code and
  // setting values, subscribed to nothing; null when memory runs out.
  ZcSpiderSettings* Duplicate() const override;

  // The text kept beside the settings: never written or read, only copied.
  const ZcString& ExtraText() const { return m_ExtraText; }
  void SetExtraText(const ZcString& text) { m_ExtraText = text; }

  // The registered creator: a new default record, or null when memory runs
  // out.
  static ZcStreamable* NewInstance();
  // Hook of list 2: with true adds "ZcSpiderSettings" to the class registry;
  // never vetoes.
  static bool RegisterClass(bool starting);

 private:
  using Switch = ZcSerialMember<bool>;
  using Fraction = ZcSerialMember<float>;

  static ZcSpiderSettings* Create();

  // Folders and names.
  Switch m_Subfolders{true, ZcString("Subfolders"), this};
  Switch m_CreateSub{true, ZcString("CreateSub"), this};
  Switch m_PadAspect{false, ZcString("PadAspect"), this};
  Switch m_Pad43{true, ZcString("Pad43"), this};
  Switch m_Pad169{false, ZcString("Pad169"), this};
  Switch m_Rename{false, ZcString("Rename"), this};
  ZcSerialString m_Newname{ZcString("Page"), ZcString("Newname"), this};
  ZcSerialString m_Newnumber{ZcString("001"), ZcString("Newnumber"), this};
  // Crop, colour and output.
  Switch m_Aspherical{false, ZcString("Aspherical"), this};
  Switch m_CropPhoto{false, ZcString("CropPhoto"), this};
  Switch m_ColorBalance{false, ZcString("ColorBalance"), this};
  Switch m_SaveAsPng{true, ZcString("SaveAsPng"), this};
  Switch m_SaveAsJpeg{false, ZcString("SaveAsJpeg"), this};
  Switch m_SaveAsBmp{false, ZcString("SaveAsBmp"), this};
  Switch m_SaveAsTiff{false, ZcString("SaveAsTiff"), this};
  Switch m_SaveHtml{false, ZcString("SaveHtml"), this};
  Switch m_SaveResult{false, ZcString("SaveResult"), this};
  Switch m_Ocr{false, ZcString("Ocr"), this};
  Switch m_Precrop{false, ZcString("Precrop"), this};
  // Crop and pad sizes are texts, never converted to numbers.
  ZcSerialString m_CropX{ZcString("0"), ZcString("CropX"), this};
  ZcSerialString m_CropY{ZcString("0"), ZcString("CropY"), this};
  Switch m_KeepLeft{true, ZcString("KeepLeft"), this};
  Switch m_KeepTop{true, ZcString("KeepTop"), this};
  ZcSerialString m_PadX{ZcString("720"), ZcString("PadX"), this};
  ZcSerialString m_PadY{ZcString("480"), ZcString("PadY"), this};
  // Conversion.
  Switch m_RemoveDust{false, ZcString("RemoveDust"), this};
  Switch m_Convert{false, ZcString("Convert"), this};
  Switch m_Convert64{false, ZcString("Convert64"), this};
  Switch m_Convert32{true, ZcString("Convert32"), this};
  Switch m_ConvertGray{false, ZcString("ConvertGray"), this};
  Switch m_FromRGB{true, ZcString("fromRGB"), this};
  Switch m_FromRed{false, ZcString("fromRed"), this};
  Switch m_FromGreen{false, ZcString("fromGreen"), this};
  Switch m_FromBlue{false, ZcString("fromBlue"), this};
  // Pages, rotation and filtering.
  Switch m_PageCorrect{false, ZcString("PageCorrect"), this};
  Switch m_WhiteBalance{false, ZcString("WhiteBalance"), this};
  Switch m_BlackLevel{false, ZcString("BlackLevel"), this};
  Switch m_AlignPage{false, ZcString("AlignPage"), this};
  Switch m_EraseMargin{false, ZcString("EraseMargin"), this};
  Switch m_PageDenoise{false, ZcString("PageDenoise"), this};
  Switch m_FlipRotate{false, ZcString("FlipRotate"), this};
  ZcSerialEnum<ZcRotations> m_Rotation{ZcRotations::kNone, ZcString("Rotation"), this};
  Switch m_NoFlip{false, ZcString("NoFlip"), this};
  Switch m_FlipHor{false, ZcString("FlipHor"), this};
  Switch m_FlipVer{false, ZcString("FlipVer"), this};
  Switch m_Delete{false, ZcString("Delete"), this};
  Switch m_ApplyFilter{false, ZcString("ApplyFilter"), this};
  ZcSerialString m_Filter{"Filter", this};
  Fraction m_MaxAngle{0.07f, ZcString("MaxAngle"), this};
  ZcSerialInt32 m_BlackLimit{230, ZcString("BlackLimit"), this};
  ZcSerialInt32 m_Sizing{0, ZcString("Sizing"), this};
  // Web pages and movies.
  ZcSerialString m_HtmlTitle{"HtmlTitle", this};
  ZcSerialString m_HtmlTemplate{"HtmlTemplate", this};
  ZcString m_ExtraText;
  Switch m_Expand{false, ZcString("Expand"), this};
  ZcSerialEnum<ZcInterpolationMethod> m_Smooth{ZcInterpolationMethod::kDirectCopy, ZcString("Smooth"), this};
  Fraction m_Duration{1.0f, ZcString("Duration"), this};
  Switch m_Loop{false, ZcString("Loop"), this};
  Switch m_Hold{false, ZcString("Hold"), this};
  Switch m_Pause{false, ZcString("Pause"), this};
  // Resizing and the rest.
  Switch m_Resize{false, ZcString("Resize"), this};
  ZcSerialEnum<ZcResizeTo> m_AtMost{ZcResizeTo::kNone, ZcString("AtMost"), this};
  ZcSerialInt32 m_ResizeX{1280, ZcString("ResizeX"), this};
  ZcSerialInt32 m_ResizeY{1280, ZcString("ResizeY"), this};
  Switch m_BoostWhite{false, ZcString("BoostWhite"), this};
  Switch m_Contacts{false, ZcString("Contacts"), this};
};

// The batch settings module's start-up step: appends
// ZcSpiderSettings::RegisterClass to hook list 2.
void ZcSpiderSettingsUnitStartup();
