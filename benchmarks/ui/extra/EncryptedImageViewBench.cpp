// "View encrypted image file" in the started program on the headless
// display: the benchmark picture (4096 x 3072, 12.6 megapixels; and
// enlarged to 5472 x 3648, 20 megapixels, a camera's picture, the argument
// saying which) as a JPEG file (libjpeg,
// quality 90) encrypted once under the typed password, then 'UTei' from the
// command to the painted Quick view: the decryption into memory, the decode
// from memory, the picture handed to the view (the one before let go and
// cleared), the five texts and the paint.
//
// The baseline in the same run is what no such view can skip: the file's
// bytes decrypted with the core and decoded by libjpeg into a plain buffer.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/ZcUserMessages.h"
#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "benchmarks/codecs/common/LibjpegBaseline.h"
#include "benchmarks/ui/ProductBench.h"
#include "crypt/ZcByteBuffer.h"
#include "crypt/ZcxFormat.h"
#include "crypt/ZcxKey.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcTextEventData.h"
#include "tests/ui/UiDriver.h"
#include "ui/extra/view/ZcImageViewer.h"

namespace encrypted_image_view_bench {

constexpr char kViewBenchPassword[] = "Quiet-Harbour-7-Lanterns";
constexpr int kViewBenchQuality = 90;

// The pictures viewed: the benchmark picture at its own size (argument 12)
// and enlarged, each pixel taken from the nearest (argument 20).
struct ViewBenchSize {
  int32_t width;
  int32_t height;
};
ViewBenchSize ViewBenchSizeFor(int64_t megapixels) {
  if (megapixels == 20) return {5472, 3648};
  return {BenchmarkPicture::kWidth, BenchmarkPicture::kHeight};
}

std::string EncodeViewBenchJpeg(int64_t megapixels) {
  const ViewBenchSize size = ViewBenchSizeFor(megapixels);
  const std::vector<uint8_t>& source = GetBenchmarkPicture().rgb;
  if (size.width == BenchmarkPicture::kWidth) {
    return LibjpegEncodeSized(source.data(), size.width, size.height, 3, kViewBenchQuality, size_t{64} << 20);
  }
  std::vector<uint8_t> enlarged(static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 3);
  uint8_t* out = enlarged.data();
  for (int32_t y = 0; y < size.height; ++y) {
    const size_t row = static_cast<size_t>(y) * BenchmarkPicture::kHeight / static_cast<size_t>(size.height);
    for (int32_t x = 0; x < size.width; ++x, out += 3) {
      const size_t column = static_cast<size_t>(x) * BenchmarkPicture::kWidth / static_cast<size_t>(size.width);
      const uint8_t* in = source.data() + (row * BenchmarkPicture::kWidth + column) * 3;
      std::copy(in, in + 3, out);
    }
  }
  return LibjpegEncodeSized(enlarged.data(), size.width, size.height, 3, kViewBenchQuality, size_t{96} << 20);
}

// The JPEG file of each size encrypted as the program writes it, made once.
const std::string& ViewBenchEncrypted(int64_t megapixels) {
  static std::map<int64_t, std::string> files;
  auto made = files.find(megapixels);
  if (made != files.end()) return made->second;
  const std::string plain = EncodeViewBenchJpeg(megapixels);
  ZcByteBuffer encrypted;
  std::string file;
  if (ZcxEncryptBuffer(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), ZcString(kViewBenchPassword),
                       ZcString(), ZcxFlags::Defaults(), encrypted) == ZcxStatus::kDone) {
    file.assign(reinterpret_cast<const char*>(encrypted.Data()), encrypted.Size());
  }
  return files.emplace(megapixels, std::move(file)).first->second;
}

void BM_ViewEncryptedJpeg(benchmark::State& state) {
  const std::string& encryptedFile = ViewBenchEncrypted(state.range(0));
  if (encryptedFile.empty()) {
    state.SkipWithError("the picture could not be encrypted");
    return;
  }
  // At the size the frame opens at: the view needs no layout size, and a
  // client of exactly 800 x 600 is not what every start gives.
  Product product(false);
  ZcWin* main = product.Main();
  ZcWin* password = main ? FindWindowByEvent(*main, ZcFourCC("UTpw")) : nullptr;
  if (!password) {
    state.SkipWithError("the program did not start with its password box");
    return;
  }
  ZhDriver& driver = product.Driver();
  const ZcPoint size = password->Size().Value();
  driver.Click(password->NativeWindow(), size.x / 2, size.y / 2);
  driver.RunUntilIdle();
  for (const char* c = kViewBenchPassword; *c; ++c) driver.TypeText(std::string(1, *c));
  driver.RunUntilIdle();
  const char* home = std::getenv("HOME");
  const std::string path = std::string(home ? home : ".") + "/benchmark.jpg.zcx";
  ZcWriteTestFile(path, encryptedFile);
  ZcEventQue* table = ZcEventQue::Get();
  table->Send(ZcFourCC("FilB"), nullptr, ZcMake<ZcStringEventData>(ZcString(path)), false);
  driver.RunUntilIdle();
  const int64_t before = product.Pushes();
  for (auto _ : state) {
    // As the button sends it.
    table->Send(ZcFourCC("UTei"), nullptr, ZcPtr<ZcEventData>(), false);
    driver.RunUntilIdle();
  }
  const ZcPtr<ZcImageViewer>& viewer = TheImageViewer();
  if (!viewer || !viewer->Image() || viewer->Image()->GetSizePoint().x != ViewBenchSizeFor(state.range(0)).width) {
    const std::string said = MessageHistory().empty() ? std::string() : MessageHistory().back().title.StdCopy();
    state.SkipWithError(("the picture was not viewed; the last message: " + said).c_str());
    return;
  }
  state.counters["pushes"] =
      static_cast<double>(product.Pushes() - before) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(encryptedFile.size()));
}
// The argument: the picture's megapixels.
BENCHMARK(BM_ViewEncryptedJpeg)->Arg(12)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_ViewEncryptedJpegDecryptAndLibjpegBaseline(benchmark::State& state) {
  const std::string& file = ViewBenchEncrypted(state.range(0));
  if (file.empty()) {
    state.SkipWithError("the picture could not be encrypted");
    return;
  }
  for (auto _ : state) {
    ZcByteBuffer plain;
    if (ZcxDecryptBuffer(reinterpret_cast<const uint8_t*>(file.data()), file.size(), ZcString(kViewBenchPassword),
                         ZcString(), plain) != ZcxStatus::kDone) {
      state.SkipWithError("the file did not decrypt");
      return;
    }
    const std::vector<uint8_t> pixels = LibjpegDecode(plain.Data(), plain.Size());
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ViewEncryptedJpegDecryptAndLibjpegBaseline)->Arg(12)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace encrypted_image_view_bench
