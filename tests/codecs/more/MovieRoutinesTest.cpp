// The movie routines over the scriptable movie services: opening by path,
// sample times, drawing a frame with the clipping put back, worlds over
// bitmaps, closing, and the check that names a failed call in an Alert.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/more/MovieRoutines.h"
#include "foundation/ZcShellServices.h"
#include "platform/win32/Gdi32.h"
#include "tests/codecs/more/MovieTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Exercises the movie routines by their traces. Except in the first and last tests, a test
// installs the scripted double through MovieServicesScope, registers file scripts under paths,
// runs a routine and then reads the double's call log and its counts of open objects. ForgetCalls
// separates the calls made while setting up from the calls under test, so it has to come after the
// movie is opened and before the routine is run. A movie that was opened is handed back to
// CloseMovie together with its file reference. The last test installs no double and sees what the
// routines answer without a media layer.
const char kMoviePath[] = "/movies/clip.mov";

ZqFileScript MovieFile(std::vector<TimeValue> sampleTimes, bool readOnly = false) {
  ZqFileScript file;
  file.readOnly = readOnly;
  file.hasMovie = true;
  // The rectangle's order is top, left, bottom, right, so the movie is 160 wide and 90 high.
  file.movie.box = Rect{0, 0, 90, 160};
  file.movie.duration = 600;
  // The count is read before the next line moves the vector away; in the other order it would be
  // taken from a moved-from vector.
  file.movie.sampleCount = static_cast<int32_t>(sampleTimes.size());
  file.movie.sampleTimes = std::move(sampleTimes);
  return file;
}

// The starting values differ from what the routine should leave: a status of 1 and ids of -1 can
// become 0 only if OpenMovieByPath wrote them, which is what the failure checks rely on.
struct Opened {
  OSErr status = 1;
  Movie movie = nullptr;
  int16_t fileRef = -1;
  int16_t resId = -1;
};

// The caller owns what comes back and closes it by passing both the movie and the file reference
// to CloseMovie.
Opened OpenMovie(const char* path = kMoviePath) {
  Opened opened;
  opened.status = OpenMovieByPath(path, &opened.movie, &opened.fileRef, &opened.resId);
  return opened;
}

TEST(MovieRoutinesTest, CheckQtResultShowsOnlyErrorsTitledByTheCall) {
  ZcShellCapture shell;
  // The answer is true for an error, the reverse of a success flag, so a caller can leave on a
  // true answer.
  EXPECT_FALSE(CheckQtResult(0, "CreateMovieFile error"));
  EXPECT_TRUE(shell.Shown().empty());
  EXPECT_TRUE(CheckQtResult(-108, "CreateMovieFile error"));
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "CreateMovieFile error");
  EXPECT_EQ(shell.Shown()[0].text.Std(), "");
  EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
}

TEST(MovieRoutinesTest, OpenMovieByPathFallsBackToReadOnlyAndLeavesNothingOpenOnFailure) {
  MovieServicesScope scope;
  ZqMovieServicesDouble& services = scope.Services();
  // The second argument marks the script read-only, so the first open, for reading and writing, is
  // refused and the routine has to ask again.
  services.AddFile(kMoviePath, MovieFile({0, 100}, true));
  Opened opened = OpenMovie();
  EXPECT_EQ(opened.status, 0);
  EXPECT_NE(opened.movie, nullptr);
  EXPECT_NE(opened.fileRef, 0);
  EXPECT_EQ(opened.resId, 128);  // the first movie's id, as the services found it
  const std::vector<ZqRecordedCall> opens = services.CallsNamed("OpenMovieFile");
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_EQ(opens[0].args, std::vector<int64_t>{kZqReadWritePermission});
  EXPECT_EQ(opens[1].args, std::vector<int64_t>{kZqReadPermission});
  EXPECT_EQ(services.CallsNamed("PathToFileSpec").at(0).args, std::vector<int64_t>{0});
  // From resource id 0 (the first movie), active.
  EXPECT_EQ(services.CallsNamed("NewMovieFromFile").at(0).args, (std::vector<int64_t>{opened.fileRef, 0, 1}));
  CloseMovie(opened.movie, opened.fileRef);
  EXPECT_EQ(services.OpenMovies(), 0);
  EXPECT_EQ(services.OpenFiles(), 0);

  // A missing file, and a file without a movie: an error, cleared outputs,
  // nothing left open.
  ZqFileScript noMovie = MovieFile({});
  // MovieFile sets hasMovie, so it is turned off again here. The file itself still opens, which
  // means the routine must close it once no movie is found.
  noMovie.hasMovie = false;
  services.AddFile("/movies/empty.mov", noMovie);
  for (const char* path : {"/movies/missing.mov", "/movies/empty.mov"}) {
    SCOPED_TRACE(path);
    opened = OpenMovie(path);
    EXPECT_NE(opened.status, 0);
    EXPECT_EQ(opened.movie, nullptr);
    // OpenMovie starts from a fresh Opened with -1 here, so a 0 shows that the routine cleared the
    // output on failure.
    EXPECT_EQ(opened.fileRef, 0);
    EXPECT_EQ(opened.resId, 0);
    EXPECT_EQ(services.OpenMovies(), 0);
    EXPECT_EQ(services.OpenFiles(), 0);
  }
}

TEST(MovieRoutinesTest, SampleTimesFindTheFirstVideoSampleAndRetryFromTimeOne) {
  MovieServicesScope scope;
  ZqMovieServicesDouble& services = scope.Services();
  services.AddFile(kMoviePath, MovieFile({0, 100, 200}));
  const Opened opened = OpenMovie();
  ASSERT_EQ(opened.status, 0);

  // Starts at a value that is no sample time, so the 0 expected below has to be written by the
  // call.
  TimeValue first = 5;
  EXPECT_EQ(FirstVideoSampleTime(opened.movie, &first), 0);
  EXPECT_EQ(first, 0);  // a sample at the start time counts
  // The flags are 0x4001 here but 1 in the search made by NextSampleTime. The extra bit is what
  // lets a sample lying exactly at the start time count, giving 0 instead of 100.
  const ZqRecordedCall search = services.CallsNamed("GetMovieNextInterestingTime").back();
  EXPECT_EQ(search.args,
            (std::vector<int64_t>{reinterpret_cast<intptr_t>(opened.movie), 0x4001, 1, kVideoMediaType, 0, 0x10000}));

  // The sample at the given time is passed over: from 0 the answer is 100, and from 100 it is 200.
  // Feeding each answer back in therefore walks through the samples.
  EXPECT_EQ(NextSampleTime(0, opened.movie, kVideoMediaType), 100);
  EXPECT_EQ(NextSampleTime(100, opened.movie, kVideoMediaType), 200);
  services.ForgetCalls();
  // None after the last: searched again from time 1.
  EXPECT_EQ(NextSampleTime(200, opened.movie, kVideoMediaType), 100);
  // Two searches are expected: from 200 nothing is found, then from 1 the sample at 100 is. The
  // sample at 0 lies before the second start and is not returned on wrapping round.
  const std::vector<ZqRecordedCall> searches = services.CallsNamed("GetMovieNextInterestingTime");
  ASSERT_EQ(searches.size(), 2u);
  EXPECT_EQ(searches[0].args[4], 200);
  EXPECT_EQ(searches[1].args[4], 1);
  EXPECT_EQ(searches[1].args[1], 1);  // a media sample, rate 0
  EXPECT_EQ(searches[1].args[5], 0);
  // Nothing of another media type, even from time 1.
  EXPECT_EQ(NextSampleTime(0, opened.movie, 0x736F756E /* 'soun' */), -1);
  CloseMovie(opened.movie, opened.fileRef);

  // A movie whose first track is no video has no first video sample.
  ZqFileScript sound = MovieFile({0, 100});
  sound.movie.firstTrackType = 0x736F756E;
  sound.movie.hasVideo = false;
  services.AddFile("/movies/sound.mov", sound);
  const Opened soundMovie = OpenMovie("/movies/sound.mov");
  // The status is still 0 when there is no video sample; the time of -1 is what tells the caller,
  // so testing the status alone is not enough.
  EXPECT_EQ(FirstVideoSampleTime(soundMovie.movie, &first), 0);
  EXPECT_EQ(first, -1);
  CloseMovie(soundMovie.movie, soundMovie.fileRef);
}

TEST(MovieRoutinesTest, DrawMovieFrameClipsToTheBoxAndPutsTheClippingBack) {
  MovieServicesScope scope;
  ZqMovieServicesDouble& services = scope.Services();
  // True means that nothing was drawn. A null movie is turned away before the services are called
  // at all.
  EXPECT_TRUE(DrawMovieFrame(nullptr));
  EXPECT_TRUE(services.Calls().empty());

  services.AddFile(kMoviePath, MovieFile({0}));
  const Opened opened = OpenMovie();
  services.ForgetCalls();
  EXPECT_FALSE(DrawMovieFrame(opened.movie));
  // The order matters: the region must exist before GetClip can save into it, the clipping is
  // narrowed only after that, and the region is released only once SetClip has used it.
  EXPECT_EQ(services.CallNames(), (std::vector<std::string>{"NewRgn", "GetClip", "GetMovieBox", "ClipRect",
                                                            "UpdateMovie", "MoviesTask", "SetClip", "DisposeRgn"}));
  EXPECT_EQ(services.CallsNamed("ClipRect")[0].args, (std::vector<int64_t>{0, 0, 90, 160}));
  EXPECT_EQ(services.CallsNamed("MoviesTask")[0].args[1], 0);
  // The same region is saved into and restored from; a different handle here would put back some
  // other clipping.
  EXPECT_EQ(services.CallsNamed("SetClip")[0].args, services.CallsNamed("GetClip")[0].args);
  EXPECT_EQ(services.OpenRegions(), 0);

  // No region: nothing drawn, the clipping untouched.
  services.ForgetCalls();
  services.FailCall("NewRgn");
  EXPECT_TRUE(DrawMovieFrame(opened.movie));
  EXPECT_EQ(services.CallNames(), std::vector<std::string>{"NewRgn"});
  CloseMovie(opened.movie, opened.fileRef);
}

TEST(MovieRoutinesTest, WorldsOverBitmapsNeedBothHandlesOrNeither) {
  MovieServicesScope scope;
  ZqMovieServicesDouble& services = scope.Services();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 8;
  // A negative height makes the rows of the bitmap run from the top down.
  info.bmiHeader.biHeight = -4;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_NE(dc, nullptr);

  GWorldPtr world = nullptr;
  EXPECT_EQ(NewGWorldForBitmap(&world, nullptr, nullptr, 0, bitmap, nullptr), kZqParamErr);
  EXPECT_EQ(NewGWorldForBitmap(&world, nullptr, nullptr, 0, nullptr, dc), kZqParamErr);
  // A lone handle is refused before any service call, and the output pointer stays null.
  EXPECT_TRUE(services.Calls().empty());
  EXPECT_EQ(world, nullptr);
  // Neither: passed on as asked.
  EXPECT_EQ(NewGWorldForBitmap(&world, nullptr, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_EQ(services.CallCount("NewGWorldFromHBITMAP"), 1);
  // No bitmap belongs to this world, so it is disposed of directly rather than through
  // DisposeBitmapGWorld.
  services.DisposeGWorld(world);

  EXPECT_EQ(NewGWorldForBitmap(&world, nullptr, nullptr, 0, bitmap, dc), 0);
  services.AddFile(kMoviePath, MovieFile({0}));
  const Opened opened = OpenMovie();
  AttachMovieToGWorld(opened.movie, world);
  const ZqRecordedCall attach = services.CallsNamed("SetMovieGWorld").at(0);
  EXPECT_EQ(attach.args[1], reinterpret_cast<intptr_t>(world));
  EXPECT_NE(attach.args[2], 0);  // the world's own device
  CloseMovie(opened.movie, opened.fileRef);

  // The world goes, and the bitmap with it.
  DisposeBitmapGWorld(world, bitmap);
  EXPECT_EQ(services.OpenWorlds(), 0);
  // GetObjectType answers 0 for a handle that is no longer valid, which shows that the bitmap was
  // deleted along with the world.
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  // The device context is not taken over by DisposeBitmapGWorld and remains the caller's to
  // delete.
  DeleteDC(dc);
}

TEST(MovieRoutinesTest, CloseMovieClosesOnlyWhatThereIs) {
  MovieServicesScope scope;
  ZqMovieServicesDouble& services = scope.Services();
  // A null movie and a file reference of 0 both stand for nothing to close.
  CloseMovie(nullptr, 0);
  EXPECT_TRUE(services.Calls().empty());
  services.AddFile(kMoviePath, MovieFile({0}));
  const Opened opened = OpenMovie();
  services.ForgetCalls();
  CloseMovie(opened.movie, opened.fileRef);
  EXPECT_EQ(services.CallNames(), (std::vector<std::string>{"CloseMovieFile", "DisposeMovie"}));
}

TEST(MovieRoutinesTest, WithoutTheMediaLayerNothingOpens) {
  // Only the gate is reset and no double is installed, so the program's own services answer.
  QuickTimeGateGuard gate;
  Opened opened = OpenMovie();
  EXPECT_NE(opened.status, 0);
  EXPECT_EQ(opened.movie, nullptr);
  EXPECT_EQ(opened.fileRef, 0);
  GWorldPtr world = nullptr;
  EXPECT_NE(NewGWorldForBitmap(&world, nullptr, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_EQ(world, nullptr);
}

}  // namespace
