/*
 * Describes one file by its path and works out the rest on demand. The entry status is read from
 * the file system when a date text first needs it, or handed in through SetFindData, and
 * m_HasFileStatus tells whether m_FindData holds one. The file name and the sort key are likewise
 * filled when first asked for and then kept, so these getters change the record. Create and
 * Duplicate turn a lack of memory into a null result, and the class registry makes its records
 * through Create.
 */
#include "filetools/ZcFileInfo.h"

#include <cstdio>
#include <new>

#include "filetools/ZcFileOperations.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcStreamable.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/EntryCalls.h"
#include "platform/kernel/Files.h"

namespace {

// The attribute bits the platform's status gives that an entry record keeps.
constexpr uint32_t kKeptStatusBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY;

template <typename T, size_t N>
void CopyArray(T (&target)[N], const T (&source)[N]) {
  for (size_t i = 0; i < N; ++i) target[i] = source[i];
}

}  // namespace

FileFindRecord FileFindRecordOf(const ZkEntryStatus& status, const ZcString& name) {
  FileFindRecord entry;
  // Other status bits are dropped: read-only plus archive is kept as read-only alone. The device
  // and link bits come from the entry's kind, below.
  entry.attributes = status.attributes & kKeptStatusBits;
  if (status.kind == ZkEntryKind::kDevice || status.kind == ZkEntryKind::kOther) {
    entry.attributes |= kFileAttributeDevice;
  }
  if (status.kind == ZkEntryKind::kLink) entry.attributes |= kFileAttributeLink;
  // The change time is no creation time: where the file system keeps no
  // birth time the last write stands in for it.
  entry.creationTime = status.creationTime != kZkUnknownTime ? status.creationTime : status.writeTime;
  entry.accessTime = status.accessTime;
  entry.writeTime = status.writeTime;
  entry.size = status.size;
  entry.name = name;
  return entry;
}

ZcFileInfo::ZcFileInfo() { InitFileRecord(m_DescriptionRecord); }

ZcFileInfo::ZcFileInfo(const ZcString& path) : ZcFileInfo() {
  m_FullPath = path;
  PathFileName(m_FileName, path, false);
  // Below an empty base: the path less one leading separator.
  PathRelativeTo(m_RelativePath, path, ZcString(), false);
}

ZcFileInfo::~ZcFileInfo() = default;

bool ZcFileInfo::IsAllDefault() const { return GetFullPath().IsEmpty(); }

ZcFileInfo* ZcFileInfo::Create() {
  // The whole new-expression: the attribute list and the texts the
  // constructor makes can run out of memory as well.
  try {
    return new ZcFileInfo();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Gives null when memory runs out at any point, never a half-filled copy. A member added to the
// class must be added here too, or the copy keeps its default.
ZcFileInfo* ZcFileInfo::Duplicate() const {
  ZcFileInfo* copy = Create();
  if (!copy) return nullptr;
  try {
    // The fields take the values only: names, flags and defaults are the
    // new record's own, which equal these.
    copy->m_FullPath.Assign(m_FullPath);
    copy->m_DTime.Assign(m_DTime);
    copy->m_NTime.Assign(m_NTime);
    copy->m_STime.Assign(m_STime);
    copy->m_CarriedFlag = m_CarriedFlag;
    copy->m_SortKey = m_SortKey;
    // Goes with m_FindData: the flag without the record would make the copy format default times
    // as if they had been read.
    copy->m_HasFileStatus = m_HasFileStatus;
    CopyImageInfoBlock(copy->m_ImageInfo, m_ImageInfo);
    CopyArray(copy->m_CarriedFlags1, m_CarriedFlags1);
    copy->m_CarriedDate = m_CarriedDate;
    CopyArray(copy->m_CarriedNumbers1, m_CarriedNumbers1);
    CopyArray(copy->m_CarriedTexts1, m_CarriedTexts1);
    copy->m_Attributes.Assign(m_Attributes);
    copy->m_FindData = m_FindData;
    copy->m_FileName = m_FileName;
    copy->m_CarriedText2 = m_CarriedText2;
    copy->m_RelativePath = m_RelativePath;
    copy->m_CarriedFlag3 = m_CarriedFlag3;
    copy->m_CarriedText3 = m_CarriedText3;
    copy->m_CarriedCode = m_CarriedCode;
    copy->m_CarriedText4 = m_CarriedText4;
    CopyArray(copy->m_CarriedObjects, m_CarriedObjects);
    CopyArray(copy->m_CarriedFlags4, m_CarriedFlags4);
    copy->m_DescriptionRecord = m_DescriptionRecord;
    copy->m_Marked = m_Marked;
    copy->m_CarriedFlag5 = m_CarriedFlag5;
    copy->m_CarriedCount5 = m_CarriedCount5;
    copy->m_SearchText = m_SearchText;
    copy->m_SearchTextLoaded = m_SearchTextLoaded;
    copy->m_CarriedText6 = m_CarriedText6;
    CopyArray(copy->m_CarriedFlags6, m_CarriedFlags6);
    copy->m_CarriedNumber6 = m_CarriedNumber6;
    copy->m_CarriedCount6 = m_CarriedCount6;
    copy->m_CarriedRate = m_CarriedRate;
    copy->m_CarriedSize = m_CarriedSize;
    CopyArray(copy->m_CarriedNumbers7, m_CarriedNumbers7);
    copy->m_CarriedValue7 = m_CarriedValue7;
    CopyArray(copy->m_CarriedFlags7, m_CarriedFlags7);
    copy->m_CarriedCount7 = m_CarriedCount7;
  } catch (const std::bad_alloc&) {
    copy->Release();
    return nullptr;
  }
  return copy;
}

bool ZcFileInfo::ReadEntryData() {
  const ZcString& path = GetFullPath();
  // System calls end a path at its first NUL byte, so such a path could give the status of another
  // entry.
  if (path.IsEmpty() || PathHasNulByte(path)) return false;
  ZkEntryStatus status;
  if (!ZkGetEntryCalls().Status(ZkNativePath(path.Text()), true, status)) return false;
  ZcString name;
  PathFileName(name, path, false);
  m_FindData = FileFindRecordOf(status, name);
  m_HasFileStatus = true;
  return true;
}

void ZcFileInfo::SetFindData(const FileFindRecord& entry) {
  m_FindData = entry;
  m_HasFileStatus = true;
}

const ZcString& ZcFileInfo::GetFileName() {
  if (m_FileName.IsEmpty() && !GetFullPath().IsEmpty()) PathFileName(m_FileName, GetFullPath(), false);
  return m_FileName;
}

const ZcString& ZcFileInfo::GetSortKey(int32_t width) {
  // The width of the call that makes the key decides it; later widths have no effect while the key
  // is kept, so records compared with each other need the same one. A negative width counts as 0.
  if (m_SortKey.IsEmpty()) GetFileName().PadNumbers(m_SortKey, width > 0 ? static_cast<uint32_t>(width) : 0);
  return m_SortKey;
}

int32_t ZcFileInfo::CompareForSort(ZcFileInfo& other, bool caseSensitive, int32_t width) {
  const ZcString& otherKey = other.GetSortKey(width);
  return GetSortKey(width).CompareForSort(otherKey, caseSensitive);
}

void ZcFileInfo::EnsureEntryData() {
  // The result can be ignored: after a failed read the flag stays false, so TimeText gives an
  // empty text and the next call tries again.
  if (!m_HasFileStatus) ReadEntryData();
}

ZcString ZcFileInfo::TimeText(int64_t time, bool withTime, char dateTimeSeparator, char timeSeparator) {
  SYSTEMTIME fields{};
  if (!m_HasFileStatus || time == kUnknownFileTime || !ZkLocalTimeFields(time, fields)) return ZcString();
  // Each field has 16 bits, so at most five digits: 30 digits, 5 separators and the terminator
  // make 36, within the 40.
  char text[40];
  if (withTime) {
    std::snprintf(text, sizeof(text), "%04u-%02u-%02u%c%02u%c%02u%c%02u", fields.wYear, fields.wMonth, fields.wDay,
                  dateTimeSeparator, fields.wHour, timeSeparator, fields.wMinute, timeSeparator, fields.wSecond);
  } else {
    std::snprintf(text, sizeof(text), "%04u-%02u-%02u", fields.wYear, fields.wMonth, fields.wDay);
  }
  return ZcString(text);
}

ZcString ZcFileInfo::GetDateText() {
  EnsureEntryData();
  return TimeText(m_FindData.writeTime, false, 0, 0);
}

ZcString ZcFileInfo::GetDateTimeText(bool underscore, bool colons) {
  EnsureEntryData();
  // Without colons the time 07:08:09 is written 07-08-09, which can stand in a Windows file name.
  return TimeText(m_FindData.writeTime, true, underscore ? '_' : ' ', colons ? ':' : '-');
}

ZcString ZcFileInfo::GetTimeStampText(bool laterOfCreation) {
  EnsureEntryData();
  int64_t time = m_FindData.writeTime;
  // A copied file often keeps its last write but gets a new creation time: written at 10:00 and
  // copied at 12:00, it yields 12:00.
  if (laterOfCreation && m_FindData.creationTime > time) time = m_FindData.creationTime;
  return TimeText(time, true, '_', '-');
}

bool RegisterFileInfoClass(bool starting) {
  if (starting) {
    // Going through Create, the registry's factory gives null instead of throwing when memory runs
    // out.
    GetClassRegistry().Add(ZcString(ZcFileInfo::kClassName), []() -> ZcStreamable* { return ZcFileInfo::Create(); });
  }
  return false;
}
