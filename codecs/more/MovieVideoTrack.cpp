/*
 * Builds a short numbered clip inside a movie that the caller supplies. CreateMovieVideoTrack
 * makes the track and media, and brackets AddVideoFramesToMedia between the start and end of the
 * media edits before placing the media in the track. Each frame is drawn into an offscreen world,
 * compressed into one reused buffer and added as a sample. ClipFrameStorage owns the temporary
 * objects, so the early returns need no cleanup of their own.
 */
#include "codecs/more/MovieVideoTrack.h"

#include <cstddef>
#include <cstring>

#include "codecs/more/MovieRoutines.h"

namespace {

// The order is top, left, bottom, right, so this is 320 wide and 100 high.
constexpr Rect kClipFrame{0, 0, 100, 320};
constexpr TimeScale kClipTimeScale = 600;
constexpr int32_t kClipFrames = 24;
constexpr TimeValue kClipFrameDuration = 25;
constexpr OSType kClipCodec = 0x6D703476;  // 'mp4v'
constexpr int32_t kClipQuality = 0x200;
constexpr int32_t kClipEstimateCompressor = -2;
constexpr Fixed kClipInsertRate = 0x10000;  // 1.0
constexpr int32_t kClipRed = 205;
constexpr int32_t kClipBlue = 409;
// Only a starting size: CompressImage resizes the handle to fit the description it writes.
constexpr int32_t kClipDescriptionStartSize = 4;

// The compressed size the description records; 0 when it holds no whole
// record.
uint32_t ClipSampleSize(ZbMovieServices& services, ImageDescriptionHandle description) {
  constexpr size_t kSizeAt = offsetof(ZqImageDescription, dataSize);
  const uint8_t* bytes = services.HandleBytes(description);
  if (!bytes || services.GetHandleSize(description) < static_cast<int32_t>(kSizeAt + sizeof(int32_t))) return 0;
  int32_t size = 0;
  // Copied bytewise, so the field needs no particular alignment in the handle's memory.
  std::memcpy(&size, bytes + kSizeAt, sizeof size);
  return size > 0 ? static_cast<uint32_t>(size) : 0;
}

// What AddVideoFramesToMedia makes, given back however it ends: the saved
// world current again when it was replaced, the handles and the world
// disposed of.
struct ClipFrameStorage {
  explicit ClipFrameStorage(ZbMovieServices& services) : services(services) {}
  ~ClipFrameStorage() {
    // The saved world is made current before the drawing world is disposed of, so the current
    // world is never one that is gone.
    if (replacedWorld) services.SetGWorld(savedPort, savedDevice);
    if (description) services.DisposeHandle(description);
    if (data) services.DisposeHandle(data);
    if (world) services.DisposeGWorld(world);
  }
  // A copy would dispose of the same handles and world a second time.
  ClipFrameStorage(const ClipFrameStorage&) = delete;
  ClipFrameStorage& operator=(const ClipFrameStorage&) = delete;

  ZbMovieServices& services;
  GWorldPtr world = nullptr;
  Handle data = nullptr;
  ImageDescriptionHandle description = nullptr;
  CGrafPtr savedPort = nullptr;
  GDHandle savedDevice = nullptr;
  // Stays false until the world is switched; an earlier exit must not set the null savedPort.
  bool replacedWorld = false;
};

}  // namespace

bool CreateMovieVideoTrack(Movie movie) {
  ZbMovieServices& services = ZbCurrentMovieServices();
  const Rect frame = kClipFrame;
  // Track sizes are 16.16 fixed point: 320 becomes 0x1400000.
  const Fixed width = services.FixRatio(frame.right, 1);
  const Fixed height = services.FixRatio(frame.bottom, 1);
  const Track track = services.NewMovieTrack(movie, width, height, 0);
  // NewMovieTrack returns the track itself, so its failure has to be fetched separately.
  if (CheckQtResult(services.GetMoviesError(), "NewMovieTrack error")) return false;
  const Media media = services.NewTrackMedia(track, kVideoMediaType, kClipTimeScale, nullptr, 0);
  if (CheckQtResult(services.GetMoviesError(), "NewTrackMedia error")) return false;
  if (CheckQtResult(services.BeginMediaEdits(media), "BeginMediaEdits error")) return false;
  // The edits are ended and the frames inserted whatever happened to them.
  const bool framesAdded = AddVideoFramesToMedia(media, frame);
  if (CheckQtResult(services.EndMediaEdits(media), "EndMediaEdits error")) return false;
  // The duration is read after the edits end and covers the frames that were added: 600 units for
  // all 24, or 250 if only 10 succeeded.
  if (CheckQtResult(services.InsertMediaIntoTrack(track, 0, 0, services.GetMediaDuration(media), kClipInsertRate),
                    "InsertMediaIntoTrack error")) {
    return false;
  }
  return framesAdded;
}

bool AddVideoFramesToMedia(Media media, const Rect& frame) {
  ZbMovieServices& services = ZbCurrentMovieServices();
  ClipFrameStorage storage(services);
  if (CheckQtResult(services.NewGWorld(&storage.world, 8, &frame, nullptr, nullptr, 0), "NewGWorld error")) {
    return false;
  }
  const PixMapHandle pixels = services.GetGWorldPixMap(storage.world);
  // The pixels stay locked for the whole loop, as each turn draws into them and compresses from
  // them.
  services.LockPixels(pixels);
  int32_t largest = 0;
  // Asks for the largest size a frame can compress to, so that one buffer serves all 24.
  if (CheckQtResult(services.GetMaxCompressionSize(pixels, &frame, 0, kClipQuality, kClipCodec,
                                                   kClipEstimateCompressor, &largest),
                    "GetMaxCompressionSize error")) {
    return false;
  }
  storage.data = services.NewHandle(largest);
  if (CheckQtResult(services.MemError(), "NewHandle error")) return false;
  services.MoveHHi(storage.data);
  // The handle must be locked before its address is taken, since an unlocked block can move and
  // leave `compressed` pointing at old memory.
  services.HLock(storage.data);
  uint8_t* const compressed = services.HandleBytes(storage.data);
  storage.description = services.NewHandle(kClipDescriptionStartSize);
  if (CheckQtResult(services.MemError(), "NewHandle error")) return false;

  // The current world has to be saved before SetGWorld replaces it, and the flag is set only then.
  services.GetGWorld(&storage.savedPort, &storage.savedDevice);
  services.SetGWorld(storage.world, nullptr);
  storage.replacedWorld = true;
  for (int32_t number = 1; number <= kClipFrames; ++number) {
    services.EraseRect(&frame);
    DrawNumberedFrame(frame, number);
    if (CheckQtResult(
            services.CompressImage(pixels, &frame, kClipQuality, kClipCodec, storage.description, compressed),
            "CompressImage error")) {
      return false;
    }
    // The buffer has worst-case size, so the sample's real length comes from the description just
    // written by CompressImage. Calling this before compression would record the previous frame's
    // length.
    if (CheckQtResult(services.AddMediaSample(media, storage.data, 0, ClipSampleSize(services, storage.description),
                                              kClipFrameDuration, storage.description, 1, 0, nullptr),
                      "AddMediaSample error")) {
      return false;
    }
  }
  return true;
}

void DrawNumberedFrame(const Rect& frame, int32_t number) {
  ZbMovieServices& services = ZbCurrentMovieServices();
  services.ForeColor(kClipRed);
  // Paints in the current foreground colour, so each ForeColor call must come before the drawing
  // it is meant for.
  services.PaintRect(&frame);
  services.ForeColor(kClipBlue);
  // A Pascal string: a length byte and up to 255 characters.
  uint8_t text[256];
  services.NumToString(number, text);
  // Right and bottom serve as width and height, which holds for a frame starting at 0, 0. For 320
  // x 100 the text starts at 160, 50 and has size 33.
  services.MoveTo(static_cast<int16_t>(frame.right / 2), static_cast<int16_t>(frame.bottom / 2));
  services.TextSize(static_cast<int16_t>(frame.bottom / 3));
  services.DrawString(text);
}
