// The compressed movie behind ZcCodecQt's sequence writer: begun with the
// standard compression dialog, filled one frame at a time from the frame
// image, finished by EndCompressedMovie. Failures go to the debug report
// only; the caller learns of them by the results.

#include "codecs/more/MovieRoutines.h"
#include "codecs/more/ZcCodecQt.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcFileHelpers.h"
#include "image/core/ZcImage.h"

namespace {

constexpr OSType kCompressorType = 0x73636469;     // 'scdi': the standard compression dialog
constexpr OSType kCompressorSubType = 0x696D6167;  // 'imag'
constexpr int32_t kPreferBestDepth = 0x10;
constexpr int32_t kAllowZeroFrameRate = 0x4;
constexpr int16_t kTestImagePreferScaling = 2;
constexpr OSErr kDialogCancelled = 1;
constexpr OSType kMovieCreator = 0x54564F44;  // 'TVOD'
constexpr int16_t kSequenceScript = -1;
constexpr int32_t kReplaceNoResourceFile = static_cast<int32_t>(0x90000000u);
constexpr int32_t kDescriptionBytes = 86;
constexpr Fixed kInsertRate = 0x10000;  // 1.0
// The first two columns are 16.16 fixed point and the last is 2.30, so 0x40000000 is 1.0 there.
constexpr ZqMatrix kIdentityMatrix{{{0x10000, 0, 0}, {0, 0x10000, 0}, {0, 0, 0x40000000}}};

int32_t CompressedMovieFailed() {
  ZcDebugReport("QT Error", 0);
  return 1;
}

}  // namespace

// Returns 0 once frames can be added, and 1 after a failure or a cancelled dialog. An early return
// leaves what was opened so far in the members; EndCompressedMovie tests them one by one and so
// can release a start that stopped halfway.
int32_t ZcCodecQt::BeginCompressedMovie(const char* path, int32_t plannedFrames, const ZcPoint& size,
                                        ZcImage& firstImage, double durationSeconds, double framesPerSecond) {
  ZbMovieServices& services = ZbCurrentMovieServices();
  m_PlannedFrames = plannedFrames;
  m_DurationSeconds = durationSeconds;
  m_FramesPerSecond = framesPerSecond;
  // The movie's length in time scale units: 10 seconds at a scale of 600 give 6000.
  m_DurationUnits = durationSeconds * m_TimeScale;
  services.PathToFileSpec(path, &m_FileSpec, 0);

  m_Compressor = services.OpenDefaultComponent(kCompressorType, kCompressorSubType);
  if (!m_Compressor) return CompressedMovieFailed();
  int32_t preferences = 0;
  // The flags are read, changed by one bit and written back, so the component's other preferences
  // survive.
  services.SCGetInfo(m_Compressor, kZqPreferenceFlagsInfo, &preferences);
  preferences &= ~kPreferBestDepth;
  services.SCSetInfo(m_Compressor, kZqPreferenceFlagsInfo, &preferences);
  services.SCGetInfo(m_Compressor, kZqPreferenceFlagsInfo, &preferences);
  preferences |= kAllowZeroFrameRate;
  services.SCSetInfo(m_Compressor, kZqPreferenceFlagsInfo, &preferences);

  AttachFrameImage(size.x, size.y, false);
  if (!m_FrameImage || !m_DrawWorld) return CompressedMovieFailed();
  const ZcRect whole(0, 0, size.x - 1, size.y - 1);
  m_FrameImage->CopyRect(firstImage, whole, ZcPoint(0, 0), nullptr);
  // ZcRect holds inclusive corners, while Rect is top, left, bottom, right with the last two
  // exclusive: for 640 x 480 they are (0, 0, 639, 479) and {0, 0, 480, 640}.
  m_FrameRect = Rect{0, 0, static_cast<int16_t>(size.y), static_cast<int16_t>(size.x)};
  m_PixMap = services.GetGWorldPixMap(m_DrawWorld);
  if (!services.LockPixels(m_PixMap)) return CompressedMovieFailed();
  // The current port is saved before the switch, and m_SavedWorld tells EndCompressedMovie that
  // there is one to put back.
  services.GetGWorld(&m_SavedPort, &m_SavedDevice);
  m_SavedWorld = true;
  services.SetGWorld(m_DrawWorld, nullptr);
  services.EraseRect(&m_FrameRect);
  // Copied again because the erase has just cleared the frame; the dialog's test image is taken
  // from it below.
  m_FrameImage->CopyRect(firstImage, whole, ZcPoint(0, 0), nullptr);
  services.SetGWorld(m_SavedPort, m_SavedDevice);

  services.SCSetTestImagePixMap(m_Compressor, m_PixMap, nullptr, kTestImagePreferScaling);
  services.SCDefaultPixMapSettings(m_Compressor, m_PixMap, true);
  // The settings are fetched first so that changing the frame rate keeps the other temporal
  // values. The rate is 16.16 fixed point: 12.5 frames per second become 819200.
  ZqTemporalSettings temporal{};
  if (services.SCGetInfo(m_Compressor, kZqTemporalSettingsInfo, &temporal) != kZqNoErr) {
    return CompressedMovieFailed();
  }
  temporal.frameRate = static_cast<Fixed>(framesPerSecond * 65536.0);
  services.SCSetInfo(m_Compressor, kZqTemporalSettingsInfo, &temporal);
  // Cancelling is not reported as an error, and at this point no file has been deleted or created.
  if (services.SCRequestSequenceSettings(m_Compressor) == kDialogCancelled) return 1;
  services.SCGetInfo(m_Compressor, kZqTemporalSettingsInfo, &temporal);

  // Only now, with the settings chosen, does an existing file go.
  if (FileExists(ZcString(path)) && services.DeleteMovieFile(&m_FileSpec) != kZqNoErr) {
    return CompressedMovieFailed();
  }
  if (services.CreateMovieFile(&m_FileSpec, kMovieCreator, kSequenceScript, kReplaceNoResourceFile, &m_WriteFileRef,
                               &m_WriteMovie) != kZqNoErr) {
    // -1 means no open file to EndCompressedMovie, which then neither adds a movie resource nor
    // closes anything.
    m_WriteFileRef = -1;
    return CompressedMovieFailed();
  }
  // Track sizes are 16.16 fixed point, so a width of 640 is passed as 41943040.
  m_WriteTrack = services.NewMovieTrack(m_WriteMovie, (m_FrameRect.right - m_FrameRect.left) * 65536,
                                        (m_FrameRect.bottom - m_FrameRect.top) * 65536, 0);
  if (!m_WriteTrack) return CompressedMovieFailed();
  m_WriteMedia = services.NewTrackMedia(m_WriteTrack, kVideoMediaType, static_cast<TimeScale>(m_TimeScale), nullptr, 0);
  if (!m_WriteMedia) return CompressedMovieFailed();
  services.SetMovieMatrix(m_WriteMovie, &kIdentityMatrix);
  services.SetMovieClipRgn(m_WriteMovie, nullptr);
  // The handle must exist before the compression sequence begins, which takes it by address;
  // AddCompressedFrame then passes it along with each sample.
  m_ImageDescription = services.NewHandle(kDescriptionBytes);
  if (!m_ImageDescription) return CompressedMovieFailed();
  if (services.BeginMediaEdits(m_WriteMedia) != kZqNoErr) return CompressedMovieFailed();
  // Set only after the call succeeded, like m_CompressionBegun below, so that the end undoes just
  // what was really begun.
  m_EditsBegun = true;
  if (services.SCCompressSequenceBegin(m_Compressor, m_PixMap, nullptr, &m_ImageDescription) != kZqNoErr) {
    return CompressedMovieFailed();
  }
  m_CompressionBegun = true;
  return 0;
}

// True means failure here, not success. The copy goes into m_FrameImage while the compressor reads
// m_PixMap, so both must stand for the same pixels.
bool ZcCodecQt::AddCompressedFrame(ZcImage& frame) {
  ZbMovieServices& services = ZbCurrentMovieServices();
  // Clipped to both images: a larger frame is cut, a smaller one leaves the
  // previous frame's pixels around it.
  const ZcPoint size = frame.GetSizePoint();
  m_FrameImage->CopyRect(frame, ZcRect(0, 0, size.x - 1, size.y - 1), ZcPoint(0, 0), nullptr);
  // Every frame lasts an equal share of the planned length, cut to whole units: 6000 units over
  // 240 frames give 25 each, 1000 over 240 give 4. The planned count must not be 0.
  const TimeValue duration = static_cast<TimeValue>(m_DurationUnits / m_PlannedFrames);
  Handle data = nullptr;
  int32_t dataSize = 0;
  int16_t notSync = 0;
  if (services.SCCompressSequenceFrame(m_Compressor, m_PixMap, &m_FrameRect, &data, &dataSize, &notSync) != kZqNoErr) {
    return true;
  }
  if (services.AddMediaSample(m_WriteMedia, data, 0, static_cast<uint32_t>(dataSize), duration, m_ImageDescription, 1,
                              notSync, nullptr) != kZqNoErr) {
    ZcDebugReport("QT Error", 0);
    return true;
  }
  return false;
}

// Takes the movie down in dependent order: compression before media edits, edits before the
// insertion into the track, and the resource before its file is closed. Each step resets its flag,
// reference or pointer, so a second call finds nothing left to do.
void ZcCodecQt::EndCompressedMovie() {
  ZbMovieServices& services = ZbCurrentMovieServices();
  if (m_CompressionBegun) services.SCCompressSequenceEnd(m_Compressor);
  m_CompressionBegun = false;
  if (m_EditsBegun && services.EndMediaEdits(m_WriteMedia) != kZqNoErr) ZcDebugReport("QT Error", 0);
  if (m_EditsBegun) {
    // Samples added to the media do not play until the track refers to them; this places the whole
    // media at the track's start.
    services.InsertMediaIntoTrack(m_WriteTrack, 0, 0, services.GetMediaDuration(m_WriteMedia), kInsertRate);
  }
  m_EditsBegun = false;
  if (m_WriteMovie && m_WriteFileRef != -1 &&
      services.AddMovieResource(m_WriteMovie, m_WriteFileRef, nullptr, nullptr) != kZqNoErr) {
    ZcDebugReport("QT Error", 0);
  }
  if (m_WriteFileRef != -1) services.CloseMovieFile(m_WriteFileRef);
  m_WriteFileRef = -1;
  if (m_Compressor) services.CloseComponent(m_Compressor);
  m_Compressor = nullptr;
  if (m_SavedWorld) services.SetGWorld(m_SavedPort, m_SavedDevice);
  m_SavedWorld = false;
  // The written movie and its description are no longer needed.
  if (m_ImageDescription) services.DisposeHandle(m_ImageDescription);
  m_ImageDescription = nullptr;
  // The track and media belong to the movie and go with it, so their pointers are just cleared.
  if (m_WriteMovie) services.DisposeMovie(m_WriteMovie);
  m_WriteMovie = nullptr;
  m_WriteTrack = nullptr;
  m_WriteMedia = nullptr;
}
