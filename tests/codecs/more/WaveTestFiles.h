#pragma once
// Building WAVE files byte by byte for the tests, reading them through one
// codec object, and the sox corpus's table of sounds.

#include <cstdint>
#include <string>
#include <vector>

#include "app/ZcProgressMgr.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStreamable.h"

class ZcCodecWave;
class ZcImage;

// Little-endian numbers.
std::string Le16(int32_t value);
std::string Le32(uint32_t value);
// A chunk: the four-character id, the size (the body's length unless given)
// and the body; no pad byte.
std::string Chunk(const std::string& id, const std::string& body);
std::string Chunk(const std::string& id, uint32_t size, const std::string& body);
// The 16 bytes of a format chunk's fields: tag, channels, rate, bytes per
// second, block size, bits per sample.
std::string FormatFields(int32_t tag, int32_t channels, uint32_t rate, uint32_t bytesPerSecond, int32_t blockSize,
                         int32_t bits);
// A "fmt " chunk of 16-bit stereo PCM at `rate`.
std::string PcmFormatChunk(uint32_t rate);
// "RIFF", the size (4 + the chunks' length unless given), "WAVE", the chunks.
std::string RiffWave(const std::string& chunks);
std::string RiffWave(uint32_t riffSize, const std::string& chunks);
// Frames of two 16-bit values, left then right.
std::string Frames(const std::vector<std::pair<int16_t, int16_t>>& frames);

// One read through `codec` itself of `bytes` as a memory stream named
// `name`.
struct WaveRead {
  bool answer = false;
  ZcPtr<ZcStreamable> object;
  ZcImage* Picture() const;
};
WaveRead ReadWave(ZcCodecWave& codec, const std::string& bytes, ZcProgressMgr* progress = nullptr,
                  const std::string& name = "test.wav");

// What `codec` writes of its kept sound into a new memory stream, and its
// answer. The image handed over is a 1 x 1 picture: the codec writes the
// sound whatever image it is given.
struct WaveWrite {
  bool answer = false;
  std::string bytes;
};
WaveWrite WriteWave(ZcCodecWave& codec, ZcProgressMgr* progress = nullptr);

// Shell services with a progress manager of their own, installed for the
// life of the object.
class ProgressShell : public ZcDefaultShellServices {
 public:
  ProgressShell();
  ~ProgressShell() override;
  ProgressShell(const ProgressShell&) = delete;
  ProgressShell& operator=(const ProgressShell&) = delete;
  ZcProgressMgr* GetProgressMgr() override { return manager.Get(); }
  ZcPtr<ZcProgressMgr> manager = ZcMake<ZcProgressMgr>();

 private:
  ZcShellServices* m_Previous;
};

// A row of the corpus's SOUNDS.tsv: what sox reports of a file.
struct SoundEntry {
  std::string file;
  int32_t channels = 0;
  uint32_t rate = 0;
  int32_t bits = 0;
  std::string encoding;  // as sox names it: "Signed Integer PCM", "Floating Point PCM", ...
  uint32_t frames = 0;
  uint32_t dataSize = 0;
  std::string raw;  // the data chunk's bytes
  std::string note;
};
std::string MoreCorpusFolder();
std::vector<SoundEntry> ReadSoundTable();
