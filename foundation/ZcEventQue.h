#pragma once
// ZcEventQue: the event table, the one channel through which components and
// windows talk.
//
// A four-character code maps to its subscribers, called in ascending
// priority and, at equal priority, in the order they subscribed; a recipient
// stands at most once in a code's list (a repeated subscription keeps the
// first priority). Codes are kept sorted as unsigned values and are never
// removed, so an entry only moves when a smaller code is inserted before it.
//
// Send is synchronous and re-entrant: it calls every subscriber but the
// sender, in order, and returns the first non-empty reply. A handler may
// send, subscribe, unsubscribe or destroy recipients: a send goes to the
// subscribers the code had when it began, in their order, each once; one
// that leaves before its turn is skipped, and one that comes meanwhile hears
// the next send. A recipient that leaves and comes back is a new subscriber.
//
// Priorities in use: 5 almost everywhere; windows 4 for their show code and
// 7 for their relayed codes; list boxes 3.

#include <cstdint>
#include <vector>

#include "foundation/ZcEventData.h"
#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcReferenceCounted.h"

class ZcEventQue : public ZcReferenceCounted {
 public:
  struct Subscription {
    ZcEventRecipient* recipient;  // not owned: the recipient leaves when destroyed
    int16_t priority;             // smaller is called earlier
    uint64_t serial;              // the table's count of subscriptions when it was made
  };

  ZcEventQue() = default;
  ZcEventQue(const ZcEventQue&) = delete;
  ZcEventQue& operator=(const ZcEventQue&) = delete;

  // The program's table, created on first use and released at exit; null
  // after that. (Tests and benchmarks may also make tables of their own.)
  static ZcEventQue* Get();
  // The program's table when it exists, without creating it.
  static ZcEventQue* GetExisting();

  void AddRecipient(ZcID code, ZcEventRecipient* recipient, int16_t priority);
  void RemoveRecipient(ZcID code, ZcEventRecipient* recipient);
  // Takes the recipient out of every code; its destructor does this.
  void RemoveAll(ZcEventRecipient* recipient);

  // Delivers `code` to every subscriber but `sender` (null: nobody is
  // skipped), each with a handle of its own on `payload`, and returns the
  // first non-empty reply; later replies are released. Allocates nothing.
  ZcPtr<ZcEventData> Send(ZcID code, ZcEventRecipient* sender,
                          const ZcPtr<ZcEventData>& payload = ZcPtr<ZcEventData>(), bool query = false);

  // The table as it stands (for inspection).
  uint32_t CodeCount() const { return static_cast<uint32_t>(m_Entries.size()); }
  ZcID CodeAt(uint32_t index) const { return m_Entries[index].code; }
  // A code's subscriptions in delivery order; empty for an unknown code.
  std::vector<Subscription> SubscriptionsOf(ZcID code) const;

 private:
  struct Entry {
    ZcID code;
    std::vector<Subscription> subscriptions;
  };

  // The entry's index, or -1.
  int32_t FindEntry(ZcID code) const;
  void Subscribe(std::vector<Subscription>& list, ZcEventRecipient* recipient, int16_t priority);
  static void Unsubscribe(std::vector<Subscription>& list, ZcEventRecipient* recipient);

  std::vector<Entry> m_Entries;  // ascending by code, compared unsigned
  // Serials only grow, so a code's list is ordered by priority, then serial.
  uint64_t m_NextSerial = 0;
};
