#pragma once
// ZcCodecQt: QuickTime movies ("mov", "qt") through the movie services. It
// opens a movie as a sequence of frames drawn by the services into one
// 24-bit frame image, reads a movie file as one independent image of its
// current frame, writes a sequence of images as a new compressed movie, and
// saves any object as the numbered test clip. Nothing here parses a movie:
// movies are opened and written by path.
//
// Without the movie services (QuickTimeAvailable false) nothing is
// identified, no sequence is begun, "mov" is not offered for saving and a
// save shows 'qtER'.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcString.h"
#include "platform/quicktime/MovieServices.h"

class ZcCodecQt : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("QT  ");
  static constexpr uint32_t kMovFileCode = ZcFourCC("MOV ");
  static constexpr uint32_t kErrorTitleId = ZcFourCC("qtER");
  static constexpr uint32_t kErrorNumberId = ZcFourCC("qtEn");

  ZcCodecQt() = default;
  ~ZcCodecQt() override;
  ZcCodecQt(const ZcCodecQt&) = delete;
  ZcCodecQt& operator=(const ZcCodecQt&) = delete;

  ZcString ClassName() const override { return ZcString("ZcCodecQt"); }
  // A codec whose members equal this one's, the frame image shared.
  ZcCodec* CreateInstance() const override;
  uint32_t GetType() const override { return kTypeCode; }
  // "Quicktime" as "mov" ('MOV ') and "qt" for opening; "mov" alone for
  // saving, and only while the movie services are available.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // With the services available: a stream whose byte 0 is 0 and bytes 4-7
  // "moov", or a path ending ".MOV" or ".QT" in any case. With their media
  // layer not installed (the read then says so), by the content alone: that
  // "moov" atom, or another first atom a movie file begins with (a file
  // type of the QuickTime brand, media data, free space, a wide atom or a
  // preview).
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  // "ZcImage"; offered for opening always, for saving while the services
  // are available.
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }
  bool NeedsFreshInstance() const override { return true; }

  // --- Sequences (only this codec gives them meaning) ------------------------
  // Opens the movie at `path` for frame reading. A failure flag: true when
  // nothing was opened (no movie, or no video sample in it; without the
  // media layer after the alert "Movies need a media layer that is not
  // installed on this system"); false when the movie is open, also when a
  // sequence already was.
  bool OpenSequence(const ZcString& path) override;
  // The sample count of the first track's media.
  int32_t FrameCount() override;
  bool IsSequence() override { return true; }
  // Draws frame `frameNumber` (from 0) into the frame image and hands that
  // image out; the image last drawn again without drawing. Always 0.
  int32_t ReadFrame(int32_t frameNumber, ZcPtr<ZcImage>& frame) override;
  // Finishes a movie being written, closes the movie read and lets the
  // frame image go (an image handed out stays valid). Always 0.
  int32_t CloseSequence() override;
  // Frames a second of the open movie; 0 for one of no length.
  double FrameRate() override;
  // Begins a movie at `path` from the settings (60 frames of 640 x 480 at
  // 30 a second without them), after the compression dialog. A failure
  // flag: true when nothing was begun (without the media layer, after its
  // alert).
  bool BeginSequenceWrite(const ZcString& path, ZcStreamingInfo* settings) override;
  // Adds `frame` as the next frame of the movie being written. Always
  // false, whether it was added or not.
  bool WriteFrame(ZcImage* frame, int32_t frameNumber, int32_t frameCount, ZcStreamingInfo* settings) override;

  // The current frame of the movie at the file stream's path as a new
  // 32-bit image, the info describing the movie; false, with nothing
  // stored, when it cannot be opened or drawn (without the media layer,
  // after its alert).
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // Writes the numbered clip (not the object) to the stream's path. True
  // only for a whole movie; each failure shown (a missing media layer as
  // such).
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info, ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecQt(); }

  // What a test may look at.
  bool SequenceOpen() const { return m_SequenceOpen; }
  bool Writing() const { return m_Writing; }
  ZcImage* FrameImage() const { return m_FrameImage.Get(); }
  double DurationSeconds() const { return m_DurationSeconds; }
  double FramesPerSecond() const { return m_FramesPerSecond; }
  double DurationUnits() const { return m_DurationUnits; }

 private:
  // Makes the frame image (24 bits, width x height) and the world over it
  // when there is none of that size; with `attachMovie` the movie draws
  // into it. No image for an empty size or one the guard refuses.
  void AttachFrameImage(int32_t width, int32_t height, bool attachMovie);
  void ReleaseFrameImage();
  int32_t FirstTrackSampleCount();

  // The compressed movie behind the sequence writer (QtCompressedMovie.cpp).
  // 0 when begun, 1 when a step failed or the dialog was cancelled.
  int32_t BeginCompressedMovie(const char* path, int32_t plannedFrames, const ZcPoint& size, ZcImage& firstImage,
                               double durationSeconds, double framesPerSecond);
  // True when the frame was not added.
  bool AddCompressedFrame(ZcImage& frame);
  // Finishes and lets go of what the begin made, skipping what it did not.
  void EndCompressedMovie();

  // Reading.
  Movie m_Movie = nullptr;
  int16_t m_MovieFileRef = 0;
  int16_t m_MovieResId = 0;
  GWorldPtr m_DrawWorld = nullptr;
  ZcPtr<ZcImage> m_FrameImage;
  bool m_SequenceOpen = false;
  TimeValue m_FrameTime = 0;
  double m_DurationSeconds = 0.0;
  double m_FramesPerSecond = 0.0;
  int32_t m_LastFrame = -1;

  // Writing.
  ZqFileSpec m_FileSpec;
  double m_TimeScale = 600.0;
  double m_DurationUnits = 0.0;
  int32_t m_PlannedFrames = 0;
  PixMapHandle m_PixMap = nullptr;
  Rect m_FrameRect{0, 0, 0, 0};
  Media m_WriteMedia = nullptr;
  ImageDescriptionHandle m_ImageDescription = nullptr;
  Movie m_WriteMovie = nullptr;
  Track m_WriteTrack = nullptr;
  int16_t m_WriteFileRef = -1;
  CGrafPtr m_SavedPort = nullptr;
  GDHandle m_SavedDevice = nullptr;
  bool m_SavedWorld = false;
  ComponentInstance m_Compressor = nullptr;
  bool m_EditsBegun = false;
  bool m_CompressionBegun = false;
  bool m_Writing = false;
};

void ZcCodecQtUnitStartup();
