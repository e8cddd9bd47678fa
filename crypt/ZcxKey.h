#pragma once
// Key material: one derivation for every encryption, decryption and save.
//
// The material is, back to back with no separator: the password's bytes
// (UTF-8), the added salt when Added is on, the salt bytes decoded from the
// salt text when UseSalt is on. With HashPw the key is the SHA-256 digest of
// the material (32 bytes); without, the material itself at its full length,
// which the cipher lays over its key and IV (AesCfb.h).

#include <cstdint>

#include "crypt/ZcByteBuffer.h"
#include "foundation/ZcString.h"

// At most this many salt bytes enter the key, whatever the salt text holds.
constexpr uint32_t kZcxMaxSaltBytes = 1024;

// The three key options, bits 0, 1 and 2 of a file's flags byte. Writers take
// them from the settings; readers from the file.
struct ZcxFlags {
  bool useSalt = false;
  bool added = false;
  bool hashPw = false;

  // The options' defaults: UseSalt off, Added on, HashPw on.
  static ZcxFlags Defaults() { return ZcxFlags{false, true, true}; }
  uint8_t ToByte() const;
  // Bits 3 to 7 are ignored.
  static ZcxFlags FromByte(uint8_t byte);
  bool operator==(const ZcxFlags& other) const {
    return useSalt == other.useSalt && added == other.added && hashPw == other.hashPw;
  }
};

// A derived key: its first Length() bytes are the key handed to the cipher.
class ZcxKey {
 public:
  const uint8_t* Bytes() const { return m_Material.Data(); }
  uint32_t Length() const { return m_Length; }
  bool IsEmpty() const { return m_Length == 0; }

  // Copies into `kept` the bytes the cipher takes of this key and no more
  // (AesCfb.h: the AES key and the IV's 16 bytes at most; the material
  // behind them, the password's rest, the added salt and the salt without
  // "Hash password", takes no part), for a key kept to write under later
  // where the password is not. False, `kept` empty, where memory cannot be
  // had.
  bool KeepCipherBytes(ZcxKey& kept) const;
  // Whether `other` hands the cipher the same bytes as this one.
  bool SameCipherBytes(const ZcxKey& other) const;
  // Clears and drops the key.
  void Clear();

 private:
  uint32_t CipherLength() const;

  friend bool ZcxBuildKey(const ZcString&, const ZcString&, ZcxFlags, ZcxKey&);
  ZcByteBuffer m_Material;
  uint32_t m_Length = 0;
};

// The added salt in force (ZcxSettings).
ZcString ZcxMakeAddedSalt();

// Derives the key from the password, the salt text and the flags. False only
// when a working buffer cannot be had.
bool ZcxBuildKey(const ZcString& password, const ZcString& saltText, ZcxFlags flags, ZcxKey& key);

// The salt kept in the preferences file: the salt text's bytes (at most 1024)
// encrypted with the stored-salt key, as "0x" and hexadecimal digits, and back.
ZcString ZcxProtectStoredSalt(const ZcString& saltText);
// An empty text gives an empty text.
ZcString ZcxRecoverStoredSalt(const ZcString& storedSalt);
// True when two salt texts are one salt: texts of the same bytes ("0xAB",
// "ab") store, and key, the same.
bool ZcxSameSalt(const ZcString& one, const ZcString& other);
