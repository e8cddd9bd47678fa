#pragma once
// Global text constants, built on first use and never changed. Where a
// constant equals one of ZcString's shared constants it is that constant.

#include <array>

#include "foundation/ZcString.h"

constexpr int kCommonWordCount = 13;

// "\r\n" (ZcString::LineEnd).
const ZcString& LineBreak();
// The empty text (ZcString::Empty).
const ZcString& EmptyText();
// "\n" alone.
const ZcString& LineFeed();
// The 31 punctuation characters (ZcString::Punctuation).
const ZcString& PunctuationSet();
// "and", "the", "of", "said", "is", "his", "her", "wife", "husband", "or",
// "as", "with", "for", in this order.
const std::array<ZcString, kCommonWordCount>& CommonWords();
// A list with no entries.
const ZcStringList& EmptyStringList();
