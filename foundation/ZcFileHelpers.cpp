#include "foundation/ZcFileHelpers.h"

#include "foundation/ZcPaths.h"
#include "platform/win32/FileApi.h"

bool FileExists(const ZcString& path) {
  if (PathHasNulByte(path)) return false;
  return PathFileExistsA(path.Text()) == TRUE;
}

bool FileIsReadable(const ZcString& path) {
  if (PathHasNulByte(path)) return false;
  const HANDLE file = CreateFileA(path.Text(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

void ClearReadOnly(const ZcString& path) {
  if (PathHasNulByte(path)) return;
  const DWORD attributes = GetFileAttributesA(path.Text());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return;
  SetFileAttributesA(path.Text(), attributes & ~FILE_ATTRIBUTE_READONLY);
}
