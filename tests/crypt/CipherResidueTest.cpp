// What a file encryption leaves in its process once it has ended: the probe
// (tests/tools/CipherProbe.cpp) encrypts a file of several chunks as
// "zcx-tool encrypt" does, on the file engine's worker threads, then reads
// its own memory. The key schedule's round keys and the key stream must be
// nowhere: not on the workers' stacks (where registers a library saved, or
// the cipher's own locals, can leave them) and not in freed memory.

#include <gtest/gtest.h>
#include <mbedtls/aes.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crypt/ZcByteBuffer.h"
#include "crypt/ZcxFormat.h"
#include "crypt/ZcxKey.h"
#include "platform/kernel/Environment.h"
#include "platform/kernel/ProcessRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr char kProbePassword[] = "Quarry-Beacon-19";
constexpr size_t kProbeBytes = size_t{5} << 20;

std::string ComplementHex(const uint8_t* bytes, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < size; ++i) {
    const auto complement = static_cast<uint8_t>(~bytes[i]);
    hex += kDigits[complement >> 4];
    hex += kDigits[complement & 15];
  }
  return hex;
}

TEST(CipherResidue, NoRoundKeyIsLeftInTheProcessAfterAFileEncryption) {
  const char* probe = std::getenv("CIPHER_PROBE");
  const std::string path = probe != nullptr ? probe : ZkProgramFolder() + "/../tools/cipher-probe";
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  ZcTempFolder folder;
  const std::string plain = folder.File("plain.bin");
  std::ofstream(plain, std::ios::binary) << std::string(kProbeBytes, 'p');

  // The key stream of the file's last block: what the cipher gave for it,
  // its ciphertext (the same bytes as the core's over memory) less its
  // plaintext.
  const std::string content(kProbeBytes, 'p');
  ZcByteBuffer sealed;
  ASSERT_EQ(ZcxEncryptBuffer(reinterpret_cast<const uint8_t*>(content.data()), content.size(),
                             ZcString(kProbePassword), ZcString(), ZcxFlags::Defaults(), sealed),
            ZcxStatus::kDone);
  uint8_t stream[16];
  for (size_t i = 0; i < 16; ++i) stream[i] = static_cast<uint8_t>(sealed.Data()[kProbeBytes - 16 + i] ^ 'p');

  // The schedule of the key the default options derive: the first, a middle
  // and the last round key.
  ZcxKey key;
  ASSERT_TRUE(ZcxBuildKey(ZcString(kProbePassword), ZcString(), ZcxFlags::Defaults(), key));
  mbedtls_aes_context context;
  mbedtls_aes_init(&context);
  ASSERT_EQ(mbedtls_aes_setkey_enc(&context, key.Bytes(), 256), 0);
  const auto* schedule = reinterpret_cast<const uint8_t*>(context.rk);
  std::vector<std::string> arguments = {path, plain, folder.File("plain.bin.zcx"), kProbePassword};
  for (const int round : {1, 7, context.nr}) arguments.push_back(ComplementHex(schedule + 16 * round, 16));
  mbedtls_aes_free(&context);
  arguments.push_back(ComplementHex(stream, sizeof stream));

  const ZkProcessResult run = ZkRunProcess(arguments, folder.Path());
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput, "none\nnone\nnone\nnone\n") << "round keys 1, 7 and 14, the last key stream";
}

}  // namespace
