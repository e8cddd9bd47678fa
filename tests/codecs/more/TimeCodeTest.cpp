// The time code and the track and video settings: their values when new,
// the records they write into object files and read back, and their copies.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "codecs/more/ZcTimeCode.h"
#include "codecs/more/ZcTrackSpec.h"
#include "tests/app/PrefsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The classes of this file registered for one test; the registry as it was
// after.
class TimeCodeClassesScope {
 public:
  // The snapshot member is built before this body runs, so it holds the registry without the three
  // classes. The argument true is what makes each hook register its class; with false it adds
  // nothing.
  TimeCodeClassesScope() {
    ZcTimeCode::RegisterClass(true);
    ZcTrackSpec::RegisterClass(true);
    ZcVideoSpec::RegisterClass(true);
  }

 private:
  ZcClassRegistrySnapshot m_Registry;
};

// The object file's text from the record of its root object to the end
// marker, line ends as written.
std::string RecordOf(ZcStreamable* object) {
  // The class name is searched from the front and END from the back, so an END inside a written
  // value does not cut the record short. The line end before the marker stays in the result, which
  // is why expected records close with \r\n.
  const std::string file = ObjectFileText(object);
  const size_t start = file.find(object->GetClassName().Std());
  const size_t end = file.rfind("END");
  // The question mark makes a comparison with an expected record fail, and the whole file after it
  // appears in the failure message.
  if (start == std::string::npos || end == std::string::npos || end < start) return "?" + file;
  return file.substr(start, end - start);
}

// The object read from an object file whose root record is `record`.
ZcPtr<ZcStreamable> ReadRecord(const std::string& record) {
  // A record taken from RecordOf already ends in a line end, so the one added here leaves an empty
  // line before END, which the reader has to accept.
  return ReadObjectFileText("ZSTT Contents(Test) Version(1.0)\r\n" + record + "\r\nEND");
}

ZcPtr<ZcTimeCode> ReadTimeCode(const std::string& block) {
  ZcPtr<ZcStreamable> object = ReadRecord("ZcTimeCode " + block);
  // The cast gives null when nothing was read or the object is of another class, so callers assert
  // the result before using it. `object` keeps its own reference until the return, hence the plain
  // constructor here and not Adopt.
  return ZcPtr<ZcTimeCode>(dynamic_cast<ZcTimeCode*>(object.Get()));
}

// The fifteen values of a time code, for comparing two.
std::string TimeCodeValues(const ZcTimeCode& code) {
  // Mode and the two separators are cast to int so that they print as numbers: 'I' becomes 73 and
  // '.' becomes 46. The three show flags run together as one group. FrameDuration is not among the
  // values, so tests that care about it compare it separately.
  return std::to_string(static_cast<int>(code.Mode.Value())) + " " + std::to_string(code.Rate.Value()) + " " +
         std::to_string(code.Frame.Value()) + " " + std::to_string(code.Time.Value()) + " " +
         code.Smpte.Value().StdCopy() + " " + std::to_string(code.ShowHr.Value()) +
         std::to_string(code.ShowMn.Value()) +
         std::to_string(code.ShowMi.Value()) + " " + std::to_string(code.Hours.Value()) + ":" +
         std::to_string(code.Minutes.Value()) + ":" + std::to_string(code.Seconds.Value()) + ":" +
         std::to_string(code.Frames.Value()) + ":" + std::to_string(code.Millis.Value()) + " " +
         std::to_string(static_cast<int>(code.FrameSep.Value())) + " " +
         std::to_string(static_cast<int>(code.MilliSep.Value()));
}

TEST(TimeCodeTest, ANewTimeCodeHoldsItsDefaultsAndWritesAnEmptyBlock) {
  TimeCodeClassesScope classes;
  ZcTimeCode code;
  EXPECT_EQ(code.Mode.Value(), 'I');
  EXPECT_EQ(code.Rate.Value(), 30.0);
  EXPECT_EQ(code.FrameDuration, 1.0 / 30.0);
  // The two spaces in a row stand around the empty SMPTE text, and 110 means that hours and
  // minutes are shown and milliseconds are not.
  EXPECT_EQ(TimeCodeValues(code), "73 30.000000 0 0.000000  110 0:0:0:0:0 46 46");
  EXPECT_EQ(code.FieldCount(), 15u);
  const char* keywords[] = {"Mode",  "Rate",    "Frame",   "Time",   "SMPTE",  "ShowHr",   "ShowMn",  "ShowMi",
                            "Hours", "Minutes", "Seconds", "Frames", "Millis", "FrameSep", "MilliSep"};
  // Compares by position, so the order of the fields is fixed as well as their spelling. The
  // keyword may differ from the member's name, as SMPTE does from Smpte.
  for (uint32_t i = 0; i < code.FieldCount(); ++i) EXPECT_EQ(code.FieldAt(i)->GetName().Std(), keywords[i]);
  // The answer is false even for a new time code, yet no field is written and the record is still
  // an empty block.
  EXPECT_FALSE(code.IsAllDefault());
  EXPECT_TRUE(code.IsCompact());
  EXPECT_EQ(code.GetClassName().Std(), "ZcTimeCode");
  EXPECT_EQ(RecordOf(&code), "ZcTimeCode { }\r\n");
}

TEST(TimeCodeTest, EachValueIsWrittenInItsFormAndReadBack) {
  TimeCodeClassesScope classes;
  // Each row changes one field, gives the text expected in the record, and reads the same field
  // back as text. Mode is written as a character when it is a letter such as Q, else as a signed
  // number: 0xE9 is 233, written as 233 - 256 = -23 and read back as 233. The separators are
  // written as numbers although they are printable, so ':' gives 58.
  const struct {
    void (*change)(ZcTimeCode&);
    const char* written;
    std::string (*value)(const ZcTimeCode&);
    const char* expected;
  } cases[] = {
      {[](ZcTimeCode& c) { c.Rate = 25.0; }, "Rate(25)",
       [](const ZcTimeCode& c) { return std::to_string(c.Rate.Value()); }, "25.000000"},
      {[](ZcTimeCode& c) { c.Mode = static_cast<ZcVideoTimeMode>('Q'); }, "Mode(Q)",
       [](const ZcTimeCode& c) { return std::to_string(static_cast<int>(c.Mode.Value())); }, "81"},
      {[](ZcTimeCode& c) { c.Mode = static_cast<ZcVideoTimeMode>(7); }, "Mode(7)",
       [](const ZcTimeCode& c) { return std::to_string(static_cast<int>(c.Mode.Value())); }, "7"},
      {[](ZcTimeCode& c) { c.Mode = static_cast<ZcVideoTimeMode>(0xE9); }, "Mode(-23)",
       [](const ZcTimeCode& c) { return std::to_string(static_cast<int>(c.Mode.Value())); }, "233"},
      {[](ZcTimeCode& c) { c.FrameSep = ':'; }, "FrameSep(58)",
       [](const ZcTimeCode& c) { return std::string(1, c.FrameSep.Value()); }, ":"},
      {[](ZcTimeCode& c) { c.MilliSep = ','; }, "MilliSep(44)",
       [](const ZcTimeCode& c) { return std::string(1, c.MilliSep.Value()); }, ","},
      {[](ZcTimeCode& c) { c.ShowHr = false; }, "ShowHr(N)",
       [](const ZcTimeCode& c) { return std::to_string(c.ShowHr.Value()); }, "0"},
      {[](ZcTimeCode& c) { c.ShowMi = true; }, "ShowMi(Y)",
       [](const ZcTimeCode& c) { return std::to_string(c.ShowMi.Value()); }, "1"},
      {[](ZcTimeCode& c) { c.Smpte = ZcString("01:02:03:04"); }, "SMPTE(\"01:02:03:04\")",
       [](const ZcTimeCode& c) { return c.Smpte.Value().StdCopy(); }, "01:02:03:04"},
      {[](ZcTimeCode& c) { c.Frames = -12; }, "Frames(-12)",
       [](const ZcTimeCode& c) { return std::to_string(c.Frames.Value()); }, "-12"},
      {[](ZcTimeCode& c) { c.Time = 1.5; }, "Time(1.5)",
       [](const ZcTimeCode& c) { return std::to_string(c.Time.Value()); }, "1.500000"},
  };
  // A new time code for each row keeps earlier changes out, so the exact comparison of the record
  // also shows that unchanged fields are left out.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    ZcTimeCode code;
    c.change(code);
    const std::string record = RecordOf(&code);
    EXPECT_EQ(record, std::string("ZcTimeCode { ") + c.written + " }\r\n");
    ZcPtr<ZcStreamable> back = ReadRecord(record);
    auto* read = dynamic_cast<ZcTimeCode*>(back.Get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(c.value(*read), c.expected);
    // Compares all fifteen values, so a token that ended up in a second field as well would show
    // here.
    EXPECT_EQ(TimeCodeValues(*read), TimeCodeValues(code));
    // No rate read changes the frame duration.
    EXPECT_EQ(read->FrameDuration, 1.0 / 30.0);
  }
}

TEST(TimeCodeTest, TokensAreReadAsTheCharacterFieldsTakeThem) {
  TimeCodeClassesScope classes;
  // A word gives its first letter, so Quarter sets Q. A number gives its value as one byte: 0x41
  // is 65, the letter A, and -1 becomes 255. The bare punctuation in these rows gives 0, not the
  // character itself. A field missing from the block keeps its default, as FrameSep does in the
  // first row.
  const struct {
    const char* block;
    int mode;
    int frameSep;
  } cases[] = {
      {"{ Mode(Quarter) }", 'Q', '.'},
      {"{ Mode(0x41) FrameSep(:) }", 'A', 0},
      {"{ Mode(-1) FrameSep(58) }", 255, ':'},
      {"{ Mode(?) FrameSep(z) }", 0, 'z'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    const ZcPtr<ZcTimeCode> code = ReadTimeCode(c.block);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(static_cast<int>(code->Mode.Value()), c.mode);
    // Going through uint8_t keeps the comparison the same whether char is signed or not.
    EXPECT_EQ(static_cast<int>(static_cast<uint8_t>(code->FrameSep.Value())), c.frameSep);
  }
}

TEST(TimeCodeTest, UnknownAndMiscasedNamesAreSkipped) {
  TimeCodeClassesScope classes;
  ZcDebugReportCapture reports;
  // The misspelt rates stand on both sides of the right one, so taking either would leave 12 or 9
  // if Rate did not win. Note has a quoted value with a space in it, and Hours after it shows that
  // the reader skips such a value whole and goes on at the right place.
  const ZcPtr<ZcTimeCode> code =
      ReadTimeCode("{ Bogus(3) rate(12) Rate(24) RATE(9) Frame(5) Note(\"x y\") Hours(2) }");
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->Rate.Value(), 24.0);
  EXPECT_EQ(code->Frame.Value(), 5);
  EXPECT_EQ(code->Hours.Value(), 2);
  EXPECT_EQ(code->Mode.Value(), 'I');
  EXPECT_TRUE(reports.Reports().empty());
}

TEST(TimeCodeTest, FourChangedValuesStayOnTheObjectsLineAndFiveDoNot) {
  TimeCodeClassesScope classes;
  ZcTimeCode code;
  code.Hours = 1;
  code.Minutes = 2;
  code.Seconds = 3;
  code.Frames = 4;
  // Four changed values still fit the compact form, written in field order between braces on the
  // line of the class name.
  EXPECT_EQ(RecordOf(&code), "ZcTimeCode { Hours(1) Minutes(2) Seconds(3) Frames(4) }\r\n");
  code.Millis = 5;
  EXPECT_FALSE(code.IsCompact());
  const std::string record = RecordOf(&code);
  EXPECT_EQ(record.find("ZcTimeCode { "), std::string::npos) << record;
  // Searching backwards from position 0 can match only at the start, so this checks that the class
  // name stands alone on the first line.
  EXPECT_EQ(record.rfind("ZcTimeCode\r\n", 0), 0u) << record;
  EXPECT_NE(record.find("Millis(5)"), std::string::npos) << record;
  // ReadTimeCode puts the class name in front itself, so it is cut off here to avoid having it
  // twice.
  const ZcPtr<ZcTimeCode> back = ReadTimeCode(record.substr(std::string("ZcTimeCode").size()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(TimeCodeValues(*back), TimeCodeValues(code));
}

TEST(TimeCodeTest, DuplicateCopiesEveryValueAndCloneNone) {
  TimeCodeClassesScope classes;
  ZcTimeCode code;
  // All fifteen fields get a value other than their default, so a field that Duplicate missed
  // would differ in the comparison below.
  code.Mode = static_cast<ZcVideoTimeMode>('D');
  code.Rate = 29.97;
  code.Frame = 1800;
  code.Time = 60.06;
  code.Smpte = ZcString("00:01:00;02");
  code.ShowHr = false;
  code.ShowMn = false;
  code.ShowMi = true;
  code.Hours = 1;
  code.Minutes = 2;
  code.Seconds = 3;
  code.Frames = 4;
  code.Millis = 5;
  code.FrameSep = ';';
  code.MilliSep = ',';
  // This does not match the rate of 29.97, so finding 0.5 in the copy shows that the duration was
  // copied and not worked out from the rate.
  code.FrameDuration = 0.5;
  code.SetInstanceName(ZcString("kept"));
  // Adopt takes over the reference that Duplicate hands out, without adding one; the count of 1
  // below confirms it. The instance name is not carried over.
  ZcPtr<ZcTimeCode> copy = ZcPtr<ZcTimeCode>::Adopt(code.Duplicate());
  ASSERT_NE(copy.Get(), &code);
  EXPECT_EQ(TimeCodeValues(*copy), TimeCodeValues(code));
  EXPECT_EQ(copy->FrameDuration, 0.5);
  EXPECT_EQ(copy->RefCount(), 1u);
  EXPECT_TRUE(copy->InstanceName().IsEmpty());
  EXPECT_EQ(copy->FieldCount(), 15u);
  EXPECT_EQ(RecordOf(copy.Get()), RecordOf(&code));
  // Changing the copy must not reach the source, neither for a plain number nor for the text.
  copy->Rate = 50.0;
  copy->Smpte = ZcString("changed");
  EXPECT_EQ(code.Rate.Value(), 29.97);
  EXPECT_EQ(code.Smpte.Value().Std(), "00:01:00;02");

  // Clone gives a new object of the same class with default values, so it cannot stand in for
  // Duplicate where the contents matter.
  ZcPtr<ZcStreamable> clone = ZcPtr<ZcStreamable>::Adopt(code.Clone());
  auto* fresh = dynamic_cast<ZcTimeCode*>(clone.Get());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(TimeCodeValues(*fresh), TimeCodeValues(ZcTimeCode()));
  EXPECT_EQ(fresh->FrameDuration, 1.0 / 30.0);
}

// --- Track and video settings -----------------------------------------------------------------

void FillVideoSpec(ZcVideoSpec& spec) {
  // None of these values is zero, the value in a new object, so one that is lost in copying shows
  // up. INT32_MIN checks that the full range survives.
  spec.point.Set(-3, 4);
  spec.value2 = 2;
  spec.value3 = -3;
  spec.value4 = 4;
  spec.value5 = -5;
  spec.value6 = 250;
  spec.value7 = 7;
  spec.value8 = INT32_MIN;
}

std::string VideoSpecValues(const ZcVideoSpec& spec) {
  return std::to_string(spec.point.x) + "," + std::to_string(spec.point.y) + " " + std::to_string(spec.value2) +
         " " + std::to_string(spec.value3) + " " + std::to_string(spec.value4) + " " + std::to_string(spec.value5) +
         " " + std::to_string(spec.value6) + " " + std::to_string(spec.value7) + " " + std::to_string(spec.value8);
}

TEST(TrackSpecTest, BothAreWrittenAsEmptyBlocksWhateverTheyHold) {
  TimeCodeClassesScope classes;
  ZcVideoSpec video;
  EXPECT_EQ(VideoSpecValues(video), "0,0 0 0 0 0 0 0 0");
  EXPECT_EQ(RecordOf(&video), "ZcVideoSpec { }\r\n");
  FillVideoSpec(video);
  // The filled object gives the same record as the new one, so these values do not survive being
  // saved to an object file.
  EXPECT_EQ(RecordOf(&video), "ZcVideoSpec { }\r\n");
  ZcTrackSpec track;
  EXPECT_EQ(track.FieldCount(), 0u);
  EXPECT_TRUE(track.IsAllDefault());
  EXPECT_EQ(RecordOf(&track), "ZcTrackSpec { }\r\n");
}

TEST(TrackSpecTest, NamedValuesInTheirBlocksAreReadAndIgnored) {
  TimeCodeClassesScope classes;
  // Both captures are set up before the reading starts, so that a message or report caused by the
  // unknown names would be caught and fail the checks at the end.
  ZcShellCapture shell;
  ZcDebugReportCapture reports;
  for (const char* name : {"ZcVideoSpec", "ZcTrackSpec"}) {
    SCOPED_TRACE(name);
    const ZcPtr<ZcStreamable> back = ReadRecord(std::string(name) + " { Width(640) Name(\"clip one\") Rate(25) }");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetClassName().Std(), name);
    // Only the video settings pass this cast; for the plain track settings it gives null and the
    // value check is skipped.
    if (auto* video = dynamic_cast<ZcVideoSpec*>(back.Get())) {
      EXPECT_EQ(VideoSpecValues(*video), "0,0 0 0 0 0 0 0 0");
    }
  }
  EXPECT_TRUE(shell.Shown().empty());
  EXPECT_TRUE(reports.Reports().empty());
}

TEST(TrackSpecTest, DuplicateCopiesTheValuesAndCloneDoesNot) {
  TimeCodeClassesScope classes;
  ZcVideoSpec video;
  FillVideoSpec(video);
  ZcPtr<ZcVideoSpec> copy = ZcPtr<ZcVideoSpec>::Adopt(video.Duplicate());
  ASSERT_NE(copy.Get(), &video);
  EXPECT_EQ(VideoSpecValues(*copy), VideoSpecValues(video));
  EXPECT_EQ(copy->RefCount(), 1u);
  copy->point.Set(9, 9);
  copy->value6 = 1;
  EXPECT_EQ(VideoSpecValues(video), "-3,4 2 -3 4 -5 250 7 -2147483648");
  // Through the track settings' own operation too.
  const ZcTrackSpec& asTrack = video;
  // The call goes through a base class reference and must still yield a full video object, which
  // the cast below proves.
  ZcPtr<ZcTrackSpec> viaTrack = ZcPtr<ZcTrackSpec>::Adopt(asTrack.Duplicate());
  auto* videoCopy = dynamic_cast<ZcVideoSpec*>(viaTrack.Get());
  ASSERT_NE(videoCopy, nullptr);
  EXPECT_EQ(VideoSpecValues(*videoCopy), VideoSpecValues(video));
  // The spare calls take arguments but must leave the values as they were.
  videoCopy->SpareCall1(5, 6);
  videoCopy->SpareCall2(-1, INT32_MAX);
  EXPECT_EQ(VideoSpecValues(*videoCopy), VideoSpecValues(video));

  ZcPtr<ZcStreamable> clone = ZcPtr<ZcStreamable>::Adopt(video.Clone());
  auto* fresh = dynamic_cast<ZcVideoSpec*>(clone.Get());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(VideoSpecValues(*fresh), "0,0 0 0 0 0 0 0 0");

  ZcTrackSpec track;
  ZcPtr<ZcTrackSpec> trackCopy = ZcPtr<ZcTrackSpec>::Adopt(track.Duplicate());
  ASSERT_NE(trackCopy.Get(), &track);
  EXPECT_EQ(trackCopy->GetClassName().Std(), "ZcTrackSpec");
  EXPECT_EQ(trackCopy->RefCount(), 1u);
}

TEST(TrackSpecTest, RegistrationHooksRegisterOnlyAtStartUpAndNeverVeto) {
  // Only a snapshot is taken here, not TimeCodeClassesScope, because the test counts registrations
  // and needs the three classes absent at first.
  ZcClassRegistrySnapshot registry;
  const struct {
    ZcHook hook;
    const char* className;
  } cases[] = {
      {&ZcTrackSpec::RegisterClass, "ZcTrackSpec"},
      {&ZcVideoSpec::RegisterClass, "ZcVideoSpec"},
      {&ZcTimeCode::RegisterClass, "ZcTimeCode"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    const int32_t classes = GetClassRegistry().Size();
    // The hook returns false in both cases, which is the answer that does not veto; the argument
    // alone decides whether a class is added.
    EXPECT_FALSE(c.hook(false));
    EXPECT_EQ(GetClassRegistry().Size(), classes);
    EXPECT_FALSE(c.hook(true));
    // This has to stop the test on failure, because the next line reads the entry at the old size:
    // with 12 classes before, the new one is at index 12.
    ASSERT_EQ(GetClassRegistry().Size(), classes + 1);
    EXPECT_EQ(GetClassRegistry().At(classes).key.Std(), c.className);
    ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString(c.className)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassName().Std(), c.className);
  }
}

}  // namespace
