#pragma once
// What the differential fuzz targets share: any bytes read by our codec
// choice and by one reference reader, held against each other by the
// tests' reference check (tests/codecs/reference/support). A file ours
// reports whole where the reference reads another picture, or calls the
// file corrupt or cut, and no decided difference covers it, is a finding.
// A fuzzed file is "fuzz input" and the cases of the decided forms it
// falls in (FuzzCaseClasses.h): a row of the table of decided differences
// covers it only when it names one of them. The check's canaries are held
// to each file too (ReferenceCanaries.h): a row that would let our reader
// call this file whole, swap its red and blue or drop its alpha unseen is a
// finding as well, of the row.
//
// With ZC_DIFF_FINDINGS naming a folder (tools/run-fuzzers.sh gives
// build-fuzz/crashes/<target>/), the first file of each kind of finding (its
// format, verdict and the reference's words) is written there as
// "diff-<hash>" and the run goes on, so that one known finding does not end
// it; without it, a finding aborts the input, as a crash does (a single
// file replayed by hand).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "fuzz/codecs/common/CodecFuzzSupport.h"
#include "fuzz/codecs/reference/FuzzCaseClasses.h"
#include "tests/codecs/reference/support/ReferenceCanaries.h"
#include "tests/codecs/reference/support/ReferenceCheck.h"

// The corpus format the bytes' signature names among those the reference
// reads; empty for none. A Targa file has no signature: it is what is left
// whose second and third bytes are a Targa colour map and image type.
inline std::string FuzzFormatOf(const std::string& bytes, const ReferenceReader& reference) {
  const auto starts = [&bytes](const char* signature, size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), signature, length) == 0;
  };
  const auto at = [&bytes](size_t i) { return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0; };
  std::string guessed;
  if (starts("II*\0", 4) || starts("MM\0*", 4)) guessed = "tiff";
  else if (starts("GIF8", 4)) guessed = "gif";
  else if (starts("BM", 2)) guessed = "bmp";
  else if (starts("8BPS", 4)) guessed = "psd";
  else if (starts("\x89PNG", 4)) guessed = "png";
  else if (starts("\xFF\xD8", 2)) guessed = "jpeg";
  else if (starts("SDPX", 4) || starts("XPDS", 4)) guessed = "dpx";
  else if (starts("\x80\x2A\x5F\xD7", 4) || starts("\xD7\x5F\x2A\x80", 4)) guessed = "cin";
  else if (starts("\x52\xCC", 2)) guessed = "rle";
  else if (starts("\x01\xDA", 2)) guessed = "sgi";
  else if (starts("\0\0\1\0", 4)) guessed = "ico";
  else if (at(0) == 'P' && at(1) >= '1' && at(1) <= '6') guessed = "ppm";
  else if (at(0) == 0x0A && at(1) <= 5 && at(2) == 1) guessed = "pcx";
  // A colour map type of 0 or 1 and an image type Targa defines.
  else if (at(1) <= 1 && (at(2) == 1 || at(2) == 2 || at(2) == 3 || at(2) == 9 || at(2) == 10 || at(2) == 11))
    guessed = "tga";
  for (const std::string& format : reference.Formats()) {
    if (format == guessed) return format;
  }
  return std::string();
}

// What tells one kind of finding from another: the format, the verdict and
// the reference's first words (a pixel's place and values are left out).
inline std::string FuzzFindingKind(const std::string& format, const DifferentialVerdict& verdict) {
  std::string words = verdict.message.substr(0, verdict.message.find_first_of("(`0123456789\n"));
  return format + " " + VerdictKindName(verdict.kind) + " " + words;
}

// Writes the first file of each kind of finding into `folder`; false when
// it could not be written.
inline bool FuzzKeepFinding(const char* folder, const std::string& kind, const std::string& bytes) {
  static std::set<std::string> kept;
  if (!kept.insert(kind).second) return true;
  char name[64];
  std::snprintf(name, sizeof name, "/diff-%016zx", std::hash<std::string>()(bytes));
  FILE* out = std::fopen((std::string(folder) + name).c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

inline void FuzzAgainstReference(const uint8_t* data, size_t size, const ReferenceReader& reference) {
  StartCodecsForFuzzing();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string format = FuzzFormatOf(bytes, reference);
  if (format.empty()) return;
  const std::string extension = format == "tiff" ? "tif" : format == "jpeg" ? "jpg" : format;
  const CheckedFile checked = CheckFile(format, {"fuzz input"}, bytes, "fuzz-input." + extension, reference);
  DifferentialVerdict verdict = checked.verdict;
  for (int32_t c = 0; c < kCanaryCount && !verdict.fault; ++c) {
    const auto canary = static_cast<Canary>(c);
    if (!CanaryExpected(canary, checked)) continue;
    const DifferentialVerdict broken =
        CompareWithRows(checked.rows, BrokenPicture(checked.ours, canary), checked.reference);
    if (broken.fault) continue;
    verdict.fault = true;
    verdict.message = std::string("the check does not see ") + CanaryName(canary) + " under the row \"" +
                      (broken.decided != nullptr ? broken.decided->reason : std::string("?")) + "\"";
  }
  if (!verdict.fault) return;
  const std::string kind = FuzzFindingKind(format, verdict);
  const char* folder = std::getenv("ZC_DIFF_FINDINGS");
  if (folder != nullptr && *folder != '\0') {
    static std::set<std::string> told;
    if (told.insert(kind).second) {
      std::fprintf(stderr, "%s against %s: %s: %s\n", format.c_str(), reference.name, VerdictKindName(verdict.kind),
                   verdict.message.c_str());
    }
    if (FuzzKeepFinding(folder, kind, bytes)) return;
  }
  std::fprintf(stderr, "%s against %s: %s: %s\n", format.c_str(), reference.name, VerdictKindName(verdict.kind),
               verdict.message.c_str());
  std::abort();
}

// Called from a target's LLVMFuzzerInitialize: with the argument
// "-list_formats" the target prints the corpus formats its reference reads,
// one a line, and ends (tools/run-fuzzers.sh seeds it with their files).
inline int FuzzReferenceStart(int* argc, char*** argv, const ReferenceReader& reference) {
  for (int i = 1; i < *argc; ++i) {
    if (std::strcmp((*argv)[i], "-list_formats") != 0) continue;
    for (const std::string& format : reference.Formats()) std::printf("%s\n", format.c_str());
    std::exit(0);
  }
  return 0;
}
