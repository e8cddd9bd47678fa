#include "codecs/more/ZcCodecQt.h"

#include <cstring>
#include <string>

#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "codecs/more/MovieRoutines.h"
#include "codecs/more/MovieVideoTrack.h"
#include "codecs/more/QuickTimeGate.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcRgbaFloats.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcOffscreenImage.h"

namespace {

constexpr uint32_t kQtIdentifyBytes = 160;
constexpr int32_t kQtStepBudgetMs = 100;
constexpr int32_t kQtJumpBudgetMs = 300;
constexpr int32_t kQtStepLimit = 10;        // frames ahead still reached by stepping
constexpr int32_t kQtJumpCorrections = 20;  // further searches after a jump
constexpr OSType kQtCreator = 0x54564F44;   // 'TVOD'
constexpr int16_t kQtWriteScript = -2;
constexpr int32_t kQtCreateFlags = static_cast<int32_t>(0x90000000u);  // replace; no resource file

// Defaults of a sequence written without settings.
constexpr int32_t kQtDefaultFrames = 60;
constexpr int32_t kQtDefaultWidth = 640;
constexpr int32_t kQtDefaultHeight = 480;
constexpr double kQtDefaultRate = 30.0;

// Whether the stream's first atom is one a movie file begins with: a file
// type naming the QuickTime brand ("ftyp", "qt  " first or among the
// brands it is compatible with), or the media data, free space, a wide
// atom or a preview before the movie ("mdat", "free", "skip", "wide",
// "pnot"), of a size an atom can have (0: to the end of the file; 1: a
// 64-bit size follows; else at least its own 8 bytes). A file type of
// another brand (an MPEG-4 file's "isom") is no QuickTime movie.
bool OpensAsMovieFile(const uint8_t* head) {
  const uint32_t size = static_cast<uint32_t>(head[0]) << 24 | static_cast<uint32_t>(head[1]) << 16 |
                        static_cast<uint32_t>(head[2]) << 8 | head[3];
  if (size > 1 && size < 8) return false;
  const uint8_t* type = head + 4;
  if (std::memcmp(type, "ftyp", 4) == 0) {
    // The major brand at 8, its version at 12, then the compatible brands
    // to the atom's end, as far as the head reaches.
    const uint32_t end = size <= 1 || size > kQtIdentifyBytes ? kQtIdentifyBytes : size;
    for (uint32_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {
      if (std::memcmp(head + at, "qt  ", 4) == 0) return true;
    }
    return false;
  }
  for (const char* leading : {"mdat", "free", "skip", "wide", "pnot"}) {
    if (std::memcmp(type, leading, 4) == 0) return true;
  }
  return false;
}

// Black with a red diagonal from the top left and a green one, drawn last,
// from the bottom left: the compression dialog's test image when the
// caller gives none.
ZcPtr<ZcImage> QtPlaceholderImage(int32_t width, int32_t height) {
  ZcPtr<ZcImage> image =
      ZcPtr<ZcImage>::Adopt(CreateImageOfType(width, height, 24, ZcFourCC("RG24"), false, 0, nullptr));
  if (!image) return image;
  image->Clear();
  image->DrawLineAliased(ZcPoint(0, 0), ZcPoint(width - 1, height - 1), ZcRgbaFloats(1.0f, 0.0f, 0.0f, 1.0f), 0, false,
                         nullptr, 0);
  image->DrawLineAliased(ZcPoint(0, height - 1), ZcPoint(width - 1, 0), ZcRgbaFloats(0.0f, 1.0f, 0.0f, 1.0f), 0, false,
                         nullptr, 0);
  return image;
}

}  // namespace

ZcCodecQt::~ZcCodecQt() {
  CloseSequence();
  // A failed start leaves its world with the closed codec.
  ReleaseFrameImage();
}

ZcCodec* ZcCodecQt::CreateInstance() const {
  // Only the prototype is copied, and it never holds a movie: the copy
  // takes the values and shares the frame image.
  auto* copy = new ZcCodecQt();
  copy->m_Movie = m_Movie;
  copy->m_MovieFileRef = m_MovieFileRef;
  copy->m_MovieResId = m_MovieResId;
  copy->m_FrameImage = m_FrameImage;
  copy->m_FrameTime = m_FrameTime;
  copy->m_DurationSeconds = m_DurationSeconds;
  copy->m_FramesPerSecond = m_FramesPerSecond;
  copy->m_LastFrame = m_LastFrame;
  copy->m_FileSpec = m_FileSpec;
  copy->m_TimeScale = m_TimeScale;
  copy->m_DurationUnits = m_DurationUnits;
  copy->m_PlannedFrames = m_PlannedFrames;
  copy->m_FrameRect = m_FrameRect;
  return copy;
}

CodecFileTypes ZcCodecQt::GetFileTypes(bool forSave) const {
  const ZcString name("Quicktime");
  const CodecFileType mov{name, ZcString("mov"), kTypeCode, kMovFileCode};
  if (forSave) return QuickTimeAvailable() ? CodecFileTypes{mov} : CodecFileTypes{};
  return {mov, CodecFileType{name, ZcString("qt"), kTypeCode, kTypeCode}};
}

bool ZcCodecQt::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  // Without the media layer a movie is still claimed, so that the read can
  // say what is missing: by its content alone, which the bytes of an
  // encrypted file decrypted into memory share with the file, where its
  // name does not.
  const bool available = QuickTimeAvailable();
  if (!available && !QuickTimeNotInstalled()) return false;
  // Bytes past the end of the stream read as 0.
  const uint8_t* head = stream.Peek(kQtIdentifyBytes);
  if (!head) return false;
  const bool movieAtom = head[0] == 0 && std::memcmp(head + 4, "moov", 4) == 0;
  const ZcString& path = stream.PathRef();
  const bool named = path.EndsWith(ZcString(".QT"), false) || path.EndsWith(ZcString(".MOV"), false);
  if (available ? !movieAtom && !named : !movieAtom && !OpensAsMovieFile(head)) return false;
  className = ImageClassName();
  fileCode = kTypeCode;
  return true;
}

bool ZcCodecQt::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, QuickTimeAvailable());
}

// --- Frame reading ---------------------------------------------------------------------

bool ZcCodecQt::OpenSequence(const ZcString& path) {
  if (m_SequenceOpen) return false;
  if (QuickTimeNotInstalled()) {
    ShowMediaLayerMissing();
    return true;
  }
  if (OpenMovieByPath(path.Text(), &m_Movie, &m_MovieFileRef, &m_MovieResId) != kZqNoErr) return true;
  TimeValue firstSample = -1;
  if (FirstVideoSampleTime(m_Movie, &firstSample) != kZqNoErr || firstSample < 0) {
    // Nothing to show: the movie and its file are not kept open by a
    // closed codec.
    CloseMovie(m_Movie, m_MovieFileRef);
    m_Movie = nullptr;
    m_MovieFileRef = 0;
    return true;
  }
  ZbMovieServices& services = ZbCurrentMovieServices();
  Rect box{0, 0, 0, 0};
  services.GetMovieBox(m_Movie, &box);
  AttachFrameImage(box.right - box.left, box.bottom - box.top, true);
  // Counted as if frame 0 had been read: its time is where steps begin.
  m_FrameTime = 0;
  m_LastFrame = 0;
  m_SequenceOpen = true;
  const TimeValue duration = services.GetMovieDuration(m_Movie);
  const TimeScale scale = services.GetMovieTimeScale(m_Movie);
  m_DurationSeconds = scale > 0 ? static_cast<double>(duration) / scale : 0.0;
  const int32_t samples = FirstTrackSampleCount();
  m_FramesPerSecond = m_DurationSeconds > 0.0 ? samples / m_DurationSeconds : 0.0;
  return false;
}

void ZcCodecQt::AttachFrameImage(int32_t width, int32_t height, bool attachMovie) {
  if (m_FrameImage && m_FrameImage->GetSizePoint() == ZcPoint(width, height)) return;
  // One of another size (a start that failed before) gives way.
  ReleaseFrameImage();
  if (width < 1 || height < 1 || !ImageSizeAllowed(width, height, 24)) return;
  m_FrameImage = CreateOffscreenImage(width, height, 24);
  if (!m_FrameImage) return;
  NewGWorldForBitmap(&m_DrawWorld, nullptr, nullptr, 0, m_FrameImage->GetOffscreenBitmap(),
                     m_FrameImage->GetOffscreenDc());
  if (attachMovie && m_DrawWorld) AttachMovieToGWorld(m_Movie, m_DrawWorld);
}

void ZcCodecQt::ReleaseFrameImage() {
  // The world goes first: it draws into the image's bitmap, which the image
  // keeps and frees with its last reference.
  if (m_DrawWorld) ZbCurrentMovieServices().DisposeGWorld(m_DrawWorld);
  m_DrawWorld = nullptr;
  m_FrameImage = ZcPtr<ZcImage>();
}

int32_t ZcCodecQt::FirstTrackSampleCount() {
  ZbMovieServices& services = ZbCurrentMovieServices();
  return services.GetMediaSampleCount(services.GetTrackMedia(services.GetMovieIndTrack(m_Movie, 1)));
}

int32_t ZcCodecQt::FrameCount() { return FirstTrackSampleCount(); }

double ZcCodecQt::FrameRate() {
  ZbMovieServices& services = ZbCurrentMovieServices();
  const int32_t samples = FirstTrackSampleCount();
  const TimeScale scale = services.GetMovieTimeScale(m_Movie);
  const TimeValue duration = services.GetMovieDuration(m_Movie);
  if (scale <= 0 || duration <= 0) return 0.0;
  return samples / (static_cast<double>(duration) / scale);
}

int32_t ZcCodecQt::ReadFrame(int32_t frameNumber, ZcPtr<ZcImage>& frame) {
  if (!m_SequenceOpen) return 0;
  ZbMovieServices& services = ZbCurrentMovieServices();
  const auto show = [&](int32_t budgetMs) {
    services.SetMovieTimeValue(m_Movie, m_FrameTime);
    services.MoviesTask(m_Movie, budgetMs);
    m_LastFrame = frameNumber;
  };
  if (frameNumber == 0) {
    m_FrameTime = 0;
    DrawMovieFrame(m_Movie);
    m_LastFrame = 0;
  } else if (frameNumber == m_LastFrame && m_FrameImage) {
    // The frame image shows it already.
  } else if (frameNumber > m_LastFrame && frameNumber < m_LastFrame + kQtStepLimit) {
    for (int32_t step = m_LastFrame; step < frameNumber; ++step) {
      m_FrameTime = NextSampleTime(m_FrameTime, m_Movie, kVideoMediaType);
    }
    show(kQtStepBudgetMs);
  } else {
    const TimeScale scale = services.GetMovieTimeScale(m_Movie);
    const double seconds = m_FramesPerSecond > 0.0 ? frameNumber / m_FramesPerSecond : 0.0;
    const TimeValue target = static_cast<TimeValue>(scale * seconds);
    m_FrameTime = NextSampleTime(target, m_Movie, kVideoMediaType);
    for (int32_t i = 0; i < kQtJumpCorrections && m_FrameTime < target; ++i) {
      m_FrameTime = NextSampleTime(m_FrameTime, m_Movie, kVideoMediaType);
    }
    show(kQtJumpBudgetMs);
  }
  frame = m_FrameImage;
  return 0;
}

int32_t ZcCodecQt::CloseSequence() {
  if (m_Writing) {
    EndCompressedMovie();
    m_Writing = false;
  }
  if (!m_SequenceOpen) return 0;
  CloseMovie(m_Movie, m_MovieFileRef);
  m_Movie = nullptr;
  m_MovieFileRef = 0;
  ReleaseFrameImage();
  m_SequenceOpen = false;
  return 0;
}

// --- The whole file as one image ------------------------------------------------------------

bool ZcCodecQt::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                     ZcProgressMgr* /*progress*/) {
  if (QuickTimeNotInstalled()) {
    ShowMediaLayerMissing();
    return false;
  }
  // The services open the file by its path: only a file stream's bytes are
  // the file's (a movie decrypted into memory never reaches them).
  if (!dynamic_cast<ZcFileStream*>(&stream)) return false;
  if (OpenSequence(stream.PathRef())) return false;
  if (DrawMovieFrame(m_Movie) || !m_FrameImage) return false;
  const ZcPoint size = m_FrameImage->GetSizePoint();
  ZcPtr<ZcImage> image =
      ZcPtr<ZcImage>::Adopt(CreateImageOfType(size.x, size.y, 32, ZcFourCC("Rgba"), false, 0, nullptr));
  if (!image) return false;
  image->CopyContentsFrom(*m_FrameImage);
  if (info) {
    ZbMovieServices& services = ZbCurrentMovieServices();
    const TimeValue duration = services.GetMovieDuration(m_Movie);
    const TimeScale scale = services.GetMovieTimeScale(m_Movie);
    info->isSequence = true;
    info->frameCount = FirstTrackSampleCount();
    info->imageSize = size;
    info->duration = scale > 0 ? static_cast<double>(duration) / scale : 0.0;
    info->frameRate = info->duration > 0.0 ? info->frameCount / info->duration : 0.0;
  }
  result = image;
  return true;
}

// --- Writing ----------------------------------------------------------------------------

bool ZcCodecQt::BeginSequenceWrite(const ZcString& path, ZcStreamingInfo* settings) {
  if (!QuickTimeAvailable()) {
    if (QuickTimeNotInstalled()) ShowMediaLayerMissing();
    return true;
  }
  int32_t plannedFrames = kQtDefaultFrames;
  ZcPoint size(kQtDefaultWidth, kQtDefaultHeight);
  double framesPerSecond = kQtDefaultRate;
  ZcPtr<ZcImage> sample;
  if (settings) {
    plannedFrames = settings->frameCount;
    size = settings->frameSize;
    framesPerSecond = settings->frameRate;
    sample = ZcPtr<ZcImage>(AsImage(settings->frameImage.Get()));
  }
  // The frame rectangle holds 16-bit sides, and the length divides by the
  // rate.
  if (plannedFrames < 1 || !(framesPerSecond > 0.0) || size.x < 1 || size.y < 1 || size.x > INT16_MAX ||
      size.y > INT16_MAX) {
    return true;
  }
  const double durationSeconds = plannedFrames / framesPerSecond;
  if (!sample) sample = QtPlaceholderImage(size.x, size.y);
  if (!sample) return true;

  const int32_t started =
      BeginCompressedMovie(path.Text(), plannedFrames, size, *sample, durationSeconds, framesPerSecond);
  if (started == 0) {
    m_Writing = true;
    m_SequenceOpen = true;
    return false;
  }
  if (started != 1) {
    const std::string text = LookupMessageText(kErrorNumberId, ZcString()).StdCopy() + std::to_string(started);
    ShowMessage(LookupMessageText(kErrorTitleId, ZcString()), ZcString(text), kMessageAlert, 0);
  }
  m_Writing = false;
  EndCompressedMovie();
  return true;
}

bool ZcCodecQt::WriteFrame(ZcImage* frame, int32_t /*frameNumber*/, int32_t /*frameCount*/,
                           ZcStreamingInfo* /*settings*/) {
  if (m_Writing && frame) AddCompressedFrame(*frame);
  return false;
}

bool ZcCodecQt::Write(ZcStream& stream, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                      ZcProgressMgr* /*progress*/) {
  if (!QuickTimeAvailable()) {
    if (QuickTimeNotInstalled()) {
      ShowMediaLayerMissing();
    } else {
      ShowMessage(LookupMessageText(kErrorTitleId, ZcString()), ZcString(), kMessageAlert, 0);
    }
    return false;
  }
  ZbMovieServices& services = ZbCurrentMovieServices();
  Movie movie = nullptr;
  m_MovieResId = -1;
  stream.BeforeExternalWrite();
  ZqFileSpec spec;
  OSErr status = services.PathToFileSpec(stream.PathRef().Text(), &spec, 0);
  if (status == kZqNoErr) {
    status = services.CreateMovieFile(&spec, kQtCreator, kQtWriteScript, kQtCreateFlags, &m_MovieFileRef, &movie);
  }
  if (CheckQtResult(status, "CreateMovieFile error")) return false;
  const bool trackMade = CreateMovieVideoTrack(movie);
  const std::string name(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
  const bool stored = !CheckQtResult(services.AddMovieResource(movie, m_MovieFileRef, &m_MovieResId, name.c_str()),
                                     "AddMovieResource error");
  // Nothing stays open, stored or not.
  if (m_MovieFileRef != 0) services.CloseMovieFile(m_MovieFileRef);
  services.DisposeMovie(movie);
  return stored && trackMade;
}

bool ZcCodecQt::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecQt"), &ZcCodecQt::CreateDefault);
  return false;
}

bool ZcCodecQt::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecQt>(starting); }

void ZcCodecQtUnitStartup() { StartImageCodecUnit<ZcCodecQt>(); }
