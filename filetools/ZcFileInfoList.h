#pragma once
// ZcFileInfoList: a counted list of file records, in list order. The folder
// walk fills one; the text search sorts its own by file name; the
// application object holds one for the whole run (nothing fills it).
//
// Each element holds one reference on its record. Every list gets a number
// from one running counter when it is built (the first list of a run is 0);
// a copy takes its source's records, number and carried values.

#include <cstdint>
#include <vector>

#include "filetools/ZcFileInfo.h"
#include "foundation/ZcReferenceCounted.h"

class ZcFileInfoList : public ZcReferenceCounted, public std::vector<ZcPtr<ZcFileInfo>> {
 public:
  // An empty list with the next list number.
  ZcFileInfoList();
  ZcFileInfoList(const ZcFileInfoList& other);
  ZcFileInfoList& operator=(const ZcFileInfoList&) = delete;
  ~ZcFileInfoList() override = default;

  int32_t ListNumber() const { return m_ListNumber; }

  // Orders the records by file name in natural order (CompareForSort with
  // case ignored and digit runs padded to `width`); records with equal keys
  // keep their order. With showProgress a "Sorting" report runs on the
  // application's progress manager, stepped at most once per whole percent.
  // A cancel does not stop the sort: true when one was asked for.
  bool Sort(bool showProgress, int32_t width);
  // Removes the records whose mark is clear, keeping the marked ones in
  // their order, when keepMarked is set and some record is marked;
  // otherwise removes every record.
  void ClearUnmarked(bool keepMarked);

 private:
  // Where this program makes a list, nothing is attached and the count
  // stays 0; both are carried by copies.
  ZcPtr<ZcReferenceCounted> m_Attached;
  int32_t m_ListNumber;
  int32_t m_CarriedCount = 0;
};
