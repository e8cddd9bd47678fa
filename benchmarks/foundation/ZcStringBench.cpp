// The framework's string on the paths every module walks, with the clearing
// of what it lets go: a copy assigned and both ends (a message's title, a
// path, a note), a text built a character at a time (a parser's token, a
// line read), and the in-place edits of a note (word wrap, replace,
// shorten). A std::string doing the same is the baseline.

#include <benchmark/benchmark.h>

#include <string>

#include "foundation/ZcString.h"

namespace zc_string_bench {

// A copy made, assigned over another and both ended, of a text of `bytes`.
void BM_ZcStringCopyAssignEnd(benchmark::State& state) {
  const ZcString text(std::string(static_cast<size_t>(state.range(0)), 'p'));
  for (auto _ : state) {
    ZcString copy(text);
    ZcString other("x");
    other = copy;
    benchmark::DoNotOptimize(other.Text());
  }
}
BENCHMARK(BM_ZcStringCopyAssignEnd)->Arg(8)->Arg(40)->Arg(200)->Arg(5000);

void BM_StdStringCopyAssignEnd(benchmark::State& state) {
  const std::string text(static_cast<size_t>(state.range(0)), 'p');
  for (auto _ : state) {
    std::string copy(text);
    std::string other("x");
    other = copy;
    benchmark::DoNotOptimize(other.data());
  }
}
BENCHMARK(BM_StdStringCopyAssignEnd)->Arg(8)->Arg(40)->Arg(200)->Arg(5000);

// A text of `bytes` built a character at a time, its buffer outgrown as it
// grows.
void BM_ZcStringAppendChars(benchmark::State& state) {
  const int64_t bytes = state.range(0);
  for (auto _ : state) {
    ZcString built;
    for (int64_t i = 0; i < bytes; ++i) built.AppendChar(static_cast<char>('a' + i % 26));
    benchmark::DoNotOptimize(built.Text());
  }
}
BENCHMARK(BM_ZcStringAppendChars)->Arg(40)->Arg(5000);

void BM_StdStringAppendChars(benchmark::State& state) {
  const int64_t bytes = state.range(0);
  for (auto _ : state) {
    std::string built;
    for (int64_t i = 0; i < bytes; ++i) built.push_back(static_cast<char>('a' + i % 26));
    benchmark::DoNotOptimize(built.data());
  }
}
BENCHMARK(BM_StdStringAppendChars)->Arg(40)->Arg(5000);

// A note of about 16 KB: word wrapped to the editor's 45 columns, a word
// replaced throughout, and shortened.
ZcString Note() {
  std::string text;
  for (int line = 0; text.size() < 16000; ++line)
    text += "Line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog again\r\n";
  return ZcString(text);
}

void BM_ZcStringEditNote(benchmark::State& state) {
  const ZcString note = Note();
  const ZcString fox("fox");
  const ZcString wolf("grey wolf");
  for (auto _ : state) {
    ZcString edited(note);
    edited.WordWrap(45);
    edited.Replace(fox, wolf, true, false);
    edited.Shorten(200, false);
    benchmark::DoNotOptimize(edited.Text());
  }
}
BENCHMARK(BM_ZcStringEditNote);

// The lines of the note read one by one, as the text codecs read them.
void BM_ZcStringReadLines(benchmark::State& state) {
  const ZcString note = Note();
  for (auto _ : state) {
    ZcString line;
    uint32_t position = 0;
    int lines = 0;
    while (note.ReadLine(line, position, false, false)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_ZcStringReadLines);

}  // namespace zc_string_bench
