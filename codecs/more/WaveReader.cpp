#include "codecs/more/WaveReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/common/CodecProgress.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/more/WavePreview.h"
#include "codecs/more/ZcWaveData.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "print/text/ZcRichText.h"

using wave_layout::kChunkHeadBytes;
using wave_layout::kFormatFieldBytes;
using wave_layout::kFrameBytes;
using wave_layout::kFramesPerStep;

namespace {

constexpr uint8_t kFormatId[4] = {'f', 'm', 't', ' '};
constexpr uint8_t kDataId[4] = {'d', 'a', 't', 'a'};
// The channels hold this many entries beyond the last frame.
constexpr uint32_t kChannelMargin = 256;
// The bytes of frames read in one block (a larger frame is read alone).
constexpr uint32_t kBlockBytes = 64 * 1024;

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;
// An extensible format chunk's further bytes: their size, the valid bits
// and the channel mask (8 bytes), then the sub-format GUID, whose first two
// bytes are the tag it stands for and whose other fourteen are these.
constexpr uint32_t kSubFormatAt = 8;
constexpr uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

enum class WaveSampleKind { kUnsigned8, kSigned16, kSigned24, kSigned32, kFloat32 };

// How a data chunk's frames hold their samples.
struct WaveSampleFormat {
  WaveSampleKind kind = WaveSampleKind::kSigned16;
  uint32_t frameBytes = kFrameBytes;
  // Where the second channel's sample lies in a frame; 0 for one channel,
  // whose samples then fill both preview channels.
  uint32_t secondAt = 2;
};

// The tag a format stands for: an extensible format's sub-format, when its
// further bytes hold one.
uint16_t WaveEffectiveTag(const ZcWaveData& sound) {
  const auto tag = static_cast<uint16_t>(sound.formatTag);
  if (tag != kTagExtensible) return tag;
  const ZcWaveArray<uint8_t>& extra = sound.formatExtra;
  if (extra.Count() < kSubFormatAt + 16 ||
      std::memcmp(extra.Data() + kSubFormatAt + 2, kSubFormatTail, sizeof kSubFormatTail) != 0) {
    return tag;
  }
  return static_cast<uint16_t>(extra[kSubFormatAt] | extra[kSubFormatAt + 1] << 8);
}

// The layout the kept format fields declare (16-bit stereo when no format
// chunk has been read); false with the alert's text when the reader does not
// decode it.
bool WaveSampleFormatOf(const ZcWaveData& sound, WaveSampleFormat& format, std::string& refusal) {
  if (sound.formatChunkSize < kFormatFieldBytes) return true;
  const uint16_t tag = WaveEffectiveTag(sound);
  const int32_t bits = sound.bitsPerSample;
  if (tag != kTagPcm && tag != kTagFloat) {
    refusal = "WAVE samples of format " + std::to_string(tag) + " are not decoded";
    return false;
  }
  const bool floats = tag == kTagFloat;
  if (floats ? bits != 32 : bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    refusal = "WAVE samples of " + std::to_string(bits) + " bits are not decoded";
    return false;
  }
  if (sound.channels < 1) {
    refusal = "WAVE sound of " + std::to_string(sound.channels) + " channels is not decoded";
    return false;
  }
  const auto sampleBytes = static_cast<uint32_t>(bits / 8);
  static constexpr WaveSampleKind kIntegers[] = {WaveSampleKind::kUnsigned8, WaveSampleKind::kSigned16,
                                                 WaveSampleKind::kSigned24, WaveSampleKind::kSigned32};
  format.kind = floats ? WaveSampleKind::kFloat32 : kIntegers[sampleBytes - 1];
  format.frameBytes = sampleBytes * static_cast<uint32_t>(sound.channels);
  format.secondAt = sound.channels > 1 ? sampleBytes : 0;
  return true;
}

// One sample as the preview's 16-bit value: the top sixteen bits of an
// integer sample (8-bit samples are centred on 128), a float scaled by 32768
// to the nearest value within 16 bits (not a number: 0).
template <WaveSampleKind kKind>
int16_t PreviewSample(const uint8_t* at) {
  switch (kKind) {
    case WaveSampleKind::kUnsigned8:
      return static_cast<int16_t>((at[0] - 128) * 256);
    case WaveSampleKind::kSigned16:
      return static_cast<int16_t>(at[0] | at[1] << 8);
    case WaveSampleKind::kSigned24:
      return static_cast<int16_t>(at[1] | at[2] << 8);
    case WaveSampleKind::kSigned32:
      return static_cast<int16_t>(at[2] | at[3] << 8);
    case WaveSampleKind::kFloat32: {
      float value = 0.0f;
      std::memcpy(&value, at, sizeof value);
      if (std::isnan(value)) return 0;
      return static_cast<int16_t>(std::clamp(std::floor(value * 32768.0 + 0.5), -32768.0, 32767.0));
    }
  }
  return 0;
}

// The first two channels of `count` frames into the preview's two channels.
// The three blocks never overlap; saying so lets the compiler split many
// frames at a time.
template <WaveSampleKind kKind>
void SplitFramesOf(const uint8_t* __restrict frames, uint32_t count, uint32_t frameBytes, uint32_t secondAt,
                   int16_t* __restrict left, int16_t* __restrict right) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* frame = frames + size_t{i} * frameBytes;
    left[i] = PreviewSample<kKind>(frame);
    right[i] = PreviewSample<kKind>(frame + secondAt);
  }
}

void SplitFrames(const WaveSampleFormat& format, const uint8_t* frames, uint32_t count, int16_t* left,
                 int16_t* right) {
  const uint32_t bytes = format.frameBytes;
  const uint32_t second = format.secondAt;
  switch (format.kind) {
    case WaveSampleKind::kUnsigned8:
      return SplitFramesOf<WaveSampleKind::kUnsigned8>(frames, count, bytes, second, left, right);
    case WaveSampleKind::kSigned16:
      // 16-bit stereo, the common case, with its layout known to the compiler.
      if (bytes == kFrameBytes && second == 2) {
        return SplitFramesOf<WaveSampleKind::kSigned16>(frames, count, kFrameBytes, 2, left, right);
      }
      return SplitFramesOf<WaveSampleKind::kSigned16>(frames, count, bytes, second, left, right);
    case WaveSampleKind::kSigned24:
      return SplitFramesOf<WaveSampleKind::kSigned24>(frames, count, bytes, second, left, right);
    case WaveSampleKind::kSigned32:
      return SplitFramesOf<WaveSampleKind::kSigned32>(frames, count, bytes, second, left, right);
    case WaveSampleKind::kFloat32:
      return SplitFramesOf<WaveSampleKind::kFloat32>(frames, count, bytes, second, left, right);
  }
}

class WaveStreamReader {
 public:
  WaveStreamReader(ZcStream& stream, ZcWaveData& sound, ZcImage& picture, ZcProgressMgr* progress)
      : m_Stream(stream), m_Sound(sound), m_Picture(picture), m_Progress(progress) {}

  WaveReadOutcome Run();

 private:
  // Reads the next chunk; false when the walk must end here.
  bool ReadChunk(uint64_t& walked);
  void ReadFormat(const uint8_t (&id)[4], uint32_t size, uint32_t body);
  void ReadData(const uint8_t (&id)[4], uint32_t size, uint32_t body);
  // Room in both channels for `total` frames and the margin; false after
  // the allocation alert.
  bool MakeRoom(int64_t total);
  void ReadFrames(uint32_t first, uint32_t frames, const WaveSampleFormat& format, CodecProgress& report);
  void Refuse(const std::string& refusal);
  void DrawSound();
  void Draw(const WaveInfoLine& line) { DrawWaveInfoLine(m_Text, m_Picture, line); }

  ZcStream& m_Stream;
  ZcWaveData& m_Sound;
  ZcImage& m_Picture;
  ZcProgressMgr* m_Progress;
  ZcRichText m_Text;
  WaveReadOutcome m_Outcome;
  bool m_DataRead = false;   // a data chunk's frames were taken: the sound is drawn at the end
  bool m_Refused = false;    // a data chunk's format was refused, and the user told
  int64_t m_DataBytes = 0;   // the frame bytes of the data chunks taken so far
  // The frames of one block, kept from chunk to chunk; wiped when it goes.
  std::vector<uint8_t, ZcSecureAllocator<uint8_t>> m_Block;
};

WaveReadOutcome WaveStreamReader::Run() {
  m_Stream.SetLittleEndian(true);
  const bool headWhole = StreamBytesLeft(m_Stream) >= 12;
  ReadBlockZeroFilled(m_Stream, m_Sound.riffId, 4);
  m_Sound.riffSize = headWhole ? m_Stream.ReadUInt32() : 0;
  ReadBlockZeroFilled(m_Stream, m_Sound.formType, 4);
  // A read replaces the kept sound from its start, whether or not a data
  // chunk follows.
  m_Sound.sampleCount = 0;
  m_Sound.firstChannel.Release();
  m_Sound.secondChannel.Release();
  m_Outcome.whole = headWhole;

  // The RIFF size counts the form type, read above.
  uint64_t walked = 4;
  while (walked < m_Sound.riffSize) {
    if (!ReadChunk(walked)) {
      m_Outcome.whole = false;
      break;
    }
  }
  // The count, the plot and the average are drawn once, for the whole sound:
  // a file of many data chunks is not drawn again at each of them.
  if (m_DataRead) DrawSound();
  if (m_Refused) m_Outcome.whole = false;
  return m_Outcome;
}

bool WaveStreamReader::ReadChunk(uint64_t& walked) {
  if (StreamBytesLeft(m_Stream) < kChunkHeadBytes) return false;
  uint8_t id[4];
  ReadBlockZeroFilled(m_Stream, id, 4);
  const uint32_t size = m_Stream.ReadUInt32();
  const int64_t left = StreamBytesLeft(m_Stream);
  const uint32_t body = size <= left ? size : static_cast<uint32_t>(left);
  if (std::memcmp(id, kFormatId, 4) == 0 && body >= kFormatFieldBytes) {
    ReadFormat(id, size, body);
  } else if (std::memcmp(id, kDataId, 4) == 0) {
    ReadData(id, size, body);
  } else {
    m_Stream.Skip(body);
  }
  if (body < size) return false;
  // RIFF pads a body of odd size to an even one; the pad byte is not part
  // of the size (a last one may be missing).
  const uint32_t pad = size & 1;
  m_Stream.Skip(pad);
  walked += kChunkHeadBytes + uint64_t{size} + pad;
  return true;
}

void WaveStreamReader::ReadFormat(const uint8_t (&id)[4], uint32_t size, uint32_t body) {
  std::memcpy(m_Sound.formatChunkId, id, 4);
  m_Sound.formatChunkSize = size;
  m_Sound.formatTag = m_Stream.ReadInt16();
  m_Sound.channels = m_Stream.ReadInt16();
  m_Sound.sampleRate = m_Stream.ReadUInt32();
  m_Sound.bytesPerSecond = m_Stream.ReadUInt32();
  m_Sound.blockSize = m_Stream.ReadUInt16();
  m_Sound.bitsPerSample = m_Stream.ReadInt16();
  const uint32_t extra = body - kFormatFieldBytes;
  m_Sound.formatExtra.Release();
  if (extra != 0) {
    if (ZcCheckAllocation(extra, StreamBytesLeft(m_Stream), ZcAllocationKind::kMemory) &&
        m_Sound.formatExtra.Resize(extra)) {
      ReadBlockZeroFilled(m_Stream, m_Sound.formatExtra.Data(), extra);
    } else {
      m_Stream.Skip(extra);
      m_Outcome.whole = false;
    }
  }
  for (const WaveInfoLine& line : WaveFormatLines(m_Sound, m_Stream.FileNameRef())) Draw(line);
}

void WaveStreamReader::ReadData(const uint8_t (&id)[4], uint32_t size, uint32_t body) {
  std::memcpy(m_Sound.dataChunkId, id, 4);
  m_Sound.dataChunkSize = size;
  WaveSampleFormat format;
  std::string refusal;
  if (!WaveSampleFormatOf(m_Sound, format, refusal)) {
    Refuse(refusal);
    m_Stream.Skip(body);
    return;
  }
  const uint32_t first = m_Sound.sampleCount;
  const uint32_t frames = body / format.frameBytes;
  const int64_t total = int64_t{first} + frames;
  m_DataBytes += int64_t{frames} * format.frameBytes;
  if (!MakeRoom(total)) {
    m_Stream.Skip(body);
    m_Outcome.whole = false;
    return;
  }
  m_Sound.sampleCount = static_cast<uint32_t>(total);
  m_DataRead = true;
  {
    ZcProgressMgr* manager = m_Progress != nullptr ? m_Progress : GetProgressMgr();
    CodecProgress report(manager, "Loading Wave", static_cast<int32_t>(total));
    ReadFrames(first, frames, format, report);
    if (report.Cancelled()) m_Outcome.cancelled = true;
  }
  // The bytes after the last whole frame belong to no frame.
  m_Stream.Skip(body - frames * format.frameBytes);
}

bool WaveStreamReader::MakeRoom(int64_t total) {
  const int64_t needed = total + kChannelMargin;
  const int64_t capacity = m_Sound.firstChannel.Capacity();
  if (needed > capacity) {
    // The first chunk's frames are held exactly; the channels of a file of
    // many chunks grow by half again, so that each frame is copied a few
    // times at most. Every 16-bit value held came from at least one byte of
    // the file, so a channel stays within twice what the file supplied (and
    // the margin), the headroom within twice that.
    int64_t room = needed;
    int64_t allowed = ZcSizeProduct(m_DataBytes + kChannelMargin, sizeof(int16_t));
    if (capacity != 0) {
      room = std::max(needed, std::min(capacity + capacity / 2, kZcAllocationCap / int64_t{sizeof(int16_t)}));
      allowed *= 2;
    }
    if (!ZcCheckAllocation(ZcSizeProduct(room, sizeof(int16_t)), allowed, ZcAllocationKind::kMemory) ||
        !m_Sound.firstChannel.Reserve(static_cast<uint32_t>(room)) ||
        !m_Sound.secondChannel.Reserve(static_cast<uint32_t>(room))) {
      return false;
    }
  }
  const auto count = static_cast<uint32_t>(needed);
  return m_Sound.firstChannel.Resize(count) && m_Sound.secondChannel.Resize(count);
}

void WaveStreamReader::ReadFrames(uint32_t first, uint32_t frames, const WaveSampleFormat& format,
                                  CodecProgress& report) {
  const uint32_t perBlock = std::max<uint32_t>(1, kBlockBytes / format.frameBytes);
  const size_t blockBytes = size_t{std::min(perBlock, frames)} * format.frameBytes;
  if (m_Block.size() < blockBytes) m_Block.resize(blockBytes);
  int16_t* left = m_Sound.firstChannel.Data() + first;
  int16_t* right = m_Sound.secondChannel.Data() + first;
  for (uint32_t done = 0; done < frames;) {
    const uint32_t count = std::min(frames - done, perBlock);
    ReadBlockZeroFilled(m_Stream, m_Block.data(), count * format.frameBytes);
    // One step every 1024 frames of the chunk, at the frame it names.
    for (uint32_t at = 0; at < count;) {
      const uint32_t frame = done + at;
      if (frame % kFramesPerStep == 0) report.Step(static_cast<int32_t>(frame));
      const uint32_t end = std::min(count, at + kFramesPerStep - frame % kFramesPerStep);
      SplitFrames(format, m_Block.data() + size_t{at} * format.frameBytes, end - at, left + frame, right + frame);
      at = end;
    }
    done += count;
  }
}

void WaveStreamReader::Refuse(const std::string& refusal) {
  m_Outcome.whole = false;
  if (m_Refused) return;
  m_Refused = true;
  ShowMessage(ZcString(refusal.c_str()), m_Stream.FileNameRef(), kMessageAlert, 0);
}

void WaveStreamReader::DrawSound() {
  Draw(WaveSamplesLine(m_Sound.sampleCount));
  const int16_t* left = m_Sound.firstChannel.Data();
  DrawWavePlot(m_Picture, left, m_Sound.sampleCount);
  DrawWavePeriodAverage(m_Picture, WavePeriodAverage(m_Sound.sampleRate, left, m_Sound.sampleCount));
}

}  // namespace

WaveReadOutcome ReadWaveStream(ZcStream& stream, ZcWaveData& sound, ZcImage& picture, ZcProgressMgr* progress) {
  WaveStreamReader reader(stream, sound, picture, progress);
  return reader.Run();
}
