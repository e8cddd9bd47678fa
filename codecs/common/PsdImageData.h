#pragma once
// Turning one block of Photoshop channel image data (a layer's pixels or the
// document's composite) into a new image.

#include <cstdint>

#include "codecs/common/PsdRecords.h"
#include "foundation/ZcReferenceCounted.h"

class ZcImage;
class ZcStream;

// The bits a pixel of the image ReadPsdImageData makes for a block, and the
// bytes of the block's samples unpacked (every channel, read or not), which
// its data must fill: what a reader counts before it makes any.
int32_t PsdBlockImageBits(const ZcPsdHeader& header, int32_t depth, int32_t channelCount);
int64_t PsdBlockSampleBytes(int32_t depth, int32_t channelCount, int64_t width, int64_t height);

// Decodes the block at the stream's position into a new image of width x
// height, or answers null when no image can be made for it (the size guard
// or the image classes have shown why). `record` is the layer's record, null
// for the composite. Of the header only the colour mode is used, and the
// colour table of an indexed document.
//
// The image type follows the depth, the channel count and the colour mode:
// grey, grey with alpha, RGB, RGBA and CMYK at 8 and 16 bits, CMYK with
// alpha at 8 (a 16-bit block's samples rounded to their nearest bytes); an
// 8-bit block of an indexed document is a palette image of its colour
// table, holding the indices of its colour channel, or with an alpha RGBA
// of the table's colours; other depths give a white image. The channel
// after the colours is the alpha: a composite's channels are taken in order
// (its first four, CMYK's five, are read), a layer's by their ids (-1 the
// alpha), but that a layer of two channels, or an RGB layer of four or
// more, whose ids do not start 0, -1 (0, 1, 2, -1) has its alpha first and
// its colours after it in order. The image starts opaque white, so whatever
// no channel reaches stays white.
//
// A composite block is one compression word, for PackBits the row lengths of
// all its channels, then the rows; the stream is left after the last bytes
// read. A layer's channels are found through the record's data lengths: each
// starts where the lengths before it end and is read within its own length,
// and the stream is left at the end of the last one, so a channel that cannot
// be decoded never moves the channels and layers after it.
//
// Rows are raw (compression 0) or PackBits (1); other compressions leave
// their channel white. A row length above 4 x width, or a raw row of more
// than 65535 bytes, ends the block's decoding. Data that ends early gives
// zero samples for the rest of its row and leaves later rows white. For the
// composite, `complete` (when given) tells whether the file held all of it.
ZcPtr<ZcImage> ReadPsdImageData(ZcStream& stream, const ZcPsdHeader& header, int32_t depth, int32_t channelCount,
                                int64_t width, int64_t height, const ZcPsdLayerRecord* record, bool tiled,
                                bool* complete = nullptr);
