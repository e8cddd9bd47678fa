// Reading the Exif section of the largest file of the Exif test corpus
// (thumbnail included), beside libexif loading the same bytes in the same
// run. libexif is linked into this benchmark only.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "benchmarks/codecs/common/LibexifBaseline.h"
#include "codecs/common/ExifDirectory.h"
#include "codecs/common/ExifJpegReader.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcReferenceCounted.h"

namespace exif_read_bench {

// The largest JPEG file of the corpus, whole.
const std::vector<uint8_t>& CorpusFile() {
  static const std::vector<uint8_t> bytes = [] {
    std::filesystem::path largest;
    for (const auto& entry : std::filesystem::directory_iterator(ZC_EXIF_CORPUS_DIR)) {
      if (entry.path().extension() != ".jpg") continue;
      if (largest.empty() || entry.file_size() > std::filesystem::file_size(largest)) largest = entry.path();
    }
    std::ifstream in(largest, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty()) {
      std::fprintf(stderr, "no corpus file in %s\n", ZC_EXIF_CORPUS_DIR);
      std::abort();
    }
    return data;
  }();
  return bytes;
}

// The file's Exif APP1 section from its first length byte, as the section
// reader holds it.
const std::vector<uint8_t>& ExifSectionBytes() {
  static const std::vector<uint8_t> section = [] {
    const std::vector<uint8_t>& file = CorpusFile();
    size_t place = 2;
    while (place + 4 <= file.size() && file[place] == 0xFF) {
      const size_t length = size_t{file[place + 2]} << 8 | file[place + 3];
      if (file[place + 1] == 0xE1 && place + 2 + length <= file.size() &&
          std::string(file.begin() + place + 4, file.begin() + place + 8) == "Exif") {
        return std::vector<uint8_t>(file.begin() + place + 2, file.begin() + place + 2 + length);
      }
      place += 2 + length;
    }
    std::fprintf(stderr, "no Exif section in the corpus file\n");
    std::abort();
  }();
  return section;
}

void ExifSectionOurs(benchmark::State& state) {
  const std::vector<uint8_t>& section = ExifSectionBytes();
  for (auto _ : state) {
    ExifImageInfo info;
    ExifParseHeader(section.data(), static_cast<uint32_t>(section.size()), info);
    benchmark::DoNotOptimize(info.ThumbnailData);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * section.size()));
}

// libexif on the same bytes from "Exif" on, with its default checks against
// the standard and without them.
void ExifSectionLibexif(benchmark::State& state, bool checks) {
  const std::vector<uint8_t>& section = ExifSectionBytes();
  for (auto _ : state) benchmark::DoNotOptimize(LibexifLoad(section.data() + 2, section.size() - 2, checks));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * section.size()));
}

// The whole read of the file from memory: marker sections, then the Exif
// section.
void ExifJpegFileOurs(benchmark::State& state) {
  std::vector<uint8_t> file = CorpusFile();
  for (auto _ : state) {
    ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(file.data(), static_cast<uint32_t>(file.size()), false);
    ExifImageInfo info;
    benchmark::DoNotOptimize(ReadExifFromJpegStream(*stream, kExifReadMetadata, info, false));
  }
}

BENCHMARK(ExifSectionOurs);
BENCHMARK_CAPTURE(ExifSectionLibexif, defaults, true);
BENCHMARK_CAPTURE(ExifSectionLibexif, no_checks, false);
BENCHMARK(ExifJpegFileOurs);

}  // namespace exif_read_bench
