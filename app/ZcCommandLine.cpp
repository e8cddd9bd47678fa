/*
 * Turns the command line into one event carrying all its words: a "b c" goes out as a single list
 * of two names, and the result is 2.
 */
#include "app/ZcCommandLine.h"

#include "foundation/ZcEventQue.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcTextEventData.h"

int32_t SendCommandLineNames(const ZcString& commandLine) {
  if (commandLine.IsEmpty()) return 0;
  ZcStringList words;
  ZcStringList::SplitWords(words, commandLine);
  if (words.empty()) return 0;
  ZcPtr<ZcEventData> payload = ZcPtr<ZcEventData>::Adopt(new ZcStringListPointEventData(words, ZcPoint(0, 0)));
  ZcEventQue::Get()->Send(ZcFourCC("VWar"), nullptr, payload, false);
  return words.Count();
}
