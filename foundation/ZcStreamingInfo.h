#pragma once
// ZcStreamingInfo: the parameter and result block of one codec read or write.
//
// The caller sets what it wants (the frame to read, whether progress is
// shown, the size and rate of a movie to write); the codec stores what it
// found (the image size, the frame count, rate and length of an animation);
// the codec choice records the file code that Identify recognised. It travels
// as ZcPtr<ZcStreamingInfo>; callers without one pass NoStreamingInfo.
//
// The fields are plain data read and written directly by the codecs. Those
// marked "codec setting" are neither read nor written by the codec base or the
// codec choice; a codec that needs such a setting reads it from here.

#include <cstdint>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcString.h"

// Defined by the image model above; frames are handed through as opaque
// pointers.
class ZcImage;

// Receives the frames of an animation while it loads (the animated readers
// call it once per decoded frame when an info names one). Not owned.
class ZcFrameReceiver {
 public:
  virtual ~ZcFrameReceiver() = default;
  virtual void ReceiveFrame(ZcImage* frame) = 0;
};

class ZcStreamingInfo : public ZcReferenceCounted, public ZcSubstituteRTTI {
 public:
  // The pixel-type code of float RGBA, the default of `pixelType`.
  static constexpr uint32_t kDefaultPixelType = ZcFourCC("RgaF");

  ZcStreamingInfo() = default;
  ~ZcStreamingInfo() override = default;
  ZcStreamingInfo(const ZcStreamingInfo&) = delete;
  ZcStreamingInfo& operator=(const ZcStreamingInfo&) = delete;

  ZcString GetClassName() const override { return ClassName(); }
  virtual ZcString ClassName() const { return ZcString("ZcStreamingInfo"); }

  uint8_t option = 2;            // codec setting
  int32_t frameNumber = 0;       // frame to read from an animation
  uint32_t setting1 = 0;         // codec setting
  uint32_t setting2 = 0;         // codec setting
  int32_t frameCount = 1;        // read: frames found; movie write: frames to write
  ZcPoint frameSize{800, 600};   // size of the frames a movie writer produces
  ZcPoint imageSize;             // read: size of the image
  double frameRate = 30.0;       // frames per second, read and movie write
  double duration = 0.0;         // read: length in seconds
  bool isSequence = false;       // read: an animation or movie
  // The image a movie writer starts its frames from (an image of the image
  // model; held as its streamable base so this layer needs no image type).
  ZcPtr<ZcStreamable> frameImage;
  ZcFrameReceiver* frameTarget = nullptr;  // not owned; nothing in the program sets it
  bool multiFrame = false;       // set once frames went to frameTarget
  bool quiet = false;            // no progress manager for the codec
  uint32_t pixelType = kDefaultPixelType;  // codec setting
  ZcString text1;                // codec settings
  ZcString text2;
  ZcString text3;
  ZcString text4;
  ZcString text5;
  uint32_t detectedCode = 0;     // file code Identify reported during a choice
};
