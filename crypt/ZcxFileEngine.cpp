#include "crypt/ZcxFileEngine.h"

#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "crypt/AesCfbRun.h"
#include "crypt/Sha256.h"
#include "crypt/ZcByteBuffer.h"
#include "crypt/ZcxTrailer.h"
#include "platform/kernel/FileIo.h"

namespace {

using Block = std::array<uint8_t, kAesCfbIvSize>;

// True when the caller asks to stop.
bool Tell(const ZcxChunkReport& report, ZcxPhase phase, uint64_t done, uint64_t total) {
  return report && report(ZcxProgressPoint{phase, done, total});
}

enum Stage { kRead, kCipher, kHash, kWrite, kStages };

// Which chunk each stage has finished, and the one failure that stops them
// all. A stage may take chunk i once the stages it depends on are past it;
// the reader may refill a slot once everything that reads it is past the
// chunk it held. Cipher workers may finish chunks out of order: the stages
// after them see a chunk only once every chunk before it is done too.
class Pipeline {
 public:
  Pipeline(size_t depth, bool encrypting) : m_Ciphered(depth, false), m_Depth(depth), m_Encrypting(encrypting) {}

  // Waits until `stage` may take chunk `index`; false when the run stopped.
  bool Wait(Stage stage, uint64_t index) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [&] { return m_Stopped || Ready(stage, index); });
    return !m_Stopped;
  }
  void Finished(Stage stage) {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      ++m_Done[stage];
    }
    m_Changed.notify_all();
  }
  // Gives a cipher worker the next chunk no worker has taken, once it is
  // read; false when none is left or the run stopped.
  bool Take(uint64_t chunks, uint64_t& index) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Taken >= chunks) return false;
    index = m_Taken++;
    m_Changed.wait(lock, [&] { return m_Stopped || Ready(kCipher, index); });
    return !m_Stopped;
  }
  void Ciphered(uint64_t index) {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      // A slot holds one chunk at a time, so its flag names the chunk.
      m_Ciphered[index % m_Depth] = true;
      while (m_Ciphered[m_Done[kCipher] % m_Depth]) {
        m_Ciphered[m_Done[kCipher] % m_Depth] = false;
        ++m_Done[kCipher];
      }
    }
    m_Changed.notify_all();
  }
  // Stops every stage; the first failure is the run's result.
  void Stop(ZcxStatus failure) {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      if (!m_Stopped) m_Failure = failure;
      m_Stopped = true;
    }
    m_Changed.notify_all();
  }
  ZcxStatus Failure() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Failure;
  }

 private:
  bool Ready(Stage stage, uint64_t index) const {
    switch (stage) {
      case kRead:
        return index < m_Depth || (m_Done[kWrite] > index - m_Depth && m_Done[kHash] > index - m_Depth);
      case kCipher: return m_Done[kRead] > index;
      // The digest is of the plaintext: the input when encrypting, the
      // cipher's output when decrypting.
      case kHash: return m_Done[m_Encrypting ? kRead : kCipher] > index;
      case kWrite: return m_Done[kCipher] > index;
      default: return false;
    }
  }

  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  uint64_t m_Done[kStages] = {};
  uint64_t m_Taken = 0;
  std::vector<bool> m_Ciphered;
  bool m_Stopped = false;
  ZcxStatus m_Failure = ZcxStatus::kDone;
  const size_t m_Depth;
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
// into `output`, with the digest of the plaintext side in `digest`.
class Pass {
 public:
  Pass(ZkFileReader& reader, ZkNewFile& output, uint64_t length, const ZcxKey& key, bool encrypting,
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
        m_Pipeline(m_Depth, encrypting) {}

  ZcxStatus Run(const ZcxChunkReport& report, uint8_t* digest) {
    // The plaintext side is cleared when freed; the ciphertext side need not be.
    m_Input.resize(m_Depth);
    m_Processed.resize(m_Depth);
    m_Previous.resize(m_Depth);
    const size_t slot = m_Chunks < m_Depth ? static_cast<size_t>(m_Chunks) : m_Depth;
    for (size_t i = 0; i < slot; ++i) {
      if (!m_Input[i].Allocate(m_ChunkSize, m_Encrypting) ||
          !m_Processed[i].Allocate(m_ChunkSize, !m_Encrypting)) {
        return ZcxStatus::kNoMemory;
      }
    }
    std::vector<std::thread> workers;
    try {
      workers.emplace_back([this] { ReadChunks(); });
      for (size_t i = 0; i < m_Workers; ++i) workers.emplace_back([this] { CipherChunks(); });
      workers.emplace_back([this, digest] { HashChunks(digest); });
    } catch (const std::system_error&) {
      m_Pipeline.Stop(ZcxStatus::kNoMemory);
    }
    WriteChunks(report);
    for (std::thread& worker : workers) worker.join();
    return m_Pipeline.Failure();
  }

 private:
  // Chunks start at block boundaries, where a decryption worker can start.
  static size_t WholeBlocks(size_t chunkSize) {
    return chunkSize <= kAesCfbIvSize ? kAesCfbIvSize : (chunkSize + kAesCfbIvSize - 1) / kAesCfbIvSize * kAesCfbIvSize;
  }

  // Encryption is one chain: every block needs the ciphertext just made.
  // Decryption takes one worker per core; more than the chunks in flight
  // would only wait.
  static size_t CipherWorkers(bool encrypting, size_t asked, size_t depth, uint64_t chunks) {
    if (encrypting) return 1;
    size_t workers = asked > 0 ? asked : std::thread::hardware_concurrency();
    if (workers > depth) workers = depth;
    if (workers > chunks) workers = static_cast<size_t>(chunks);
    return workers > 0 ? workers : 1;
  }

  size_t ChunkLength(uint64_t index) const {
    const uint64_t left = m_Length - index * m_ChunkSize;
    return left < m_ChunkSize ? static_cast<size_t>(left) : m_ChunkSize;
  }

  // Each slot also keeps the last ciphertext block before its chunk, copied
  // here because the chunk before may be gone from its slot by the time a
  // decryption worker takes this one.
  void ReadChunks() {
    Block last = {};
    for (uint64_t i = 0; i < m_Chunks; ++i) {
      if (!m_Pipeline.Wait(kRead, i)) return;
      const size_t slot = static_cast<size_t>(i % m_Depth);
      const size_t length = ChunkLength(i);
      const ZcxStatus read = FromRead(m_Reader.Read(m_Input[slot].Data(), length));
      if (read != ZcxStatus::kDone) return m_Pipeline.Stop(read);
      m_Previous[slot] = last;
      // Only the last chunk can be shorter than a block, and none follows it.
      if (length >= kAesCfbIvSize) std::memcpy(last.data(), m_Input[slot].Data() + length - kAesCfbIvSize, last.size());
      m_Pipeline.Finished(kRead);
    }
  }

  void CipherChunks() {
    AesCfbRun chain(m_Key.Bytes(), m_Key.Length(), AesCfbRun::kEncrypt);
    uint64_t i = 0;
    while (m_Pipeline.Take(m_Chunks, i)) {
      const size_t slot = static_cast<size_t>(i % m_Depth);
      if (m_Encrypting) {
        chain.Process(m_Input[slot].Data(), m_Processed[slot].Data(), ChunkLength(i));
      } else {
        AesCfbRun run(m_Key.Bytes(), m_Key.Length(), AesCfbRun::kDecrypt);
        if (i > 0) run.Resume(m_Previous[slot].data());
        run.Process(m_Input[slot].Data(), m_Processed[slot].Data(), ChunkLength(i));
      }
      m_Pipeline.Ciphered(i);
    }
  }

  void HashChunks(uint8_t* digest) {
    Sha256Context context;
    Sha256Init(&context);
    for (uint64_t i = 0; i < m_Chunks; ++i) {
      if (!m_Pipeline.Wait(kHash, i)) break;
      const ZcByteBuffer& plaintext = m_Encrypting ? m_Input[i % m_Depth] : m_Processed[i % m_Depth];
      Sha256Update(&context, plaintext.Data(), ChunkLength(i));
      m_Pipeline.Finished(kHash);
    }
    Sha256Final(&context, digest);
    ZcSecureZero(&context, sizeof context);
  }

  // On the calling thread, so that the report is too.
  void WriteChunks(const ZcxChunkReport& report) {
    uint64_t done = 0;
    for (uint64_t i = 0; i < m_Chunks; ++i) {
      if (!m_Pipeline.Wait(kWrite, i)) return;
      const ZcxStatus written = FromWrite(m_Output.Write(m_Processed[i % m_Depth].Data(), ChunkLength(i)));
      if (written != ZcxStatus::kDone) return m_Pipeline.Stop(written);
      m_Pipeline.Finished(kWrite);
      done += ChunkLength(i);
      if (Tell(report, ZcxPhase::kChunk, done, m_Length)) return m_Pipeline.Stop(ZcxStatus::kCancelled);
    }
  }

  ZkFileReader& m_Reader;
  ZkNewFile& m_Output;
  const uint64_t m_Length;
  const ZcxKey& m_Key;
  const bool m_Encrypting;
  const size_t m_ChunkSize;
  const size_t m_Depth;
  const uint64_t m_Chunks;
  const size_t m_Workers;
  Pipeline m_Pipeline;
  std::vector<ZcByteBuffer> m_Input;
  std::vector<ZcByteBuffer> m_Processed;
  std::vector<Block> m_Previous;
};

// Opens the input for reading; a missing or unreadable file is a read error.
ZcxStatus OpenInput(ZkFileReader& reader, const ZcString& path, uint64_t& size) {
  return FromRead(reader.Open(path.Std(), size));
}

}  // namespace

ZcxStatus ZcxEncryptFile(const ZcString& inPath, const ZcString& outPath, const ZcString& password,
                         const ZcString& saltText, ZcxFlags flags, const ZcxChunkReport& report,
                         const ZcxEngineOptions& options) {
  if (password.IsEmpty()) return ZcxStatus::kPasswordEmpty;
  if (flags.useSalt && saltText.IsEmpty()) return ZcxStatus::kSaltRequired;
  if (ZkPathExists(outPath.Std())) return ZcxStatus::kTargetExists;

  ZkFileReader reader;
  uint64_t size = 0;
  const ZcxStatus opened = OpenInput(reader, inPath, size);
  if (opened != ZcxStatus::kDone) return opened;
  if (Tell(report, ZcxPhase::kOpened, 0, size)) return ZcxStatus::kCancelled;
  if (size == 0) return ZcxStatus::kEmpty;
  if (size >= kZcxPlaintextLimit) return ZcxStatus::kTooLarge;

  ZcxKey key;
  if (!ZcxBuildKey(password, saltText, flags, key)) return ZcxStatus::kNoMemory;
  ZkNewFile output;
  const ZcxStatus created = FromWrite(output.Open(outPath.Std()));
  if (created != ZcxStatus::kDone) return created;
  if (Tell(report, ZcxPhase::kCreated, 0, size)) return ZcxStatus::kCancelled;

  uint8_t digest[kSha256DigestSize];
  const ZcxStatus passed = Pass(reader, output, size, key, true, options).Run(report, digest);
  if (passed != ZcxStatus::kDone) return passed;  // the output is abandoned with `output`
  // A file that grew while it was read was not encrypted whole.
  const ZcxStatus whole = FromRead(reader.ExpectEnd());
  if (whole != ZcxStatus::kDone) return whole;
  uint8_t trailer[ZcxTrailer::kSize];
  ZcxTrailer::AppendDigest(trailer, 0, digest, flags);
  if (Tell(report, ZcxPhase::kPassed, size, size)) return ZcxStatus::kCancelled;
  const ZcxStatus ended = FromWrite(output.Write(trailer, sizeof trailer));
  if (ended != ZcxStatus::kDone) return ended;
  if (Tell(report, ZcxPhase::kTrailer, size, size)) return ZcxStatus::kCancelled;
  return FromWrite(output.Commit());
}

ZcxStatus ZcxDecryptFile(const ZcString& inPath, const ZcString& outPath, const ZcString& password,
                         const ZcString& saltText, ZcxDecryptInfo* info, const ZcxChunkReport& report,
                         const ZcxEngineOptions& options) {
  if (info != nullptr) *info = ZcxDecryptInfo();
  if (password.IsEmpty()) return ZcxStatus::kPasswordEmpty;
  if (ZkPathExists(outPath.Std())) return ZcxStatus::kTargetExists;

  ZkFileReader reader;
  uint64_t size = 0;
  const ZcxStatus opened = OpenInput(reader, inPath, size);
  if (opened != ZcxStatus::kDone) return opened;
  if (Tell(report, ZcxPhase::kOpened, 0, size)) return ZcxStatus::kCancelled;
  uint8_t tail[ZcxTrailer::kSize] = {};
  const size_t tailLength = size < sizeof tail ? static_cast<size_t>(size) : sizeof tail;
  const ZcxStatus tailRead = FromRead(reader.ReadAt(size - tailLength, tail, tailLength));
  if (tailRead != ZcxStatus::kDone) return tailRead;
  ZcxTrailer::Parsed parsed;
  const ZcxStatus recognised = ZcxTrailer::ParseEnd(tail + tailLength, size, parsed);
  if (recognised != ZcxStatus::kDone) return recognised;
  if (!parsed.present && options.unverified != ZcxUnverified::kAllow) return ZcxStatus::kUnverified;
  if (parsed.flags.useSalt && saltText.IsEmpty()) return ZcxStatus::kSaltRequired;

  ZcxKey key;
  if (!ZcxBuildKey(password, saltText, parsed.flags, key)) return ZcxStatus::kNoMemory;
  ZkNewFile output;
  const ZcxStatus created = FromWrite(output.Open(outPath.Std()));
  if (created != ZcxStatus::kDone) return created;
  if (Tell(report, ZcxPhase::kCreated, 0, parsed.dataLength)) return ZcxStatus::kCancelled;

  uint8_t digest[kSha256DigestSize];
  const ZcxStatus passed = Pass(reader, output, parsed.dataLength, key, false, options).Run(report, digest);
  if (passed != ZcxStatus::kDone) return passed;
  // The trailer read again at the end: a file that changed meanwhile is not
  // the file that was checked.
  if (parsed.present) {
    uint8_t again[ZcxTrailer::kSize];
    const ZcxStatus reread = FromRead(reader.Read(again, sizeof again));
    if (reread != ZcxStatus::kDone) return reread;
    if (std::memcmp(again, tail, sizeof tail) != 0) return ZcxStatus::kReadError;
  }
  const ZcxStatus whole = FromRead(reader.ExpectEnd());
  if (whole != ZcxStatus::kDone) return whole;
  // Nothing decrypted with a wrong key is kept.
  if (parsed.present && !ZcxTrailer::DigestMatches(digest, 0, tail)) return ZcxStatus::kDigestMismatch;
  if (Tell(report, ZcxPhase::kPassed, parsed.dataLength, parsed.dataLength)) return ZcxStatus::kCancelled;
  const ZcxStatus committed = FromWrite(output.Commit());
  if (committed != ZcxStatus::kDone) return committed;
  if (info != nullptr) {
    info->verified = parsed.present;
    info->flags = parsed.flags;
  }
  return ZcxStatus::kDone;
}
