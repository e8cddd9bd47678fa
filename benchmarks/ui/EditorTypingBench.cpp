// Typing in the program's editor pane, started as the program starts (its
// layout, its modules, the encryption tool listening on the pane's code) on
// the headless display, with a text put there as "Edit encrypted text file"
// puts a decrypted note:
//   - one key that changes the text at the caret (key down, the character
//     or Backspace, key up, the tool hearing of the change, the repaint of
//     the lines in view): a character typed and taken back by turns;
//   - ten Page Down (the caret and the view moving a page each, nothing
//     typed);
// each in a small note (30 lines, 1.6 KB) and in a 5 MB one, with the caret
// at the start of the text, where the decrypted text puts it. The small
// note is the baseline: a key in the large one should cost about as much.
// With the caret at the start, every byte of the text is after it. And a
// letter typed and taken back at the end of a password in the password
// box, each edit heard by the tool as it is made (the password taken in,
// its strength rated in the alerts line, the digest dropped).

#include <benchmark/benchmark.h>

#include <string>

#include "benchmarks/ui/ProductBench.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcTextEventData.h"
#include "tests/ui/UiDriver.h"

namespace editor_typing_bench {

constexpr ZcID kEditorText = ZcFourCC("UTte");

// Lines of a note until it holds `bytes`.
std::string NoteOf(size_t bytes) {
  std::string text;
  for (int line = 0; text.size() < bytes; ++line)
    text += "Line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog\r\n";
  return text;
}

// The program at the size it opens at, with the note in its editor pane and the keyboard there, the
// caret at the start; null (the reason given to `state`) when that failed.
HWND EditorWithNote(Product& product, benchmark::State& state, size_t bytes) {
  ZcWin* main = product.Main();
  ZcWin* pane = main ? FindWindowByEvent(*main, kEditorText) : nullptr;
  if (!pane || !pane->NativeWindow()) {
    state.SkipWithError(pane ? "the editor pane has no control" : "the layout has no editor pane");
    return nullptr;
  }
  const std::string note = NoteOf(bytes);
  ZcEventQue::Get()->Send(kEditorText, nullptr, ZcMake<ZcStringEventData>(ZcString(note)));
  const HWND editor = pane->NativeWindow();
  product.Driver().Click(editor, 40, 40);
  product.Driver().RunUntilIdle();
  SendMessageA(editor, EM_SETSEL, 0, 0);
  if (GetFocus() != editor || GetWindowTextLengthA(editor) != static_cast<int>(note.size())) {
    state.SkipWithError("the editor pane did not take the note and the keyboard");
    return nullptr;
  }
  return editor;
}

// A character typed, then taken back by Backspace: one key an iteration,
// and the line typed into stays as long as it was.
void TypeAndTakeBack(benchmark::State& state, ZhDriver& driver) {
  bool typed = false;
  for (auto _ : state) {
    if (typed) {
      driver.Press(VK_BACK);
    } else {
      driver.Type("x");
    }
    typed = !typed;
    driver.RunUntilIdle();
  }
}

void BM_EditorTypeKey(benchmark::State& state) {
  Product product(false);
  const HWND editor = EditorWithNote(product, state, static_cast<size_t>(state.range(0)));
  if (!editor) return;
  TypeAndTakeBack(state, product.Driver());
  state.counters["text_bytes"] = static_cast<double>(GetWindowTextLengthA(editor));
}
BENCHMARK(BM_EditorTypeKey)->Arg(1600)->Arg(5 << 20)->Unit(benchmark::kMicrosecond);

void BM_EditorTenPageDowns(benchmark::State& state) {
  Product product(false);
  const HWND editor = EditorWithNote(product, state, static_cast<size_t>(state.range(0)));
  if (!editor) return;
  ZhDriver& driver = product.Driver();
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) driver.Press(VK_NEXT);
    driver.RunUntilIdle();
    // Back to the start when the last page is near, untimed.
    DWORD caret = 0;
    SendMessageA(editor, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    if (caret + (1u << 16) > static_cast<DWORD>(GetWindowTextLengthA(editor))) {
      state.PauseTiming();
      driver.Press(VK_HOME, {VK_CONTROL});
      driver.RunUntilIdle();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_EditorTenPageDowns)->Arg(1600)->Arg(5 << 20)->Unit(benchmark::kMicrosecond);

void BM_PasswordTypeKey(benchmark::State& state) {
  Product product(false);
  ZcWin* main = product.Main();
  ZcWin* box = main ? FindWindowByEvent(*main, ZcFourCC("UTpw")) : nullptr;
  if (!box || !box->NativeWindow()) {
    state.SkipWithError("the layout has no password box");
    return;
  }
  ZhDriver& driver = product.Driver();
  driver.Click(box->NativeWindow(), 20, 10);
  driver.Type("Kp9!mzQ#rt");
  driver.RunUntilIdle();
  if (GetFocus() != box->NativeWindow()) {
    state.SkipWithError("the password box did not take the keyboard");
    return;
  }
  TypeAndTakeBack(state, driver);
}
BENCHMARK(BM_PasswordTypeKey)->Unit(benchmark::kMicrosecond);

}  // namespace editor_typing_bench
