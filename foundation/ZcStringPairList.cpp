#include "foundation/ZcStringPairList.h"

#include <utility>

void ZcStringPairList::Reserve(int32_t n) {
  if (n > 0) m_Pairs.Reserve(static_cast<uint32_t>(n));
}

bool ZcStringPairList::Sort(bool caseSensitive) {
  auto before = [caseSensitive](const ZcStringPair& a, const ZcStringPair& b) {
    return a.first.CompareForSort(b.first, caseSensitive) < 0;
  };
  std::vector<ZcStringPair>& pairs = m_Pairs.Items();
  bool moved = false;
  // Insertion sort: a pair moves only past strictly greater ones, so equal
  // keys keep their order.
  for (size_t i = 1; i < pairs.size(); ++i) {
    if (!before(pairs[i], pairs[i - 1])) continue;
    for (size_t j = i; j > 0 && before(pairs[j], pairs[j - 1]); --j) {
      std::swap(pairs[j], pairs[j - 1]);
      moved = true;
    }
  }
  return moved;
}
