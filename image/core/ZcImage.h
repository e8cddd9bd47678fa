#pragma once
// ZcImage: the abstract raster image. Every concrete image class (typed,
// tiled, palette, depth) derives from it and reaches its pixels through the
// virtual pixel interface below; the operations written here once work for
// every class through that interface.
//
// An image is reference counted (count 1 when made) and streamable: its class
// name in object streams and in the class registry is its type name.
//
// Width and height are at least 1 from construction on; a concrete
// constructor sets the pixel-type code, the family code and the bits per
// channel, and sizes its storage from the width and height fields (after the
// raise to 1), never from the sizes it was asked for.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcDRect.h"
#include "foundation/ZcExifImageInfo.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcRect.h"
#include "foundation/ZcRgbaFloats.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcString.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcPictureMemory.h"
#include "image/core/ZcRgba32Pixel.h"
#include "platform/win32/WinTypes.h"

struct ZcDQuad;
struct ZcPalette;
class ZcPixelSource;
class ZcPolyPolygon;
class ZcTransform;

// Directly addressable pixel memory: the address of the block's first pixel
// and the block's inclusive bounds in image coordinates.
struct ZcPixelBlock {
  void* pixels = nullptr;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = -1;
  int32_t bottom = -1;
};

// The 4 x 4 neighbourhood that an interpolating sampler last read: pixel k
// lies at column base x - 1 + k mod 4 and row base y - 1 + k div 4, clamped.
// `changes` is the image's change count at the load: a neighbourhood read
// before a later change of the pixels is never used again.
template <typename Pixel>
struct ZcSampleCache {
  int32_t x = 0;
  int32_t y = 0;
  bool valid = false;
  uint32_t changes = 0;
  Pixel pixels[16];
};

class ZcImage : public ZcStreamable {
 public:
  // Images are shared through references, never copied as values: a copy
  // would share the offscreen backing.
  ZcImage(const ZcImage&) = delete;
  ZcImage& operator=(const ZcImage&) = delete;
  ~ZcImage() override;

  // The class name in streams and the class registry: the type name.
  ZcString GetClassName() const override { return GetTypeName(); }

  // True when the image has its pixel storage; otherwise false with the
  // reason in `message`.
  virtual bool CheckValid(ZcString& message) = 0;
  virtual int32_t GetBitsPerPixel() const = 0;
  virtual int32_t GetBytesPerPixel() const = 0;
  virtual int32_t GetBitsPerChannel() const = 0;
  virtual int32_t GetChannelCount() const = 0;
  virtual uint32_t GetPixelType() const = 0;
  // "RGB", "RGBA", "Gray", "CMYK" or "Index" for the codes that have a name;
  // for any other code the code's own four characters ("RgaF", "GraA").
  virtual ZcString GetColorModelName() const;
  // 'GraB' grey, 'Rgba' colour (CMYK included), 'AlpB' alpha only.
  virtual uint32_t GetPixelFamily() const = 0;
  // Pixel types with alpha answer the alpha-in-use flag, the others false.
  virtual bool HasAlphaChannel() const = 0;
  virtual void GetSize(int32_t& width, int32_t& height) const;
  virtual ZcPoint GetSizePoint() const;
  // (0, 0, width - 1, height - 1).
  virtual ZcRect GetBounds() const;
  // (0, 0, width, height): right and bottom one past the last pixel.
  virtual ZcRect GetExtentRect() const;
  // The area that holds content.
  virtual ZcRect GetContentBounds() const = 0;
  // The type name: the serial name of the class when it has one, else its
  // run-time class name. The first two calls after construction compute it;
  // later calls answer the stored text.
  virtual ZcString GetTypeName() const;
  virtual bool IsTiled() const = 0;
  // Null; the palette images answer their palette.
  virtual ZcPalette* GetPalette();
  // Whether some pixel's alpha is not 255 (rows from the top, stopping at
  // the first such pixel).
  virtual bool HasTransparency();
  // Whether every pixel's alpha is 0 (stopping at the first that is not).
  virtual bool IsFullyTransparent();
  // Alpha 255 on every pixel that lacks it; colours unchanged.
  virtual void SetOpaque();
  // Alpha 0 on every pixel; colours unchanged.
  virtual void SetTransparent();
  // The region, resolution and text attributes of `from`.
  virtual void CopyAttributes(const ZcImage& from);

  // The pixel interface. None of the accessors checks its coordinates:
  // callers keep 0 <= x < width and 0 <= y < height.
  virtual ZcRgba32Pixel GetPixelRgba32(int32_t x, int32_t y) = 0;
  virtual void PutPixelRgba32(const ZcRgba32Pixel& pixel, int32_t x, int32_t y) = 0;
  virtual ZcRgbaFloats GetPixelRgbaFloats(int32_t x, int32_t y) = 0;
  virtual void PutPixelRgbaFloats(const ZcRgbaFloats& pixel, int32_t x, int32_t y) = 0;
  virtual ZcRgb24Pixel GetPixelRgb24(int32_t x, int32_t y) = 0;
  virtual void PutPixelRgb24(const ZcRgb24Pixel& pixel, int32_t x, int32_t y) = 0;
  virtual uint8_t GetPixelAlpha8(int32_t x, int32_t y) = 0;
  virtual void PutPixelAlpha8(uint8_t alpha, int32_t x, int32_t y) = 0;
  virtual uint16_t GetPixelAlpha16(int32_t x, int32_t y) = 0;
  virtual void PutPixelAlpha16(uint16_t alpha, int32_t x, int32_t y) = 0;
  virtual ZcRgba64Pixel GetPixelRgba64(int32_t x, int32_t y) = 0;
  virtual void PutPixelRgba64(const ZcRgba64Pixel& pixel, int32_t x, int32_t y) = 0;
  // One channel, as wide as the bits per channel, in the type's channel
  // numbering (colour: 0 red, 1 green, 2 blue, 3 alpha; grey with alpha:
  // 0 grey, 1 alpha).
  virtual void GetChannelValue(void* value, int32_t x, int32_t y, int16_t channel) = 0;
  virtual void PutChannelValue(const void* value, int32_t x, int32_t y, int16_t channel) = 0;

  // The coverage of the pixel: its alpha for types with alpha, otherwise the
  // mean of its colour; 0 outside the image.
  virtual uint8_t GetGray8At(int32_t x, int32_t y) = 0;
  virtual uint16_t GetGray16At(int32_t x, int32_t y) = 0;
  virtual float GetGrayFloatAt(int32_t x, int32_t y) = 0;  // the 16-bit coverage / 65535

  // Bilinear samples between the four neighbouring pixels, the position
  // first limited to the image (callers pass points up to a pixel outside).
  virtual ZcRgba32Pixel SampleRgba32(float x, float y) = 0;
  virtual ZcRgbaFloats SampleRgbaFloats(float x, float y) = 0;
  virtual ZcRgb24Pixel SampleRgb24(float x, float y) = 0;
  virtual uint8_t SampleAlpha8(float x, float y) = 0;
  virtual uint16_t SampleAlpha16(float x, float y) = 0;
  virtual float SampleGrayFloat(float x, float y) = 0;
  virtual ZcRgba64Pixel SampleRgba64(float x, float y) = 0;

  // Every byte of the pixels becomes 0.
  virtual void Clear() = 0;
  // The pixels of the rectangle, limited to the image, become 0.
  virtual void ClearRect(const ZcRect& rect) = 0;
  // Copies the source rectangle unscaled with its top-left at the point,
  // limited to both images and the clip (null: no clip).
  virtual void CopyRect(ZcImage& source, const ZcRect& sourceRect, const ZcPoint& destination,
                        const ZcRect* clip) = 0;
  // Scales the source rectangle into the destination rectangle with the
  // interpolation mode (0 nearest, 1 bilinear, 9 direct copy, ...). The
  // source must be another image: resampling an image into itself is not
  // supported.
  virtual void ResampleRect(ZcImage& source, const ZcRect& sourceRect, const ZcRect& destinationRect, uint8_t mode,
                            const ZcRect* clip) = 0;
  virtual void ResampleRectPrecise(ZcImage& source, const ZcDRect& sourceRect, const ZcDRect& destinationRect,
                                   uint8_t mode, const ZcRect* clip) = 0;
  // ResampleRect from the first source into this image, then from the second
  // source into the second target, with the same rectangles, mode and clip.
  virtual void ResamplePair(ZcImage& sourceA, ZcImage& secondTarget, ZcImage& sourceB, const ZcRect& sourceRect,
                            const ZcRect& targetRect, uint8_t mode, const ZcRect* clip);
  // CopyRect of the area both images cover, (0, 0) to (0, 0), then the
  // attributes (CopyAttributes).
  virtual void CopyContentsFrom(ZcImage& from);
  // The image record of object streams: W, H, the region, XRes, YRes,
  // Compress (always 0), then one plane per channel, row by row, each value
  // in the machine's byte order. Reading takes every entry by position.
  void Write(ZcStream& stream) override;
  void Read(ZcStream& stream) override;
  // Copies the rectangle to the origin, then resizes to its size keeping
  // the content; what lies past the image becomes transparent white.
  virtual void CropToRect(const ZcRect& rect);
  // The source rectangle over this image at the point, with the source's alpha.
  virtual void CompositeRect(ZcImage& source, const ZcRect& sourceRect, const ZcPoint& destination,
                             const ZcRect* clip) = 0;
  // Exchanges the rectangle with the same-sized area at the point of the
  // other image when both are of one class.
  virtual void SwapRect(ZcImage& other, const ZcPoint& otherPoint, const ZcRect& rect) = 0;
  // The source rectangle mixed in at the point by the mask's 8-bit alpha
  // (aligned with the source) times the opacity; the source's own alpha
  // plays no part. Placed and limited as CompositeImage; mask positions
  // outside the mask leave their pixels. A null mask is CompositeImage, a
  // null source does nothing.
  virtual void CompositeImageMasked(ZcImage* source, ZcImage* mask, const ZcRect& sourceRect,
                                    const ZcPoint& destination, float opacity, const ZcRect* clip) = 0;
  // The source rectangle composited over this image at the point with the
  // source's alpha times the opacity (0..1), limited to both images and the
  // clip. A null source does nothing.
  virtual void CompositeImage(ZcImage* source, const ZcRect& sourceRect, const ZcPoint& destination, float opacity,
                              const ZcRect* clip) = 0;
  // The source rectangle scaled end to end onto the destination rectangle by
  // the mode (0 nearest, 1 bilinear, 2, 3, 4, 7 kernels, 5 box mean, 9
  // unscaled) and composited at the opacity. Equal sizes and mode 9 are
  // CompositeImage at the destination's top-left corner; other modes draw
  // nothing. A null source does nothing.
  virtual void BlendRect(ZcImage* source, const ZcRect& sourceRect, const ZcRect& destinationRect, float opacity,
                         uint8_t mode, const ZcRect* clip) = 0;
  // CompositeImage of the whole other image at (0, 0), opacity 1, no clip.
  virtual void CopyImage(ZcImage* from);
  // The colour composited through the coverage of the mask's rectangle placed
  // at the point, scaled by the opacity; a null mask paints nothing.
  virtual void BlendAtPoint(const ZcRgbaFloats& color, ZcImage* mask, const ZcRect& maskRect, const ZcPoint& point,
                            float opacity, const ZcRect* clip) = 0;
  virtual void BlendAtSubpixel(const ZcRgbaFloats& color, ZcImage* mask, const ZcRect& maskRect,
                               const ZcDPoint2d& point, float opacity, const ZcRect* clip) = 0;
  virtual void BlendRectOpacity(const ZcRgbaFloats& color, ZcImage* mask, const ZcRect& maskRect,
                                const ZcPoint& point, float opacity, const ZcRect* clip) = 0;
  // The colour-mask compositions (ZcColorMaskCompose.cpp). The plain forms
  // place a mask drawn at 4, 2 or n times this image's resolution with its
  // rectangle's top-left on the point; each pixel takes the mean coverage of
  // the mask pixels on it (alpha; the red byte for 4xAlt) times the opacity.
  // The transformed forms find each pixel's mask position through the
  // transform, optionally faded inside a soft clip outline. A null mask,
  // source or transform, a factor below 1 and a transform without area paint
  // nothing.
  virtual void ComposeColorMask4x(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& maskRect,
                                  const ZcPoint& point, float opacity, const ZcRect* clip);
  virtual void ComposeColorMask4xAlt(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& maskRect,
                                     const ZcPoint& point, float opacity, const ZcRect* clip);
  virtual void ComposeColorMask2x(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& maskRect,
                                  const ZcPoint& point, float opacity, const ZcRect* clip);
  virtual void ComposeColorMaskMode(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& maskRect,
                                    const ZcPoint& point, float opacity, const ZcRect* clip, int16_t factor);
  // Bilinear coverage at the mapped position.
  virtual void ComposeColorMaskTransformed(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& maskRect,
                                           ZcTransform* transform, float opacity, const ZcRect* clip,
                                           ZcPolyPolygon* softClip, float softness);
  // The source's own pixels (nearest) instead of a colour.
  virtual void ComposeImageTransformed(ZcImage* source, const ZcRect& sourceRect, ZcTransform* transform,
                                       float opacity, const ZcRect* clip, ZcPolyPolygon* softClip, float softness);
  // The mean of the 4 x 4, 2 x 2 or n x n block at the mapped position, over
  // the block's pixels that lie on the mask.
  virtual void ComposeColorMaskTransformedB(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& maskRect,
                                            ZcTransform* transform, float opacity, const ZcRect* clip,
                                            ZcPolyPolygon* softClip, float softness);
  virtual void ComposeColorMaskTransformedC(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& maskRect,
                                            ZcTransform* transform, float opacity, const ZcRect* clip,
                                            ZcPolyPolygon* softClip, float softness);
  virtual void ComposeColorMaskTransformedD(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& maskRect,
                                            ZcTransform* transform, float opacity, const ZcRect* clip,
                                            ZcPolyPolygon* softClip, float softness, int16_t factor);
  // Mixes the pixels of the common top-left area towards those of `from` by
  // the amount (0 keeps this image, 1 copies; held to 0..1, not a number
  // counting as 0).
  virtual void CopyPixelsFrom(ZcImage& from, float amount) = 0;
  // Every channel becomes its maximum minus its value.
  virtual void Invert() = 0;
  // Shifts the content by the offset.
  virtual void Scroll(const ZcPoint& offset) = 0;
  // A new image of this class (count 1, the caller's) of the given size, 0
  // meaning this image's. The resolution, Description, Author and the
  // alpha-in-use flag are copied; with `withPixels` also the pixels of the
  // common area, the Title and (before it is reset) the region. The clone's
  // region is its whole area. A clone without pixel storage is refused with
  // the alert "Image allocation failure" and null.
  virtual ZcImage* CloneImage(bool withPixels, int32_t width, int32_t height) = 0;

  // Changes the size (each side at least 1; the same size does nothing);
  // with keepContent the old pixels come back copied (mode 9) or resampled
  // over the fill colour. A size the image cannot hold, or a working copy
  // that cannot be had, leaves the image as it was (after an alert) and
  // answers false.
  virtual bool Resize(int32_t width, int32_t height, bool keepContent, uint8_t mode, const ZcRgbaFloats& fill) = 0;
  // The rectangle that region-limited operations are confined to.
  virtual void SetRegion(const ZcRect& region);  // limited to the image
  virtual ZcRect GetRegion() const;
  virtual void ResetRegion();  // the whole image
  // Fills the region with the colour.
  virtual void FillRegion(const ZcRgbaFloats& color) = 0;
  // Without anti-aliasing, limited to the region; mode 1 exclusive-or, 2 set;
  // with a mask a pixel is painted only where the mask is 0, which then
  // becomes 255.
  virtual void FillRectAliased(const ZcRect& rect, const ZcRgbaFloats& color, int32_t setting, uint8_t mode,
                               ZcImage* mask) = 0;
  virtual void DrawLineAliased(const ZcPoint& from, const ZcPoint& to, const ZcRgbaFloats& color, int32_t setting,
                               bool exclusiveOr, ZcImage* mask, int32_t dashLength) = 0;
  virtual void DrawEllipseAliased(const ZcRect& rect, const ZcRgbaFloats& color, int32_t first, int32_t second,
                                  ZcImage* mask) = 0;
  // An integer polygon as an outline or a filled area, aliased or soft,
  // written in the image's own pixels; FillPolygonAA below is the same
  // drawing for double points through the pixel interface.
  virtual void FillPolygonAATyped(uint32_t count, const ZcPoint* points, const ZcRgbaFloats& colour, bool fill,
                                  bool xorMode, bool continueLine, bool clampToImage, bool closed,
                                  int16_t dashLength, float softness, ZcImage* mask, const ZcRect* clip) = 0;
  // fill false: a one-pixel outline through the points (closed adds the edge
  // back to point 0; continueLine leaves point 0 alone; clampToImage pulls
  // the ends into the image; dashLength n draws n pixels after every n
  // skipped ones). fill true: the even-odd area of the edges point i - 1 to
  // point i (a closed shape repeats point 0), hard for a softness from -0.01
  // to 0.01, otherwise with a soft inner edge that many pixels wide. The
  // outline and the hard fill XOR in xorMode, and skip and mark the pixels
  // of the drawn-pixel mask. Limited to the region and the clip.
  virtual void FillPolygonAA(const std::vector<ZcDPoint2d>& points, const ZcRgbaFloats& colour, bool fill,
                             bool xorMode, bool continueLine, bool clampToImage, bool closed, int16_t dashLength,
                             float softness, ZcImage* mask, const ZcRect* clip);
  // A path with soft edges: an outline reaching width / 2 to each side of
  // the segments point i to point i + 1, the even-odd area they enclose, or
  // both; coverage ramps over the softness inside every edge, and a colour's
  // alpha is its opacity. Nothing is drawn outside the mask (a point list or
  // a polygon list, with a soft inner edge) or the clip. The region plays no
  // part. StrokePathAA rebuilds the mask's segment and band lists.
  virtual void DrawPathAA(const std::vector<ZcDPoint2d>& path, bool outline, const ZcRgbaFloats& outlineColour,
                          double width, bool fill, const ZcRgbaFloats& fillColour, float softness,
                          const std::vector<ZcDPoint2d>* mask, const ZcRect* clip);
  virtual void StrokePathAA(const std::vector<ZcDPoint2d>& path, bool outline, const ZcRgbaFloats& outlineColour,
                            double width, bool fill, const ZcRgbaFloats& fillColour, float softness,
                            ZcPolyPolygon* mask, const ZcRect* clip);
  // The anti-aliased shapes, on the same distance-and-coverage rule. The
  // path's fill takes its colours from the source, composited before the
  // outline.
  virtual void FillPathWithImageAA(const std::vector<ZcDPoint2d>& path, bool outline,
                                   const ZcRgbaFloats& outlineColour, double width, bool fill, ZcPixelSource& source,
                                   float softness);
  // An opacity within +-0.001 turns its part off.
  virtual void DrawPolyPolygonAA(ZcPolyPolygon& shape, double outlineOpacity, const ZcRgbaFloats& outlineColour,
                                 double width, double fillOpacity, const ZcRgbaFloats& fillColour, float softness,
                                 ZcPolyPolygon* mask, const ZcRect* clip);
  // A soft round dot of the width at every point, mixed in float form.
  virtual void DrawPointsAA(const ZcPolyPolygon& points, const ZcRgbaFloats& colour, double width, double softness);
  virtual void DrawCircleAA(const ZcDPoint2d& centre, double radius, bool outline, const ZcRgbaFloats& outlineColour,
                            double width, bool fill, const ZcRgbaFloats& fillColour, float softness,
                            const ZcRect* clip);
  virtual void DrawRoundRectAA(const ZcDRect& rect, double radius, bool outline, const ZcRgbaFloats& outlineColour,
                               double width, bool fill, const ZcRgbaFloats& fillColour, float softness,
                               const ZcRect* clip);
  // A line with round ends.
  virtual void DrawLineAA(const ZcDPoint2d& start, const ZcDPoint2d& end, double width, const ZcRgbaFloats& colour,
                          float softness, const ZcRect* clip);

  // Rows in the image's own layout, ((n * bits per pixel + 31) / 32) * 4
  // bytes for n pixels. AllocRowBuffer and ExportToDib hand out zero-filled
  // blocks the caller owns, cleared as they go (they take the picture's
  // pixels), or null when the size guard refuses the size or the memory is
  // not there (after the guard's alert).
  virtual ZcPictureBlock AllocRowBuffer(int32_t count) = 0;
  // count native pixels of row y from x on, from or into the caller's row;
  // the caller keeps the run inside the row.
  virtual void PutRow(const void* row, int32_t x, int32_t y, int32_t count) = 0;
  virtual void GetRow(void* row, int32_t x, int32_t y, int32_t count) = 0;
  // The whole image in bitmap layout: height rows of the bitmap row length,
  // top row first; the padding after each row stays 0.
  virtual ZcPictureBlock ExportToDib() = 0;
  // The whole image from or into a caller's buffer of rows `rowBytes` apart
  // (0 means the bitmap row length), top row first; neither converts.
  virtual void ImportFromBuffer(const void* buffer, int32_t rowBytes) = 0;
  virtual void ExportToBuffer(void* buffer, int32_t rowBytes) = 0;

  // Clears `blocks` and lists the image's directly addressable pixel memory
  // in `area`.
  virtual void GetPixelBlocks(std::vector<ZcPixelBlock>& blocks, const ZcRect& area) = 0;
  // The address of the first pixel.
  virtual void* GetPixelBase() = 0;
  // Row y's address and the bytes from one row to the next. The base answers
  // null and 0, and so does every tiled image; the typed images override.
  virtual void* GetRowPointer(int32_t y);
  virtual int32_t GetRowBytes() const;
  // The offscreen bitmap and its memory context; both null for an image
  // without offscreen backing.
  HBITMAP GetOffscreenBitmap() const { return m_OffscreenBitmap; }
  HDC GetOffscreenDc() const { return m_OffscreenDc; }
  // 'a' half a turn, 'l' a quarter turn counter-clockwise, 'r' clockwise;
  // any other letter changes nothing.
  virtual void RotateQuarter(char direction) = 0;
  virtual void RotateByAngle(double angle, bool interpolate, bool grow, const ZcRgbaFloats& fill) = 0;
  // The source rectangle scaled, turned about its centre (clockwise as
  // displayed for a positive angle) and centred on the position; each pixel
  // is copied as it is, nearest or bilinear. Only source pixels inside the
  // rectangle and the source image are read (ZcImageWarps.cpp).
  virtual void ComposeRotated(ZcImage& source, double angle, const ZcRect& sourceRect, const ZcDPoint2d& position,
                              const ZcDPoint2d& scale, bool bilinear);
  // The same composited over this image at the opacity; an opaque
  // destination is taken as opaque first.
  virtual void ComposeRotatedScaled(ZcImage& source, double angle, const ZcRect& sourceRect,
                                    const ZcDPoint2d& position, const ZcDPoint2d& scale, bool bilinear,
                                    double opacity, bool opaqueDestination);
  // 'h' mirrors left to right, 'v' top to bottom.
  virtual void Flip(char direction) = 0;
  // Puts the colour behind the pixels of the rectangle (null: the image).
  virtual void MatteRect(const ZcRgbaFloats& color, const ZcRect* rect) = 0;
  virtual void Deinterlace(bool field, uint8_t mode) = 0;
  // Copies the rows of one field (false: 0, 2, 4, ...; true: 1, 3, 5, ...)
  // from the source, as far as the source reaches; null copies nothing.
  virtual void MergeFieldRows(ZcImage* source, bool field) = 0;
  // A fingerprint of the size and a grid of at most 9 x 9 pixels (steps of
  // a fifth of each side, at least 1), read through GetPixelRgba32; every
  // storage hashes alike.
  virtual int32_t ContentHash();

  // One channel of every pixel into the caller's buffer, rows one after
  // another with `rowGap` bytes skipped after each (the gap is left as it
  // was). ExportChannelPlane stores 1 byte a value, 2 for channels wider than
  // 8 bits (the low two bytes of a wider value); ExportChannelPlane8 the
  // whole native value; ExportChannelPlaneScaled 16-bit values rescaled from
  // 0..65535 to 0..32768 (8-bit values widened first), the gap counted in
  // 16-bit units.
  virtual void ExportChannelPlane(void* buffer, int32_t channel, int32_t rowGap);
  virtual void ExportChannelPlaneScaled(uint16_t* buffer, int32_t channel, int32_t rowGap);
  virtual void ExportChannelPlane8(void* buffer, int32_t channel, int32_t rowGap);
  // Maps the source rectangle onto the destination rectangle (sampling 0
  // nearest, 1 bilinear, others draw nothing) and blends each source pixel
  // in by the mode at the opacity, scaled by the mask's alpha at the source
  // position (255 minus it when inverted). Limited to this image and the
  // clip; source positions outside the source, and mask positions outside
  // the mask, draw nothing.
  virtual void DrawImageBlendMode(ZcImage* source, ZcImage* mask, const ZcRect& sourceRect,
                                  const ZcRect& destinationRect, uint8_t mode, float opacity, uint8_t sampling,
                                  const ZcRect* clip, bool invertMask);

  // The alpha operations work on the image limited to the clip (null: the
  // whole image); the region plays no part. Only alpha changes: the colour
  // of every pixel is kept.
  // alpha = alpha * other's alpha / 255, where the other image reaches.
  virtual void MultiplyAlpha(ZcImage& other, const ZcRect* clip);
  // alpha scaled by the mask sampled with its origin at the offset; alpha 0
  // where the mask does not reach.
  virtual void ApplyAlphaMaskAt(ZcImage& mask, const ZcDPoint2d& offset, const ZcRect* clip);
  // alpha = min(alpha, other's alpha); 0 where the other image does not reach.
  virtual void IntersectAlpha(ZcImage& other, const ZcRect* clip);
  // Alpha 0 on every pixel.
  virtual void ClearAlpha();
  // Slants the image: row y moves right by y * factor and the image widens
  // to trunc(height * factor + width + 0.95); uncovered pixels take the
  // background. Without its working copy the image stays as it was.
  virtual void ShearHorizontal(double factor, ZcRgbaFloats background);
  // Fills rows first..last of this image from the quadrilateral of the
  // source (corners top-left, top-right, bottom-right, bottom-left), sampled
  // bilinearly at the bilinear blend of the corners; invert negates colour.
  virtual void QuadWarp(ZcImage& source, const ZcDQuad& quad, int32_t firstRow, int32_t lastRow, bool invert);
  // The same into the target rectangle, as far as it lies in this image.
  virtual void QuadWarpRect(ZcImage& source, const ZcDQuad& quad, const ZcRect& target, bool invert);
  // A solid frame `thickness` pixels wide along the image's edge, limited by
  // the region.
  virtual void DrawBorder(const ZcRgbaFloats& color, int32_t thickness);
  // Moves the image's average colour (measured in the measure rectangle,
  // weighted by alpha) toward the target by `amount`, scaled per pixel by
  // the mask's alpha; without `includeBrightness` only the hue moves.
  // `skipExtremes` leaves pixels whose channels are all near black or white
  // out of the measure.
  virtual void TintWithColor(const ZcRgbaFloats& target, bool includeBrightness, double amount, ZcImage* mask,
                             bool skipExtremes, const ZcRect* measureRect);
  // Every pixel takes the colour and keeps its own alpha.
  virtual void SetColorKeepAlpha(const ZcRgbaFloats& color);

  // The generic operations below reach pixels through the interface above;
  // the few direct paths are taken only for untiled 32-bit Rgba images with
  // rows of their own.
  //
  // The alpha of the source rectangle, unscaled (mode 9 or equal extents),
  // nearest (mode 0) or bilinear (other modes) over the target rectangle,
  // becomes the alpha of this image there; colours are kept. Limited to this
  // image and the clip; source positions are kept inside the source.
  virtual void CopyAlphaRect(ZcImage& source, const ZcRect& sourceRect, const ZcRect& targetRect, uint8_t mode,
                             const ZcRect* clip);
  // The same operation under its composition name.
  virtual void ComposeImageClipped(ZcImage& source, const ZcRect& sourceRect, const ZcRect& destinationRect,
                                   uint8_t mode, const ZcRect* clip);
  // Copies of the common area that change the alpha form of the colours:
  // transparent pixels become 0 and the others opaque; colours multiplied
  // by alpha / 255; or divided by it.
  virtual void CopyFlattenAlpha(ZcImage& source);
  virtual void CopyPremultiplied(ZcImage& source);
  virtual void CopyUnpremultiplied(ZcImage& source);
  // Per-pixel arithmetic with the other image over the common area: alpha
  // images add or subtract their bytes, depth images their floats, all
  // others their float channels limited to 1 (sum) or 0 (difference).
  virtual void AddImage(ZcImage& other);
  virtual void SubtractImage(ZcImage& other);
  // Each colour channel becomes the smaller of the two where the other
  // pixel's alpha is not 0; alpha is kept.
  virtual void DarkenWith(ZcImage& other);
  // Cells of the given size over the whole image, colour A at (0, 0).
  // Cell sizes below 1 draw nothing.
  virtual void FillCheckerboard(int32_t cellWidth, int32_t cellHeight, const ZcRgbaFloats& colourA,
                                const ZcRgbaFloats& colourB);
  // Each pixel mixed toward the colour by an eased weight of the mask's grey
  // at the same position; a black mask pixel, or none, leaves it.
  virtual void MapThroughLuminanceTable(ZcImage& mask, ZcRgba32Pixel colour);
  // count points at steps of 12 degrees round the ellipse (30 close it),
  // closed back to the first and drawn by StrokePathAA.
  virtual void DrawEllipsePolygon(const ZcDPoint2d& centre, const ZcDPoint2d& radii, const ZcRgbaFloats& colour,
                                  double width, bool fill, int32_t count);
  // Alpha takes the red value and the colour becomes black; alpha images
  // are left alone.
  virtual void RedToAlpha();
  // The alpha of every pixel from the other image's alpha (its grey for an
  // image without alpha, and always its grey into an alpha image); 0 where
  // the other does not reach. Colours are kept. Null does nothing.
  virtual void SetAlphaFromImage(ZcImage* other);
  // The smallest rectangle holding every pixel of alpha 10 or more, the
  // whole image when three corners are, (0, 0, -1, -1) when none is.
  virtual ZcRect GetVisibleBounds();
  // Black with every pixel's alpha kept.
  virtual void ResetColorKeepAlpha();

  // Floods the mask from the seed's neighbours through 4-connected pixels
  // within the tolerance of the reference colour, writing (v, v, v, 255),
  // v from 255 (exact) down to 1. Mask pixels whose red is not 0, and mask
  // positions the mask does not cover, are walls. A seed outside the image
  // selects nothing.
  virtual void FloodSelect(const ZcPoint& seed, ZcImage* mask, ZcRgba32Pixel reference, int32_t tolerance);

  // Places the source into the range (null: the whole image) by one letter
  // per axis: 'T' tiled, 'M' tiled with every odd copy mirrored, 'C' centred,
  // 'L'/'P' at the start, 'B'/'R' at the end, 'E' tiled over the whole image
  // along that axis, any other letter spread over the range. Composition 0
  // copies (stretching, never shrinking), 1 blends at the opacity, 2 copies
  // the alpha; other values draw nothing.
  void TileImageInto(ZcImage* source, char xLetter, char yLetter, const ZcRect* range, float opacity,
                     uint8_t composition, const ZcRect* clip);

  // Corner search of a roughly rectangular object on a background: diagonal
  // scans inward from the corners of the search rectangle (empty: the whole
  // image) for a sustained run of pixels near the target (any colour: any)
  // and far from the background. True when all four corners were found.
  virtual bool FindQuad(ZcDQuad& quad, const ZcRgba32Pixel& target, const ZcRgba32Pixel& background,
                        const ZcRect& searchRect, int32_t tolerance, int32_t runLength, bool anyColour);
  // As FindQuad, counting only pixels inside the area by more than the margin.
  virtual bool FindQuadB(ZcDQuad& quad, ZcDQuad& area, const ZcRgba32Pixel& target, const ZcRgba32Pixel& background,
                         int32_t margin, int32_t tolerance, int32_t runLength, bool anyColour);
  // Moves each corner to where its two edges cross near it; true when one moved.
  virtual bool FindQuadC(ZcDQuad& quad, const ZcRgba32Pixel& target, const ZcRgba32Pixel& background,
                         int32_t tolerance);
  // A bracket hugging each corner from outside, a tenth of the smaller side
  // long and thickness + 1 wide, moved inward by the offset.
  virtual void MarkQuadCorners(const ZcDQuad& quad, const ZcRgba32Pixel& colour, int32_t thickness, int32_t offset);

  // The colour at a real position by an interpolation method: 0 nearest,
  // 1 bilinear, 2 table cubic (a = -1), 3 cubic (a = -0.5), 4 radial cubic,
  // 7 smooth spline; 5, 6 and 8 on leave `out` as it was. The position is
  // first limited to the image. Neighbours are read through GetPixelRgba32 or
  // GetPixelRgbaFloats; each sampler keeps the 4 x 4 neighbourhood it last
  // read until the base pixel or the image's pixels change.
  void SampleInterpolated(ZcRgba32Pixel& out, double x, double y, uint8_t method);
  void SampleInterpolatedFloat(ZcRgbaFloats& out, double x, double y, uint8_t method);

  // Every operation that changes the pixels or the size counts once here.
  // Code that writes through row pointers, pixel blocks or an offscreen
  // context calls it after writing, so that no sampler reuses what it read
  // before.
  void MarkPixelsChanged() { ++m_PixelChanges; }

  // The size at which the image shows with square display pixels: each
  // dimension scaled by the other axis's resolution over the smaller one.
  // Equal resolutions (within 1e-7), or one that is 0, negative or not a
  // number, give the plain size.
  ZcPoint GetDisplaySize() const;
  // The region becomes (0, 0, width - 1, height - 1).
  void InitRegion();

  void SetTitle(const ZcString& text) { m_Title = text; }
  void SetDescription(const ZcString& text) { m_Description = text; }
  void SetAuthor(const ZcString& text) { m_Author = text; }
  // The stored attributes themselves, not copies.
  ZcString& GetTitle() { return m_Title; }
  ZcString& GetDescription() { return m_Description; }
  ZcString& GetAuthor() { return m_Author; }
  const ZcString& GetTitle() const { return m_Title; }
  const ZcString& GetDescription() const { return m_Description; }
  const ZcString& GetAuthor() const { return m_Author; }

  // The file-type code that the codec which read the image recorded.
  void SetCodecTag(const int32_t& code) { m_CodecTag = code; }
  int32_t GetCodecTag() const { return m_CodecTag; }

  // The Exif information of the JPEG file the image was read from, filled by
  // the JPEG codec; the image only keeps it and copies it with its state.
  ExifImageInfo& GetExifInfo() { return m_ExifInfo; }
  const ExifImageInfo& GetExifInfo() const { return m_ExifInfo; }

  // Hands the text to the installed text renderer, which draws it at the
  // position turned by the angle, with the colour's bytes as red, green, blue
  // and alpha and the height truncated to a whole size. The last argument is
  // not used. Without a renderer nothing is drawn.
  void DrawText(const ZcString& text, const ZcDPoint2d& position, const ZcString& fontFace,
                const ZcRgba32Pixel& color, float height, double angle, float unused = 1.0f);

  float GetXRes() const { return m_XRes; }
  float GetYRes() const { return m_YRes; }
  // Sets the resolution in dots per inch, as the picture's own (a reader
  // sets the one its file gives).
  void SetResolution(float xRes, float yRes) {
    m_XRes = xRes;
    m_YRes = yRes;
    m_ResolutionGiven = true;
  }
  // Sets a resolution the picture's file does not give, assumed for it (a
  // reader's default for its format, one that a picture's size suggests).
  void AssumeResolution(float xRes, float yRes) {
    m_XRes = xRes;
    m_YRes = yRes;
    m_ResolutionGiven = false;
  }
  // Whether the resolution is the picture's own: false for a new image,
  // which has 200 dots per inch until one is set, and for one made from a
  // file that gives none.
  bool ResolutionGiven() const { return m_ResolutionGiven; }
  // The resolution of `other`, given or not.
  void TakeResolutionOf(const ZcImage& other) {
    m_XRes = other.m_XRes;
    m_YRes = other.m_YRes;
    m_ResolutionGiven = other.m_ResolutionGiven;
  }

  // The serial name registered for a run-time class name, or the name itself
  // when the class has none.
  static ZcString SerialNameForClass(const ZcString& runtimeClassName);

  // Whether the pixel types with alpha use it (true from construction).
  bool alphaInUse = true;

 protected:
  // Called first by every concrete constructor with its own bits per pixel.
  // The region is set from the requested size before a size below 1 is
  // raised to 1, so such a request leaves an empty region.
  ZcImage(int32_t width, int32_t height, int32_t bitsPerPixel);
  // Copies the whole ZcImage state member by member (not the reference
  // count): for a tiled or palette image duplicated into a new object.
  void AssignBaseState(const ZcImage& other);
  // For Resize, after the size changed from (oldWidth, oldHeight): a region
  // that reached the old last column and row reaches the new ones; any other
  // keeps its edges, its right and bottom limited to the new size.
  void CarryRegion(int32_t oldWidth, int32_t oldHeight);
  // For Resize with the content kept in place: the columns right of the old
  // image, then the rows below it, take `fill` (FillRectAliased, so only
  // where the region reaches).
  void FillUncovered(int32_t oldWidth, int32_t oldHeight, const ZcRgbaFloats& fill);

  // The image's most-derived class as written in source, for example
  // "ZcTypedImage<ZcRgb24Pixel>".
  virtual ZcString RuntimeClassName() const = 0;
  // For the classes whose type name is fixed from construction on (tiled and
  // palette images): stores it, and their GetTypeName answers it.
  void SetStoredTypeName(const ZcString& name) { m_TypeName = name; }
  const ZcString& StoredTypeName() const { return m_TypeName; }
  int32_t TypeNameCount() const { return m_TypeNameCount; }

  uint32_t m_PixelType = 0;
  uint32_t m_PixelFamily = 0;
  int32_t m_BitsPerPixel = 0;
  int32_t m_BitsPerChannel = 0;
  int32_t m_Width = 1;
  int32_t m_Height = 1;
  ZcRect m_Region;
  float m_XRes = 200.0f;
  float m_YRes = 200.0f;
  bool m_ResolutionGiven = false;
  ZcString m_Title;
  ZcString m_Description;
  ZcString m_Author;
  int32_t m_CodecTag = 0;
  ExifImageInfo m_ExifInfo;
  // The samplers' neighbourhood caches, one per sampler, and the count of
  // changes they are checked against.
  ZcSampleCache<ZcRgba32Pixel> m_SampleCache8;
  ZcSampleCache<ZcRgbaFloats> m_SampleCacheFloat;
  uint32_t m_PixelChanges = 0;
  // The device-independent bitmap and memory device context of an offscreen
  // image; both null without such a backing. The image releases them.
  HBITMAP m_OffscreenBitmap = nullptr;
  HDC m_OffscreenDc = nullptr;

 private:
  mutable ZcString m_TypeName;
  mutable int32_t m_TypeNameCount = 0;
};

// The text renderer of ZcImage::DrawText, which the rich text installs at
// start-up (the image core cannot link it).
using ZcDrawTextInImage = void (*)(ZcImage& image, const ZcString& text, const ZcDPoint2d& position,
                                   const ZcString& fontFace, const ZcRgba32Pixel& color, float height, double angle);
// Installs the renderer (null for none) and answers the previous one.
ZcDrawTextInImage InstallDrawTextInImage(ZcDrawTextInImage renderer);

// Deletes an offscreen device context and then its bitmap, when set, and
// clears both handles.
void ReleaseOffscreen(HBITMAP& bitmap, HDC& dc);

// "for 8 bit Image - 0 by 480 pixels": what an image of that size asked for,
// the detail of the alert when it cannot be had.
ZcString ZcImageRequestText(int32_t bitsPerPixel, int32_t width, int32_t height);

// The user's name of the image's pixel type ("RGB 24 bit", "Depth float",
// ...) into `name`, replacing what it held; "?" and false for a type without
// one.
bool PixelTypeDisplayName(ZcImage& image, ZcString& name);
