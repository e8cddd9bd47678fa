#pragma once
// The one-letter settings of the window keywords and the rendering style
// codes. Each enumeration value is one character code, written as its letter
// when it is a letter and as a number otherwise (ZcSerialEnum); a value the
// enumeration does not name is kept as read and acts as the fallback its
// user gives it. The resampling modes (Interp, Reduction) are the image
// model's ZcInterpolationMethod.

#include <cstdint>

#include "foundation/ZcFourCC.h"

// Justify: where the text's left edge goes; anything but 'C' and 'R' acts as 'L'.
enum class ZcJustification : uint8_t {
  kLeft = 'L',
  kCenter = 'C',
  kRight = 'R',
};

// FrameStyle: the kind of native window that creation makes.
enum class ZcWindowFrameStyle : uint8_t {
  kNone = 0,                // plain child window
  kMdiClient = 'C',         // client area of a multiple-document frame
  kMdiDocument = 'I',       // document window inside a 'C' window
  kSunken = 't',            // child with a sunken client edge
  kCaptioned = 'w',         // child with caption and system menu
  kCaptionedSizing = 'c',   // child with caption, system menu and sizing border
  kCaptionSizing = 'T',     // child with caption and sizing border
  kPopup = 'r',             // top-level popup with caption, menu, sizing, maximise
  kTool = 'W',              // tool window
  kToolInactive = 'q',      // tool window that does not become active
  kBorderlessTool = 'P',    // borderless popup tool window
  kMain = 'M',              // the main window
};

// HResize / VResize: how position and size follow the parent's size.
enum class ZcViewSizing : uint8_t {
  kNone = 0,
  kMatch = 'm',        // the parent's new size
  kResize = 'r',       // grows or shrinks by the parent's change
  kFollow = 'f',       // moves by the parent's change
  kFarEdge = 'F',      // sticks to the parent's far edge
  kFirstHalf = 'h',
  kSecondHalf = 'H',
  kCentre = 'c',
};

// Fit: how the displayed image is placed in its area; anything else acts as 'A'.
enum class ZcImageFitting : uint8_t {
  kAuto = 'A',   // own size while it fits, else as 'L'
  kInside = 'L',
  kFill = 'F',
  kCover = 'O',
};

// Style codes the rendering compares the Style keyword with.
inline constexpr ZcID kFadeStyle = ZcFourCC("GFad");
inline constexpr ZcID kParentCopyStyle = ZcFourCC("GGrp");
