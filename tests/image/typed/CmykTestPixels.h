/*
 * Builds one pixel of each of the three CMYK layouts from plain numbers and turns a pixel back
 * into a vector of ints, inks first and alpha last where there is one, so 8-bit and 16-bit pixels
 * compare against the same kind of list.
 */
#pragma once
// CMYK pixel builders and their inks as lists, shared by the CMYK tests.

#include <cstdint>
#include <vector>

#include "image/typed/ZcCmykPixels.h"

namespace cmyk_test {

inline ZcCmyk32Pixel Cmyk(uint8_t c, uint8_t m, uint8_t y, uint8_t k) {
  ZcCmyk32Pixel p;
  p.c = c;
  p.m = m;
  p.y = y;
  p.k = k;
  return p;
}

inline ZcCmykaBytes Cmyka(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t a) {
  ZcCmykaBytes p;
  p.c = c;
  p.m = m;
  p.y = y;
  p.k = k;
  p.a = a;
  return p;
}

inline ZcCmyk64 Cm64(uint16_t c, uint16_t m, uint16_t y, uint16_t k) {
  ZcCmyk64 p;
  p.c = c;
  p.m = m;
  p.y = y;
  p.k = k;
  return p;
}

inline std::vector<int> Inks(const ZcCmyk32Pixel& p) { return {p.c, p.m, p.y, p.k}; }
inline std::vector<int> Inks(const ZcCmykaBytes& p) { return {p.c, p.m, p.y, p.k, p.a}; }
inline std::vector<int> Inks(const ZcCmyk64& p) { return {p.c, p.m, p.y, p.k}; }

}  // namespace cmyk_test
