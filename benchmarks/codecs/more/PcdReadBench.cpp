// Reading Photo CD image packs from memory, the codec's whole read into a
// 48-bit image beside ImageMagick's MagickCore reading the same bytes
// (BlobToImage) and exporting its pixels as 16-bit RGB:
//  - the Base-level pack of the tests' corpus (ImageMagick wrote it);
//  - a generated 3072 x 2048 pack: a Base picture, and 4Base and 16Base
//    lines of seeded differences coded with a 16-entry table.

#include <benchmark/benchmark.h>
#include <magick/MagickCore.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "benchmarks/codecs/more/MagickBaseline.h"
#include "codecs/more/ZcCodecPCD.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/typed/ZcTypedImageRegistry.h"

namespace pcd_read_bench {

// Read from disk once, on the first call, so that no file access falls inside a timed loop. A file
// that cannot be opened gives an empty string.
const std::string& PackFile() {
  static const std::string file = [] {
    std::ifstream in(ZC_SOURCE_DIR "/tests/codecs/more/corpus/pcd-base-portrait.pcd", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return file;
}

// The 16 codes: differences -7 to 7 in four bits (0000 to 1110), 8 in
// five (11110), so that no run of codes looks like a line's mark.
struct Code {
  // The code sits in the low `length` bits, most significant bit first in the stream.
  uint32_t bits;
  int32_t length;
  int32_t value;
};
std::vector<Code> Codes() {
  std::vector<Code> codes;
  // The index is the code itself and the value is the index less 7: i = 0 codes -7, i = 7 codes 0
  // and i = 14 (1110) codes 7. The pattern 1111 is left out because it begins the five-bit code
  // below.
  for (uint32_t i = 0; i < 15; ++i) codes.push_back({i, 4, static_cast<int32_t>(i) - 7});
  codes.push_back({0x1E, 5, 8});
  return codes;
}

// A count byte holding the number of entries less one, then four bytes an entry: length less one,
// the code moved to the top of a 16-bit field (high byte first), and the value as a signed byte.
// Code 3 of length 4 and value -4 becomes 03 30 00 FC. Sixteen entries make 65 bytes.
std::string Table(const std::vector<Code>& codes) {
  std::string table(1, static_cast<char>(codes.size() - 1));
  for (const Code& code : codes) {
    // The five-bit code 0x1E moves up by 11 and gives 0xF000.
    const uint32_t field = code.bits << (16 - code.length);
    table += static_cast<char>(code.length - 1);
    table += static_cast<char>(field >> 8);
    table += static_cast<char>(field & 0xFF);
    table += static_cast<char>(code.value);
  }
  return table;
}

// Packs codes of any length into bytes, the first bit written being the highest of its byte.
// Headers and codes follow each other without alignment, so a line may begin in the middle of a
// byte; only Finish pads.
class BitWriter {
 public:
  void Put(uint32_t bits, int32_t length) {
    for (int32_t i = length - 1; i >= 0; --i) {
      m_Byte = m_Byte << 1 | ((bits >> i) & 1);
      if (++m_Count == 8) m_Bytes += static_cast<char>(m_Byte), m_Byte = 0, m_Count = 0;
    }
  }
  void Header(uint32_t tag, uint32_t line) {
    Put(0xFFFFFE, 24);
    Put(tag << 14 | line << 1, 16);
  }
  // Whole sectors, with room for the reader's look-ahead.
  std::string Finish() {
    // Zero bits complete the last byte, which Put stores only when its eighth bit arrives.
    if (m_Count > 0) Put(0, 8 - m_Count);
    m_Bytes.append(4, '\0');
    // Rounding up to 2048 lets FullPack count the result in sectors: 2049 bytes become 4096.
    m_Bytes.resize((m_Bytes.size() + 2047) / 2048 * 2048, '\0');
    return m_Bytes;
  }

 private:
  std::string m_Bytes;
  uint32_t m_Byte = 0;
  int32_t m_Count = 0;
};

// Overwrites the bytes at `offset`, first growing the pack with zeros when it is too short, so
// gaps between the parts read as zero.
void Place(std::string& pack, size_t offset, const std::string& bytes) {
  if (pack.size() < offset + bytes.size()) pack.resize(offset + bytes.size(), '\0');
  pack.replace(offset, bytes.size(), bytes);
}

// A plain level of width x height: a smooth luma and chroma pattern.
std::string Plain(int32_t width, int32_t height) {
  // Each pair of luma rows is followed by one half-width row of each chroma channel, which makes
  // width x height x 3 / 2 bytes. Luma stays within 40 to 248, so the cast to a byte loses
  // nothing.
  std::string bytes;
  for (int32_t k = 0; k < height / 2; ++k) {
    for (int32_t row = 2 * k; row < 2 * k + 2; ++row) {
      for (int32_t x = 0; x < width; ++x) bytes += static_cast<char>(40 + (x * 160 / width + row * 50 / height));
    }
    for (int32_t x = 0; x < width / 2; ++x) bytes += static_cast<char>(120 + x * 70 / width);
    for (int32_t x = 0; x < width / 2; ++x) bytes += static_cast<char>(110 + k * 70 / height);
  }
  return bytes;
}

// Builds the pack in file order, because the place of the later tables depends on how many sectors
// the coded 4Base lines took. The fixed seed repeats the same choice of codes on every run with
// the same standard library.
const std::string& FullPack() {
  static const std::string pack = [] {
    const std::vector<Code> codes = Codes();
    std::mt19937 random(1600);
    std::uniform_int_distribution<size_t> pick(0, codes.size() - 1);
    // Writes a header and `width` random codes for each line. With a step of 2 the headers count
    // 0, 2, 4 and so on, so 2048 lines at that step give 1024 rows of half-resolution chroma.
    const auto lines = [&](BitWriter& writer, uint32_t tag, uint32_t count, uint32_t step, int32_t width) {
      for (uint32_t line = 0; line < count; line += step) {
        writer.Header(tag, line);
        for (int32_t x = 0; x < width; ++x) {
          const Code& code = codes[pick(random)];
          writer.Put(code.bits, code.length);
        }
      }
    };
    std::string bytes(7, '\xFF');
    Place(bytes, 2048, "PCD_IPI");
    Place(bytes, 47104, Plain(384, 256));
    // The 768 x 512 level takes 589,824 bytes and ends at sector 384, short of the table at sector
    // 388.
    Place(bytes, 196608, Plain(768, 512));
    Place(bytes, 388 * 2048, Table(codes));
    BitWriter mid;
    lines(mid, 0, 1024, 1, 1536);
    // A header numbered one past the last line closes the data; it has no codes after it.
    mid.Header(0, 1024);
    const std::string midLines = mid.Finish();
    Place(bytes, 389 * 2048, midLines);
    // The size is a whole number of sectors, so the division is exact. The 12 leaves a gap of zero
    // sectors before the tables.
    const size_t tables = 389 + midLines.size() / 2048 + 12;
    // One table each for luma and the two chroma channels. Together they take 195 bytes, well
    // inside the two sectors kept before the coded lines.
    Place(bytes, tables * 2048, Table(codes) + Table(codes) + Table(codes));
    BitWriter full;
    lines(full, 0, 2048, 1, 3072);
    lines(full, 2, 2048, 2, 1536);
    lines(full, 3, 2048, 2, 1536);
    full.Header(0, 2048);
    Place(bytes, (tables + 2) * 2048, full.Finish());
    return bytes;
  }();
  return pack;
}

// The stream, codec, image and info are made afresh on each iteration, so their construction and
// release are timed with the read. The rate counts the bytes of the pack, as in MagickRead, which
// keeps the two comparable.
void CodecRead(benchmark::State& state, const std::string& pack, const char* failure) {
  std::string copy = pack;
  RegisterTypedImageMakers();
  for (auto _ : state) {
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    auto codec = ZcPtr<ZcCodecPCD>::Adopt(new ZcCodecPCD());
    ZcPtr<ZcStreamable> object;
    ZcPtr<ZcStreamingInfo> info = ZcPtr<ZcStreamingInfo>::Adopt(new ZcStreamingInfo());
    if (!codec->Read(stream, object, info, nullptr)) state.SkipWithError(failure);
    benchmark::DoNotOptimize(object.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(copy.size()));
}

// One thread, as the codec reads. `size` asks MagickCore for a level.
void MagickRead(benchmark::State& state, const std::string& pack, const char* size, size_t pixels) {
  StartMagickCore();
  // Allocated once and overwritten by each iteration; three 16-bit samples a pixel.
  std::vector<uint16_t> samples(pixels * 3);
  for (auto _ : state) {
    ExceptionInfo* exception = AcquireExceptionInfo();
    ImageInfo* info = AcquireImageInfo();
    std::strcpy(info->magick, "PCD");
    // CloneString allocates a copy that DestroyImageInfo later frees. With a null `size` the field
    // stays unset and MagickCore picks the level itself.
    if (size != nullptr) (void)CloneString(&info->size, size);
    Image* image = BlobToImage(info, pack.data(), pack.size(), exception);
    // The pixel count is checked before the export, since the buffer holds exactly `pixels` pixels
    // and a larger level would overrun it. It also shows that the level meant was the one decoded.
    if (image == nullptr || image->columns * image->rows != pixels ||
        ExportImagePixels(image, 0, 0, image->columns, image->rows, "RGB", ShortPixel, samples.data(), exception) ==
            MagickFalse) {
      state.SkipWithError("MagickCore did not read the pack");
    }
    benchmark::DoNotOptimize(samples.data());
    if (image != nullptr) DestroyImage(image);
    DestroyImageInfo(info);
    DestroyExceptionInfo(exception);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pack.size()));
}

// The pack is generated while the argument is evaluated, before the timed loop starts.
void BM_PcdCodecFull(benchmark::State& state) { CodecRead(state, FullPack(), "the generated pack did not read whole"); }
void BM_PcdMagickFull(benchmark::State& state) { MagickRead(state, FullPack(), "3072x2048", 3072 * 2048); }

void BM_PcdCodecBase(benchmark::State& state) { CodecRead(state, PackFile(), "the pack did not read whole"); }
void BM_PcdMagickBase(benchmark::State& state) { MagickRead(state, PackFile(), nullptr, 768 * 512); }

BENCHMARK(BM_PcdCodecBase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcdMagickBase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcdCodecFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcdMagickFull)->Unit(benchmark::kMillisecond);

}  // namespace pcd_read_bench
