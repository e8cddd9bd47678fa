#pragma once
// What the tests of the animation loader's sprite-area and TCA readers
// share: a little-endian byte builder for the files they describe field by
// field, a recording of the callbacks, and the damage run over a file's cuts
// and changed copies.

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/common/anim/AnimLoader.h"

struct AnimBytes {
  std::vector<uint8_t> bytes;
  void Word(uint32_t value);
  void Byte(uint8_t value) { bytes.push_back(value); }
  void Text(const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
  void Bytes(const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
  void PutWord(size_t at, uint32_t value);
};

struct AnimRecord {
  int32_t width = 0;
  int32_t stride = 0;
  int32_t height = 0;
  int32_t bpp = 0;
};

struct AnimFrame {
  int32_t width = 0;
  int32_t stride = 0;
  int32_t height = 0;
  int32_t bpp = 0;
  int32_t duration = 0;
  int32_t transparentPixel = 0;
  int32_t transparentIndex = 0;
  std::vector<uint8_t> pixels;  // stride x height bytes
  bool hasMask = false;
  AnimRecord mask;
  std::vector<uint8_t> maskPixels;
  bool hasPalette = false;
  std::vector<uint32_t> palette;  // 256 words when given
};

struct AnimRecording {
  int32_t starts = 0;
  int32_t startWidth = 0;
  int32_t startHeight = 0;
  int32_t loops = -1;
  int32_t startAnswer = 1;
  std::vector<AnimFrame> frames;
};

int32_t RecordAnimStart(void* user, int32_t width, int32_t height, int32_t loops);
int32_t RecordAnimFrame(void* user, const AnimImage* image, int32_t transparentPixel, const AnimImage* mask,
                        const uint32_t* palette, int32_t transparentIndex);
// Dispatches a copy of the bytes (the sprite reader writes into its data).
int32_t LoadAnimation(std::vector<uint8_t> bytes, AnimRecording& recording);

// Every cut of the file and 300 seeded changes of 1 to 4 bytes each load to
// an end, every record handed out lying inside its memory (the sanitizers
// watch the reads).
void ExpectDamagedAnimationsEndCleanly(const std::vector<uint8_t>& bytes, const std::string& what);
