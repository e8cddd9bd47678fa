#pragma once
// ZcBrowseNode: one row of a results list, one hit in one file. The text
// search names the file in it and appends the row's (column, value) pairs;
// the other members keep the values they are built with. A node is counted,
// not serialisable.
//
// The browse-node module also owns a small vocabulary: constant texts and the
// word list BrowseNodeWords, filled by its class-registration hook. They are
// built by InitBrowseNodeModule, in the order below, and go at exit in the
// reverse order.

#include <cstdint>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcString.h"
#include "foundation/ZcStringPairList.h"

class ZcBrowseNode : public ZcReferenceCounted {
 public:
  ZcBrowseNode() = default;
  ZcBrowseNode(const ZcBrowseNode&) = delete;
  ZcBrowseNode& operator=(const ZcBrowseNode&) = delete;
  // Releases HeldObjects from the last to the first, then HeldObject.
  ~ZcBrowseNode() override;

  ZcString FilePath;  // full path of the file
  ZcString FileName;  // its file name, extension kept
  bool FirstFlag = false;
  ZcString ExtraText;
  bool StateFlags[4] = {false, false, false, false};
  ZcPtr<ZcReferenceCounted> HeldObject;
  int32_t FirstNumber = 0;
  std::vector<ZcPtr<ZcReferenceCounted>> HeldObjects;
  ZcStringPairList Columns;  // (column name, value), in the order appended
  ZcString Texts[4];
  bool LastFlag = false;
  int32_t LastNumber = -1;
};

// The module's texts, in the order they are built.
const ZcString& BrowseImageExtension();   // ".jpg"
const ZcString& BrowseTableExtension();   // ".csv"
const ZcString& BrowseIndexWord();        // "Index"
const ZcString& BrowseFileWord();         // "File"
const ZcString& BrowseBookWord();         // "Book"
const ZcString& BrowsePageWord();         // "Page"
const ZcString& BrowseDateWord();         // "Date"
const ZcString& BrowseCollectionTitle();  // "Collection - Book"
const ZcString& BrowsePetWord();          // "Pet"
ZcStringList& BrowseNodeWords();          // filled by AddBrowseNodeWords
const ZcString& BrowseGrWord();           // "Gr"
const ZcString& BrowseTownWord();         // "Town"
const ZcString& BrowseInsWord();          // "Ins"
const ZcString& BrowseSubWord();          // "Sub"

// Hook of list 2: with true appends "Right", "Bridge", "Index", "Plat",
// "Map", "Pet" to BrowseNodeWords (again on every call); never vetoes.
bool AddBrowseNodeWords(bool starting);

// The module's start-up step: builds the texts and the word list in order
// and appends AddBrowseNodeWords to list 2, calling it at once when the
// lists have already run.
void InitBrowseNodeModule();
