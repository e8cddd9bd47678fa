#pragma once
// ZcLogFont: the font of a rich-text character: its colour and the fields of
// the platform's font record, each a serial field in the record's order.
// A description is shared between the characters that carry it; the style
// setters of the rich text change it in place.
//
// Heights are stored as minus their absolute value: the characters' height
// without the internal leading; 0 leaves the height to the platform.
//
// A description read from an object file may ask for any size: a height or
// width beyond kMaxFileSize pixels (either sign) is refused there.

#include <cstdint>

#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcSerialArray.h"
#include "foundation/ZcSerialEnum.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "foundation/ZcSerialPtr.h"
#include "platform/win32/Gdi32.h"

// A byte of the font record: written as its letter when it is an ASCII
// letter, else as its signed number; read back to the same byte.
using ZcSerialByte = ZcSerialEnum<uint8_t>;

class ZcLogFont : public ZcInlineSerialization {
 public:
  ZcLogFont();
  ZcLogFont(const ZcLogFont&) = delete;
  ZcLogFont& operator=(const ZcLogFont&) = delete;
  ~ZcLogFont() override = default;

  // The largest height or width a file may give: 512 pixels, 384 points on
  // a 96-dpi screen, beyond every size the program sets itself (its windows'
  // texts are 12 to 22 pixels high, its printed texts 50 to 82 dots at 600
  // dots per inch).
  static constexpr int32_t kMaxFileSize = 512;

  ZcString ClassName() const override { return ZcString("ZcLogFont"); }

  // Reads the description; a height or width beyond kMaxFileSize is refused:
  // both keep the values they had, "Font size out of range" is reported and
  // the stream's error is set, so the read ends there.
  void Read(ZcStream& stream) override;

  // Every value of `source`, field by field.
  ZcLogFont& Assign(const ZcLogFont& source);
  // A new description with every value of this one, held only by the
  // result. (Clone, by contrast, makes a default one of the same class.)
  ZcPtr<ZcLogFont> Duplicate() const;

  // The platform record of the fields. A face longer than the record holds
  // is cut to its first 31 bytes.
  LOGFONTA ToLogFont() const;
  // Hgt := -|height|.
  void SetHeight(int32_t height);
  // The height and the fixed style values: width 0, weight 700 or 0, the
  // three flags, the Turkish character set, stroke precisions, proof quality
  // and variable-pitch Swiss family.
  void SetStyle(int32_t height, bool bold, bool italic, bool underline, bool strikeOut);
  // Everything of the record but its height and width (and the colour).
  void SetFromLogFont(const LOGFONTA& record);
  // The face, and the attributes of the installed font of exactly that name
  // (letter case counts); each face text is looked up once per process.
  void SetFace(const ZcString& face);

  ZcSerialRGBA Color{ZcString("Color"), ZcRgbaFloats(0, 0, 0, 1), this};
  ZcSerialInt32 Hgt{0, ZcString("Hgt"), this};
  ZcSerialInt32 Wid{0, ZcString("Wid"), this};
  ZcSerialInt32 Esc{0, ZcString("Esc"), this};
  ZcSerialInt32 Or{0, ZcString("Or"), this};
  ZcSerialInt32 Wgt{0, ZcString("Wgt"), this};
  ZcSerialByte It{0, ZcString("It"), this};
  ZcSerialByte Und{0, ZcString("Und"), this};
  ZcSerialByte Strike{0, ZcString("Strike"), this};
  ZcSerialByte Set{0, ZcString("Set"), this};
  ZcSerialByte Out{0, ZcString("Out"), this};
  ZcSerialByte Clip{0, ZcString("Clip"), this};
  ZcSerialByte Qul{0, ZcString("Qul"), this};
  ZcSerialByte Fam{0, ZcString("Fam"), this};
  ZcSerialString Face{ZcString(), ZcString("Face"), this};
};

template <>
inline ZcString ZcSerialPtr<ZcLogFont>::ClassName() const {
  return ZcString("ZcSerialPtr<ZcLogFont>");
}

// The class-registration hook of "ZcLogFont" (registers at start-up, never
// vetoes a quit) and the creator it registers.
bool RegisterZcLogFont(bool starting);
ZcStreamable* CreateZcLogFont();
