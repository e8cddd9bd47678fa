#pragma once
// The filter list of a file dialog, as "Description|pattern|" pairs. For now
// only the any-file wildcard is known: no codec adds its file types yet.

#include <cstdint>
#include <vector>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

// The class name with which a caller of the file chooser asks for any file.
inline constexpr char kAnyFileClassName[] = "ZcAnyFile";

enum ZcFileDialogMode : int32_t {
  kFileDialogOpen = 0,
  kFileDialogSave = 1,
};

// `filter` becomes the list for files of `className` in `mode`, with the
// entry "All files (*.*)" for "*.*" when includeAllFiles is set (first when
// allFilesFirst is set, else last); `fileCodes` is cleared and receives the
// file code of each codec entry. "ZcAnyFile" asks no codec; no codec adds
// entries yet, so for now every class name gets the all-files entry alone.
void BuildFileDialogFilter(ZcString& filter, const ZcString& className, int32_t mode, bool includeAllFiles,
                           bool allFilesFirst, std::vector<ZcID>& fileCodes);
