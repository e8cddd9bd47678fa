#include "codecs/more/WaveReader.h"

#include <algorithm>
#include <cstring>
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
// Frames read in one block: a whole number of progress steps.
constexpr uint32_t kFramesPerBlock = 16 * kFramesPerStep;

// Frames of two little-endian 16-bit values into the two channels. The
// three blocks never overlap; saying so lets the compiler split many frames
// at a time.
void SplitFrames(const uint8_t* __restrict frames, uint32_t count, int16_t* __restrict left,
                 int16_t* __restrict right) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* frame = frames + i * kFrameBytes;
    left[i] = static_cast<int16_t>(frame[0] | frame[1] << 8);
    right[i] = static_cast<int16_t>(frame[2] | frame[3] << 8);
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
  void ReadFrames(uint32_t first, uint32_t frames, CodecProgress& report);
  void Draw(const WaveInfoLine& line) { DrawWaveInfoLine(m_Text, m_Picture, line); }

  ZcStream& m_Stream;
  ZcWaveData& m_Sound;
  ZcImage& m_Picture;
  ZcProgressMgr* m_Progress;
  ZcRichText m_Text;
  WaveReadOutcome m_Outcome;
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
  const uint32_t first = m_Sound.sampleCount;
  const uint32_t frames = body / kFrameBytes;
  // Every frame held came from the file (4 bytes each), so the channels
  // (2 bytes a frame and the margin) stay within what it supplied.
  const int64_t total = int64_t{first} + frames;
  const int64_t channelBytes = ZcSizeProduct(total + kChannelMargin, sizeof(int16_t));
  const int64_t supplied = ZcSizeProduct(total, kFrameBytes) + kChannelMargin * sizeof(int16_t);
  if (!ZcCheckAllocation(channelBytes, supplied, ZcAllocationKind::kMemory) ||
      !m_Sound.firstChannel.Resize(static_cast<uint32_t>(total) + kChannelMargin) ||
      !m_Sound.secondChannel.Resize(static_cast<uint32_t>(total) + kChannelMargin)) {
    m_Stream.Skip(body);
    m_Outcome.whole = false;
    return;
  }
  m_Sound.sampleCount = static_cast<uint32_t>(total);
  Draw(WaveSamplesLine(m_Sound.sampleCount));
  {
    ZcProgressMgr* manager = m_Progress != nullptr ? m_Progress : GetProgressMgr();
    CodecProgress report(manager, "Loading Wave", static_cast<int32_t>(total));
    ReadFrames(first, frames, report);
    if (report.Cancelled()) m_Outcome.cancelled = true;
  }
  // The bytes after the last whole frame belong to no frame.
  m_Stream.Skip(body - frames * kFrameBytes);

  const int16_t* left = m_Sound.firstChannel.Data();
  DrawWavePlot(m_Picture, left, m_Sound.sampleCount);
  DrawWavePeriodAverage(m_Picture, WavePeriodAverage(m_Sound.sampleRate, left, m_Sound.sampleCount));
}

void WaveStreamReader::ReadFrames(uint32_t first, uint32_t frames, CodecProgress& report) {
  uint8_t block[kFramesPerBlock * kFrameBytes];
  int16_t* left = m_Sound.firstChannel.Data() + first;
  int16_t* right = m_Sound.secondChannel.Data() + first;
  for (uint32_t done = 0; done < frames;) {
    const uint32_t count = std::min(frames - done, kFramesPerBlock);
    ReadBlockZeroFilled(m_Stream, block, count * kFrameBytes);
    // A block starts on a step: one step every 1024 frames of the chunk.
    for (uint32_t step = 0; step < count; step += kFramesPerStep) {
      report.Step(static_cast<int32_t>(done + step));
      const uint32_t end = std::min(count, step + kFramesPerStep);
      SplitFrames(block + step * kFrameBytes, end - step, left + done + step, right + done + step);
    }
    done += count;
  }
  ZcSecureZero(block, sizeof block);
}

}  // namespace

WaveReadOutcome ReadWaveStream(ZcStream& stream, ZcWaveData& sound, ZcImage& picture, ZcProgressMgr* progress) {
  WaveStreamReader reader(stream, sound, picture, progress);
  return reader.Run();
}
