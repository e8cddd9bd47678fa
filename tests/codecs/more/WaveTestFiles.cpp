/*
 * Builds WAVE files as byte strings from the inside out: numbers go into fields and frames, those
 * into chunks, and chunks into a RIFF file. Sizes can be overridden, so a test can describe a file
 * whose sizes disagree with its contents. Reads and writes then run on a codec the caller owns,
 * and a write puts out what an earlier read left in that codec. The corpus table is parsed
 * separately, from tab-separated text.
 */
#include "tests/codecs/more/WaveTestFiles.h"

#include <sstream>

#include "codecs/more/ZcCodecWave.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/support/TestSupport.h"

std::string Le16(int32_t value) {
  // The unsigned cast keeps the low 16 bits, so negative samples come out in two's complement: -2
  // becomes 0xFFFE, bytes FE FF.
  const uint16_t bits = static_cast<uint16_t>(value);
  return std::string{static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

std::string Le32(uint32_t value) {
  return Le16(static_cast<int32_t>(value & 0xFFFF)) + Le16(static_cast<int32_t>(value >> 16));
}

std::string Chunk(const std::string& id, const std::string& body) {
  return Chunk(id, static_cast<uint32_t>(body.size()), body);
}

// The size is written unchecked against the body: "data", 12 and an empty body give just the head
// of a 12-byte chunk.
std::string Chunk(const std::string& id, uint32_t size, const std::string& body) { return id + Le32(size) + body; }

std::string FormatFields(int32_t tag, int32_t channels, uint32_t rate, uint32_t bytesPerSecond, int32_t blockSize,
                         int32_t bits) {
  return Le16(tag) + Le16(channels) + Le32(rate) + Le32(bytesPerSecond) + Le16(blockSize) + Le16(bits);
}

// A stereo frame of 16-bit samples takes 4 bytes, so 8000 Hz gives 32000 bytes per second.
std::string PcmFormatChunk(uint32_t rate) { return Chunk("fmt ", FormatFields(1, 2, rate, rate * 4, 4, 16)); }

// The 4 counts "WAVE"; "RIFF" and the size field itself are not counted.
std::string RiffWave(const std::string& chunks) { return RiffWave(static_cast<uint32_t>(4 + chunks.size()), chunks); }

std::string RiffWave(uint32_t riffSize, const std::string& chunks) { return "RIFF" + Le32(riffSize) + "WAVE" + chunks; }

std::string Frames(const std::vector<std::pair<int16_t, int16_t>>& frames) {
  std::string bytes;
  for (const auto& frame : frames) bytes += Le16(frame.first) + Le16(frame.second);
  return bytes;
}

ZcImage* WaveRead::Picture() const { return AsImage(object.Get()); }

WaveRead ReadWave(ZcCodecWave& codec, const std::string& bytes, ZcProgressMgr* progress, const std::string& name) {
  WaveRead read;
  std::string copy = bytes;  // the stream borrows it for the read
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream->SetFileName(ZcString(name));
  stream->Open();
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  read.answer = codec.Read(*stream, read.object, info, progress);
  return read;
}

WaveWrite WriteWave(ZcCodecWave& codec, ZcProgressMgr* progress) {
  ZcPtr<ZcImage> picture = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(1, 1));
  ZcMemoryStream stream;
  ZcPtr<ZcStreamingInfo> info;
  WaveWrite write;
  write.answer = codec.Write(stream, picture.Get(), info, progress);
  write.bytes = StreamBytes(stream);
  return write;
}

// Objects that overlap must be destroyed in reverse order, since each puts back the services it
// replaced.
ProgressShell::ProgressShell() : m_Previous(InstallShellServices(this)) {}

ProgressShell::~ProgressShell() { InstallShellServices(m_Previous); }

std::string MoreCorpusFolder() { return CorpusFolder("more"); }

std::vector<SoundEntry> ReadSoundTable() {
  std::vector<SoundEntry> entries;
  std::istringstream lines(ZcReadTestFile(MoreCorpusFolder() + "/SOUNDS.tsv"));
  std::string line;
  std::getline(lines, line);  // the column names
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    SoundEntry entry;
    std::string channels, rate, bits, frames, dataSize;
    std::getline(fields, entry.file, '\t');
    std::getline(fields, channels, '\t');
    std::getline(fields, rate, '\t');
    std::getline(fields, bits, '\t');
    std::getline(fields, entry.encoding, '\t');
    std::getline(fields, frames, '\t');
    std::getline(fields, dataSize, '\t');
    std::getline(fields, entry.raw, '\t');
    // Without a delimiter the note takes the rest of the line, further tabs included.
    std::getline(fields, entry.note);
    // A missing or empty number column makes the conversion throw, so a malformed row cannot pass
    // as zeros.
    entry.channels = std::stoi(channels);
    entry.rate = static_cast<uint32_t>(std::stoul(rate));
    entry.bits = std::stoi(bits);
    entry.frames = static_cast<uint32_t>(std::stoul(frames));
    entry.dataSize = static_cast<uint32_t>(std::stoul(dataSize));
    entries.push_back(entry);
  }
  return entries;
}
