#include "app/ZcFileDialogFilter.h"

#include <string>
#include <utility>

#include "foundation/ZcCodecList.h"
#include "foundation/ZcStringPairList.h"

namespace {

constexpr char kAllFilesEntry[] = "All files (*.*)|*.*|";

// Every (display name, extension) pair of the codecs offered for the class
// in the mode, with their file codes.
void CollectFileTypes(const ZcString& className, bool forSave, ZcStringPairList& pairs,
                      std::vector<ZcID>& fileCodes) {
  const ZcCodecList& codecs = GetCodecList();
  for (uint32_t i = 0; i < codecs.Count(); ++i) {
    const ZcPtr<ZcCodec> codec = codecs.At(i);
    if (!codec) continue;
    bool canOpen = false;
    bool canSave = false;
    if (!codec->AcceptsClass(className, &canOpen, &canSave)) continue;
    if (!(forSave ? canSave : canOpen)) continue;
    for (const CodecFileType& type : codec->GetFileTypes(forSave)) {
      pairs.Append(ZcStringPair{type.displayName, type.extension});
      fileCodes.push_back(type.fileCode);
    }
  }
}

// One entry per run of equal display names; true when one was written.
// Pairs before the first named one, and runs of an empty name, form a group
// that is never written.
bool AppendGroupedEntries(const ZcStringPairList& pairs, std::string& text) {
  ZcString name;
  std::string shown;
  std::string patterns;
  ZcString previous;
  const auto writeEntry = [&] {
    text += name.StdCopy() + " (" + UpperCased(ZcString(shown)).StdCopy() + ")|" + patterns + "|";
  };
  for (const ZcStringPair& pair : pairs) {
    if (pair.first.Equals(name)) {
      if (!pair.second.Equals(previous)) {
        shown += ",*." + pair.second.Std();
        patterns += ";*." + pair.second.Std();
      }
    } else {
      if (!name.IsEmpty()) writeEntry();
      name = pair.first;
      shown = "*." + pair.second.Std();
      patterns = shown;
    }
    previous = pair.second;
  }
  if (name.IsEmpty()) return false;
  writeEntry();
  return true;
}

}  // namespace

ZcString BuildFileDialogFilter(const ZcString& className, bool forSave, bool includeAllFiles, bool allFilesFirst,
                               std::vector<ZcID>& fileCodes) {
  fileCodes.clear();
  std::string text;
  if (includeAllFiles && allFilesFirst) text += kAllFilesEntry;
  bool closeList = false;
  if (!className.Equals(ZcString(kAnyFileClassName))) {
    ZcStringPairList pairs;
    CollectFileTypes(className, forSave, pairs, fileCodes);
    if (!forSave) pairs.Sort(false);
    closeList = AppendGroupedEntries(pairs, text);
  }
  if (includeAllFiles && !allFilesFirst) text += kAllFilesEntry;
  if (closeList) text += '|';
  text += '\0';
  return ZcString(std::move(text));
}
