#pragma once
// ZcPairRegistry: a keyed list of (ZcString key, value) pairs searched
// linearly by exact, case-sensitive key. Keys need not be unique: an addition
// never looks for an existing key, so the first registration wins.
//
// The registry counts as constructed only while it holds the marker 12345.
// A registry in static storage whose constructor has not run yet reads as
// empty and refuses additions, which is what makes registration from static
// initialisers safe in any order.

#include <cstdint>

#include "foundation/ZcDebug.h"
#include "foundation/ZcGrowArray.h"
#include "foundation/ZcString.h"

// Reports a failed lookup: the assertion hook, then the key as a line of the
// message log, which is shown.
void ZcReportRegistryMiss(const ZcString& key);

template <typename V>
class ZcPairRegistry {
 public:
  static constexpr int32_t kMarker = 12345;

  struct Pair {
    ZcString key;
    V value;
  };

  // The state of a registry whose storage exists but was never constructed.
  struct NotConstructed {};

  ZcPairRegistry() : m_Marker(kMarker) {}
  explicit ZcPairRegistry(NotConstructed) : m_Marker(0) {}
  ~ZcPairRegistry() { Destroy(); }
  ZcPairRegistry(const ZcPairRegistry&) = delete;
  ZcPairRegistry& operator=(const ZcPairRegistry&) = delete;

  bool IsConstructed() const { return m_Marker == kMarker; }

  void Add(const Pair& pair) {
    if (!IsConstructed()) return;
    m_Pairs.Append(pair);
  }
  void Add(const ZcString& key, V value) { Add(Pair{key, value}); }

  // The value of the first pair whose key equals `key` exactly; on a miss
  // the miss is reported and the result is V{} (null for creators).
  V Find(const ZcString& key) const {
    for (const Pair& pair : m_Pairs) {
      if (pair.key.Equals(key)) return pair.value;
    }
    ZcReportRegistryMiss(key);
    return V{};
  }
  // As Find, without reporting a miss.
  const Pair* Lookup(const ZcString& key) const {
    for (const Pair& pair : m_Pairs) {
      if (pair.key.Equals(key)) return &pair;
    }
    return nullptr;
  }

  int32_t Size() const { return IsConstructed() ? static_cast<int32_t>(m_Pairs.Count()) : 0; }
  const Pair& At(int32_t index) const { return m_Pairs[static_cast<uint32_t>(index)]; }
  uint32_t Capacity() const { return m_Pairs.Capacity(); }

  // Drops the pairs and keeps the capacity.
  void Clear() { m_Pairs.Clear(); }
  // Drops the pairs and gives the storage back; the marker is unchanged.
  void Destroy() { m_Pairs.Free(); }

 private:
  ZcGrowArray<Pair> m_Pairs;
  int32_t m_Marker;
};
