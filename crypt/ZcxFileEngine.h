#pragma once
// Encrypting and decrypting ".zcx" files of any size in bounded memory.
//
// The file passes in chunks through a small pipeline: one worker reads, one
// runs the cipher (several when decrypting, each chunk deciphered from the
// ciphertext block before it), one takes the SHA-256 of the plaintext in
// order and one writes the output in order, several chunks a call, while
// the calling thread reports each chunk written. Reading, cipher, digest and
// writing overlap, so a run costs about as long as the slowest of them. The
// workers touch nothing but their buffers and the files: the report runs on
// the calling thread, and a slow report holds up nothing but itself.
//
// The output is a new file (ZkNewFile): it gets its name only when complete
// and flushed, and an existing name is never replaced. A failure or a cancel
// leaves nothing at the name and no temporary file. After kReadError and
// kWriteError the calling thread's last error (GetLastError) holds the
// cause (ERROR_FILE_INVALID: the input changed while it was read), so the
// caller can name it. The input is read as one version: a file that grows,
// or that is written in place with its size kept (its times change), while
// it is read is that error. The bytes written are exactly those of the
// buffer functions of ZcxFormat.h.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "crypt/ZcxFormat.h"
#include "crypt/ZcxStatus.h"
#include "foundation/ZcString.h"
#include "platform/kernel/FileIdentity.h"

class ZcxPieceDigests;
class ZkFileReader;

// The points of a run at which the caller hears of it, in order.
enum class ZcxPhase : int32_t {
  kOpened,   // the input is open and its size known (before it is checked)
  kCreated,  // the output is open (its name not yet given)
  kChunk,    // one more chunk is written
  kPassed,   // every chunk is read, enciphered and written
  kTrailer,  // the trailer is written (encryption only); the file is not yet named
  kFlushed,  // the output is on the disk, to be named next: the last point a
             // stop asked for keeps it from its name (a flush may take long)
};

struct ZcxProgressPoint {
  ZcxPhase phase;
  uint64_t done;   // plaintext bytes done so far
  uint64_t total;  // the plaintext's size (0 before it is known)
};

// Called on the calling thread at each point; returning true stops the run
// (kCancelled, nothing left behind).
using ZcxChunkReport = std::function<bool(const ZcxProgressPoint& point)>;

struct ZcxEngineOptions {
  // Bytes per chunk (rounded up to whole cipher blocks) and chunks in
  // flight: peak memory is about twice their product. A chunk stays in the
  // processor's cache from the cipher to the digest and the write, and the
  // few pages of the whole ring cost little to map.
  size_t chunkSize = size_t{256} << 10;
  size_t depth = 8;
  // Threads deciphering chunks side by side when decrypting, at most
  // `depth` (0: as many as keep up with the digest, leaving the machine's
  // other cores alone: the cores less two, at most four). Encryption is one
  // chain and takes one.
  size_t cipherWorkers = 0;
  // Whether a file without the trailer is decrypted (ZcxFormat.h); refused
  // (kUnverified) before the output is made unless allowed.
  ZcxUnverified unverified = ZcxUnverified::kRefuse;
};

// What an encryption read and wrote (FileIdentity.h; unknown unless it
// completed): what an action afterwards that relies on both ("Delete
// original": the original is the file encrypted, the encrypted file still
// the one written) compares their names with.
struct ZcxEncryptedFiles {
  ZkFileIdentity source;  // the input as it was read
  ZkFileIdentity output;  // the output as it was named
};

// Encrypts the file `inPath` into the new file `outPath`. Refuses an empty
// password, the salt option without a salt text, an existing target, an
// empty input (kEmpty) and an input of kZcxPlaintextLimit bytes or more
// (kTooLarge), each before anything is written. `files`, when given,
// receives the identities of the two files.
ZcxStatus ZcxEncryptFile(const ZcString& inPath, const ZcString& outPath, const ZcString& password,
                         const ZcString& saltText, ZcxFlags flags, const ZcxChunkReport& report = nullptr,
                         const ZcxEngineOptions& options = ZcxEngineOptions(), ZcxEncryptedFiles* files = nullptr);

// Decrypts the file `inPath` into the new file `outPath` with the flags of
// the file. A digest that does not match leaves no output (kDigestMismatch);
// a file without a digest is refused (kUnverified) unless the options allow it.
ZcxStatus ZcxDecryptFile(const ZcString& inPath, const ZcString& outPath, const ZcString& password,
                         const ZcString& saltText, ZcxDecryptInfo* info = nullptr,
                         const ZcxChunkReport& report = nullptr, const ZcxEngineOptions& options = ZcxEngineOptions());

// Reads the encrypted file `path` back, as one version and only while it is
// the unchanged file `written` describes, and decrypts it under the key of
// `password`, `saltText` and `flags` into nothing but the digest of its
// plaintext, which `digest` (kSha256DigestSize bytes) receives; the
// deciphered bytes are cleared as they go. kDone when the file holds its
// trailer, with these flags and the digest of that plaintext: the file
// decrypts whole under the key. kDigestMismatch when it decrypts to other
// bytes (one changed since it was written) or holds other flags;
// kUnverified without a trailer; kReadError with the last error set
// (ERROR_FILE_CHANGED: another file, or the file in another state, at the
// name); the trailer's own refusals (kDamaged).
ZcxStatus ZcxReadBack(const ZcString& path, const ZkFileIdentity& written, const ZcString& password,
                      const ZcString& saltText, ZcxFlags flags, uint8_t* digest,
                      const ZcxChunkReport& report = nullptr, const ZcxEngineOptions& options = ZcxEngineOptions());

// The SHA-256 (kSha256DigestSize bytes into `digest`) of the `size` bytes
// `reader` holds from its position to its end, read as one version: kDone,
// kReadError with the last error set (ERROR_FILE_INVALID: the file ended
// early, grew or, where its times tell, was written while it was read),
// kNoMemory or kCancelled. The report hears each piece read (kChunk).
// `pieces`, when given, takes the digests of the file's pieces too.
ZcxStatus ZcxDigestOfFile(ZkFileReader& reader, uint64_t size, uint8_t* digest,
                          const ZcxChunkReport& report = nullptr, ZcxPieceDigests* pieces = nullptr);

// Which file a check found wanting.
enum class ZcxCheckedFile : int32_t { kEncrypted, kOriginal };

// The look at both files before "Delete original": the encrypted file
// `path` read back under its key (ZcxReadBack) and the original's bytes as
// `original` reads them now (ZcxDigestOfFile, `originalSize` of them), side
// by side on two threads where a second one can be had. kDone when the
// encrypted file decrypts whole into the original's bytes. Otherwise the
// failure and `failed` the file it is about: the read-back's own (the
// encrypted file changed since written, kDigestMismatch), or the
// original's: kDigestMismatch when its bytes are no longer those the
// encrypted file holds, a read's failure with the last error set. The
// report hears the read-back's points (on the calling thread); a cancel
// there stops both. `pieces` receives the digests of the original's pieces
// as read: what the deletion that follows looks at them with.
ZcxStatus ZcxCheckAgainstOriginal(const ZcString& path, const ZkFileIdentity& written, const ZcString& password,
                                  const ZcString& saltText, ZcxFlags flags, ZkFileReader& original,
                                  uint64_t originalSize, ZcxCheckedFile& failed, ZcxPieceDigests& pieces,
                                  const ZcxChunkReport& report = nullptr);
