/*
 * Encrypts and decrypts buffers in memory and pins the resulting bytes down: ciphertext as long as
 * the plaintext, then a 40-byte trailer of two zero bytes, the plaintext's 32-byte SHA-256 digest,
 * a zero byte, the flags byte and the tag ZCXQ. EncryptBytes and DecryptBytes carry plain byte
 * vectors through the buffer calls, so a test can take a file, alter or cut it, and look at the
 * status that comes back. Input without the tag is treated as a bare form that has no digest to
 * check. Further tests cover trailer parsing alone, the size limits and the progress report that
 * can cancel a run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "crypt/AesCfb.h"
#include "crypt/ZcxFormat.h"
#include "crypt/ZcxTrailer.h"
#include "tests/crypt/CryptTestSupport.h"

namespace {

const ZcString kFormatPassword("correct horse");
const ZcString kFormatSalt("0x4d7a1c0e9b3f22a8615cd0e7f4b9a3c2");

// The same plaintext, flags, password and salt give the same file, which is what lets tests
// compare whole files byte for byte. A failed encryption is recorded here but does not stop the
// test, so callers assert the size before indexing into the result.
Bytes EncryptBytes(const Bytes& plaintext, ZcxFlags flags, const ZcString& password = kFormatPassword,
                   const ZcString& salt = kFormatSalt) {
  ZcByteBuffer file;
  EXPECT_EQ(ZcxEncryptBuffer(plaintext.data(), plaintext.size(), password, salt, flags, file), ZcxStatus::kDone);
  return Bytes(file.Data(), file.Data() + file.Size());
}

struct Decrypted {
  ZcxStatus status;
  Bytes plaintext;
  ZcxDecryptInfo info;
};

Decrypted DecryptBytes(const Bytes& file, const ZcString& password = kFormatPassword, const ZcString& salt = kFormatSalt,
                       ZcxUnverified unverified = ZcxUnverified::kRefuse) {
  Decrypted result;
  ZcByteBuffer plaintext;
  result.status = ZcxDecryptBuffer(file.data(), file.size(), password, salt, plaintext, &result.info, unverified);
  // Checked on each call, so any test that provokes a failure also proves that no partial or
  // unverified plaintext reaches the caller.
  if (result.status != ZcxStatus::kDone) {
    EXPECT_TRUE(plaintext.IsEmpty());
  }
  result.plaintext.assign(plaintext.Data(), plaintext.Data() + plaintext.Size());
  return result;
}

// Takes the flags as they stand in the file: 6 is what Defaults() writes, 7 has all three on, and
// bit 0 is the one that makes a salt necessary.
ZcxFlags FlagsOf(int bits) { return ZcxFlags::FromByte(static_cast<uint8_t>(bits)); }

TEST(ZcxFormat, EveryCombinationOfFlagsRoundTrips) {
  const Bytes plaintext = Pattern(1000);
  for (int bits = 0; bits < 8; ++bits) {
    const Bytes file = EncryptBytes(plaintext, FlagsOf(bits));
    // Stops here on a wrong size, since the next line's size() - 5 would wrap round on an empty
    // file. With 1000 bytes of plaintext the flags byte is at 1035 of 1040.
    ASSERT_EQ(file.size(), plaintext.size() + 40);
    EXPECT_EQ(file[file.size() - 5], bits);
    const Decrypted back = DecryptBytes(file);
    EXPECT_EQ(back.status, ZcxStatus::kDone) << bits;
    EXPECT_EQ(back.plaintext, plaintext) << bits;
    EXPECT_TRUE(back.info.verified);
    EXPECT_TRUE(back.info.flags == FlagsOf(bits));
  }
}

TEST(ZcxFormat, FileIsCiphertextThenTheTrailer) {
  const Bytes plaintext = TextBytes("abc");
  const Bytes file = EncryptBytes(plaintext, ZcxFlags::Defaults());
  ASSERT_EQ(file.size(), 43u);
  // With three bytes of ciphertext the trailer starts at offset 3: zeros at 3 and 4, digest at 5
  // to 36, zero at 37, flags at 38, tag at 39 to 42.
  EXPECT_EQ(file[3], 0);
  EXPECT_EQ(file[4], 0);
  EXPECT_EQ(Hex(file.data() + 5, 32), DigestHex(plaintext));
  EXPECT_EQ(file[37], 0);
  EXPECT_EQ(file[38], 0x06);
  EXPECT_EQ(std::string(file.begin() + 39, file.end()), "ZCXQ");
}

// The body is the buffer cipher's output under the derived key, whatever
// steps the core takes it in.
TEST(ZcxFormat, BodyIsTheCiphersOutputUnderTheDerivedKey) {
  for (int bits : {0, 6, 7}) {
    ZcxKey key;
    ASSERT_TRUE(ZcxBuildKey(kFormatPassword, kFormatSalt, FlagsOf(bits), key));
    // AES works in 16-byte blocks, so these lengths cover a lone byte, a last block one byte short
    // (127), whole blocks (128) and one byte over (129, 4097).
    for (size_t n : {1u, 127u, 128u, 129u, 1000u, 4097u}) {
      const Bytes plaintext = Pattern(n);
      const Bytes file = EncryptBytes(plaintext, FlagsOf(bits));
      Bytes body(n);
      AesCfbEncrypt(plaintext.data(), body.data(), n, key.Bytes(), key.Length());
      EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<long>(n)), body) << n;
      EXPECT_EQ(Hex(file.data() + n + 2, 32), DigestHex(plaintext)) << n;
    }
  }
}

TEST(ZcxFormat, EmptyPlaintextIsTheTrailerAlone) {
  // data() of an empty vector may be null, so a size of 0 has to be accepted whatever the pointer
  // is.
  const Bytes file = EncryptBytes(Bytes(), ZcxFlags{true, true, true});
  ASSERT_EQ(file.size(), 40u);
  // SHA-256 of no bytes at all.
  EXPECT_EQ(Hex(file.data() + 2, 32), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(file[35], 0x07);
  const Decrypted back = DecryptBytes(file);
  EXPECT_EQ(back.status, ZcxStatus::kDone);
  EXPECT_TRUE(back.plaintext.empty());
  EXPECT_TRUE(back.info.verified);
}

TEST(ZcxFormat, WrongKeysAndDamageGiveADigestMismatch) {
  const Bytes plaintext = Pattern(300);
  // All flags are on so that the salt takes part in the key; under the defaults a wrong salt would
  // go unnoticed.
  const Bytes file = EncryptBytes(plaintext, ZcxFlags{true, true, true});
  EXPECT_EQ(DecryptBytes(file, ZcString("wrong horse")).status, ZcxStatus::kDigestMismatch);
  EXPECT_EQ(DecryptBytes(file, kFormatPassword, ZcString("0x4d7a")).status, ZcxStatus::kDigestMismatch);
  // One flipped byte of the ciphertext, of the digest or of the flags.
  for (size_t at : {size_t{0}, size_t{150}, size_t{299}, size_t{302}, size_t{333}, size_t{335}}) {
    Bytes damaged = file;
    // For 300 bytes of data, offsets 0, 150 and 299 are ciphertext, 302 and 333 the digest's first
    // and last bytes, and 335 the flags. Flipping bit 0 there turns 0x07 into 0x06, which derives
    // a key without the salt, so the damage shows up as a digest mismatch too.
    damaged[at] ^= 0x01;
    EXPECT_EQ(DecryptBytes(damaged).status, ZcxStatus::kDigestMismatch) << at;
  }
}

TEST(ZcxFormat, ReservedBytesAndFlagBits3To7AreNotExamined) {
  const Bytes plaintext = Pattern(50);
  Bytes file = EncryptBytes(plaintext, ZcxFlags::Defaults());
  file[50] = 0xAA;
  file[51] = 0x55;
  file[84] = 0xFF;
  // 0x06 becomes 0xFE: the three low bits keep their values, so the derived key does not change.
  file[85] |= 0xF8;
  const Decrypted back = DecryptBytes(file);
  EXPECT_EQ(back.status, ZcxStatus::kDone);
  EXPECT_EQ(back.plaintext, plaintext);
}

TEST(ZcxFormat, SaltRequiredFollowsTheFileNotTheCaller) {
  const Bytes salted = EncryptBytes(Pattern(20), ZcxFlags{true, true, true});
  EXPECT_EQ(DecryptBytes(salted, kFormatPassword, ZcString()).status, ZcxStatus::kSaltRequired);
  const Bytes unsalted = EncryptBytes(Pattern(20), ZcxFlags::Defaults());
  EXPECT_EQ(DecryptBytes(unsalted, kFormatPassword, ZcString()).status, ZcxStatus::kDone);

  ZcByteBuffer file;
  const Bytes plaintext = Pattern(5);
  // Flags 0x05 need a salt as well, and encryption refuses before anything is put in the output.
  EXPECT_EQ(ZcxEncryptBuffer(plaintext.data(), 5, kFormatPassword, ZcString(), ZcxFlags{true, false, true}, file),
            ZcxStatus::kSaltRequired);
  EXPECT_TRUE(file.IsEmpty());
}

TEST(ZcxFormat, EmptyPasswordIsRefused) {
  ZcByteBuffer out;
  const Bytes plaintext = Pattern(5);
  EXPECT_EQ(ZcxEncryptBuffer(plaintext.data(), 5, ZcString(), kFormatSalt, ZcxFlags::Defaults(), out),
            ZcxStatus::kPasswordEmpty);
  const Bytes file = EncryptBytes(plaintext, ZcxFlags::Defaults());
  EXPECT_EQ(DecryptBytes(file, ZcString()).status, ZcxStatus::kPasswordEmpty);
}

// The older bare form: ciphertext only, under the password alone, unhashed.
// Nothing can be checked, so it is decrypted only when the caller allows it.
TEST(ZcxFormat, BareFormDecryptsUnverifiedWithThePasswordAlone) {
  const Bytes plaintext = TextBytes("an older file, written before the trailer existed");
  Bytes file(plaintext.size());
  AesCfbEncrypt(plaintext.data(), file.data(), plaintext.size(), reinterpret_cast<const uint8_t*>(kFormatPassword.Text()),
                static_cast<uint32_t>(kFormatPassword.Size()));
  EXPECT_EQ(DecryptBytes(file, kFormatPassword, ZcString()).status, ZcxStatus::kUnverified);
  const Decrypted back = DecryptBytes(file, kFormatPassword, ZcString(), ZcxUnverified::kAllow);
  EXPECT_EQ(back.status, ZcxStatus::kDone);
  EXPECT_EQ(back.plaintext, plaintext);
  EXPECT_FALSE(back.info.verified);
  // There is no flags byte to read, so the flags are reported as all off.
  EXPECT_TRUE(back.info.flags == ZcxFlags{});
  // A wrong password cannot be detected in this form.
  const Decrypted wrong = DecryptBytes(file, ZcString("other"), kFormatSalt, ZcxUnverified::kAllow);
  EXPECT_EQ(wrong.status, ZcxStatus::kDone);
  EXPECT_EQ(wrong.plaintext.size(), plaintext.size());
  EXPECT_NE(wrong.plaintext, plaintext);
}

TEST(ZcxFormat, ValidFileCutToEveryLengthFrom0To41) {
  const Bytes plaintext = TextBytes("hi");
  const Bytes file = EncryptBytes(plaintext, ZcxFlags::Defaults());
  // Two bytes of data and the 40 of the trailer; the cuts below run up to one byte short of that.
  ASSERT_EQ(file.size(), 42u);
  for (size_t length = 0; length <= 41; ++length) {
    // Kept from the start: the tag is gone, so the cut reads as the bare
    // form, refused unless allowed.
    const Bytes head(file.begin(), file.begin() + length);
    if (length == 0) {
      EXPECT_EQ(DecryptBytes(head).status, ZcxStatus::kEmpty);
    } else {
      EXPECT_EQ(DecryptBytes(head).status, ZcxStatus::kUnverified) << length;
      const Decrypted allowed = DecryptBytes(head, kFormatPassword, kFormatSalt, ZcxUnverified::kAllow);
      EXPECT_EQ(allowed.status, ZcxStatus::kDone) << length;
      EXPECT_FALSE(allowed.info.verified) << length;
      EXPECT_EQ(allowed.plaintext.size(), length);
    }
    // Kept from the end: the tag stays.
    const Decrypted tail = DecryptBytes(Bytes(file.end() - static_cast<long>(length), file.end()));
    // Tails of 1 to 3 bytes hold only part of the tag and count as the bare form. From 4 to 39 the
    // tag is whole but the trailer is not. At 40 and 41 the trailer is whole, but its digest
    // covers both bytes of "hi" while none or one is left.
    ZcxStatus expected = ZcxStatus::kUnverified;
    if (length == 0) expected = ZcxStatus::kEmpty;
    else if (length >= 4 && length < 40) expected = ZcxStatus::kDamaged;
    else if (length >= 40) expected = ZcxStatus::kDigestMismatch;  // a trailer over fewer bytes than it covered
    EXPECT_EQ(tail.status, expected) << length;
  }
}

// Files made by other tools from the format's description (make-fixtures.sh:
// openssl and sha256sum): they decrypt here, and encrypting their plaintext
// gives them again byte for byte.
TEST(ZcxFormat, GoldenFilesMadeElsewhereDecryptAndAreReproduced) {
  const Bytes plaintext = ReadFixture("plain.txt");
  // A length that is not a multiple of 16 makes the fixtures exercise a partial last block.
  ASSERT_EQ(plaintext.size() % 16, 3u);
  for (const GoldenFile& c : kGoldenFiles) {
    const Bytes file = ReadFixture(c.file);
    ASSERT_EQ(file.size(), plaintext.size() + (c.trailer ? 40 : 0)) << c.file;
    // Allowing unverified data lets one call serve both forms; it does not switch off the check
    // where a trailer is present, as info.verified shows below.
    const Decrypted back = DecryptBytes(file, ZcString(c.password), ZcString(c.salt), ZcxUnverified::kAllow);
    EXPECT_EQ(back.status, ZcxStatus::kDone) << c.file;
    EXPECT_EQ(DecryptBytes(file, ZcString(c.password), ZcString(c.salt)).status,
              c.trailer ? ZcxStatus::kDone : ZcxStatus::kUnverified)
        << c.file;
    EXPECT_EQ(back.plaintext, plaintext) << c.file;
    EXPECT_EQ(back.info.verified, c.trailer) << c.file;
    EXPECT_TRUE(back.info.flags == FlagsOf(c.flags)) << c.file;
    // Encryption always adds a trailer, so a bare fixture cannot be reproduced this way.
    if (c.trailer) {
      EXPECT_EQ(EncryptBytes(plaintext, FlagsOf(c.flags), ZcString(c.password), ZcString(c.salt)), file) << c.file;
    }
  }
}

TEST(ZcxTrailer, ParseRecognisesByTheLastFourBytesOnly) {
  struct Case {
    std::string bytes;
    ZcxStatus status;
    bool present;
    size_t dataLength;
  };
  // The count constructor keeps the 35 zero bytes, which a plain literal would end at. They stand
  // where the digest belongs, and parsing still succeeds: Parse does not compare the digest.
  const std::string trailer40 = std::string(35, '\0') + "\x05" + "ZCXQ";
  const Case cases[] = {
      {"x", ZcxStatus::kDone, false, 1},
      {"CXQ", ZcxStatus::kDone, false, 3},
      {"ZCXQ", ZcxStatus::kDamaged, false, 0},
      {std::string(35, 'a') + "ZCXQ", ZcxStatus::kDamaged, false, 0},
      {trailer40, ZcxStatus::kDone, true, 0},
      {"abc" + trailer40, ZcxStatus::kDone, true, 3},
      {"abc" + trailer40.substr(0, 36) + "ZCXq", ZcxStatus::kDone, false, 43},  // case matters
  };
  for (const Case& c : cases) {
    ZcxTrailer::Parsed parsed;
    EXPECT_EQ(ZcxTrailer::Parse(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), parsed), c.status)
        << c.bytes.size();
    // After a refusal the parsed fields are not looked at, so the last two columns of the kDamaged
    // rows have no effect.
    if (c.status != ZcxStatus::kDone) continue;
    EXPECT_EQ(parsed.present, c.present) << c.bytes.size();
    EXPECT_EQ(parsed.dataLength, c.dataLength) << c.bytes.size();
    if (c.present) {
      EXPECT_TRUE(parsed.flags == (ZcxFlags{true, false, true}));
    }
  }
}

// Sizes are 64-bit; the format's are 32-bit. Both refusals come before any
// byte of the (here absent) data is touched.
TEST(ZcxFormat, SizesBeyondTheFormatAreRefusedBeforeReading) {
  const uint8_t* nothing = reinterpret_cast<const uint8_t*>(16);  // never dereferenced
  ZcByteBuffer out;
  // A size equal to the limit is already refused, so both limits are exclusive.
  EXPECT_EQ(ZcxEncryptBuffer(nothing, kZcxPlaintextLimit, kFormatPassword, kFormatSalt, ZcxFlags::Defaults(), out),
            ZcxStatus::kTooLarge);
  EXPECT_EQ(ZcxDecryptBuffer(nothing, kZcxFileSizeLimit, kFormatPassword, kFormatSalt, out), ZcxStatus::kTooLarge);
  // 2^32 - 64. The plaintext limit lies 40 lower, leaving room for the trailer.
  EXPECT_EQ(kZcxFileSizeLimit, 4294967232u);
  EXPECT_EQ(kZcxPlaintextLimit + 40, kZcxFileSizeLimit);
}

}  // namespace

namespace {

// The pieces a buffer's cipher is heard at, and a run the report stops at
// one of them (from 1; 0 never).
struct Heard {
  std::vector<uint64_t> done;
  std::vector<uint64_t> totals;
  size_t stopAt = 0;
  // The callback holds a pointer to this object, which must therefore outlive the run and stay
  // where it is.
  ZcxBufferReport Report() {
    return [this](uint64_t now, uint64_t total) {
      done.push_back(now);
      totals.push_back(total);
      // Compared after the push, so stopAt = 2 stops on the second call, and 0 never matches
      // because the count is at least 1 by then.
      return done.size() == stopAt;
    };
  }
};

}  // namespace

// The report hears each piece of the buffer as it is ciphered, in order, the
// last at its whole size; a report that says stop ends the run with nothing
// handed on: no file, no plaintext.
TEST(ZcxFormat, TheCipherOfABufferIsHeardPieceByPieceAndStopsWhenTold) {
  // Two full pieces and a short one of 5 bytes, so the last report must give the true size and not
  // a multiple of the piece.
  const size_t size = 2 * kZcxBufferReportPiece + 5;
  const Bytes plaintext = Pattern(size);
  const std::vector<uint64_t> pieces{kZcxBufferReportPiece, 2 * kZcxBufferReportPiece, size};
  for (const bool encrypting : {true, false}) {
    SCOPED_TRACE(encrypting ? "encrypting" : "decrypting");
    const Bytes file = EncryptBytes(plaintext, ZcxFlags::Defaults());
    const auto run = [&](Heard& heard, ZcByteBuffer& out) {
      return encrypting ? ZcxEncryptBuffer(plaintext.data(), plaintext.size(), kFormatPassword, kFormatSalt,
                                           ZcxFlags::Defaults(), out, heard.Report())
                        : ZcxDecryptBuffer(file.data(), file.size(), kFormatPassword, kFormatSalt, out, nullptr,
                                           ZcxUnverified::kRefuse, heard.Report());
    };
    Heard whole;
    ZcByteBuffer out;
    ASSERT_EQ(run(whole, out), ZcxStatus::kDone);
    EXPECT_EQ(whole.done, pieces);
    // The total is the data's length in both directions; when decrypting, the 40 bytes of the
    // trailer are not counted.
    EXPECT_EQ(whole.totals, std::vector<uint64_t>(pieces.size(), size));
    EXPECT_EQ(Bytes(out.Data(), out.Data() + out.Size()), encrypting ? file : plaintext);
    Heard stopped;
    stopped.stopAt = 2;
    ZcByteBuffer none;
    EXPECT_EQ(run(stopped, none), ZcxStatus::kCancelled);
    // Exactly two calls: once told to stop, the run does not report again.
    EXPECT_EQ(stopped.done.size(), 2u);
    EXPECT_TRUE(none.IsEmpty());
  }
}
