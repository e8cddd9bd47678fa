// Sending one event: the path every user action, setting change and
// progress step takes.

#include <benchmark/benchmark.h>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcValueEventData.h"

namespace zc_event_que_bench {

class Counter : public ZcEventRecipient {
 public:
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool) override {
    if (const auto* value = ZcEventCast<ZcInt32EventData>(payload)) sum += value->value;
    return ZcPtr<ZcEventData>();
  }
  int64_t sum = 0;
};

// 10 subscribers of one code, in a table of 500 codes with one subscriber
// each; the sender is one of the 10.
void BM_SendToTenOf500Codes(benchmark::State& state) {
  ZcEventQue table;
  Counter others[499];
  Counter subscribers[10];
  const ZcID code = ZcFourCC("MeTe");
  uint32_t added = 0;
  for (uint32_t i = 0; added < 499; ++i) {
    const ZcID other = 0x41414141u + i * 0x00010307u;  // spread over the code space
    if (other == code) continue;
    table.AddRecipient(other, &others[added++], 5);
  }
  for (Counter& s : subscribers) table.AddRecipient(code, &s, 5);
  if (table.CodeCount() != 500) state.SkipWithError("the table should hold 500 codes");

  const ZcPtr<ZcEventData> payload = ZcMake<ZcInt32EventData>(1);
  for (auto _ : state) {
    ZcPtr<ZcEventData> reply = table.Send(code, &subscribers[0], payload, false);
    benchmark::DoNotOptimize(reply.RawUnchecked());
  }
  state.counters["codes"] = table.CodeCount();
  state.SetItemsProcessed(state.iterations() * 9);
}
BENCHMARK(BM_SendToTenOf500Codes);

}  // namespace zc_event_que_bench
