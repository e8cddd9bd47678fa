#include "foundation/ZcExifImageInfo.h"

#include <type_traits>

static_assert(std::is_trivially_copyable<ExifImageInfoPlain>::value, "the plain part is copied and cleared as a whole");

void ExifImageInfo::Reset() {
  static_cast<ExifImageInfoPlain&>(*this) = ExifImageInfoPlain{};
  ExifData.reset();
}

void CopyImageInfoBlock(ExifImageInfo& target, const ExifImageInfo& source) {
  if (&target == &source) return;
  target = source;
}

void ExifAppendTextFields(const ExifImageInfo& info, ZcString& target) {
  const ZcString* const fields[] = {&info.UserComment, &info.ImageDescription, &info.XPTitle,  &info.XPComment,
                                    &info.XPAuthor,    &info.XPKeywords,       &info.XPSubject};
  target.Clear();
  for (const ZcString* field : fields) {
    if (field->IsEmpty()) continue;
    if (!target.IsEmpty()) target.AppendChar(' ');
    target.Append(*field);
  }
}
