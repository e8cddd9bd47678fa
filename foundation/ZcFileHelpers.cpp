#include "foundation/ZcFileHelpers.h"

#include "foundation/ZcFileStream.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "platform/kernel/EntryCalls.h"
#include "platform/kernel/Files.h"
#include "platform/win32/FileApi.h"

bool FileExists(const ZcString& path) {
  if (PathHasNulByte(path)) return false;
  return PathFileExistsA(path.Text()) == TRUE;
}

bool IsRegularFile(const ZcString& path) {
  if (PathHasNulByte(path)) return false;
  ZkEntryStatus status;
  return ZkGetEntryCalls().Status(ZkNativePath(path.Text()), true, status) && status.kind == ZkEntryKind::kFile;
}

bool FileIsReadable(const ZcString& path) {
  // Only a regular file counts: a device would open, but what reads a path
  // from outside never reads from one.
  if (!IsRegularFile(path)) return false;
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

void ReadFileToString(ZcString& out, const ZcString& path) {
  out.Clear();
  ZcString resolved = path;
  if (PathIsRelative(resolved)) PathJoin(resolved, GetProgramFolder());
  const ZcPtr<ZcFileStream> stream = ZcMake<ZcFileStream>(resolved);
  if (stream->Open(ZcFileStream::kModeRead, false)) return;
  const uint32_t size = stream->GetSize();
  if (size == 0) return;
  if (!ZcCheckAllocation(size, size, ZcAllocationKind::kMemory)) return;
  out.Std().resize(size);
  // All of it or nothing: a short read is a failure, not a shorter file.
  if (stream->ReadRaw(&out.Std()[0], size) == size && !stream->HasReadError()) return;
  out.Clear();
  // Titled by the reason; a read that came short without one met the end of
  // a file that changed meanwhile.
  ShowFileReadAlert(resolved, stream->HasReadError() ? stream->ReadErrorCode() : ERROR_FILE_INVALID);
}
