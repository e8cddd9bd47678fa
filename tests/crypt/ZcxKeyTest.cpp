#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "crypt/AesCfb.h"
#include "crypt/ZcxFormat.h"
#include "crypt/ZcxKey.h"
#include "crypt/ZcxSettings.h"
#include "tests/crypt/CryptTestSupport.h"

namespace {

const std::string kAddedSalt = ZcxSettings::kDefaultAddedSalt;

Bytes KeyOf(const std::string& password, const std::string& salt, ZcxFlags flags) {
  ZcxKey key;
  EXPECT_TRUE(ZcxBuildKey(ZcString(password), ZcString(salt), flags, key));
  return Bytes(key.Bytes(), key.Bytes() + key.Length());
}

std::string DigestOfText(const std::string& text) { return DigestHex(TextBytes(text)); }

// The chosen texts follow the form they must have: a number written with
// twelve decimals, five characters of it replaced.
TEST(ZcxSettings, DefaultsFollowTheirForm) {
  struct Case {
    double number;
    const char* text;
    int positions[5];
    int within;  // the replaced characters lie within the first `within`
  };
  const Case cases[] = {
      {std::sqrt(70207.0), ZcxSettings::kDefaultAddedSalt, {1, 5, 8, 11, 14}, 16},
      {6823.915720644173, ZcxSettings::kDefaultStoredSaltKey, {0, 3, 6, 9, 11}, 12},
  };
  for (const Case& c : cases) {
    char written[64];
    std::snprintf(written, sizeof written, "%.12f", c.number);
    std::string expected = written;
    ASSERT_GE(expected.size(), 14u);
    for (int i = 0; i < 5; ++i) {
      EXPECT_LT(c.positions[i], c.within) << c.text;
      expected[static_cast<size_t>(c.positions[i])] = c.text[c.positions[i]];
    }
    EXPECT_EQ(expected, c.text);
    int differing = 0;
    for (size_t i = 0; i < expected.size(); ++i) differing += written[i] != c.text[i];
    EXPECT_EQ(differing, 5) << c.text;
  }
  EXPECT_EQ(ZcxMakeAddedSalt(), ZcString(ZcxSettings::kDefaultAddedSalt));
  EXPECT_EQ(GetZcxSettings().storedSaltKey, ZcString(ZcxSettings::kDefaultStoredSaltKey));
}

TEST(ZcxFlags, BitsOfTheFlagsByte) {
  const std::pair<ZcxFlags, uint8_t> cases[] = {
      {ZcxFlags{}, 0x00},
      {ZcxFlags::Defaults(), 0x06},
      {ZcxFlags{true, true, true}, 0x07},
      {ZcxFlags{true, false, false}, 0x01},
      {ZcxFlags{false, true, false}, 0x02},
      {ZcxFlags{false, false, true}, 0x04},
  };
  for (const auto& [flags, byte] : cases) {
    EXPECT_EQ(flags.ToByte(), byte);
    EXPECT_TRUE(ZcxFlags::FromByte(byte) == flags);
    EXPECT_TRUE(ZcxFlags::FromByte(static_cast<uint8_t>(byte | 0xF8)) == flags);  // bits 3-7 ignored
  }
}

TEST(ZcxKey, MaterialInOrderAndHashedOnRequest) {
  const std::string password = "pässwörd";  // UTF-8 bytes, as typed
  const std::string salt = "0x00112233445566778899aabbccddeeff";
  const std::string saltBytes = std::string("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16);
  struct Case {
    ZcxFlags flags;
    std::string material;
  };
  const Case cases[] = {
      {ZcxFlags{false, false, false}, password},
      {ZcxFlags{false, true, false}, password + kAddedSalt},
      {ZcxFlags{true, false, false}, password + saltBytes},
      {ZcxFlags{true, true, false}, password + kAddedSalt + saltBytes},
      {ZcxFlags{false, false, true}, password},
      {ZcxFlags{false, true, true}, password + kAddedSalt},
      {ZcxFlags{true, false, true}, password + saltBytes},
      {ZcxFlags{true, true, true}, password + kAddedSalt + saltBytes},
  };
  for (const Case& c : cases) {
    const Bytes key = KeyOf(password, salt, c.flags);
    if (c.flags.hashPw) {
      EXPECT_EQ(Hex(key), DigestOfText(c.material)) << int(c.flags.ToByte());
    } else {
      EXPECT_EQ(key, TextBytes(c.material)) << int(c.flags.ToByte());
    }
  }
}

TEST(ZcxKey, SaltTextPlaysNoPartWithoutUseSalt) {
  EXPECT_EQ(KeyOf("secret", "0xabcdef", ZcxFlags::Defaults()), KeyOf("secret", "", ZcxFlags::Defaults()));
  EXPECT_EQ(KeyOf("secret", "0xabcdef", ZcxFlags{}), TextBytes("secret"));
}

TEST(ZcxKey, HashedKeyIsAlways32Bytes) {
  const Bytes key = KeyOf("a", "", ZcxFlags{false, false, true});
  EXPECT_EQ(key.size(), 32u);
  EXPECT_EQ(Hex(key), DigestOfText("a"));
}

TEST(ZcxKey, SaltDecoding) {
  struct Case {
    std::string salt;
    std::string bytes;  // hex of the salt bytes that enter the material
  };
  const std::string digits64 = "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";
  const Case cases[] = {
      {"0x" + digits64, "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"},
      {digits64, "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"},
      {"0X12", "2112"},   // an upper-case X is no prefix: "0X" is the pair 0, 33
      {"0x123", "12"},    // an odd last digit is dropped
      {"zz  g0", "5300" "00"},  // letters count on (z = 35), others 0, mod 256: 0x53, 0x00, then g0 = 16*16 = 0x00
      {"0x", ""},
      {"7", ""},
  };
  for (const Case& c : cases) {
    const Bytes key = KeyOf("pw", c.salt, ZcxFlags{true, false, false});
    EXPECT_EQ(Hex(key), Hex(TextBytes("pw")) + c.bytes) << c.salt;
  }
  // At most 1024 salt bytes, however long the text.
  const std::string longSalt = "0x" + std::string(3000, '5');
  EXPECT_EQ(KeyOf("pw", longSalt, ZcxFlags{true, false, false}).size(), 2u + 1024u);
}

TEST(ZcxKey, StoredSaltRoundTripsUnderTheStoredSaltKey) {
  const ZcString salt("0x0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0");
  const ZcString stored = ZcxProtectStoredSalt(salt);
  EXPECT_EQ(stored.Size(), salt.Size());
  EXPECT_NE(stored, salt);
  EXPECT_EQ(ZcxRecoverStoredSalt(stored), salt);
  EXPECT_TRUE(ZcxRecoverStoredSalt(ZcString()).IsEmpty());

  // The stored form is the CFB ciphertext under the stored-salt key's text.
  const Bytes plain = FromHex(salt.StdCopy().substr(2));
  Bytes cipher(plain.size());
  const std::string key = ZcxSettings::kDefaultStoredSaltKey;
  AesCfbEncrypt(plain.data(), cipher.data(), plain.size(), reinterpret_cast<const uint8_t*>(key.data()),
                static_cast<uint32_t>(key.size()));
  EXPECT_EQ(stored.Std(), "0x" + Hex(cipher));
}

TEST(ZcxKey, SaltTextsOfTheSameBytesAreOneSalt) {
  struct Case {
    const char* one;
    const char* other;
    bool same;
  };
  const Case cases[] = {
      {"0xAB", "ab", true},
      {"0xab12", "0xAB12", true},
      {"0xAB", "0xAC", false},
      {"0xAB", "0xAB00", false},
      {"0xAB", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZcxSameSalt(ZcString(c.one), ZcString(c.other)), c.same) << c.one << " / " << c.other;
    EXPECT_EQ(KeyOf("pw", c.one, ZcxFlags{true, false, false}) == KeyOf("pw", c.other, ZcxFlags{true, false, false}),
              c.same)
        << c.one << " / " << c.other;
  }
}

// A key kept to write under later holds the bytes the cipher takes and no
// more (the AES key and the IV's 16: 48 at most), and a file written under
// it is byte for byte the file of its password, salt and options, in every
// option and on either side of 48 bytes of material; a password, salt or
// option that makes other cipher bytes is told from it.
TEST(ZcxKey, AKeptKeyWritesTheFileItsPasswordWrites) {
  const std::string plain = "a note of a few words\r\n";
  const struct {
    const char* what;
    std::string password;
    ZcxFlags flags;
    uint32_t kept;
  } cases[] = {
      {"hashed", "Harbour-Lantern-58!", ZcxFlags::Defaults(), 32},
      {"hashed, with the salt", "Harbour-Lantern-58!", ZcxFlags{true, true, true}, 32},
      {"unhashed, short", "Harbour-Lantern-58!", ZcxFlags{false, true, false}, 19 + 16},
      {"unhashed, past 48 bytes", std::string(60, 'p') + "1", ZcxFlags{true, true, false}, 48},
  };
  const ZcString salt("0x00112233445566778899aabbccddeeff");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcxKey made;
    ZcxKey kept;
    ASSERT_TRUE(ZcxBuildKey(ZcString(c.password.c_str()), salt, c.flags, made));
    ASSERT_TRUE(made.KeepCipherBytes(kept));
    EXPECT_EQ(kept.Length(), c.kept);
    EXPECT_TRUE(kept.SameCipherBytes(made));
    ZcByteBuffer byPassword;
    ZcByteBuffer byKey;
    const auto* bytes = reinterpret_cast<const uint8_t*>(plain.data());
    ASSERT_EQ(ZcxEncryptBuffer(bytes, plain.size(), ZcString(c.password.c_str()), salt, c.flags, byPassword),
              ZcxStatus::kDone);
    ASSERT_EQ(ZcxEncryptBufferUnder(bytes, plain.size(), kept, c.flags, byKey), ZcxStatus::kDone);
    EXPECT_EQ(Bytes(byKey.Data(), byKey.Data() + byKey.Size()),
              Bytes(byPassword.Data(), byPassword.Data() + byPassword.Size()));
    ZcxKey other;
    ASSERT_TRUE(ZcxBuildKey(ZcString((c.password + "x").c_str()), salt, c.flags, other));
    EXPECT_EQ(other.SameCipherBytes(kept), c.kept == 48) << "only bytes past the cipher's may differ unseen";
    ASSERT_TRUE(ZcxBuildKey(ZcString(c.password.c_str()), salt, ZcxFlags{c.flags.useSalt, !c.flags.added, c.flags.hashPw},
                            other));
    EXPECT_EQ(other.SameCipherBytes(kept), c.kept == 48);
  }
  ZcxKey none;
  ZcByteBuffer file;
  EXPECT_EQ(ZcxEncryptBufferUnder(nullptr, 0, none, ZcxFlags::Defaults(), file), ZcxStatus::kPasswordEmpty);
}

}  // namespace
