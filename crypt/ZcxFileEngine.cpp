#include "crypt/ZcxFileEngine.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "crypt/AesCfbRun.h"
#include "crypt/Sha256.h"
#include "crypt/ZcByteBuffer.h"
#include "crypt/ZcxPieceDigests.h"
#include "crypt/ZcxTrailer.h"
#include "platform/kernel/FileIo.h"
#include "platform/win32/Kernel32.h"

namespace {

using Block = std::array<uint8_t, kAesCfbIvSize>;

// True when the caller asks to stop.
bool Tell(const ZcxChunkReport& report, ZcxPhase phase, uint64_t done, uint64_t total) {
  return report && report(ZcxProgressPoint{phase, done, total});
}

// The digest runs on one thread at about two and a half times the speed of
// one cipher worker, so past three or four workers the digest sets the pace
// and more only take cores from the rest of the machine. The digest keeps a
// core busy, and reading and writing together about one more.
size_t DefaultCipherWorkers() {
  constexpr size_t kEnough = 4;
  const size_t cores = std::thread::hardware_concurrency();
  if (cores <= 3) return 1;
  return cores - 2 < kEnough ? cores - 2 : kEnough;
}

enum Stage { kRead, kCipher, kHash, kWrite, kStages };

// Which chunk each stage has finished, and the one failure that stops them
// all. A stage may take chunk i once the stages it depends on are past it;
// the reader may refill a slot once everything that reads it is past the
// chunk it held. Cipher workers may finish chunks out of order: the stages
// after them see a chunk only once every chunk before it is done too.
//
// Each party waits on a condition of its own and is woken only when what it
// waits for has come: a cipher worker when a chunk is read (one worker per
// chunk), the digest and the writer when the next chunk in order is done,
// the reader when a slot is free, the caller when chunks are written. On a
// busy machine every needless wake-up costs a trip through the scheduler.
class Pipeline {
 public:
  Pipeline(size_t depth, bool encrypting, uint64_t chunks)
      : m_Ciphered(depth, false), m_Depth(depth), m_Chunks(chunks), m_Encrypting(encrypting) {}

  // The reader: waits until chunk `index` has a free slot; false when the
  // run stopped.
  bool WaitForSlot(uint64_t index) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_SlotFree.wait(lock, [&] { return m_Stopped || SlotFree(index); });
    return !m_Stopped;
  }
  void Read() {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      ++m_Done[kRead];
    }
    m_ChunkRead.notify_one();
    if (m_Encrypting) m_Ready[kHash].notify_one();
  }

  // A cipher worker: the next chunk that is read and that no worker has
  // taken; false when none is left or the run stopped.
  bool Take(uint64_t& index) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_ChunkRead.wait(lock, [&] { return m_Stopped || m_Taken >= m_Chunks || m_Taken < m_Done[kRead]; });
    if (m_Stopped || m_Taken >= m_Chunks) return false;
    index = m_Taken++;
    if (m_Taken < m_Chunks) return true;
    // The last chunk is taken: the workers still waiting have nothing left.
    lock.unlock();
    m_ChunkRead.notify_all();
    return true;
  }
  void Ciphered(uint64_t index) {
    bool advanced = false;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      // A slot holds one chunk at a time, so its flag names the chunk.
      m_Ciphered[index % m_Depth] = true;
      while (m_Done[kCipher] < m_Chunks && m_Ciphered[m_Done[kCipher] % m_Depth]) {
        m_Ciphered[m_Done[kCipher] % m_Depth] = false;
        ++m_Done[kCipher];
        advanced = true;
      }
    }
    if (!advanced) return;
    m_Ready[kWrite].notify_one();
    if (!m_Encrypting) m_Ready[kHash].notify_one();
  }

  // The digest or the writer: waits until chunk `from` is ready for `stage`
  // and gives the end of the chunks ready after it; false when the run
  // stopped.
  bool WaitForRun(Stage stage, uint64_t from, uint64_t& end) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Ready[stage].wait(lock, [&] { return m_Stopped || Source(stage) > from; });
    end = Source(stage);
    return !m_Stopped;
  }
  // `stage` (the digest or the writer) is done up to chunk `end`.
  void Passed(Stage stage, uint64_t end) {
    bool slotFree = false;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Done[stage] = end;
      slotFree = m_Done[kRead] < m_Chunks && SlotFree(m_Done[kRead]);
    }
    if (slotFree) m_SlotFree.notify_one();
    if (stage == kWrite) m_Written.notify_one();
  }

  // The caller: waits until more than `reported` chunks are written and
  // gives their count; false when the run stopped.
  bool WaitForWritten(uint64_t reported, uint64_t& written) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Written.wait(lock, [&] { return m_Stopped || m_Done[kWrite] > reported; });
    written = m_Done[kWrite];
    return !m_Stopped;
  }

  // Stops every stage; the first failure is the run's result.
  void Stop(ZcxStatus failure) {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      if (!m_Stopped) m_Failure = failure;
      m_Stopped = true;
    }
    m_SlotFree.notify_all();
    m_ChunkRead.notify_all();
    for (std::condition_variable& ready : m_Ready) ready.notify_all();
    m_Written.notify_all();
  }
  ZcxStatus Failure() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Failure;
  }

 private:
  bool SlotFree(uint64_t index) const {
    return index < m_Depth || (m_Done[kWrite] > index - m_Depth && m_Done[kHash] > index - m_Depth);
  }
  // The count of chunks `stage` may take. The digest is of the plaintext:
  // the input when encrypting, the cipher's output when decrypting.
  uint64_t Source(Stage stage) const {
    return stage == kHash && m_Encrypting ? m_Done[kRead] : m_Done[kCipher];
  }

  std::mutex m_Mutex;
  std::condition_variable m_SlotFree;
  std::condition_variable m_ChunkRead;
  std::condition_variable m_Ready[kStages];  // kHash and kWrite
  std::condition_variable m_Written;
  uint64_t m_Done[kStages] = {};
  uint64_t m_Taken = 0;
  std::vector<bool> m_Ciphered;
  bool m_Stopped = false;
  ZcxStatus m_Failure = ZcxStatus::kDone;
  const size_t m_Depth;
  const uint64_t m_Chunks;
  const bool m_Encrypting;
};

ZcxStatus FromRead(ZkFileResult result) {
  return result == ZkFileResult::kOk ? ZcxStatus::kDone : ZcxStatus::kReadError;
}

ZcxStatus FromWrite(ZkFileResult result) {
  switch (result) {
    case ZkFileResult::kOk: return ZcxStatus::kDone;
    case ZkFileResult::kExists: return ZcxStatus::kTargetExists;
    default: return ZcxStatus::kWriteError;
  }
}

// One pass of `length` bytes from the reader's position through the cipher
// into `output` (or, null, into nothing: a read-back keeps only the
// digest), with the digest of the plaintext side in `digest`.
class Pass {
 public:
  Pass(ZkFileReader& reader, ZkNewFile* output, uint64_t length, const ZcxKey& key, bool encrypting,
       const ZcxEngineOptions& options)
      : m_Reader(reader),
        m_Output(output),
        m_Length(length),
        m_Key(key),
        m_Encrypting(encrypting),
        m_ChunkSize(WholeBlocks(options.chunkSize)),
        m_Depth(options.depth > 0 ? options.depth : 1),
        m_Chunks((length + m_ChunkSize - 1) / m_ChunkSize),
        m_Workers(CipherWorkers(encrypting, options.cipherWorkers, m_Depth, m_Chunks)),
        m_Pipeline(m_Depth, encrypting, m_Chunks) {}

  ZcxStatus Run(const ZcxChunkReport& report, uint8_t* digest) {
    // The slots of each side lie end to end, so that the writer can take
    // several in one call. The plaintext side is cleared when freed; the
    // ciphertext side need not be.
    const size_t slots = m_Chunks < m_Depth ? static_cast<size_t>(m_Chunks) : m_Depth;
    if (!m_Input.Allocate(slots * m_ChunkSize, m_Encrypting) ||
        !m_Processed.Allocate(slots * m_ChunkSize, !m_Encrypting)) {
      return ZcxStatus::kNoMemory;
    }
    if (!m_Encrypting) m_Previous.resize(slots);
    std::vector<std::thread> workers;
    try {
      workers.emplace_back([this] { ReadChunks(); });
      for (size_t i = 0; i < m_Workers; ++i) workers.emplace_back([this] { CipherChunks(); });
      workers.emplace_back([this, digest] { HashChunks(digest); });
      workers.emplace_back([this] { WriteChunks(); });
    } catch (const std::system_error&) {
      m_Pipeline.Stop(ZcxStatus::kNoMemory);
    }
    if (report) ReportChunks(report);
    for (std::thread& worker : workers) worker.join();
    const ZcxStatus failure = m_Pipeline.Failure();
    // The cause of a failed read or write was the reader's or the writer's
    // last error; the caller looks for it in its own.
    if (failure == ZcxStatus::kReadError) SetLastError(m_ReadCause);
    if (failure == ZcxStatus::kWriteError) SetLastError(m_WriteCause);
    return failure;
  }

 private:
  // Chunks start at block boundaries, where a decryption worker can start.
  static size_t WholeBlocks(size_t chunkSize) {
    return chunkSize <= kAesCfbIvSize ? kAesCfbIvSize : (chunkSize + kAesCfbIvSize - 1) / kAesCfbIvSize * kAesCfbIvSize;
  }

  // Encryption is one chain: every block needs the ciphertext just made.
  // More decryption workers than the chunks in flight would only wait.
  static size_t CipherWorkers(bool encrypting, size_t asked, size_t depth, uint64_t chunks) {
    if (encrypting) return 1;
    size_t workers = asked > 0 ? asked : DefaultCipherWorkers();
    if (workers > depth) workers = depth;
    if (workers > chunks) workers = static_cast<size_t>(chunks);
    return workers > 0 ? workers : 1;
  }

  size_t ChunkLength(uint64_t index) const {
    const uint64_t left = m_Length - index * m_ChunkSize;
    return left < m_ChunkSize ? static_cast<size_t>(left) : m_ChunkSize;
  }
  uint8_t* Slot(ZcByteBuffer& side, uint64_t index) {
    return side.Data() + static_cast<size_t>(index % m_Depth) * m_ChunkSize;
  }

  // Decrypting, each slot also keeps the last ciphertext block before its
  // chunk, copied here because the chunk before may be gone from its slot
  // by the time a decryption worker takes this one. Encrypting, that block
  // would be plaintext, which goes nowhere but the cleared input slots: the
  // one chain of the encryption needs none.
  void ReadChunks() {
    Block last = {};
    for (uint64_t i = 0; i < m_Chunks; ++i) {
      if (!m_Pipeline.WaitForSlot(i)) return;
      uint8_t* slot = Slot(m_Input, i);
      const size_t length = ChunkLength(i);
      const ZcxStatus read = FromRead(m_Reader.Read(slot, length));
      if (read != ZcxStatus::kDone) {
        m_ReadCause = GetLastError();
        return m_Pipeline.Stop(read);
      }
      if (!m_Encrypting) {
        m_Previous[static_cast<size_t>(i % m_Depth)] = last;
        // Only the last chunk can be shorter than a block, and none follows it.
        if (length >= kAesCfbIvSize) std::memcpy(last.data(), slot + length - kAesCfbIvSize, last.size());
      }
      m_Pipeline.Read();
    }
  }

  void CipherChunks() {
    AesCfbRun chain(m_Key.Bytes(), m_Key.Length(), AesCfbRun::kEncrypt);
    uint64_t i = 0;
    while (m_Pipeline.Take(i)) {
      if (m_Encrypting) {
        chain.Process(Slot(m_Input, i), Slot(m_Processed, i), ChunkLength(i));
      } else {
        AesCfbRun run(m_Key.Bytes(), m_Key.Length(), AesCfbRun::kDecrypt);
        if (i > 0) run.Resume(m_Previous[static_cast<size_t>(i % m_Depth)].data());
        run.Process(Slot(m_Input, i), Slot(m_Processed, i), ChunkLength(i));
      }
      m_Pipeline.Ciphered(i);
    }
  }

  void HashChunks(uint8_t* digest) {
    Sha256Context context;
    Sha256Init(&context);
    ZcByteBuffer& plaintext = m_Encrypting ? m_Input : m_Processed;
    uint64_t i = 0, end = 0;
    while (i < m_Chunks && m_Pipeline.WaitForRun(kHash, i, end)) {
      for (; i < end; ++i) {
        Sha256Update(&context, Slot(plaintext, i), ChunkLength(i));
        m_Pipeline.Passed(kHash, i + 1);
      }
    }
    Sha256Final(&context, digest);
    ZcSecureZero(&context, sizeof context);
  }

  // The chunks ready in order go out in one write while they lie end to end
  // in the ring, at most half of it, so the reader can refill the other half
  // meanwhile.
  void WriteChunks() {
    const uint64_t most = m_Depth > 1 ? m_Depth / 2 : 1;
    uint64_t i = 0, end = 0;
    while (i < m_Chunks && m_Pipeline.WaitForRun(kWrite, i, end)) {
      while (i < end) {
        uint64_t last = i + 1;
        while (last < end && last - i < most && last % m_Depth != 0) ++last;
        const uint64_t bytes = (last - 1 - i) * m_ChunkSize + ChunkLength(last - 1);
        const ZcxStatus written =
            m_Output != nullptr ? FromWrite(m_Output->Write(Slot(m_Processed, i), bytes)) : ZcxStatus::kDone;
        if (written != ZcxStatus::kDone) {
          m_WriteCause = GetLastError();
          return m_Pipeline.Stop(written);
        }
        i = last;
        m_Pipeline.Passed(kWrite, i);
      }
    }
  }

  // On the calling thread, one report per chunk written, in order.
  void ReportChunks(const ZcxChunkReport& report) {
    uint64_t reported = 0, written = 0, done = 0;
    while (reported < m_Chunks && m_Pipeline.WaitForWritten(reported, written)) {
      for (; reported < written; ++reported) {
        done += ChunkLength(reported);
        if (Tell(report, ZcxPhase::kChunk, done, m_Length)) return m_Pipeline.Stop(ZcxStatus::kCancelled);
      }
    }
  }

  ZkFileReader& m_Reader;
  ZkNewFile* m_Output;
  const uint64_t m_Length;
  const ZcxKey& m_Key;
  const bool m_Encrypting;
  const size_t m_ChunkSize;
  const size_t m_Depth;
  const uint64_t m_Chunks;
  const size_t m_Workers;
  Pipeline m_Pipeline;
  ZcByteBuffer m_Input;
  ZcByteBuffer m_Processed;
  std::vector<Block> m_Previous;  // decrypting only: ciphertext
  // Written by the reader or the writer before it stops the run, read after
  // the join.
  DWORD m_ReadCause = 0;
  DWORD m_WriteCause = 0;
};

// Opens the input for reading; a missing or unreadable file is a read error.
ZcxStatus OpenInput(ZkFileReader& reader, const ZcString& path, uint64_t& size) {
  return FromRead(reader.Open(path.StdCopy(), size));
}

// Flushes the complete output and names it, but where the caller asks to
// stop once it is on the disk: the flush may take long (seconds for a large
// file on a slow disk), and a stop asked for meanwhile still finds the file
// unnamed, to be cleared. Once the naming has begun, nothing stops it.
ZcxStatus NameOutput(ZkNewFile& output, const ZcxChunkReport& report, uint64_t done,
                     ZkFileIdentity* named = nullptr) {
  const ZcxStatus flushed = FromWrite(output.Flush());
  if (flushed != ZcxStatus::kDone) return flushed;
  if (Tell(report, ZcxPhase::kFlushed, done, done)) return ZcxStatus::kCancelled;
  return FromWrite(output.Commit(named));
}

}  // namespace

ZcxStatus ZcxEncryptFile(const ZcString& inPath, const ZcString& outPath, const ZcString& password,
                         const ZcString& saltText, ZcxFlags flags, const ZcxChunkReport& report,
                         const ZcxEngineOptions& options, ZcxEncryptedFiles* files) {
  if (files != nullptr) *files = ZcxEncryptedFiles();
  if (password.IsEmpty()) return ZcxStatus::kPasswordEmpty;
  if (flags.useSalt && saltText.IsEmpty()) return ZcxStatus::kSaltRequired;

  // The input first, as the window looks at it: one that cannot be read (a
  // folder) is said before an output name that is taken.
  ZkFileReader reader;
  uint64_t size = 0;
  const ZcxStatus opened = OpenInput(reader, inPath, size);
  if (opened != ZcxStatus::kDone) return opened;
  if (ZkNameTaken(outPath.StdCopy())) return ZcxStatus::kTargetExists;
  if (Tell(report, ZcxPhase::kOpened, 0, size)) return ZcxStatus::kCancelled;
  if (size == 0) return ZcxStatus::kEmpty;
  if (size >= kZcxPlaintextLimit) return ZcxStatus::kTooLarge;

  ZcxKey key;
  if (!ZcxBuildKey(password, saltText, flags, key)) return ZcxStatus::kNoMemory;
  // A killed encryption leaves only ciphertext: its folder needs no record.
  ZkNewFile output;
  const ZcxStatus created = FromWrite(output.Open(outPath.StdCopy(), false, ZkWriteHolds::kCiphertext));
  if (created != ZcxStatus::kDone) return created;
  if (Tell(report, ZcxPhase::kCreated, 0, size)) return ZcxStatus::kCancelled;

  uint8_t digest[kSha256DigestSize];
  const ZcxStatus passed = Pass(reader, &output, size, key, true, options).Run(report, digest);
  if (passed != ZcxStatus::kDone) return passed;  // the output is abandoned with `output`
  // A file that grew, or was written in place, while it was read was not
  // encrypted whole as one version.
  const ZcxStatus whole = FromRead(reader.ExpectEnd());
  if (whole != ZcxStatus::kDone) return whole;
  uint8_t trailer[ZcxTrailer::kSize];
  ZcxTrailer::AppendDigest(trailer, 0, digest, flags);
  if (Tell(report, ZcxPhase::kPassed, size, size)) return ZcxStatus::kCancelled;
  const ZcxStatus ended = FromWrite(output.Write(trailer, sizeof trailer));
  if (ended != ZcxStatus::kDone) return ended;
  if (Tell(report, ZcxPhase::kTrailer, size, size)) return ZcxStatus::kCancelled;
  ZkFileIdentity named;
  const ZcxStatus committed = NameOutput(output, report, size, &named);
  if (committed == ZcxStatus::kDone && files != nullptr) *files = ZcxEncryptedFiles{reader.Identity(), named};
  return committed;
}

namespace {

// The decryption of the file open in `reader` (`size` bytes), with the
// flags of its trailer (`parsed` receives what it holds), into the new file
// `outPath`, or with none into nothing but the plaintext's digest, which
// `digest` receives either way.
ZcxStatus Decrypt(ZkFileReader& reader, uint64_t size, const ZcString* outPath, const ZcString& password,
                  const ZcString& saltText, ZcxTrailer::Parsed& parsed, uint8_t* digest,
                  const ZcxChunkReport& report, const ZcxEngineOptions& options) {
  if (Tell(report, ZcxPhase::kOpened, 0, size)) return ZcxStatus::kCancelled;
  uint8_t tail[ZcxTrailer::kSize] = {};
  const size_t tailLength = size < sizeof tail ? static_cast<size_t>(size) : sizeof tail;
  const ZcxStatus tailRead = FromRead(reader.ReadAt(size - tailLength, tail, tailLength));
  if (tailRead != ZcxStatus::kDone) return tailRead;
  const ZcxStatus recognised = ZcxTrailer::ParseEnd(tail + tailLength, size, parsed);
  if (recognised != ZcxStatus::kDone) return recognised;
  if (!parsed.present && options.unverified != ZcxUnverified::kAllow) return ZcxStatus::kUnverified;
  if (parsed.flags.useSalt && saltText.IsEmpty()) return ZcxStatus::kSaltRequired;

  ZcxKey key;
  if (!ZcxBuildKey(password, saltText, parsed.flags, key)) return ZcxStatus::kNoMemory;
  ZkNewFile output;
  if (outPath != nullptr) {
    const ZcxStatus created = FromWrite(output.Open(outPath->StdCopy()));
    if (created != ZcxStatus::kDone) return created;
  }
  if (Tell(report, ZcxPhase::kCreated, 0, parsed.dataLength)) return ZcxStatus::kCancelled;

  ZkNewFile* into = outPath != nullptr ? &output : nullptr;
  const ZcxStatus passed = Pass(reader, into, parsed.dataLength, key, false, options).Run(report, digest);
  if (passed != ZcxStatus::kDone) return passed;
  // The trailer read again at the end: a file that changed meanwhile is not
  // the file that was checked.
  if (parsed.present) {
    uint8_t again[ZcxTrailer::kSize];
    const ZcxStatus reread = FromRead(reader.Read(again, sizeof again));
    if (reread != ZcxStatus::kDone) return reread;
    if (std::memcmp(again, tail, sizeof tail) != 0) {
      SetLastError(ERROR_FILE_INVALID);
      return ZcxStatus::kReadError;
    }
  }
  const ZcxStatus whole = FromRead(reader.ExpectEnd());
  if (whole != ZcxStatus::kDone) return whole;
  // Nothing decrypted with a wrong key is kept.
  if (parsed.present && !ZcxTrailer::DigestMatches(digest, 0, tail)) return ZcxStatus::kDigestMismatch;
  if (Tell(report, ZcxPhase::kPassed, parsed.dataLength, parsed.dataLength)) return ZcxStatus::kCancelled;
  return outPath != nullptr ? NameOutput(output, report, parsed.dataLength) : ZcxStatus::kDone;
}

}  // namespace

ZcxStatus ZcxDecryptFile(const ZcString& inPath, const ZcString& outPath, const ZcString& password,
                         const ZcString& saltText, ZcxDecryptInfo* info, const ZcxChunkReport& report,
                         const ZcxEngineOptions& options) {
  if (info != nullptr) *info = ZcxDecryptInfo();
  if (password.IsEmpty()) return ZcxStatus::kPasswordEmpty;

  // The input first, as the window looks at it (ZcxEncryptFile).
  ZkFileReader reader;
  uint64_t size = 0;
  const ZcxStatus opened = OpenInput(reader, inPath, size);
  if (opened != ZcxStatus::kDone) return opened;
  if (ZkNameTaken(outPath.StdCopy())) return ZcxStatus::kTargetExists;
  ZcxTrailer::Parsed parsed;
  uint8_t digest[kSha256DigestSize];
  const ZcxStatus decrypted = Decrypt(reader, size, &outPath, password, saltText, parsed, digest, report, options);
  if (decrypted != ZcxStatus::kDone) return decrypted;
  if (info != nullptr) {
    info->verified = parsed.present;
    info->flags = parsed.flags;
  }
  return ZcxStatus::kDone;
}

ZcxStatus ZcxReadBack(const ZcString& path, const ZkFileIdentity& written, const ZcString& password,
                      const ZcString& saltText, ZcxFlags flags, uint8_t* digest, const ZcxChunkReport& report,
                      const ZcxEngineOptions& options) {
  ZkFileReader reader;
  uint64_t size = 0;
  const ZcxStatus opened = OpenInput(reader, path, size);
  if (opened != ZcxStatus::kDone) return opened;
  if (reader.Identity() != written) {
    SetLastError(ERROR_FILE_CHANGED);
    return ZcxStatus::kReadError;
  }
  // A file written under this key holds its flags and its digest.
  ZcxEngineOptions verified = options;
  verified.unverified = ZcxUnverified::kRefuse;
  ZcxTrailer::Parsed parsed;
  const ZcxStatus decrypted = Decrypt(reader, size, nullptr, password, saltText, parsed, digest, report, verified);
  if (decrypted != ZcxStatus::kDone) return decrypted;
  return parsed.flags == flags ? ZcxStatus::kDone : ZcxStatus::kDigestMismatch;
}

ZcxStatus ZcxDigestOfFile(ZkFileReader& reader, uint64_t size, uint8_t* digest, const ZcxChunkReport& report,
                          ZcxPieceDigests* pieces) {
  // The bytes are read in pieces of this size, so that a file of any size
  // needs no more memory than this; they may be plaintext, so their block is
  // cleared when freed.
  constexpr size_t kPiece = size_t{1} << 20;
  ZcByteBuffer piece;
  if (!piece.Allocate(static_cast<size_t>(size < kPiece ? size : kPiece), true)) return ZcxStatus::kNoMemory;
  Sha256Context context;
  Sha256Init(&context);
  ZcxStatus status = ZcxStatus::kDone;
  for (uint64_t done = 0; done < size && status == ZcxStatus::kDone;) {
    const size_t length = static_cast<size_t>(size - done < piece.Size() ? size - done : piece.Size());
    status = FromRead(reader.Read(piece.Data(), length));
    if (status != ZcxStatus::kDone) break;
    Sha256Update(&context, piece.Data(), length);
    if (pieces != nullptr) pieces->Take(piece.Data(), length);
    done += length;
    if (Tell(report, ZcxPhase::kChunk, done, size)) status = ZcxStatus::kCancelled;
  }
  // One version of the file: one that grew, or was written meanwhile where
  // its times tell, was not read whole.
  if (status == ZcxStatus::kDone) status = FromRead(reader.ExpectEnd());
  Sha256Final(&context, digest);
  ZcSecureZero(&context, sizeof context);
  return status;
}

ZcxStatus ZcxCheckAgainstOriginal(const ZcString& path, const ZkFileIdentity& written, const ZcString& password,
                                  const ZcString& saltText, ZcxFlags flags, ZkFileReader& original,
                                  uint64_t originalSize, ZcxCheckedFile& failed, ZcxPieceDigests& pieces,
                                  const ZcxChunkReport& report) {
  uint8_t fromEncrypted[kSha256DigestSize];
  uint8_t fromOriginal[kSha256DigestSize];
  // The original's digest on a thread of its own beside the read-back, which
  // takes the calling thread and its report; it stops early once the
  // read-back has failed or was cancelled.
  std::atomic<bool> stop{false};
  ZcxStatus originalStatus = ZcxStatus::kCancelled;
  DWORD originalCause = ERROR_SUCCESS;
  const auto digestOriginal = [&] {
    originalStatus = pieces.Begin(originalSize)
                         ? ZcxDigestOfFile(original, originalSize, fromOriginal,
                                           [&stop](const ZcxProgressPoint&) { return stop.load(); }, &pieces)
                         : ZcxStatus::kNoMemory;
    originalCause = GetLastError();
  };
  std::thread beside;
  try {
    beside = std::thread(digestOriginal);
  } catch (const std::system_error&) {
    // Without a thread, one after the other.
  }
  ZcxStatus status = ZcxReadBack(path, written, password, saltText, flags, fromEncrypted, report);
  const DWORD cause = GetLastError();
  if (status != ZcxStatus::kDone) stop = true;
  if (beside.joinable()) {
    beside.join();
  } else if (status == ZcxStatus::kDone) {
    digestOriginal();
  }
  failed = ZcxCheckedFile::kEncrypted;
  SetLastError(cause);
  if (status == ZcxStatus::kDone) {
    failed = ZcxCheckedFile::kOriginal;
    status = originalStatus;
    SetLastError(originalCause);
    if (status == ZcxStatus::kDone && std::memcmp(fromEncrypted, fromOriginal, sizeof fromOriginal) != 0) {
      status = ZcxStatus::kDigestMismatch;
    }
  }
  ZcSecureZero(fromEncrypted, sizeof fromEncrypted);
  ZcSecureZero(fromOriginal, sizeof fromOriginal);
  return status;
}
