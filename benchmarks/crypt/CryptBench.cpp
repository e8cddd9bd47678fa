// SHA-256 and the ".zcx" encryption over a 64 MiB buffer, side by side with
// mbed TLS and OpenSSL, and the file engine beside OpenSSL's own way with a
// file. The files lie in $TMPDIR (default /tmp): a tmpfs there leaves the
// disk out of the figures.

#include <benchmark/benchmark.h>

#include <mbedtls/aes.h>
#include <mbedtls/sha256.h>
#include <openssl/evp.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "crypt/AesCfb.h"
#include "crypt/Sha256.h"
#include "crypt/ZcxFileEngine.h"
#include "crypt/ZcxFormat.h"
#include "crypt/ZcxPieceDigests.h"
#include "crypt/ZcxTrailer.h"
#include "platform/kernel/FileIdentity.h"
#include "platform/kernel/FileDeletion.h"
#include "platform/kernel/FileIo.h"

namespace crypt_bench {

constexpr size_t kBufferSize = size_t{64} << 20;

const std::vector<uint8_t>& Input() {
  static const std::vector<uint8_t> input = [] {
    std::vector<uint8_t> bytes(kBufferSize);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 11));
    return bytes;
  }();
  return input;
}

void Sha256Ours(benchmark::State& state, Sha256Engine engine) {
  if (!Sha256SelectEngine(engine)) {
    state.SkipWithError("engine not available on this CPU");
    return;
  }
  const std::vector<uint8_t>& input = Input();
  uint8_t digest[32];
  for (auto _ : state) {
    Sha256Digest(input.data(), input.size(), digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  Sha256SelectEngine(Sha256Engine::kShaExtensions);
}
BENCHMARK_CAPTURE(Sha256Ours, ShaExtensions, Sha256Engine::kShaExtensions)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sha256Ours, Portable, Sha256Engine::kPortable)->Unit(benchmark::kMillisecond);

void Sha256MbedTls(benchmark::State& state) {
  const std::vector<uint8_t>& input = Input();
  uint8_t digest[32];
  for (auto _ : state) {
    mbedtls_sha256_ret(input.data(), input.size(), digest, 0);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(Sha256MbedTls)->Unit(benchmark::kMillisecond);

void Sha256OpenSsl(benchmark::State& state) {
  const std::vector<uint8_t>& input = Input();
  uint8_t digest[32];
  unsigned int length = 0;
  for (auto _ : state) {
    EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(Sha256OpenSsl)->Unit(benchmark::kMillisecond);

// The whole core: key derivation, cipher, digest and trailer, into a fresh
// zero-filled buffer that is cleared when it is freed.
void ZcxEncryptCore(benchmark::State& state) {
  const std::vector<uint8_t>& input = Input();
  const ZcString password("benchmark password");
  for (auto _ : state) {
    ZcByteBuffer file;
    if (ZcxEncryptBuffer(input.data(), input.size(), password, ZcString(), ZcxFlags::Defaults(), file) !=
        ZcxStatus::kDone) {
      state.SkipWithError("encryption failed");
      break;
    }
    benchmark::DoNotOptimize(file.Data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(ZcxEncryptCore)->Unit(benchmark::kMillisecond);

void ZcxDecryptCore(benchmark::State& state) {
  const std::vector<uint8_t>& input = Input();
  const ZcString password("benchmark password");
  ZcByteBuffer file;
  if (ZcxEncryptBuffer(input.data(), input.size(), password, ZcString(), ZcxFlags::Defaults(), file) !=
      ZcxStatus::kDone) {
    state.SkipWithError("encryption failed");
    return;
  }
  for (auto _ : state) {
    ZcByteBuffer plaintext;
    if (ZcxDecryptBuffer(file.Data(), file.Size(), password, ZcString(), plaintext) != ZcxStatus::kDone) {
      state.SkipWithError("decryption failed");
      break;
    }
    benchmark::DoNotOptimize(plaintext.Data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(ZcxDecryptCore)->Unit(benchmark::kMillisecond);

// A folder of the benchmark's own holding the input as a file, removed at exit.
class FileInput {
 public:
  FileInput() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    std::string pattern = base + "/zcx-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    folder = made ? made : base;
    plain = folder + "/plain.bin";
    std::FILE* file = std::fopen(plain.c_str(), "wb");
    if (file) {
      std::fwrite(Input().data(), 1, Input().size(), file);
      std::fclose(file);
    }
  }
  ~FileInput() {
    std::remove(plain.c_str());
    ::rmdir(folder.c_str());
  }
  std::string folder;
  std::string plain;
};

const FileInput& Files() {
  static const FileInput files;
  return files;
}

// The file engine: reading, cipher, digest and writing of a 64 MiB file, the
// output named and removed each time.
void ZcxFileEngineEncrypt(benchmark::State& state) {
  const FileInput& files = Files();
  const ZcString password("benchmark password");
  const std::string out = files.folder + "/out.zcx";
  for (auto _ : state) {
    if (ZcxEncryptFile(ZcString(files.plain), ZcString(out), password, ZcString(), ZcxFlags::Defaults()) !=
        ZcxStatus::kDone) {
      state.SkipWithError("encryption failed");
      break;
    }
    state.PauseTiming();
    std::remove(out.c_str());
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Input().size()));
}
BENCHMARK(ZcxFileEngineEncrypt)->Unit(benchmark::kMillisecond)->UseRealTime();

// The blocking waits of the whole process so far (its threads that ended
// included): each is a sleep and a wake-up through the scheduler.
int64_t Waits() {
  rusage usage = {};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw;
}

void ZcxFileEngineDecrypt(benchmark::State& state) {
  const FileInput& files = Files();
  const ZcString password("benchmark password");
  const std::string encrypted = files.folder + "/in.zcx";
  const std::string out = files.folder + "/out.bin";
  std::remove(encrypted.c_str());
  if (ZcxEncryptFile(ZcString(files.plain), ZcString(encrypted), password, ZcString(), ZcxFlags::Defaults()) !=
      ZcxStatus::kDone) {
    state.SkipWithError("encryption failed");
    return;
  }
  ZcxEngineOptions options;
  options.cipherWorkers = static_cast<size_t>(state.range(0));
  options.depth = static_cast<size_t>(state.range(1));
  const int64_t waitsBefore = Waits();
  for (auto _ : state) {
    if (ZcxDecryptFile(ZcString(encrypted), ZcString(out), password, ZcString(), nullptr, nullptr, options) !=
        ZcxStatus::kDone) {
      state.SkipWithError("decryption failed");
      break;
    }
    state.PauseTiming();
    std::remove(out.c_str());
    state.ResumeTiming();
  }
  const double chunks = static_cast<double>(Input().size() / options.chunkSize);
  state.counters["waits_per_chunk"] =
      static_cast<double>(Waits() - waitsBefore) / (chunks * static_cast<double>(state.iterations()));
  std::remove(encrypted.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Input().size()));
}
// Arguments: the cipher workers (0: the default) and the chunks in flight.
BENCHMARK(ZcxFileEngineDecrypt)
    ->ArgNames({"workers", "depth"})
    ->ArgsProduct({{1, 2, 3, 4, 5, 6, 7, 8, 0}, {8}})
    ->Args({0, 16})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A decryption that fails at its end: 256 MiB whose last ciphertext byte is
// flipped, so that every byte is decrypted and written before the digest
// refuses the file and the output is dropped (cleared to the disk first).
void ZcxFileEngineDecryptFailed(benchmark::State& state) {
  const FileInput& files = Files();
  const ZcString password("benchmark password");
  const std::string large = files.folder + "/large.bin";
  const std::string encrypted = files.folder + "/damaged.zcx";
  const std::string out = files.folder + "/failed.bin";
  constexpr int kCopies = 4;
  std::FILE* file = std::fopen(large.c_str(), "wb");
  for (int i = 0; file != nullptr && i < kCopies; ++i) std::fwrite(Input().data(), 1, Input().size(), file);
  if (file != nullptr) std::fclose(file);
  std::remove(encrypted.c_str());
  const bool made = ZcxEncryptFile(ZcString(large), ZcString(encrypted), password, ZcString(),
                                   ZcxFlags::Defaults()) == ZcxStatus::kDone;
  std::remove(large.c_str());
  std::FILE* damaged = made ? std::fopen(encrypted.c_str(), "r+b") : nullptr;
  if (damaged == nullptr || std::fseek(damaged, -static_cast<long>(ZcxTrailer::kSize) - 1, SEEK_END) != 0) {
    if (damaged != nullptr) std::fclose(damaged);
    std::remove(encrypted.c_str());
    state.SkipWithError("encryption failed");
    return;
  }
  const int last = std::fgetc(damaged);
  std::fseek(damaged, -1, SEEK_CUR);
  std::fputc(last ^ 1, damaged);
  std::fclose(damaged);
  for (auto _ : state) {
    if (ZcxDecryptFile(ZcString(encrypted), ZcString(out), password, ZcString(), nullptr, nullptr) !=
        ZcxStatus::kDigestMismatch) {
      state.SkipWithError("the damage was not found");
      break;
    }
  }
  std::remove(encrypted.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Input().size() * kCopies));
}
BENCHMARK(ZcxFileEngineDecryptFailed)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Encrypt file" with "Delete original", as the program makes them, on an
// original of 256 MiB written anew (and flushed) before each run. The
// argument says how the original goes: 0, its name alone (neither file read
// again nor its bytes overwritten); 1, once both files were read again one
// after the other (the encrypted file decrypted into its digest, then the
// original's digest taken); 2, once they were read side by side
// (ZcxCheckAgainstOriginal); 3, that and its bytes overwritten and flushed,
// each piece looked at before its zeros and the file read back after them (as
// the program deletes it).
void ZcxEncryptAndDeleteOriginal(benchmark::State& state) {
  const FileInput& files = Files();
  const int64_t deletion = state.range(0);
  const ZcString password("benchmark password");
  const ZcString salt;
  const std::string original = files.folder + "/original.bin";
  const std::string encrypted = files.folder + "/original.zcx";
  constexpr int kCopies = 4;
  for (auto _ : state) {
    state.PauseTiming();
    std::FILE* file = std::fopen(original.c_str(), "wb");
    for (int i = 0; file != nullptr && i < kCopies; ++i) std::fwrite(Input().data(), 1, Input().size(), file);
    const bool written = file != nullptr && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    if (file != nullptr) std::fclose(file);
    state.ResumeTiming();
    ZcxEncryptedFiles made;
    bool done = written && ZcxEncryptFile(ZcString(original), ZcString(encrypted), password, salt,
                                          ZcxFlags::Defaults(), nullptr, ZcxEngineOptions(), &made) == ZcxStatus::kDone;
    ZkFileDeletion deleting;
    if (done && deletion > 0) done = deleting.Open(original, made.source) == ZkFileResult::kOk;
    if (done && deletion == 1) {
      uint8_t fromEncrypted[kSha256DigestSize];
      uint8_t fromOriginal[kSha256DigestSize];
      done = ZcxReadBack(ZcString(encrypted), made.output, password, salt, ZcxFlags::Defaults(), fromEncrypted) ==
                 ZcxStatus::kDone &&
             ZcxDigestOfFile(deleting.Reader(), made.source.size, fromOriginal) == ZcxStatus::kDone &&
             std::memcmp(fromEncrypted, fromOriginal, sizeof fromOriginal) == 0;
    }
    ZcxPieceDigests pieces;
    if (done && deletion >= 2) {
      ZcxCheckedFile failed = ZcxCheckedFile::kEncrypted;
      done = ZcxCheckAgainstOriginal(ZcString(encrypted), made.output, password, salt, ZcxFlags::Defaults(),
                                     deleting.Reader(), made.source.size, failed, pieces) == ZcxStatus::kDone;
    }
    if (done && deletion == 3) {
      ZkOverwrite overwrite;
      done = deleting.Delete([&pieces](uint64_t offset, const uint8_t* bytes,
                                       size_t size) { return pieces.Holds(offset, bytes, size); },
                             overwrite) == ZkFileResult::kOk &&
             overwrite.left == 0;
    }
    if (done && deletion < 3) done = ZkRemoveIfUnchanged(original, made.source);
    state.PauseTiming();
    std::remove(encrypted.c_str());
    std::remove(original.c_str());
    state.ResumeTiming();
    if (!done) {
      state.SkipWithError("encryption or deletion failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Input().size() * kCopies));
}
BENCHMARK(ZcxEncryptAndDeleteOriginal)
    ->ArgNames({"deletion"})
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The baseline of the aims: what `openssl enc -d -aes-256-cfb` does with a
// file, in this process: 8 KiB reads through OpenSSL's CFB-128 into 8 KiB
// writes, no digest and nothing flushed to the disk.
void OpenSslFileDecrypt(benchmark::State& state) {
  const FileInput& files = Files();
  const std::string out = files.folder + "/out.bin";
  const uint8_t key[32] = {1, 2, 3};
  const uint8_t iv[16] = {4, 5, 6};
  std::vector<uint8_t> in(8192), plain(8192 + 16);
  for (auto _ : state) {
    std::FILE* from = std::fopen(files.plain.c_str(), "rb");
    std::FILE* to = std::fopen(out.c_str(), "wb");
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    bool ok = from && to && context && EVP_DecryptInit_ex(context, EVP_aes_256_cfb128(), nullptr, key, iv) == 1;
    size_t got = 0;
    while (ok && (got = std::fread(in.data(), 1, in.size(), from)) > 0) {
      int length = 0;
      ok = EVP_DecryptUpdate(context, plain.data(), &length, in.data(), static_cast<int>(got)) == 1 &&
           std::fwrite(plain.data(), 1, static_cast<size_t>(length), to) == static_cast<size_t>(length);
    }
    EVP_CIPHER_CTX_free(context);
    if (from) std::fclose(from);
    if (to && std::fclose(to) != 0) ok = false;
    if (!ok) {
      state.SkipWithError("decryption failed");
      break;
    }
    state.PauseTiming();
    std::remove(out.c_str());
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Input().size()));
}
BENCHMARK(OpenSslFileDecrypt)->Unit(benchmark::kMillisecond)->UseRealTime();

// Our CFB-128 run alone (whole blocks as one block call each), to set
// beside mbed TLS's below.
void AesCfbOurs(benchmark::State& state) {
  const std::vector<uint8_t>& input = Input();
  std::vector<uint8_t> output(input.size());
  uint8_t key[32] = {1, 2, 3};
  for (auto _ : state) {
    AesCfbEncrypt(input.data(), output.data(), input.size(), key, sizeof key);
    benchmark::DoNotOptimize(output.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(AesCfbOurs)->Unit(benchmark::kMillisecond);

// mbed TLS's CFB-128 alone over the same bytes, into a buffer made once.
void MbedTlsCfb128(benchmark::State& state) {
  const std::vector<uint8_t>& input = Input();
  std::vector<uint8_t> output(input.size());
  uint8_t key[32] = {1, 2, 3};
  for (auto _ : state) {
    mbedtls_aes_context context;
    mbedtls_aes_init(&context);
    mbedtls_aes_setkey_enc(&context, key, 256);
    uint8_t iv[16] = {};
    size_t position = 0;
    mbedtls_aes_crypt_cfb128(&context, MBEDTLS_AES_ENCRYPT, input.size(), &position, iv, input.data(), output.data());
    mbedtls_aes_free(&context);
    benchmark::DoNotOptimize(output.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(MbedTlsCfb128)->Unit(benchmark::kMillisecond);

}  // namespace crypt_bench

namespace crypt_bench {

// What the core pays for its fresh output buffer alone: the system supplies
// 64 MiB of new zero pages as the cipher first writes them.
void FreshBuffer(benchmark::State& state) {
  for (auto _ : state) {
    ZcByteBuffer buffer;
    if (!buffer.Allocate(kBufferSize, false)) {
      state.SkipWithError("no memory");
      break;
    }
    for (size_t i = 0; i < kBufferSize; i += 4096) buffer.Data()[i] = 1;
    benchmark::DoNotOptimize(buffer.Data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferSize));
}
BENCHMARK(FreshBuffer)->Unit(benchmark::kMillisecond);

}  // namespace crypt_bench
