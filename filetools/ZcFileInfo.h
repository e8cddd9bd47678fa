#pragma once
// ZcFileInfo: the framework's record of one file. It holds the file's full
// path and what follows from the path text (file name, path below a walk's
// start folder, natural-order sort key), the file's directory entry as the
// file system reports it (FileFindRecord), the text the folder search loaded
// from the file, a mark that keeps the record through a new folder walk, an
// attribute list, three stored settings, and further members that travel
// with the record and take part in nothing but its copy.
//
// Only five fields reach a stream, in this order: "FullPath", "DTime" (bool,
// default true), "NTime" (float, default 0.01), "STime" (bool, default
// false) and "Att" (the attribute list, on lines of its own). The settings
// hold no times and nothing interprets them. Everything else is rebuilt on
// demand: the file name and sort key from the path, the directory entry from
// the file system, each once and then kept, also when the path changes.
//
// Building a record never touches the file system. The directory entry is
// read on the first date text (or filled in by the folder walk); a read that
// finds nothing leaves the record without one, and the next date text asks
// again. A record without an entry, or with an unknown time, gives the empty
// date text: "" means "no time".

#include <cstdint>

#include "foundation/ZcAttribute.h"
#include "foundation/ZcDateAndTime.h"
#include "foundation/ZcExifImageInfo.h"
#include "foundation/ZcFileDescriptionRecord.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcSerialMember.h"
#include "foundation/ZcString.h"

struct ZkEntryStatus;

// Attribute bits of a directory entry. A plain file has none.
constexpr uint32_t kFileAttributeReadOnly = 0x1;  // the file may not be written
constexpr uint32_t kFileAttributeHidden = 0x2;    // the name begins with '.'
constexpr uint32_t kFileAttributeSystem = 0x4;    // never set by listings here; subclasses of the walker test it
constexpr uint32_t kFileAttributeFolder = 0x10;
constexpr uint32_t kFileAttributeDevice = 0x40;  // neither a regular file nor a folder
constexpr uint32_t kFileAttributeLink = 0x400;   // set by listings, which do not follow links

// Where the file system keeps no such time.
constexpr int64_t kUnknownFileTime = -1;

// A file's directory entry. Times are seconds since 1970-01-01 00:00 UTC.
struct FileFindRecord {
  uint32_t attributes = 0;
  int64_t creationTime = kUnknownFileTime;  // the birth time, else the last write
  int64_t accessTime = kUnknownFileTime;
  int64_t writeTime = kUnknownFileTime;
  uint64_t size = 0;
  ZcString name;  // without its folder
};

// The entry record of `status` for an entry named `name`: the attribute bits
// above, a missing birth time replaced by the last-write time.
FileFindRecord FileFindRecordOf(const ZkEntryStatus& status, const ZcString& name);

class ZcFileInfo : public ZcInlineSerialization {
 public:
  static constexpr const char* kClassName = "ZcFileInfo";

  // An empty record: every field at its default, an attribute list of its
  // own, no entry.
  ZcFileInfo();
  // A record for `path`, taken as it stands: the file name is the text
  // after the last separator, the relative path the text without one
  // leading separator. The file system is not asked.
  explicit ZcFileInfo(const ZcString& path);
  ZcFileInfo(const ZcFileInfo&) = delete;
  ZcFileInfo& operator=(const ZcFileInfo&) = delete;
  ~ZcFileInfo() override;

  ZcString ClassName() const override { return ZcString(kClassName); }
  // True exactly when the path is empty; the other fields do not count.
  bool IsAllDefault() const override;

  // A new default record (count 1), or null when memory runs out.
  static ZcFileInfo* Create();
  // A new record (count 1) equal to this one in every member, the entry and
  // the caches included, sharing this one's attribute list; null when
  // memory runs out.
  ZcFileInfo* Duplicate() const;

  // Reads the directory entry of the path, following links. True when it
  // was read: the entry is then kept. False when nothing is found (the
  // record is left as it was).
  bool ReadEntryData();

  const ZcString& GetFullPath() const { return m_FullPath.Value(); }
  void SetFullPath(const ZcString& path) { m_FullPath = path; }
  // The file name with its extension, computed from the path when empty.
  const ZcString& GetFileName();
  void SetFileName(const ZcString& name) { m_FileName = name; }
  const ZcString& GetRelativePath() const { return m_RelativePath; }
  void SetRelativePath(const ZcString& path) { m_RelativePath = path; }
  // The file name with every digit run left-padded with '0' to `width`;
  // computed once, later widths get the kept key.
  const ZcString& GetSortKey(int32_t width);
  // Negative, 0 or positive as this record's sort key orders before, with or
  // after the other's.
  int32_t CompareForSort(ZcFileInfo& other, bool caseSensitive, int32_t width);

  // The local date of the last write: "2009-03-07".
  ZcString GetDateText();
  // The local date and time of the last write: the date, '_' (underscore) or
  // a blank, then hours, minutes and seconds separated by ':' (colons) or
  // '-'.
  ZcString GetDateTimeText(bool underscore, bool colons);
  // "2009-03-07_08-05-09" of the last write, or of the creation when
  // laterOfCreation is set and the creation is later.
  ZcString GetTimeStampText(bool laterOfCreation);

  bool HasFileStatus() const { return m_HasFileStatus; }
  const FileFindRecord& FindData() const { return m_FindData; }
  // Takes an entry read elsewhere (the folder walk's listing).
  void SetFindData(const FileFindRecord& entry);

  bool Marked() const { return m_Marked; }
  void SetMarked(bool marked) { m_Marked = marked; }

  // The folder search's text of the file, and whether it was loaded.
  ZcString& SearchText() { return m_SearchText; }
  bool SearchTextLoaded() const { return m_SearchTextLoaded; }
  void SetSearchTextLoaded(bool loaded) { m_SearchTextLoaded = loaded; }

  ZcSerialAttributeList& Attributes() { return m_Attributes; }
  ZcSerialMember<bool>& DTime() { return m_DTime; }
  ZcSerialMember<float>& NTime() { return m_NTime; }
  ZcSerialMember<bool>& STime() { return m_STime; }
  ExifImageInfo& ImageInfo() { return m_ImageInfo; }

 private:
  // Reads the entry unless the record has one.
  void EnsureEntryData();
  // The local calendar text of `time`, or "" for no time.
  ZcString TimeText(int64_t time, bool withTime, char dateTimeSeparator, char timeSeparator);

  ZcSerialString m_FullPath{"FullPath", this};
  ZcSerialMember<bool> m_DTime{true, ZcString("DTime"), this};
  ZcSerialMember<float> m_NTime{0.01f, ZcString("NTime"), this};
  ZcSerialMember<bool> m_STime{false, ZcString("STime"), this};
  // The members without a role of their own are only carried and copied.
  bool m_CarriedFlag = false;
  ZcString m_SortKey;
  bool m_HasFileStatus = false;
  ExifImageInfo m_ImageInfo;
  bool m_CarriedFlags1[2] = {false, false};
  ZcDateAndTime m_CarriedDate;
  int64_t m_CarriedNumbers1[3] = {0, 0, 0};
  ZcString m_CarriedTexts1[4];
  ZcSerialAttributeList m_Attributes{ZcString("Att"), this};
  FileFindRecord m_FindData;
  ZcString m_FileName;
  ZcString m_CarriedText2;
  ZcString m_RelativePath;
  bool m_CarriedFlag3 = false;
  ZcString m_CarriedText3;
  ZcID m_CarriedCode = kNilID;
  ZcString m_CarriedText4;
  ZcPtr<ZcReferenceCounted> m_CarriedObjects[2];
  bool m_CarriedFlags4[4] = {false, false, false, false};
  FileDescriptionRecord m_DescriptionRecord;
  bool m_Marked = false;
  bool m_CarriedFlag5 = false;
  int32_t m_CarriedCount5 = 1;
  ZcString m_SearchText;
  bool m_SearchTextLoaded = false;
  ZcString m_CarriedText6;
  bool m_CarriedFlags6[2] = {false, false};
  int64_t m_CarriedNumber6 = 0;
  int32_t m_CarriedCount6 = 0;
  double m_CarriedRate = 30.0;
  ZcPoint m_CarriedSize{640, 480};
  int64_t m_CarriedNumbers7[3] = {0, 0, 0};
  double m_CarriedValue7 = -1.0;
  bool m_CarriedFlags7[3] = {false, false, false};
  int32_t m_CarriedCount7 = -1;
};

// Hook of list 2: with true adds "ZcFileInfo" to the class registry; never
// vetoes.
bool RegisterFileInfoClass(bool starting);
