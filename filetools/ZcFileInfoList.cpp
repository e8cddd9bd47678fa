#include "filetools/ZcFileInfoList.h"

#include <algorithm>
#include <utility>

#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"

namespace {

// Constant-initialised: 0 before any list is built.
int32_t g_ListCounter = 0;

struct SortEntry {
  const ZcString* key;
  size_t index;
};

}  // namespace

ZcFileInfoList::ZcFileInfoList() : m_ListNumber(g_ListCounter++) {}

ZcFileInfoList::ZcFileInfoList(const ZcFileInfoList& other)
    : ZcReferenceCounted(other),
      std::vector<ZcPtr<ZcFileInfo>>(other),
      m_Attached(other.m_Attached),
      m_ListNumber(other.m_ListNumber),
      m_CarriedCount(other.m_CarriedCount) {}

bool ZcFileInfoList::Sort(bool showProgress, int32_t width) {
  bool cancelled = false;
  ZcProgress* progress = showProgress ? StartProgress(ZcString("Sorting"), 100, 100) : nullptr;

  // Each key is computed once and kept in its record. Steps pump messages,
  // so this pass holds nothing across them and reads the list afresh.
  int32_t lastStep = 0;
  for (size_t i = 0; i < size(); ++i) {
    if (progress && i > 0) {
      const int32_t step = static_cast<int32_t>((100 * static_cast<uint64_t>(i)) / size());
      if (step != lastStep) {
        lastStep = step;
        if (progress->Step(step)) cancelled = true;
      }
    }
    if (ZcFileInfo* record = (*this)[i].Get()) record->GetSortKey(width);
  }

  // From here on nothing pumps. A stable sort over the kept keys gives the
  // order an insertion sort by CompareForSort gives, in n log n.
  const ZcString noKey;
  std::vector<SortEntry> entries;
  entries.reserve(size());
  for (size_t i = 0; i < size(); ++i) {
    ZcFileInfo* record = (*this)[i].Get();
    entries.push_back({record ? &record->GetSortKey(width) : &noKey, i});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
    return a.key->CompareForSort(*b.key, false) < 0;
  });
  std::vector<ZcPtr<ZcFileInfo>> ordered;
  ordered.reserve(size());
  for (const SortEntry& entry : entries) ordered.push_back(std::move((*this)[entry.index]));
  static_cast<std::vector<ZcPtr<ZcFileInfo>>&>(*this).swap(ordered);

  if (progress) progress->End(false);
  return cancelled;
}

void ZcFileInfoList::ClearUnmarked(bool keepMarked) {
  const auto isMarked = [](const ZcPtr<ZcFileInfo>& record) {
    const ZcFileInfo* target = record.Get();
    return target && target->Marked();
  };
  if (!keepMarked || std::none_of(begin(), end(), isMarked)) {
    clear();
    return;
  }
  erase(std::remove_if(begin(), end(), [&isMarked](const ZcPtr<ZcFileInfo>& record) { return !isMarked(record); }),
        end());
}
