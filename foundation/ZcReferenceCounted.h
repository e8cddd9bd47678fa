#pragma once
// Intrusive reference counting and the smart pointer ZcPtr.
//
// Every framework object is born with a count of 1 in the holder it is put
// into and dies with its last holder. A count of 0 means the object was
// destroyed (its storage may still exist, for a member or a static object);
// a count above 100000 never belongs to a live object. ZcPtr checks this on
// every access and drops a disposed target instead of using it.
//
// So a count never climbs past that mark: a holder that would take it there
// leaves it standing at the mark for good (a failed assertion in a debug
// build, a report in the product). The object is then never destroyed,
// which leaks it, but every holder can still reach it and none finds it
// destroyed while others hold it.
//
// Counts are plain integers: the framework runs on one thread.

#include <cstdint>
#include <cstddef>
#include <utility>

#include "foundation/ZcDebug.h"
#include "foundation/ZcString.h"

class ZcReferenceCounted {
 public:
  static constexpr uint32_t kMaxLiveCount = 100000;

  ZcReferenceCounted() = default;
  // A copy is a new object: it starts with its own count of 1.
  ZcReferenceCounted(const ZcReferenceCounted&) : m_RefCount(1) {}
  ZcReferenceCounted& operator=(const ZcReferenceCounted&) { return *this; }
  virtual ~ZcReferenceCounted() { m_RefCount = 0; }

  void AddRef() {
    ZcCheck(m_RefCount != 0);
    if (m_RefCount >= kMaxLiveCount - 1) {
      PinCountAtMark();
      return;
    }
    ++m_RefCount;
  }
  void Release() {
    if (m_RefCount == 0 || m_RefCount >= kMaxLiveCount) return;
    if (--m_RefCount == 0) Destroy();
  }
  uint32_t RefCount() const { return m_RefCount; }
  bool IsAlive() const { return m_RefCount >= 1 && m_RefCount <= kMaxLiveCount; }

 protected:
  uint32_t m_RefCount = 1;  // compared as unsigned

 private:
  // Out of line: the compiler cannot tell a count that reaches 0 from one
  // that does not, and would warn about every holder of a member object.
  void Destroy();
  // The count pinned at kMaxLiveCount, and said so.
  void PinCountAtMark();
};

// The class-identity interface: the class's name in object streams and in
// the class registry. Carried as the second base, after ZcReferenceCounted.
class ZcSubstituteRTTI {
 public:
  virtual ~ZcSubstituteRTTI() = default;
  virtual ZcString GetClassName() const = 0;
};

template <typename T>
class ZcPtr {
 public:
  ZcPtr() = default;
  ZcPtr(std::nullptr_t) {}  // NOLINT: null converts freely
  // Takes a new holder's reference: adds one when not null.
  explicit ZcPtr(T* target) : m_Target(target) {
    if (m_Target) m_Target->AddRef();
  }
  ZcPtr(const ZcPtr& other) : m_Target(other.m_Target) {
    if (m_Target) m_Target->AddRef();
  }
  template <typename U>
  ZcPtr(const ZcPtr<U>& other) : m_Target(other.RawUnchecked()) {  // NOLINT: derived to base
    if (m_Target) m_Target->AddRef();
  }
  ZcPtr(ZcPtr&& other) noexcept : m_Target(std::exchange(other.m_Target, nullptr)) {}
  ~ZcPtr() {
    if (m_Target) m_Target->Release();
  }

  // Takes over the creation reference of a newly created object (count 1).
  static ZcPtr Adopt(T* created) {
    ZcPtr holder;
    holder.m_Target = created;
    return holder;
  }
  // Releases the old target and takes over the reference `created` brings.
  void Reset(T* created = nullptr) {
    T* old = m_Target;
    m_Target = created;
    if (old) old->Release();
  }

  // Adds a reference to the new target first, so self-assignment is safe.
  ZcPtr& operator=(const ZcPtr& other) {
    Assign(other.m_Target);
    return *this;
  }
  template <typename U>
  ZcPtr& operator=(const ZcPtr<U>& other) {
    Assign(other.RawUnchecked());
    return *this;
  }
  ZcPtr& operator=(ZcPtr&& other) noexcept {
    if (this != &other) {
      T* old = m_Target;
      m_Target = std::exchange(other.m_Target, nullptr);
      if (old) old->Release();
    }
    return *this;
  }
  ZcPtr& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  // Gives the holder's reference back and holds nothing. (A holder that kept
  // its value after letting go would release the target a second time.)
  void Release() { Reset(); }

  // Access applies the validity rule: a disposed target is dropped (without
  // giving back a reference) and the caller goes on with null.
  T* Get() const {
    if (m_Target) {
      const uint32_t count = Count(m_Target);
      if (count < 1 || count > ZcReferenceCounted::kMaxLiveCount) {
        m_Target = nullptr;
        ReportDisposed();
      }
    }
    return m_Target;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  // The stored pointer without the validity rule (copying, comparing).
  T* RawUnchecked() const { return m_Target; }

  static void ReportDisposed() { ZcDebugReport("Reset disposed Ptr", 0); }

  friend bool operator==(const ZcPtr& a, const ZcPtr& b) { return a.Get() == b.Get(); }
  friend bool operator!=(const ZcPtr& a, const ZcPtr& b) { return a.Get() != b.Get(); }
  friend bool operator==(const ZcPtr& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator!=(const ZcPtr& a, std::nullptr_t) { return a.Get() != nullptr; }

 private:
  static uint32_t Count(const T* target) { return static_cast<const ZcReferenceCounted*>(target)->RefCount(); }
  void Assign(T* target) {
    if (target) target->AddRef();
    T* old = m_Target;
    m_Target = target;
    if (old) old->Release();
  }

  mutable T* m_Target = nullptr;
};

// Creates an object and hands its creation reference to a holder.
template <typename T, typename... Args>
ZcPtr<T> ZcMake(Args&&... args) {
  return ZcPtr<T>::Adopt(new T(std::forward<Args>(args)...));
}
