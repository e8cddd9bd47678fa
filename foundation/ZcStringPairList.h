#pragma once
// ZcStringPairList: a growable list of (first, second) string pairs, such as
// the parser's symbol table and the file dialog's type filters. The capacity
// doubles from 1 as pairs are appended; Clear keeps it.

#include <cstdint>

#include "foundation/ZcGrowArray.h"
#include "foundation/ZcString.h"

struct ZcStringPair {
  ZcString first;
  ZcString second;
};

class ZcStringPairList {
 public:
  int32_t Count() const { return static_cast<int32_t>(m_Pairs.Count()); }
  int32_t Capacity() const { return static_cast<int32_t>(m_Pairs.Capacity()); }
  bool IsEmpty() const { return m_Pairs.IsEmpty(); }

  void Append(const ZcStringPair& pair) { m_Pairs.Append(pair); }
  // Makes room for n pairs; a smaller n does nothing.
  void Reserve(int32_t n);
  // Destroys all pairs; the storage and capacity stay.
  void Clear() { m_Pairs.Clear(); }
  // Orders the pairs by first (ZcString::CompareForSort); pairs with equal
  // firsts keep their order. True when some pair moved.
  bool Sort(bool caseSensitive);

  ZcStringPair& operator[](int32_t i) { return m_Pairs[static_cast<uint32_t>(i)]; }
  const ZcStringPair& operator[](int32_t i) const { return m_Pairs[static_cast<uint32_t>(i)]; }
  auto begin() { return m_Pairs.begin(); }
  auto end() { return m_Pairs.end(); }
  auto begin() const { return m_Pairs.begin(); }
  auto end() const { return m_Pairs.end(); }

 private:
  ZcGrowArray<ZcStringPair> m_Pairs;
};
