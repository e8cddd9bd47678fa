#include "tests/codecs/reference/support/ReferenceCheck.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "tests/codecs/reference/support/DecidedDifferences.h"
#include "tests/codecs/reference/support/DecidedForms.h"

namespace {

// What the decided rows allow for one case.
struct Allowance {
  int32_t tolerance = 0;        // in 16-bit units, every sample
  int32_t colourTolerance = 0;  // in 16-bit units, the colours only
  int32_t fewColoursTolerance = 0;  // in 16-bit units, at most 1 colour sample in 1000
  bool inksSubtracted = false;
  int32_t significantBits = 16;
  bool alphaIgnored = false;
  bool oursWholeWhereDamaged = false;
  bool referenceMisreads = false;
  bool oursTransparentNotCompared = false;
  bool pixelsLeftOut = false;  // the colours of the reference's pixels its rows leave out are not compared
  const DecidedDifference* tolerantRow = nullptr;  // the row that made pixels pass, if one did
};

Allowance AllowanceOf(const std::vector<const DecidedDifference*>& rows) {
  Allowance allowance;
  for (const DecidedDifference* row : rows) {
    switch (row->kind) {
      case DifferenceKind::kSampleTolerance:
        allowance.tolerance = std::max(allowance.tolerance, row->amount * 257);
        break;
      // A table or a model of colour says nothing of alpha.
      case DifferenceKind::kCodeTable:
      case DifferenceKind::kColourModel:
        allowance.colourTolerance = std::max(allowance.colourTolerance, row->amount * 257);
        break;
      case DifferenceKind::kInksSubtracted:
        allowance.inksSubtracted = true;
        break;
      case DifferenceKind::kFewColourSamples:
        allowance.fewColoursTolerance = std::max(allowance.fewColoursTolerance, row->amount * 257);
        break;
      case DifferenceKind::kSignificantBits:
        allowance.significantBits = std::min(allowance.significantBits, row->amount);
        break;
      case DifferenceKind::kAlphaIgnored:
        allowance.alphaIgnored = true;
        break;
      case DifferenceKind::kOursWholeWhereReferenceDamaged:
        allowance.oursWholeWhereDamaged = true;
        break;
      case DifferenceKind::kReferenceMisreads:
      case DifferenceKind::kOtherPictureShown:
      case DifferenceKind::kComposedOtherwise:
      case DifferenceKind::kNotReadByReference:
        allowance.referenceMisreads = true;
        break;
      case DifferenceKind::kBarePixelsComposedOtherwise:
        allowance.oursTransparentNotCompared = true;
        break;
      case DifferenceKind::kPixelsLeftOut:
        allowance.pixelsLeftOut = true;
        break;
      case DifferenceKind::kFormNotReadByReference:
      case DifferenceKind::kFieldMendedForReference:
        break;
    }
  }
  return allowance;
}

// A colour sample multiplied by alpha, rounded to 8 bits and widened again,
// as libtiff's RGBA interface gives an unassociated alpha's colours.
uint16_t Premultiplied(uint16_t colour, uint16_t alpha) {
  const uint32_t c = (colour + 128u) / 257u;
  const uint32_t a = (alpha + 128u) / 257u;
  return static_cast<uint16_t>((c * a + 127u) / 255u * 257u);
}

// Whether the reference's colour, from inks multiplied, lies in the band
// above ours, from inks subtracted (kInksSubtracted), within `step`. The
// band's top (the product of two inks whose sum leaves ours) is rounded up:
// a reference that rounds its product to the nearest level may reach it.
bool InksAgree(uint16_t ours, uint16_t reference, int32_t step) {
  const int64_t white = 65535 - int64_t{ours};
  const int64_t above = (white * white + 4 * 65535 - 1) / (4 * 65535);
  return int64_t{reference} >= int64_t{ours} - step && int64_t{reference} <= int64_t{ours} + above + step;
}

bool SamplesAgree(uint16_t ours, uint16_t reference, int32_t tolerance, int32_t significantBits) {
  if (std::abs(static_cast<int32_t>(ours) - static_cast<int32_t>(reference)) <= tolerance) return true;
  const int shift = 16 - significantBits;
  return shift > 0 && (ours >> shift) == (reference >> shift);
}

// Empty when every compared pixel agrees within the allowance, else the
// first one that does not, with how many differ and by how much at most;
// `differingPixels`, where given, gets each pixel (its index) of a sample past
// the allowance. Reaching the first difference only, it ends there.
std::string FirstDifference(const DecodedPicture& ours, const DecodedPicture& reference, const Allowance& allowance,
                            bool* withinStrictly, std::vector<size_t>* differingPixels = nullptr,
                            CompareReach reach = CompareReach::kEveryPixel) {
  *withinStrictly = true;
  const int32_t samples = allowance.alphaIgnored ? 3 : 4;
  // A reader that gives 8 bits can be held to within one step of them:
  // whether a reference cut a 16-bit sample or rounded it to 8 is its own
  // choice. Ours is held to our rule where it keeps in bytes the file's
  // 16-bit samples a reference gives, under no row that lets a sample
  // differ: each byte of ours is the reference's sample narrowed to its
  // nearest byte (docs/pictures.md, "Samples narrowed"), exactly, so that
  // a reader of ours that cuts 16 bits to 8 lies a step off in about half
  // its samples, and is seen. (A sample of ours not in whole bytes came
  // from arithmetic of the check's, its inks made colours, not from a
  // narrowing.)
  const bool strict = allowance.tolerance == 0 && allowance.colourTolerance == 0 &&
                      allowance.fewColoursTolerance == 0 && allowance.significantBits == 16 &&
                      !allowance.inksSubtracted;
  const bool oursNarrowed = ours.bits < 16 && reference.fileSamplesOf16Bits && strict;
  const int32_t precision = std::min(ours.bits, reference.bits) >= 16 ? 0 : 257;
  const int32_t tolerance = std::max(allowance.tolerance, precision);
  const int32_t colourTolerance = std::max(allowance.colourTolerance, tolerance);
  std::string first;
  int64_t differing = 0;
  int32_t largest = 0;
  // Colour samples past the colour tolerance but within the few samples'
  // one: they fail the comparison only when more than 1 in 1000 do.
  int64_t few = 0;
  std::string firstOfFew;
  for (int32_t y = 0; y < ours.height; ++y) {
    for (int32_t x = 0; x < ours.width; ++x) {
      const size_t p = static_cast<size_t>(y) * static_cast<size_t>(ours.width) + static_cast<size_t>(x);
      // A pixel ours leaves transparent that a row says the reference
      // composes otherwise is nobody's to compare.
      if (allowance.oursTransparentNotCompared && ours.At(x, y, 3) == 0) {
        for (int32_t s = 0; s < 4; ++s) *withinStrictly = *withinStrictly && ours.At(x, y, s) == reference.At(x, y, s);
        continue;
      }
      for (int32_t s = 0; s < 4; ++s) {
        const uint16_t a = s < 3 ? ColourAsCompared(ours, reference, p, s) : ours.At(x, y, s);
        // Where a row leaves the reference's alpha out, its colours were
        // multiplied by the alpha ours takes, if any: at most that one.
        const uint16_t given = s >= 3                  ? reference.At(x, y, s)
                               : allowance.alphaIgnored ? ReferenceColourAsCompared(reference, p, s, ours.At(x, y, 3))
                                                        : ReferenceColourAsCompared(reference, p, s);
        const bool narrowed = oursNarrowed && a % 257 == 0;
        const uint16_t b = narrowed ? static_cast<uint16_t>((given + 128) / 257 * 257) : given;
        if (a == given) continue;
        *withinStrictly = false;
        if (a == b) continue;
        if (s >= samples) continue;
        // Colours under a transparent pixel are nobody's.
        if (s < 3 && ours.At(x, y, 3) == 0 && reference.At(x, y, 3) == 0) continue;
        if (s < 3 && allowance.pixelsLeftOut && reference.ColoursLeftOut(p)) continue;
        // Alpha is a sample like the colours; the widening of few-bit
        // channels does not touch it.
        const int32_t bits = s == 3 ? 16 : allowance.significantBits;
        if (s < 3 && allowance.inksSubtracted && InksAgree(a, b, tolerance)) continue;
        if (SamplesAgree(a, b, narrowed ? 0 : s < 3 ? colourTolerance : tolerance, bits)) continue;
        if (differingPixels != nullptr && (differingPixels->empty() || differingPixels->back() != p)) {
          differingPixels->push_back(p);
        }
        if (s < 3 && SamplesAgree(a, b, allowance.fewColoursTolerance, bits)) {
          ++few;
          if (firstOfFew.empty()) {
            firstOfFew = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") sample " + std::to_string(s) +
                         ": ours " + std::to_string(a) + ", reference " + std::to_string(b) + " (of 65535)";
          }
          continue;
        }
        ++differing;
        largest = std::max(largest, std::abs(static_cast<int32_t>(a) - static_cast<int32_t>(b)));
        if (!first.empty()) continue;
        std::ostringstream text;
        text << "pixel (" << x << ", " << y << ") sample " << s << ": ours " << a << ", reference " << b
             << " (of 65535)";
        first = text.str();
        if (reach == CompareReach::kFirstDifference) return first;
      }
    }
  }
  const int64_t colourSamples = int64_t{ours.width} * ours.height * 3;
  if (first.empty() && few * 1000 > colourSamples) {
    return firstOfFew + "; " + std::to_string(few) + " colour samples of " + std::to_string(colourSamples) +
           " differ past the colour tolerance, more than 1 in 1000";
  }
  if (first.empty()) return first;
  std::ostringstream text;
  text << first << "; " << differing << " samples differ, by up to " << largest << " (" << (largest + 128) / 257
       << " steps of 8 bits)";
  return text.str();
}

}  // namespace

std::vector<size_t> PixelsDifferingPastTheRows(const std::vector<const DecidedDifference*>& rows,
                                               const DecodedPicture& ours, const DecodedPicture& reference) {
  std::vector<size_t> differing;
  if (ours.width != reference.width || ours.height != reference.height || ours.rgba.size() != reference.rgba.size()) {
    return differing;
  }
  bool strict = true;
  FirstDifference(ours, reference, AllowanceOf(rows), &strict, &differing);
  return differing;
}

uint16_t ColourAsCompared(const DecodedPicture& ours, const DecodedPicture& reference, size_t p, int32_t s) {
  const uint16_t colour = ours.rgba[4 * p + static_cast<size_t>(s)];
  if (!reference.premultiplied || ours.premultiplied) return colour;
  return Premultiplied(colour, ours.rgba[4 * p + 3]);
}

uint16_t ReferenceColourAsCompared(const DecodedPicture& reference, size_t p, int32_t s) {
  return ReferenceColourAsCompared(reference, p, s, reference.rgba[4 * p + 3]);
}

uint16_t ReferenceColourAsCompared(const DecodedPicture& reference, size_t p, int32_t s, uint16_t alpha) {
  const uint16_t colour = reference.rgba[4 * p + static_cast<size_t>(s)];
  return reference.premultiplied ? std::min(colour, alpha) : colour;
}

const char* OutcomeName(ReadOutcome outcome) {
  switch (outcome) {
    case ReadOutcome::kRefused:
      return "refused";
    case ReadOutcome::kPartial:
      return "partial";
    case ReadOutcome::kWhole:
      return "whole";
  }
  return "?";
}

const char* VerdictKindName(VerdictKind kind) {
  switch (kind) {
    case VerdictKind::kAgree:
      return "agree";
    case VerdictKind::kOursRefused:
      return "ours refused";
    case VerdictKind::kOursPartial:
      return "ours partial";
    case VerdictKind::kReferenceRefused:
      return "reference refused";
    case VerdictKind::kReferencePartial:
      return "reference partial";
    case VerdictKind::kOursWholeWhereDamaged:
      return "ours whole where the reference calls the file damaged";
    case VerdictKind::kSizeDiffers:
      return "sizes differ";
    case VerdictKind::kPixelsDiffer:
      return "pixels differ";
  }
  return "?";
}

namespace {

}  // namespace

DifferentialVerdict CompareWithRows(const std::vector<const DecidedDifference*>& rows, const DecodedPicture& ours,
                                    const DecodedPicture& reference, CompareReach reach) {
  DifferentialVerdict verdict;
  if (ours.outcome == ReadOutcome::kRefused) {
    verdict.kind = VerdictKind::kOursRefused;
    verdict.message = ours.reason;
    return verdict;
  }
  if (ours.outcome == ReadOutcome::kPartial) {
    verdict.kind = VerdictKind::kOursPartial;
    verdict.message = ours.reason;
    return verdict;
  }
  const Allowance allowance = AllowanceOf(rows);
  const auto rowOf = [&rows](DifferenceKind kind) -> const DecidedDifference* {
    for (const DecidedDifference* row : rows) {
      if (row->kind == kind) return row;
    }
    return nullptr;
  };

  // A form the reference refuses: its words are no judgement of the file.
  if (!reference.HasPicture() && HasDifference(rows, DifferenceKind::kFormNotReadByReference)) {
    verdict.kind = VerdictKind::kReferenceRefused;
    verdict.decided = rowOf(DifferenceKind::kFormNotReadByReference);
    verdict.message = reference.reason;
    return verdict;
  }
  if (reference.damaged) {
    verdict.kind = VerdictKind::kOursWholeWhereDamaged;
    verdict.message = "the reference calls the file damaged: " + reference.reason;
    verdict.decided = rowOf(DifferenceKind::kOursWholeWhereReferenceDamaged);
    verdict.fault = verdict.decided == nullptr;
    if (verdict.fault || !reference.HasPicture()) return verdict;
  }
  if (allowance.referenceMisreads) {
    verdict.kind = VerdictKind::kAgree;
    for (const DifferenceKind kind :
         {DifferenceKind::kReferenceMisreads, DifferenceKind::kOtherPictureShown, DifferenceKind::kComposedOtherwise}) {
      if (verdict.decided == nullptr) verdict.decided = rowOf(kind);
    }
    return verdict;
  }
  if (reference.outcome == ReadOutcome::kRefused) {
    verdict.kind = VerdictKind::kReferenceRefused;
    verdict.message = reference.reason;
    return verdict;
  }
  if (reference.outcome == ReadOutcome::kPartial && !reference.damaged) {
    verdict.kind = VerdictKind::kReferencePartial;
    verdict.message = reference.reason;
    return verdict;
  }
  if (ours.width != reference.width || ours.height != reference.height) {
    std::ostringstream text;
    text << "ours " << ours.width << " x " << ours.height << ", reference " << reference.width << " x "
         << reference.height;
    verdict.kind = VerdictKind::kSizeDiffers;
    verdict.message = text.str();
    verdict.fault = true;
    return verdict;
  }
  bool strict = true;
  const std::string difference = FirstDifference(ours, reference, allowance, &strict, nullptr, reach);
  if (!difference.empty()) {
    verdict.kind = VerdictKind::kPixelsDiffer;
    verdict.message = difference;
    verdict.fault = true;
    return verdict;
  }
  if (verdict.kind != VerdictKind::kOursWholeWhereDamaged) verdict.kind = VerdictKind::kAgree;
  if (!strict && verdict.decided == nullptr && !rows.empty()) verdict.decided = rows.front();
  verdict.pixelsCompared = true;
  return verdict;
}

void ReferenceTally::Add(const DifferentialVerdict& verdict) {
  ++cases;
  if (verdict.fault) {
    ++faults;
    return;
  }
  if (verdict.contested) {
    ++contested;
    return;
  }
  switch (verdict.kind) {
    case VerdictKind::kOursRefused:
      ++oursRefused;
      break;
    case VerdictKind::kOursPartial:
      ++oursPartial;
      break;
    case VerdictKind::kReferenceRefused:
    case VerdictKind::kReferencePartial:
      ++referenceRefused;
      break;
    default:
      ++agreed;
      if (verdict.decided != nullptr) ++agreedByDecision;
      break;
  }
}

std::string ReferenceTally::Summary() const {
  std::ostringstream text;
  text << cases << " cases: " << agreed << " agreed (" << agreedByDecision << " through the table), " << oursRefused
       << " refused by ours, " << oursPartial << " partial in ours, " << referenceRefused
       << " not read whole by the reference, " << contested << " contested, " << faults << " faults";
  return text.str();
}

std::vector<std::string> ReferenceReader::Formats() const {
  std::vector<std::string> names;
  for (const char* format : formats) {
    if (format == nullptr) break;
    names.push_back(format);
  }
  return names;
}

bool ReferenceReader::JudgesCutData(const std::string& format) const {
  for (const char* judged : judgesCutData) {
    if (judged == nullptr) break;
    if (format == judged) return true;
  }
  return false;
}

bool ReferenceReader::DecodesThroughOurLibrary(const std::string& format, const std::string& bytes) const {
  return decodesThroughOurLibrary != nullptr && decodesThroughOurLibrary(format, bytes);
}

std::vector<const ReferenceReader*> ReferencesOf(const std::string& format) {
  std::vector<const ReferenceReader*> readers;
  for (const ReferenceReader* reader : {&kLibtiff, &kGiflib, &kStb, &kMagick}) {
    const std::vector<std::string> formats = reader->Formats();
    if (std::find(formats.begin(), formats.end(), format) != formats.end()) readers.push_back(reader);
  }
  return readers;
}

namespace {

// One reference's reading of a file ours has read: the rows that decide it
// against the reference, the reference's picture (of the file as a row
// mends it for the reference) and the verdict.
struct Reading {
  std::vector<const DecidedDifference*> rows;
  DecodedPicture picture;
  DifferentialVerdict verdict;
};

// Marks in `picture` the pixels whose colours the rows leave out
// (kPixelsLeftOut), as each row names them from the file's bytes.
void MarkColoursLeftOut(const std::vector<const DecidedDifference*>& rows, const std::string& bytes,
                        DecodedPicture& picture) {
  for (const DecidedDifference* row : rows) {
    if (row->kind != DifferenceKind::kPixelsLeftOut || row->leftOut == nullptr || !picture.HasPicture()) continue;
    const std::vector<uint8_t> named = row->leftOut(bytes, picture.width, picture.height);
    picture.coloursLeftOut.resize(named.size());
    for (size_t p = 0; p < named.size(); ++p) picture.coloursLeftOut[p] |= named[p];
    picture.coloursLeftOutBy.emplace_back(row, named);
  }
}

Reading ReadAgainst(const std::string& format, const std::vector<std::string>& names, const std::string& bytes,
                    const DecodedPicture& ours, const ReferenceReader& reference, bool askWhenOursRefuses) {
  Reading reading;
  reading.rows = DecidedDifferencesFor(format, reference.name, names);
  for (const DecidedDifference* row : reading.rows) {
    if (row->kind != DifferenceKind::kNotReadByReference) continue;
    DifferentialVerdict& verdict = reading.verdict;
    verdict.kind = ours.outcome == ReadOutcome::kRefused   ? VerdictKind::kOursRefused
                   : ours.outcome == ReadOutcome::kPartial ? VerdictKind::kOursPartial
                                                           : VerdictKind::kReferenceRefused;
    verdict.decided = row;
    verdict.message = row->reason;
    return reading;
  }
  if (ours.outcome == ReadOutcome::kRefused && !askWhenOursRefuses) {
    reading.verdict = CompareWithRows(reading.rows, ours, reading.picture);
    return reading;
  }
  std::string given = bytes;
  for (const DecidedDifference* row : reading.rows) {
    if (row->kind == DifferenceKind::kFieldMendedForReference && row->mend != nullptr) given = row->mend(given);
  }
  reading.picture = reference.read(given, format);
  MarkColoursLeftOut(reading.rows, bytes, reading.picture);
  reading.verdict = CompareWithRows(reading.rows, ours, reading.picture);
  return reading;
}

// Whether `other` reads the file as ours does: its picture held against ours
// pixel by pixel and agreeing, under no row but a mend, a tolerance or a form
// it refuses elsewhere (a row that takes alpha or the whole picture out of
// the comparison, or excuses damage, lets ours differ from it too), and,
// where the reference's verdict is of damage, a reader that judges cut data
// of the format. One that decodes the file through our own library agrees
// with ours by construction wherever the library errs (MagickCore would call
// a JPEG contested that libjpeg decodes through a table the file never
// defined, against stb_image's verdict of damage).
bool SidesWithOurs(const std::string& format, const std::string& bytes, const ReferenceReader& other,
                   const Reading& reading, const DifferentialVerdict& referenceVerdict,
                   const std::vector<size_t>& differing) {
  if (reading.verdict.fault || !reading.verdict.pixelsCompared) return false;
  if (other.DecodesThroughOurLibrary(format, bytes)) return false;
  if (referenceVerdict.kind == VerdictKind::kOursWholeWhereDamaged && !other.JudgesCutData(format)) return false;
  // A file mended by a rule of ours (a stray byte left out) is read as our
  // rule makes it: the reading is ours, not the other's opinion.
  if (std::any_of(reading.rows.begin(), reading.rows.end(), [](const DecidedDifference* row) {
        return row->kind == DifferenceKind::kFieldMendedForReference && row->ground.ourRule;
      })) {
    return false;
  }
  // A size, or a pixel where the reference differs, that a rule of ours
  // decided in the other's picture is ours, not its opinion.
  const DecodedPicture& picture = reading.picture;
  if (referenceVerdict.kind == VerdictKind::kSizeDiffers && picture.sizeRuledByOurs) return false;
  if (std::any_of(differing.begin(), differing.end(),
                  [&picture](size_t p) { return p < picture.ruledByOurs.size() && picture.ruledByOurs[p] != 0; })) {
    return false;
  }
  return std::all_of(reading.rows.begin(), reading.rows.end(), [](const DecidedDifference* row) {
    return row->kind == DifferenceKind::kFieldMendedForReference ||
           row->kind == DifferenceKind::kFormNotReadByReference || row->kind == DifferenceKind::kSignificantBits ||
           IsTolerance(row->kind);
  });
}

}  // namespace

void PutToThePanel(CheckedFile& checked, const std::string& format, const std::string& bytes,
                   const ReferenceReader& reference) {
  if (!checked.verdict.fault) return;
  // The pixels where the reference differs from ours.
  std::vector<size_t> differing;
  if (checked.verdict.kind == VerdictKind::kPixelsDiffer) {
    differing = PixelsDifferingPastTheRows(checked.rows, checked.ours, checked.reference);
  }
  std::string panel;
  for (const ReferenceReader* other : ReferencesOf(format)) {
    if (other == &reference) continue;
    Reading reading = ReadAgainst(format, checked.names, bytes, checked.ours, *other, true);
    const bool sides = SidesWithOurs(format, bytes, *other, reading, checked.verdict, differing);
    if (sides) checked.verdict.contested = true;
    panel += std::string("\n  ") + other->name + ": " + OutcomeName(reading.picture.outcome) +
             (sides ? ", as ours" : "") + (reading.picture.reason.empty() ? "" : " (" + reading.picture.reason + ")");
    checked.panel.push_back(PanelReading{other, std::move(reading.picture), reading.verdict, sides});
  }
  if (checked.verdict.contested) checked.verdict.fault = false;
  checked.verdict.message += "\n  ours: " + std::string(OutcomeName(checked.ours.outcome)) +
                             (checked.ours.reason.empty() ? "" : " (" + checked.ours.reason + ")") + "\n  " +
                             reference.name + ": " + OutcomeName(checked.reference.outcome) +
                             (checked.reference.reason.empty() ? "" : " (" + checked.reference.reason + ")") + panel;
}

bool ComparedByAnotherReference(const CheckedFile& checked, const std::string& format, const std::string& bytes) {
  return std::any_of(checked.panel.begin(), checked.panel.end(), [&](const PanelReading& reading) {
    return reading.verdict.pixelsCompared && !reading.reader->DecodesThroughOurLibrary(format, bytes);
  });
}

namespace {

// `ours` held against `reference` and, where they differ, put to the panel.
CheckedFile CheckReading(const std::string& format, const std::vector<std::string>& names, const std::string& bytes,
                         DecodedPicture ours, const ReferenceReader& reference, bool askWhenOursRefuses,
                         bool askWhenReferenceRefuses) {
  CheckedFile checked;
  checked.ours = std::move(ours);
  checked.names = names;
  const Reading first = ReadAgainst(format, checked.names, bytes, checked.ours, reference, askWhenOursRefuses);
  checked.rows = first.rows;
  checked.reference = first.picture;
  checked.verdict = first.verdict;
  const bool refused = checked.verdict.kind == VerdictKind::kReferenceRefused ||
                       checked.verdict.kind == VerdictKind::kReferencePartial;
  if (refused && askWhenReferenceRefuses) {
    for (const ReferenceReader* other : ReferencesOf(format)) {
      if (other == &reference) continue;
      Reading reading = ReadAgainst(format, checked.names, bytes, checked.ours, *other, true);
      checked.panel.push_back(PanelReading{other, std::move(reading.picture), reading.verdict});
    }
  }
  PutToThePanel(checked, format, bytes, reference);
  return checked;
}


// Whether two of our readings give one picture and one outcome.
bool ReadAlike(const DecodedPicture& a, const DecodedPicture& b) {
  return a.outcome == b.outcome && a.width == b.width && a.height == b.height && a.bits == b.bits && a.rgba == b.rgba;
}

}  // namespace

CheckedFile CheckFile(const std::string& format, const std::vector<std::string>& classes, const std::string& bytes,
                      const std::string& name, const ReferenceReader& reference, bool askWhenOursRefuses,
                      bool askWhenReferenceRefuses, OurStorage storage) {
  std::vector<std::string> names = FormsOf(format, bytes);
  names.insert(names.end(), classes.begin(), classes.end());
  const bool tiledAlone = storage == OurStorage::kTiled;
  CheckedFile checked = CheckReading(format, names, bytes, ReadWithOurs(bytes, name, tiledAlone), reference,
                                     askWhenOursRefuses, askWhenReferenceRefuses);
  checked.oursTiled = tiledAlone;
  if (tiledAlone && checked.verdict.fault) checked.verdict.message = kOursReadIntoTiles + checked.verdict.message;
  if (storage != OurStorage::kBoth) return checked;
  // The same bytes into tiled images, as the program's view reads them: a
  // rounding fault in a tiled store had passed the reference tests and a
  // fuzz run of 3 minutes, which read into one block alone.
  DecodedPicture tiled = ReadWithOurs(bytes, name, true);
  if (checked.verdict.fault || ReadAlike(tiled, checked.ours)) return checked;
  CheckedFile tiledCheck = CheckReading(format, names, bytes, std::move(tiled), reference, askWhenOursRefuses,
                                        askWhenReferenceRefuses);
  if (!tiledCheck.verdict.fault) return checked;
  tiledCheck.oursTiled = true;
  tiledCheck.verdict.message = kOursReadIntoTiles + tiledCheck.verdict.message;
  return tiledCheck;
}
