#pragma once
// One read of a RIFF WAVE stream into a kept sound and its picture
// (WavePreview.h).
//
// A stream whose first four bytes name another layout of WAVE (RF64 and
// BW64, whose sizes past 4 GB stand in a "ds64" chunk; RIFX, in big-endian
// numbers) is refused before anything is kept or drawn, with an alert that
// names the layout; the read answers false and holds no data. A RIFF file
// that holds a "ds64" chunk is read by its own sizes, the chunk passed over.
//
// The chunks are walked from byte 12 until the RIFF size is reached or the
// stream ends, counting in 64 bits. "fmt " (16 bytes or more) replaces the
// format fields and draws their lines; "data" appends its whole frames as
// the format fields declare them (8-bit unsigned, 16-, 24- or 32-bit signed
// or 32-bit float samples, plain or extensible, any number of channels;
// 16-bit stereo before any format chunk), the first two channels as 16-bit
// values (one channel fills both); a format it does not decode is refused
// with an alert that names it, once a read, and the read answers false.
// Every other chunk is passed over. A body is taken whole, with the pad byte
// after an odd size; a body the stream cuts is taken as far as it goes and
// ends the walk. After the walk the frame count, the plot and the period
// average are drawn once, when a data chunk was taken.
//
// The stream is read a block at a time and left where the walk ended. One
// "Loading Wave" report covers the read, from the first data chunk taken:
// a step every 1024 frames of the sound, counted over all its chunks.

#include <cstdint>

class ZcImage;
class ZcProgressMgr;
class ZcStream;
struct ZcWaveData;

struct WaveReadOutcome {
  bool whole = false;      // the walk reached the RIFF size and nothing was refused
  bool cancelled = false;  // a progress step reported a cancel
  bool dataHeld = false;   // a byte of a data chunk's body lay within the file
};

// Whether `id`, the first four of at least four bytes, names a layout of
// WAVE: RIFF, which the reader unpacks, or one it refuses by name.
bool NamesWaveLayout(const uint8_t* id);

// Reads `stream` from its position into `sound` (replacing its samples; the
// format fields only when a format chunk comes) and draws into `picture`, a
// white 600 x 200 image; with no picture nothing is drawn (what the picture
// shows is still worked out: the lines, the plot's samples, the period
// average). Progress goes to `progress`, else to the shell's manager.
WaveReadOutcome ReadWaveStream(ZcStream& stream, ZcWaveData& sound, ZcImage* picture, ZcProgressMgr* progress);
