#pragma once
// The differential check in GoogleTest: one case as an assertion, and the
// corpus-wide run of one reference over every file of the formats it reads.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/codecs/reference/support/ReferenceCanaries.h"
#include "tests/codecs/reference/support/ReferenceCheck.h"

// One case of a field walk: a file the test built, what our reader must
// answer, the start of the alert it shows when it refuses ("" when it
// does not refuse, or when the refusal has no reason of the reader's own),
// and the picture its bytes hold, where the case states it (a picture of
// no pixels where it does not): the walk built the file from it, by the
// format and our documented rules, so ours must read it so, and a quirk of
// the reference's is shown as the reference's picture against it. Every
// case a row of a reference's quirk takes out of the comparison states
// its picture (ReferenceRun::Add).
struct FieldWalkCase {
  std::string name;
  std::string bytes;
  ReadOutcome ours;
  std::string reason;
  DecodedPicture picture = {};
};

// A picture of `width` x `height` whole, `bits` (8 or 16) a sample, each
// pixel's red, green, blue and alpha (0 to 255, or 65535) as `pixel(x, y)`
// gives them: a walk's statement of the picture its bytes hold.
template <typename Pixel>
DecodedPicture WalkPicture(int32_t width, int32_t height, Pixel pixel, int32_t bits = 8) {
  DecodedPicture picture;
  picture.outcome = ReadOutcome::kWhole;
  picture.width = width;
  picture.height = height;
  picture.bits = bits;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const std::array<int32_t, 4> rgba = pixel(x, y);
      for (const int32_t sample : rgba) picture.rgba.push_back(static_cast<uint16_t>(bits == 8 ? sample * 257 : sample));
    }
  }
  return picture;
}

// `cases` (a GIF walk's), each ours must read whole given the picture
// giflib decodes its bytes into, composed by our rules (ReadWithGiflib),
// where giflib reads it whole and no picture is stated: the picture the
// bytes hold, from a decoder of them independent of ours, for the walks
// against the other references.
std::vector<FieldWalkCase> WithPicturesGiflibDecodes(std::vector<FieldWalkCase> cases);

// Every case of a walk through the check against `reference` (inside the
// program's codec choice, each file named "walk.<extension>"), and our
// outcome and reason as the case says; each disagreement fails the running
// test with the case named, as does a canary the check does not see
// (ReferenceCanaries.h); a contested case is recorded, not failed.
// Answers the tally, so that a walk can say how many cases the reference
// read alike.
ReferenceTally RunFieldWalk(const std::string& format, const std::string& extension,
                            const std::vector<FieldWalkCase>& cases, const ReferenceReader& reference);

// The kept files of `format`, as paths: the corpus files
// (tests/codecs/common/corpus and tests/codecs/more/corpus, their
// regressions too) and the check's own (tests/codecs/reference/kept/
// <format>/); decodes, scripts and notes left out.
std::vector<std::string> ReferenceCorpusFiles(const std::string& format);

// Every corpus file of the formats `reference` reads through the check,
// inside the program's codec choice, and of the formats whose cut data it
// judges each file cut to 60 % too; each fault fails the running test with
// the file named, as do a canary the check does not see and a file ours
// reads whole that no reference of the format compares and no row says
// why (a run that compares fewer files than the corpus holds proves less
// than it says). The case name of a file is its file name (a regression's
// "regressions/<format>/<name>", a kept one's "kept/<format>/<name>"), of
// its cut copy the name and " cut to 60 %".
ReferenceTally RunReferenceOverCorpus(const ReferenceReader& reference,
                                      const std::vector<std::string>& formats);

// One case of the reference panel: a file of `format` ours reads whole
// and `reference` reads alike, our picture then broken by `canary`.
struct BrokenPanelCase {
  const char* name;
  std::string format;
  std::string bytes;
  const ReferenceReader* reference;
  Canary canary;
};

// Each case's fault against its reference, put to the other references of
// the format (PutToThePanel): none reads our broken picture as ours, so
// the fault stays a finding, never contested. Every reference program
// holds its panel so (a panel that called everything contested would pass
// every reference's walks and corpus).
void ExpectBrokenPicturesStayFindings(const std::vector<BrokenPanelCase>& cases);
