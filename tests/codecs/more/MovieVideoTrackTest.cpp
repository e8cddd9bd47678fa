// The numbered clip over the scriptable movie services: the whole run call
// by call, each tested call failing in turn, and the program's own services
// without a media layer.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/more/MovieVideoTrack.h"
#include "tests/codecs/more/MovieTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs CreateMovieVideoTrack against the scripted double and checks the clip it builds from the
// recorded calls. One test compares the complete call sequence and its arguments, the next makes
// one call fail per case and checks the alert, the samples kept and the cleanup, and the last runs
// without the double. ClipMovie supplies a new movie with an empty log, so the log starts at the
// routine's first call. The numbers hang together: 24 frames of 25 units fill 600 units, the
// length inserted into the track at the end.
constexpr int64_t kMp4v = 0x6D703476;
constexpr int64_t kVide = 0x76696465;

// A new movie from the double, its calls forgotten.
Movie ClipMovie(ZqMovieServicesDouble& services) {
  ZqFileSpec spec;
  ZqFileSpecFromPath("/movies/clip.mov", spec);
  int16_t fileRef = 0;
  Movie movie = nullptr;
  services.CreateMovieFile(&spec, 0x54564F44, 0, 0, &fileRef, &movie);
  services.ForgetCalls();
  return movie;
}

// The first ForeColor sets the colour for PaintRect and the second the colour for the number, so
// swapping or dropping either would paint the text in its own background.
std::vector<std::string> FrameCalls() {
  return {"EraseRect", "ForeColor", "PaintRect",  "ForeColor",     "NumToString",
          "MoveTo",    "TextSize",  "DrawString", "CompressImage", "AddMediaSample"};
}

// The calls of a whole run, in order.
std::vector<std::string> WholeRunCalls() {
  // GetMoviesError follows the two calls that return an object instead of a status. Of the two
  // handles, the first takes the compressed data and is the one moved and locked; the second holds
  // the image description.
  std::vector<std::string> calls = {"FixRatio",
                                    "FixRatio",
                                    "NewMovieTrack",
                                    "GetMoviesError",
                                    "NewTrackMedia",
                                    "GetMoviesError",
                                    "BeginMediaEdits",
                                    "NewGWorld",
                                    "GetGWorldPixMap",
                                    "LockPixels",
                                    "GetMaxCompressionSize",
                                    "NewHandle",
                                    "MemError",
                                    "MoveHHi",
                                    "HLock",
                                    "NewHandle",
                                    "MemError",
                                    "GetGWorld",
                                    "SetGWorld"};
  // The 19 calls before the frames, 24 times 10 within them and 7 after them make 266 in all.
  for (int frame = 1; frame <= 24; ++frame) {
    for (const std::string& call : FrameCalls()) calls.push_back(call);
  }
  // The old port is set again before the drawing world is disposed of, or the current port would
  // be left pointing at a world that is gone. The edits are ended before the media's duration is
  // read and inserted.
  for (const char* call : {"SetGWorld", "DisposeHandle", "DisposeHandle", "DisposeGWorld", "EndMediaEdits",
                           "GetMediaDuration", "InsertMediaIntoTrack"}) {
    calls.push_back(call);
  }
  return calls;
}

TEST(MovieVideoTrackTest, AWholeRunMakesTheNumberedClipCallByCall) {
  MovieServicesScope scope;
  ZcShellCapture shell;
  ZqMovieServicesDouble& services = scope.Services();
  const Movie movie = ClipMovie(services);
  // Noted before the run so that the end of the test can tell whether the routine restored the
  // port it found.
  const CGrafPtr screen = services.CurrentPort();

  EXPECT_TRUE(CreateMovieVideoTrack(movie));
  EXPECT_TRUE(shell.Shown().empty());
  EXPECT_EQ(services.CallNames(), WholeRunCalls());

  // Looks the call up in the log by name and occurrence; at() throws when there are too few, so a
  // missing call fails the test instead of reading past the end.
  const auto args = [&](const char* name, size_t index = 0) { return services.CallsNamed(name).at(index).args; };
  EXPECT_EQ(args("FixRatio", 0), (std::vector<int64_t>{320, 1}));
  EXPECT_EQ(args("FixRatio", 1), (std::vector<int64_t>{100, 1}));
  const std::vector<int64_t> track = args("NewMovieTrack");
  // The first argument is left out because it is an object whose value changes from run to run.
  // The sizes are 16.16 fixed-point numbers, hence the shift by 16.
  EXPECT_EQ(std::vector<int64_t>(track.begin() + 1, track.end()), (std::vector<int64_t>{320 << 16, 100 << 16, 0}));
  const std::vector<int64_t> media = args("NewTrackMedia");
  EXPECT_EQ(std::vector<int64_t>(media.begin() + 1, media.end()), (std::vector<int64_t>{kVide, 600, 0, 0}));
  // The bounds are again top, left, bottom, right: 100 high and 320 wide.
  EXPECT_EQ(args("NewGWorld"), (std::vector<int64_t>{8, 0, 0, 100, 320, 0, 0, 0}));
  const std::vector<int64_t> estimate = args("GetMaxCompressionSize");
  EXPECT_EQ(std::vector<int64_t>(estimate.begin() + 1, estimate.end()),
            (std::vector<int64_t>{0, 0, 100, 320, 0, 0x200, kMp4v, -2}));
  EXPECT_EQ(args("NewHandle", 0), std::vector<int64_t>{320 * 100});  // the double's estimate
  EXPECT_EQ(args("NewHandle", 1), std::vector<int64_t>{4});
  EXPECT_EQ(args("SetGWorld", 0)[1], 0);  // the world with no device

  const std::vector<ZqRecordedCall> colours = services.CallsNamed("ForeColor");
  const std::vector<ZqRecordedCall> texts = services.CallsNamed("DrawString");
  const std::vector<ZqRecordedCall> samples = services.CallsNamed("AddMediaSample");
  ASSERT_EQ(texts.size(), 24u);
  for (int frame = 1; frame <= 24; ++frame) {
    SCOPED_TRACE(frame);
    const size_t i = static_cast<size_t>(frame - 1);
    // Each frame records two ForeColor calls, so frame 3, with i = 2, owns entries 4 and 5.
    EXPECT_EQ(colours[2 * i].args, std::vector<int64_t>{205});
    EXPECT_EQ(colours[2 * i + 1].args, std::vector<int64_t>{409});
    EXPECT_EQ(args("NumToString", i), std::vector<int64_t>{frame});
    EXPECT_EQ(texts[i].text, std::to_string(frame));
    // Half of the 320 by 100 frame in each direction.
    EXPECT_EQ(args("MoveTo", i), (std::vector<int64_t>{160, 50}));
    EXPECT_EQ(args("TextSize", i), std::vector<int64_t>{33});
    EXPECT_EQ(args("PaintRect", i), (std::vector<int64_t>{0, 0, 100, 320}));
    const std::vector<int64_t> compress = args("CompressImage", i);
    // Takes arguments 1 to 6 and leaves out the first; argument 7 is compared with the sample's
    // description further down.
    EXPECT_EQ(std::vector<int64_t>(compress.begin() + 1, compress.begin() + 7),
              (std::vector<int64_t>{0, 0, 100, 320, 0x200, kMp4v}));
    // Offset 0, the size the description recorded, 25 units, one key sample.
    const std::vector<int64_t>& sample = samples[i].args;
    EXPECT_EQ(sample[2], 0);
    // The double's size depends on the frame, so a size reused from an earlier frame would be
    // noticed.
    EXPECT_EQ(sample[3], ZqMovieServicesDouble::CompressedSize(frame));
    EXPECT_EQ(sample[4], 25);
    EXPECT_EQ(sample[5], compress[7]);  // the description compressed into
    EXPECT_EQ(std::vector<int64_t>(sample.begin() + 6, sample.end()), (std::vector<int64_t>{1, 0}));
  }
  const std::vector<int64_t> insert = args("InsertMediaIntoTrack");
  // The length of 600 is 24 samples of 25 units, and 0x10000 is a rate of 1.0 in fixed point.
  EXPECT_EQ(std::vector<int64_t>(insert.begin() + 1, insert.end()), (std::vector<int64_t>{0, 0, 600, 0x10000}));
  EXPECT_EQ(services.MediaSampleCount(reinterpret_cast<Media>(samples[0].args[0])), 24);
  EXPECT_EQ(services.CurrentPort(), screen);
  EXPECT_EQ(services.OpenHandles(), 0);
  EXPECT_EQ(services.OpenWorlds(), 0);
}

TEST(MovieVideoTrackTest, EachFailingCallShowsItsNameAndStopsWhereThePartStops) {
  struct Case {
    const char* failing;
    int nth;  // 0: every call
    const char* alert;
    int samples;           // samples in the media afterwards
    bool editsEnded;       // EndMediaEdits and InsertMediaIntoTrack still called
    const char* lastCall;  // the last call made
  };
  // BeginMediaEdits is the dividing line. A failure up to and including it ends the run at once,
  // while a later one in the drawing or compressing still ends the edits and inserts what was
  // added: when the fifth CompressImage fails, the 4 samples of the earlier frames stay. A failing
  // EndMediaEdits leaves the 24 samples in the media but nothing is inserted.
  const Case cases[] = {
      {"NewMovieTrack", 0, "NewMovieTrack error", 0, false, "GetMoviesError"},
      {"NewTrackMedia", 0, "NewTrackMedia error", 0, false, "GetMoviesError"},
      {"BeginMediaEdits", 0, "BeginMediaEdits error", 0, false, "BeginMediaEdits"},
      {"NewGWorld", 0, "NewGWorld error", 0, true, "InsertMediaIntoTrack"},
      {"GetMaxCompressionSize", 0, "GetMaxCompressionSize error", 0, true, "InsertMediaIntoTrack"},
      {"NewHandle", 1, "NewHandle error", 0, true, "InsertMediaIntoTrack"},
      {"NewHandle", 2, "NewHandle error", 0, true, "InsertMediaIntoTrack"},
      {"CompressImage", 1, "CompressImage error", 0, true, "InsertMediaIntoTrack"},
      {"CompressImage", 5, "CompressImage error", 4, true, "InsertMediaIntoTrack"},
      {"AddMediaSample", 24, "AddMediaSample error", 23, true, "InsertMediaIntoTrack"},
      {"EndMediaEdits", 0, "EndMediaEdits error", 24, false, "EndMediaEdits"},
      {"InsertMediaIntoTrack", 0, "InsertMediaIntoTrack error", 24, true, "InsertMediaIntoTrack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.failing) + " at " + std::to_string(c.nth));
    // Made anew for each case, so that neither a scripted failure nor a recorded call reaches the
    // next one.
    MovieServicesScope scope;
    ZcShellCapture shell;
    ZqMovieServicesDouble& services = scope.Services();
    const Movie movie = ClipMovie(services);
    const CGrafPtr screen = services.CurrentPort();
    // Scripted after ClipMovie, so the failure applies to the routine and not to creating the
    // movie.
    services.FailCall(c.failing, c.nth);

    EXPECT_FALSE(CreateMovieVideoTrack(movie));
    // A failure is shown once, although the steps that follow it still run in several cases.
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.alert);
    EXPECT_EQ(shell.Shown()[0].text.Std(), "");
    EXPECT_EQ(services.CallNames().back(), c.lastCall);
    // Both calls must have been made for this to be true. When EndMediaEdits fails, it has been
    // called but the insertion has not, so the answer is false.
    EXPECT_EQ(services.CallCount("EndMediaEdits") == 1 && services.CallCount("InsertMediaIntoTrack") == 1,
              c.editsEnded);
    const std::vector<ZqRecordedCall> media = services.CallsNamed("BeginMediaEdits");
    // The first two cases stop before BeginMediaEdits, so there is no media to look up.
    if (!media.empty()) {
      EXPECT_EQ(services.MediaSampleCount(reinterpret_cast<Media>(media[0].args[0])), c.samples);
    }
    if (c.editsEnded) {
      // The inserted length follows the samples really added: 4 samples give 100 units, and none
      // give a length of 0.
      EXPECT_EQ(services.CallsNamed("InsertMediaIntoTrack")[0].args[3], 25 * c.samples);
    }
    EXPECT_EQ(services.CurrentPort(), screen);
    EXPECT_EQ(services.OpenHandles(), 0);
    EXPECT_EQ(services.OpenWorlds(), 0);
  }
}

TEST(MovieVideoTrackTest, WithoutTheMediaLayerTheTrackIsRefusedFirst) {
  ZcShellCapture shell;
  // With no double in place the first tested call fails, and its name is the one shown. The null
  // movie does not get an alert of its own.
  EXPECT_FALSE(CreateMovieVideoTrack(nullptr));
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "NewMovieTrack error");
}

}  // namespace
