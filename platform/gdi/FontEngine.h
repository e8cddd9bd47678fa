#pragma once
// Fonts through FreeType and fontconfig, with GDI's measuring rules:
// - a negative height is the em size in pixels, a positive one the cell height
//   (ascent + descent); the cell is round(winAscent * ppem / upem) +
//   round(winDescent * ppem / upem);
// - a character's advance is its unhinted advance rounded to whole pixels, and
//   a string's width is the sum of its characters' advances (no kerning, no
//   shaping, no ligatures);
// - glyphs are drawn with greyscale anti-aliasing only.
// Face names map to installed families through one alias table ("Arial" ->
// Liberation Sans, "Courier New" -> Liberation Mono, "Times New Roman" ->
// Liberation Serif, anything unknown -> Liberation Sans).
//
// Text is UTF-8: one UTF-8 sequence is one character; a byte that does not
// start a valid sequence stands for its Windows-1252 character
// (platform/kernel/Utf8.h).
//
// A height or width may be any 32-bit value: beyond kZgMaxFontPixels the
// font is made at that size, so no metric overflows; and a glyph whose
// bitmap would pass kZgMaxGlyphBytes is measured but drawn without ink.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/Gdi32.h"

// The largest em, cell height or character width a font is made at, in
// pixels (FreeType keeps sizes in 16 bits).
constexpr LONG kZgMaxFontPixels = 32767;
// The largest glyph bitmap rendered (one byte a pixel).
constexpr size_t kZgMaxGlyphBytes = size_t{64} << 20;
// The font records, and the sized fonts they stand for, that the resolver
// keeps: those used last. A font that leaves the cache lives on while
// something (a font object, a device context) holds it.
constexpr size_t kZgFontCacheEntries = 256;

struct ZgGlyph {
  int32_t advance = 0;  // whole pixels
  int32_t left = 0;     // bitmap's left edge from the pen position
  int32_t top = 0;      // bitmap's top row above the baseline
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> coverage;  // width x height, 0..255
  bool measured = false;
  bool rendered = false;
};

struct ZgFontFace;

// One font at one size: its metrics and its glyph cache.
class ZgSizedFont {
 public:
  ZgSizedFont(std::shared_ptr<ZgFontFace> face, const LOGFONTA& request, const std::string& reportedName);
  ~ZgSizedFont();
  ZgSizedFont(const ZgSizedFont&) = delete;
  ZgSizedFont& operator=(const ZgSizedFont&) = delete;

  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t height = 0;
  int32_t internalLeading = 0;
  int32_t externalLeading = 0;
  int32_t aveCharWidth = 0;
  int32_t maxCharWidth = 0;
  int32_t underlineOffset = 1;  // rows below the baseline
  int32_t underlineThickness = 1;
  int32_t strikeoutOffset = 0;  // rows above the baseline
  int32_t strikeoutThickness = 1;
  LONG weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  BYTE pitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::string faceName;  // the name GetTextFaceA reports

  // The advance of one character; cheap after the first call.
  int32_t Advance(uint32_t codepoint);
  // The rendered glyph of one character.
  const ZgGlyph& Glyph(uint32_t codepoint);
  // The width of a UTF-8 text of `count` bytes.
  int32_t TextWidth(const char* text, size_t count);
  bool HasOutlines() const;

  // Where the outline of a character comes from, for drawing it as a vector
  // glyph: this font, or the font that stands in for a character this one
  // lacks (the same font the measuring asks); `glyphIndex` receives its index
  // in that font's face. Null without outlines.
  const ZgSizedFont* OutlineSource(uint32_t codepoint, uint32_t& glyphIndex);
  // The face file of the outlines, its index in the file, and the size of
  // the em in pixels across and down.
  const std::string& FacePath() const;
  int FaceIndex() const;
  double EmPixelsAcross() const { return m_EmAcross; }
  double EmPixelsDown() const { return m_EmDown; }

 private:
  ZgGlyph& Slot(uint32_t codepoint);
  void Measure(ZgGlyph& glyph, uint32_t codepoint);
  void Render(ZgGlyph& glyph, uint32_t codepoint);
  ZgSizedFont* Fallback(uint32_t codepoint);
  bool Covers(uint32_t codepoint) const;

  std::shared_ptr<ZgFontFace> m_Face;
  void* m_Size = nullptr;  // FT_Size
  LOGFONTA m_Request{};
  double m_XScale = 0;  // pixels per font unit across
  double m_EmAcross = 0;
  double m_EmDown = 0;
  ZgGlyph m_Ascii[128];
  std::unordered_map<uint32_t, ZgGlyph> m_Others;
  std::shared_ptr<ZgSizedFont> m_Fallback;
  bool m_FallbackTried = false;
  // Fonts of other families that cover what both lack, by family. Each is
  // this font's own: it is asked only for characters it has, so it never
  // falls back in turn, and no two fonts hold each other.
  std::unordered_map<std::string, std::shared_ptr<ZgSizedFont>> m_Covering;
};

// The sized font for a font record; fonts with the same family, style and
// size share one object and its glyph cache while the resolver keeps it.
std::shared_ptr<ZgSizedFont> ZgResolveFont(const LOGFONTA& request);
// What the resolver keeps now: records, and sized fonts.
struct ZgFontCacheCounts {
  size_t records = 0;
  size_t fonts = 0;
};
ZgFontCacheCounts ZgFontCacheNow();

// The installed family that a face name stands for (after the alias table).
std::string ZgFamilyForFace(const std::string& face, BYTE pitchAndFamily);

// The face names font enumeration reports: the names the program uses
// ("Arial", "Courier New", "Times New Roman"), then every installed family.
const std::vector<std::string>& ZgEnumerableFaces();

// Decodes the next character of UTF-8 text, advancing `p`, as the kernel
// reads it (ZkNextCodepoint).
uint32_t ZgNextCodepoint(const char*& p, const char* end);
// Appends the UTF-8 form of a character: as many bytes as ZgNextCodepoint
// read it from, two or three for a stray byte it read as a character of its
// own. `out`
// grows as a string does, freeing the block it outgrows as it is: a caller
// that appends a secret text reserves room for it first.
void ZgAppendUtf8(std::string& out, uint32_t codepoint);

// Another library of the process (the GTK display, through Pango) uses
// fontconfig too: its caches are then left alone at exit, since freeing them
// under that library's feet aborts the process.
void ZgShareFontconfig();
