// The text print job over any bytes, with a tab width of 1 to 64 taken from
// the first byte, on the headless printer keeping only a record of each
// document (no file is written). Every run must end.

#include <cstddef>
#include <cstdint>

#include "platform/backend/headless/HeadlessBackend.h"
#include "print/ZcPrint.h"

namespace {

// A module whose print dialog was confirmed once, so that every job gets a
// context for the kept printer without a dialog.
ZcPrint& Module() {
  static ZcPrint* module = [] {
    ZhHeadlessBackend& backend = ZhHeadlessBackend::Instance();
    backend.SetWritePdf(false);
    ZhPrintAnswer answer;
    answer.confirm = true;
    answer.output = "/nonexistent/fuzz.pdf";
    backend.QueuePrintAnswer(answer);
    auto* print = new ZcPrint();
    print->PrintTextWithDialog(ZcString(), false, ZcString(), false, false, 8);
    return print;
  }();
  return *module;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t tabWidth = 1 + data[0] % 64;
  const ZcString text(reinterpret_cast<const char*>(data + 1), size - 1);
  Module().PrintTextWithDialog(text, true, ZcString("fuzz"), true, true, tabWidth);
  // The printer keeps a record of every document it printed: one kept from
  // each input to the next makes libFuzzer turn its leak check off after
  // every input. The records go, and the printer keeps writing nothing.
  ZhHeadlessBackend& backend = ZhHeadlessBackend::Instance();
  backend.Reset();
  backend.SetWritePdf(false);
  return 0;
}
