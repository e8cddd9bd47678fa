#include "codecs/more/WaveWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "codecs/common/CodecProgress.h"
#include "codecs/more/ZcWaveData.h"
#include "foundation/ZcNumeric.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcString.h"

using wave_layout::kChunkHeadBytes;
using wave_layout::kFormatFieldBytes;
using wave_layout::kFrameBytes;
using wave_layout::kFramesPerStep;
using wave_layout::kTagPcm;

namespace {

// The frames written: 16-bit PCM, two channels.
constexpr int16_t kChannelsWritten = 2;
constexpr int16_t kBitsWritten = 16;

constexpr int32_t kHumPasses = 2;
// The double nearest 1/60: one period of 60 Hz in seconds.
constexpr double kHumPeriod = 1.0 / 60.0;
constexpr double kOutputGain = 0.9;
constexpr double kLargestSample = 32767.0;
constexpr int32_t kResiduals = 5;
constexpr int32_t kRecentValues = 50;

struct HumTap {
  int32_t periods;  // offset from the frame, in hum periods
  double weight;
};
// Taken in this order: the sums are rounded after every addition.
constexpr HumTap kHumTaps[] = {{-3, 0.5}, {-2, 0.75}, {-1, 1.5}, {0, 0.1}, {1, 1.5}, {2, 0.75}, {3, 0.5}};

// The largest magnitude of the last 50 values handed in. Each write has its
// own, starting at zeros, so that a write depends on the sound alone.
class RecentPeak {
 public:
  ~RecentPeak() { ZcSecureZero(m_Values, sizeof m_Values); }
  double Add(double value) {
    m_Values[m_Next] = value;
    m_Next = (m_Next + 1) % kRecentValues;
    double peak = 0.0;
    for (const double recent : m_Values) peak = std::max(peak, std::fabs(recent));
    return peak;
  }

 private:
  double m_Values[kRecentValues] = {};
  int32_t m_Next = 0;
};

// The last five residuals of one channel, oldest first.
class ResidualHistory {
 public:
  ~ResidualHistory() { ZcSecureZero(m_Values, sizeof m_Values); }
  void Push(double residual) {
    std::memmove(m_Values, m_Values + 1, sizeof(float) * (kResiduals - 1));
    m_Values[kResiduals - 1] = static_cast<float>(residual);
  }
  // (hum + the residuals, oldest to newest) / 5, in that order.
  double Output(double hum) const {
    double sum = hum;
    for (const float residual : m_Values) sum += residual;
    return sum / kResiduals;
  }

 private:
  float m_Values[kResiduals] = {};
};

int16_t OutputSample(double value) {
  return static_cast<int16_t>(ClampDouble(kOutputGain * value, -kLargestSample, kLargestSample));
}

void PutSample(uint8_t* at, int16_t value) {
  const uint16_t bits = static_cast<uint16_t>(value);
  at[0] = static_cast<uint8_t>(bits & 0xFF);
  at[1] = static_cast<uint8_t>(bits >> 8);
}

// Fills `out` (4 bytes a frame) from the sound through the two passes;
// `peaks` holds a value a frame. A cancel is recorded in `report` only.
void RemoveHum(const ZcWaveData& sound, float* peaks, uint8_t* out, CodecProgress& report) {
  const uint32_t count = sound.sampleCount;
  const int16_t* first = sound.firstChannel.Data();
  const int16_t* second = sound.secondChannel.Data();
  const double period = sound.sampleRate * kHumPeriod;
  const double last = static_cast<double>(count) - 1.0;
  std::fill(peaks, peaks + count, 1.0f);
  ResidualHistory firstResiduals;
  ResidualHistory secondResiduals;
  RecentPeak recent;
  for (int32_t pass = 0; pass < kHumPasses; ++pass) {
    for (uint32_t i = 0; i < count; ++i) {
      if (i % kFramesPerStep == 0) report.Step(static_cast<int32_t>(i));
      double firstSum = 0.0;
      double secondSum = 0.0;
      double weights = 0.0;
      for (const HumTap& tap : kHumTaps) {
        const double position = i + tap.periods * period;
        if (position < 0.0 || position > last) continue;
        const uint32_t j = static_cast<uint32_t>(position);
        const double f = position - j;
        // A peak of exactly 0 (digital silence) weighs as the 1.0 every
        // peak starts from.
        const double peak = peaks[j] == 0.0f ? 1.0 : peaks[j];
        const double w = tap.weight / peak;
        weights += w;
        if (f > 0.0) {
          firstSum += (first[j] * (1.0 - f) + first[j + 1] * f) * w;
          secondSum += (second[j] * (1.0 - f) + second[j + 1] * f) * w;
        } else {
          firstSum += first[j] * w;
          secondSum += second[j] * w;
        }
      }
      const double firstHum = firstSum / weights;
      const double secondHum = secondSum / weights;
      firstResiduals.Push(first[i] - firstHum);
      secondResiduals.Push(second[i] - secondHum);
      const double firstOut = firstResiduals.Output(firstHum);
      PutSample(out + kFrameBytes * i, OutputSample(firstOut));
      PutSample(out + kFrameBytes * i + 2, OutputSample(secondResiduals.Output(secondHum)));
      peaks[i] = static_cast<float>(recent.Add(firstOut));
    }
  }
}

void CopySamples(const ZcWaveData& sound, uint8_t* out) {
  for (uint32_t i = 0; i < sound.sampleCount; ++i) {
    PutSample(out + kFrameBytes * i, sound.firstChannel[i]);
    PutSample(out + kFrameBytes * i + 2, sound.secondChannel[i]);
  }
}

}  // namespace

bool WriteWaveSound(ZcStream& stream, const ZcWaveData& sound, ZcProgressMgr* progress) {
  if (sound.formatChunkSize < kFormatFieldBytes) {
    ShowMessage(ZcString("There is no WAVE sound to save."), ZcString(), kMessageAlert, 0);
    return false;
  }
  const uint32_t frames = sound.sampleCount;
  // The frames written are 16-bit stereo whatever was read, and so is the
  // header. The further bytes of the format chunk go with it only when the
  // sound was read as 16-bit stereo PCM: they describe the samples read. The
  // chunk's size counts them, so that it always matches what follows it.
  const bool readAsWritten = static_cast<uint16_t>(sound.formatTag) == kTagPcm && sound.channels == kChannelsWritten &&
                             sound.bitsPerSample == kBitsWritten;
  const uint32_t extra = readAsWritten ? sound.formatExtra.Count() : 0;
  const uint64_t formatSize = uint64_t{kFormatFieldBytes} + extra;
  const uint64_t pad = formatSize & 1;
  const uint64_t dataSize = uint64_t{kFrameBytes} * frames;
  // The further bytes and the samples each passed the allocation cap (the
  // reader's and the one below), so the file stays well within 4 GiB.
  static_assert(2 * kZcAllocationCap + 64 <= UINT32_MAX, "a written sound fits a RIFF size");
  const uint64_t riffSize = 4 + kChunkHeadBytes + formatSize + pad + kChunkHeadBytes + dataSize;

  ZcWaveArray<uint8_t> samples;
  ZcWaveArray<float> peaks;
  if (frames != 0) {
    if (!ZcCheckAllocation(static_cast<int64_t>(dataSize), kZcUnknownInput, ZcAllocationKind::kMemory) ||
        !samples.Resize(static_cast<uint32_t>(dataSize))) {
      return false;
    }
    if (sound.sampleRate != 0 &&
        (!ZcCheckAllocation(ZcSizeProduct(frames, sizeof(float)), kZcUnknownInput, ZcAllocationKind::kMemory) ||
         !peaks.Resize(frames))) {
      return false;
    }
  }

  bool cancelled = false;
  {
    ZcProgressMgr* manager = progress != nullptr ? progress : GetProgressMgr();
    CodecProgress report(manager, "Remove Hum", static_cast<int32_t>(frames));
    if (frames != 0) {
      if (sound.sampleRate != 0) {
        RemoveHum(sound, peaks.Data(), samples.Data(), report);
      } else {
        CopySamples(sound, samples.Data());
      }
    }
    cancelled = report.Cancelled();
  }
  peaks.Release();

  stream.SetLittleEndian(true);
  stream.WriteRaw("RIFF", 4);
  stream.WriteUInt32(static_cast<uint32_t>(riffSize));
  stream.WriteRaw("WAVE", 4);
  stream.WriteRaw(sound.formatChunkId, 4);
  stream.WriteUInt32(static_cast<uint32_t>(formatSize));
  stream.WriteUInt16(kTagPcm);
  stream.WriteInt16(kChannelsWritten);
  stream.WriteUInt32(sound.sampleRate);
  stream.WriteUInt32(static_cast<uint32_t>(std::min<uint64_t>(uint64_t{sound.sampleRate} * kFrameBytes, UINT32_MAX)));
  stream.WriteUInt16(kFrameBytes);
  stream.WriteInt16(kBitsWritten);
  if (extra != 0) stream.WriteRaw(sound.formatExtra.Data(), extra);
  if (pad != 0) stream.WriteUChar(0);
  stream.WriteRaw("data", 4);
  stream.WriteUInt32(static_cast<uint32_t>(dataSize));
  if (frames != 0) stream.WriteRaw(samples.Data(), static_cast<uint32_t>(dataSize));
  return !stream.HasError() && !cancelled;
}
