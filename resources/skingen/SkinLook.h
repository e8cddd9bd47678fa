#pragma once
// The skin's colours and which layer of which image shows which face: the
// two tables a change of look or of the layout's layer use edits.

#include <cstdint>
#include <vector>

#include "foundation/ZcRgbaFloats.h"

enum class SkinColour {
  kBackground,  // the program's 'Gray'
  kBackgroundLight,
  kText,
  kBox,
  kBorder,
  kHighlight,
  kShadow,
  kButton,
  kButtonHover,
  kButtonPressed,
  kAccent,
  kAccentDeep,  // the bar that stands over an accent one
  kHelp,
  kAlert,
  kQuery,
  kStop,
  kOk,
  kInfo,
  kSkyTop,
  kSkyBottom,
  kBlack,
};

ZcRgbaFloats SkinRgba(SkinColour colour, float alpha = 1.0f);

enum class SkinFace {
  kPlain,         // a simple picture for a layer no element uses
  kButton,        // normal, hover, pressed
  kCheck,         // off, on, off under the pointer, on under the pointer
  kRadio,         // as kCheck
  kTextBoxPart,   // the nine parts of a white box: corners, edges, centre
  kHelpPart,      // the nine parts of the pop-up help
  kStatusStrip,   // the status bar's strips; the first one trimmed
  kMessageIcon,   // alert, query, stop, ok, info
  kProgressPart,  // trough, bar
  kSliderPart,    // track, knob
};

// Layers first .. first + count - 1 of `image` show `face`, each with its
// index (0 for the first) choosing the state or the part.
struct SkinLayerFaces {
  const char* image;
  int32_t first;
  int32_t count;
  SkinFace face;
};

const std::vector<SkinLayerFaces>& SkinLayerFaceTable();
