#pragma once
// The icon file the codec writes: whatever the source, five images (16 x 16
// at 24 and 32 bits, 32 x 32 at 24 and 32 bits, 64 x 64 at 32 bits), each the
// whole source scaled to its square by area averaging, with an AND mask that
// marks pixels of alpha 5 or less. Every file is 26,574 bytes.

class ZcImage;
class ZcStream;

// Writes the icon file of `source` from the stream's position, setting the
// stream little-endian. False, with nothing written, for a source without
// pixels or when a working image cannot be made; false also when the stream
// reports a write error. True for a whole file.
bool WriteIcoFile(ZcStream& stream, ZcImage& source);
