#pragma once
// What the differential fuzz targets share: any bytes read by our codec
// choice and by one reference reader, held against each other by the
// tests' reference check (tests/codecs/reference/support). A file ours
// reports whole where the reference reads another picture, or calls the
// file corrupt or cut, and no decided difference covers it, is a finding.
// A fuzzed file is "fuzz input" and of the decided forms it falls in
// (tests/codecs/reference/support/DecidedForms.h): a row of the table of
// decided differences covers it only when it names one of them. The check's canaries are held
// to each file too (ReferenceCanaries.h): a row that would let our reader
// call this file whole, swap its red and blue or drop its alpha unseen is a
// finding as well, of the row.
//
// With ZC_DIFF_FINDINGS naming a folder (tools/run-fuzzers.sh gives
// build-fuzz/crashes/<target>/), the first file of each kind of finding (its
// format, verdict and the reference's words, and the channels that differ
// and which way: FuzzFindingKind) is written there as
// "diff-<hash>" and the run goes on, so that one known finding does not end
// it; without it, a finding aborts the input, as a crash does (a single
// file replayed by hand). A contested file (another reference reads it as
// ours does) is no finding: with ZC_DIFF_CONTESTED naming a folder
// (build-fuzz/contested/<target>/), the first of each kind is written there
// as "contested-<hash>", with each reader's picture beside it
// ("contested-<hash>.<reader>.pam") and who read it how (".txt"), for a
// person to judge.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz/codecs/common/CodecFuzzSupport.h"
#include "fuzz/codecs/common/FuzzPictureClaims.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/codecs/reference/support/DecidedDifferences.h"
#include "tests/codecs/reference/support/ReferenceCanaries.h"
#include "tests/codecs/reference/support/ReferenceCheck.h"

// The corpus format the bytes' signature names among those the reference
// reads; empty for none.
inline std::string FuzzFormatOf(const std::string& bytes, const ReferenceReader& reference) {
  const std::string guessed = FuzzFormatBySignature(bytes);
  for (const std::string& format : reference.Formats()) {
    if (format == guessed) return format;
  }
  return std::string();
}

// What differs between ours and the reference's picture past what the
// file's rows allow, as a kind names it (empty where no pixel does, or the
// sizes differ): the channels that differ, colours and alpha, each with
// the way ours lies from the reference's (above, below, or either way).
// That is the fault's, whatever file it meets: how far a sample lies,
// which of red, green and blue it is, where the pixels lie and how many
// they are follow the picture (a disposal fault of the GIF reader meets a
// fuzzed file's colours, sizes and images as they come), and a kind named
// by them would be as many kinds as the files it meets.
inline std::string FuzzDifferenceOf(const CheckedFile& checked) {
  const DecodedPicture& ours = checked.ours;
  const DecodedPicture& reference = checked.reference;
  const std::vector<size_t> pixels = PixelsDifferingPastTheRows(checked.rows, ours, reference);
  if (pixels.empty()) return "";
  // Which way ours lies, in the colours (0) and in alpha (1).
  bool above[2] = {};
  bool below[2] = {};
  // A sample counts where it lies further apart than the rows' widest
  // tolerance (at least a step of 8 bits) lets any sample lie; in a pixel
  // of none such (fewer bits compared, the ink band), each that differs.
  int32_t tolerance = 257;
  for (const DecidedDifference* row : checked.rows) {
    if (IsTolerance(row->kind) && row->kind != DifferenceKind::kInksSubtracted) {
      tolerance = std::max(tolerance, row->amount * 257);
    }
  }
  for (const size_t p : pixels) {
    int32_t apart[4] = {};
    bool past = false;
    for (int32_t s = 0; s < 4; ++s) {
      if (s < 3 && reference.ColoursLeftOut(p)) continue;
      const int32_t a = s < 3 ? ColourAsCompared(ours, reference, p, s) : ours.rgba[4 * p + 3];
      const int32_t b = s < 3 ? ReferenceColourAsCompared(reference, p, s) : reference.rgba[4 * p + 3];
      apart[s] = a - b;
      past = past || std::abs(a - b) > tolerance;
    }
    for (int32_t s = 0; s < 4; ++s) {
      if (apart[s] == 0 || (past && std::abs(apart[s]) <= tolerance)) continue;
      (apart[s] > 0 ? above : below)[s < 3 ? 0 : 1] = true;
    }
  }
  std::string text;
  static const char* const kChannelNames[] = {"colours", "alpha"};
  for (int32_t c = 0; c < 2; ++c) {
    if (!above[c] && !below[c]) continue;
    text += std::string(text.empty() ? "" : ", ") + kChannelNames[c] + " differ, ours " +
            (above[c] && below[c] ? "either way" : above[c] ? "above" : "below");
  }
  return text;
}

// What tells one kind of finding from another, so that each distinct
// fault is kept once: the format, the verdict, the reference's first words
// (a pixel's place and values, and every number, are left out), and, of a
// checked file, the channels that differ and which way (FuzzDifferenceOf);
// the reference is the target's own, each target keeping its kinds in a
// folder of its own. Nothing that follows the file rather than the fault
// names a kind: not how far or where its samples differ, nor how the other
// references of the panel read it (one fault meets files the panel reads
// whole, calls damaged or refuses), nor the decided forms it falls in
// (FuzzFindingForms keeps a few files of a kind, each of other forms: a
// fuzzed GIF falls in some of a score of forms of composition by chance).
// So one fault is a few kinds, and the kinds a run keeps leave room for
// the next fault.
// Of a damage verdict over libtiff's lines ("warning ..." and "error ...",
// one a line), the words are those of the first line that speaks of
// damage: the harmless ones before it (tags out of order, unknown tags)
// differ from file to file and would give one finding several names.
inline std::string FuzzFindingKind(const std::string& format, const DifferentialVerdict& verdict,
                                   const CheckedFile* checked = nullptr) {
  std::string message = verdict.message;
  // The storage an input was read into is its hash's choice, not the
  // fault's: a fault of both storages is one kind.
  if (message.rfind(kOursReadIntoTiles, 0) == 0) message.erase(0, sizeof kOursReadIntoTiles - 1);
  if (verdict.kind == VerdictKind::kOursWholeWhereDamaged) {
    for (size_t line = message.find(": ") + 2; line > 1 && line < message.size();) {
      const size_t end = std::min(message.find('\n', line), message.size());
      const std::string text = message.substr(line, end - line);
      const bool warning = text.rfind("warning ", 0) == 0;
      const bool error = text.rfind("error ", 0) == 0;
      if ((warning && LibtiffWarnsOfDamage(text.substr(8))) || (error && LibtiffErrsOfDamage(text.substr(6)))) {
        message = text;
        break;
      }
      if (!warning && !error) break;
      line = end + 1;
    }
  }
  // Numbers (a tag's, a row's, MagickCore's severity) are left out, not
  // cut at: the words after them tell one finding from another.
  std::string words = message.substr(0, message.find_first_of("(`\n"));
  words.erase(std::remove_if(words.begin(), words.end(), [](char c) { return c >= '0' && c <= '9'; }), words.end());
  std::string kind = format + " " + VerdictKindName(verdict.kind) + " " + words;
  if (checked == nullptr) return kind;
  const std::string differ = FuzzDifferenceOf(*checked);
  if (!differ.empty()) kind += " | " + differ;
  return kind;
}

// The decided forms a checked file falls in, sorted, as one text: files
// of one kind in other forms are kept beside its first, up to
// kFuzzMostFormsOfAKind, so that a fault the rows of one form excuse and
// another's do not (one of 14 TIFFs of extra samples, when a kind was
// named by its words alone) is seen in each.
inline std::string FuzzFindingForms(const CheckedFile& checked) {
  std::vector<std::string> forms = checked.names;
  std::sort(forms.begin(), forms.end());
  std::string text;
  for (const std::string& form : forms) text += "[" + form + "] ";
  return text;
}

// The most kinds of each a run keeps: past them a finding is said, not
// kept (the disk of a run that finds many faults stays small); and the
// most files of one kind, each in other forms.
constexpr size_t kFuzzMostKindsKept = 256;
constexpr size_t kFuzzMostFormsOfAKind = 4;

// Writes `bytes` to `path`; false when they could not be written.
inline bool FuzzWriteFile(const std::string& path, const std::string& bytes) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

// A picture in the common form as a PAM file of 16-bit RGBA.
inline std::string FuzzPam(const DecodedPicture& picture) {
  std::string pam = PamHeaderText(picture.width, picture.height, 4, 16, "RGB_ALPHA");
  for (const uint16_t sample : picture.rgba) {
    pam.push_back(static_cast<char>(sample >> 8));
    pam.push_back(static_cast<char>(sample & 0xFF));
  }
  return pam;
}

// Writes the first file of each kind into `folder` as "<prefix>-<hash>"
// (up to kFuzzMostKindsKept kinds of each prefix), and the first of each
// other set of forms of a kind (up to kFuzzMostFormsOfAKind); true where
// it is written, or one of its kind and forms was, or the kinds kept, or
// the forms kept of its kind, are full. With `checked`, each reader's
// picture goes beside it, and who read it how.
inline bool FuzzKeep(const char* folder, const char* prefix, const std::string& kind, const std::string& bytes,
                     const CheckedFile* checked = nullptr, const ReferenceReader* reference = nullptr) {
  static std::map<std::string, std::map<std::string, std::set<std::string>>> kept;
  static std::set<std::string> full;
  std::map<std::string, std::set<std::string>>& kinds = kept[prefix];
  const std::string forms = checked != nullptr ? FuzzFindingForms(*checked) : std::string();
  const auto known = kinds.find(kind);
  if (known != kinds.end()) {
    if (known->second.count(forms) != 0 || known->second.size() >= kFuzzMostFormsOfAKind) return true;
    known->second.insert(forms);
  } else if (kinds.size() >= kFuzzMostKindsKept) {
    if (full.insert(prefix).second) {
      std::fprintf(stderr, "more than %zu kinds of %s file: the rest are said, not kept\n", kFuzzMostKindsKept,
                   prefix);
    }
    return true;
  } else {
    kinds[kind].insert(forms);
  }
  char name[64];
  std::snprintf(name, sizeof name, "/%s-%016zx", prefix, std::hash<std::string>()(bytes));
  const std::string path = std::string(folder) + name;
  if (!FuzzWriteFile(path, bytes)) return false;
  if (checked == nullptr) return true;
  bool written = FuzzWriteFile(path + ".txt", checked->verdict.message + "\n");
  const auto keep = [&](const char* reader, const DecodedPicture& picture) {
    if (picture.HasPicture()) written = FuzzWriteFile(path + "." + reader + ".pam", FuzzPam(picture)) && written;
  };
  keep("ours", checked->ours);
  keep(reference != nullptr ? reference->name : "reference", checked->reference);
  for (const PanelReading& reading : checked->panel) keep(reading.reader->name, reading.picture);
  return written;
}

// Whether our picture came from the reader of the format the bytes claim:
// bytes that also hold another format's signature (a TIFF header whose
// directory offset reads as a FLIC's magic, a GIF 128 bytes into a Targa
// file, where the codec choice looks for one behind another program's
// header) may be refused by that reader and read by another codec of the
// choice, whose picture says nothing of the format's reader. A picture
// whose file code names no format below is taken as read by the format's
// own reader.
inline bool FuzzReadAsFormat(const std::string& format, const DecodedPicture& ours) {
  if (!ours.HasPicture()) return true;
  static const struct {
    const char* code;  // the file code the codec choice reports, or its start
    const char* format;
  } kCodes[] = {{"TIFF", "tiff"}, {"tiff", "tiff"}, {"NEF", "tiff"}, {"GIF ", "gif"},  {"JPEG", "jpeg"},
                {"TGA ", "tga"},  {"BMP ", "bmp"},  {"PSD ", "psd"}, {"PNG ", "png"},  {"ICO ", "ico"},
                {"FLC ", "flic"}, {"FLI ", "flic"}, {"CINN", "cin"}, {"DPX", "dpx"}};
  for (const auto& known : kCodes) {
    if (ours.readAs.rfind(known.code, 0) == 0) return format == known.format;
  }
  // (A TIFF/EP file's picture is the TIFF reader's too; its code is named
  // above. A TIFF whose reader reported no code was read by another.)
  return format != "tiff";
}

// Whether a TIFF's first directory lies past the bytes (a fuzzed file is a
// TIFF by the signature at its start): our TIFF reader refuses such bytes
// quietly, libtiff with "Can not read TIFF directory count", and only
// another codec of the choice could give a picture (a directory offset of
// 0xAF11 or 0xAF12 is a FLIC's magic, whose pictures of millions of pixels
// the FLIC reader makes from a few bytes, taking the target's time).
inline bool FuzzTiffDirectoryPastTheBytes(const std::string& b) {
  using namespace fuzz_bytes;
  const uint64_t directory = Byte(b, 0) == 'I' ? Le32(b, 4) : Be32(b, 4);
  return directory + 2 > b.size();
}

// What one input makes of the check, read as a target reads it: whether
// it was checked at all (a format the reference reads, a claim the
// readers' time bounds), the checked file, and its verdict with the
// canaries' held to it (a canary the rows hide is a finding of the row).
struct FuzzReading {
  bool checked = false;
  CheckedFile file;
  DifferentialVerdict verdict;
};

inline FuzzReading FuzzReadAgainstReference(const std::string& bytes, const ReferenceReader& reference) {
  FuzzReading reading;
  const std::string format = FuzzFormatOf(bytes, reference);
  if (format.empty()) return reading;
  if (format == "tiff" && FuzzTiffDirectoryPastTheBytes(bytes)) return reading;
  // Both readers' work grows with the picture: a claim of more pixels is
  // not read (FuzzPictureClaims.h, the FLIC magic's claim among them),
  // whatever the readers would say of it.
  if (FuzzClaimedPixels(format, bytes) > kFuzzMostPixels) return reading;
  // The codec choice also finds GIF, JPEG and TIFF data behind another
  // program's header, at these offsets (the GIF, JPEG and TIFF codecs'
  // places): their claims count too, whatever the signature at the start
  // (a GIF screen of 58345 x 337 behind a TIFF header took ours seconds).
  for (const size_t offset : {size_t{128}, size_t{171}, size_t{2780}}) {
    if (bytes.size() <= offset) break;
    const std::string behind = bytes.substr(offset);
    const std::string found = FuzzFormatBySignature(behind);
    if ((found == "gif" || found == "jpeg" || found == "tiff") && FuzzClaimedPixels(found, behind) > kFuzzMostPixels) {
      return reading;
    }
  }
  const std::string extension = format == "tiff" ? "tif" : format == "jpeg" ? "jpg" : format;
  // Ours reads each input once, into tiled images or one block as its
  // bytes pick (the same every time it is read), so that both storages
  // meet every form at the target's rate: read into both, DiffLibtiff ran
  // at 1,364 inputs a second against 3,003.
  const OurStorage storage = std::hash<std::string>()(bytes) % 2 != 0 ? OurStorage::kTiled : OurStorage::kOneBlock;
  reading.file =
      CheckFile(format, {"fuzz input"}, bytes, "fuzz-input." + extension, reference, false, false, storage);
  const CheckedFile& checked = reading.file;
  if (!FuzzReadAsFormat(format, checked.ours)) return reading;
  reading.checked = true;
  DifferentialVerdict& verdict = reading.verdict;
  verdict = checked.verdict;
  for (int32_t c = 0; c < kCanaryCount && !verdict.fault && !verdict.contested; ++c) {
    const auto canary = static_cast<Canary>(c);
    if (!CanaryExpected(canary, checked)) continue;
    const DifferentialVerdict broken =
        CompareWithRows(checked.rows, BrokenPicture(checked.ours, canary), checked.reference,
                        CompareReach::kFirstDifference);
    if (broken.fault) continue;
    verdict.fault = true;
    verdict.message = std::string("the check does not see ") + CanaryName(canary) + " under the row \"" +
                      (broken.decided != nullptr ? broken.decided->reason : std::string("?")) + "\"" +
                      "\n  ours: " + OutcomeName(checked.ours.outcome) + " (" + checked.ours.reason + ")\n  " +
                      reference.name + ": " + OutcomeName(checked.reference.outcome) + " (" +
                      checked.reference.reason + ")";
  }
  return reading;
}

inline void FuzzAgainstReference(const uint8_t* data, size_t size, const ReferenceReader& reference) {
  StartCodecsForFuzzing();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const FuzzReading reading = FuzzReadAgainstReference(bytes, reference);
  if (!reading.checked) return;
  const std::string format = FuzzFormatOf(bytes, reference);
  const CheckedFile& checked = reading.file;
  const DifferentialVerdict& verdict = reading.verdict;
  if (verdict.contested) {
    const char* folder = std::getenv("ZC_DIFF_CONTESTED");
    const std::string kind = FuzzFindingKind(format, verdict, &checked);
    if (folder != nullptr && *folder != '\0') FuzzKeep(folder, "contested", kind, bytes, &checked, &reference);
    return;
  }
  if (!verdict.fault) return;
  const std::string kind = FuzzFindingKind(format, verdict, &checked);
  const char* folder = std::getenv("ZC_DIFF_FINDINGS");
  if (folder != nullptr && *folder != '\0') {
    static std::set<std::string> told;
    if (told.insert(kind).second) {
      std::fprintf(stderr, "%s against %s: %s: %s\n", format.c_str(), reference.name, VerdictKindName(verdict.kind),
                   verdict.message.c_str());
    }
    CheckedFile found = checked;
    found.verdict = verdict;
    if (FuzzKeep(folder, "diff", kind, bytes, &found, &reference)) return;
  }
  std::fprintf(stderr, "%s against %s: %s: %s\n", format.c_str(), reference.name, VerdictKindName(verdict.kind),
               verdict.message.c_str());
  std::abort();
}

// The files a target is seeded with, as paths under the source tree
// `root`: every file of both codec corpora (and their regressions) of the
// formats its reference reads, the check's kept files of those formats and
// the files other programs wrote of them (fuzz/codecs/reference/seeds/),
// but decodes, scripts and notes and files of more than 64 KB (the fax and
// photograph pictures, whose size the targets do not read).
inline std::vector<std::string> FuzzReferenceSeeds(const std::string& root, const ReferenceReader& reference) {
  namespace fs = std::filesystem;
  std::vector<std::string> seeds;
  const auto add = [&seeds](const fs::path& folder, const std::string& start) {
    std::error_code absent;
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, absent)) {
      const std::string name = entry.path().filename().string();
      const std::string extension = entry.path().extension().string();
      if (name.rfind(start, 0) != 0 || !entry.is_regular_file() || entry.file_size() > 65536) continue;
      if (extension == ".pam" || extension == ".raw" || extension == ".json" || extension == ".sh") continue;
      found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    seeds.insert(seeds.end(), found.begin(), found.end());
  };
  for (const std::string& format : reference.Formats()) {
    for (const char* codecs : {"common", "more"}) {
      const fs::path corpus = fs::path(root) / "tests/codecs" / codecs / "corpus";
      add(corpus, format + "-");
      add(corpus / "regressions" / format, "");
    }
    add(fs::path(root) / "tests/codecs/reference/kept" / format, "");
    add(fs::path(root) / "fuzz/codecs/reference/seeds", format + "-");
  }
  return seeds;
}

// Called from a target's LLVMFuzzerInitialize: with the argument
// "-list_seeds=<source tree>" the target prints the files it is seeded
// with (FuzzReferenceSeeds), one a line, and ends (tools/run-fuzzers.sh
// copies them into its seeds).
inline int FuzzReferenceStart(int* argc, char*** argv, const ReferenceReader& reference) {
  const char kListSeeds[] = "-list_seeds=";
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp((*argv)[i], kListSeeds, sizeof kListSeeds - 1) != 0) continue;
    for (const std::string& seed : FuzzReferenceSeeds((*argv)[i] + sizeof kListSeeds - 1, reference)) {
      std::printf("%s\n", seed.c_str());
    }
    std::exit(0);
  }
  return 0;
}
