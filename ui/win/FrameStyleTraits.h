#pragma once
// What each frame letter means to the window operations. Every operation
// that treats frames apart asks one of these predicates, so a letter's kind
// is decided in one place; a value outside the enumeration belongs to no set.

#include "ui/win/ZcWinEnums.h"

// A frame of its own: visibility walks end at it and placement and layout
// treat it apart from plain children ('M' only when the main window counts).
constexpr bool IsFramedStyle(ZcWindowFrameStyle style, bool includeMain) {
  switch (style) {
    case ZcWindowFrameStyle::kTool:
    case ZcWindowFrameStyle::kToolInactive:
    case ZcWindowFrameStyle::kCaptioned:
    case ZcWindowFrameStyle::kPopup:
    case ZcWindowFrameStyle::kCaptionedSizing:
    case ZcWindowFrameStyle::kBorderlessTool:
      return true;
    case ZcWindowFrameStyle::kMain:
      return includeMain;
    default:
      return false;
  }
}

// Drawn opaque whatever Transparent says.
constexpr bool IsNeverTransparentStyle(ZcWindowFrameStyle style) {
  return style == ZcWindowFrameStyle::kTool || style == ZcWindowFrameStyle::kMain ||
         style == ZcWindowFrameStyle::kCaptioned || style == ZcWindowFrameStyle::kToolInactive;
}

// After rendering, the picture is copied into the parent's buffer.
constexpr bool HandsPictureToParent(ZcWindowFrameStyle style) {
  return style != ZcWindowFrameStyle::kTool && style != ZcWindowFrameStyle::kToolInactive &&
         style != ZcWindowFrameStyle::kBorderlessTool && style != ZcWindowFrameStyle::kMdiClient &&
         style != ZcWindowFrameStyle::kMain;
}

// The parent composes this child into its buffer.
constexpr bool IsComposedByParent(ZcWindowFrameStyle style) {
  return style != ZcWindowFrameStyle::kTool && style != ZcWindowFrameStyle::kBorderlessTool &&
         style != ZcWindowFrameStyle::kToolInactive;
}

// The native window's size reports reach OnSize: the user can size these.
constexpr bool ForwardsSizeMessages(ZcWindowFrameStyle style) {
  return style == ZcWindowFrameStyle::kMdiDocument || style == ZcWindowFrameStyle::kPopup ||
         style == ZcWindowFrameStyle::kCaptionedSizing || style == ZcWindowFrameStyle::kCaptioned;
}

// Made in the system's multiple-document classes with fixed styles.
constexpr bool IsMdiStyle(ZcWindowFrameStyle style) {
  return style == ZcWindowFrameStyle::kMdiClient || style == ZcWindowFrameStyle::kMdiDocument;
}

// A tool window: the walk from screen to window coordinates ends at it.
constexpr bool IsToolStyle(ZcWindowFrameStyle style) {
  return style == ZcWindowFrameStyle::kTool || style == ZcWindowFrameStyle::kToolInactive;
}
