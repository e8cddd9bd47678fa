/*
 * Runs the same SHA-256 checks on each engine and compares them with known digests, with mbed TLS
 * and with other ways of feeding the same data. The selected engine is state shared by the whole
 * process: the fixture switches it before a test and puts it back afterwards, and DigestHex and
 * the context functions are then exercised under it. The last test is outside the fixture and
 * relies on that restoring.
 */
#include <gtest/gtest.h>

#include <mbedtls/sha256.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "crypt/Sha256.h"
#include "tests/crypt/CryptTestSupport.h"

namespace {

// Runs each test once per SHA-256 engine; the extension engine is skipped,
// with a message, on a CPU without the SHA extensions.
class Sha256EngineTest : public testing::TestWithParam<Sha256Engine> {
 protected:
  void SetUp() override {
    // Must come before the selection, or TearDown would restore the engine under test. GoogleTest
    // runs TearDown after a skip in SetUp too, so the saved value is needed in that case as well.
    m_Previous = Sha256CurrentEngine();
    if (!Sha256SelectEngine(GetParam())) GTEST_SKIP() << "this CPU has no SHA extensions; their engine is not tested";
  }
  void TearDown() override { Sha256SelectEngine(m_Previous); }

 private:
  Sha256Engine m_Previous = Sha256Engine::kPortable;
};

std::string MbedSha256Hex(const Bytes& data) {
  uint8_t digest[32];
  // The final 0 asks for SHA-256; a 1 would give SHA-224.
  mbedtls_sha256_ret(data.data(), data.size(), digest, 0);
  return Hex(digest, sizeof digest);
}

TEST_P(Sha256EngineTest, StandardVectors) {
  struct Case {
    Bytes input;
    const char* digest;
  };
  // Padding adds one marker byte and an 8-byte length. 55 bytes therefore just fill one block (55
  // + 1 + 8 = 64) and 119 just fill two, while 120 spill into a third.
  const Case cases[] = {
      {Bytes(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {TextBytes("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {TextBytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),  // 56 bytes
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {TextBytes("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmn"
                 "opqrstnopqrstu"),
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      // The padding boundaries of one and two blocks.
      {Pattern(55), "e7313d333c272e639f790978283f9eb392e843d0f29b7016828bb1daa4aac70b"},
      {Pattern(63), "81c80242132f230c3bd41b3e63bbcff16107339549214a99614ff26664625055"},
      {Pattern(64), "39e3d7b6b5d075d37d053ad89b24b41bef4f3c29760c84447cab3f3be1882241"},
      {Pattern(65), "aacca6ff74fdbb296d165a45cecfa04e5127bc008770fbbdd48006f2d2fae95e"},
      {Pattern(119), "9ce7368e4daf32341631b492e80359dc9f594b48453cd0dd5bf0b19279cc177e"},
      {Pattern(120), "7836b787757e95e58b3ca5aec90b1b004e8deba1e50e9675af9cabf1a13a04b5"},
      {Bytes(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) EXPECT_EQ(DigestHex(c.input), c.digest) << "length " << c.input.size();
}

TEST_P(Sha256EngineTest, AnySplitOfUpdatesGivesTheOneShotDigest) {
  // The fixed seed gives the same splits on every run, so a failing length and trial can be
  // repeated.
  std::mt19937 random(2024);
  for (size_t length : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 127u, 128u, 129u, 1000u, 4099u}) {
    const Bytes data = Pattern(length);
    const std::string expected = DigestHex(data);
    for (int trial = 0; trial < 20; ++trial) {
      Sha256Context context;
      Sha256Init(&context);
      size_t at = 0;
      while (at < length) {
        // Pieces run from 0 to 149 bytes, so one update may stay inside a block, complete a
        // pending one or span several. The minimum keeps the last piece within the data.
        const size_t piece = std::min<size_t>(length - at, random() % 150);
        Sha256Update(&context, data.data() + at, piece);  // pieces of 0 bytes included
        at += piece;
        // A block is compressed as soon as it is full, so at most 63 bytes wait in the context
        // between calls.
        EXPECT_LT(context.dataLength, 64u);
      }
      uint8_t digest[32];
      Sha256Final(&context, digest);
      ASSERT_EQ(Hex(digest, 32), expected) << "length " << length << " trial " << trial;
    }
  }
}

TEST_P(Sha256EngineTest, AgreesWithMbedTlsForEveryLengthUpToFiveBlocks) {
  // 320 is five blocks of 64, so every possible tail length occurs after zero to four whole
  // blocks.
  for (size_t length = 0; length <= 320; ++length) {
    const Bytes data = Pattern(length);
    ASSERT_EQ(DigestHex(data), MbedSha256Hex(data)) << "length " << length;
  }
}

TEST_P(Sha256EngineTest, ContextCountsBitsAndTransformCompressesOneBlock) {
  Sha256Context context;
  Sha256Init(&context);
  const Bytes data = Pattern(200);
  // 200 bytes are three blocks and 8 bytes over. The bit count covers only the compressed blocks,
  // 3 * 512 = 1536; the 8 bytes left show in dataLength alone.
  Sha256Update(&context, data.data(), data.size());
  EXPECT_EQ(context.bitLength[0], 3u * 512);  // three whole blocks compressed
  EXPECT_EQ(context.bitLength[1], 0u);
  EXPECT_EQ(context.dataLength, 8u);

  // Transform alone on the initial state: the first block of a 64-byte message.
  Sha256Context a;
  Sha256Context b;
  Sha256Init(&a);
  Sha256Init(&b);
  Sha256Transform(&a, data.data());
  // Exactly 64 bytes are compressed at once and no padding is added before Sha256Final, so the
  // state must equal that of the bare transform.
  Sha256Update(&b, data.data(), 64);
  EXPECT_EQ(0, std::memcmp(a.state, b.state, sizeof a.state));
}

TEST_P(Sha256EngineTest, DigestMayOverwriteItsOwnInput) {
  Bytes data = Pattern(100);
  // Taken first, since the call below replaces the first 32 bytes of its own input with the
  // digest.
  const std::string expected = DigestHex(data);
  Sha256Digest(data.data(), data.size(), data.data());
  EXPECT_EQ(Hex(data.data(), 32), expected);
}

INSTANTIATE_TEST_SUITE_P(Engines, Sha256EngineTest,
                         testing::Values(Sha256Engine::kPortable, Sha256Engine::kShaExtensions),
                         [](const testing::TestParamInfo<Sha256Engine>& info) {
                           // The returned text ends the test's name, so a failure tells which
                           // engine it belongs to.
                           return info.param == Sha256Engine::kPortable ? "Portable" : "ShaExtensions";
                         });

TEST(Sha256, TheFasterEngineIsChosenWhenAvailable) {
  if (!Sha256EngineAvailable(Sha256Engine::kShaExtensions)) GTEST_SKIP() << "this CPU has no SHA extensions";
  // A fresh process would pick the extensions; here the fixture restores them.
  EXPECT_EQ(Sha256CurrentEngine(), Sha256Engine::kShaExtensions);
}

}  // namespace
