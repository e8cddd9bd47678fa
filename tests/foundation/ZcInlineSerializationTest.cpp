// The inline body writer (compact and multi-line bodies, line breaks, the
// binary bytes), the body reader (matching by name, unknown names and blocks,
// stray separators, limits) and the event walks of the owner.

#include "foundation/ZcInlineSerialization.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "tests/foundation/SerialSample.h"
#include "tests/foundation/SerialTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// An object with a given number of integer fields, all default 0.
class IntFields : public ZcInlineSerialization {
 public:
  explicit IntFields(int n) {
    fields.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      fields.emplace_back(0, ZcString(std::string(1, static_cast<char>('A' + i))));
      AddField(&fields.back());
    }
  }
  void DoPostRead() override { ++postReads; }
  std::vector<ZcSerialInt32> fields;
  int postReads = 0;
};

// A field whose entry never fits on its object's line (like a list of objects).
class OwnLineField : public ZcSerialField {
 public:
  OwnLineField(const char* name, ZcInlineSerialization* owner) : ZcSerialField(name, owner) {}
  void Write(ZcStream& stream) override { stream.WriteInt32(1, GetName().Text(), true); }
  bool IsDefault() const override { return !changed; }
  bool IsInline() const override { return false; }
  bool changed = false;
};

// A field whose value is a block: counts the block reads it is handed.
class BlockField : public ZcSerialField {
 public:
  BlockField(const char* name, ZcInlineSerialization* owner) : ZcSerialField(name, owner) {}
  void Write(ZcStream&) override {}
  void ReadBlock(ZcStream&) override { ++blockReads; }
  bool IsDefault() const override { return true; }
  int blockReads = 0;
};

// A field of a kind that reads no blocks and no tokens.
class PlainField : public ZcSerialField {
 public:
  PlainField(const char* name, ZcInlineSerialization* owner) : ZcSerialField(name, owner) {}
  void Write(ZcStream&) override {}
  bool IsDefault() const override { return true; }
};

std::string LayoutOf(ZcInlineSerialization& object) {
  LayoutRecorder recorder;
  object.Write(recorder);
  return recorder.Layout();
}

void SetFirst(IntFields& object, int n) {
  for (int i = 0; i < n; ++i) object.fields[static_cast<size_t>(i)] = 1;
}

// --- Writing ----------------------------------------------------------------------

TEST(ZcInlineSerializationTest, FieldsRegisterInMemberOrder) {
  SerialSample sample;
  const char* names[] = {"Count", "Origin", "Box"};
  ASSERT_EQ(sample.FieldCount(), 15u);
  EXPECT_EQ(sample.FieldAt(0)->GetName().Std(), names[0]);
  EXPECT_EQ(sample.FieldAt(9)->GetName().Std(), names[1]);
  EXPECT_EQ(sample.FieldAt(10)->GetName().Std(), names[2]);
  EXPECT_EQ(sample.FieldAt(14), &sample.shown);
  EXPECT_TRUE(sample.IsAllDefault());
  EXPECT_EQ(sample.FindField(ZcString("Tiling")), &sample.tiling);
  EXPECT_EQ(sample.FindField(ZcString("tiling")), nullptr);
  // A copy has its own (empty) list; assignment keeps the destination's.
  ZcInlineSerialization copy(sample);
  EXPECT_EQ(copy.FieldCount(), 0u);
  SerialSample other;
  static_cast<ZcInlineSerialization&>(other) = sample;
  EXPECT_EQ(other.FieldAt(0), &other.count);
  EXPECT_EQ(ZcInlineSerialization().GetClassName().Std(), "ZcInlineSerialization");
}

TEST(ZcInlineSerializationTest, CompactAndMultiLineBodies) {
  struct Case {
    int changed;
    const char* layout;
  };
  const Case cases[] = {
      {0, "{ + - _ }"},
      {4, "{ + A B C D - _ }"},
      {5, "| { + | A B C D E - | }"},
      // Six entries on the first line, then seven on each further one.
      {13, "| { + | A B C D E F | G H I J K L M - | }"},
      {21, "| { + | A B C D E F | G H I J K L M | N O P Q R S T | U - | }"},
  };
  for (const Case& c : cases) {
    IntFields object(21);
    SetFirst(object, c.changed);
    EXPECT_EQ(object.IsCompact(), c.changed <= 4) << c.changed;
    EXPECT_EQ(LayoutOf(object), c.layout) << c.changed;
  }
}

TEST(ZcInlineSerializationTest, EntriesThatAreNotInlineTakeLinesOfTheirOwn) {
  IntFields object(3);
  OwnLineField list("List", &object);
  OwnLineField more("More", &object);
  object.fields[0] = 1;
  list.changed = true;
  more.changed = true;
  object.fields[2] = 1;  // registered before the lists, so written first
  // Any changed entry that is not inline makes the body multi-line.
  EXPECT_FALSE(object.IsCompact());
  EXPECT_EQ(LayoutOf(object), "| { + | A C | List | More - | }");

  more.changed = false;
  EXPECT_EQ(LayoutOf(object), "| { + | A C | List - | }");
}

TEST(ZcInlineSerializationTest, AlwaysWriteFieldsAreWrittenAtTheirDefault) {
  IntFields object(3);
  object.fields[1].SetAlwaysWrite(true);
  EXPECT_FALSE(object.fields[1].IsDefault());
  EXPECT_FALSE(object.IsAllDefault());
  EXPECT_EQ(LayoutOf(object), "{ + B - _ }");

  // A suppressed string counts for the line breaks but is left out.
  SerialSample sample;
  sample.text.SetAlwaysWrite(true);
  sample.text.SetSuppress(true);
  EXPECT_TRUE(sample.text.IsDefault());
  EXPECT_EQ(LayoutOf(sample), "{ + - _ }");
}

TEST(ZcInlineSerializationTest, ABodyThatIsNeverCompactKeepsAnEmptyLine) {
  class Spread : public IntFields {
   public:
    Spread() : IntFields(2) {}
    bool IsCompact() const override { return false; }
  } object;
  EXPECT_EQ(LayoutOf(object), "| { + | - | }");
}

TEST(ZcInlineSerializationTest, EveryFieldKindWritesOnlyOffItsDefault) {
  SerialSample sample;
  LayoutRecorder atDefault;
  sample.Write(atDefault);
  EXPECT_EQ(atDefault.Layout(), "{ + - _ }");
  EXPECT_EQ(atDefault.flushes, 0);

  ChangeEveryField(sample);
  EXPECT_TRUE(sample.IsAllDefault() == false);
  LayoutRecorder changed;
  sample.Write(changed);
  EXPECT_EQ(changed.Layout(),
            "| { + | Count Code Text Flag Ratio Scale | Fit Pos Frame Origin Box Tiling Color | Title Shown - | }");
  EXPECT_EQ(changed.flushes, 15);
}

TEST(ZcInlineSerializationTest, BinaryBodyIsBracesAroundTaggedValues) {
  SerialSample sample;
  TestByteStream empty;
  sample.Write(empty);
  EXPECT_EQ(empty.data, Bytes({'{', '}'}));

  sample.count = 5;
  sample.pos = ZcPoint(5, 4);
  sample.tiling = ZcTiling('T', 'L');
  TestByteStream stream;
  sample.Write(stream);
  std::vector<uint8_t> expected{'{'};
  AppendTag(expected, "Count");
  AppendBE32(expected, 5);
  expected.push_back('(');  // an array's name is not written in this form
  AppendBE32(expected, 5);
  expected.push_back(',');
  AppendBE32(expected, 4);
  AppendChars(expected, ")(T,L)}");
  EXPECT_EQ(stream.data, expected);
}

// --- Reading --------------------------------------------------------------------

TEST(ZcInlineSerializationTest, EntriesReachTheFirstFieldOfTheirExactName) {
  IntFields object(4);
  PlainField twin("A", &object);  // a second "A": never reached
  object.fields[2] = 9;
  object.fields[3] = 9;
  ScriptStream stream({Pair("A", "7"), Pair("b", "1"), Pair("B", "0x10"), Pair("Zz", "3"), Pair("C", ""),
                       Word("D"), Close()});
  object.Read(stream);
  EXPECT_EQ(object.fields[0].Value(), 7);
  EXPECT_EQ(object.fields[1].Value(), 16);
  // Empty parentheses and a bare name both hand the field an empty value.
  EXPECT_EQ(object.fields[2].Value(), 0);
  EXPECT_EQ(object.fields[3].Value(), 0);
  EXPECT_EQ(object.postReads, 1);
  EXPECT_TRUE(stream.script.empty());
  EXPECT_TRUE(stream.GetParser()->NestingStack().IsEmpty());
}

TEST(ZcInlineSerializationTest, UnknownBlocksAndStraySeparatorsDoNotEndTheBody) {
  IntFields object(3);
  BlockField items("Items", &object);
  ScriptStream stream({Pair("A", "1"), Stray(), Word("Items"), Word("Unknown"), BraceAfter(""), BlockBody(),
                       Stray(), Pair("B", "2"), BraceAfter("Glued"), BlockBody(), Pair("C", "3"), Close()});
  ZcDebugReportCapture reports;
  object.Read(stream);
  EXPECT_EQ(object.fields[0].Value(), 1);
  EXPECT_EQ(object.fields[1].Value(), 2);
  EXPECT_EQ(object.fields[2].Value(), 3);
  // The bare name of a block field hands it the stream.
  EXPECT_EQ(items.blockReads, 1);
  // Both blocks that no field reads were skipped from inside their brace.
  EXPECT_EQ(stream.Parser().skipped, 2);
  EXPECT_TRUE(stream.Parser().lastSkipHadBrace);
  EXPECT_TRUE(stream.script.empty());
  EXPECT_TRUE(reports.Reports().empty());
  EXPECT_EQ(object.postReads, 1);
}

TEST(ZcInlineSerializationTest, ABareNameOfAPlainKindIsReportedAndReadsNothing) {
  IntFields object(0);
  PlainField plain("Plain", &object);
  ScriptStream stream({Word("Plain"), Close()});
  ZcDebugReportCapture reports;
  object.Read(stream);
  EXPECT_TRUE(reports.Saw("Trying to read a field as a list"));
  EXPECT_EQ(object.postReads, 1);
}

TEST(ZcInlineSerializationTest, PathIsReadAsValOnlyInStringPreferences) {
  class Pref : public ZcInlineSerialization {
   public:
    explicit Pref(const char* name) : m_Name(name) {}
    ZcString ClassName() const override { return ZcString(m_Name); }
    ZcSerialString val{"Val", this};
    ZcSerialString path{"Path", this};

   private:
    const char* m_Name;
  };
  Pref pref("ZcStringPref");
  ScriptStream first({Pair("Path", "/a/b"), Close()});
  pref.Read(first);
  EXPECT_EQ(pref.val.Value().Std(), "/a/b");
  EXPECT_TRUE(pref.path.Value().IsEmpty());

  Pref other("ZcOtherPref");
  ScriptStream second({Pair("Path", "/a/b"), Close()});
  other.Read(second);
  EXPECT_TRUE(other.val.Value().IsEmpty());
  EXPECT_EQ(other.path.Value().Std(), "/a/b");
}

TEST(ZcInlineSerializationTest, OldStreamsAreNotReadAndEmptyBodiesRunPostReadOnce) {
  IntFields object(1);
  ScriptStream old({Pair("A", "5"), Close()});
  old.SetVersion(0.9f);
  object.Read(old);
  EXPECT_EQ(object.fields[0].Value(), 0);
  EXPECT_EQ(object.postReads, 0);
  EXPECT_EQ(old.Parser().opened, 0);
  EXPECT_EQ(old.script.size(), 2u);

  old.SetVersion(1.0f);
  object.Read(old);
  EXPECT_EQ(object.fields[0].Value(), 5);
  EXPECT_EQ(object.postReads, 1);

  ScriptStream empty({Close()});
  object.Read(empty);
  EXPECT_EQ(object.postReads, 2);
  ScriptStream blankThenClose({Stray(), Close()});
  object.Read(blankThenClose);
  EXPECT_EQ(object.postReads, 3);
}

TEST(ZcInlineSerializationTest, ABodyThatNeverClosesEndsAtTheEndOfTheStream) {
  IntFields object(2);
  ScriptStream stream({Pair("A", "1"), Pair("B", "2")});
  ZcDebugReportCapture reports;
  object.Read(stream);
  EXPECT_EQ(object.fields[0].Value(), 1);
  EXPECT_EQ(object.fields[1].Value(), 2);
  EXPECT_TRUE(reports.Saw("Read past end of file, probably unclosed bracket"));
  EXPECT_EQ(object.postReads, 1);
  // The block stays open on the nesting stack.
  EXPECT_EQ(stream.GetParser()->NestingStack().Count(), 1u);
}

TEST(ZcInlineSerializationTest, AtMost99999EntriesAreReadFromOneBody) {
  IntFields object(1);
  std::vector<ScriptItem> items(100001, Pair("A", "1"));
  items[99998] = Pair("A", "2");  // the last one read
  items[99999] = Pair("A", "3");
  items.push_back(Close());
  ScriptStream stream(items);
  object.Read(stream);
  EXPECT_EQ(object.fields[0].Value(), 2);
  EXPECT_EQ(stream.Parser().entriesRead, 99999);
  EXPECT_EQ(stream.script.size(), 3u);
  EXPECT_EQ(object.postReads, 1);
}

// --- Events ----------------------------------------------------------------------

// Subscribes to a code and keeps what it receives; may run an action.
class Listener : public ZcEventRecipient {
 public:
  explicit Listener(ZcID code) : m_Code(code) { ZcEventQue::Get()->AddRecipient(code, this, 5); }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override {
    if (code != m_Code) return ZcPtr<ZcEventData>();
    ++calls;
    lastSender = sender;
    lastQuery = query;
    if (const auto* text = ZcEventCast<ZcStringEventData>(payload)) texts.push_back(text->text.StdCopy());
    if (const auto* flag = ZcEventCast<ZcBoolEventData>(payload)) flags.push_back(flag->value);
    if (action) action();
    return ZcPtr<ZcEventData>();
  }
  int calls = 0;
  ZcEventRecipient* lastSender = nullptr;
  bool lastQuery = true;
  std::vector<std::string> texts;
  std::vector<bool> flags;
  std::function<void()> action;

 private:
  ZcID m_Code;
};

TEST(ZcInlineSerializationTest, ConnectingSubscribesEveryEventFieldOnce) {
  ZcEventQue* table = ZcEventQue::Get();
  {
    SerialSample sample;
    EXPECT_TRUE(table->SubscriptionsOf(SerialSample::kTitleCode).empty());
    sample.EnableEvents();
    EXPECT_TRUE(sample.EventsConnected());
    sample.EnableEvents();
    sample.ConnectEvents();
    const auto subscriptions = table->SubscriptionsOf(SerialSample::kTitleCode);
    ASSERT_EQ(subscriptions.size(), 1u);
    EXPECT_EQ(subscriptions[0].recipient, static_cast<ZcEventRecipient*>(&sample.title));
    EXPECT_EQ(subscriptions[0].priority, 5);
    EXPECT_EQ(table->SubscriptionsOf(SerialSample::kShownCode).size(), 1u);

    sample.DisableEvents();
    EXPECT_FALSE(sample.EventsConnected());
    EXPECT_TRUE(table->SubscriptionsOf(SerialSample::kTitleCode).empty());
    sample.DisableEvents();  // nothing to do
    sample.ConnectEvents();
  }
  // Destroyed while connected: no subscription is left behind.
  EXPECT_TRUE(table->SubscriptionsOf(SerialSample::kTitleCode).empty());
  EXPECT_TRUE(table->SubscriptionsOf(SerialSample::kShownCode).empty());
}

TEST(ZcInlineSerializationTest, ResetAllResetsSilentlyThenSendsEveryDefaultOnce) {
  SerialSample sample;
  sample.title.SetValue(ZcString("changed"));
  sample.shown = false;
  sample.count = 3;  // not an event field: untouched
  Listener titles(SerialSample::kTitleCode);
  Listener shows(SerialSample::kShownCode);
  sample.ResetAll();
  EXPECT_TRUE(sample.title.Value().IsEmpty());
  EXPECT_TRUE(sample.shown.Value());
  EXPECT_EQ(sample.count.Value(), 3);
  EXPECT_EQ(titles.texts, std::vector<std::string>{""});
  EXPECT_EQ(shows.flags, std::vector<bool>{true});
  EXPECT_EQ(titles.lastSender, static_cast<ZcEventRecipient*>(&sample.title));
  EXPECT_FALSE(titles.lastQuery);
}

TEST(ZcInlineSerializationTest, SendAllStopsWhenAHandlerReleasesTheObject) {
  auto* sample = new SerialSample;
  Listener titles(SerialSample::kTitleCode);
  Listener shows(SerialSample::kShownCode);
  // The owner's only reference goes during the first send.
  titles.action = [&] {
    titles.action = nullptr;
    sample->Release();
  };
  sample->SendAll();
  EXPECT_EQ(titles.calls, 1);
  EXPECT_EQ(shows.calls, 0);

  SerialSample kept;
  kept.SendAll();
  EXPECT_EQ(titles.calls, 2);
  EXPECT_EQ(shows.calls, 1);
  EXPECT_EQ(kept.RefCount(), 1u);
}

}  // namespace
