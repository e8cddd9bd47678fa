#pragma once
// Writing an image as a Kodak Cineon file: the 1024-byte big-endian generic
// header (three 10-bit channels of the image's size, the usual reference
// values, the date of writing) and one 32-bit word a pixel, row after row
// from the top, each channel a printing-density code (CineonFloatToCode).
// Alpha is not written; nor is DPX.

#include <cstdint>

#include "codecs/more/CineonHeader.h"

class ZcImage;
class ZcStream;

// Writes the whole file from the stream's position; the data-offset field
// holds where the data begin. True when every byte was written; false
// without writing anything when the file would pass 4 GiB or the row buffer
// is refused, and false when the stream reports a write error.
bool WriteCineonImage(ZcStream& stream, ZcImage& image);

// Packs image row `row` of `header.wordsPerRow` pixels into `words` (the
// file's bytes) and writes them in one block.
void WriteCineonRow(ZcStream& stream, ZcImage& image, int32_t row, const CineonHeader& header, uint8_t* words);
