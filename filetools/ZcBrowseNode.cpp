/*
 * Empties a node's held references in a fixed order and supplies the module's shared texts and
 * word list. Each of these is a function-local static built by its first call, so
 * InitBrowseNodeModule sets their order by calling them in turn; an earlier call from elsewhere
 * would change it.
 */
#include "filetools/ZcBrowseNode.h"

#include "foundation/ZcHookList.h"

// A vector leaves open the order in which it destroys its elements, so they are popped one by one.
ZcBrowseNode::~ZcBrowseNode() {
  while (!HeldObjects.empty()) HeldObjects.pop_back();
  HeldObject.Reset();
}

#define ZC_BROWSE_TEXT(name, text)       \
  const ZcString& name() {               \
    static const ZcString value(text);   \
    return value;                        \
  }

ZC_BROWSE_TEXT(BrowseImageExtension, ".jpg")
ZC_BROWSE_TEXT(BrowseTableExtension, ".csv")
ZC_BROWSE_TEXT(BrowseIndexWord, "Index")
ZC_BROWSE_TEXT(BrowseFileWord, "File")
ZC_BROWSE_TEXT(BrowseBookWord, "Book")
ZC_BROWSE_TEXT(BrowsePageWord, "Page")
ZC_BROWSE_TEXT(BrowseDateWord, "Date")
ZC_BROWSE_TEXT(BrowseCollectionTitle, "Collection - Book")
ZC_BROWSE_TEXT(BrowsePetWord, "Pet")
ZC_BROWSE_TEXT(BrowseGrWord, "Gr")
ZC_BROWSE_TEXT(BrowseTownWord, "Town")
ZC_BROWSE_TEXT(BrowseInsWord, "Ins")
ZC_BROWSE_TEXT(BrowseSubWord, "Sub")

#undef ZC_BROWSE_TEXT

ZcStringList& BrowseNodeWords() {
  static ZcStringList words;
  return words;
}

bool AddBrowseNodeWords(bool starting) {
  if (starting) {
    for (const char* word : {"Right", "Bridge", "Index", "Plat", "Map", "Pet"}) {
      BrowseNodeWords().Append(ZcString(word));
    }
  }
  return false;
}

void InitBrowseNodeModule() {
  // Built in this order, so that exit destroys them in the reverse one.
  for (const ZcString& (*text)() :
       {&BrowseImageExtension, &BrowseTableExtension, &BrowseIndexWord, &BrowseFileWord, &BrowseBookWord,
        &BrowsePageWord, &BrowseDateWord, &BrowseCollectionTitle, &BrowsePetWord}) {
    text();
  }
  BrowseNodeWords();
  AddInstallHook(&AddBrowseNodeWords);
  // A second loop, since the word list has its place between Pet and Gr.
  for (const ZcString& (*text)() : {&BrowseGrWord, &BrowseTownWord, &BrowseInsWord, &BrowseSubWord}) text();
}
