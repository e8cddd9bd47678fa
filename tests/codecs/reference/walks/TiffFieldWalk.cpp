// The TIFF header fields of the public definition walked one at a time, each
// file built from a small picture and held against libtiff by the
// reference check: every PhotometricInterpretation the definition lists,
// SampleFormat at every depth, BitsPerSample given once and per sample,
// ExtraSamples, FillOrder, PlanarConfiguration, Predictor, each compression
// the reader knows, both byte orders, and strip tables missing, short or
// past the end; the ColorMap at every palette depth, of every type and
// count. Each case also says what our reader must answer: a form it does
// not unpack is refused with its reason, data that ends before the picture
// is filled gives a partial picture. Then the fields that shape the picture
// together (BitsPerSample, PhotometricInterpretation, ColorMap, Compression,
// FillOrder) crossed, so that combinations nobody listed are walked too,
// against libtiff and MagickCore.

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/codecs/reference/walks/TiffFieldWalk.h"
#include "tests/codecs/reference/walks/TiffWalkFile.h"

namespace {

struct WalkCase {
  std::string name;
  TiffWalkFields fields;
  ReadOutcome ours;    // what our reader must answer
  std::string reason;  // the start of the alert it shows when it refuses with one, or ""
};

// The fields of the default picture changed by `change`.
template <typename Change>
TiffWalkFields Walk(Change change) {
  TiffWalkFields f;
  change(f);
  return f;
}

TiffWalkFields Grey(uint32_t bits) {
  return Walk([bits](TiffWalkFields& f) {
    f.bitsPerSample = {bits};
    f.samples = 1;
    f.photometric = 1;
  });
}

TiffWalkFields Rgb(uint32_t bits) { return Walk([bits](TiffWalkFields& f) { f.bitsPerSample = {bits, bits, bits}; }); }

// "bilevel" or "<bits>-bit grey": the name a grey form has in the walk.
std::string WalkGreyForm(uint32_t bits) { return bits == 1 ? "bilevel" : std::to_string(bits) + "-bit grey"; }

TiffWalkFields Palette(uint32_t bits) {
  TiffWalkFields f = Grey(bits);
  f.photometric = 3;
  f.colourMap = TiffWalkFields::Map::kWhole;
  return f;
}

TiffWalkFields WithExtra(TiffWalkFields f, uint32_t bits, uint32_t extra) {
  f.bitsPerSample.push_back(bits);
  ++f.samples;
  f.extraSamples = {extra};
  return f;
}

// Extra samples of `bits`, one a value of `kinds`, which ExtraSamples
// lists.
TiffWalkFields NamedAfter(TiffWalkFields f, uint32_t bits, std::vector<uint32_t> kinds) {
  for (size_t i = 0; i < kinds.size(); ++i) f = WithExtra(f, bits, 0);
  f.extraSamples = std::move(kinds);
  return f;
}

TiffWalkFields Planar(TiffWalkFields f, uint16_t planar) {
  f.planar = planar;
  return f;
}

// `count` extra samples of `bits` that ExtraSamples calls unspecified.
TiffWalkFields UnspecifiedExtras(TiffWalkFields f, uint32_t bits, int32_t count) {
  for (int32_t i = 0; i < count; ++i) f = WithExtra(f, bits, 0);
  f.extraSamples.assign(static_cast<size_t>(count), 0);
  return f;
}

template <typename Change>
TiffWalkFields With(TiffWalkFields f, Change change) {
  change(f);
  return f;
}


std::vector<WalkCase> PhotometricCases() {
  std::vector<WalkCase> cases = {
      {"Photometric 0, 8-bit grey", With(Grey(8), [](TiffWalkFields& f) { f.photometric = 0; }), kWalkWhole, ""},
      {"Photometric 1, 8-bit grey", Grey(8), kWalkWhole, ""},
      {"Photometric 2, 8-bit RGB", Rgb(8), kWalkWhole, ""},
      {"Photometric 3, 8-bit palette", Palette(8), kWalkWhole, ""},
      {"Photometric 3, 4-bit palette", Palette(4), kWalkWhole, ""},
      {"Photometric 4, 1-bit mask", With(Grey(1), [](TiffWalkFields& f) { f.photometric = 4; }), kWalkRefused,
       "TIFF transparency mask is not supported"},
      {"Photometric 5, 8-bit CMYK", Walk([](TiffWalkFields& f) {
         f.bitsPerSample = {8, 8, 8, 8}, f.samples = 4, f.photometric = 5;
       }),
       kWalkWhole, ""},
      {"Photometric 6, 8-bit YCbCr", With(Rgb(8), [](TiffWalkFields& f) { f.photometric = 6; }), kWalkRefused,
       "TIFF in YCbCr is not supported"},
      {"Photometric 8, 8-bit CIELab", With(Rgb(8), [](TiffWalkFields& f) { f.photometric = 8; }), kWalkRefused,
       "TIFF in CIELab is not supported"},
      {"Photometric 9, 8-bit ICCLab", With(Rgb(8), [](TiffWalkFields& f) { f.photometric = 9; }), kWalkRefused,
       "TIFF in ICCLab is not supported"},
      {"Photometric 10, 8-bit ITULab", With(Rgb(8), [](TiffWalkFields& f) { f.photometric = 10; }), kWalkRefused,
       "TIFF in ITULab is not supported"},
      {"Photometric 32844, 16-bit LogL", With(Grey(16), [](TiffWalkFields& f) { f.photometric = 32844; }), kWalkRefused,
       "TIFF in LogL is not supported"},
      {"Photometric 32845, 16-bit LogLuv", With(Rgb(16), [](TiffWalkFields& f) { f.photometric = 32845; }),
       kWalkRefused, "TIFF in LogLuv is not supported"},
      {"Photometric absent, 8-bit grey", With(Grey(8), [](TiffWalkFields& f) { f.photometric = -1; }), kWalkWhole, ""},
      {"Photometric 0, 2-bit grey", With(Grey(2), [](TiffWalkFields& f) { f.photometric = 0; }), kWalkWhole, ""},
      {"Photometric 0, 4-bit grey", With(Grey(4), [](TiffWalkFields& f) { f.photometric = 0; }), kWalkWhole, ""},
      {"Photometric 5, 16-bit CMYK", Walk([](TiffWalkFields& f) {
         f.bitsPerSample = {16, 16, 16, 16}, f.samples = 4, f.photometric = 5;
       }),
       kWalkWhole, ""},
      {"Photometric absent, 8-bit RGB", With(Rgb(8), [](TiffWalkFields& f) { f.photometric = -1; }), kWalkWhole, ""},
      {"Photometric absent, 8-bit RGB and a fourth sample",
       With(WithExtra(Rgb(8), 8, 2), [](TiffWalkFields& f) { f.photometric = -1; }), kWalkWhole, ""},
      {"Photometric absent, 8-bit grey and a second sample",
       With(WithExtra(Grey(8), 8, 2), [](TiffWalkFields& f) { f.photometric = -1, f.extraSamples.clear(); }),
       kWalkWhole, ""},
      {"Photometric absent, 16-bit RGB", With(Rgb(16), [](TiffWalkFields& f) { f.photometric = -1; }), kWalkWhole, ""},
      {"Photometric absent, 16-bit RGB and a fourth sample",
       With(WithExtra(Rgb(16), 16, 2), [](TiffWalkFields& f) { f.photometric = -1, f.extraSamples.clear(); }),
       kWalkWhole, ""},
  };
  // Grey has one sample: the first is the level, the others extra samples,
  // alpha only where ExtraSamples says so.
  const auto greyOfThree = [](uint32_t bits, int32_t photometric, std::vector<uint32_t> extra) {
    return With(Grey(bits), [=](TiffWalkFields& f) {
      f.bitsPerSample = {bits, bits, bits}, f.samples = 3, f.photometric = photometric, f.extraSamples = extra;
    });
  };
  for (int32_t photometric : {0, 1}) {
    const std::string named = "Photometric " + std::to_string(photometric) + ", ";
    cases.push_back({named + "8-bit grey and two extra samples", greyOfThree(8, photometric, {}), kWalkWhole, ""});
    cases.push_back({named + "16-bit grey and two extra samples", greyOfThree(16, photometric, {}), kWalkWhole, ""});
    cases.push_back({named + "8-bit grey, unassociated alpha and an unspecified sample",
                     greyOfThree(8, photometric, {2, 0}), kWalkWhole, ""});
  }
  cases.push_back({"Photometric absent, six 8-bit samples: grey and extra samples",
                   With(Grey(8),
                        [](TiffWalkFields& f) {
                          f.bitsPerSample = std::vector<uint32_t>(6, 8), f.samples = 6, f.photometric = -1;
                        }),
                   kWalkWhole, ""});
  cases.push_back({"Photometric 0, 8-bit grey and two extra samples, Predictor 2",
                   With(greyOfThree(8, 0, {}), [](TiffWalkFields& f) { f.predictor = 2; }), kWalkWhole, ""});
  // Without the field a pixel of one sample is grey (BlackIsZero), whatever
  // its depth.
  for (uint32_t bits : {1u, 2u, 4u, 16u}) {
    cases.push_back({"Photometric absent, " + WalkGreyForm(bits), With(Grey(bits), [](TiffWalkFields& f) {
                       f.photometric = -1;
                     }), kWalkWhole, ""});
  }
  return cases;
}

std::vector<WalkCase> SampleFormatCases() {
  std::vector<WalkCase> cases;
  // Signed, floating-point and 32-bit samples are refused, each named with
  // the samples as the file gives them.
  const auto refusal = [](const std::string& space, uint32_t samples, uint32_t bits, uint32_t format) {
    const char* kind = format == 2 ? "signed " : format == 3 ? "floating-point " : "";
    return space + " TIFF of " + std::to_string(samples) + " " + kind + (samples == 1 ? "sample" : "samples") +
           " of " + std::to_string(bits) + (bits == 1 ? " bit" : " bits") + " is not supported";
  };
  for (uint32_t bits : {1u, 2u, 4u, 8u, 16u, 32u}) {
    for (uint32_t format : {1u, 2u, 3u}) {
      const std::string name = std::to_string(bits) + "-bit grey, SampleFormat " + std::to_string(format);
      const TiffWalkFields fields = With(Grey(bits), [format](TiffWalkFields& f) { f.sampleFormat = {format}; });
      const bool refused = format != 1 || bits == 32;
      cases.push_back({name, fields, refused ? kWalkRefused : kWalkWhole,
                       refused ? refusal("grey", 1, bits, format) : ""});
    }
  }
  for (uint32_t bits : {8u, 16u}) {
    for (uint32_t format : {1u, 2u, 3u}) {
      const std::string name = std::to_string(bits) + "-bit RGB, SampleFormat " + std::to_string(format);
      const TiffWalkFields fields = With(Rgb(bits), [format](TiffWalkFields& f) {
        f.sampleFormat = {format, format, format};
      });
      cases.push_back({name, fields, format == 1 ? kWalkWhole : kWalkRefused,
                       format == 1 ? "" : refusal("RGB", 3, bits, format)});
    }
  }
  cases.push_back({"8-bit grey, SampleFormat 4 (undefined: unsigned)",
                   With(Grey(8), [](TiffWalkFields& f) { f.sampleFormat = {4}; }), kWalkWhole, ""});
  return cases;
}

std::vector<WalkCase> BitsPerSampleCases() {
  const TiffWalkFields cmyk = Walk([](TiffWalkFields& f) {
    f.bitsPerSample = {8, 8, 8, 8}, f.samples = 4, f.photometric = 5;
  });
  const struct {
    const char* what;
    TiffWalkFields fields;
  } forms[] = {
      {"8-bit RGB", Rgb(8)},
      {"16-bit RGB", Rgb(16)},
      {"8-bit RGB, unassociated alpha", WithExtra(Rgb(8), 8, 2)},
      {"16-bit RGB, unassociated alpha", WithExtra(Rgb(16), 16, 2)},
      {"8-bit CMYK", cmyk},
      {"8-bit grey, unassociated alpha", WithExtra(Grey(8), 8, 2)},
  };
  std::vector<WalkCase> cases;
  for (const auto& form : forms) {
    cases.push_back({std::string("BitsPerSample per sample, ") + form.what, form.fields, kWalkWhole, ""});
    cases.push_back({std::string("BitsPerSample once, ") + form.what,
                     With(form.fields, [](TiffWalkFields& f) { f.bitsPerSample.resize(1); }), kWalkWhole, ""});
  }
  // Without the entry a sample has one bit.
  cases.push_back({"BitsPerSample absent, bilevel", With(Grey(1), [](TiffWalkFields& f) { f.bitsPerSample.clear(); }),
                   kWalkWhole, ""});
  // Without SamplesPerPixel a pixel has one sample, however many values
  // BitsPerSample lists: the first is its size.
  cases.push_back({"BitsPerSample of two values without SamplesPerPixel, 8-bit grey",
                   With(Grey(8), [](TiffWalkFields& f) { f.bitsPerSample = {8, 8}, f.samples = 0; }), kWalkWhole, ""});
  cases.push_back({"BitsPerSample of three values without SamplesPerPixel, RGB",
                   With(Rgb(8), [](TiffWalkFields& f) { f.samples = 0; }), kWalkRefused,
                   "RGB TIFF of 1 sample of 8 bits is not supported"});
  return cases;
}

std::vector<WalkCase> ExtraSamplesCases() {
  std::vector<WalkCase> cases;
  const struct {
    const char* what;
    TiffWalkFields base;
    uint32_t bits;
  } forms[] = {
      {"8-bit RGB", Rgb(8), 8},
      {"16-bit RGB", Rgb(16), 16},
      {"8-bit grey", Grey(8), 8},
      {"8-bit WhiteIsZero", With(Grey(8), [](TiffWalkFields& f) { f.photometric = 0; }), 8},
      {"8-bit RGB in LZW", With(Rgb(8), [](TiffWalkFields& f) { f.compression = 5; }), 8},
      {"8-bit CMYK", Walk([](TiffWalkFields& f) {
         f.bitsPerSample = {8, 8, 8, 8}, f.samples = 4, f.photometric = 5;
       }),
       8},
  };
  for (const auto& form : forms) {
    for (uint32_t extra : {0u, 1u, 2u}) {
      cases.push_back({std::string(form.what) + ", ExtraSamples " + std::to_string(extra),
                       WithExtra(form.base, form.bits, extra), kWalkWhole, ""});
    }
    // One sample more than the colours, which no ExtraSamples names.
    TiffWalkFields unnamed = WithExtra(form.base, form.bits, 0);
    unnamed.extraSamples.clear();
    cases.push_back({std::string(form.what) + ", ExtraSamples absent", unnamed, kWalkWhole, ""});
    // An ExtraSamples entry of no values names none: read as without one.
    cases.push_back({std::string(form.what) + ", an ExtraSamples entry of no values",
                     With(WithExtra(form.base, form.bits, 0), [](TiffWalkFields& f) { f.emptied = {338}; }), kWalkWhole,
                     ""});
    // Colours above their associated alpha, which no premultiplied colour
    // is: they show full, every pixel from the file, the picture whole (as
    // libtiff and MagickCore read it), in rows and in planes.
    for (const uint16_t planar : {1, 2}) {
      cases.push_back({std::string(form.what) + ", ExtraSamples 1, colours above their alpha" +
                           (planar == 2 ? ", PlanarConfiguration 2" : ""),
                       With(WithExtra(form.base, form.bits, 1),
                            [planar](TiffWalkFields& f) { f.coloursAboveAlpha = true, f.planar = planar; }),
                       kWalkWhole, ""});
    }
  }
  cases.push_back({"8-bit RGB in PackBits, ExtraSamples 1, colours above their alpha",
                   With(WithExtra(Rgb(8), 8, 1),
                        [](TiffWalkFields& f) { f.coloursAboveAlpha = true, f.compression = 32773; }),
                   kWalkWhole, ""});
  // An alpha ExtraSamples names after an unspecified extra sample: ours
  // takes the one it names, libtiff the first as associated alpha or, of
  // grey, none where the samples are in rows or three in planes, the second
  // plane of four or more (decided rows); of grey in planes, an associated
  // alpha named first it reads as ours.
  const TiffWalkFields rgb = Rgb(8);
  const TiffWalkFields cmyk = Walk([](TiffWalkFields& f) {
    f.bitsPerSample = {8, 8, 8, 8}, f.samples = 4, f.photometric = 5;
  });
  const struct {
    const char* what;
    TiffWalkFields fields;
  } named[] = {
      {"8-bit RGB, ExtraSamples 0, 1", NamedAfter(rgb, 8, {0, 1})},
      {"8-bit RGB, ExtraSamples 0, 2", NamedAfter(rgb, 8, {0, 2})},
      {"8-bit RGB in planes, ExtraSamples 0, 2", Planar(NamedAfter(rgb, 8, {0, 2}), 2)},
      {"8-bit RGB in planes, ExtraSamples 0, 1", Planar(NamedAfter(rgb, 8, {0, 1}), 2)},
      {"8-bit RGB in planes, ExtraSamples 2, 0", Planar(NamedAfter(rgb, 8, {2, 0}), 2)},
      {"8-bit CMYK, ExtraSamples 0, 1", NamedAfter(cmyk, 8, {0, 1})},
      {"8-bit CMYK, ExtraSamples 1, 2", NamedAfter(cmyk, 8, {1, 2})},
      {"8-bit grey, ExtraSamples 0, 1", NamedAfter(Grey(8), 8, {0, 1})},
      {"8-bit grey, ExtraSamples 1, 0", NamedAfter(Grey(8), 8, {1, 0})},
      {"8-bit grey, ExtraSamples 0, 0, 1", NamedAfter(Grey(8), 8, {0, 0, 1})},
      // ... its colours above the alpha, which libtiff gives as stored and
      // ours full (the comparison holds libtiff's to our alpha).
      {"8-bit grey, ExtraSamples 0, 1, colours above their alpha",
       With(NamedAfter(Grey(8), 8, {0, 1}), [](TiffWalkFields& f) { f.coloursAboveAlpha = true; })},
      {"16-bit grey, ExtraSamples 0, 1", NamedAfter(Grey(16), 16, {0, 1})},
      {"8-bit grey in planes, ExtraSamples 0, 1", Planar(NamedAfter(Grey(8), 8, {0, 1}), 2)},
      {"8-bit grey in planes, ExtraSamples 0, 0, 1", Planar(NamedAfter(Grey(8), 8, {0, 0, 1}), 2)},
      {"8-bit grey in planes, ExtraSamples 1, 0", Planar(NamedAfter(Grey(8), 8, {1, 0}), 2)},
      {"8-bit grey in planes, ExtraSamples 1, 0, 0", Planar(NamedAfter(Grey(8), 8, {1, 0, 0}), 2)},
  };
  for (const auto& form : named) cases.push_back({form.what, form.fields, kWalkWhole, ""});
  // Two samples more than 8-bit RGB, which no ExtraSamples names: ours
  // takes neither as alpha, libtiff the first as associated alpha.
  TiffWalkFields twoUnnamed = Rgb(8);
  twoUnnamed.bitsPerSample = {8, 8, 8, 8, 8};
  twoUnnamed.samples = 5;
  cases.push_back({"8-bit RGB and two extra samples, ExtraSamples absent", twoUnnamed, kWalkWhole, ""});
  // (At 16 bits ours unpacks no more than four samples.)
  twoUnnamed.bitsPerSample = {16, 16, 16, 16, 16};
  cases.push_back({"16-bit RGB and two extra samples, ExtraSamples absent", twoUnnamed, kWalkRefused,
                   "RGB TIFF of 5 samples of 16 bits (RGB and 2 extra samples) is not supported"});
  return cases;
}

// The ColorMap: the palette's alone, of 3 x 2^BitsPerSample 16-bit values
// (given as BYTE, SHORT or LONG; 8-bit values where they all lie below
// 256), read at every depth and from every source; any other count, a
// palette without one, or a palette ours has no unpacking for, refused.
std::vector<WalkCase> ColorMapCases() {
  std::vector<WalkCase> cases;
  for (uint32_t bits : {1u, 2u}) {
    for (uint16_t compression : {1, 5, 32773}) {
      cases.push_back({std::to_string(bits) + "-bit palette, Compression " + std::to_string(compression),
                       With(Palette(bits), [compression](TiffWalkFields& f) { f.compression = compression; }),
                       kWalkWhole, ""});
    }
  }
  cases.push_back(
      {"1-bit palette, Compression 2", With(Palette(1), [](TiffWalkFields& f) { f.compression = 2; }), kWalkWhole, ""});
  // The samples of grey, never the map's colours.
  for (int32_t photometric : {1, 0, -1}) {
    for (uint32_t bits : {4u, 8u}) {
      cases.push_back({WalkGreyForm(bits) + " with a ColorMap, Photometric " +
                           (photometric < 0 ? std::string("absent") : std::to_string(photometric)),
                       With(Palette(bits), [photometric](TiffWalkFields& f) { f.photometric = photometric; }),
                       kWalkWhole, ""});
    }
  }
  const struct {
    const char* what;
    uint16_t type;
    std::vector<uint32_t> values;
    ReadOutcome ours;
  } maps[] = {
      {"8-bit palette, a ColorMap of BYTE", 1, TiffWalkMapValues(256, 1), kWalkWhole},
      {"8-bit palette, a ColorMap of values below 256", 3, TiffWalkMapValues(256, 1), kWalkWhole},
      {"8-bit palette, a ColorMap of LONG", 4, TiffWalkMapValues(256, 257), kWalkWhole},
      {"8-bit palette, a ColorMap of LONG past 16 bits", 4, TiffWalkMapValues(256, 65793), kWalkRefused},
  };
  for (const auto& m : maps) {
    cases.push_back(
        {m.what, With(Palette(8), [&m](TiffWalkFields& f) { f.colourMapType = m.type, f.colourMapValues = m.values; }),
         m.ours, ""});
  }
  std::vector<uint32_t> longer = TiffWalkMapValues(16, 257);
  longer.resize(53);
  cases.push_back({"4-bit palette, a ColorMap of 53 values", With(Palette(4), [&longer](TiffWalkFields& f) {
                     f.colourMapValues = longer;
                   }), kWalkRefused, ""});
  cases.push_back({"4-bit palette without a ColorMap", With(Palette(4), [](TiffWalkFields& f) {
                     f.colourMap = TiffWalkFields::Map::kNone;
                   }), kWalkRefused, ""});
  cases.push_back(
      {"16-bit palette", Palette(16), kWalkRefused, "palette TIFF of 1 sample of 16 bits is not supported"});
  cases.push_back({"palette of three 8-bit samples", With(Palette(8), [](TiffWalkFields& f) {
                     f.bitsPerSample = {8, 8, 8}, f.samples = 3;
                   }),
                   kWalkRefused, "palette TIFF of 3 samples of 8 bits (index and 2 extra samples) is not supported"});
  return cases;
}

std::vector<WalkCase> FillOrderCases() {
  std::vector<WalkCase> cases;
  const struct {
    const char* what;
    TiffWalkFields fields;
  } forms[] = {
      {"bilevel", Grey(1)},
      {"8-bit grey", Grey(8)},
      {"8-bit RGB in LZW", With(Rgb(8), [](TiffWalkFields& f) { f.compression = 5; })},
      {"8-bit RGB in PackBits", With(Rgb(8), [](TiffWalkFields& f) { f.compression = 32773; })},
      {"bilevel in modified Huffman", With(Grey(1), [](TiffWalkFields& f) { f.compression = 2; })},
  };
  for (const auto& form : forms) {
    for (uint16_t order : {1, 2}) {
      cases.push_back({std::string(form.what) + ", FillOrder " + std::to_string(order),
                       With(form.fields, [order](TiffWalkFields& f) { f.fillOrder = order; }), kWalkWhole, ""});
    }
  }
  // Neither bit order: refused with its value named.
  for (uint16_t order : {3, 9}) {
    cases.push_back({"bilevel, FillOrder " + std::to_string(order),
                     With(Grey(1), [order](TiffWalkFields& f) { f.fillOrder = order; }), kWalkRefused,
                     "TIFF with fill order " + std::to_string(order) + " is not supported"});
  }
  return cases;
}

std::vector<WalkCase> PlanarCases() {
  std::vector<WalkCase> cases;
  const struct {
    const char* what;
    TiffWalkFields fields;
  } forms[] = {
      {"8-bit RGB", Rgb(8)},
      {"8-bit RGB in LZW", With(Rgb(8), [](TiffWalkFields& f) { f.compression = 5; })},
      {"16-bit RGB", Rgb(16)},
      {"16-bit RGB in LZW", With(Rgb(16), [](TiffWalkFields& f) { f.compression = 5; })},
      {"8-bit RGB, unassociated alpha", WithExtra(Rgb(8), 8, 2)},
      {"8-bit grey", Grey(8)},
      {"8-bit grey without SamplesPerPixel", With(Grey(8), [](TiffWalkFields& f) { f.samples = 0; })},
      {"4-bit grey without SamplesPerPixel", With(Grey(4), [](TiffWalkFields& f) { f.samples = 0; })},
      // WhiteIsZero of one sample, whose plane is its rows, and beside an
      // unspecified sample (libtiff leaves its grey uncomplemented: a
      // decided row).
      {"8-bit WhiteIsZero", With(Grey(8), [](TiffWalkFields& f) { f.photometric = 0; })},
      {"8-bit WhiteIsZero, ExtraSamples 0",
       WithExtra(With(Grey(8), [](TiffWalkFields& f) { f.photometric = 0; }), 8, 0)},
      // Grey and unspecified extra samples: of four samples or more in
      // separate planes libtiff takes the second plane as associated alpha
      // (a decided row), of three it reads them as ours.
      {"8-bit grey, ExtraSamples 0, 0", UnspecifiedExtras(Grey(8), 8, 2)},
      {"8-bit grey, ExtraSamples 0, 0, 0", UnspecifiedExtras(Grey(8), 8, 3)},
      {"16-bit grey, ExtraSamples 0, 0, 0", UnspecifiedExtras(Grey(16), 16, 3)},
  };
  // 3 names no layout: refused, of one sample too, where the layouts meet.
  for (const auto& form : forms) {
    for (uint16_t planar : {1, 2, 3}) {
      const bool named = planar != 3;
      cases.push_back({std::string(form.what) + ", PlanarConfiguration " + std::to_string(planar),
                       With(form.fields, [planar](TiffWalkFields& f) { f.planar = planar; }),
                       named ? kWalkWhole : kWalkRefused,
                       named ? "" : "TIFF with planar configuration 3 is not supported"});
    }
  }
  // Grey and extra samples of fewer than 8 bits in separate planes, at
  // every sample size and count ours reads (at most 8 bits in all): each
  // sample from its own strips (two rows a strip, the last of the five rows
  // alone), every plane row padded to a byte, in each compression; the
  // second of two samples alpha, of more the one ExtraSamples names. In
  // rows the same samples are refused.
  for (const uint32_t bits : {1u, 2u, 4u}) {
    for (int32_t samples = 2; samples * static_cast<int32_t>(bits) <= 8; ++samples) {
      TiffWalkFields planes = With(Grey(bits), [bits, samples](TiffWalkFields& f) {
        f.bitsPerSample.assign(static_cast<size_t>(samples), bits), f.samples = samples, f.planar = 2, f.height = 5;
        if (samples > 2) f.extraSamples.assign(static_cast<size_t>(samples - 1), 0), f.extraSamples[1] = 2;
      });
      const std::string form =
          std::to_string(samples) + " samples of " + std::to_string(bits) + (bits == 1 ? " bit" : " bits");
      for (const uint16_t compression : {1, 5, 32773}) {
        cases.push_back({"grey of " + form + " in planes, Compression " + std::to_string(compression),
                         With(planes, [compression](TiffWalkFields& f) { f.compression = compression; }), kWalkWhole,
                         ""});
      }
      cases.push_back({"grey of " + form + " in rows", Planar(planes, 1), kWalkRefused,
                       "grey TIFF of " + form + " (grey"});
    }
  }
  // WhiteIsZero, and an associated alpha, in planes of 2 bits.
  const TiffWalkFields twoBits = Planar(NamedAfter(Grey(2), 2, {1}), 2);
  cases.push_back({"WhiteIsZero and associated alpha of 2 bits in planes",
                   With(twoBits, [](TiffWalkFields& f) { f.photometric = 0; }), kWalkWhole, ""});
  cases.push_back({"grey and associated alpha of 2 bits in planes", twoBits, kWalkWhole, ""});
  // ... big-endian, under FillOrder 2 (uncompressed and LZW), and without
  // StripByteCounts.
  cases.push_back({"grey and associated alpha of 2 bits in planes, big-endian",
                   With(twoBits, [](TiffWalkFields& f) { f.littleEndian = false; }), kWalkWhole, ""});
  for (const uint16_t compression : {1, 5}) {
    cases.push_back({"grey and associated alpha of 2 bits in planes, FillOrder 2, Compression " +
                         std::to_string(compression),
                     With(twoBits, [compression](TiffWalkFields& f) { f.fillOrder = 2, f.compression = compression; }),
                     kWalkWhole, ""});
  }
  cases.push_back({"grey and associated alpha of 2 bits in planes, StripByteCounts missing",
                   With(twoBits, [](TiffWalkFields& f) { f.strips = TiffWalkStrips::kCountsMissing; }), kWalkWhole,
                   ""});
  // Planes whose StripOffsets names the first strip alone: where each
  // sample lies is not known, under 8 bits a sample and at 8 bits.
  cases.push_back({"grey and alpha of 2 bits in planes, StripOffsets naming the first strip only",
                   With(twoBits, [](TiffWalkFields& f) { f.strips = TiffWalkStrips::kOffsetsShort; }), kWalkRefused,
                   "grey TIFF of 2 samples of 2 bits in separate planes and StripOffsets of 1 value is not supported"});
  cases.push_back({"8-bit RGB in planes, StripOffsets naming the first strip only",
                   With(Planar(Rgb(8), 2), [](TiffWalkFields& f) { f.strips = TiffWalkStrips::kOffsetsShort; }),
                   kWalkRefused,
                   "RGB TIFF of 3 samples of 8 bits in separate planes and StripOffsets of 1 value is not supported"});
  return cases;
}

std::vector<WalkCase> PredictorCases() {
  std::vector<WalkCase> cases;
  const struct {
    const char* what;
    TiffWalkFields fields;
    const char* samples;  // as a refusal names them
  } forms[] = {
      {"8-bit RGB in LZW", With(Rgb(8), [](TiffWalkFields& f) { f.compression = 5; }),
       "RGB TIFF of 3 samples of 8 bits"},
      {"8-bit grey in LZW", With(Grey(8), [](TiffWalkFields& f) { f.compression = 5; }),
       "grey TIFF of 1 sample of 8 bits"},
      {"16-bit RGB in LZW", With(Rgb(16), [](TiffWalkFields& f) { f.compression = 5; }),
       "RGB TIFF of 3 samples of 16 bits"},
      {"16-bit RGB in LZW, big-endian",
       With(Rgb(16), [](TiffWalkFields& f) { f.compression = 5, f.littleEndian = false; }),
       "RGB TIFF of 3 samples of 16 bits"},
      {"8-bit RGB in PackBits", With(Rgb(8), [](TiffWalkFields& f) { f.compression = 32773; }), ""},
      {"8-bit RGB uncompressed", Rgb(8), ""},
  };
  // Only LZW strips have a predictor: the floating-point one (3) is refused
  // there, and passed over elsewhere as the tag is.
  for (const auto& form : forms) {
    for (uint16_t predictor : {1, 2, 3}) {
      const bool refused = predictor == 3 && form.fields.compression == 5;
      cases.push_back({std::string(form.what) + ", Predictor " + std::to_string(predictor),
                       With(form.fields, [predictor](TiffWalkFields& f) { f.predictor = predictor; }),
                       refused ? kWalkRefused : kWalkWhole,
                       refused ? std::string(form.samples) + " with predictor 3 is not supported" : ""});
    }
  }
  for (uint32_t bits : {1u, 4u}) {
    cases.push_back({std::to_string(bits) + "-bit grey in LZW, Predictor 2",
                     With(Grey(bits), [](TiffWalkFields& f) { f.compression = 5, f.predictor = 2; }), kWalkRefused,
                     "grey TIFF of 1 sample of " + std::to_string(bits) + (bits == 1 ? " bit" : " bits") +
                         " with predictor 2 is not supported"});
  }
  return cases;
}

std::vector<WalkCase> CompressionCases() {
  std::vector<WalkCase> cases;
  const struct {
    const char* what;
    TiffWalkFields fields;
  } forms[] = {{"bilevel", Grey(1)}, {"8-bit grey", Grey(8)}, {"8-bit RGB", Rgb(8)}};
  for (const auto& form : forms) {
    for (uint16_t compression : {1, 5, 32773}) {
      cases.push_back({std::string(form.what) + ", Compression " + std::to_string(compression),
                       With(form.fields, [compression](TiffWalkFields& f) { f.compression = compression; }), kWalkWhole,
                       ""});
    }
  }
  cases.push_back(
      {"bilevel, Compression 2", With(Grey(1), [](TiffWalkFields& f) { f.compression = 2; }), kWalkWhole, ""});
  cases.push_back({"bilevel, Compression 2, WhiteIsZero",
                   With(Grey(1), [](TiffWalkFields& f) { f.compression = 2, f.photometric = 0; }), kWalkWhole, ""});
  // A fax page without the field is WhiteIsZero: its black runs show black.
  cases.push_back({"bilevel, Compression 2, Photometric absent",
                   With(Grey(1), [](TiffWalkFields& f) { f.compression = 2, f.photometric = -1; }), kWalkWhole, ""});
  cases.push_back({"8-bit grey, Compression 2", With(Grey(8), [](TiffWalkFields& f) { f.compression = 2; }),
                   kWalkRefused, "grey TIFF of 1 sample of 8 bits is not supported"});
  const struct {
    uint16_t compression;
    const char* reason;
  } refused[] = {
      {3, "Fax-compressed TIFF (Group 3) is not supported"}, {4, "Fax-compressed TIFF (Group 4) is not supported"},
      {6, "JPEG-compressed TIFF is not supported"},          {7, "JPEG-compressed TIFF is not supported"},
      {8, "Deflate-compressed TIFF is not supported"},       {32946, "Deflate-compressed TIFF is not supported"},
  };
  for (const auto& r : refused) {
    cases.push_back({"bilevel, Compression " + std::to_string(r.compression),
                     With(Grey(1), [&r](TiffWalkFields& f) { f.compression = r.compression; }), kWalkRefused,
                     r.reason});
  }
  return cases;
}

std::vector<WalkCase> ByteOrderCases() {
  std::vector<WalkCase> cases;
  const struct {
    const char* what;
    TiffWalkFields fields;
  } forms[] = {
      {"16-bit grey", Grey(16)},
      {"16-bit RGB", Rgb(16)},
      {"16-bit RGB in LZW, Predictor 2", With(Rgb(16), [](TiffWalkFields& f) { f.compression = 5, f.predictor = 2; })},
      {"8-bit palette", Palette(8)},
      {"16-bit RGB, unassociated alpha", WithExtra(Rgb(16), 16, 2)},
  };
  for (const auto& form : forms) {
    for (bool little : {true, false}) {
      cases.push_back({std::string(form.what) + (little ? ", little-endian" : ", big-endian"),
                       With(form.fields, [little](TiffWalkFields& f) { f.littleEndian = little; }), kWalkWhole, ""});
    }
  }
  cases.push_back({"BigTIFF's version 43", With(Rgb(8), [](TiffWalkFields& f) { f.version = 43; }), kWalkRefused,
                   "BigTIFF is not supported"});
  return cases;
}

// Three uncompressed strips or more whose first two byte counts differ,
// each count holding its rows (the first 1 byte more): libtiff takes every
// count for wrong and guesses its own from the height, here one row a strip
// of two, and calls the rows it left out missing (so does MagickCore, over
// libtiff). Both are given the counts cut back to the rows', and judge the
// pixels; ours reads the rows the counts hold.
std::vector<WalkCase> RecountedStripCases() {
  const auto recounted = [](TiffWalkFields f) {
    f.height = 5;
    f.strips = TiffWalkStrips::kFirstCountLonger;
    return f;
  };
  return {
      {"uncompressed strips whose first two byte counts differ", recounted(Rgb(8)), kWalkWhole, ""},
      {"16-bit grey, uncompressed strips whose first two byte counts differ", recounted(Grey(16)), kWalkWhole, ""},
      {"bilevel, uncompressed strips whose first two byte counts differ", recounted(Grey(1)), kWalkWhole, ""},
      {"8-bit RGB, unassociated alpha, uncompressed strips whose first two byte counts differ",
       recounted(WithExtra(Rgb(8), 8, 2)), kWalkWhole, ""},
  };
}

// One LZW strip without StripByteCounts beside a private tag's 40 bytes
// that lie inside the strip: ours reads the codes to their end code, the
// references (through libtiff's guess of the strip's size: the file less
// its directory and the values outside it) 40 bytes short of it.
WalkCase OneCompressedStripWithoutItsCount() {
  return {"one compressed strip, StripByteCounts missing", With(Rgb(8), [](TiffWalkFields& f) {
            f.compression = 5, f.rowsPerStripAbsent = true, f.strips = TiffWalkStrips::kCountsMissing;
            f.appended = {{65000, 1, {}, true, kTiffWalkFieldAtTheFirstStrip, {}, 40}};
          }),
          kWalkWhole, ""};
}

// A TileByteCounts of 2 for each of the two LZW strips, after their
// StripByteCounts, no tiles: ours reads the strips by their StripByteCounts;
// libtiff takes the later entry and finds the strips cut (a decided row
// gives it to both references under a private tag).
WalkCase TileByteCountsInAFileOfStrips() {
  return {"TileByteCounts in a file of strips", With(Rgb(8), [](TiffWalkFields& f) {
            f.compression = 5, f.appended = {{325, 4, {2, 2}}};
          }),
          kWalkWhole, ""};
}

std::vector<WalkCase> StripTableCases() {
  std::vector<WalkCase> cases;
  const struct {
    const char* what;
    TiffWalkStrips strips;
    ReadOutcome uncompressed;
    ReadOutcome lzw;
  } tables[] = {
      {"strip tables whole", TiffWalkStrips::kWhole, kWalkWhole, kWalkWhole},
      {"StripOffsets missing", TiffWalkStrips::kOffsetsMissing, kWalkRefused, kWalkRefused},
      {"StripOffsets of count 0", TiffWalkStrips::kOffsetsCountZero, kWalkRefused, kWalkRefused},
      {"StripOffsets naming the first strip only", TiffWalkStrips::kOffsetsShort, kWalkPartial, kWalkPartial},
      {"the last strip's offset past the end", TiffWalkStrips::kOffsetPastTheEnd, kWalkPartial, kWalkPartial},
      {"StripOffsets table past the end", TiffWalkStrips::kOffsetsTablePastTheEnd, kWalkRefused, kWalkRefused},
      {"StripByteCounts missing", TiffWalkStrips::kCountsMissing, kWalkWhole, kWalkWhole},
      {"StripByteCounts halved", TiffWalkStrips::kCountsHalved, kWalkPartial, kWalkPartial},
      // An uncompressed strip the counts leave out is a guess (its rows are
      // read, the picture partial); a compressed one runs to the file's end
      // at most, its codes ending it, as where the whole entry is missing.
      {"StripByteCounts short of the strips", TiffWalkStrips::kCountsShort, kWalkPartial, kWalkWhole},
      // Counts past the strips' count say nothing of them (libtiff guesses
      // every count then).
      {"StripByteCounts of two counts past the strips", TiffWalkStrips::kCountsLong, kWalkWhole, kWalkWhole},
      // The file's own count says data is missing: partial from every source
      // of rows, though the rows the picture needs lie within the file.
      {"the last strip's byte count past the end", TiffWalkStrips::kCountPastTheEnd, kWalkPartial, kWalkPartial},
  };
  for (const auto& table : tables) {
    for (uint16_t compression : {1, 5}) {
      cases.push_back({std::string("8-bit RGB") + (compression == 5 ? " in LZW" : "") + ", " + table.what,
                       With(Rgb(8), [&table, compression](
                                        TiffWalkFields& f) { f.strips = table.strips, f.compression = compression; }),
                       compression == 5 ? table.lzw : table.uncompressed, ""});
    }
  }
  for (uint16_t compression : {1, 5, 32773}) {
    cases.push_back({"8-bit RGB, Compression " + std::to_string(compression) + ", cut in the last strip",
                     With(Rgb(8), [compression](TiffWalkFields& f) { f.compression = compression, f.cut = 3; }),
                     kWalkPartial, ""});
  }
  for (const WalkCase& c : RecountedStripCases()) cases.push_back(c);
  cases.push_back(OneCompressedStripWithoutItsCount());
  // ... one a plane of separate planes, which libtiff guesses at a share of
  // the file each.
  WalkCase planes = OneCompressedStripWithoutItsCount();
  planes.name = "one compressed strip a plane, StripByteCounts missing";
  planes.fields.planar = 2;
  cases.push_back(planes);
  // The same beside an entry of IFD, of a type only BigTIFF defines or of
  // type 0 (one byte to libtiff): libtiff knows their sizes, counts their
  // values and guesses as before; beside type 14, which it cannot size, it
  // refuses the file (a row of its own).
  for (const uint16_t type : {0, 13, 14, 16, 17, 18}) {
    WalkCase c = OneCompressedStripWithoutItsCount();
    c.name += ", an entry of type " + std::to_string(type);
    c.fields.appended.push_back(type == 13 ? TiffWalkEntry{65001, type, {0}}
                                           : TiffWalkEntry{65001, type, {}, false, 0, {7}});
    cases.push_back(c);
  }
  cases.push_back(TileByteCountsInAFileOfStrips());
  return cases;
}

// Changes of the directory's entries, each a copy of the fields with one
// more: a field of one value given twice in one entry, the file's numbers
// big-endian, an entry given in another field type, an entry of one value
// given another value (the strips written as before), an entry written
// again after the sorted ones, as it stands.
TiffWalkFields Doubled(TiffWalkFields f, uint16_t tag) {
  f.doubled = {tag};
  return f;
}
TiffWalkFields BigEndian(TiffWalkFields f) {
  f.littleEndian = false;
  return f;
}
TiffWalkFields Retyped(TiffWalkFields f, uint16_t tag, uint16_t type) {
  f.retyped = {{tag, type}};
  return f;
}
TiffWalkFields Revalued(TiffWalkFields f, uint16_t tag, uint32_t value) {
  f.revalued = {{tag, value}};
  return f;
}
TiffWalkFields Appended(TiffWalkFields f, const TiffWalkEntry& entry) {
  f.appended.push_back(entry);
  return f;
}
TiffWalkFields Emptied(TiffWalkFields f, uint16_t tag) {
  f.emptied = {tag};
  return f;
}
TiffWalkFields FillOrder(TiffWalkFields f, uint16_t order) {
  f.fillOrder = order;
  return f;
}
// LZW with the horizontal predictor.
TiffWalkFields Predicted(TiffWalkFields f) {
  f.compression = 5;
  f.predictor = 2;
  return f;
}
TiffWalkFields Bits(TiffWalkFields f, std::vector<uint32_t> bits) {
  f.bitsPerSample = std::move(bits);
  return f;
}
TiffWalkFields Extra(TiffWalkFields f, std::vector<uint32_t> kinds) {
  f.extraSamples = std::move(kinds);
  return f;
}
TiffWalkFields Samples(TiffWalkFields f, int32_t count) {
  f.samples = count;
  return f;
}
TiffWalkFields SampleFormats(TiffWalkFields f, std::vector<uint32_t> formats) {
  f.sampleFormat = std::move(formats);
  return f;
}

// Entries the directory gives in a form no field has: a field of one value
// given with two, and a tag given again after the others (libtiff takes its
// first entry and passes over the later ones), out of order; lists of
// another count than the samples, in a type they are not defined in, or of
// no value; values that name nothing.
std::vector<WalkCase> DirectoryEntryCases() {
  return {
      {"ImageWidth given twice in one entry", Doubled(Rgb(8), 256), kWalkRefused, ""},
      {"ImageWidth given twice in one entry, big-endian", BigEndian(Doubled(Rgb(8), 256)), kWalkRefused, ""},
      {"ImageLength given twice in one entry", Doubled(Rgb(8), 257), kWalkRefused, ""},
      {"ImageLength given twice in one entry, big-endian", BigEndian(Doubled(Rgb(8), 257)), kWalkRefused, ""},
      {"Compression given twice in one entry", Doubled(Rgb(8), 259), kWalkRefused, ""},
      {"Compression given twice in one entry, big-endian", BigEndian(Doubled(Rgb(8), 259)), kWalkRefused, ""},
      {"PhotometricInterpretation given twice in one entry", Doubled(Rgb(8), 262), kWalkRefused, ""},
      {"PhotometricInterpretation given twice in one entry, big-endian", BigEndian(Doubled(Rgb(8), 262)), kWalkRefused,
       ""},
      {"FillOrder given twice in one entry", Doubled(FillOrder(Grey(1), 2), 266), kWalkRefused, ""},
      {"FillOrder given twice in one entry, big-endian", BigEndian(Doubled(FillOrder(Grey(1), 2), 266)), kWalkRefused,
       ""},
      {"SamplesPerPixel given twice in one entry", Doubled(Rgb(8), 277), kWalkRefused, ""},
      {"SamplesPerPixel given twice in one entry, big-endian", BigEndian(Doubled(Rgb(8), 277)), kWalkRefused, ""},
      {"RowsPerStrip given twice in one entry", Doubled(Rgb(8), 278), kWalkRefused, ""},
      {"RowsPerStrip given twice in one entry, big-endian", BigEndian(Doubled(Rgb(8), 278)), kWalkRefused, ""},
      {"PlanarConfiguration given twice in one entry", Doubled(Planar(Rgb(8), 1), 284), kWalkRefused, ""},
      {"PlanarConfiguration given twice in one entry, big-endian", BigEndian(Doubled(Planar(Rgb(8), 1), 284)),
       kWalkRefused, ""},
      {"PlanarConfiguration of one sample given twice in one entry", Doubled(Planar(Grey(1), 1), 284), kWalkRefused,
       ""},
      {"PlanarConfiguration of one sample given twice in one entry, big-endian",
       BigEndian(Doubled(Planar(Grey(1), 1), 284)), kWalkRefused, ""},
      {"Predictor given twice in one entry", Doubled(Predicted(Rgb(8)), 317), kWalkRefused, ""},
      {"Predictor given twice in one entry, big-endian", BigEndian(Doubled(Predicted(Rgb(8)), 317)), kWalkRefused, ""},
      // A BitsPerSample list of fewer values than the samples (but one, which
      // holds for all) leaves the pixel's layout unknown: libtiff refuses it
      // ("Incorrect count"). Of more values, the first ones are the samples'.
      {"BitsPerSample of two values for three samples", Bits(Rgb(8), {8, 8}), kWalkRefused, ""},
      {"BitsPerSample of three values for four samples", Bits(Extra(Samples(Rgb(8), 4), {2}), {8, 8, 8}), kWalkRefused,
       ""},
      {"BitsPerSample of four values for three samples", Bits(Rgb(8), {8, 8, 8, 8}), kWalkWhole, ""},
      // An ExtraSamples value past 2 names no kind of sample: what it holds is
      // not known (libtiff: "Bad value"), wherever it stands in the list.
      {"ExtraSamples 3", WithExtra(Rgb(8), 8, 3), kWalkRefused,
       "RGB TIFF of 4 samples of 8 bits with extra samples of kind 3 is not supported"},
      {"ExtraSamples 175 beside grey", WithExtra(Grey(8), 8, 175), kWalkRefused,
       "grey TIFF of 2 samples of 8 bits with extra samples of kind 175 is not supported"},
      {"ExtraSamples 2, then 3", Extra(WithExtra(WithExtra(Rgb(8), 8, 2), 8, 3), {2, 3}), kWalkRefused,
       "RGB TIFF of 5 samples of 8 bits with extra samples of kind 3 is not supported"},
      // An entry of no values of a field that shapes no pixel, which libtiff
      // will not set ("Null count for \"ClipPath\"") and passes over, as ours.
      {"ClipPath of no values", Appended(Rgb(8), {343, 1, {}}), kWalkWhole, ""},
      // A strip of no rows, a pixel of no samples have no layout (libtiff:
      // "Bad value 0").
      {"RowsPerStrip 0", Revalued(Rgb(8), 278, 0), kWalkRefused, "TIFF with 0 rows a strip is not supported"},
      {"SamplesPerPixel 0", Appended(Samples(Rgb(8), 0), {277, 3, {0}}), kWalkRefused, ""},
      {"SamplesPerPixel 0, 8-bit grey", Appended(Bits(Samples(Grey(8), 0), {8, 8}), {277, 3, {0}}), kWalkRefused,
       "TIFF with 0 samples a pixel is not supported"},
      // The lists that place the strips or tell the samples' alpha and format,
      // in a type they are not defined in, or strip byte counts of no value:
      // their values are unknown.
      {"StripOffsets of BYTE", Retyped(Rgb(8), 273, 1), kWalkRefused, ""},
      {"StripOffsets of field type 65532", Retyped(Rgb(8), 273, 65532), kWalkRefused, ""},
      {"StripByteCounts of SLONG", Retyped(Rgb(8), 279, 9), kWalkRefused, ""},
      {"ExtraSamples of field type 65026", Retyped(WithExtra(Rgb(8), 8, 2), 338, 65026), kWalkRefused, ""},
      {"SampleFormat of SSHORT", Retyped(SampleFormats(Rgb(8), {1, 1, 1}), 339, 8), kWalkRefused, ""},
      {"StripByteCounts of no value", Emptied(Rgb(8), 279), kWalkRefused, ""},
      // Tags given again after the others, as they stand.
      {"ImageWidth given again as 1", Appended(Rgb(8), {256, 4, {1}}), kWalkWhole, ""},
      {"ImageLength given again as 1", Appended(Rgb(8), {257, 4, {1}}), kWalkWhole, ""},
      {"PhotometricInterpretation given again as grey", Appended(Rgb(8), {262, 3, {1}}), kWalkWhole, ""},
      {"BitsPerSample given again as 16", Appended(Rgb(8), {258, 3, {16}}), kWalkWhole, ""},
      // A text no field of the picture reads: libtiff warns of the zero byte inside it, and reads the picture whole.
      {"DocumentName with a zero byte inside", Appended(Rgb(8), {269, 2, {'a', 0, 'b', 'c', 'd', 0}}), kWalkWhole, ""},
      // A tag no reader knows, of a field type TIFF does not define: passed over.
      {"a private tag of field type 769", Appended(Rgb(8), {5632, 769, {13, 1}}), kWalkWhole, ""},
      // Outside 1 to 8: libtiff takes the rows in their stored order, as ours takes every picture's.
      {"Orientation 256", Appended(Rgb(8), {274, 3, {256}}), kWalkWhole, ""},
      // Fields of a count libtiff does not expect, which it passes over: neither reader applies a TransferFunction, and
      // inks are four by PhotometricInterpretation, whatever NumberOfInks says; or of a value other than
      // SamplesPerPixel, which libtiff calls an error and does not keep.
      {"TransferFunction of one value", Appended(Rgb(8), {301, 3, {7}}), kWalkWhole, ""},
      {"NumberOfInks of two values", Appended(Rgb(8), {334, 3, {4, 4}}), kWalkWhole, ""},
      {"NumberOfInks of 2 beside three samples", Appended(Rgb(8), {334, 3, {2}}), kWalkWhole, ""},
      // Any field that does not shape the picture, of a count libtiff does not expect or whose value lies past the
      // file: it ignores the tag. Where chroma samples sit: neither libtiff's RGBA interface nor ours reads it, beside
      // RGB or YCbCr.
      {"CellLength of two values", Appended(Rgb(8), {265, 3, {4, 4}}), kWalkWhole, ""},
      {"YClipPathUnits of two values", Appended(Rgb(8), {345, 4, {4, 4}}), kWalkWhole, ""},
      {"YCbCrPositioning of two values", Appended(Rgb(8), {531, 3, {1, 1}}), kWalkWhole, ""},
      {"an ImageDescription past the file", Appended(Rgb(8), {270, 2, {'a', 'b', 'c', 'd', 'e', 0}, true, 0x7FFFFFF0}),
       kWalkWhole, ""},
      // Bounds of the samples' values, which neither reader applies: of a type, count or place libtiff does not read,
      // it refuses the directory (a decided row gives them to it under private tags). The signed bounds take one value
      // a sample, of any type of numbers; the unsigned ones are 16-bit to libtiff: a LONG past that, alone or among one
      // a sample, it calls an incorrect value.
      {"a sample value bound libtiff refuses", Appended(Rgb(8), {281, 11, {0x3F800000}}), kWalkWhole, ""},
      {"MinSampleValue of RATIONAL", Appended(Rgb(8), {280, 5, {0, 1}}), kWalkWhole, ""},
      {"MaxSampleValue of two values for three samples", Appended(Rgb(8), {281, 3, {255, 255}}), kWalkWhole, ""},
      {"MaxSampleValue of no value", Appended(Rgb(8), {281, 3, {}}), kWalkWhole, ""},
      {"MaxSampleValue past the file", Appended(Rgb(8), {281, 3, {255, 255, 255}, true, 0x7FFFFFF0}), kWalkWhole, ""},
      {"SMaxSampleValue of one FLOAT for three samples", Appended(Rgb(8), {341, 11, {0x3F800000}}), kWalkWhole, ""},
      {"SMinSampleValue of one SHORT for three samples", Appended(Rgb(8), {340, 3, {0}}), kWalkWhole, ""},
      {"SMaxSampleValue of one LONG for three samples", Appended(Rgb(8), {341, 4, {255}}), kWalkWhole, ""},
      {"SMaxSampleValue of three FLOATs", Appended(Rgb(8), {341, 11, {0x3F800000, 0x3F800000, 0x3F800000}}), kWalkWhole,
       ""},
      {"MaxSampleValue of values that differ by sample", Appended(Rgb(8), {281, 3, {255, 254, 255}}), kWalkWhole, ""},
      {"MinSampleValue of a LONG past 16 bits", Appended(Rgb(8), {280, 4, {65536}}), kWalkWhole, ""},
      {"MaxSampleValue of LONGs, the second past 16 bits", Appended(Rgb(8), {281, 4, {255, 70000, 255}}), kWalkWhole,
       ""},
      // A private tag of LONG8 or SLONG8 (BigTIFF's types) whose value passes 32 bits: libtiff will not keep it ("Bad
      // LONG8 value"), and neither reader needs it.
      {"a private tag of a LONG8 value past 32 bits",
       Appended(Rgb(8), {65000, 16, {}, false, 0, {uint64_t{0xBFBF} << 32}}), kWalkWhole, ""},
      {"a private tag of LONG8 values, the second past 32 bits",
       Appended(Rgb(8), {65000, 16, {}, false, 0, {7, uint64_t{1} << 40}}), kWalkWhole, ""},
      {"a private tag of an SLONG8 value below -2^31",
       Appended(Rgb(8), {65000, 17, {}, false, 0, {~uint64_t{0} << 40}}), kWalkWhole, ""},
      // DataType, the samples' format as older programs wrote it, which ours passes over as a private tag: libtiff
      // reads it as SampleFormat and refuses it in a type, count or value it does not take there (a decided row gives
      // it to libtiff under a private tag).
      {"DataType of ASCII", Appended(Rgb(8), {32996, 2, {0}}), kWalkWhole, ""},
      {"DataType of two values that differ", Appended(Rgb(8), {32996, 3, {2, 1}}), kWalkWhole, ""},
      {"DataType 7", Appended(Rgb(8), {32996, 3, {7}}), kWalkWhole, ""},
      // Every Orientation: ours places the rows as stored (libtiff mirrors
      // them for 2 to 8, a decided difference).
      {"Orientation 1", Appended(Rgb(8), {274, 3, {1}}), kWalkWhole, ""},
      {"Orientation 2", Appended(Rgb(8), {274, 3, {2}}), kWalkWhole, ""},
      {"Orientation 3", Appended(Rgb(8), {274, 3, {3}}), kWalkWhole, ""},
      {"Orientation 4", Appended(Rgb(8), {274, 3, {4}}), kWalkWhole, ""},
      {"Orientation 5", Appended(Rgb(8), {274, 3, {5}}), kWalkWhole, ""},
      {"Orientation 6", Appended(Rgb(8), {274, 3, {6}}), kWalkWhole, ""},
      {"Orientation 7", Appended(Rgb(8), {274, 3, {7}}), kWalkWhole, ""},
      {"Orientation 8", Appended(Rgb(8), {274, 3, {8}}), kWalkWhole, ""},
  };
}

// --- The shaping fields crossed ----------------------------------------------

// One file of the crossed walk: the samples of a pixel follow the
// interpretation (three under RGB, four inks under Separated, one else),
// one BitsPerSample value holding for all of them.
struct CrossedCase {
  uint32_t bits;
  int32_t photometric;  // -1: no entry
  TiffWalkFields::Map map;
  uint16_t compression;
  uint16_t fillOrder;  // 0: no entry
};

constexpr uint32_t kCrossedBits[] = {1, 2, 4, 8, 16};
constexpr int32_t kCrossedPhotometrics[] = {-1, 0, 1, 2, 3, 5};
constexpr TiffWalkFields::Map kCrossedMaps[] = {TiffWalkFields::Map::kNone, TiffWalkFields::Map::kWhole,
                                            TiffWalkFields::Map::kOtherDepth};
constexpr uint16_t kCrossedCompressions[] = {1, 2, 5, 32773};
constexpr uint16_t kCrossedFillOrders[] = {0, 1, 2};
constexpr int kCrossedAxes = 5;
using CrossedIndices = std::array<int, kCrossedAxes>;

// Every BitsPerSample up to a palette's 8 bits, PhotometricInterpretation
// and ColorMap with each other (the fields that make a palette), each of
// them given the Compression and FillOrder that walk the most pairs not
// walked yet, and then a case for each pair still missing (16-bit samples
// among them, whose whole map of 3 x 65536 values is walked once): every
// two values of any two of the five fields meet in some file.
std::vector<CrossedIndices> CrossedIndicesOfTheWalk() {
  const int sizes[kCrossedAxes] = {5, 6, 3, 4, 3};
  std::set<std::array<int, 4>> walked;  // (axis, value, later axis, its value)
  const auto pairs = [&](const CrossedIndices& c) {
    std::vector<std::array<int, 4>> out;
    for (int i = 0; i < kCrossedAxes; ++i) {
      for (int j = i + 1; j < kCrossedAxes; ++j) out.push_back({i, c[i], j, c[j]});
    }
    return out;
  };
  const auto fresh = [&](const CrossedIndices& c) {
    int count = 0;
    for (const auto& pair : pairs(c)) count += walked.count(pair) == 0 ? 1 : 0;
    return count;
  };
  std::vector<CrossedIndices> cases;
  const auto add = [&](const CrossedIndices& c) {
    cases.push_back(c);
    for (const auto& pair : pairs(c)) walked.insert(pair);
  };
  for (int b = 0; b < sizes[0] - 1; ++b) {
    for (int p = 0; p < sizes[1]; ++p) {
      for (int m = 0; m < sizes[2]; ++m) {
        CrossedIndices best{b, p, m, 0, 0};
        for (int c = 0; c < sizes[3]; ++c) {
          for (int f = 0; f < sizes[4]; ++f) {
            const CrossedIndices candidate{b, p, m, c, f};
            if (fresh(candidate) > fresh(best)) best = candidate;
          }
        }
        add(best);
      }
    }
  }
  for (int i = 0; i < kCrossedAxes; ++i) {
    for (int j = i + 1; j < kCrossedAxes; ++j) {
      for (int vi = 0; vi < sizes[i]; ++vi) {
        for (int vj = 0; vj < sizes[j]; ++vj) {
          if (walked.count({i, vi, j, vj}) != 0) continue;
          CrossedIndices c{0, 0, 0, 0, 0};
          c[i] = vi;
          c[j] = vj;
          add(c);
        }
      }
    }
  }
  return cases;
}

std::vector<CrossedCase> CrossedCases() {
  std::vector<CrossedCase> cases;
  for (const CrossedIndices& c : CrossedIndicesOfTheWalk()) {
    cases.push_back({kCrossedBits[c[0]], kCrossedPhotometrics[c[1]], kCrossedMaps[c[2]], kCrossedCompressions[c[3]],
                     kCrossedFillOrders[c[4]]});
  }
  return cases;
}

std::string CrossedName(const CrossedCase& c) {
  const char* const maps[] = {"no ColorMap", "a ColorMap of its depth", "a ColorMap of another depth"};
  return std::to_string(c.bits) + "-bit samples, " +
         (c.photometric < 0 ? std::string("Photometric absent") : "Photometric " + std::to_string(c.photometric)) +
         ", " + maps[static_cast<int>(c.map)] + ", Compression " + std::to_string(c.compression) + ", " +
         (c.fillOrder == 0 ? std::string("FillOrder absent") : "FillOrder " + std::to_string(c.fillOrder));
}

TiffWalkFields CrossedFields(const CrossedCase& c) {
  const uint32_t samples = c.photometric == 2 ? 3 : c.photometric == 5 ? 4 : 1;
  TiffWalkFields f;
  f.bitsPerSample = {c.bits};
  f.samples = static_cast<int32_t>(samples);
  f.photometric = c.photometric;
  f.colourMap = c.map;
  f.compression = c.compression;
  f.fillOrder = c.fillOrder;
  return f;
}

// What ours answers: a ColorMap of another count leaves the directory
// unreadable under every interpretation, and a palette without one; modified
// Huffman codes pages of one bit a pixel; colours and inks are read from 8
// bits a sample, palette indices up to 8 bits.
ReadOutcome CrossedOurs(const CrossedCase& c) {
  const uint32_t samples = c.photometric == 2 ? 3 : c.photometric == 5 ? 4 : 1;
  if (c.map == TiffWalkFields::Map::kOtherDepth) return kWalkRefused;
  if (c.photometric == 3 && c.map == TiffWalkFields::Map::kNone) return kWalkRefused;
  if (c.compression == 2 && c.bits * samples != 1) return kWalkRefused;
  if (c.photometric == 2 || c.photometric == 5) return c.bits >= 8 ? kWalkWhole : kWalkRefused;
  if (c.photometric == 3) return c.bits <= 8 ? kWalkWhole : kWalkRefused;
  return kWalkWhole;
}

// The crossed walk's files, built once for both references.
const std::vector<FieldWalkCase>& CrossedFiles() {
  static const std::vector<FieldWalkCase> files = [] {
    std::vector<FieldWalkCase> built;
    for (const CrossedCase& c : CrossedCases()) {
      const ReadOutcome ours = CrossedOurs(c);
      built.push_back({CrossedName(c), TiffWalkFile(CrossedFields(c)), ours, "",
                       ours == kWalkWhole ? TiffWalkPicture(CrossedFields(c)) : DecodedPicture{}});
    }
    return built;
  }();
  return files;
}

// A case's file, with the picture its fields make where ours reads it whole.
FieldWalkCase FieldWalkCaseOf(const WalkCase& c) {
  return {c.name, TiffWalkFile(c.fields), c.ours, c.reason,
          c.ours == kWalkWhole ? TiffWalkPicture(c.fields) : DecodedPicture{}};
}

std::vector<FieldWalkCase> FieldWalkCasesOf(std::vector<WalkCase> (*group)()) {
  std::vector<FieldWalkCase> cases;
  for (const WalkCase& c : group()) cases.push_back(FieldWalkCaseOf(c));
  return cases;
}

template <std::vector<WalkCase> (*kGroup)()>
std::vector<FieldWalkCase> FieldWalkGroup() {
  return FieldWalkCasesOf(kGroup);
}

}  // namespace

const std::vector<TiffWalkGroup>& TiffFieldWalkGroups() {
  static const std::vector<TiffWalkGroup> groups = {
      {"Photometric", FieldWalkGroup<PhotometricCases>},
      {"SampleFormat", FieldWalkGroup<SampleFormatCases>},
      {"BitsPerSample", FieldWalkGroup<BitsPerSampleCases>},
      {"ExtraSamples", FieldWalkGroup<ExtraSamplesCases>},
      {"ColorMap", FieldWalkGroup<ColorMapCases>},
      {"FillOrder", FieldWalkGroup<FillOrderCases>},
      {"PlanarConfiguration", FieldWalkGroup<PlanarCases>},
      {"Predictor", FieldWalkGroup<PredictorCases>},
      {"Compression", FieldWalkGroup<CompressionCases>},
      {"ByteOrder", FieldWalkGroup<ByteOrderCases>},
      {"StripTables", FieldWalkGroup<StripTableCases>},
      {"DirectoryEntries", FieldWalkGroup<DirectoryEntryCases>},
  };
  return groups;
}

std::vector<FieldWalkCase> TiffCrossedFieldWalkCases() { return CrossedFiles(); }

// Forms MagickCore reads otherwise than libtiff, walked against it: grey
// and a sample ExtraSamples calls unspecified, which it takes as alpha;
// WhiteIsZero beside a second sample, which it shows uncomplemented; grey
// of three samples, which it shows as colours; strips without
// StripByteCounts, which it refuses; compressed inks in one strip
// RowsPerStrip does not name, which it reads through libtiff's RGBA
// interface and keeps as inks (decided rows). Uncompressed, or with
// RowsPerStrip given, it reads them as ours does. Uncompressed strips whose
// first two byte counts differ, whose counts libtiff replaces for it, and
// one compressed strip without its count, which libtiff guesses for it,
// are given to it mended.
std::vector<FieldWalkCase> TiffMagickFieldWalkCases() {
  const TiffWalkFields cmyk = Walk([](TiffWalkFields& f) {
    f.bitsPerSample = {8, 8, 8, 8}, f.samples = 4, f.photometric = 5;
  });
  const auto withoutRowsPerStrip = [](TiffWalkFields f) {
    f.rowsPerStripAbsent = true;
    return f;
  };
  // A case ours reads whole, with the picture its fields make.
  const auto whole = [](const std::string& name, const TiffWalkFields& f) {
    return FieldWalkCase{name, TiffWalkFile(f), kWalkWhole, "", TiffWalkPicture(f)};
  };
  TiffWalkFields spots = WithExtra(cmyk, 8, 0);
  spots.bitsPerSample.push_back(8), spots.samples += 1, spots.extraSamples.push_back(0);
  const auto whiteIsZero = [](TiffWalkFields f) {
    f.photometric = 0;
    return f;
  };
  TiffWalkFields unnamedWhite = WithExtra(whiteIsZero(Grey(8)), 8, 0);
  unnamedWhite.extraSamples.clear();
  std::vector<FieldWalkCase> cases = {
      whole("8-bit grey, ExtraSamples 0", WithExtra(Grey(8), 8, 0)),
      // WhiteIsZero and a second sample, named or not: MagickCore shows
      // the grey uncomplemented (a decided row).
      whole("8-bit WhiteIsZero, ExtraSamples absent", unnamedWhite),
      whole("8-bit WhiteIsZero, ExtraSamples 0", WithExtra(whiteIsZero(Grey(8)), 8, 0)),
      whole("8-bit WhiteIsZero, ExtraSamples 1", WithExtra(whiteIsZero(Grey(8)), 8, 1)),
      whole("8-bit WhiteIsZero, ExtraSamples 2", WithExtra(whiteIsZero(Grey(8)), 8, 2)),
      whole("8-bit grey, ExtraSamples 2", WithExtra(Grey(8), 8, 2)),
      whole("8-bit RGB, ExtraSamples 0", WithExtra(Rgb(8), 8, 0)),
      whole("16-bit RGB, ExtraSamples 0", WithExtra(Rgb(16), 16, 0)),
      // Grey of three samples: MagickCore shows them as colours (a decided
      // row).
      whole("8-bit WhiteIsZero of three samples", With(Rgb(8), [](TiffWalkFields& f) { f.photometric = 0; })),
      whole("8-bit grey of three samples", With(Rgb(8), [](TiffWalkFields& f) { f.photometric = 1; })),
      // ... its PhotometricInterpretation a BYTE (in the entry's first
      // byte, as libtiff and ours read it), in both byte orders.
      whole("8-bit grey of three samples, PhotometricInterpretation a BYTE", With(Rgb(8),
                         [](TiffWalkFields& f) {
                           f.photometric = 1, f.retyped = {{262, 1}};
                         })),
      whole("8-bit grey of three samples, big-endian, PhotometricInterpretation a BYTE", With(Rgb(8),
                         [](TiffWalkFields& f) {
                           f.photometric = 1, f.littleEndian = false, f.retyped = {{262, 1}};
                         })),
      whole("16-bit grey of three samples", With(Rgb(16), [](TiffWalkFields& f) { f.photometric = 1; })),
      whole("8-bit grey of three samples, ExtraSamples 2 and 0", With(Rgb(8),
                         [](TiffWalkFields& f) {
                           f.photometric = 1, f.extraSamples = {2, 0};
                         })),
      // MagickCore refuses every file without PhotometricInterpretation
      // (a decided row), of any count of samples.
      whole("Photometric absent, six 8-bit samples", With(Grey(8),
                         [](TiffWalkFields& f) {
                           f.bitsPerSample = std::vector<uint32_t>(6, 8), f.samples = 6, f.photometric = -1;
                         })),
      whole("8-bit RGB, RowsPerStrip absent", withoutRowsPerStrip(Rgb(8))),
      // MagickCore refuses several strips a plane without StripByteCounts,
      // as libtiff does (a decided row).
      whole("8-bit RGB, StripByteCounts missing", With(Rgb(8), [](TiffWalkFields& f) { f.strips = TiffWalkStrips::kCountsMissing; })),
      whole("8-bit RGB in LZW, StripByteCounts missing", 
           With(Rgb(8), [](TiffWalkFields& f) { f.strips = TiffWalkStrips::kCountsMissing, f.compression = 5; })),
      whole("8-bit RGB planes, StripByteCounts missing", With(Rgb(8), [](TiffWalkFields& f) { f.strips = TiffWalkStrips::kCountsMissing, f.planar = 2; })),
      whole("8-bit CMYK, RowsPerStrip absent", withoutRowsPerStrip(cmyk)),
      // MagickCore reads a striped file without RowsPerStrip through
      // libtiff's RGBA interface, 8 bits a sample, at any depth.
      whole("16-bit grey, RowsPerStrip absent", withoutRowsPerStrip(Grey(16))),
      whole("16-bit RGB in LZW, RowsPerStrip absent", withoutRowsPerStrip(With(Rgb(16), [](TiffWalkFields& f) { f.compression = 5; }))),
      // An alpha ExtraSamples names after an unspecified extra sample,
      // which MagickCore passes over for the first in rows and in RGB planes
      // without RowsPerStrip (which it reads through libtiff's RGBA
      // interface), but takes in planes it reads itself, dividing the
      // colours by every extra sample there under an associated alpha
      // (decided rows).
      whole("8-bit RGB, ExtraSamples 0, 1", NamedAfter(Rgb(8), 8, {0, 1})),
      whole("8-bit RGB, ExtraSamples 0, 2", NamedAfter(Rgb(8), 8, {0, 2})),
      whole("8-bit RGB in planes, ExtraSamples 0, 2", Planar(NamedAfter(Rgb(8), 8, {0, 2}), 2)),
      whole("8-bit RGB in planes, ExtraSamples 0, 1", Planar(NamedAfter(Rgb(8), 8, {0, 1}), 2)),
      whole("8-bit RGB in planes, ExtraSamples 0, 2, RowsPerStrip absent", withoutRowsPerStrip(Planar(NamedAfter(Rgb(8), 8, {0, 2}), 2))),
      whole("8-bit RGB in planes, ExtraSamples 0, 1, RowsPerStrip absent", withoutRowsPerStrip(Planar(NamedAfter(Rgb(8), 8, {0, 1}), 2))),
      whole("8-bit CMYK in planes, ExtraSamples 0, 1", Planar(NamedAfter(cmyk, 8, {0, 1}), 2)),
      // An alpha ExtraSamples names first, another extra sample after it,
      // in planes: the first named alpha is the picture's (TIFF 6.0, as
      // libtiff takes it), where MagickCore, reading the planes itself,
      // takes the last extra plane (a decided row); in rows it takes the
      // first.
      whole("8-bit RGB in planes, ExtraSamples 2, 0", Planar(NamedAfter(Rgb(8), 8, {2, 0}), 2)),
      whole("8-bit RGB in planes, ExtraSamples 2, 2", Planar(NamedAfter(Rgb(8), 8, {2, 2}), 2)),
      whole("8-bit RGB in planes, ExtraSamples 2, 0, 0", Planar(NamedAfter(Rgb(8), 8, {2, 0, 0}), 2)),
      whole("8-bit RGB in planes, ExtraSamples 1, 0", Planar(NamedAfter(Rgb(8), 8, {1, 0}), 2)),
      whole("8-bit grey in planes, ExtraSamples 2, 0", Planar(NamedAfter(Grey(8), 8, {2, 0}), 2)),
      whole("8-bit grey in planes, ExtraSamples 1, 0", Planar(NamedAfter(Grey(8), 8, {1, 0}), 2)),
      whole("8-bit CMYK in planes, ExtraSamples 2, 0", Planar(NamedAfter(cmyk, 8, {2, 0}), 2)),
      whole("8-bit RGB, ExtraSamples 2, 0", NamedAfter(Rgb(8), 8, {2, 0})),
      whole("8-bit CMYK in planes, ExtraSamples 0, 1, RowsPerStrip absent", withoutRowsPerStrip(Planar(NamedAfter(cmyk, 8, {0, 1}), 2))),
      whole("8-bit CMYK, ExtraSamples 0, 1", NamedAfter(cmyk, 8, {0, 1})),
      whole("8-bit CMYK, ExtraSamples 0, 2", NamedAfter(cmyk, 8, {0, 2})),
      // Inks and an alpha, which libtiff's RGBA interface shows opaque (a
      // decided row): MagickCore reads them as ours; but where an alpha of
      // the other kind follows the first, in rows and in RGB planes
      // without RowsPerStrip, it shows the first of the last one's kind (a
      // decided row).
      whole("8-bit CMYK, ExtraSamples 1", WithExtra(cmyk, 8, 1)),
      whole("8-bit CMYK, ExtraSamples 2", WithExtra(cmyk, 8, 2)),
      whole("8-bit CMYK, ExtraSamples 1, 1", NamedAfter(cmyk, 8, {1, 1})),
      whole("8-bit CMYK, ExtraSamples 1, 2", NamedAfter(cmyk, 8, {1, 2})),
      whole("8-bit CMYK, ExtraSamples 2, 1", NamedAfter(cmyk, 8, {2, 1})),
      whole("8-bit RGB, ExtraSamples 2, 2", NamedAfter(Rgb(8), 8, {2, 2})),
      whole("8-bit RGB, ExtraSamples 1, 2", NamedAfter(Rgb(8), 8, {1, 2})),
      whole("8-bit RGB in planes, ExtraSamples 2, 1, RowsPerStrip absent",
            withoutRowsPerStrip(Planar(NamedAfter(Rgb(8), 8, {2, 1}), 2))),
      whole("8-bit CMYK, ExtraSamples 0, RowsPerStrip absent", withoutRowsPerStrip(WithExtra(cmyk, 8, 0))),
      whole("8-bit CMYK, ExtraSamples 2, RowsPerStrip absent", withoutRowsPerStrip(WithExtra(cmyk, 8, 2))),
      whole("8-bit CMYK and two spots, RowsPerStrip absent", withoutRowsPerStrip(spots)),
      whole("8-bit CMYK in LZW, RowsPerStrip absent", withoutRowsPerStrip(With(cmyk, [](TiffWalkFields& f) { f.compression = 5; }))),
      whole("16-bit CMYK in LZW, RowsPerStrip absent", withoutRowsPerStrip(With(cmyk,
                                [](TiffWalkFields& f) {
                                  f.bitsPerSample = {16, 16, 16, 16}, f.compression = 5;
                                }))),
      whole("8-bit CMYK and two spots in LZW without a predictor, RowsPerStrip absent", withoutRowsPerStrip(With(spots, [](TiffWalkFields& f) { f.compression = 5; }))),
      whole("8-bit CMYK and a spot in LZW, RowsPerStrip absent", withoutRowsPerStrip(With(WithExtra(cmyk, 8, 0), [](TiffWalkFields& f) { f.compression = 5, f.predictor = 2; }))),
      whole("8-bit CMYK and two spots in LZW, RowsPerStrip absent", withoutRowsPerStrip(With(spots, [](TiffWalkFields& f) { f.compression = 5, f.predictor = 2; }))),
  };
  // Uncompressed inks in one strip without its count or RowsPerStrip, which
  // MagickCore reads as it reads compressed ones (8 bits) or refuses (16
  // bits): it is given RowsPerStrip (a decided row).
  for (const uint32_t bits : {8u, 16u}) {
    const std::string name =
        std::to_string(bits) + "-bit CMYK in one uncompressed strip, StripByteCounts and RowsPerStrip absent";
    cases.push_back(whole(name, withoutRowsPerStrip(With(cmyk, [bits](TiffWalkFields& f) {
                       f.bitsPerSample = {bits, bits, bits, bits}, f.strips = TiffWalkStrips::kCountsMissing;
                     }))));
  }
  // Grey and a second sample that no ExtraSamples names, in one strip
  // without RowsPerStrip, compressed or without its count, whose second
  // sample MagickCore shows as nothing: it is given RowsPerStrip (a decided
  // row). One uncompressed strip with its count it reads as ours (libtiff
  // gives it a RowsPerStrip of its own as it cuts such a strip up).
  const TiffWalkFields greyAndASecond = withoutRowsPerStrip(With(Grey(8), [](TiffWalkFields& f) {
    f.bitsPerSample = {8, 8}, f.samples = 2;
  }));
  cases.push_back(whole("8-bit grey and a second sample in one uncompressed strip, ExtraSamples, StripByteCounts and "
                        "RowsPerStrip absent",
                        With(greyAndASecond, [](TiffWalkFields& f) { f.strips = TiffWalkStrips::kCountsMissing; })));
  cases.push_back(whole("8-bit grey and a second sample in one LZW strip, ExtraSamples and RowsPerStrip absent",
                        With(greyAndASecond, [](TiffWalkFields& f) { f.compression = 5; })));
  cases.push_back(whole("8-bit grey and a second sample in one LZW strip, ExtraSamples, StripByteCounts and "
                        "RowsPerStrip absent",
                        With(greyAndASecond, [](TiffWalkFields& f) {
                          f.compression = 5, f.strips = TiffWalkStrips::kCountsMissing;
                        })));
  cases.push_back(whole("8-bit grey and a second sample in one PackBits strip, ExtraSamples and RowsPerStrip absent",
                        With(greyAndASecond, [](TiffWalkFields& f) { f.compression = 32773; })));
  cases.push_back(whole("8-bit grey and a second sample in one uncompressed strip, ExtraSamples and RowsPerStrip absent",
                        greyAndASecond));
  // Grey and a second sample in separate planes, which MagickCore reads as
  // colour channels (a decided row).
  cases.push_back(whole("grey and extra samples in separate planes", With(Grey(8),
                                     [](TiffWalkFields& f) {
                                       f.bitsPerSample = {8, 8}, f.samples = 2, f.planar = 2;
                                     })));
  // ... and of fewer than 8 bits a sample, each from its own strips, which
  // it reads as colour channels too.
  for (const auto& [bits, samples, compression] : {std::array<uint32_t, 3>{1, 2, 1}, std::array<uint32_t, 3>{2, 3, 5},
                                                   std::array<uint32_t, 3>{4, 2, 32773}}) {
    cases.push_back(whole(std::to_string(samples) + " grey and extra samples of " + std::to_string(bits) +
                              " bits in separate planes, Compression " + std::to_string(compression),
                          With(Grey(bits), [bits = bits, samples = samples, compression = compression](TiffWalkFields& f) {
                            f.bitsPerSample.assign(samples, bits), f.samples = static_cast<int32_t>(samples);
                            f.planar = 2, f.compression = static_cast<uint16_t>(compression);
                          })));
  }
  // Two extra samples or more that no ExtraSamples names: none is alpha to
  // ours (nor to libtiff), the first is to MagickCore.
  const auto unnamed = [](TiffWalkFields f, int32_t extra) {
    f.bitsPerSample.resize(f.bitsPerSample.size() + static_cast<size_t>(extra), 8);
    f.samples += extra;
    return f;
  };
  cases.push_back(whole("two extra samples or more, ExtraSamples absent", unnamed(cmyk, 2)));
  cases.push_back(
      whole("8-bit RGB and two extra samples, ExtraSamples absent", unnamed(Rgb(8), 2)));
  cases.push_back(
      whole("8-bit RGB and three extra samples, ExtraSamples absent", unnamed(Rgb(8), 3)));
  // A bound of the samples' values libtiff refuses the directory for, which
  // MagickCore refuses through it (a decided row mends it for both).
  for (const TiffWalkEntry& bound : {TiffWalkEntry{281, 11, {0x3F800000}}, TiffWalkEntry{280, 3, {0, 0}}}) {
    cases.push_back(whole(bound.tag == 281 ? "a sample value bound libtiff refuses" : "MinSampleValue of two values",
                          With(Rgb(8), [&bound](TiffWalkFields& f) { f.appended = {bound}; })));
  }
  // An entry of no values of a private tag, which MagickCore stops at
  // through libtiff (a decided row mends it).
  cases.push_back(whole("an entry of no values of a tag past the baseline's", With(Rgb(8),
                                     [](TiffWalkFields& f) {
                                       f.appended = {TiffWalkEntry{65000, 1, {}}};
                                     })));
  // A DataType MagickCore refuses through libtiff (a decided row mends it).
  cases.push_back(whole("DataType of ASCII", With(Rgb(8), [](TiffWalkFields& f) { f.appended = {TiffWalkEntry{32996, 2, {0}}}; })));
  std::vector<WalkCase> more = RecountedStripCases();
  more.push_back(OneCompressedStripWithoutItsCount());
  more.push_back(TileByteCountsInAFileOfStrips());
  for (const WalkCase& c : more) cases.push_back(FieldWalkCaseOf(c));
  return cases;
}
