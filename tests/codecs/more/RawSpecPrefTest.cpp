// The raw file record and the "RawFiles" preference: what the record writes
// and reads back, what its copies share, how it follows its codes, and the
// list field and the preference that keep the records.

#include <gtest/gtest.h>

#include <string>

#include "codecs/more/ZcRawPref.h"
#include "codecs/more/ZcRawSpec.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "tests/app/PrefsTestSupport.h"
#include "tests/codecs/common/support/CodecCorpus.h"

namespace {

// The raw classes registered for one test; the registry as it was after.
class RawClassesScope {
 public:
  // The snapshot member is built before this body runs, so it holds the registry as it stood
  // before the two registrations below.
  RawClassesScope() {
    ZcRawSpec::RegisterClass(true);
    ZcRawPref::RegisterClass(true);
  }

 private:
  ZcClassRegistrySnapshot m_Registry;
};

// The object-file text of `object` with the object table on (records that
// stand twice are written once).
std::string IndexedObjectFileText(ZcStreamable* object) {
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>();
  ZcCodecZst codec;
  ZcPtr<ZcStreamingInfo> info;
  codec.Write(*stream, object, info, nullptr);
  // The length is passed explicitly because the stream's block is counted bytes; nothing here
  // relies on a closing NUL.
  return std::string(reinterpret_cast<const char*>(stream->Block()), stream->GetSize());
}

// Gives null both when nothing was read and when the object is of another class, so callers assert
// on the result before using it.
ZcPtr<ZcRawSpec> ReadSpec(const std::string& text) {
  ZcPtr<ZcStreamable> object = ReadObjectFileText(text);
  return ZcPtr<ZcRawSpec>(dynamic_cast<ZcRawSpec*>(object.Get()));
}

// The field block of a record's text: what stands between its braces.
std::string FieldBlock(const std::string& text) {
  // The first opening and the last closing brace are taken, so inner blocks stay whole. Text
  // without braces gives "?", which keeps it apart from a record with an empty block.
  const size_t open = text.find('{');
  const size_t close = text.rfind('}');
  if (open == std::string::npos || close == std::string::npos) return "?";
  std::string inside = text.substr(open + 1, close - open - 1);
  std::string kept;
  // Whitespace is dropped inside quoted strings too, so an expected block has to be written
  // without any.
  for (const char c : inside) {
    if (c != '\r' && c != '\n' && c != '\t' && c != ' ') kept += c;
  }
  return kept;
}

// The search resumes one character after each match, so overlapping matches count: "aa" stands
// twice in "aaa". `part` must not be empty, or every position would count.
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(RawSpecTest, ADefaultRecordWritesNothingAndReadsBackTheSame) {
  RawClassesScope classes;
  ZcRawSpec spec;
  EXPECT_EQ(spec.Path.Value().Std(), "");
  EXPECT_EQ(spec.Type.Value(), RawRgb);
  EXPECT_EQ(spec.Order.Value(), RawInterleaved);
  EXPECT_EQ(spec.Depth.Value(), 8);
  EXPECT_EQ(spec.Offset.Value(), 0);
  EXPECT_EQ(spec.Wid.Value(), 640);
  EXPECT_EQ(spec.Hgt.Value(), 480);
  EXPECT_EQ(spec.Sz.Value(), 0);
  EXPECT_EQ(spec.Preview(), nullptr);
  const std::string text = ObjectFileText(&spec);
  // With an empty block the text carries no values, so the 640 and 8 read back below come from the
  // new record's own defaults.
  EXPECT_EQ(FieldBlock(text), "");
  const ZcPtr<ZcRawSpec> back = ReadSpec(text);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Wid.Value(), 640);
  EXPECT_EQ(back->Depth.Value(), 8);
}

TEST(RawSpecTest, FieldsAwayFromTheirDefaultsAreWrittenAsNumbersAndTheImageNever) {
  RawClassesScope classes;
  CodecChoiceScope program;  // the image classes
  struct Case {
    const char* name;
    void (*change)(ZcRawSpec&);
    const char* block;
  };
  // The first case assigns 640, the default, and still expects an empty block: what decides is the
  // value, not whether the field was set. The lambdas capture nothing, which lets them convert to
  // the plain function pointer in `change`.
  const Case cases[] = {
      {"width 640", [](ZcRawSpec& s) { s.Wid = 640; }, ""},
      {"width 256", [](ZcRawSpec& s) { s.Wid = 256; }, "Wid(256)"},
      {"type, order, depth",
       [](ZcRawSpec& s) {
         s.Type = RawGray;
         s.Order = RawLineInterleaved;
         s.Depth = 16;
       },
       "Type(2)Order(1)Depth(16)"},
      {"size", [](ZcRawSpec& s) { s.Sz = 196608; }, "Sz(196608)"},
      {"path and offset",
       [](ZcRawSpec& s) {
         s.Path.SetValue(ZcString("/pictures/a.raw"));
         s.Offset = -5;
       },
       "Path(\"/pictures/a.raw\")Offset(-5)"},
  };
  for (const Case& c : cases) {
    ZcRawSpec spec;
    c.change(spec);
    // Every case carries a preview, so the exact comparison of the block below would show any
    // trace of it in the text.
    spec.SetPreview(ZcPtr<ZcImage>::Adopt(CreateImageOfType(2, 2, 24, ZcFourCC("RG24"), false, 0, nullptr)));
    const std::string text = ObjectFileText(&spec);
    EXPECT_EQ(FieldBlock(text), c.block) << c.name;
    const ZcPtr<ZcRawSpec> back = ReadSpec(text);
    ASSERT_NE(back, nullptr) << c.name;
    // Writing the record again and comparing the whole text checks all the stored fields at once,
    // including those left out as defaults.
    EXPECT_EQ(ObjectFileText(back.Get()), text) << c.name;
    EXPECT_EQ(back->Preview(), nullptr) << c.name;
  }
  // A stored type the enumeration does not name is kept as it stands.
  const ZcPtr<ZcRawSpec> seven = ReadSpec("ZSTT Contents(Object) Version(1.0)\r\nZcRawSpec { Type(7) }\r\nEND");
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(static_cast<int>(seven->Type.Value()), 7);
  EXPECT_EQ(FieldBlock(ObjectFileText(seven.Get())), "Type(7)");
}

TEST(RawSpecTest, ACopySharesThePreviewAndFollowsTheSameCodes) {
  CodecChoiceScope program;
  ZcRawSpec spec;
  spec.Path.SetValue(ZcString("/a.raw"));
  spec.Type = RawRgba;
  spec.Order = RawPlanar;
  spec.Depth = 16;
  spec.Offset = 1024;
  spec.Wid = 3;
  spec.Hgt = 4;
  spec.Sz = 99;
  spec.SetPreview(ZcPtr<ZcImage>::Adopt(CreateImageOfType(3, 4, 24, ZcFourCC("RG24"), false, 0, nullptr)));
  // Duplicate hands over a new object, which Adopt takes ownership of.
  const ZcPtr<ZcRawSpec> copy = ZcPtr<ZcRawSpec>::Adopt(spec.Duplicate());
  EXPECT_EQ(ObjectFileText(copy.Get()), ObjectFileText(&spec));
  // The addresses are compared, not the pixels: both records must point to one image.
  EXPECT_EQ(copy->Preview().Get(), spec.Preview().Get());
  EXPECT_EQ(copy->Wid.EventCode(), ZcFourCC("RFsX"));
}

TEST(RawSpecTest, AConnectedRecordTakesAndAnswersItsCodes) {
  ZcRawSpec spec;
  SendEvent("RFsX", Payload<ZcInt32EventData>(300));
  EXPECT_EQ(spec.Wid.Value(), 640);  // disconnected
  spec.ConnectEvents();
  SendEvent("RFsX", Payload<ZcInt32EventData>(300));
  EXPECT_EQ(spec.Wid.Value(), 300);
  // 299.9 must become 299. Rounding would give 300, which is also the value already held, so this
  // one number tells truncation from both rounding and an ignored event.
  SendEvent("RFsX", Payload<ZcFloatEventData>(299.9));
  EXPECT_EQ(spec.Wid.Value(), 299);
  spec.Type = static_cast<ZcRgbType>(200);
  EXPECT_EQ(Describe(QueryEvent("RFco")), "int:200");
  // The text "1" would select RawLineInterleaved if it were parsed as a number. The order stays at
  // its default, while the path field below does accept a text payload.
  SendEvent("RFor", Payload<ZcStringEventData>(ZcString("1")));
  EXPECT_EQ(spec.Order.Value(), RawInterleaved);
  SendEvent("FPth", Payload<ZcStringEventData>(ZcString("/b.raw")));
  EXPECT_EQ(spec.Path.Value().Std(), "/b.raw");

  PrefListener listener({"FPth", "RFco", "RFor", "RFde", "RFof", "RFsX", "RFsY", "FSiz"});
  spec.SendAll();
  // The comparison is exact, so each code must be heard once and in this order, with fields still
  // at their defaults sent as well.
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"FPth=text:/b.raw", "RFco=int:200", "RFor=int:0", "RFde=int:8",
                                                      "RFof=int:0", "RFsX=int:299", "RFsY=int:480", "FSiz=int:0"}));
  spec.DisconnectEvents();
  SendEvent("RFsX", Payload<ZcInt32EventData>(5));
  EXPECT_EQ(spec.Wid.Value(), 299);
}

// --- The list field and the preference ------------------------------------------------------

using RawPrefTest = PrefsTest;

ZcPtr<ZcRawSpec> SpecOfWidth(int32_t width) {
  ZcPtr<ZcRawSpec> spec = ZcMake<ZcRawSpec>();
  spec->Wid = width;
  return spec;
}

TEST_F(RawPrefTest, TheListIsCreatedOnceUnderItsExactKey) {
  RawClassesScope classes;
  // This key differs from "RawFiles" only in case. A lookup that ignored case would find this
  // preference and create no new one.
  ZcRawPref* other = Add<ZcRawPref>("rawfiles", "ZcRawPref");
  ASSERT_NE(other, nullptr);
  // Clears any mark left by the setup, so the check below sees only what GetRawSpecList did.
  Store().ClearChanged();
  ZcSerialRawSpecList& list = GetRawSpecList();
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(Store().StoreMarkedChanged());
  ZcRawPref* pref = ZcPrefCast<ZcRawPref>(Store().FindPref(ZcString("RawFiles")));
  ASSERT_NE(pref, nullptr);
  EXPECT_NE(pref, other);
  EXPECT_EQ(pref->GetEventCode(), kNilID);
  // The function returns the preference's own field, so a record pushed through `list` is at once
  // held by `pref`.
  EXPECT_EQ(&pref->RawSpecs, &list);
  Store().ClearChanged();
  EXPECT_EQ(&GetRawSpecList(), &list);
  EXPECT_FALSE(Store().StoreMarkedChanged());
  // Empty, it stays out of the file; a list field on its own writes nothing.
  EXPECT_TRUE(pref->IsAllDefault());
  list.push_back(SpecOfWidth(256));
  EXPECT_FALSE(pref->IsAllDefault());
}

TEST_F(RawPrefTest, RecordsAreWrittenOnceEachAndReadBackAfterThoseHeld) {
  RawClassesScope classes;
  ZcPtr<ZcRawPref> pref = ZcMake<ZcRawPref>();
  pref->SetKey(ZcString("RawFiles"));
  const ZcPtr<ZcRawSpec> first = SpecOfWidth(256);
  pref->RawSpecs.push_back(first);
  pref->RawSpecs.push_back(SpecOfWidth(128));
  pref->RawSpecs.push_back(first);  // the same record twice
  const std::string text = IndexedObjectFileText(pref.Get());
  EXPECT_EQ(Occurrences(text, "RawSpecs"), 1u);
  // The first "ZcRawSpec(0)" stands with the record's fields and the second only refers back to
  // it, which is why "Wid(256)" appears once.
  EXPECT_EQ(Occurrences(text, "ZcRawSpec(0)"), 2u);
  EXPECT_EQ(Occurrences(text, "ZcRawSpec(1)"), 1u);
  EXPECT_EQ(Occurrences(text, "Wid(256)"), 1u);

  const ZcPtr<ZcStreamable> read = ReadObjectFileText(text);
  // `back` is a plain pointer into the object that `read` owns, so `read` has to outlive it.
  const auto* back = dynamic_cast<ZcRawPref*>(read.Get());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->RawSpecs.size(), 3u);
  EXPECT_EQ(back->RawSpecs[0]->Wid.Value(), 256);
  EXPECT_EQ(back->RawSpecs[1]->Wid.Value(), 128);
  // The back reference must yield the same object again, not a second record with equal fields.
  EXPECT_EQ(back->RawSpecs[2].Get(), back->RawSpecs[0].Get());

  // A second block appends to the records the first gave; an unregistered
  // entry and an entry of another class are passed over.
  ZcDebugReportCapture reports;
  const ZcPtr<ZcStreamable> mixed = ReadObjectFileText(
      "ZSTT Contents() Version(1.0)\r\nZcRawPref\r\n{\r\n\tObj(RawFiles)\r\n\tRawSpecs\r\n\t{\r\n"
      "\t\tZcRawSpec { Wid(7) }\r\n\t}\r\n\tRawSpecs\r\n\t{\r\n\t\tZcRawSpec { Wid(11) }\r\n"
      "\t\tZcNoSuchThing { Wid(12) }\r\n\t\tZcStringPref { Obj(x) }\r\n\t\tZcRawSpec { Wid(13) }\r\n\t}\r\n}\r\nEND");
  const auto* holder = dynamic_cast<ZcRawPref*>(mixed.Get());
  ASSERT_NE(holder, nullptr);
  // Five entries stand in the two blocks; the widths 7, 11 and 13 remain, in file order, and the
  // entry after the two skipped ones is still read.
  ASSERT_EQ(holder->RawSpecs.size(), 3u);
  EXPECT_EQ(holder->RawSpecs[0]->Wid.Value(), 7);
  EXPECT_EQ(holder->RawSpecs[1]->Wid.Value(), 11);
  EXPECT_EQ(holder->RawSpecs[2]->Wid.Value(), 13);
}

TEST_F(RawPrefTest, ACopySharesTheRecords) {
  ZcRawPref pref;
  pref.SetKey(ZcString("RawFiles"));
  pref.RawSpecs.push_back(SpecOfWidth(64));
  const ZcPtr<ZcRawPref> copy = ZcPtr<ZcRawPref>::Adopt(pref.Duplicate());
  ASSERT_EQ(copy->RawSpecs.size(), 1u);
  EXPECT_EQ(copy->GetKey().Std(), "RawFiles");
  // Changing 64 to 65 through the copy must show in the original, since both lists point to the
  // same record.
  copy->RawSpecs[0]->Wid = 65;
  EXPECT_EQ(pref.RawSpecs[0]->Wid.Value(), 65);
  // The copied list must keep its field name, the word that heads its block in the file.
  EXPECT_EQ(copy->RawSpecs.GetName().Std(), "RawSpecs");
}

}  // namespace
