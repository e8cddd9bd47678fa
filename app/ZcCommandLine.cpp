#include "app/ZcCommandLine.h"

#include <cstring>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcTextEventData.h"

namespace {

const char* const kProgramOptions[] = {"--headless"};

bool NeedsQuotes(const char* argument) { return *argument == '\0' || std::strchr(argument, ' ') != nullptr; }

}  // namespace

bool IsProgramOption(const char* argument) {
  for (const char* option : kProgramOptions) {
    if (std::strcmp(argument, option) == 0) return true;
  }
  return false;
}

ZcString CommandLineText(int argc, const char* const* argv) {
  ZcString text;
  for (int i = 1; i < argc; ++i) {
    if (IsProgramOption(argv[i])) continue;
    if (!text.IsEmpty()) text.AppendChar(' ');
    const bool quoted = NeedsQuotes(argv[i]);
    if (quoted) text.AppendChar('"');
    text.AppendText(argv[i]);
    if (quoted) text.AppendChar('"');
  }
  return text;
}

int32_t SendCommandLineNames(const ZcString& commandLine) {
  if (commandLine.IsEmpty()) return 0;
  ZcStringList words;
  ZcStringList::SplitWords(words, commandLine);
  if (words.empty()) return 0;
  ZcPtr<ZcEventData> payload = ZcPtr<ZcEventData>::Adopt(new ZcStringListPointEventData(words, ZcPoint(0, 0)));
  ZcEventQue::Get()->Send(ZcFourCC("VWar"), nullptr, payload, false);
  return words.Count();
}
