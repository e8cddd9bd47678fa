// The movie codec's object, identification and reading: with the program's
// own services (nothing identified, nothing offered for saving) and with the
// scriptable double (movies described by hand: box, time scale, duration and
// sample times).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/more/ZcCodecQt.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcImageServices.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/more/MovieTestSupport.h"
#include "tests/codecs/more/WaveTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

const char kQtMoviePath[] = "/movies/film.mov";

// A movie of `samples` evenly spaced samples over `duration` units.
ZqFileScript QtMovie(int32_t samples, TimeValue duration, TimeScale scale = 600, Rect box = Rect{0, 0, 12, 16}) {
  ZqFileScript file;
  file.hasMovie = true;
  file.movie.box = box;
  file.movie.timeScale = scale;
  file.movie.duration = duration;
  file.movie.sampleCount = samples;
  for (int32_t i = 0; i < samples; ++i) file.movie.sampleTimes.push_back(samples ? i * (duration / samples) : 0);
  return file;
}

struct QtIdentified {
  bool answer = false;
  ZcString className{"unchanged"};
  uint32_t fileCode = 7;
};

QtIdentified IdentifyQt(std::string bytes, const std::string& path) {
  ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  stream.SetPath(ZcString(path.c_str()));
  stream.Open();
  ZcCodecQt codec;
  QtIdentified result;
  result.answer = codec.Identify(stream, result.className, result.fileCode);
  return result;
}

std::string MovieAtom(char first) { return std::string(1, first) + std::string("\0\0\x10moov", 7) + "rest"; }

// The pixel of `image` at (x, y) is the double's movie frame at `time`.
bool ShowsMovieAt(ZcImage& image, TimeValue time, int32_t x, int32_t y) {
  uint8_t bgr[3];
  ZqMovieServicesDouble::MovieFrameAt(time, x, y, bgr);
  const ZcRgba32Pixel pixel = image.GetPixelRgba32(x, y);
  return pixel.blue == bgr[0] && pixel.green == bgr[1] && pixel.red == bgr[2];
}

// The times the movie was set to, in order.
std::vector<int64_t> TimesSet(const ZqMovieServicesDouble& services) {
  std::vector<int64_t> times;
  for (const ZqRecordedCall& call : services.CallsNamed("SetMovieTimeValue")) times.push_back(call.args[1]);
  return times;
}

TEST(QtCodecTest, WithoutTheMediaLayerAMovieIsClaimedToSaySoAndNothingIsOfferedForSaving) {
  QuickTimeGateGuard gate;
  // A movie is claimed by its content, whatever its name (the bytes of an
  // encrypted movie have none but the ".zcx" file's).
  const std::string ffmpegs = ZcReadTestFile(MoreCorpusFolder() + "/mov-ffmpeg-16x16.mov");
  const std::string fileType = std::string("\0\0\0\x18" "ftyp", 8);
  const struct {
    const char* name;
    std::string bytes;
    const char* path;
    bool claimed;
  } cases[] = {
      {"a movie atom", MovieAtom('\0'), "/movies/clip.mov", true},
      {"ffmpeg's, of an encrypted file", ffmpegs, "/movies/clip.mov.zcx", true},
      {"the QuickTime brand among the compatible ones", fileType + "M4V " + std::string(4, '\0') + "isomqt  ", "",
       true},
      // A size of 1: a 64-bit size follows the type, the brands after it.
      {"a file type of a 64-bit size", std::string("\0\0\0\x01" "ftyp" "\0\0\0\0\0\0\0\x18" "qt  " "\0\0\0\0", 24),
       "", true},
      {"an MPEG-4 file type", fileType + "isom" + std::string(4, '\0') + "isomavc1", "/movies/clip.mov", false},
      // The 4 bytes after the major brand are its version, no brand.
      {"an MPEG-4 file type whose version reads as the brand", fileType + "isom" + "qt  " + "isomavc1", "", false},
      // Its brands run past the bytes looked at: those are all there is.
      {"a file type longer than the head, the brand past it",
       std::string("\0\0\x10\0" "ftyp" "isom", 12) + std::string(4, '\0') + std::string(4000, 'x') + "qt  ", "",
       false},
      {"media data first", std::string("\0\0\0\x10" "mdat", 8) + "12345678", "", true},
      {"a wide atom first", std::string("\0\0\0\x08" "wide", 8), "", true},
      {"free space first", std::string("\0\0\0\0" "free", 8), "", true},
      {"a preview first", std::string("\0\0\0\x14" "pnot", 8), "", true},
      {"an atom of 4 bytes", std::string("\0\0\0\x04" "mdat", 8), "", false},
      {"an atom of 7 bytes", std::string("\0\0\0\x07" "mdat", 8) + "1234567", "", false},
      {"no movie, named .mov", "not a movie at all", "/movies/clip.mov", false},
      {"no movie, named .qt", "", "/movies/empty.qt", false},
  };
  for (const auto& c : cases) {
    const QtIdentified result = IdentifyQt(c.bytes, c.path);
    EXPECT_EQ(result.answer, c.claimed) << c.name;
    EXPECT_EQ(result.className.Std(), c.claimed ? "ZcImage" : "unchanged") << c.name;
    EXPECT_EQ(result.fileCode, c.claimed ? ZcCodecQt::kTypeCode : 7u) << c.name;
  }
  ZcCodecQt codec;
  {
    ZcShellCapture shell;
    std::string bytes = MovieAtom('\0');
    ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    stream.Open();
    ZcPtr<ZcStreamable> object;
    ZcPtr<ZcStreamingInfo> info;
    EXPECT_FALSE(codec.Read(stream, object, info, nullptr));
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(codec.OpenSequence(ZcString("/movies/clip.mov")));
    ASSERT_EQ(shell.Shown().size(), 2u);
    for (const auto& shown : shell.Shown()) {
      EXPECT_EQ(shown.title.Std(), "Movies need a media layer that is not installed on this system");
      EXPECT_EQ(shown.kind, kMessageAlert);
    }
  }
  EXPECT_TRUE(codec.GetFileTypes(true).empty());
  bool canOpen = false;
  bool canSave = true;
  EXPECT_TRUE(codec.AcceptsClass(ZcString("ZcImage"), &canOpen, &canSave));
  EXPECT_TRUE(canOpen);
  EXPECT_FALSE(canSave);
  EXPECT_EQ(codec.GetFileTypes(false).size(), 2u);
}

TEST(QtCodecTest, IdentifiesALeadingMovieAtomOrTheExtension) {
  MovieServicesScope scope;
  struct Case {
    std::string bytes;
    const char* path;
    bool accepted;
  };
  const Case cases[] = {
      {MovieAtom('\0'), "/movies/clip.dat", true},
      {MovieAtom('\x01'), "/movies/CLIP.MOV", true},
      {MovieAtom('\x01'), "/movies/clip.mov", true},
      {MovieAtom('\x01'), "/movies/clip.Qt", true},
      {MovieAtom('\x01'), "/movies/clip.mp4", false},
      {MovieAtom('\x01'), "/movies/clipmov", false},
      {"abc", "/movies/short.mov", true},
      {"abc", "/movies/short.avi", false},
      {"", "/movies/empty.qt", true},
  };
  for (const Case& c : cases) {
    const QtIdentified result = IdentifyQt(c.bytes, c.path);
    EXPECT_EQ(result.answer, c.accepted) << c.path;
    EXPECT_EQ(result.className.Std(), c.accepted ? "ZcImage" : "unchanged") << c.path;
    EXPECT_EQ(result.fileCode, c.accepted ? ZcCodecQt::kTypeCode : 7u) << c.path;
  }
  // The gate was started by the first identification, once.
  EXPECT_EQ(scope.Services().CallCount("StartMediaLayer"), 1);
}

TEST(QtCodecTest, OffersMovAndQtAndSavesMovWhileTheServicesRun) {
  MovieServicesScope scope;
  ZcCodecQt codec;
  const CodecFileTypes open = codec.GetFileTypes(false);
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[0].extension.Std(), "mov");
  EXPECT_EQ(open[0].fileCode, ZcFourCC("MOV "));
  EXPECT_EQ(open[1].extension.Std(), "qt");
  EXPECT_EQ(open[1].fileCode, ZcFourCC("QT  "));
  for (const CodecFileType& type : open) {
    EXPECT_EQ(type.displayName.Std(), "Quicktime");
    EXPECT_EQ(type.typeCode, ZcFourCC("QT  "));
  }
  const CodecFileTypes save = codec.GetFileTypes(true);
  ASSERT_EQ(save.size(), 1u);
  EXPECT_EQ(save[0].extension.Std(), "mov");
  for (const char* name : {"ZcImage", "ZcImageList"}) {
    bool canOpen = false;
    bool canSave = false;
    EXPECT_EQ(codec.AcceptsClass(ZcString(name), &canOpen, &canSave), std::string(name) == "ZcImage");
    EXPECT_TRUE(canOpen);
    EXPECT_TRUE(canSave);
  }
  EXPECT_TRUE(codec.NeedsFreshInstance());
  EXPECT_TRUE(codec.IsSequence());
  EXPECT_EQ(codec.GetType(), ZcFourCC("QT  "));
  ZcPtr<ZcCodec> copy = ZcPtr<ZcCodec>::Adopt(codec.CreateInstance());
  EXPECT_EQ(copy->ClassName().Std(), "ZcCodecQt");
}

TEST(QtCodecTest, OpensOnceAndTellsFramesRateAndLength) {
  MovieServicesScope scope;
  ZqMovieServicesDouble& services = scope.Services();
  services.AddFile(kQtMoviePath, QtMovie(150, 3000));
  ZcCodecQt codec;
  EXPECT_FALSE(codec.OpenSequence(ZcString(kQtMoviePath)));
  EXPECT_TRUE(codec.SequenceOpen());
  EXPECT_DOUBLE_EQ(codec.DurationSeconds(), 5.0);
  EXPECT_DOUBLE_EQ(codec.FramesPerSecond(), 30.0);
  EXPECT_DOUBLE_EQ(codec.FrameRate(), 30.0);
  EXPECT_EQ(codec.FrameCount(), 150);
  ASSERT_NE(codec.FrameImage(), nullptr);
  EXPECT_EQ(codec.FrameImage()->GetSizePoint(), ZcPoint(16, 12));
  // A second open reopens nothing.
  services.ForgetCalls();
  EXPECT_FALSE(codec.OpenSequence(ZcString("/movies/other.mov")));
  EXPECT_TRUE(services.Calls().empty());

  EXPECT_EQ(codec.CloseSequence(), 0);
  EXPECT_FALSE(codec.SequenceOpen());
  EXPECT_EQ(codec.FrameImage(), nullptr);
  EXPECT_EQ(services.OpenMovies(), 0);
  EXPECT_EQ(services.OpenFiles(), 0);
  EXPECT_EQ(services.OpenWorlds(), 0);
  EXPECT_EQ(codec.CloseSequence(), 0);
}

TEST(QtCodecTest, FramesAreSteppedFromTheLastOneOrFoundByTime) {
  MovieServicesScope scope;
  ZqMovieServicesDouble& services = scope.Services();
  services.AddFile(kQtMoviePath, QtMovie(150, 3000));  // a sample every 20 units
  ZcCodecQt codec;
  ASSERT_FALSE(codec.OpenSequence(ZcString(kQtMoviePath)));
  ZcPtr<ZcImage> frame;
  struct Step {
    int32_t frame;
    std::vector<int64_t> timesSet;  // empty: frame 0 drawn as it stands, or nothing drawn
    int searches;
    int32_t budgetMs;  // of the task turn; 0 for none
  };
  const Step steps[] = {
      {1, {20}, 1, 100},  // straight after opening: counted from frame 0
      {2, {40}, 1, 100},
      {5, {100}, 3, 100},
      {5, {}, 0, 0},  // the same frame again: nothing drawn
      {0, {}, 0, 0},  // frame 0 is drawn where the movie stands
      {1, {20}, 1, 100},
      {10, {200}, 9, 100},
      // Ten ahead, and back: by time (600 x n / 30), the next sample after it.
      {20, {420}, 1, 300},
      {1, {40}, 1, 300},
      // Past the end: none after the time, the search from time 1, then at
      // most 20 corrections.
      {1000, {420}, 22, 300},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.frame);
    services.ForgetCalls();
    // Held, so a frame made anew cannot come back at the same address.
    const ZcPtr<ZcImage> before = frame;
    EXPECT_EQ(codec.ReadFrame(step.frame, frame), 0);
    EXPECT_EQ(frame.Get(), codec.FrameImage());
    EXPECT_EQ(TimesSet(services), step.timesSet);
    EXPECT_EQ(services.CallCount("GetMovieNextInterestingTime"), step.searches);
    const std::vector<ZqRecordedCall> tasks = services.CallsNamed("MoviesTask");
    if (step.budgetMs != 0) {
      ASSERT_EQ(tasks.size(), 1u);
      EXPECT_EQ(tasks[0].args[1], step.budgetMs);
      EXPECT_TRUE(ShowsMovieAt(*frame, static_cast<TimeValue>(step.timesSet.at(0)), 3, 2));
    }
    if (step.frame == 5 && step.timesSet.empty()) {
      EXPECT_TRUE(services.Calls().empty());
      EXPECT_EQ(frame.Get(), before.Get());
    }
    if (step.frame == 0) {
      EXPECT_EQ(services.CallCount("UpdateMovie"), 1);
    }
  }
}

TEST(QtCodecTest, MoviesWithoutVideoOrLengthOrPicture) {
  MovieServicesScope scope;
  ZqMovieServicesDouble& services = scope.Services();
  // No video sample at all: nothing stays open.
  ZqFileScript sound = QtMovie(10, 600);
  sound.movie.firstTrackType = 0x736F756E;  // 'soun'
  sound.movie.hasVideo = false;
  services.AddFile("/movies/sound.mov", sound);
  {
    ZcCodecQt codec;
    EXPECT_TRUE(codec.OpenSequence(ZcString("/movies/sound.mov")));
    EXPECT_FALSE(codec.SequenceOpen());
    EXPECT_EQ(services.OpenMovies(), 0);
    EXPECT_EQ(services.OpenFiles(), 0);
    EXPECT_TRUE(codec.OpenSequence(ZcString("/movies/missing.mov")));
  }
  // A first track that is not video counts its own samples.
  ZqFileScript mixed = QtMovie(10, 600);
  mixed.movie.firstTrackType = 0x736F756E;
  mixed.movie.sampleCount = 77;
  services.AddFile("/movies/mixed.mov", mixed);
  {
    ZcCodecQt codec;
    ASSERT_FALSE(codec.OpenSequence(ZcString("/movies/mixed.mov")));
    EXPECT_EQ(codec.FrameCount(), 77);
  }
  // No length: rates of 0, no division; frames still found.
  services.AddFile("/movies/still.mov", QtMovie(1, 0));
  {
    ZcCodecQt codec;
    ASSERT_FALSE(codec.OpenSequence(ZcString("/movies/still.mov")));
    EXPECT_EQ(codec.FrameRate(), 0.0);
    EXPECT_EQ(codec.FramesPerSecond(), 0.0);
    EXPECT_EQ(codec.DurationSeconds(), 0.0);
    ZcPtr<ZcImage> frame;
    EXPECT_EQ(codec.ReadFrame(50, frame), 0);
    EXPECT_NE(frame, nullptr);
  }
  EXPECT_EQ(services.OpenMovies(), 0);
  EXPECT_EQ(services.OpenWorlds(), 0);
}

struct QtRead {
  bool answer = false;
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  ZcImage* Image() const { return AsImage(object.Get()); }
};

QtRead ReadMovieFile(MovieServicesScope& scope, const ZcTempFolder& folder, const ZqFileScript& movie) {
  const std::string path = folder.File("film.mov");
  ZcWriteTestFile(path, "movie bytes the services read");
  scope.Services().AddFile(path, movie);
  CodecChoiceScope program;  // the image classes the reader makes
  ZcFileStream stream{ZcString(path.c_str())};
  stream.Open(ZcFileStream::kModeRead, true);
  QtRead read;
  ZcCodecQt codec;
  read.answer = codec.Read(stream, read.object, read.info, nullptr);
  return read;
}

TEST(QtReadTest, TheCurrentFrameAsAnImageOfItsOwnAndTheMovieInTheInfo) {
  MovieServicesScope scope;
  ZcTempFolder folder;
  const QtRead read = ReadMovieFile(scope, folder, QtMovie(120, 2400, 600, Rect{0, 0, 9, 14}));
  ASSERT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  // The codec and its frame image are gone; the copy is whole.
  EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageRgba32");
  EXPECT_EQ(read.Image()->GetSizePoint(), ZcPoint(14, 9));
  EXPECT_TRUE(ShowsMovieAt(*read.Image(), 0, 13, 8));
  EXPECT_TRUE(ShowsMovieAt(*read.Image(), 0, 5, 1));
  EXPECT_EQ(read.Image()->GetPixelRgba32(5, 1).alpha, 255);
  EXPECT_TRUE(read.info->isSequence);
  EXPECT_EQ(read.info->frameCount, 120);
  EXPECT_DOUBLE_EQ(read.info->duration, 4.0);
  EXPECT_DOUBLE_EQ(read.info->frameRate, 30.0);
  EXPECT_EQ(read.info->imageSize, ZcPoint(14, 9));
  EXPECT_EQ(scope.Services().OpenMovies(), 0);
  EXPECT_EQ(scope.Services().OpenWorlds(), 0);
  EXPECT_EQ(scope.Services().OpenFiles(), 0);
}

TEST(QtReadTest, NothingIsStoredForAnEmptyBoxAMissingMovieOrAStreamInMemory) {
  MovieServicesScope scope;
  ZcTempFolder folder;
  const QtRead empty = ReadMovieFile(scope, folder, QtMovie(10, 600, 600, Rect{0, 0, 0, 0}));
  EXPECT_FALSE(empty.answer);
  EXPECT_EQ(empty.object, nullptr);
  EXPECT_FALSE(empty.info->isSequence);

  ZqFileScript none = QtMovie(10, 600);
  none.hasMovie = false;
  const QtRead missing = ReadMovieFile(scope, folder, none);
  EXPECT_FALSE(missing.answer);
  EXPECT_EQ(missing.object, nullptr);

  // A memory stream named after a movie file: its bytes are not the file's.
  scope.Services().AddFile(kQtMoviePath, QtMovie(10, 600));
  std::string bytes = MovieAtom('\0');
  ZcMemoryStream memory(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  memory.SetPath(ZcString(kQtMoviePath));
  memory.Open();
  ZcCodecQt codec;
  ZcPtr<ZcStreamable> result;
  ZcPtr<ZcStreamingInfo> info;
  scope.Services().ForgetCalls();
  EXPECT_FALSE(codec.Read(memory, result, info, nullptr));
  EXPECT_EQ(result, nullptr);
  EXPECT_TRUE(scope.Services().Calls().empty());
  EXPECT_EQ(scope.Services().OpenMovies(), 0);
}

}  // namespace
