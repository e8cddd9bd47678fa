#include "foundation/ZcTextConstants.h"

const ZcString& LineBreak() { return ZcString::LineEnd(); }

const ZcString& EmptyText() { return ZcString::Empty(); }

const ZcString& LineFeed() {
  static const ZcString kLineFeed("\n");
  return kLineFeed;
}

const ZcString& PunctuationSet() { return ZcString::Punctuation(); }

const std::array<ZcString, kCommonWordCount>& CommonWords() {
  static const std::array<ZcString, kCommonWordCount> kWords = {
      ZcString("and"), ZcString("the"),  ZcString("of"),      ZcString("said"), ZcString("is"),
      ZcString("his"), ZcString("her"),  ZcString("wife"),    ZcString("husband"), ZcString("or"),
      ZcString("as"),  ZcString("with"), ZcString("for")};
  return kWords;
}

const ZcStringList& EmptyStringList() {
  static const ZcStringList kEmpty;
  return kEmpty;
}
