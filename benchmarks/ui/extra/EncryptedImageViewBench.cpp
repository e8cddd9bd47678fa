// "View encrypted image file" in the started program on the headless
// display: the benchmark picture (4096 x 3072) as a JPEG file (libjpeg,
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

const std::string& ViewBenchJpeg() {
  static const std::string file =
      LibjpegEncode(GetBenchmarkPicture().rgb.data(), 3, kViewBenchQuality, size_t{64} << 20);
  return file;
}

// The JPEG file encrypted as the program writes it.
const std::string& ViewBenchEncrypted() {
  static const std::string file = [] {
    const std::string& plain = ViewBenchJpeg();
    ZcByteBuffer encrypted;
    if (ZcxEncryptBuffer(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), ZcString(kViewBenchPassword),
                         ZcString(), ZcxFlags::Defaults(), encrypted) != ZcxStatus::kDone) {
      return std::string();
    }
    return std::string(reinterpret_cast<const char*>(encrypted.Data()), encrypted.Size());
  }();
  return file;
}

void BM_ViewEncryptedJpeg(benchmark::State& state) {
  if (ViewBenchEncrypted().empty()) {
    state.SkipWithError("the picture could not be encrypted");
    return;
  }
  Product product;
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
  ZcWriteTestFile(path, ViewBenchEncrypted());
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
  if (!viewer || !viewer->Image() || viewer->Image()->GetSizePoint().x != BenchmarkPicture::kWidth) {
    const std::string said = MessageHistory().empty() ? std::string() : MessageHistory().back().title.StdCopy();
    state.SkipWithError(("the picture was not viewed; the last message: " + said).c_str());
    return;
  }
  state.counters["pushes"] =
      static_cast<double>(product.Pushes() - before) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(ViewBenchEncrypted().size()));
}
BENCHMARK(BM_ViewEncryptedJpeg)->Unit(benchmark::kMillisecond);

void BM_ViewEncryptedJpegDecryptAndLibjpegBaseline(benchmark::State& state) {
  const std::string& file = ViewBenchEncrypted();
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
BENCHMARK(BM_ViewEncryptedJpegDecryptAndLibjpegBaseline)->Unit(benchmark::kMillisecond);

}  // namespace encrypted_image_view_bench
