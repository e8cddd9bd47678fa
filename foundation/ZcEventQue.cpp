#include "foundation/ZcEventQue.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/ZcDebug.h"

namespace {

// The handle itself is never destroyed: recipients destroyed at exit after
// the table was released must still be able to read it, empty.
ZcPtr<ZcEventQue>& GlobalHandle() {
  static ZcPtr<ZcEventQue>* const handle = new ZcPtr<ZcEventQue>();
  return *handle;
}

void ReleaseGlobalTable() { GlobalHandle().Reset(); }

// Registered with atexit right after creation, so the table is released
// after every static object made later (their recipients leave it first) and
// before every static object made earlier (they then find no table).
bool CreateGlobalTable() {
  GlobalHandle() = ZcPtr<ZcEventQue>::Adopt(new ZcEventQue);
  std::atexit(&ReleaseGlobalTable);
  return true;
}

}  // namespace

ZcEventQue* ZcEventQue::Get() {
  static const bool created = CreateGlobalTable();
  (void)created;
  return GlobalHandle().Get();
}

ZcEventQue* ZcEventQue::GetExisting() { return GlobalHandle().Get(); }

void ZcEventQue::AddRecipient(ZcID code, ZcEventRecipient* recipient, int16_t priority) {
  if (!recipient) {
    ZcAssert(false, "recipient != nil");
    return;
  }
  const auto at = std::lower_bound(m_Entries.begin(), m_Entries.end(), code,
                                   [](const Entry& entry, ZcID c) { return entry.code < c; });
  if (at != m_Entries.end() && at->code == code) {
    Subscribe(at->subscriptions, recipient, priority);
    return;
  }
  m_Entries.insert(at, Entry{code, {Subscription{recipient, priority, m_NextSerial++}}});
}

void ZcEventQue::RemoveRecipient(ZcID code, ZcEventRecipient* recipient) {
  const int32_t index = FindEntry(code);
  if (index < 0) return;
  Unsubscribe(m_Entries[static_cast<size_t>(index)].subscriptions, recipient);
}

void ZcEventQue::RemoveAll(ZcEventRecipient* recipient) {
  for (Entry& entry : m_Entries) Unsubscribe(entry.subscriptions, recipient);
}

ZcPtr<ZcEventData> ZcEventQue::Send(ZcID code, ZcEventRecipient* sender, const ZcPtr<ZcEventData>& payload,
                                    bool query) {
  ZcPtr<ZcEventData> reply;
  if (FindEntry(code) < 0) return reply;
  ZcEventData* const data = payload.Get();
  // Subscriptions from this serial on were made during the send.
  const uint64_t newer = m_NextSerial;
  const auto before = [](const Subscription& a, const Subscription& b) {
    return a.priority != b.priority ? a.priority < b.priority : a.serial < b.serial;
  };

  // Handlers may change this list and the entry list: the walk keeps only
  // the place of the last subscription called, which stays comparable when
  // that one has left and when a smaller code has moved the entry.
  bool started = false;
  Subscription last{nullptr, 0, 0};
  for (;;) {
    const std::vector<Subscription>& list = m_Entries[static_cast<size_t>(FindEntry(code))].subscriptions;
    auto next = started ? std::upper_bound(list.begin(), list.end(), last, before) : list.begin();
    while (next != list.end() && next->serial >= newer) ++next;
    if (next == list.end()) break;
    last = *next;
    started = true;
    if (last.recipient == sender) continue;

    ZcPtr<ZcEventData> handle(data);
    ZcPtr<ZcEventData> answer = last.recipient->HandleEvent(code, sender, handle, query);
    if (answer && !reply) reply = std::move(answer);
  }
  return reply;
}

std::vector<ZcEventQue::Subscription> ZcEventQue::SubscriptionsOf(ZcID code) const {
  const int32_t index = FindEntry(code);
  if (index < 0) return {};
  return m_Entries[static_cast<size_t>(index)].subscriptions;
}

// Binary search between the bounds -1 and the count.
int32_t ZcEventQue::FindEntry(ZcID code) const {
  int32_t lower = -1;
  int32_t upper = static_cast<int32_t>(m_Entries.size());
  while (upper - lower > 1) {
    const int32_t probe = lower + (upper - lower) / 2;
    const ZcID probeCode = m_Entries[static_cast<size_t>(probe)].code;
    if (probeCode == code) return probe;
    if (probeCode > code) {
      upper = probe;
    } else {
      lower = probe;
    }
  }
  return -1;
}

// A recipient already in the list keeps its place and first priority; a new
// one goes after every subscription of its priority or less.
void ZcEventQue::Subscribe(std::vector<Subscription>& list, ZcEventRecipient* recipient, int16_t priority) {
  const auto same = [recipient](const Subscription& s) { return s.recipient == recipient; };
  if (std::any_of(list.begin(), list.end(), same)) return;
  const auto after = std::find_if(list.begin(), list.end(),
                                  [priority](const Subscription& s) { return s.priority > priority; });
  list.insert(after, Subscription{recipient, priority, m_NextSerial++});
}

void ZcEventQue::Unsubscribe(std::vector<Subscription>& list, ZcEventRecipient* recipient) {
  const auto at = std::find_if(list.begin(), list.end(),
                               [recipient](const Subscription& s) { return s.recipient == recipient; });
  if (at != list.end()) list.erase(at);
}
