#pragma once
// The plain description record that a file record (ZcFileInfo) carries, and
// the function that puts it in its initial state.

#include <cstdint>

#include "foundation/ZcRect.h"
#include "foundation/ZcString.h"

struct FileDescriptionRecord {
  int32_t words[6] = {0, 0, 0, 0, 0, 0};
  ZcRect rect{0, 0, -1, -1};
  int32_t moreWords[2] = {0, 0};
  ZcString texts[3];
  bool flag = false;
  ZcString lastText;
};

// Six words 0, the empty rectangle (0, 0, -1, -1), two words 0, three empty
// texts, false and one more empty text.
inline void InitFileRecord(FileDescriptionRecord& record) { record = FileDescriptionRecord(); }
