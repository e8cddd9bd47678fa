#include "foundation/ZcReferenceCounted.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

int g_destroyed = 0;

class Counted : public ZcReferenceCounted {
 public:
  ~Counted() override { ++g_destroyed; }
  void SetCount(uint32_t count) { m_RefCount = count; }
};

TEST(ZcPtrLifetime, HoldersShareOneObject) {
  g_destroyed = 0;
  Counted* raw = new Counted;
  {
    ZcPtr<Counted> first = ZcPtr<Counted>::Adopt(raw);
    EXPECT_EQ(raw->RefCount(), 1u);
    {
      ZcPtr<Counted> second(first);
      EXPECT_EQ(raw->RefCount(), 2u);
      second = second;  // self-assignment
      EXPECT_EQ(raw->RefCount(), 2u);
      ZcPtr<Counted> third(raw);  // a new holder of a shared raw pointer
      EXPECT_EQ(raw->RefCount(), 3u);
    }
    EXPECT_EQ(raw->RefCount(), 1u);
    EXPECT_EQ(g_destroyed, 0);
  }
  EXPECT_EQ(g_destroyed, 1);
}

TEST(ZcPtrLifetime, ReleaseLetsGoOnce) {
  g_destroyed = 0;
  ZcPtr<Counted> first = ZcMake<Counted>();
  ZcPtr<Counted> second(first);
  second.Release();
  EXPECT_EQ(second.RawUnchecked(), nullptr);  // never released twice
  EXPECT_EQ(first->RefCount(), 1u);
  first.Release();
  EXPECT_EQ(first.RawUnchecked(), nullptr);
  EXPECT_EQ(g_destroyed, 1);
}

TEST(ZcPtrLifetime, ReassignmentAndReset) {
  g_destroyed = 0;
  ZcPtr<Counted> a = ZcMake<Counted>();
  ZcPtr<Counted> b = ZcMake<Counted>();
  a = b;
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(b->RefCount(), 2u);
  a.Reset(new Counted);  // takes over the new object's reference
  EXPECT_EQ(a->RefCount(), 1u);
  EXPECT_EQ(b->RefCount(), 1u);
  a = nullptr;
  EXPECT_EQ(g_destroyed, 2);
  ZcPtr<ZcReferenceCounted> base(b);  // derived to base
  EXPECT_EQ(b->RefCount(), 2u);
}

struct DisposedCase {
  uint32_t count;
  bool alive;
};

TEST(ZcPtrValidity, DisposedTargetsAreDroppedOnAccess) {
  const DisposedCase cases[] = {{0, false}, {1, true}, {100000, true}, {100001, false}, {0x80000000u, false},
                                {0xFFFFFFFFu, false}};
  for (const DisposedCase& c : cases) {
    Counted target;  // its storage outlives the holder
    target.SetCount(c.count);
    ZcDebugReportCapture reports;
    {
      ZcPtr<Counted> holder = ZcPtr<Counted>::Adopt(&target);
      EXPECT_EQ(holder.Get() != nullptr, c.alive) << c.count;
      EXPECT_EQ(target.RefCount(), c.count) << "no reference is given back";
      EXPECT_EQ(reports.Saw("Reset disposed Ptr"), !c.alive) << c.count;
      EXPECT_EQ(holder.RawUnchecked() == nullptr, !c.alive) << c.count;
      target.SetCount(2);  // the holder's release must not delete a stack object
    }
  }
}

TEST(ZcReferenceCountedRules, DeadCountsAreNotDeletedTwice) {
  g_destroyed = 0;
  Counted target;
  target.SetCount(0);
  target.Release();  // nothing happens
  EXPECT_EQ(target.RefCount(), 0u);
  EXPECT_EQ(g_destroyed, 0);
  target.AddRef();  // reported to the check hook, counted all the same
  EXPECT_EQ(target.RefCount(), 1u);
}

TEST(ZcReferenceCountedRules, ACountNeverPassesTheMarkOfTheDestroyed) {
  // A holder too many (99,999 print copies of one picture once did it)
  // would take the count where every holder finds the object destroyed and
  // drops it: the count stops at the mark instead and stays there, so the
  // object is leaked whole rather than lost while held.
  constexpr uint32_t kMark = ZcReferenceCounted::kMaxLiveCount;
  g_destroyed = 0;
  Counted target;
  target.SetCount(kMark - 2);
  target.AddRef();
  EXPECT_EQ(target.RefCount(), kMark - 1);
  EXPECT_DEBUG_DEATH(target.AddRef(), "reference count at its limit");
  // Where a product build leaves it: at the mark, alive, and releases no
  // longer count down to a destruction.
  target.SetCount(kMark);
  for (int i = 0; i < 3; ++i) target.Release();
  EXPECT_EQ(target.RefCount(), kMark);
  EXPECT_TRUE(target.IsAlive());
  {
    ZcDebugReportCapture reports;
    ZcPtr<Counted> holder = ZcPtr<Counted>::Adopt(&target);
    EXPECT_EQ(holder.Get(), &target);
    EXPECT_FALSE(reports.Saw("Reset disposed Ptr"));
    target.SetCount(2);  // the holder's release must not delete a stack object
  }
  EXPECT_EQ(g_destroyed, 0);
}

}  // namespace
