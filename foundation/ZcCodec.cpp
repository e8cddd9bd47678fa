/*
 * Answers the questions a codec can settle from its own file-type rows, so that a concrete codec
 * needs to supply little more than the table. The matchers and defaults call the virtual
 * GetFileTypes each time and work on the returned rows, the first being the main type. Names and
 * descriptions come from the message table instead.
 */
#include "foundation/ZcCodec.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "foundation/ZcShellServices.h"

namespace {

constexpr int32_t kExtensionCompareLength = 3;

// Whole texts equal, ASCII letters compared without case.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ToLowerChar(x) == ToLowerChar(y); });
}

// The view points into `text`, which must outlive it. "html" gives "htm" and so matches "htm", but
// "jpeg" gives "jpe" and does not match "jpg".
std::string_view ExtensionPrefix(const ZcString& text) {
  return std::string_view(text.Std()).substr(0, static_cast<size_t>(kExtensionCompareLength));
}

}  // namespace

bool ExtensionPrefixesMatch(const ZcString& a, const ZcString& b) {
  return EqualIgnoringCase(ExtensionPrefix(a), ExtensionPrefix(b));
}

ZcString ZcCodec::ClassName() const { return ZcString("ZcCodec"); }

bool ZcCodec::MatchesExtension(const ZcString& extension, bool mainOnly) const {
  for (const CodecFileType& row : GetFileTypes(mainOnly)) {
    if (ExtensionPrefixesMatch(row.extension, extension)) return true;
    // The display name is compared whole, so "jpeg" still finds a row named "JPEG" whose extension
    // is "jpg".
    if (EqualIgnoringCase(row.displayName.Std(), extension.Std())) return true;
  }
  return false;
}

bool ZcCodec::MatchesCode(uint32_t code, bool mainOnly) const {
  const CodecFileTypes rows = GetFileTypes(mainOnly);
  return std::any_of(rows.begin(), rows.end(), [code](const CodecFileType& row) { return row.fileCode == code; });
}

ZcString ZcCodec::TypeName() const {
  const ZcString text = LookupMessageText(GetType(), ZcString::Empty());
  if (!text.IsEmpty()) return text;
  return FourCCToText(GetType());
}

ZcString ZcCodec::DefaultExtension(bool mainOnly) const {
  const CodecFileTypes rows = GetFileTypes(mainOnly);
  return rows.empty() ? ZcString() : rows.front().extension;
}

uint32_t ZcCodec::DefaultCode(bool mainOnly) const {
  const CodecFileTypes rows = GetFileTypes(mainOnly);
  return rows.empty() ? GetType() : rows.front().fileCode;
}

ZcString ZcCodec::DescriptionFromMessageTable(uint32_t id) { return LookupMessageText(id, ZcString::Empty()); }
