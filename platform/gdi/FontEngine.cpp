/*
 * Turns LOGFONTA records into sized fonts and supplies their metrics, glyph advances, coverage
 * bitmaps and outline sources. ZgResolveFont looks for the whole record in one cache, then for the
 * properties that matter in a second, and otherwise has fontconfig choose a file and FreeType open
 * it. Sized fonts of the same file share one FreeType face, each with its own size object that
 * must be made active before glyphs are loaded. Measuring, rendering and outline look-up all go
 * through Fallback, so they settle on the same font for a character.
 */
#include "platform/gdi/FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "platform/kernel/Utf8.h"

namespace {

// Face names the program uses, and the installed family each stands for.
struct FaceAlias {
  const char* name;
  const char* family;
};
constexpr FaceAlias kFaceAliases[] = {
    {"Arial", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
    {"Times New Roman", "Liberation Serif"},
    {"Helvetica", "Liberation Sans"},
    {"Courier", "Liberation Mono"},
    {"Times", "Liberation Serif"},
    {"Lucida Console", "Liberation Mono"},
    {"Consolas", "Liberation Mono"},
};
constexpr const char* kDefaultFamily = "Liberation Sans";
constexpr const char* kFallbackFamily = "DejaVu Sans";
// The names enumeration reports ahead of the installed families.
constexpr const char* kProgramFaces[] = {"Arial", "Courier New", "Times New Roman"};

// Folds ASCII letters only; other bytes, such as those of UTF-8 names, must match exactly.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = (a[i] >= 'a' && a[i] <= 'z') ? static_cast<char>(a[i] - 32) : a[i];
    const char y = (b[i] >= 'a' && b[i] <= 'z') ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// Created on first use; a failure is remembered as null and not tried again. The library is not
// given back, so faces released by the static caches at exit still have it.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library created = nullptr;
    if (FT_Init_FreeType(&created) != 0) return static_cast<FT_Library>(nullptr);
    return created;
  }();
  return library;
}

// Set through ZgShareFontconfig; when true, the exit handler leaves fontconfig's state in place
// for its other users.
bool g_fontconfigShared = false;

// The pointer is fontconfig's current configuration and is not owned here. It is null when
// fontconfig cannot start, so callers check it before each use.
FcConfig* Config() {
  static FcConfig* config = [] {
    if (!FcInit()) return static_cast<FcConfig*>(nullptr);
    // Gives fontconfig's own caches back at exit, so leak checkers see none.
    std::atexit([] {
      // The flag is read when the handler runs, so it may be set after Config has first been
      // called.
      if (!g_fontconfigShared) FcFini();
    });
    return FcConfigGetCurrent();
  }();
  return config;
}

const std::vector<std::string>& InstalledFamilies() {
  static const std::vector<std::string> families = [] {
    // The set removes repeats, since a family is listed once for each differing pattern, and puts
    // the names in byte order.
    std::set<std::string> names;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_OUTLINE, nullptr);
    FcFontSet* set = Config() ? FcFontList(Config(), pattern, objects) : nullptr;
    for (int i = 0; set && i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      FcBool outline = FcFalse;
      // Fonts that state they have no outlines are skipped; a font that says nothing about it is
      // kept.
      if (FcPatternGetBool(set->fonts[i], FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) continue;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
        names.insert(reinterpret_cast<const char*>(family));
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return std::vector<std::string>(names.begin(), names.end());
  }();
  return families;
}

// Rounds half up, as GDI rounds its metrics.
int32_t RoundHalfUp(double value) { return static_cast<int32_t>(std::floor(value + 0.5)); }

// A signed height or width held to the largest size a font is made at.
LONG HeldSize(LONG size) { return std::clamp<LONG>(size, -kZgMaxFontPixels, kZgMaxFontPixels); }

// Whether the bitmap of a loaded glyph stays within kZgMaxGlyphBytes; its
// outline's box is known before the bitmap is made.
bool BitmapWithinLimit(FT_GlyphSlot slot) {
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return true;
  FT_BBox box{};
  // The control box encloses the outline, curves included, so it does not underestimate the size.
  // A box of 640 by 1280 units is 10 by 20 pixels, counted as 12 by 22, or 264 bytes at one byte a
  // pixel.
  FT_Outline_Get_CBox(&slot->outline, &box);
  // In 26.6 units, with a pixel of room on each side for the rounding out.
  const double width = static_cast<double>(box.xMax - box.xMin) / 64.0 + 2.0;
  const double height = static_cast<double>(box.yMax - box.yMin) / 64.0 + 2.0;
  // Multiplied as doubles, so a huge outline cannot overflow the product and pass the test.
  return width * height <= static_cast<double>(kZgMaxGlyphBytes);
}

}  // namespace

// ---------------------------------------------------------------------------
// A FreeType face with the table values the metrics need.

struct ZgFontFace {
  // Owned by this struct and closed in the destructor. Sized fonts hold the struct through a
  // shared pointer, so the face outlives their size objects.
  FT_Face face = nullptr;
  std::string path;
  int index = 0;
  double upem = 2048;
  // The vertical values and widths below are in font units, upem of them to the em; a sized font
  // scales them. winDescent counts downwards as a positive number, while hheaDescender is normally
  // negative.
  double winAscent = 0;
  double winDescent = 0;
  double hheaAscender = 0;
  double hheaDescender = 0;
  double lineGap = 0;
  double avgCharWidth = 0;
  double bboxWidth = 0;
  double underlinePosition = 0;
  double underlineThickness = 0;
  double strikeoutPosition = 0;
  double strikeoutSize = 0;
  BYTE pitchAndFamily = VARIABLE_PITCH | FF_SWISS;

  ~ZgFontFace() {
    if (face) FT_Done_Face(face);
  }
};

namespace {

std::shared_ptr<ZgFontFace> LoadFace(const std::string& path, int index) {
  // Keyed by file and index, because one font collection file holds several faces. Failures are
  // stored as null so that a bad file is not opened again for each request.
  static std::map<std::pair<std::string, int>, std::shared_ptr<ZgFontFace>> faces;
  const auto key = std::make_pair(path, index);
  const auto found = faces.find(key);
  if (found != faces.end()) return found->second;

  std::shared_ptr<ZgFontFace> result;
  FT_Face face = nullptr;
  // A face without scalable outlines is refused, since the metrics and rendering here work from
  // outlines.
  if (Library() && FT_New_Face(Library(), path.c_str(), index, &face) == 0 && FT_IS_SCALABLE(face)) {
    result = std::make_shared<ZgFontFace>();
    result->face = face;
    result->path = path;
    result->index = index;
    result->upem = face->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    result->hheaAscender = hhea ? hhea->Ascender : face->ascender;
    result->hheaDescender = hhea ? hhea->Descender : face->descender;
    result->lineGap = hhea ? hhea->Line_Gap : 0;
    // FreeType marks a missing OS/2 table with version 0xFFFF, so the pointer alone is not enough.
    // The hhea descender is negated in the fallback to give the positive sense of winDescent.
    result->winAscent = os2 && os2->version != 0xFFFF ? os2->usWinAscent : result->hheaAscender;
    result->winDescent = os2 && os2->version != 0xFFFF ? os2->usWinDescent : -result->hheaDescender;
    result->avgCharWidth = os2 && os2->version != 0xFFFF ? os2->xAvgCharWidth : face->max_advance_width / 2.0;
    result->strikeoutPosition = os2 && os2->version != 0xFFFF ? os2->yStrikeoutPosition : result->upem * 0.26;
    result->strikeoutSize = os2 && os2->version != 0xFFFF ? os2->yStrikeoutSize : result->upem * 0.05;
    result->bboxWidth = static_cast<double>(face->bbox.xMax - face->bbox.xMin);
    result->underlinePosition = post ? post->underlinePosition : face->underline_position;
    result->underlineThickness = post ? post->underlineThickness : face->underline_thickness;
    const bool fixed = FT_IS_FIXED_WIDTH(face);
    const std::string family = face->family_name ? face->family_name : "";
    // A name holding both words, as in "Sans Serif", counts as sans.
    const bool serif = family.find("Serif") != std::string::npos && family.find("Sans") == std::string::npos;
    result->pitchAndFamily = fixed ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | (serif ? FF_ROMAN : FF_SWISS));
  } else if (face) {
    // The file opened but was not accepted, and no ZgFontFace owns the face yet, so it is closed
    // here.
    FT_Done_Face(face);
  }
  faces[key] = result;
  return result;
}

// The file fontconfig chooses for a family and style.
std::shared_ptr<ZgFontFace> MatchFace(const std::string& family, bool bold, bool italic) {
  static std::map<std::tuple<std::string, bool, bool>, std::shared_ptr<ZgFontFace>> matches;
  const auto key = std::make_tuple(family, bold, italic);
  const auto found = matches.find(key);
  if (found != matches.end()) return found->second;

  std::shared_ptr<ZgFontFace> result;
  if (Config()) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // Fontconfig expects both substitutions before a match: the first applies the configured
    // rules, the second fills in properties left unset.
    FcConfigSubstitute(Config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult outcome = FcResultNoMatch;
    // This finds the nearest font, not an exact one, so a family that is not installed still
    // usually yields a face.
    FcPattern* match = FcFontMatch(Config(), pattern, &outcome);
    if (match) {
      FcChar8* file = nullptr;
      int index = 0;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The file name belongs to the match pattern, so the face is loaded before the pattern is
        // destroyed.
        result = LoadFace(reinterpret_cast<const char*>(file), index);
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  matches[key] = result;
  return result;
}

// The first installed family, in fontconfig's order of preference, whose
// font has the character; empty when none has.
std::string FamilyCovering(uint32_t codepoint) {
  // Empty answers are kept too, so a character that no font has costs one search, not one per use.
  static std::map<uint32_t, std::string> known;
  const auto found = known.find(codepoint);
  if (found != known.end()) return found->second;
  std::string family;
  if (Config()) {
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, codepoint);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(Config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult outcome = FcResultNoMatch;
    // The list is ordered by closeness to the pattern and may include fonts without the character,
    // which is why the loop checks each font's character set.
    FcFontSet* fonts = FcFontSort(Config(), pattern, FcFalse, nullptr, &outcome);
    for (int i = 0; fonts && i < fonts->nfont && family.empty(); ++i) {
      FcCharSet* chars = nullptr;
      FcChar8* name = nullptr;
      if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch &&
          FcCharSetHasChar(chars, codepoint) && FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
        family = reinterpret_cast<const char*>(name);
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
  }
  known[codepoint] = family;
  return family;
}

std::string FaceText(const LOGFONTA& font) {
  // A name may fill the whole array without a terminating zero, so the length is bounded.
  const size_t length = strnlen(font.lfFaceName, LF_FACESIZE);
  return std::string(font.lfFaceName, length);
}

}  // namespace

// Aliases are tried before installed families, so "Arial" leads to Liberation Sans even where a
// real Arial is installed. An unknown name gets the default family; the pitch and family bits
// count only when the name is empty.
std::string ZgFamilyForFace(const std::string& face, BYTE pitchAndFamily) {
  if (face.empty()) {
    // The high four bits hold the family class and the low two the pitch. A value of just
    // FIXED_PITCH therefore chooses the monospaced family without any class given.
    if ((pitchAndFamily & 0xF0) == FF_MODERN || (pitchAndFamily & 0x03) == FIXED_PITCH) return "Liberation Mono";
    if ((pitchAndFamily & 0xF0) == FF_ROMAN) return "Liberation Serif";
    return kDefaultFamily;
  }
  for (const FaceAlias& alias : kFaceAliases) {
    if (EqualsIgnoringCase(face, alias.name)) return alias.family;
  }
  for (const std::string& family : InstalledFamilies()) {
    // Returns the installed spelling, so requests that differ in case alone lead to the same key
    // in the sized cache.
    if (EqualsIgnoringCase(face, family)) return family;
  }
  return kDefaultFamily;
}

const std::vector<std::string>& ZgEnumerableFaces() {
  static const std::vector<std::string> faces = [] {
    std::vector<std::string> list(std::begin(kProgramFaces), std::end(kProgramFaces));
    for (const std::string& family : InstalledFamilies()) list.push_back(family);
    return list;
  }();
  return faces;
}

// The name GetTextFaceA reports: a name the program uses or an installed
// family keeps its own spelling; anything else reports the family chosen.
namespace {
// "arial" reports "Arial" although its glyphs come from Liberation Sans; an unknown name reports
// the family that replaced it.
std::string ReportedName(const std::string& face, const std::string& family) {
  for (const FaceAlias& alias : kFaceAliases) {
    if (EqualsIgnoringCase(face, alias.name)) return alias.name;
  }
  for (const std::string& installed : InstalledFamilies()) {
    if (EqualsIgnoringCase(face, installed)) return installed;
  }
  return family;
}
}  // namespace

namespace {

// A cache that keeps the `capacity` entries used last: a look-up or an
// addition makes the entry the newest, an addition beyond the capacity
// drops the oldest.
template <typename Key, typename Value, typename Hash>
class RecentCache {
 public:
  explicit RecentCache(size_t capacity) : m_Capacity(capacity) {}

  // The returned pointer lasts only until the entry is dropped, so callers copy the value before
  // adding anything.
  const Value* Find(const Key& key) {
    const auto found = m_Index.find(key);
    if (found == m_Index.end()) return nullptr;
    // Splicing moves the list node without invalidating iterators, so the index needs no update.
    m_Order.splice(m_Order.begin(), m_Order, found->second);
    return &found->second->second;
  }
  // The key must not be present yet: a second entry would leave the old node in the list, and
  // dropping that node later would erase the index of the new one. Callers try Find first.
  void Add(const Key& key, Value value) {
    m_Order.emplace_front(key, std::move(value));
    m_Index[key] = m_Order.begin();
    if (m_Order.size() <= m_Capacity) return;
    // The index entry goes first, because its key is read from the list node removed next.
    m_Index.erase(m_Order.back().first);
    m_Order.pop_back();
  }
  size_t Size() const { return m_Order.size(); }

 private:
  using Entries = std::list<std::pair<Key, Value>>;
  size_t m_Capacity;
  Entries m_Order;  // newest first
  std::unordered_map<Key, typename Entries::iterator, Hash> m_Index;
};

// A font record as a key of the record cache: the face name's bytes past its
// end are zeroed, so records that name the same face compare equal.
struct RecordKey {
  LOGFONTA record;
  explicit RecordKey(const LOGFONTA& request) : record(request) {
    const size_t length = strnlen(record.lfFaceName, LF_FACESIZE);
    std::memset(record.lfFaceName + length, 0, LF_FACESIZE - length);
  }
  // Compares every field, also those that do not affect the font. Two records that differ only in
  // lfQuality are two entries here but find the same font in the sized cache.
  bool operator==(const RecordKey& other) const { return std::memcmp(&record, &other.record, sizeof record) == 0; }
};

struct RecordKeyHash {
  size_t operator()(const RecordKey& key) const {
    // The record's 32-bit words mixed one at a time: text drawing asks for
    // every string it sets, so the hash is taken word by word, not byte by byte.
    uint32_t words[sizeof key.record / sizeof(uint32_t)];
    static_assert(sizeof words == sizeof key.record, "the record is whole words");
    std::memcpy(words, &key.record, sizeof words);
    uint64_t hash = 14695981039346656037ull;
    for (uint32_t word : words) hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    // Multiplication carries differences only towards the high bits, so some of those are folded
    // back into the low ones.
    return static_cast<size_t>(hash ^ (hash >> 29));
  }
};

// What makes two records one sized font: the family, the reported name, the
// weight and style, the size.
struct SizedKey {
  std::string family;
  // Kept apart from the family because the font stores it: "Arial" and "Helvetica" use the same
  // files but must report different names.
  std::string reported;
  // The exact weight, although MatchFace distinguishes only bold from regular; 400 and 500 share a
  // face but report their own weights.
  LONG weight = 0;
  bool italic = false;
  LONG height = 0;
  LONG width = 0;
  bool underline = false;
  bool strikeOut = false;
  // A property added to the key must be compared here as well, or fonts that differ in it would be
  // mixed up.
  bool operator==(const SizedKey& other) const {
    return std::tie(family, reported, weight, italic, height, width, underline, strikeOut) ==
           std::tie(other.family, other.reported, other.weight, other.italic, other.height, other.width,
                    other.underline, other.strikeOut);
  }
};

struct SizedKeyHash {
  size_t operator()(const SizedKey& key) const {
    size_t hash = std::hash<std::string>()(key.family) ^ (std::hash<std::string>()(key.reported) << 1);
    for (const LONG value : {key.weight, key.height, key.width}) hash = hash * 31 + static_cast<uint32_t>(value);
    // The three style flags take the low bits freed by the multiplication: italic with strikeout
    // adds 4 + 1 = 5.
    return hash * 8 + (key.italic ? 4 : 0) + (key.underline ? 2 : 0) + (key.strikeOut ? 1 : 0);
  }
};

// Dropping an entry releases just the cache's reference; a font still held elsewhere lives on.
RecentCache<RecordKey, std::shared_ptr<ZgSizedFont>, RecordKeyHash>& RecordCache() {
  static RecentCache<RecordKey, std::shared_ptr<ZgSizedFont>, RecordKeyHash> records(kZgFontCacheEntries);
  return records;
}

RecentCache<SizedKey, std::shared_ptr<ZgSizedFont>, SizedKeyHash>& SizedCache() {
  static RecentCache<SizedKey, std::shared_ptr<ZgSizedFont>, SizedKeyHash> sized(kZgFontCacheEntries);
  return sized;
}

// A new sized font for a record, outside the caches.
std::shared_ptr<ZgSizedFont> MakeSizedFont(const LOGFONTA& request, const std::string& family,
                                           const std::string& reported) {
  // Weights from 600 up take the bold file, so 500 is drawn with the regular one.
  const bool bold = request.lfWeight >= FW_SEMIBOLD;
  return std::make_shared<ZgSizedFont>(MatchFace(family, bold, request.lfItalic != 0), request, reported);
}

std::shared_ptr<ZgSizedFont> ResolveFontUncached(const LOGFONTA& request) {
  const std::string face = FaceText(request);
  const std::string family = ZgFamilyForFace(face, request.lfPitchAndFamily);
  const std::string reported = ReportedName(face, family);
  // Sizes are held to the limit before they enter the key, so requests beyond it share one entry.
  const SizedKey key{family,
                     reported,
                     request.lfWeight,
                     request.lfItalic != 0,
                     HeldSize(request.lfHeight),
                     HeldSize(request.lfWidth),
                     request.lfUnderline != 0,
                     request.lfStrikeOut != 0};
  if (const auto* found = SizedCache().Find(key)) return *found;
  auto font = MakeSizedFont(request, family, reported);
  SizedCache().Add(key, font);
  return font;
}

}  // namespace

// Text drawing makes a font object for every string it sets: the records
// already resolved are answered from a cache of whole records, without the
// face lookups and the keyed search below.
std::shared_ptr<ZgSizedFont> ZgResolveFont(const LOGFONTA& request) {
  const RecordKey key(request);
  if (const auto* found = RecordCache().Find(key)) return *found;
  auto font = ResolveFontUncached(request);
  RecordCache().Add(key, font);
  return font;
}

ZgFontCacheCounts ZgFontCacheNow() { return ZgFontCacheCounts{RecordCache().Size(), SizedCache().Size()}; }

// ---------------------------------------------------------------------------

ZgSizedFont::ZgSizedFont(std::shared_ptr<ZgFontFace> face, const LOGFONTA& request, const std::string& reportedName)
    : m_Face(std::move(face)), m_Request(request) {
  faceName = reportedName;
  // FW_DONTCARE is 0 and would otherwise be reported as the font's weight.
  weight = request.lfWeight == FW_DONTCARE ? FW_NORMAL : request.lfWeight;
  italic = request.lfItalic != 0;
  underline = request.lfUnderline != 0;
  strikeOut = request.lfStrikeOut != 0;
  // A height of 0 asks for the default size: the System font's 16-pixel cell.
  const LONG requested = request.lfHeight == 0 ? 16 : HeldSize(request.lfHeight);

  // Without a face, the metrics are estimated so that layout still works: four fifths ascent,
  // rounded, and the rest descent. A height of 16 gives (64 + 2) / 5 = 13 and 3.
  if (!m_Face) {
    height = requested < 0 ? -requested : requested;
    ascent = (height * 4 + 2) / 5;
    descent = height - ascent;
    return;
  }
  const ZgFontFace& f = *m_Face;
  pitchAndFamily = f.pitchAndFamily;
  const double cellUnits = f.winAscent + f.winDescent;
  // A negative height asks for the em size, a positive one for the whole cell. With 1000 units to
  // the em, ascent 900 and descent 300, a height of 24 gives 24 * 1000 / 1200 = 20 pixels to the
  // em, while -24 gives 24.
  const double ppem = requested < 0 ? static_cast<double>(-requested)
                                    : (cellUnits > 0 ? requested * f.upem / cellUnits : requested);
  const double scale = ppem / f.upem;
  double xppem = ppem;
  // A requested width is an average character width, so the em is stretched across by its ratio to
  // the natural average. With an average of 500 units in 1000 and a 20-pixel em, the natural width
  // is 10; asking for 5 halves the em across to 10. A width of 0 or less keeps the natural
  // proportions.
  if (request.lfWidth > 0 && f.avgCharWidth > 0)
    xppem = std::min(ppem * HeldSize(request.lfWidth) / (f.avgCharWidth * scale), double{kZgMaxFontPixels});
  const double xscale = xppem / f.upem;
  m_XScale = xscale;
  m_EmAcross = xppem;
  m_EmDown = ppem;

  ascent = RoundHalfUp(f.winAscent * scale);
  descent = RoundHalfUp(f.winDescent * scale);
  // Added after rounding so that ascent and descent always fill the cell exactly. In the example
  // above, 18 + 6 gives 24, and the internal leading becomes 24 - 20 = 4.
  height = ascent + descent;
  internalLeading = std::max(0, height - RoundHalfUp(ppem));
  const double hheaCell = f.hheaAscender - f.hheaDescender;
  // The line gap counts only as far as the win cell has not already used it. With a gap of 100, a
  // win cell of 1200, an hhea cell of 1150 and a scale of 0.02, (100 - 50) * 0.02 leaves 1 pixel.
  externalLeading = std::max(0, RoundHalfUp((f.lineGap - (cellUnits - hheaCell)) * scale));
  aveCharWidth = RoundHalfUp(f.avgCharWidth * xscale);
  maxCharWidth = RoundHalfUp(f.bboxWidth * xscale);
  // At least one pixel, or the line would vanish in small sizes.
  underlineThickness = std::max(1, RoundHalfUp(f.underlineThickness * scale));
  // Font files place the underline below the baseline with a negative position; the sign is turned
  // so that the offset counts downwards.
  underlineOffset = std::max(1, RoundHalfUp(-f.underlinePosition * scale));
  strikeoutThickness = std::max(1, RoundHalfUp(f.strikeoutSize * scale));
  strikeoutOffset = RoundHalfUp(f.strikeoutPosition * scale);

  FT_Size size = nullptr;
  // The shared face can hold many sizes, so each sized font makes its own. If that fails, m_Size
  // stays null: the metrics above remain valid, but HasOutlines is false and no glyph is drawn.
  if (FT_New_Size(f.face, &size) == 0) {
    FT_Activate_Size(size);
    // Sizes are passed in 1/64 points, and at 72 dots per inch a point is a pixel, so a 20-pixel
    // em is passed as 1280. This acts on the active size, hence the activation before it.
    FT_Set_Char_Size(f.face, static_cast<FT_F26Dot6>(std::lround(xppem * 64)),
                     static_cast<FT_F26Dot6>(std::lround(ppem * 64)), 72, 72);
    m_Size = size;
  }
}

ZgSizedFont::~ZgSizedFont() {
  // This runs before the m_Face member is released. Closing the face first would free its sizes
  // too, and this call would then free one again.
  if (m_Size) FT_Done_Size(static_cast<FT_Size>(m_Size));
}

bool ZgSizedFont::HasOutlines() const { return m_Face != nullptr && m_Size != nullptr; }

ZgGlyph& ZgSizedFont::Slot(uint32_t codepoint) {
  // ASCII glyphs sit in a plain array and avoid the look-up; other characters get an empty entry
  // on first use.
  if (codepoint < 128) return m_Ascii[codepoint];
  return m_Others[codepoint];
}

bool ZgSizedFont::Covers(uint32_t codepoint) const {
  // Index 0 is the font's missing-character glyph.
  return HasOutlines() && FT_Get_Char_Index(m_Face->face, codepoint) != 0;
}

// Characters this font lacks come from DejaVu Sans at the same size, and
// failing that from the installed family fontconfig finds for them, so no
// character is drawn as an empty box while a font has it. Measuring and
// drawing both ask here, so they agree.
ZgSizedFont* ZgSizedFont::Fallback(uint32_t codepoint) {
  // Null means that this font handles the character itself, which is also the answer when no other
  // font has it.
  if (!HasOutlines() || Covers(codepoint)) return nullptr;
  if (!m_FallbackTried) {
    // Set before the attempt, so a failed one is not repeated for every missing character.
    m_FallbackTried = true;
    if (faceName != kFallbackFamily) {
      LOGFONTA request = m_Request;
      std::strncpy(request.lfFaceName, kFallbackFamily, LF_FACESIZE - 1);
      auto fallback = ZgResolveFont(request);
      // A font must not hold a shared pointer to itself, as it would then never be freed.
      if (fallback.get() != this && fallback->HasOutlines()) m_Fallback = fallback;
    }
  }
  if (m_Fallback && m_Fallback->Covers(codepoint)) return m_Fallback.get();
  const std::string family = FamilyCovering(codepoint);
  // The name has to fit into lfFaceName with its terminating zero.
  if (family.empty() || family.size() >= LF_FACESIZE) return nullptr;
  std::shared_ptr<ZgSizedFont>& covering = m_Covering[family];
  if (!covering) {
    LOGFONTA request = m_Request;
    std::memset(request.lfFaceName, 0, LF_FACESIZE);
    std::memcpy(request.lfFaceName, family.data(), family.size());
    // Made directly from the found family, without the alias and installed-name look-ups. It stays
    // out of the shared caches and is kept by this font, one for each covering family.
    covering = MakeSizedFont(request, family, family);
  }
  // Checked again because the file matched for this weight and slant may lack a character that
  // another file of the family has.
  return covering->Covers(codepoint) ? covering.get() : nullptr;
}

void ZgSizedFont::Measure(ZgGlyph& glyph, uint32_t codepoint) {
  // Set first, so a glyph that cannot be measured keeps its initial advance and is not tried
  // again.
  glyph.measured = true;
  if (!HasOutlines()) return;
  if (ZgSizedFont* fallback = Fallback(codepoint)) {
    // The fallback covers the character, so its own Fallback returns null and the call goes no
    // deeper.
    glyph.advance = fallback->Advance(codepoint);
    return;
  }
  // The advance in font units, scaled here: the exact value rounded once.
  const FT_UInt index = FT_Get_Char_Index(m_Face->face, codepoint);
  FT_Fixed advance = 0;
  // Unscaled advances are in font units: with m_XScale at 0.02, an advance of 556 is 11.12, which
  // rounds to 11 pixels.
  if (FT_Get_Advance(m_Face->face, index, FT_LOAD_NO_SCALE, &advance) == 0)
    glyph.advance = RoundHalfUp(static_cast<double>(advance) * m_XScale);
}

void ZgSizedFont::Render(ZgGlyph& glyph, uint32_t codepoint) {
  glyph.rendered = true;
  if (!HasOutlines()) return;
  if (ZgSizedFont* fallback = Fallback(codepoint)) {
    // The bitmap is copied into this font's glyph, so later draws need no fallback search. The
    // advance is left alone because Measure has set it.
    const ZgGlyph& other = fallback->Glyph(codepoint);
    glyph.left = other.left;
    glyph.top = other.top;
    glyph.width = other.width;
    glyph.height = other.height;
    glyph.coverage = other.coverage;
    return;
  }
  // Other sized fonts share the face and may have left their own size active.
  FT_Activate_Size(static_cast<FT_Size>(m_Size));
  FT_Face face = m_Face->face;
  const FT_UInt index = FT_Get_Char_Index(face, codepoint);
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return;
  // Has to stand between loading, which makes the outline known, and rendering, which allocates
  // the bitmap. An oversized glyph stays empty but keeps its advance.
  if (!BitmapWithinLimit(face->glyph)) return;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  // The copy below assumes one byte of coverage per pixel.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  glyph.left = face->glyph->bitmap_left;
  glyph.top = face->glyph->bitmap_top;
  glyph.width = static_cast<int32_t>(bitmap.width);
  glyph.height = static_cast<int32_t>(bitmap.rows);
  // A glyph without ink, such as a space, has no rows or columns; the array is then empty and the
  // loop does not run.
  glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
  for (int32_t y = 0; y < glyph.height; ++y) {
    // FreeType's rows may be padded, so they are found by pitch and packed to exactly the glyph's
    // width.
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    std::memcpy(&glyph.coverage[static_cast<size_t>(y) * static_cast<size_t>(glyph.width)], row,
                static_cast<size_t>(glyph.width));
  }
}

// The glyph index is valid only for the font returned, which may be a fallback owned by this one.
// When no font has the character, this font is returned with index 0.
const ZgSizedFont* ZgSizedFont::OutlineSource(uint32_t codepoint, uint32_t& glyphIndex) {
  glyphIndex = 0;
  if (!HasOutlines()) return nullptr;
  if (ZgSizedFont* fallback = Fallback(codepoint)) return fallback->OutlineSource(codepoint, glyphIndex);
  glyphIndex = FT_Get_Char_Index(m_Face->face, codepoint);
  return this;
}

const std::string& ZgSizedFont::FacePath() const {
  static const std::string none;
  return m_Face ? m_Face->path : none;
}

int ZgSizedFont::FaceIndex() const { return m_Face ? m_Face->index : 0; }

int32_t ZgSizedFont::Advance(uint32_t codepoint) {
  ZgGlyph& glyph = Slot(codepoint);
  if (!glyph.measured) Measure(glyph, codepoint);
  return glyph.advance;
}

const ZgGlyph& ZgSizedFont::Glyph(uint32_t codepoint) {
  ZgGlyph& glyph = Slot(codepoint);
  // Glyph measures before it renders, so the glyph it returns carries an advance as well as
  // coverage.
  if (!glyph.measured) Measure(glyph, codepoint);
  if (!glyph.rendered) Render(glyph, codepoint);
  return glyph;
}

// The count is in bytes, not characters. The width is the sum of advances already rounded one by
// one, so it matches text placed glyph by glyph.
int32_t ZgSizedFont::TextWidth(const char* text, size_t count) {
  int32_t width = 0;
  const char* end = text + count;
  while (text < end) width += Advance(ZgNextCodepoint(text, end));
  return width;
}

uint32_t ZgNextCodepoint(const char*& p, const char* end) { return ZkNextCodepoint(p, end); }

void ZgAppendUtf8(std::string& out, uint32_t c) {
  char bytes[kZkLongestUtf8];
  // The buffer holds the longest encoding of one character; the call returns how many bytes it
  // used, and no terminating zero is needed.
  out.append(bytes, ZkUtf8Of(c, bytes));
}

// Has to be called before the exit handler runs to have an effect, and cannot be undone.
void ZgShareFontconfig() { g_fontconfigShared = true; }
