/*
 * Finds the list entry that shares a prefix with a text, and splits a text into words added behind
 * what a list already holds.
 */
#include "foundation/ZcString.h"

int32_t ZcStringList::FindPrefixMatch(const ZcString& text) const {
  for (size_t i = 0; i < size(); ++i) {
    if (text.SharesPrefix((*this)[i], false)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t ZcStringList::SplitWords(ZcStringList& list, const ZcString& text) {
  int32_t added = 0;
  ZcString word;
  bool quoted = false;
  // Empty words are dropped, so repeated spaces and "" add nothing.
  auto endWord = [&]() {
    if (word.IsEmpty()) return;
    list.Append(word);
    word.Clear();
    ++added;
  };
  for (char c : text.Std()) {
    if (c == '"') {
      // Opening quotes continue the word; closing quotes end it.
      if (quoted) endWord();
      quoted = !quoted;
    } else if (c == ' ' && !quoted) {
      endWord();
    } else {
      word.AppendChar(c);
    }
  }
  // Adds the last word, also when its quote was never closed.
  endWord();
  return added;
}
