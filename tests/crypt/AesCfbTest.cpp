/*
 * Checks one-call AES-CFB and the piecewise AesCfbRun from three sides: against published vectors,
 * against mbed TLS, and against each other. Test keys go through the Encrypt and Decrypt helpers,
 * which size the output to the input and expect the call to return false. Key bytes decide both
 * the AES key and the IV, so many cases vary only the key length or a single key byte. Comparing
 * hex text instead of raw vectors makes a failed check print readable bytes.
 */
#include <gtest/gtest.h>

#include <mbedtls/aes.h>

#include <cstring>

#include "crypt/AesCfb.h"
#include "crypt/AesCfbRun.h"
#include "tests/crypt/CryptTestSupport.h"

namespace {

Bytes Encrypt(const Bytes& input, const Bytes& key) {
  Bytes output(input.size());
  EXPECT_FALSE(AesCfbEncrypt(input.data(), output.data(), input.size(), key.data(), static_cast<uint32_t>(key.size())));
  return output;
}

Bytes Decrypt(const Bytes& input, const Bytes& key) {
  Bytes output(input.size());
  EXPECT_FALSE(AesCfbDecrypt(input.data(), output.data(), input.size(), key.data(), static_cast<uint32_t>(key.size())));
  return output;
}

// CFB-128 straight through mbed TLS with an explicit 32-byte key and IV.
Bytes Reference(const Bytes& input, const Bytes& aesKey, const Bytes& iv) {
  mbedtls_aes_context context;
  mbedtls_aes_init(&context);
  // The 256 is in bits, so this reads 32 bytes of aesKey whatever its size; a shorter vector would
  // be read past its end. CFB runs the block cipher forwards in both directions, which is why an
  // encryption schedule is what it takes.
  mbedtls_aes_setkey_enc(&context, aesKey.data(), 256);
  // mbed TLS overwrites the IV buffer with cipher feedback as it goes, so it works on a copy and
  // the caller's iv stays as it was.
  Bytes feedback = iv;
  Bytes output(input.size());
  // Offset into the current 16-byte key stream block. It must start at 0, so that the first byte
  // makes the cipher encrypt the IV.
  size_t position = 0;
  mbedtls_aes_crypt_cfb128(&context, MBEDTLS_AES_ENCRYPT, input.size(), &position, feedback.data(), input.data(),
                           output.data());
  mbedtls_aes_free(&context);
  return output;
}

const Bytes kFixedIv = FromHex("7c3e91d45ab26f08e17d4c39b58a02f6");

TEST(AesCfb, FixedIvIsTheFormatsConstant) {
  EXPECT_EQ(Hex(kAesCfbFixedIv, kAesCfbIvSize), Hex(kFixedIv));
}

// NIST SP 800-38A, F.3.17 and F.3.18 (CFB128-AES256): a key of 48 bytes is
// the AES key followed by the IV, so the published vector runs through the
// public functions unchanged.
TEST(AesCfb, NistSp800_38aCfb128Aes256Vectors) {
  const Bytes key = FromHex(
      "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"
      "000102030405060708090a0b0c0d0e0f");
  const Bytes plaintext = FromHex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const std::string ciphertext =
      "dc7e84bfda79164b7ecd8486985d386039ffed143b28b1c832113c6331e5407b"
      "df10132415e54b92a13ed0a8267ae2f975a385741ab9cef82031623d55b1e471";
  EXPECT_EQ(Hex(Encrypt(plaintext, key)), ciphertext);
  EXPECT_EQ(Hex(Decrypt(FromHex(ciphertext), key)), Hex(plaintext));
  // A length that is not a multiple of 16 is the vector's prefix.
  const Bytes part(plaintext.begin(), plaintext.begin() + 37);
  // 37 bytes are two whole blocks and 5 bytes of the third. Each byte takes two hex digits, hence
  // the first 74 characters.
  EXPECT_EQ(Hex(Encrypt(part, key)), ciphertext.substr(0, 74));
}

// The key rule: bytes 0-31 the AES key (zero-padded), bytes 32-47 over the
// start of the fixed IV, bytes from 48 on unused.
TEST(AesCfb, KeysOfEveryLengthFollowTheKeyRule) {
  const Bytes plaintext = Pattern(100);
  // The lengths sit on both sides of the two limits, 32 and 48. Length 33, for example, fills the
  // AES key with A0 to BF and replaces only IV byte 0, by C0; the other 15 IV bytes stay fixed.
  for (size_t length : {0u, 1u, 5u, 31u, 32u, 33u, 40u, 47u, 48u, 49u, 100u}) {
    Bytes key(length);
    // The first 48 values run from A0 to CF, so none is zero and a key byte that was dropped can't
    // pass for padding. The cast wraps from index 96 on, where the bytes are no longer used.
    for (size_t i = 0; i < length; ++i) key[i] = static_cast<uint8_t>(0xA0 + i);
    Bytes aesKey(32, 0);
    Bytes iv = kFixedIv;
    for (size_t i = 0; i < length && i < 32; ++i) aesKey[i] = key[i];
    for (size_t i = 32; i < length && i < 48; ++i) iv[i - 32] = key[i];
    EXPECT_EQ(Hex(Encrypt(plaintext, key)), Hex(Reference(plaintext, aesKey, iv))) << "key length " << length;
  }
}

TEST(AesCfb, BytesFromTheFortyNinthOnHaveNoEffect) {
  const Bytes plaintext = Pattern(77);
  Bytes longKey = Pattern(100);
  const Bytes key48(longKey.begin(), longKey.begin() + 48);
  EXPECT_EQ(Encrypt(plaintext, key48), Encrypt(plaintext, longKey));
  // Index 60 lies past the 48 bytes in use, so flipping it must leave the ciphertext alone.
  longKey[60] ^= 0xFF;
  EXPECT_EQ(Encrypt(plaintext, key48), Encrypt(plaintext, longKey));
}

TEST(AesCfb, DecryptUndoesEncryptForAnyLengthAndIsDeterministic) {
  const Bytes key = Pattern(32);
  // Covers empty input, one byte, both sides of a block, and a long run with a partial end: 5003
  // is 312 blocks and 11 bytes.
  for (size_t length : {0u, 1u, 15u, 16u, 17u, 5003u}) {
    const Bytes plaintext = Pattern(length + 9);
    const Bytes input(plaintext.begin(), plaintext.begin() + length);
    const Bytes once = Encrypt(input, key);
    EXPECT_EQ(once, Encrypt(input, key)) << length;
    EXPECT_EQ(Decrypt(once, key), input) << length;
    // Empty input has an empty ciphertext equal to it, so the inequality only makes sense from one
    // byte on.
    if (length > 0) {
      EXPECT_NE(once, input) << length;
    }
  }
}

TEST(AesCfb, ZeroLengthWritesNothing) {
  const uint8_t input[4] = {1, 2, 3, 4};
  // The nines are a marker: any byte written despite the zero length would show up in the final
  // comparison.
  uint8_t output[4] = {9, 9, 9, 9};
  const uint8_t key[1] = {7};
  EXPECT_FALSE(AesCfbEncrypt(input, output, 0, key, 1));
  EXPECT_FALSE(AesCfbDecrypt(input, output, 0, key, 0));
  EXPECT_EQ(Hex(output, 4), "09090909");
}

TEST(AesCfb, AnotherIvSpoilsOnlyTheFirstBlock) {
  const Bytes plaintext = Pattern(64);
  // With 40 bytes, the last 8 replace the first 8 bytes of the IV, so index 35 below is IV byte 3.
  Bytes key = Pattern(40);
  const Bytes ciphertext = Encrypt(plaintext, key);
  key[35] ^= 0x01;  // same AES key, another IV
  const Bytes decrypted = Decrypt(ciphertext, key);
  // The IV only enters the key stream of block one. AES maps different inputs to different outputs
  // under one key, so that block must change, while later blocks depend on the ciphertext before
  // them, which is intact.
  EXPECT_NE(Bytes(decrypted.begin(), decrypted.begin() + 16), Bytes(plaintext.begin(), plaintext.begin() + 16));
  EXPECT_EQ(Bytes(decrypted.begin() + 16, decrypted.end()), Bytes(plaintext.begin() + 16, plaintext.end()));
}

// A run split over many calls, at and off the block boundaries, gives the
// bytes of one call, both ways.
TEST(AesCfbRun, AnySplitOfARunGivesTheOneCallBytes) {
  const uint8_t key[40] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                           21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
  std::vector<uint8_t> plaintext(200);
  for (size_t i = 0; i < plaintext.size(); ++i) plaintext[i] = static_cast<uint8_t>(i * 29 + 1);
  std::vector<uint8_t> whole(plaintext.size());
  AesCfbEncrypt(plaintext.data(), whole.data(), plaintext.size(), key, sizeof key);
  // The pieces of each split must add up to 200, or the tail of the buffers would stay zero and
  // the comparisons fail. In {15, 1, 16, 168} the first call leaves one key stream byte over,
  // which the second has to use up.
  const std::vector<size_t> splits[] = {{200}, {1, 199}, {15, 1, 16, 168}, {16, 16, 168}, {17, 31, 7, 145},
                                        {3, 3, 3, 3, 3, 3, 182}, {32, 48, 120}, {199, 1}};
  for (const auto& pieces : splits) {
    SCOPED_TRACE(pieces.size());
    std::vector<uint8_t> ciphertext(plaintext.size());
    std::vector<uint8_t> back(plaintext.size());
    // Each split needs new objects, because a run carries its feedback and block position from
    // call to call.
    AesCfbRun encrypt(key, sizeof key, AesCfbRun::kEncrypt);
    AesCfbRun decrypt(key, sizeof key, AesCfbRun::kDecrypt);
    size_t at = 0;
    for (size_t piece : pieces) {
      encrypt.Process(plaintext.data() + at, ciphertext.data() + at, piece);
      // Decrypts what the line before has just written, so the two calls can't change places.
      decrypt.Process(ciphertext.data() + at, back.data() + at, piece);
      at += piece;
    }
    EXPECT_EQ(ciphertext, whole);
    EXPECT_EQ(back, plaintext);
  }
}

}  // namespace
