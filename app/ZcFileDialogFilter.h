#pragma once
// The file-type list of an open or save dialog, built from the codec list.
//
// The text is a sequence of entries, each a description and a pattern list,
// every item followed by '|': "PNG (*.PNG,*.png)|*.PNG;*.png|". Codec entries
// gather the file types of one display name; "All files (*.*)|*.*|" stands
// first or last when asked for. After a written codec entry one more '|'
// closes the list, and one NUL ends the text (it counts in its length). The
// file dialog turns every '|' into a NUL to hand the list to the system.

#include <vector>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

// The class name with which a caller of the file chooser asks for any file:
// no codec is asked.
inline constexpr char kAnyFileClassName[] = "ZcAnyFile";

// The list for objects of `className` (compared exactly) in a save dialog
// (`forSave`) or an open dialog. The codecs that serve the class and are
// offered in that mode give their file types in codec-list order; in open
// mode the types are then sorted by display name, ignoring ASCII case and
// keeping the collection order of equal names. Adjacent types of one display
// name share an entry; types without a display name show in no entry.
// `fileCodes` is emptied and receives the file code of every type collected,
// in collection order (so its positions do not match the entries).
ZcString BuildFileDialogFilter(const ZcString& className, bool forSave, bool includeAllFiles, bool allFilesFirst,
                               std::vector<ZcID>& fileCodes);
