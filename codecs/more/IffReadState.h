#pragma once
// The state of one IFF read, shared by the chunk handlers of the walk and
// the row converters. It starts afresh with every read, so nothing of one
// file (the row counter, the HAME mode and bank, the colour state) reaches
// the next one.

#include <cstdint>

#include "codecs/common/ColourTableIndices.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcString.h"
#include "image/core/ZcImage.h"

class ZcStreamingInfo;

struct IffReadState {
  int32_t position = 0;  // offset of the next chunk header
  char chunkId[5] = {};  // the id of the chunk being handled
  int32_t limit = 0;     // the walk runs while position is below it
  ZcPtr<ZcImage> image;  // made by the bitmap header; the read's result
  ZcString streamName;   // the file's name without folder and extension
  ZcString path;         // the second line of the reader's alerts
  ZcPtr<ZcStreamingInfo>* info = nullptr;  // the caller's info, may hold null
  int16_t colorCount = 0;
  bool halfBrite = false;
  // "CAMG" names hold-and-modify.
  bool holdAndModify = false;
  bool compositeVideo = false;
  bool trimForm = false;  // the form is TRIM, not ILBM
  bool aspectSet = false;
  int32_t compression = 0;
  int32_t masking = 0;
  int32_t xAspect = 0;
  int32_t yAspect = 0;
  // The body row being decoded.
  int32_t currentRow = 0;
  // HAME decoding: on after a cookie row; 0 register mode, 1 hold-and-modify;
  // register-mode cookie rows met in a row without a break.
  bool hameActive = false;
  int16_t hameMode = 0;
  int16_t hameBank = 0;
  // Set once a stream read came short; dataShort also when a chunk or the
  // container reaches past the end of the stream.
  bool streamEnded = false;
  bool dataShort = false;
  // The entries of the colour map a palette row of the body being decoded
  // may name (the half-bright ones included); a pixel whose index it does
  // not hold is left out.
  ColourTableIndices colourTable{0};
  // The body being decoded ran out of data before a row was whole.
  bool bodyShort = false;
  // A ByteRun1 run of the body reached past the end of its plane row: the
  // bytes past it are dropped, and the row they were coded for is not the
  // one they land in.
  bool runPastRow = false;
  // The last body gave every row of the picture, each pixel from its data:
  // the picture is whole only then.
  bool rowsGiven = false;
  // The container reaches past the end of the stream: the file was cut. One
  // cut before any body's data (a byte of which lay in it: bodyDataHeld)
  // holds no pixel, and gives no picture.
  bool containerCut = false;
  bool bodyDataHeld = false;
};
