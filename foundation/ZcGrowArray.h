#pragma once
// The growth rule shared by the framework's growable arrays (hook lists,
// registries, codec list, parser tables): when full, the capacity doubles,
// starting from 1, and the elements keep their order.

#include <cstdint>
#include <utility>
#include <vector>

template <typename T>
class ZcGrowArray {
 public:
  uint32_t Capacity() const { return m_Capacity; }
  uint32_t Count() const { return static_cast<uint32_t>(m_Items.size()); }
  bool IsEmpty() const { return m_Items.empty(); }

  // Grows the capacity to n when n is greater; otherwise nothing.
  void Reserve(uint32_t n) {
    if (n <= m_Capacity) return;
    m_Items.reserve(n);
    m_Capacity = n;
  }
  T& Append(T item) {
    if (Count() == m_Capacity) Reserve(m_Capacity == 0 ? 1 : m_Capacity * 2);
    m_Items.push_back(std::move(item));
    return m_Items.back();
  }
  // Removes every element; the capacity is kept.
  void Clear() { m_Items.clear(); }
  // Removes every element and gives the storage back.
  void Free() {
    std::vector<T>().swap(m_Items);
    m_Capacity = 0;
  }

  T& operator[](uint32_t i) { return m_Items[i]; }
  const T& operator[](uint32_t i) const { return m_Items[i]; }
  typename std::vector<T>::iterator begin() { return m_Items.begin(); }
  typename std::vector<T>::iterator end() { return m_Items.end(); }
  typename std::vector<T>::const_iterator begin() const { return m_Items.begin(); }
  typename std::vector<T>::const_iterator end() const { return m_Items.end(); }
  std::vector<T>& Items() { return m_Items; }
  const std::vector<T>& Items() const { return m_Items; }

 private:
  std::vector<T> m_Items;
  uint32_t m_Capacity = 0;
};
