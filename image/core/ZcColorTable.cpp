#include "image/core/ZcColorTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>

#include "foundation/ZcHookList.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcImage.h"

namespace {

constexpr int32_t kCellsPerAxis = 64;
constexpr int32_t kCellCount = kCellsPerAxis * kCellsPerAxis * kCellsPerAxis;
// Cell distances: nothing known yet, and an entry found by a full search. A
// cell holds 255 less its distance, so that the zero of cleared tables is
// "nothing known".
constexpr uint8_t kUnknownCell = 255;
constexpr uint8_t kSearchedCell = 254;
// The distance table covers level differences a < 32, b < 33, c < 31: the
// red difference enters one level up, the green two, within a radius of 30.
constexpr int32_t kDistanceA = 32;
constexpr int32_t kDistanceB = 33;
constexpr int32_t kDistanceC = 31;
// The exact map: one more than a block number per (red, green), 0 for none,
// and blocks of an index per blue, 0xFFFF marking an empty place.
constexpr int32_t kExactBlocks = 769;
constexpr int32_t kExactPairs = 256 * 256;
constexpr uint16_t kExactEmpty = 0xFFFF;
// Fixed palettes of the other methods.
constexpr int32_t kFixedColors = 224;
constexpr int32_t kFixedGreys = 21;
constexpr int32_t kFixedEntries = kFixedColors + kFixedGreys;

// The ordered dithering's thresholds.
constexpr int32_t kOrderedMatrix[4][4] = {{0, 13, 4, 8}, {12, 5, 1, 9}, {6, 14, 10, 3}, {7, 11, 2, 15}};

// The 16 colours of method 2 (red, green, blue), black first.
constexpr uint8_t kSixteenColors[16][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

uint8_t Clamp8(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

int32_t CellOf(uint8_t red, uint8_t green, uint8_t blue) {
  return ((red >> 2) * kCellsPerAxis + (green >> 2)) * kCellsPerAxis + (blue >> 2);
}

int64_t NextPowerOfTwo(int64_t n) {
  int64_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

// The grey of a pixel for the grey methods: the sum of three per-channel
// weights of 85, 105 and 65 out of 255.
uint8_t GreyOf(const ZcRgba32Pixel& p) {
  return static_cast<uint8_t>(p.red * 85 / 255 + p.green * 105 / 255 + p.blue * 65 / 255);
}

// The entry of the fixed palette for a colour: its channel ranges, or a
// grey when the top three bits of the channels agree.
int32_t FixedPaletteIndex(uint8_t red, uint8_t green, uint8_t blue) {
  if ((red >> 5) == (green >> 5) && (green >> 5) == (blue >> 5)) {
    const int32_t k = (red + green + blue) * 21 / 767;
    return k <= 2 ? 0 : kFixedColors + k;
  }
  static constexpr uint8_t kRed[] = {25, 67, 110, 152, 195, 237};
  static constexpr uint8_t kGreen[] = {21, 57, 94, 130, 167, 203, 239};
  static constexpr uint8_t kBlue[] = {53, 138, 223};
  const auto level = [](const uint8_t* bounds, int32_t n, uint8_t v) {
    int32_t l = 0;
    while (l < n && v >= bounds[l]) ++l;
    return l;
  };
  return level(kRed, 6, red) * 32 + level(kGreen, 7, green) * 4 + level(kBlue, 3, blue);
}

// Maps every pixel to a palette index: serpentine error diffusion at the
// strength, or ordered dithering. `read` gives the pixel to map, `pick` the
// index for a colour.
template <typename Read, typename Pick>
void MapPixels(int32_t width, int32_t height, uint8_t* out, int16_t* errors,
               const ZcPictureVector<ZcRgba32Pixel>& palette, bool ordered, int32_t strength, Read read, Pick pick) {
  if (ordered) {
    const int32_t scaled = strength * 16 / 100;
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        const ZcRgba32Pixel p = read(x, y);
        const int32_t offset = (kOrderedMatrix[y & 3][x & 3] - 8) * scaled / 4;
        out[static_cast<int64_t>(y) * width + x] =
            static_cast<uint8_t>(pick(Clamp8(p.red + offset), Clamp8(p.green + offset), Clamp8(p.blue + offset)));
      }
    }
    return;
  }
  int16_t* rows[3] = {errors, errors + width, errors + 2 * static_cast<int64_t>(width)};
  for (int32_t y = 0; y < height; ++y) {
    int32_t running[3] = {0, 0, 0};
    const bool forward = (y & 1) == 0;
    for (int32_t i = 0; i < width; ++i) {
      const int32_t x = forward ? i : width - 1 - i;
      const ZcRgba32Pixel p = read(x, y);
      const int32_t channels[3] = {p.red, p.green, p.blue};
      uint8_t v[3];
      for (int32_t c = 0; c < 3; ++c) {
        int32_t e = (rows[c][x] + running[c]) / 2;
        if (strength != 100) e = e * strength / 100;
        v[c] = Clamp8(channels[c] + e);
      }
      const int32_t n = pick(v[0], v[1], v[2]);
      const ZcRgba32Pixel& entry = palette[static_cast<size_t>(n)];
      const int32_t chosen[3] = {entry.red, entry.green, entry.blue};
      for (int32_t c = 0; c < 3; ++c) {
        running[c] = v[c] - chosen[c];
        rows[c][x] = static_cast<int16_t>(running[c]);
      }
      out[static_cast<int64_t>(y) * width + x] = static_cast<uint8_t>(n);
    }
  }
}

bool Allowed(int64_t bytes) { return ZcCheckAllocation(bytes, kZcUnknownInput, ZcAllocationKind::kMemory); }

// The rounded distances of level differences (a, b, c), the levels being
// i * 255 / 63, at (a * kDistanceB + b) * kDistanceC + c: the same for every
// table and no value of any picture, so worked out once.
using LevelDistances = std::array<uint8_t, static_cast<size_t>(kDistanceA) * kDistanceB * kDistanceC>;
const LevelDistances& LevelDistanceTable() {
  static const LevelDistances kTable = [] {
    int32_t squares[kDistanceB];
    for (int32_t i = 0; i < kDistanceB; ++i) squares[i] = (i * 255 / 63) * (i * 255 / 63);
    LevelDistances table{};
    for (int32_t a = 0; a < kDistanceA; ++a) {
      for (int32_t b = 0; b < kDistanceB; ++b) {
        for (int32_t c = 0; c < kDistanceC; ++c) {
          const double d = std::floor(0.5 + std::sqrt(static_cast<double>(squares[a] + squares[b] + squares[c])));
          table[(static_cast<size_t>(a) * kDistanceB + b) * kDistanceC + c] = static_cast<uint8_t>(std::min(255.0, d));
        }
      }
    }
    return table;
  }();
  return kTable;
}

}  // namespace

struct ZcColorTable::Tables {
  // What the builds fill from the picture's colours, all zero before a
  // build: zero reads as a cell of no known distance (its index unread) and
  // a (red, green) pair of no block. A build's tables are cleared when it
  // lets them go, which leaves them ready for the next build (a table is
  // made for every file or frame written: making a new set and filling it
  // cost more than the build of a small picture).
  struct Filled {
    uint8_t cellCloseness[kCellCount];
    uint8_t cellIndexes[kCellCount];
    uint16_t exactPairs[kExactPairs];
  };
  Filled filled;
  // Whether `filled` is still all zero since it was made or cleared.
  bool clean = true;
  // Grown a block at a time: a picture of few colours uses a few.
  ZcPictureVector<uint16_t> exactBlocks;
  int32_t searchCount = 0;
  int32_t cacheRadius = 16;
  // 1: to be built before its next use; 0: built.
  int16_t exactState = 1;
  bool exactActive = false;
  int32_t exactBlocksUsed = 0;

  ~Tables() { ClearPictureBytes(&filled, sizeof filled); }

  uint8_t CellDistance(size_t cell) const { return static_cast<uint8_t>(kUnknownCell - filled.cellCloseness[cell]); }
  void SetCellDistance(size_t cell, uint8_t distance) {
    filled.cellCloseness[cell] = static_cast<uint8_t>(kUnknownCell - distance);
  }
};

std::unique_ptr<ZcColorTable::Tables>& ZcColorTable::SpareTables() {
  thread_local std::unique_ptr<Tables> spare;
  return spare;
}

ZcColorTable::ZcColorTable() = default;

ZcColorTable::~ZcColorTable() {
  // Tables the thread has no spare of are cleared of every value of the
  // picture and kept for the next build; others clear themselves as they go.
  std::unique_ptr<Tables>& spare = SpareTables();
  if (m_Tables == nullptr || spare != nullptr) return;
  Tables& t = *m_Tables;
  ClearPictureBytes(&t.filled, sizeof t.filled);
  t.clean = true;
  ZcPictureVector<uint16_t>().swap(t.exactBlocks);
  spare = std::move(m_Tables);
}

ZcString ZcColorTable::GetClassName() const { return ZcString("ZcColorTable"); }

ZcColorTable* ZcColorTable::Duplicate() const {
  auto* copy = new ZcColorTable();
  copy->m_Palette = m_Palette;
  copy->m_ColorCount = m_ColorCount;
  return copy;
}

ZcStreamable* ZcColorTable::Create() { return new ZcColorTable(); }

bool ZcColorTable::Register(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcColorTable"), &ZcColorTable::Create);
  return false;
}

void ZcColorTableUnitStartup() { AddClassRegistrationHook(&ZcColorTable::Register); }

void ZcColorTable::SetEntry(int32_t entry, uint8_t red, uint8_t green, uint8_t blue) {
  ZcRgba32Pixel& e = m_Palette[static_cast<size_t>(entry)];
  e.blue = blue;
  e.green = green;
  e.red = red;
}

uint8_t* ZcColorTable::Build(ZcImage& image, uint8_t method, uint8_t paletteMode, uint8_t ordered,
                             int16_t strength, int16_t count) {
  const int32_t wanted = std::clamp<int32_t>(count, 2, 256);
  if (m_Palette.size() < static_cast<size_t>(wanted)) m_Palette.resize(static_cast<size_t>(wanted));
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);

  if (!Allowed(ZcSizeProduct(width, 3, sizeof(int16_t)))) return nullptr;
  ZcPictureVector<int16_t> errors(static_cast<size_t>(width) * 3, 0);
  m_Indexes.reset();
  const int64_t indexBytes = ZcSizeProduct(static_cast<int64_t>(width) + 4, height);
  if (!Allowed(indexBytes)) return nullptr;
  m_Indexes = NewPictureBlock(static_cast<size_t>(indexBytes));
  if (m_Indexes == nullptr) return nullptr;
  uint8_t* out = m_Indexes.get();

  const auto colour = [&image](int32_t x, int32_t y) { return image.GetPixelRgba32(x, y); };
  const auto grey = [&image](int32_t x, int32_t y) {
    const uint8_t g = GreyOf(image.GetPixelRgba32(x, y));
    ZcRgba32Pixel p;
    p.blue = p.green = p.red = g;
    return p;
  };
  const auto nearest = [this](uint8_t r, uint8_t g, uint8_t b) { return Nearest(r, g, b); };
  // A fixed palette of n entries from a colour per entry.
  const auto fixed = [this](int32_t n, auto entryColour) {
    if (m_Palette.size() < static_cast<size_t>(n)) m_Palette.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      uint8_t rgb[3];
      entryColour(i, rgb);
      SetEntry(i, rgb[0], rgb[1], rgb[2]);
    }
    m_ColorCount = n;
  };
  const bool isOrdered = ordered != 0;

  switch (method) {
    case 0:
      if (paletteMode == 0) {
        const int32_t entries = std::max(wanted, kFixedEntries);
        fixed(entries, [](int32_t i, uint8_t* rgb) {
          if (i < kFixedColors) {
            rgb[0] = static_cast<uint8_t>(i / 32 * 255 / 6);
            rgb[1] = static_cast<uint8_t>(i / 4 % 8 * 255 / 7);
            rgb[2] = static_cast<uint8_t>(i % 4 * 255 / 3);
          } else {
            const int32_t g = i < kFixedEntries ? (i - kFixedColors) * 255 / kFixedGreys : 255;
            rgb[0] = rgb[1] = rgb[2] = static_cast<uint8_t>(g);
          }
        });
        MapPixels(width, height, out, errors.data(), m_Palette, isOrdered, strength, colour, FixedPaletteIndex);
        return out;
      }
      if (paletteMode == 2 ? !UseHeldPalette(wanted) : !BuildAdaptivePalette(image, wanted)) return nullptr;
      MapPixels(width, height, out, errors.data(), m_Palette, isOrdered, strength, colour, nearest);
      return out;
    case 1:
      fixed(256, [](int32_t i, uint8_t* rgb) { rgb[0] = rgb[1] = rgb[2] = static_cast<uint8_t>(i); });
      for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) out[static_cast<int64_t>(y) * width + x] = grey(x, y).red;
      }
      return out;
    case 2:
      fixed(16, [](int32_t i, uint8_t* rgb) { std::copy(kSixteenColors[i], kSixteenColors[i] + 3, rgb); });
      MapPixels(width, height, out, errors.data(), m_Palette, isOrdered, strength, colour,
                [](uint8_t r, uint8_t g, uint8_t b) {
                  int32_t best = 0;
                  int32_t bestDistance = INT32_MAX;
                  for (int32_t i = 0; i < 16; ++i) {
                    const int32_t dr = r - kSixteenColors[i][0];
                    const int32_t dg = g - kSixteenColors[i][1];
                    const int32_t db = b - kSixteenColors[i][2];
                    const int32_t d = dr * dr + dg * dg + db * db;
                    if (d < bestDistance) {
                      best = i;
                      bestDistance = d;
                    }
                  }
                  return best;
                });
      return out;
    case 3:
      fixed(16, [](int32_t i, uint8_t* rgb) { rgb[0] = rgb[1] = rgb[2] = static_cast<uint8_t>(i * 17); });
      MapPixels(width, height, out, errors.data(), m_Palette, isOrdered, strength, grey,
                [](uint8_t r, uint8_t g, uint8_t b) { return std::min(15, ((r + g + b) / 3 + 8) / 17); });
      return out;
    case 4:
      fixed(2, [](int32_t i, uint8_t* rgb) { rgb[0] = rgb[1] = rgb[2] = static_cast<uint8_t>(i * 255); });
      MapPixels(width, height, out, errors.data(), m_Palette, isOrdered, strength, grey,
                [](uint8_t r, uint8_t g, uint8_t b) { return (r + g + b) / 3 > 127 ? 1 : 0; });
      return out;
    default:
      return nullptr;
  }
}

bool ZcColorTable::PrepareTables(int32_t count) {
  if (m_Tables == nullptr) m_Tables = std::move(SpareTables());
  if (m_Tables == nullptr) {
    if (!Allowed(static_cast<int64_t>(sizeof(Tables)))) return false;
    m_Tables.reset(new (std::nothrow) Tables());
    if (m_Tables == nullptr) return false;
  }
  Tables& t = *m_Tables;
  t.exactState = 1;
  t.exactActive = false;
  // A second build of this table starts from cleared tables too.
  if (!t.clean) std::memset(&t.filled, 0, sizeof t.filled);
  t.clean = false;
  int32_t threshold = 12;
  if (count < 60) threshold = 12 + (60 - count) * 12 / 44;
  t.cacheRadius = std::min(30, threshold + 4);
  return true;
}

bool ZcColorTable::BuildAdaptivePalette(ZcImage& image, int32_t count) {
  if (!PrepareTables(count)) return false;
  Tables& t = *m_Tables;
  int32_t threshold = 12;
  if (count < 60) threshold = 12 + (60 - count) * 12 / 44;
  threshold *= 4;

  AddColor(0, 0, 0, 0);
  int32_t next = 1;
  t.searchCount = 1;
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  bool finished = false;
  const auto visit = [&](int32_t x, int32_t y) {
    const ZcRgba32Pixel p = image.GetPixelRgba32(x, y);
    if (p.alpha == 0) return;
    if (threshold > 8) {
      if (t.CellDistance(static_cast<size_t>(CellOf(p.red, p.green, p.blue))) <= threshold) return;
      AddColor(p.red, p.green, p.blue, next);
      t.searchCount = next + 1;
    } else {
      if (!ExactMapReady() || FindExact(p.red, p.green, p.blue) >= 0) return;
      AddColor(p.red, p.green, p.blue, next);
    }
    ++next;
    if (next >= count) finished = true;
  };

  while (next < count && !finished) {
    // Coarse grid points first: each halving visits the points it adds.
    int64_t step = std::max(NextPowerOfTwo(width), NextPowerOfTwo(height));
    bool first = true;
    while (step > 0 && !finished) {
      for (int64_t i = 0; i <= height / step && !finished; ++i) {
        const int64_t y = i * step;
        if (y >= height) continue;
        for (int64_t k = 0; k <= width / step && !finished; ++k) {
          const int64_t x = k * step;
          if (x >= width) continue;
          if ((k & 1) != 0 || (i & 1) != 0 || first) visit(static_cast<int32_t>(x), static_cast<int32_t>(y));
          first = false;
        }
      }
      step /= 2;
    }
    threshold = threshold > 4 ? 4 * threshold / 5 : threshold - 1;
    if (threshold < 3) finished = true;
  }
  m_ColorCount = t.searchCount = next;
  return true;
}

bool ZcColorTable::UseHeldPalette(int32_t count) {
  const int32_t held = std::min(m_ColorCount, static_cast<int32_t>(m_Palette.size()));
  if (held < 1 || !PrepareTables(count)) return false;
  for (int32_t i = 0; i < held; ++i) {
    const ZcRgba32Pixel& e = m_Palette[static_cast<size_t>(i)];
    FillCells(e.red, e.green, e.blue, i);
  }
  m_Tables->searchCount = held;
  return true;
}

void ZcColorTable::AddColor(uint8_t red, uint8_t green, uint8_t blue, int32_t entry) {
  SetEntry(entry, red, green, blue);
  m_Tables->searchCount = entry;
  if (m_Tables->exactActive) EnterExact(red, green, blue, entry);
  FillCells(red, green, blue, entry);
}

void ZcColorTable::FillCells(uint8_t red, uint8_t green, uint8_t blue, int32_t entry) {
  Tables& t = *m_Tables;
  const int32_t r6 = red >> 2;
  const int32_t g6 = green >> 2;
  const int32_t b6 = blue >> 2;
  const LevelDistances& distances = LevelDistanceTable();
  const int32_t radius = t.cacheRadius;
  const int32_t last = kCellsPerAxis - 1;
  for (int32_t cr = std::max(0, r6 - radius); cr <= std::min(last, r6 + radius); ++cr) {
    const int32_t a = std::abs(cr - r6) + 1;
    for (int32_t cg = std::max(0, g6 - radius); cg <= std::min(last, g6 + radius); ++cg) {
      const int32_t b = std::abs(cg - g6) + 2;
      const size_t base = (static_cast<size_t>(cr) * kCellsPerAxis + cg) * kCellsPerAxis;
      const uint8_t* row = &distances[(static_cast<size_t>(a) * kDistanceB + b) * kDistanceC];
      for (int32_t cb = std::max(0, b6 - radius); cb <= std::min(last, b6 + radius); ++cb) {
        const uint8_t d = row[std::abs(cb - b6)];
        if (d < t.CellDistance(base + cb)) {
          t.SetCellDistance(base + cb, d);
          t.filled.cellIndexes[base + cb] = static_cast<uint8_t>(entry);
        }
      }
    }
  }
}

int32_t ZcColorTable::Nearest(uint8_t red, uint8_t green, uint8_t blue) {
  Tables& t = *m_Tables;
  if (t.exactActive) {
    const int32_t exact = FindExact(red, green, blue);
    if (exact >= 0) return exact;
  }
  const size_t cell = static_cast<size_t>(CellOf(red, green, blue));
  if (t.CellDistance(cell) != kUnknownCell) return t.filled.cellIndexes[cell];
  int32_t best = 0;
  int32_t bestDistance = 99999;
  for (int32_t i = 0; i < t.searchCount; ++i) {
    const ZcRgba32Pixel& e = m_Palette[static_cast<size_t>(i)];
    const int32_t dr = red - e.red;
    const int32_t dg = green - e.green;
    const int32_t db = blue - e.blue;
    const auto d = static_cast<int32_t>(0.5 + std::sqrt(static_cast<double>(dr * dr + dg * dg + db * db)));
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
      if (d == 0) break;
    }
  }
  // Every later colour of this cell gets the same answer.
  t.filled.cellIndexes[cell] = static_cast<uint8_t>(best);
  t.SetCellDistance(cell, kSearchedCell);
  return best;
}

bool ZcColorTable::ExactMapReady() {
  Tables& t = *m_Tables;
  if (t.exactState == 1) {
    // Every pair of no block, as the build began.
    t.exactBlocks.clear();
    t.exactBlocksUsed = 0;
    for (int32_t i = 0; i < t.searchCount; ++i) {
      const ZcRgba32Pixel& e = m_Palette[static_cast<size_t>(i)];
      EnterExact(e.red, e.green, e.blue, i);
    }
    t.exactActive = true;
    t.exactState = 0;
  }
  return true;
}

void ZcColorTable::EnterExact(uint8_t red, uint8_t green, uint8_t blue, int32_t entry) {
  Tables& t = *m_Tables;
  uint16_t& block = t.filled.exactPairs[static_cast<size_t>(red) * 256 + green];
  if (block == 0) {
    if (t.exactBlocksUsed == kExactBlocks) return;
    block = static_cast<uint16_t>(++t.exactBlocksUsed);
    t.exactBlocks.resize(static_cast<size_t>(t.exactBlocksUsed) * 256, kExactEmpty);
  }
  uint16_t& slot = t.exactBlocks[(static_cast<size_t>(block) - 1) * 256 + blue];
  if (slot == kExactEmpty) slot = static_cast<uint16_t>(entry);
}

int32_t ZcColorTable::FindExact(uint8_t red, uint8_t green, uint8_t blue) const {
  const Tables& t = *m_Tables;
  const uint16_t block = t.filled.exactPairs[static_cast<size_t>(red) * 256 + green];
  if (block == 0) return -1;
  const uint16_t slot = t.exactBlocks[(static_cast<size_t>(block) - 1) * 256 + blue];
  return slot == kExactEmpty ? -1 : slot;
}
