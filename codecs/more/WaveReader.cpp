#include "codecs/more/WaveReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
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
#include "text/ZcRichText.h"

using wave_layout::kChunkHeadBytes;
using wave_layout::kFormatFieldBytes;
using wave_layout::kFrameBytes;
using wave_layout::kFramesPerStep;
using wave_layout::kTagPcm;

namespace {

// The layouts of WAVE a file's first four bytes name. The reader unpacks
// RIFF's little-endian chunks of 32-bit sizes; the others it refuses by
// name: RF64 and BW64 keep their true sizes past 4 GB in a "ds64" chunk
// (their 32-bit sizes stand at 0xFFFFFFFF), RIFX is RIFF in big-endian
// numbers.
struct WaveLayout {
  char id[5];
  const char* refusal;  // null for the layout read
};
constexpr WaveLayout kWaveLayouts[] = {
    {"RIFF", nullptr},
    {"RF64", "WAVE in the RF64 layout is not decoded"},
    {"BW64", "WAVE in the BW64 layout is not decoded"},
    {"RIFX", "Big-endian WAVE (RIFX) is not decoded"},
};

const WaveLayout* WaveLayoutOf(const uint8_t* id) {
  for (const WaveLayout& layout : kWaveLayouts) {
    if (std::memcmp(id, layout.id, 4) == 0) return &layout;
  }
  return nullptr;
}

constexpr uint8_t kFormatId[4] = {'f', 'm', 't', ' '};
constexpr uint8_t kDataId[4] = {'d', 'a', 't', 'a'};
// The channels hold this many entries beyond the last frame.
constexpr uint32_t kChannelMargin = 256;
// The bytes read from the stream at a time, and of frames split at a time
// (a larger frame is split alone).
constexpr uint32_t kBlockBytes = 64 * 1024;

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
  // log2 of frameBytes when that is a power of two (the usual frames are),
  // else -1: a file of many small chunks then counts their frames without
  // a division each.
  int32_t frameShift = 2;
};

// The whole frames of `bytes` bytes.
uint32_t WaveFramesIn(uint32_t bytes, const WaveSampleFormat& format) {
  return format.frameShift >= 0 ? bytes >> format.frameShift : bytes / format.frameBytes;
}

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
  int32_t shift = 0;
  while ((1u << shift) < format.frameBytes) ++shift;
  format.frameShift = (1u << shift) == format.frameBytes ? shift : -1;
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

uint16_t WaveLe16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

uint32_t WaveLe32(const uint8_t* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

// The stream's bytes taken a block at a time, so that a file of many small
// chunks costs no stream call per chunk. The block may hold decrypted sound:
// it is wiped when it grows and when it goes.
class WaveByteWindow {
 public:
  explicit WaveByteWindow(ZcStream& stream) : m_Stream(stream), m_Position(stream.Tell()), m_Size(stream.GetSize()) {}

  // The bytes between the walk's position and the end of the stream.
  uint32_t Left() const { return m_Position < m_Size ? m_Size - m_Position : 0; }

  // The next `count` bytes (at most Left()) side by side, valid until the
  // next call; the position moves past them.
  const uint8_t* Take(uint32_t count) {
    if (m_End - m_At < count) Refill(count);
    const uint8_t* bytes = m_Block.data() + m_At;
    m_At += count;
    m_Position += count;
    return bytes;
  }
  // Copies the next `count` bytes; those past the end of the stream are
  // zero and set its end-of-data flag, as a short read does.
  void Read(void* buffer, uint32_t count);
  // The bytes the block holds from the position on, `count` of them.
  const uint8_t* Held(uint32_t& count) const {
    count = m_End - m_At;
    return m_Block.data() + m_At;
  }
  // Passes over `count` bytes; asking for more than the stream holds sets
  // its end-of-data flag.
  void Skip(uint32_t count) {
    if (m_End - m_At < count) return SkipPastBlock(count);
    m_At += count;
    m_Position += count;
  }
  // Leaves the stream where the walk stopped, as if nothing had been read
  // ahead.
  void Settle();

 private:
  // Moves what the block still holds to its front and fills the rest, so
  // that it holds at least `count` bytes.
  void Refill(uint32_t count);
  void SkipPastBlock(uint32_t count);

  ZcStream& m_Stream;
  uint32_t m_Position;  // of the walk, in the stream: the byte at m_At
  uint32_t m_Size;
  std::vector<uint8_t, ZcSecureAllocator<uint8_t>> m_Block;
  uint32_t m_At = 0;
  uint32_t m_End = 0;
};

void WaveByteWindow::Read(void* buffer, uint32_t count) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  const uint32_t there = std::min(count, Left());
  const uint32_t held = std::min(there, m_End - m_At);
  if (held != 0) std::memcpy(bytes, m_Block.data() + m_At, held);
  m_At += held;
  // A long read goes past the block, straight from the stream.
  ReadBlockZeroFilled(m_Stream, bytes + held, there - held);
  m_Position += there;
  if (there == count) return;
  std::memset(bytes + there, 0, count - there);
  m_Stream.SetEndOfData();
}

void WaveByteWindow::SkipPastBlock(uint32_t count) {
  const uint32_t there = std::min(count, Left());
  const uint32_t held = std::min(there, m_End - m_At);
  m_At += held;
  if (there > held) m_Stream.Skip(there - held);
  m_Position += there;
  if (there != count) m_Stream.SetEndOfData();
}

void WaveByteWindow::Settle() {
  if (m_At != m_End) m_Stream.Seek(m_Position);
  m_At = 0;
  m_End = 0;
}

void WaveByteWindow::Refill(uint32_t count) {
  const uint32_t kept = m_End - m_At;
  const uint32_t unread = Left() - kept;
  const size_t wanted = std::max(count, std::min(kBlockBytes, Left()));
  if (m_Block.size() < wanted) m_Block.resize(wanted);
  std::memmove(m_Block.data(), m_Block.data() + m_At, kept);
  m_At = 0;
  const auto fill = static_cast<uint32_t>(std::min<size_t>(m_Block.size() - kept, unread));
  ReadBlockZeroFilled(m_Stream, m_Block.data() + kept, fill);
  m_End = kept + fill;
}

// Whether frames `first` to `first` + `count` - 1 of the sound hold one
// that a progress step names.
bool HoldsStep(uint32_t first, uint32_t count) {
  return count != 0 && (first % kFramesPerStep == 0 || first % kFramesPerStep + count > kFramesPerStep);
}

class WaveStreamReader {
 public:
  WaveStreamReader(ZcStream& stream, ZcWaveData& sound, ZcImage* picture, ZcProgressMgr* progress)
      : m_Stream(stream), m_Sound(sound), m_Picture(picture), m_Progress(progress), m_Bytes(stream) {}

  WaveReadOutcome Run();

 private:
  // Reads the next chunk; false when the walk must end here.
  bool ReadChunk(uint64_t& walked);
  void ReadFormat(const uint8_t (&id)[4], uint32_t size, uint32_t body);
  void ReadData(const uint8_t (&id)[4], uint32_t size, uint32_t body);
  // The layout of the data chunks to come, from the kept format fields.
  void TakeSampleFormat();
  // Room in both channels for `total` frames and the margin; false after
  // the allocation alert.
  bool MakeRoom(int64_t total);
  void ReadFrames(uint32_t first, uint32_t frames);
  // Splits `count` frames at `bytes` into the channels from frame `first`
  // on, with the progress steps among them.
  void SplitHeldFrames(uint32_t first, const uint8_t* bytes, uint32_t count);
  // Takes the data chunks that follow one another whole in the block, as
  // ReadChunk would one at a time but in one tight loop: a file of many
  // small chunks spends its time here. Stops at any other chunk, at one
  // that runs past the block, when the channels must grow, and unless a
  // data chunk was taken and the format is decoded.
  void TakeHeldDataChunks(uint64_t& walked);
  void Step(uint32_t frame);
  void Refuse();
  void DrawSound();
  void Draw(const WaveInfoLine& line) {
    if (m_Picture != nullptr) DrawWaveInfoLine(m_Text, *m_Picture, line);
  }

  ZcStream& m_Stream;
  ZcWaveData& m_Sound;
  ZcImage* m_Picture;  // null: nothing is drawn
  ZcProgressMgr* m_Progress;
  WaveByteWindow m_Bytes;
  ZcRichText m_Text;
  WaveReadOutcome m_Outcome;
  WaveSampleFormat m_Format;
  uint32_t m_FramesPerBlock = 1;  // taken and split at a time: a block's worth, at least one
  std::string m_Refusal;     // why the data chunks to come are not decoded; empty when they are
  bool m_DataRead = false;   // a data chunk's frames were taken: the sound is drawn at the end
  bool m_Refused = false;    // a data chunk's format was refused, and the user told
  int64_t m_DataBytes = 0;   // the frame bytes of the data chunks taken so far
  // One report for the whole sound, begun at the first data chunk taken; its
  // step count follows the frames taken so far.
  std::optional<CodecProgress> m_Report;
  int32_t m_ReportSteps = 0;
};

WaveReadOutcome WaveStreamReader::Run() {
  m_Stream.SetLittleEndian(true);
  const bool headWhole = m_Bytes.Left() >= 12;
  uint8_t id[4];
  m_Bytes.Read(id, 4);
  // A layout the reader does not unpack is refused before anything is
  // kept or drawn: its sizes are not the chunks'.
  const WaveLayout* layout = WaveLayoutOf(id);
  if (layout != nullptr && layout->refusal != nullptr) {
    ShowMessage(ZcString(layout->refusal), m_Stream.FileNameRef(), kMessageAlert, 0);
    m_Bytes.Settle();
    return m_Outcome;
  }
  std::memcpy(m_Sound.riffId, id, 4);
  m_Sound.riffSize = 0;
  if (headWhole) {
    uint8_t size[4];
    m_Bytes.Read(size, 4);
    m_Sound.riffSize = WaveLe32(size);
  }
  m_Bytes.Read(m_Sound.formType, 4);
  // A read replaces the kept sound from its start, whether or not a data
  // chunk follows.
  m_Sound.sampleCount = 0;
  m_Sound.firstChannel.Release();
  m_Sound.secondChannel.Release();
  m_Outcome.whole = headWhole;
  TakeSampleFormat();

  // The RIFF size counts the form type, read above.
  uint64_t walked = 4;
  while (walked < m_Sound.riffSize) {
    TakeHeldDataChunks(walked);
    if (walked >= m_Sound.riffSize) break;
    if (!ReadChunk(walked)) {
      m_Outcome.whole = false;
      break;
    }
  }
  m_Bytes.Settle();
  if (m_Report) {
    m_Outcome.cancelled = m_Report->Cancelled();
    m_Report.reset();
  }
  if (m_DataRead) {
    // The channels grew with headroom; they end at the margin past the
    // last frame.
    const uint32_t count = m_Sound.sampleCount + kChannelMargin;
    m_Sound.firstChannel.Resize(count);
    m_Sound.secondChannel.Resize(count);
    // The count, the plot and the average are drawn once, for the whole
    // sound: a file of many data chunks is not drawn again at each of them.
    DrawSound();
  }
  if (m_Refused) m_Outcome.whole = false;
  return m_Outcome;
}

bool WaveStreamReader::ReadChunk(uint64_t& walked) {
  if (m_Bytes.Left() < kChunkHeadBytes) return false;
  const uint8_t* head = m_Bytes.Take(kChunkHeadBytes);
  uint8_t id[4];
  std::memcpy(id, head, 4);
  const uint32_t size = WaveLe32(head + 4);
  const uint32_t body = std::min(size, m_Bytes.Left());
  if (std::memcmp(id, kFormatId, 4) == 0 && body >= kFormatFieldBytes) {
    ReadFormat(id, size, body);
  } else if (std::memcmp(id, kDataId, 4) == 0) {
    ReadData(id, size, body);
  } else {
    m_Bytes.Skip(body);
  }
  if (body < size) return false;
  // RIFF pads a body of odd size to an even one; the pad byte is not part
  // of the size (a last one may be missing).
  const uint32_t pad = size & 1;
  m_Bytes.Skip(pad);
  walked += kChunkHeadBytes + uint64_t{size} + pad;
  return true;
}

void WaveStreamReader::ReadFormat(const uint8_t (&id)[4], uint32_t size, uint32_t body) {
  std::memcpy(m_Sound.formatChunkId, id, 4);
  m_Sound.formatChunkSize = size;
  const uint8_t* fields = m_Bytes.Take(kFormatFieldBytes);
  m_Sound.formatTag = static_cast<int16_t>(WaveLe16(fields));
  m_Sound.channels = static_cast<int16_t>(WaveLe16(fields + 2));
  m_Sound.sampleRate = WaveLe32(fields + 4);
  m_Sound.bytesPerSecond = WaveLe32(fields + 8);
  m_Sound.blockSize = WaveLe16(fields + 12);
  m_Sound.bitsPerSample = static_cast<int16_t>(WaveLe16(fields + 14));
  const uint32_t extra = body - kFormatFieldBytes;
  m_Sound.formatExtra.Release();
  if (extra != 0) {
    if (ZcCheckAllocation(extra, m_Bytes.Left(), ZcAllocationKind::kMemory) && m_Sound.formatExtra.Resize(extra)) {
      m_Bytes.Read(m_Sound.formatExtra.Data(), extra);
    } else {
      m_Bytes.Skip(extra);
      m_Outcome.whole = false;
    }
  }
  TakeSampleFormat();
  for (const WaveInfoLine& line : WaveFormatLines(m_Sound, m_Stream.FileNameRef())) Draw(line);
}

void WaveStreamReader::TakeSampleFormat() {
  m_Format = WaveSampleFormat();
  m_Refusal.clear();
  WaveSampleFormatOf(m_Sound, m_Format, m_Refusal);
  m_FramesPerBlock = std::max<uint32_t>(1, kBlockBytes / m_Format.frameBytes);
}

void WaveStreamReader::ReadData(const uint8_t (&id)[4], uint32_t size, uint32_t body) {
  std::memcpy(m_Sound.dataChunkId, id, 4);
  m_Sound.dataChunkSize = size;
  if (body > 0) m_Outcome.dataHeld = true;
  if (!m_Refusal.empty()) {
    Refuse();
    m_Bytes.Skip(body);
    return;
  }
  const uint32_t frameBytes = m_Format.frameBytes;
  const uint32_t first = m_Sound.sampleCount;
  const uint32_t frames = WaveFramesIn(body, m_Format);
  const int64_t total = int64_t{first} + frames;
  m_DataBytes += int64_t{frames} * frameBytes;
  if (!MakeRoom(total)) {
    m_Bytes.Skip(body);
    m_Outcome.whole = false;
    return;
  }
  m_Sound.sampleCount = static_cast<uint32_t>(total);
  m_DataRead = true;
  if (!m_Report) {
    m_ReportSteps = static_cast<int32_t>(total);
    m_Report.emplace(m_Progress != nullptr ? m_Progress : GetProgressMgr(), "Loading Wave", m_ReportSteps);
  }
  ReadFrames(first, frames);
  // The bytes after the last whole frame belong to no frame.
  m_Bytes.Skip(body - frames * frameBytes);
}

bool WaveStreamReader::MakeRoom(int64_t total) {
  const int64_t needed = total + kChannelMargin;
  // Between two growths both channels count every entry of their blocks.
  if (needed <= m_Sound.firstChannel.Count() && needed <= m_Sound.secondChannel.Count()) return true;
  // The first chunk's frames are held exactly; the channels of a file of
  // many chunks grow by half again, so that each frame is copied a few
  // times at most. Every 16-bit value held came from at least one byte of
  // the file, so a channel stays within twice what the file supplied (and
  // the margin), the headroom within twice that.
  const int64_t capacity = m_Sound.firstChannel.Capacity();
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
  const auto count = static_cast<uint32_t>(room);
  return m_Sound.firstChannel.Resize(count) && m_Sound.secondChannel.Resize(count);
}

void WaveStreamReader::ReadFrames(uint32_t first, uint32_t frames) {
  for (uint32_t done = 0; done < frames;) {
    const uint32_t count = std::min(frames - done, m_FramesPerBlock);
    SplitHeldFrames(first + done, m_Bytes.Take(count * m_Format.frameBytes), count);
    done += count;
  }
}

void WaveStreamReader::SplitHeldFrames(uint32_t first, const uint8_t* bytes, uint32_t count) {
  const uint32_t frameBytes = m_Format.frameBytes;
  int16_t* left = m_Sound.firstChannel.Data();
  int16_t* right = m_Sound.secondChannel.Data();
  // One step every 1024 frames of the sound, at the frame it names.
  for (uint32_t at = 0; at < count;) {
    const uint32_t frame = first + at;
    if (frame % kFramesPerStep == 0) Step(frame);
    const uint32_t end = std::min(count, at + kFramesPerStep - frame % kFramesPerStep);
    SplitFrames(m_Format, bytes + size_t{at} * frameBytes, end - at, left + frame, right + frame);
    at = end;
  }
}

void WaveStreamReader::TakeHeldDataChunks(uint64_t& walked) {
  if (!m_Report || !m_Refusal.empty()) return;
  uint32_t held = 0;
  const uint8_t* const start = m_Bytes.Held(held);
  const uint8_t* at = start;
  const uint8_t* const end = start + held;
  int16_t* left = m_Sound.firstChannel.Data();
  int16_t* right = m_Sound.secondChannel.Data();
  // Frames the channels take without growing.
  const uint32_t room = std::min(m_Sound.firstChannel.Count(), m_Sound.secondChannel.Count()) - kChannelMargin;
  while (walked < m_Sound.riffSize && end - at >= kChunkHeadBytes && std::memcmp(at, kDataId, 4) == 0) {
    const uint32_t size = WaveLe32(at + 4);
    const uint64_t whole = kChunkHeadBytes + uint64_t{size} + (size & 1);
    const uint32_t frames = WaveFramesIn(size, m_Format);
    const uint32_t first = m_Sound.sampleCount;
    if (whole > static_cast<uint64_t>(end - at) || frames > room - first) break;
    // The data chunk id already stands as "data", from the chunk that began
    // the report.
    m_Sound.dataChunkSize = size;
    m_DataBytes += int64_t{frames} * m_Format.frameBytes;
    m_Sound.sampleCount = first + frames;
    // Most small chunks hold no step: their frames go straight to the
    // channels.
    if (HoldsStep(first, frames)) {
      SplitHeldFrames(first, at + kChunkHeadBytes, frames);
    } else {
      SplitFrames(m_Format, at + kChunkHeadBytes, frames, left + first, right + first);
    }
    at += whole;
    walked += whole;
  }
  m_Bytes.Take(static_cast<uint32_t>(at - start));
}

void WaveStreamReader::Step(uint32_t frame) {
  const auto steps = static_cast<int32_t>(m_Sound.sampleCount);
  if (steps != m_ReportSteps) {
    m_ReportSteps = steps;
    m_Report->SetStepCount(steps);
  }
  m_Report->Step(static_cast<int32_t>(frame));
}

void WaveStreamReader::Refuse() {
  m_Outcome.whole = false;
  if (m_Refused) return;
  m_Refused = true;
  ShowMessage(ZcString(m_Refusal.c_str()), m_Stream.FileNameRef(), kMessageAlert, 0);
}

void WaveStreamReader::DrawSound() {
  Draw(WaveSamplesLine(m_Sound.sampleCount));
  const int16_t* left = m_Sound.firstChannel.Data();
  const std::vector<double> average = WavePeriodAverage(m_Sound.sampleRate, left, m_Sound.sampleCount);
  if (m_Picture == nullptr) return;
  DrawWavePlot(*m_Picture, left, m_Sound.sampleCount);
  DrawWavePeriodAverage(*m_Picture, average);
}

}  // namespace

bool NamesWaveLayout(const uint8_t* id) { return WaveLayoutOf(id) != nullptr; }

WaveReadOutcome ReadWaveStream(ZcStream& stream, ZcWaveData& sound, ZcImage* picture, ZcProgressMgr* progress) {
  WaveStreamReader reader(stream, sound, picture, progress);
  return reader.Run();
}
