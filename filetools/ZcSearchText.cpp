#include "filetools/ZcSearchText.h"

#include "foundation/ZcCharClass.h"

namespace {

constexpr const char* kTextFileExtensionTable[] = {"txt",  "text", "eml", "csv", "bat", "html", "htm",
                                                   "nws",  "bas",  "cpp", "h",   "java", "tdb"};
constexpr const char* kDocumentFileExtensionTable[] = {"rtf", "doc"};

constexpr int32_t kMaxExtensionLength = 4;
// More than this many qualifying bytes in a row start a document's text.
constexpr int32_t kReadableRunLength = 10;
// More than this many odd bytes end a document's text.
constexpr int32_t kMaxOddBytes = 4;

template <size_t N>
void FillOnce(ZcStringList& list, const char* const (&entries)[N]) {
  if (!list.empty()) return;
  for (const char* entry : entries) list.Append(ZcString(entry));
}

// At most four characters after the last '.' anywhere in the path.
ZcString WholePathExtension(const ZcString& path) {
  const ZcClearedText& text = path.Std();
  const size_t dot = text.rfind('.');
  if (dot == std::string::npos) return ZcString();
  return ZcString(text.substr(dot + 1, kMaxExtensionLength));
}

bool IsFoldedBlank(char c) { return c == ' ' || c == '?' || c == '\0' || c == '\r' || c == '\n'; }

bool StartsReadableRun(char c) { return IsAlphanumeric(c) || c == ' ' || c == '\t'; }

}  // namespace

ZcStringList& TextFileExtensions() {
  static ZcStringList list;
  return list;
}

ZcStringList& DocumentFileExtensions() {
  static ZcStringList list;
  return list;
}

bool IsSearchableTextFile(const ZcString& path, bool includeDocuments) {
  FillOnce(TextFileExtensions(), kTextFileExtensionTable);
  const ZcString extension = WholePathExtension(path);
  if (TextFileExtensions().FindPrefixMatch(extension) >= 0) return true;
  if (!includeDocuments) return false;
  FillOnce(DocumentFileExtensions(), kDocumentFileExtensionTable);
  return DocumentFileExtensions().FindPrefixMatch(extension) >= 0;
}

void NormalizeSearchText(ZcString& target, const char* bytes, int64_t length) {
  target.Clear();
  char last = '\0';
  for (int64_t i = 0; i < length; ++i) {
    const char c = bytes[i];
    if (IsFoldedBlank(c)) {
      if (last != ' ') target.AppendChar(' ');
      last = ' ';
    } else {
      target.AppendChar(c);
      last = c;
    }
  }
}

void ExtractReadableText(ZcString& target, const char* bytes, int64_t length) {
  target.Clear();
  int64_t start = -1;
  int32_t run = 0;
  for (int64_t i = 0; i < length; ++i) {
    run = StartsReadableRun(bytes[i]) ? run + 1 : 0;
    if (run > kReadableRunLength) {
      start = i - kReadableRunLength;
      break;
    }
  }
  if (start < 0) return;

  int32_t oddBytes = 0;
  bool afterSpace = false;
  for (int64_t i = start; i < length; ++i) {
    const char c = IsWhitespace(bytes[i]) ? ' ' : bytes[i];
    if (IsAlphanumeric(c) || c == ' ' || IsPunctuationChar(c)) {
      if (c != ' ' || !afterSpace) target.AppendChar(c);
      afterSpace = c == ' ';
      continue;
    }
    afterSpace = false;
    if (++oddBytes > kMaxOddBytes) break;
  }
}
