// One typed character in a multi-line edit control holding 1 MB of text (the
// editor pane after a large decryption): key down, the character (and the
// parent's notice of the change, EN_CHANGE), key up and the repaint of the
// lines in view. Beside it, the baseline: a plain copy of the same megabyte.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/HeadlessDriver.h"
#include "platform/win32/User32.h"

namespace edit_benchmark {

std::string MegabyteOfText() {
  std::string text;
  for (int line = 0; text.size() < (1u << 20); ++line)
    text += "Line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog\r\n";
  return text;
}

void BM_TypeOneCharacterInAMegabyte(benchmark::State& state) {
  ZhDriver driver;
  const HWND top = driver.PlainTopLevel(420, 640);
  const HWND edit =
      CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                      WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN, 2, 10,
                      380, 560, top, nullptr, nullptr, nullptr);
  const std::string text = MegabyteOfText();
  SetWindowTextA(edit, text.c_str());
  SetFocus(edit);
  // The caret in the middle of the text, so half of it moves on every insert.
  SendMessageA(edit, EM_SETSEL, text.size() / 2, static_cast<LPARAM>(text.size() / 2));
  driver.RunUntilIdle();
  for (auto _ : state) {
    driver.Press('A');
    driver.RunUntilIdle();  // key down, WM_CHAR and its notice, key up, the repaint
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TypeOneCharacterInAMegabyte)->Unit(benchmark::kMicrosecond);

void BM_CopyAMegabyte(benchmark::State& state) {
  const std::string text = MegabyteOfText();
  std::vector<char> copy(text.size() + 1);
  for (auto _ : state) {
    std::memcpy(copy.data(), text.data(), text.size() + 1);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CopyAMegabyte)->Unit(benchmark::kMicrosecond);

}  // namespace edit_benchmark
