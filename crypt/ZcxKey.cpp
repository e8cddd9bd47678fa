/*
 * Builds the cipher key from password and salts, and converts the salt text to and from its stored
 * form. Both paths decode salt text through one helper, so the same cap on salt bytes holds for
 * keys and for stored salts. The strings behind the added salt and the stored-salt key come from
 * GetZcxSettings.
 */
#include "crypt/ZcxKey.h"

#include <cstring>

#include "crypt/AesCfb.h"
#include "crypt/Sha256.h"
#include "crypt/ZcxSettings.h"
#include "foundation/ZcSecureZero.h"

namespace {

// The key's length field is 32 bits; material beyond that cannot be handed on.
constexpr size_t kMaxMaterial = UINT32_MAX - ZcByteBuffer::kSpare;

// Copies at `at` and moves it on; the caller has sized the buffer for all the parts. The zero test
// keeps a possibly null pointer away from memcpy.
void Append(uint8_t* material, size_t& at, const void* bytes, size_t count) {
  if (count == 0) return;
  std::memcpy(material + at, bytes, count);
  at += count;
}

// Decodes hexadecimal text into a fresh buffer (at most 1024 bytes).
bool DecodeSalt(const ZcString& text, ZcByteBuffer& bytes, uint32_t& count) {
  count = 0;
  if (!bytes.Allocate(text.Size())) return false;
  // Two digits make a byte, so 100 characters give room for 50 bytes, while 3000 would give 1500
  // and are capped at 1024.
  const size_t room = text.Size() / 2 < kZcxMaxSaltBytes ? text.Size() / 2 : kZcxMaxSaltBytes;
  count = text.GetHexBytes(bytes.Data(), static_cast<uint32_t>(room));
  return true;
}

// CFB output is as long as its input, so `count` serves both buffers. An empty result also stands
// for a buffer that could not be had.
ZcString CipherStoredSalt(const ZcString& hexIn, bool encrypt) {
  ZcByteBuffer in;
  uint32_t count = 0;
  if (!DecodeSalt(hexIn, in, count)) return ZcString();
  ZcByteBuffer out;
  if (!out.Allocate(count)) return ZcString();
  const ZcString& key = GetZcxSettings().storedSaltKey;
  const auto* keyBytes = reinterpret_cast<const uint8_t*>(key.Text());
  const auto keyLength = static_cast<uint32_t>(key.Size());
  if (encrypt) {
    AesCfbEncrypt(in.Data(), out.Data(), count, keyBytes, keyLength);
  } else {
    AesCfbDecrypt(in.Data(), out.Data(), count, keyBytes, keyLength);
  }
  ZcString result;
  result.SetHexBytes(out.Data(), count, true);
  return result;
}

}  // namespace

uint8_t ZcxFlags::ToByte() const {
  uint8_t byte = 0;
  if (useSalt) byte |= 0x01;
  if (added) byte |= 0x02;
  if (hashPw) byte |= 0x04;
  return byte;
}

ZcxFlags ZcxFlags::FromByte(uint8_t byte) {
  // Positional initialisation: the order must stay that of the fields in ZcxFlags. The defaults
  // (added and hashPw) are byte 0x06.
  return ZcxFlags{(byte & 0x01) != 0, (byte & 0x02) != 0, (byte & 0x04) != 0};
}

ZcString ZcxMakeAddedSalt() { return GetZcxSettings().addedSalt; }

bool ZcxBuildKey(const ZcString& password, const ZcString& saltText, ZcxFlags flags, ZcxKey& key) {
  // Cleared first, so each failure return below leaves a key of length 0, which IsEmpty reports.
  key.Clear();
  const ZcString addedSalt = ZcxMakeAddedSalt();
  ZcByteBuffer saltBytes;
  uint32_t saltCount = 0;
  // Decoded before the sum below because the material is allocated once, at its exact size. A salt
  // that decodes to no bytes adds nothing and is not a failure.
  if (flags.useSalt && !DecodeSalt(saltText, saltBytes, saltCount)) return false;

  const size_t materialLength = password.Size() + (flags.added ? addedSalt.Size() : 0) + (flags.useSalt ? saltCount : 0);
  if (materialLength > kMaxMaterial) return false;
  if (!key.m_Material.Allocate(materialLength)) return false;
  uint8_t* material = key.m_Material.Data();
  size_t at = 0;
  Append(material, at, password.Text(), password.Size());
  if (flags.added) Append(material, at, addedSalt.Text(), addedSalt.Size());
  if (flags.useSalt) Append(material, at, saltBytes.Data(), saltCount);

  if (!flags.hashPw) {
    key.m_Length = static_cast<uint32_t>(materialLength);
    return true;
  }
  // The buffer always has room for the digest (64 spare bytes); the digest
  // reads all of the material before it writes.
  Sha256Digest(material, materialLength, material);
  key.m_Material.SetSize(kSha256DigestSize);  // drops (and clears) the material behind the digest
  key.m_Length = kSha256DigestSize;
  return true;
}

uint32_t ZcxKey::CipherLength() const {
  constexpr uint32_t kCipherBytes = kAesCfbKeySize + kAesCfbIvSize;
  // An unhashed key of 60 bytes counts as 48 (32 of AES key, 16 of IV); a hashed one stays at 32.
  return m_Length < kCipherBytes ? m_Length : kCipherBytes;
}

bool ZcxKey::KeepCipherBytes(ZcxKey& kept) const {
  // `kept` must be a different object from this key, whose bytes are still needed after the clear.
  kept.Clear();
  if (!kept.m_Material.Allocate(CipherLength())) return false;
  if (CipherLength() != 0) std::memcpy(kept.m_Material.Data(), m_Material.Data(), CipherLength());
  kept.m_Length = CipherLength();
  return true;
}

bool ZcxKey::SameCipherBytes(const ZcxKey& other) const {
  if (CipherLength() != other.CipherLength()) return false;
  // Differences are gathered over the whole length with no early exit, so the time taken does not
  // tell where the first one lies.
  uint8_t differ = 0;
  for (uint32_t at = 0; at < CipherLength(); ++at) differ |= m_Material.Data()[at] ^ other.m_Material.Data()[at];
  return differ == 0;
}

void ZcxKey::Clear() {
  m_Material.Free();
  m_Length = 0;
}

ZcString ZcxProtectStoredSalt(const ZcString& saltText) { return CipherStoredSalt(saltText, true); }

ZcString ZcxRecoverStoredSalt(const ZcString& storedSalt) {
  if (storedSalt.IsEmpty()) return ZcString();
  return CipherStoredSalt(storedSalt, false);
}

bool ZcxSameSalt(const ZcString& one, const ZcString& other) {
  // Enciphering under one fixed key gives equal text for equal bytes, so case or a prefix in the
  // salt text makes no difference, nor do bytes past the cap.
  ZcString oneStored = ZcxProtectStoredSalt(one);
  ZcString otherStored = ZcxProtectStoredSalt(other);
  const bool same = oneStored == otherStored;
  ZcClearSecretText(oneStored);
  ZcClearSecretText(otherStored);
  return same;
}
