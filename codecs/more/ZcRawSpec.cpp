/*
 * Copies raw file records and decodes their previews.
 */
#include "codecs/more/ZcRawSpec.h"

#include "codecs/more/ZcCodecRaw.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcStreamable.h"
#include "image/core/ZcImage.h"

ZcRawSpec::ZcRawSpec() = default;

ZcRawSpec::~ZcRawSpec() = default;

ZcRawSpec* ZcRawSpec::Duplicate() const {
  auto* copy = new ZcRawSpec();
  copy->Path.Assign(Path);
  copy->Type.Assign(Type);
  copy->Order.Assign(Order);
  copy->Depth.Assign(Depth);
  copy->Offset.Assign(Offset);
  copy->Wid.Assign(Wid);
  copy->Hgt.Assign(Hgt);
  copy->Sz.Assign(Sz);
  // Only the pointer is copied: a later LoadPreview on either record replaces its own pointer and
  // leaves the other's image alone.
  copy->m_Preview = m_Preview;
  return copy;
}

void ZcRawSpec::LoadPreview() {
  ZcCodecRaw codec;
  {
    ZcFileStream stream(Path.Value());
    codec.ReadRaw(stream, *this);
  }
  // The codec dies with this call, so the record must take its own reference. A null result also
  // replaces the old preview.
  m_Preview = codec.HeldImage();
}

void ZcRawSpec::SetPreview(const ZcPtr<ZcImage>& image) { m_Preview = image; }

bool ZcRawSpec::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcRawSpec"), &ZcRawSpec::Create);
  return false;
}
