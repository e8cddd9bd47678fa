#pragma once
// The conversion of Cineon and DPX codes, shared by the reader and the
// writer: 10-bit codes to linear values through tables built once per file
// (of printing density, or in proportion), and float channel values back
// to printing-density codes.

#include <cstdint>

#include "codecs/more/CineonHeader.h"

// The reader's reference codes and margins.
constexpr int32_t kCineonRefBlackCode = 95;
constexpr int32_t kCineonRefWhiteCode = 835;
constexpr double kCineonDensityScale = 0.25;
constexpr double kCineonBlackMargin = 220.0;
constexpr double kCineonWhiteMargin = 350.0;

// 10 raised to (code - refCode) x densityScale x 0.002 / 0.6: the linear
// intensity of `code`, 1.0 at `refCode`.
double CineonCodeToLinear(int32_t code, int32_t refCode, float densityScale);

// Replaces element 0's reference values that the tables cannot hold in
// order before they are built (BuildCineonTables with the same margins): a
// code pair outside 0..1023, or whose high code less `whiteMargin` is not
// above its low code plus `blackMargin` (writers store zeros, all ones marks
// an undefined value, and a pair less than the margins apart would put the
// white point below the black one and turn the picture round), becomes 0
// and 1023; a low or high quantity that is not finite, or that would give
// the curve between the points a power of 0 or less (at or below -4/3:
// falling instead of rising), becomes 0.0 or 2.046, and a pair whose power
// grows so fast that the curve dips somewhere becomes 0.0 and 2.046 both.
// The picture then takes the codes in their order, darkest to lightest, as
// MagickCore shows them.
void MendCineonReference(CineonHeader& header, double blackMargin, double whiteMargin);

// Fills `floatTable`, `linearTable` and `byteTable` (the linear values
// rounded to bytes, SixteenBitsToByte) from element 0's codes (mended
// first, MendCineonReference, for a table in order) and
// quantities and the header's refBlackCode, refWhiteCode and densityScale.
// The black point is minData + blackMargin, the white point maxData -
// whiteMargin: codes up to the black point give 0, codes from the white
// point on 65535, and the codes between the density curve scaled so that
// refBlackCode gives 0; the float table is a straight line outside the two
// points and a power curve between them. No entry past 1023 is written.
void BuildCineonTables(CineonHeader& header, double blackMargin, double whiteMargin);

// Fills `floatTable`, `linearTable` and `byteTable` for codes in proportion
// to the light: code c gives c / 1023 and c x 65535 / 1023 rounded (and that
// rounded to a byte), 0 black and 1023 full.
void BuildProportionalCineonTables(CineonHeader& header);

// The reader's tables for the header's codes, by CineonCodeScaleOf: the
// printing-density table of the reader's reference codes and margins over
// element 0's reference values, mended first (MendCineonReference), or the
// proportional tables.
void BuildCineonReaderTables(CineonHeader& header);

// Fills `floatTable` as BuildCineonTables does and rebuilds the writer's
// table of 4096 codes that CineonFloatToCode reads: entry x holds the
// smallest code whose float value times 4096 reaches x.
void BuildCineonWriteTable(CineonHeader& header, double blackMargin, double whiteMargin);

// The code of a float channel value through the writer's table: 4095 x
// value truncated and limited to 0..4095; a value that is not a number gives
// entry 0.
int32_t CineonFloatToCode(float value);
