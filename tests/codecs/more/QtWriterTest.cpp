// The movie codec's writing: sequences of frames through the compression
// component of the scriptable double, the numbered clip a save writes, and
// the program's own services, which write nothing and say so.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/more/ZcCodecQt.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcRgbaFloats.h"
#include "foundation/ZcShellServices.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/more/MovieTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Shell services that know the layout's movie texts and keep what is shown.
class QtLayoutTexts : public ZcDefaultShellServices {
 public:
  // Installing hands back the services in use until now, and the destructor installs those again.
  // Objects of this class must therefore end in the reverse order of their making, as locals do.
  QtLayoutTexts() : m_Previous(InstallShellServices(this)) { SetEcho(false); }
  ~QtLayoutTexts() override { InstallShellServices(m_Previous); }
  // A copy would put the previous services back a second time, from its own destructor.
  QtLayoutTexts(const QtLayoutTexts&) = delete;
  QtLayoutTexts& operator=(const QtLayoutTexts&) = delete;
  // Only the two movie texts are known here. Any other id gets the caller's fallback, as if the
  // layout had no text for it.
  ZcString LookupMessageText(uint32_t id, const ZcString& fallback) override {
    if (id == ZcFourCC("qtER")) return ZcString("There was an error creating the Quicktime file");
    if (id == ZcFourCC("qtEn")) return ZcString("Error number ");
    return fallback;
  }

 private:
  // Kept only to be put back. It is not deleted here.
  ZcShellServices* m_Previous;
};

// The caller needs a live CodecChoiceScope, which supplies the image classes. Tests pass the
// result on as a temporary with Get(), which holds because the temporary lives until the
// WriteFrame call has returned.
ZcPtr<ZcImage> FilledImage(int32_t width, int32_t height, const ZcRgbaFloats& colour) {
  ZcPtr<ZcImage> image =
      ZcPtr<ZcImage>::Adopt(CreateImageOfType(width, height, 24, ZcFourCC("RG24"), false, 0, nullptr));
  image->FillRegion(colour);
  return image;
}

const ZcRgbaFloats kQtRed(1.0f, 0.0f, 0.0f, 1.0f);
const ZcRgbaFloats kQtBlue(0.0f, 0.0f, 1.0f, 1.0f);

// The B, G, R bytes of the pixel (x, y) of a frame the component saw, its
// rows padded to four bytes.
std::vector<int> SeenPixel(const ZqMovieServicesDouble& services, int frame, int32_t width, int32_t x, int32_t y) {
  // Frames are counted from 1 here, while WriteFrame counts from 0: the frame written with index 0
  // is seen as frame 1.
  const std::vector<uint8_t>& bytes = services.CompressedFrame(frame);
  // Rounds the row up to a multiple of four: a width of 9 takes 27 bytes and is padded to 28, a
  // width of 4 takes 12 and stays 12.
  const size_t row = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  // For (320, 240) in a frame 640 wide, the row is 1920 bytes and the offset 240 x 1920 + 960 =
  // 461760. The reads go through at(), so a frame shorter than expected throws instead of giving
  // stray bytes.
  const size_t at = y * row + x * 3;
  return {bytes.at(at), bytes.at(at + 1), bytes.at(at + 2)};
}

// Blue comes first in these triples, so red has its 255 last, the reverse of the order in kQtRed
// and kQtBlue.
const std::vector<int> kSeenRed{0, 0, 255};
const std::vector<int> kSeenGreen{0, 255, 0};
const std::vector<int> kSeenBlue{255, 0, 0};
const std::vector<int> kSeenBlack{0, 0, 0};

// Gives one entry per AddMediaSample call, in call order. Argument 4 is the sample's duration in
// media units, 600 to the second in these tests.
std::vector<int64_t> SampleDurations(ZqMovieServicesDouble& services) {
  std::vector<int64_t> durations;
  const std::vector<ZqRecordedCall> samples = services.CallsNamed("AddMediaSample");
  for (const ZqRecordedCall& sample : samples) durations.push_back(sample.args[4]);
  return durations;
}

TEST(QtWriterTest, WithoutTheMediaLayerNothingIsWrittenAndTheSaveSaysSo) {
  QuickTimeGateGuard gate;
  CodecChoiceScope program;  // the image classes of the frames
  QtLayoutTexts shell;
  ZcTempFolder folder;
  const std::string path = folder.File("clip.mov");
  // The file has content beforehand, so a codec that emptied or replaced it before refusing would
  // be noticed when it is read back.
  ZcWriteTestFile(path, "kept");
  ZcCodecQt codec;
  ZcFileStream stream{ZcString(path.c_str())};
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_FALSE(codec.Write(stream, nullptr, info, nullptr));
  ASSERT_EQ(shell.ShownMessages().size(), 1u);
  EXPECT_EQ(shell.ShownMessages()[0].title.Std(), "Movies need a media layer that is not installed on this system");
  EXPECT_EQ(shell.ShownMessages()[0].kind, kMessageAlert);
  EXPECT_EQ(ZcReadTestFile(path), "kept");

  // BeginSequenceWrite answers true for failure, the opposite of Write above, which answers false.
  EXPECT_TRUE(codec.BeginSequenceWrite(ZcString(path.c_str()), nullptr));
  ASSERT_EQ(shell.ShownMessages().size(), 2u);
  EXPECT_EQ(shell.ShownMessages()[1].title.Std(), "Movies need a media layer that is not installed on this system");
  EXPECT_FALSE(codec.SequenceOpen());
  EXPECT_FALSE(codec.Writing());
  // WriteFrame answers false here with no sequence open, and also for frames that are written, so
  // its answer does not tell the two apart.
  EXPECT_FALSE(codec.WriteFrame(FilledImage(4, 4, kQtRed).Get(), 0, 1, nullptr));
  EXPECT_EQ(codec.CloseSequence(), 0);
  EXPECT_EQ(ZcReadTestFile(path), "kept");
}

TEST(QtWriterTest, ASequenceWithoutSettingsIsSixtyFramesOfVgaAtThirty) {
  MovieServicesScope scope;
  ZqMovieServicesDouble& services = scope.Services();
  CodecChoiceScope program;
  ZcTempFolder folder;
  const std::string path = folder.File("sequence.mov");
  // Remembered before the codec draws anything, to check at the end that the drawing port was put
  // back.
  const CGrafPtr screen = services.CurrentPort();
  {
    ZcCodecQt codec;
    ASSERT_FALSE(codec.BeginSequenceWrite(ZcString(path.c_str()), nullptr));
    EXPECT_TRUE(codec.SequenceOpen());
    EXPECT_TRUE(codec.Writing());
    // 60 frames at 30 a second are 2 seconds, and 2 x 600 units make 1200.
    EXPECT_DOUBLE_EQ(codec.DurationUnits(), 1200.0);
    ASSERT_NE(codec.FrameImage(), nullptr);
    EXPECT_EQ(codec.FrameImage()->GetSizePoint(), ZcPoint(640, 480));
    // The dialog's settings: best depth not offered, a rate of 0 allowed,
    // the rate preset at 30.
    EXPECT_EQ(services.CompressorPreferences(), (0x12 & ~0x10) | 0x4);
    // The rate is a 16.16 fixed-point number, so 30 frames a second is 30 << 16, or 1966080.
    EXPECT_EQ(services.CompressorTemporalSettings().frameRate, 30 << 16);
    EXPECT_EQ(services.CallsNamed("SCSetTestImagePixMap").at(0).args.back(), 2);
    EXPECT_EQ(services.CallsNamed("SCDefaultPixMapSettings").at(0).args.back(), 1);
    const std::vector<int64_t> create = services.CallsNamed("CreateMovieFile").at(0).args;
    // The flags have their top bit set and are recorded as a negative 32-bit number. Without the
    // cast the expected value would be widened as a positive one and never match.
    EXPECT_EQ(create, (std::vector<int64_t>{0x54564F44, -1, static_cast<int32_t>(0x90000000u)}));
    const std::vector<int64_t> track = services.CallsNamed("NewMovieTrack").at(0).args;
    // The first argument, the movie itself, is skipped. Width and height are 16.16 fixed-point
    // numbers, and the last value is the volume, 0.
    EXPECT_EQ(std::vector<int64_t>(track.begin() + 1, track.end()), (std::vector<int64_t>{640 << 16, 480 << 16, 0}));
    const std::vector<int64_t> matrix = services.CallsNamed("SetMovieMatrix").at(0).args;
    // This is the identity matrix. Its first two columns are 16.16 numbers, where 1 is 0x10000,
    // and its last column is 2.30, where 1 is 0x40000000.
    EXPECT_EQ(std::vector<int64_t>(matrix.begin() + 1, matrix.end()),
              (std::vector<int64_t>{0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000}));
    EXPECT_EQ(services.CallsNamed("NewHandle").at(0).args, std::vector<int64_t>{86});

    // Only 3 of the 60 planned frames are written. Each still lasts 1200 / 60 = 20 units, so the
    // media ends up 60 units long rather than 1200.
    for (int frame = 0; frame < 3; ++frame) {
      EXPECT_FALSE(codec.WriteFrame(FilledImage(640, 480, kQtBlue).Get(), frame, 60, nullptr));
    }
    EXPECT_EQ(codec.CloseSequence(), 0);
    EXPECT_FALSE(codec.SequenceOpen());
    EXPECT_FALSE(codec.Writing());
    EXPECT_EQ(codec.FrameImage(), nullptr);
    EXPECT_EQ(codec.CloseSequence(), 0);  // twice: nothing more
  }
  EXPECT_EQ(SampleDurations(services), (std::vector<int64_t>{20, 20, 20}));
  const std::vector<ZqRecordedCall> samples = services.CallsNamed("AddMediaSample");
  EXPECT_EQ(samples[0].args[3], ZqMovieServicesDouble::CompressedSize(1));
  EXPECT_EQ(samples[0].args[7], 0);  // the key frame
  // Argument 7 holds the sample flags: 0 marks a sample that can be shown by itself, 1 one that
  // depends on earlier samples.
  EXPECT_EQ(samples[1].args[7], 1);
  EXPECT_EQ(SeenPixel(services, 1, 640, 320, 240), kSeenBlue);
  // Finished: the media inserted for its whole length, the movie stored.
  EXPECT_EQ(services.CallsNamed("InsertMediaIntoTrack").at(0).args[3], 60);
  EXPECT_EQ(services.CallCount("AddMovieResource"), 1);
  EXPECT_EQ(services.CallCount("SCCompressSequenceEnd"), 1);
  EXPECT_EQ(services.OpenHandles(), 0);
  EXPECT_EQ(services.OpenWorlds(), 0);
  EXPECT_EQ(services.OpenComponents(), 0);
  EXPECT_EQ(services.OpenMovies(), 0);
  EXPECT_EQ(services.OpenFiles(), 0);
  EXPECT_EQ(services.CurrentPort(), screen);
}

TEST(QtWriterTest, ThePlaceholderHasTheSettingsSizeAndCrossesInGreen) {
  MovieServicesScope scope;
  ZqMovieServicesDouble& services = scope.Services();
  CodecChoiceScope program;
  ZcTempFolder folder;
  ZcStreamingInfo settings;  // the image stays null
  // With an odd side the two diagonals share exactly one pixel, (4, 4), which shows which of them
  // is drawn last.
  settings.frameSize = ZcPoint(9, 9);
  settings.frameCount = 1;
  ZcCodecQt codec;
  ASSERT_FALSE(codec.BeginSequenceWrite(ZcString(folder.File("cross.mov").c_str()), &settings));
  // The settings give no rate. One frame lasting 20 units, 600 / 30, shows that 30 a second is
  // used.
  EXPECT_DOUBLE_EQ(codec.DurationUnits(), 20.0);
  ASSERT_NE(codec.FrameImage(), nullptr);
  // Returns blue, green, red, to compare with the kSeen values. It asks the codec for its image at
  // each call, so it must not be used after CloseSequence, when FrameImage is null.
  const auto colour = [&](int32_t x, int32_t y) {
    const ZcRgba32Pixel pixel = codec.FrameImage()->GetPixelRgba32(x, y);
    return std::vector<int>{pixel.blue, pixel.green, pixel.red};
  };
  EXPECT_EQ(colour(0, 0), kSeenRed);
  EXPECT_EQ(colour(8, 8), kSeenRed);
  EXPECT_EQ(colour(0, 8), kSeenGreen);
  EXPECT_EQ(colour(8, 0), kSeenGreen);
  EXPECT_EQ(colour(4, 4), kSeenGreen);  // where they cross
  EXPECT_EQ(colour(1, 2), kSeenBlack);
  codec.CloseSequence();
  EXPECT_EQ(services.OpenHandles(), 0);
}

TEST(QtWriterTest, FramesAreCutOrLeftOverAndAllLastTheSame) {
  struct Case {
    const char* name;
    // Sets the length of a frame through the settings, and is also passed to WriteFrame as the
    // total, however many frames really follow.
    int32_t planned;
    int written;
  };
  for (const Case& c : {Case{"as planned", 4, 4}, Case{"more", 4, 6}, Case{"fewer", 4, 2}}) {
    SCOPED_TRACE(c.name);
    MovieServicesScope scope;
    ZqMovieServicesDouble& services = scope.Services();
    CodecChoiceScope program;
    ZcTempFolder folder;
    ZcStreamingInfo settings;
    settings.frameSize = ZcPoint(4, 4);
    settings.frameCount = c.planned;
    settings.frameRate = 2.0;  // two seconds: 1200 units, 300 a frame
    ZcPtr<ZcImage> first = FilledImage(4, 4, kQtRed);
    settings.frameImage = first;
    ZcCodecQt codec;
    ASSERT_FALSE(codec.BeginSequenceWrite(ZcString(folder.File("frames.mov").c_str()), &settings));
    // A larger frame is cut, a smaller one leaves the previous frame around it.
    for (int frame = 0; frame < c.written; ++frame) {
      // Even frames are 6x6 and red, odd ones 2x2 and blue, while the movie is 4x4.
      const bool large = frame % 2 == 0;
      codec.WriteFrame(FilledImage(large ? 6 : 2, large ? 6 : 2, large ? kQtRed : kQtBlue).Get(), frame, c.planned,
                       nullptr);
    }
    codec.CloseSequence();
    // The length of a frame comes from the plan and is not stretched or squeezed to fit: 6 frames
    // make 1800 units and 2 make 600, though 1200 were planned.
    EXPECT_EQ(SampleDurations(services), std::vector<int64_t>(static_cast<size_t>(c.written), 300));
    EXPECT_EQ(services.CallsNamed("InsertMediaIntoTrack").at(0).args[3], 300 * c.written);
    EXPECT_EQ(SeenPixel(services, 1, 4, 3, 3), kSeenRed);
    // (1, 1) lies inside the 2x2 blue frame. (3, 3) lies outside it and keeps the red of the frame
    // before.
    EXPECT_EQ(SeenPixel(services, 2, 4, 1, 1), kSeenBlue);
    EXPECT_EQ(SeenPixel(services, 2, 4, 3, 3), kSeenRed);
  }
}

TEST(QtWriterTest, ACancelledDialogOrAFailedStartLeavesTheFileAndNothingOpen) {
  struct Case {
    const char* failing;  // null: the dialog is cancelled
    // False only skips the check of the file's content: from CreateMovieFile on, the old file may
    // already have been replaced.
    bool fileKept;
  };
  const Case cases[] = {
      {nullptr, true},
      {"OpenDefaultComponent", true},
      {"SCGetInfo", true},
      {"CreateMovieFile", false},
      {"NewMovieTrack", false},
      {"NewTrackMedia", false},
      {"NewHandle", false},
      {"BeginMediaEdits", false},
      {"SCCompressSequenceBegin", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing ? c.failing : "cancelled");
    MovieServicesScope scope;
    ZqMovieServicesDouble& services = scope.Services();
    CodecChoiceScope program;
    ZcShellCapture shell;
    ZcTempFolder folder;
    const std::string path = folder.File("old.mov");
    ZcWriteTestFile(path, "an older movie");
    services.AddFile(path, ZqFileScript());
    if (c.failing) {
      // The failure or the cancelling has to be set before the codec starts, as BeginSequenceWrite
      // runs through all these calls at once.
      services.FailCall(c.failing);
    } else {
      services.SetDialogCancelled(true);
    }
    {
      ZcCodecQt codec;
      EXPECT_TRUE(codec.BeginSequenceWrite(ZcString(path.c_str()), nullptr));
      EXPECT_FALSE(codec.SequenceOpen());
      EXPECT_FALSE(codec.Writing());
      EXPECT_FALSE(codec.WriteFrame(FilledImage(4, 4, kQtRed).Get(), 0, 1, nullptr));
    }
    EXPECT_EQ(services.CallCount("AddMediaSample"), 0);
    if (c.fileKept) {
      EXPECT_EQ(ZcReadTestFile(path), "an older movie");
      EXPECT_EQ(services.CallCount("DeleteMovieFile"), 0);
    }
    // A sequence that cannot start reports it by its answer alone. It shows no message, unlike a
    // failed save through Write.
    EXPECT_TRUE(shell.Shown().empty());
    EXPECT_EQ(services.OpenHandles(), 0);
    EXPECT_EQ(services.OpenWorlds(), 0);
    EXPECT_EQ(services.OpenComponents(), 0);
    EXPECT_EQ(services.OpenMovies(), 0);
    EXPECT_EQ(services.OpenFiles(), 0);
  }
}

TEST(QtWriterTest, SettingsThatCannotMakeAMovieAreRefusedBeforeTheDialog) {
  MovieServicesScope scope;
  ZcTempFolder folder;
  struct Case {
    const char* name;
    int32_t frames;
    double rate;
    ZcPoint size;
  };
  // Each case spoils one setting and leaves the others usable. 40000 is past 32767, the largest
  // coordinate a QuickTime Rect can hold.
  for (const Case& c : {Case{"no frames", 0, 30.0, ZcPoint(8, 8)}, Case{"a rate of 0", 10, 0.0, ZcPoint(8, 8)},
                        Case{"a negative rate", 10, -5.0, ZcPoint(8, 8)}, Case{"too wide", 10, 30.0, ZcPoint(40000, 8)},
                        Case{"no height", 10, 30.0, ZcPoint(8, 0)}}) {
    ZcStreamingInfo settings;
    settings.frameCount = c.frames;
    settings.frameRate = c.rate;
    settings.frameSize = c.size;
    ZcCodecQt codec;
    EXPECT_TRUE(codec.BeginSequenceWrite(ZcString(folder.File("x.mov").c_str()), &settings)) << c.name;
    // The services are shared by all the cases, so the count adds up: one case reaching the
    // component would fail the later ones too.
    EXPECT_EQ(scope.Services().CallCount("OpenDefaultComponent"), 0) << c.name;
  }
}

TEST(QtWriterTest, ACodecDestroyedWhileWritingFinishesTheMovie) {
  MovieServicesScope scope;
  ZqMovieServicesDouble& services = scope.Services();
  CodecChoiceScope program;
  ZcTempFolder folder;
  {
    ZcCodecQt codec;
    ASSERT_FALSE(codec.BeginSequenceWrite(ZcString(folder.File("left.mov").c_str()), nullptr));
    // The block ends without CloseSequence, so the checks below depend on the codec's destructor
    // to end the edits, store the movie and release everything.
    codec.WriteFrame(FilledImage(640, 480, kQtRed).Get(), 0, 60, nullptr);
  }
  EXPECT_EQ(services.CallCount("EndMediaEdits"), 1);
  EXPECT_EQ(services.CallCount("AddMovieResource"), 1);
  EXPECT_EQ(services.OpenFiles(), 0);
  EXPECT_EQ(services.OpenComponents(), 0);
  EXPECT_EQ(services.OpenHandles(), 0);
}

// --- Saving as the numbered clip -------------------------------------------------------

TEST(QtWriterTest, ASaveWritesTheNumberedClipAndNamesEachFailure) {
  struct Case {
    const char* failing;  // null: none
    const char* alert;    // null: none
    bool stored;          // AddMovieResource called
    bool answer;
  };
  // Once the file is created, a later failure still leads to storing the movie, yet the save
  // answers false. A failing AddMovieResource counts as stored because the call was made.
  const Case cases[] = {
      {nullptr, nullptr, true, true},
      {"CreateMovieFile", "CreateMovieFile error", false, false},
      {"NewTrackMedia", "NewTrackMedia error", true, false},
      {"CompressImage", "CompressImage error", true, false},
      {"AddMovieResource", "AddMovieResource error", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing ? c.failing : "whole");
    MovieServicesScope scope;
    ZqMovieServicesDouble& services = scope.Services();
    CodecChoiceScope program;
    QtLayoutTexts shell;
    ZcTempFolder folder;
    const std::string path = folder.File("clip.mov");
    ZcWriteTestFile(path, "replaced");
    services.AddFile(path, ZqFileScript());
    if (c.failing) services.FailCall(c.failing);
    ZcCodecQt codec;
    ZcFileStream stream{ZcString(path.c_str())};
    ZcPtr<ZcStreamingInfo> info;
    // The object to save is null even in the case that succeeds: the clip's frames come from the
    // codec itself.
    EXPECT_EQ(codec.Write(stream, nullptr, info, nullptr), c.answer);
    if (c.alert) {
      // Exactly one message is expected, so the steps that still run after a failure must not add
      // alerts of their own.
      ASSERT_EQ(shell.ShownMessages().size(), 1u);
      EXPECT_EQ(shell.ShownMessages()[0].title.Std(), c.alert);
    } else {
      EXPECT_TRUE(shell.ShownMessages().empty());
    }
    EXPECT_EQ(services.CallCount("AddMovieResource"), c.stored ? 1 : 0);
    if (c.stored) {
      const ZqRecordedCall store = services.CallsNamed("AddMovieResource")[0];
      EXPECT_EQ(store.args[2], -1);  // in the file's data
      EXPECT_EQ(store.text, path);
      const std::vector<int64_t> create = services.CallsNamed("CreateMovieFile").at(0).args;
      // The second argument is -2 here but -1 for a sequence, so the two tests cannot share one
      // expected list.
      EXPECT_EQ(create, (std::vector<int64_t>{0x54564F44, -2, static_cast<int32_t>(0x90000000u)}));
      EXPECT_EQ(services.CallCount("NewMovieTrack"), 1);
    }
    if (!c.failing) {
      EXPECT_EQ(services.CallCount("AddMediaSample"), 24);
      EXPECT_EQ(ZcReadTestFile(path), "");  // the services wrote the file anew
    }
    // The codec is still alive at this point, so Write itself must have released everything,
    // without help from the destructor.
    EXPECT_EQ(services.OpenHandles(), 0);
    EXPECT_EQ(services.OpenWorlds(), 0);
    EXPECT_EQ(services.OpenMovies(), 0);
    EXPECT_EQ(services.OpenFiles(), 0);
  }
}

}  // namespace
