#pragma once
// Writing a kept sound back as a RIFF WAVE file, with 60 Hz hum taken out.
//
// The file holds the RIFF header, a format chunk of 16-bit stereo PCM at
// the kept rate (the kept chunk's id, and its further bytes, padded to an
// even size, when the sound was read as 16-bit stereo PCM) and one data
// chunk of the sound's frames, two little-endian 16-bit values each: the
// preview's pairs the reader made of whatever samples it read, so the header
// says what the data hold. Chunks of the file read other than these two are
// not written. The sizes in the file count what is written.
//
// Hum removal, when the sound has a rate: two passes over the frames, each
// estimating the hum at a frame from the frames one, two and three 1/60 s
// periods around it (linearly interpolated, weighted by a table and by the
// recent peak of the output), keeping the residual of the last five frames,
// and writing 0.9 x (hum + residuals) / 5. A sound without a rate goes out
// unchanged.

class ZcProgressMgr;
class ZcStream;
struct ZcWaveData;

// Writes `sound` to `stream` from its position, reporting the hum removal as
// "Remove Hum" to `progress`, else to the shell's manager. True when the
// whole file went to the stream with no cancel; false after a cancel (the
// file is then complete), a stream write error, or a refusal, which writes
// nothing: a sound without a format chunk (the alert "There is no WAVE sound
// to save.") or working memory that cannot be had.
bool WriteWaveSound(ZcStream& stream, const ZcWaveData& sound, ZcProgressMgr* progress);
