// The paints of a multi-line edit control the size of a large window holding
// a long text of wide lines (the editor pane showing a decrypted log): the
// caret's blink, which asks for the caret's own rectangle only, beside a
// repaint of the whole control. A blink comes every 530 ms; a paint that
// takes longer than that keeps the control painting all the time.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/testing/HeadlessDriver.h"
#include "platform/win32/User32.h"

namespace edit_paint_benchmark {

// 2,000 lines of about 3 KB each, with a tab now and then.
std::string LongText() {
  std::string text;
  for (int n = 0; n < 2000; ++n) {
    std::string line = "Line " + std::to_string(n) + ":";
    while (line.size() < 3000) line += "\tthe quick brown fox jumps over the lazy dog,";
    text += line + "\r\n";
  }
  return text;
}

class LongTextEdit {
 public:
  LongTextEdit() {
    top = driver.PlainTopLevel(1920, 1200);
    edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                           WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                               ES_AUTOHSCROLL | ES_WANTRETURN,
                           0, 0, 1900, 1150, top, nullptr, nullptr, nullptr);
    SetWindowTextA(edit, LongText().c_str());
    SetFocus(edit);
    // The caret on a line in the middle of the view.
    SendMessageA(edit, EM_SETSEL, 0, 0);
    for (int line = 0; line < 20; ++line) driver.Press(VK_DOWN);
    driver.RunUntilIdle();
  }

  ZhDriver driver;
  HWND top = nullptr;
  HWND edit = nullptr;
};

void BM_CaretBlinkPaintInALongText(benchmark::State& state) {
  LongTextEdit box;
  for (auto _ : state) box.driver.Advance(GetCaretBlinkTime());  // the timer, the blink, its paint
}
BENCHMARK(BM_CaretBlinkPaintInALongText)->Unit(benchmark::kMicrosecond);

void BM_WholePaintOfALongText(benchmark::State& state) {
  LongTextEdit box;
  for (auto _ : state) {
    InvalidateRect(box.edit, nullptr, FALSE);
    box.driver.RunUntilIdle();
  }
}
BENCHMARK(BM_WholePaintOfALongText)->Unit(benchmark::kMicrosecond);

}  // namespace edit_paint_benchmark
