#pragma once
// ZcColorTable: reduces any image to a palette of at most 256 colours and an
// index per pixel, for the writers of 8-bit indexed files.
//
// The usual build (method 0, palette mode 1, ordered 0) makes an adaptive
// palette from the image's own colours, black always entry 0, and maps the
// image row by row onto it with serpentine error diffusion at the strength
// given in percent. A cache of 64 x 64 x 64 colour cells answers most
// colour look-ups; for images with few colours an exact map from colours to
// palette indices is used. The tables are allocated by the first build that
// needs them and kept for the following ones; when the object goes they are
// cleared and kept for the next colour table of the thread (a table is made
// for every file or frame written). The palette, the indexes and the tables
// all hold values of the picture, which may be a decrypted one: each is
// cleared when it is let go.
//
// An object made by class name or by Duplicate is a plain palette: the
// palette and the colour count, nothing built. Nothing is written to or
// read from object streams.

#include <cstdint>
#include <memory>

#include "foundation/ZcStreamable.h"
#include "foundation/ZcString.h"
#include "image/core/ZcPictureMemory.h"
#include "image/core/ZcRgba32Pixel.h"

class ZcImage;

class ZcColorTable : public ZcStreamable {
 public:
  ZcColorTable();
  ~ZcColorTable() override;

  // Builds the palette and the index buffer; answers the buffer, or null
  // when the palette or the buffers could not be made. method: 0 a colour
  // palette, 1 256 greys, 2 16 fixed colours, 3 16 greys, 4 black and
  // white. paletteMode (method 0): 0 a fixed palette of 224 colours and 21
  // greys, 1 adaptive, 2 the palette the object already holds. ordered:
  // non-zero replaces the error diffusion by ordered dithering. strength in
  // percent; count clamped to 2 .. 256.
  uint8_t* Build(ZcImage& image, uint8_t method, uint8_t paletteMode, uint8_t ordered, int16_t strength,
                 int16_t count);

  // A plain palette object with a copy of the entries and the colour count.
  virtual ZcColorTable* Duplicate() const;
  ZcString GetClassName() const override;

  // The number of entries the last build filled, black included.
  int32_t GetColorCount() const { return m_ColorCount; }
  // Entries as blue, green, red and an alpha byte that builds leave alone;
  // at least the last requested count of them.
  const ZcPictureVector<ZcRgba32Pixel>& GetPalette() const { return m_Palette; }
  ZcPictureVector<ZcRgba32Pixel>& GetPalette() { return m_Palette; }
  void SetColorCount(int32_t count) { m_ColorCount = count; }
  // The last build's indexes, the row of y at y x width; null before a build.
  const uint8_t* GetIndexBuffer() const { return m_Indexes.get(); }

  // The creator of the class registry: a plain palette object.
  static ZcStreamable* Create();
  // The class-registration hook: enters "ZcColorTable" when starting.
  static bool Register(bool starting);

 private:
  struct Tables;

  // The cleared tables of this thread's last colour table, taken by the
  // next build that needs tables.
  static std::unique_ptr<Tables>& SpareTables();

  bool BuildAdaptivePalette(ZcImage& image, int32_t count);
  bool UseHeldPalette(int32_t count);
  bool PrepareTables(int32_t count);
  void AddColor(uint8_t red, uint8_t green, uint8_t blue, int32_t entry);
  void FillCells(uint8_t red, uint8_t green, uint8_t blue, int32_t entry);
  int32_t Nearest(uint8_t red, uint8_t green, uint8_t blue);
  bool ExactMapReady();
  void EnterExact(uint8_t red, uint8_t green, uint8_t blue, int32_t entry);
  int32_t FindExact(uint8_t red, uint8_t green, uint8_t blue) const;
  void SetEntry(int32_t entry, uint8_t red, uint8_t green, uint8_t blue);

  ZcPictureVector<ZcRgba32Pixel> m_Palette;
  int32_t m_ColorCount = 0;
  // Cell caches, distance table and exact map; made at the first build.
  std::unique_ptr<Tables> m_Tables;
  ZcPictureBlock m_Indexes;
};

// The unit's start-up step: appends ZcColorTable::Register to the
// class-registration hook list.
void ZcColorTableUnitStartup();
