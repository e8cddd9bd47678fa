// The batch settings record: its settings in order with their defaults and
// kinds, how each kind is read from and written to an object file, copies,
// its place in the preference store and the preferences file, registration,
// and creation when memory runs out.

#include "filetools/ZcSpiderSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ZcPrefAccess.h"
#include "app/ZcPrefsFile.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcStreamable.h"
#include "tests/app/PrefsTestSupport.h"
#include "tests/support/allocation/AllocationSwitch.h"

namespace {

namespace fs = std::filesystem;

enum class SettingKind { Switch, Text, Whole, Fraction, Rotation, Method, ResizeTo };

struct Setting {
  const char* keyword;
  SettingKind kind;
  const char* defaultText;  // the default as the field writes it
};

// The record's settings in field-list order, after "Obj" and "Event".
const Setting kSettings[] = {
    {"Subfolders", SettingKind::Switch, "Y"},    {"CreateSub", SettingKind::Switch, "Y"},
    {"PadAspect", SettingKind::Switch, "N"},     {"Pad43", SettingKind::Switch, "Y"},
    {"Pad169", SettingKind::Switch, "N"},        {"Rename", SettingKind::Switch, "N"},
    {"Newname", SettingKind::Text, "Page"},      {"Newnumber", SettingKind::Text, "001"},
    {"Aspherical", SettingKind::Switch, "N"},    {"CropPhoto", SettingKind::Switch, "N"},
    {"ColorBalance", SettingKind::Switch, "N"},  {"SaveAsPng", SettingKind::Switch, "Y"},
    {"SaveAsJpeg", SettingKind::Switch, "N"},    {"SaveAsBmp", SettingKind::Switch, "N"},
    {"SaveAsTiff", SettingKind::Switch, "N"},    {"SaveHtml", SettingKind::Switch, "N"},
    {"SaveResult", SettingKind::Switch, "N"},    {"Ocr", SettingKind::Switch, "N"},
    {"Precrop", SettingKind::Switch, "N"},       {"CropX", SettingKind::Text, "0"},
    {"CropY", SettingKind::Text, "0"},           {"KeepLeft", SettingKind::Switch, "Y"},
    {"KeepTop", SettingKind::Switch, "Y"},       {"PadX", SettingKind::Text, "720"},
    {"PadY", SettingKind::Text, "480"},          {"RemoveDust", SettingKind::Switch, "N"},
    {"Convert", SettingKind::Switch, "N"},       {"Convert64", SettingKind::Switch, "N"},
    {"Convert32", SettingKind::Switch, "Y"},     {"ConvertGray", SettingKind::Switch, "N"},
    {"fromRGB", SettingKind::Switch, "Y"},       {"fromRed", SettingKind::Switch, "N"},
    {"fromGreen", SettingKind::Switch, "N"},     {"fromBlue", SettingKind::Switch, "N"},
    {"PageCorrect", SettingKind::Switch, "N"},   {"WhiteBalance", SettingKind::Switch, "N"},
    {"BlackLevel", SettingKind::Switch, "N"},    {"AlignPage", SettingKind::Switch, "N"},
    {"EraseMargin", SettingKind::Switch, "N"},   {"PageDenoise", SettingKind::Switch, "N"},
    {"FlipRotate", SettingKind::Switch, "N"},    {"Rotation", SettingKind::Rotation, "n"},
    {"NoFlip", SettingKind::Switch, "N"},        {"FlipHor", SettingKind::Switch, "N"},
    {"FlipVer", SettingKind::Switch, "N"},       {"Delete", SettingKind::Switch, "N"},
    {"ApplyFilter", SettingKind::Switch, "N"},   {"Filter", SettingKind::Text, ""},
    {"MaxAngle", SettingKind::Fraction, "0.07"}, {"BlackLimit", SettingKind::Whole, "230"},
    {"Sizing", SettingKind::Whole, "0"},         {"HtmlTitle", SettingKind::Text, ""},
    {"HtmlTemplate", SettingKind::Text, ""},     {"Expand", SettingKind::Switch, "N"},
    {"Smooth", SettingKind::Method, "9"},        {"Duration", SettingKind::Fraction, "1"},
    {"Loop", SettingKind::Switch, "N"},          {"Hold", SettingKind::Switch, "N"},
    {"Pause", SettingKind::Switch, "N"},         {"Resize", SettingKind::Switch, "N"},
    {"AtMost", SettingKind::ResizeTo, "0"},      {"ResizeX", SettingKind::Whole, "1280"},
    {"ResizeY", SettingKind::Whole, "1280"},     {"BoostWhite", SettingKind::Switch, "N"},
    {"Contacts", SettingKind::Switch, "N"},
};

bool IsOfKind(ZcSerialField* field, SettingKind kind) {
  switch (kind) {
    case SettingKind::Switch: return dynamic_cast<ZcSerialMember<bool>*>(field) != nullptr;
    case SettingKind::Text: return dynamic_cast<ZcSerialString*>(field) != nullptr;
    case SettingKind::Whole: return dynamic_cast<ZcSerialInt32*>(field) != nullptr;
    case SettingKind::Fraction: return dynamic_cast<ZcSerialMember<float>*>(field) != nullptr;
    case SettingKind::Rotation: return dynamic_cast<ZcSerialEnum<ZcRotations>*>(field) != nullptr;
    case SettingKind::Method: return dynamic_cast<ZcSerialEnum<ZcInterpolationMethod>*>(field) != nullptr;
    case SettingKind::ResizeTo: return dynamic_cast<ZcSerialEnum<ZcResizeTo>*>(field) != nullptr;
  }
  return false;
}

// A value text that differs from the setting's default, as the field
// writes it (to fill every setting of a record at once).
std::string OtherValue(const Setting& setting) {
  switch (setting.kind) {
    case SettingKind::Switch: return setting.defaultText[0] == 'Y' ? "N" : "Y";
    case SettingKind::Text: return std::string(setting.keyword) + "1";
    case SettingKind::Whole: return "77";
    case SettingKind::Fraction: return "0.25";
    case SettingKind::Rotation: return "r";
    case SettingKind::Method: return "3";
    case SettingKind::ResizeTo: return "W";
  }
  return "";
}

const std::string kHeader = "ZSTT Contents() Version(1.0)\r\n";

class SpiderSettingsTest : public PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    static const bool registered = ZcSpiderSettings::RegisterClass(true) || true;
    (void)registered;
  }

  // The record an object file holding only `block` gives.
  static ZcPtr<ZcSpiderSettings> Read(const std::string& block) {
    ZcPtr<ZcStreamable> root = ReadObjectFileText(kHeader + block + "\r\nEND");
    return ZcPtr<ZcSpiderSettings>(dynamic_cast<ZcSpiderSettings*>(root.Get()));
  }
  // The record's block as an object file holds it, without the file's
  // header and end.
  static std::string Written(ZcStreamable* record) {
    std::string text = ObjectFileText(record);
    const size_t start = text.find("ZcSpiderSettings");
    const size_t end = text.rfind("\r\n");
    if (start == std::string::npos || end == std::string::npos || end < start) return text;
    return text.substr(start, end - start);
  }
  static std::string Block(const std::string& entries) {
    return entries.empty() ? "ZcSpiderSettings { }" : "ZcSpiderSettings { " + entries + " }";
  }

  template <typename F>
  static F& Field(ZcSpiderSettings& record, const char* keyword) {
    auto* field = dynamic_cast<F*>(record.FindField(ZcString(keyword)));
    if (!field) throw std::runtime_error(std::string("no such field: ") + keyword);
    return *field;
  }
  static bool Switch(ZcSpiderSettings& record, const char* keyword) {
    return Field<ZcSerialMember<bool>>(record, keyword).Value();
  }
  static std::string Text(ZcSpiderSettings& record, const char* keyword) {
    return Field<ZcSerialString>(record, keyword).Value().StdCopy();
  }
};

TEST_F(SpiderSettingsTest, ANewRecordHoldsEverySettingInOrderAtItsDefault) {
  ZcPtr<ZcSpiderSettings> record = ZcPtr<ZcSpiderSettings>::Adopt(new ZcSpiderSettings());
  EXPECT_EQ(ObjectFileText(record.Get()), kHeader + "ZcSpiderSettings { }\r\nEND");
  EXPECT_EQ(record->GetClassName().Std(), "ZcSpiderSettings");
  EXPECT_FALSE(record->IsAllDefault());
  EXPECT_TRUE(record->GetKey().IsEmpty());
  EXPECT_EQ(record->GetEventCode(), kNilID);

  const uint32_t settingCount = sizeof(kSettings) / sizeof(kSettings[0]);
  ASSERT_EQ(settingCount, 65u);
  ASSERT_EQ(record->FieldCount(), 2 + settingCount);
  EXPECT_EQ(record->FieldAt(0)->GetName().Std(), "Obj");
  EXPECT_EQ(record->FieldAt(1)->GetName().Std(), "Event");
  for (uint32_t i = 0; i < settingCount; ++i) {
    const Setting& setting = kSettings[i];
    SCOPED_TRACE(setting.keyword);
    ZcSerialField* field = record->FieldAt(2 + i);
    EXPECT_EQ(field->GetName().Std(), setting.keyword);
    EXPECT_TRUE(IsOfKind(field, setting.kind));
    // Written at its default only with the always-write flag.
    field->SetAlwaysWrite(true);
    EXPECT_EQ(Written(record.Get()), Block(std::string(setting.keyword) + "(" + setting.defaultText + ")"));
    field->SetAlwaysWrite(false);
  }
  EXPECT_EQ(Written(record.Get()), Block(""));
}

TEST_F(SpiderSettingsTest, ARecordReadAndWrittenKeepsItsEntries) {
  ZcPtr<ZcSpiderSettings> record = Read("ZcSpiderSettings { Newname(\"A\\,B\") Rotation(left) Smooth(-1) AtMost(A) }");
  ASSERT_TRUE(record);
  EXPECT_EQ(Written(record.Get()), "ZcSpiderSettings { Newname(\"A\\,B\") Rotation(l) Smooth(-1) AtMost(A) }");
  EXPECT_EQ(Text(*record, "Newname"), "A,B");
  EXPECT_EQ(static_cast<int>(Field<ZcSerialEnum<ZcInterpolationMethod>>(*record, "Smooth").Value()), 255);

  // Every setting off its default at once: the multi-line block reads back
  // into the same record.
  std::string entries;
  for (const Setting& setting : kSettings) entries += std::string(" ") + setting.keyword + "(" + OtherValue(setting) + ")";
  ZcPtr<ZcSpiderSettings> full = Read("ZcSpiderSettings {" + entries + " }");
  ASSERT_TRUE(full);
  const std::string text = Written(full.Get());
  for (const Setting& setting : kSettings) {
    EXPECT_NE(text.find(std::string(setting.keyword) + "(" + OtherValue(setting) + ")"), std::string::npos)
        << setting.keyword;
  }
  ZcPtr<ZcSpiderSettings> again = Read(text);
  ASSERT_TRUE(again);
  EXPECT_EQ(Written(again.Get()), text);
}

TEST_F(SpiderSettingsTest, SwitchesReadTheFirstLetterOfTheirValue) {
  struct Case {
    const char* entries;
    const char* keyword;
    bool expected;
  };
  const Case cases[] = {
      {"Pad169", "Pad169", true},
      {"Pad169()", "Pad169", true},
      {"Pad169(Y) Pad169(no)", "Pad169", false},
      {"Pad169(Y) Pad169(false)", "Pad169", false},
      {"Pad169(Y) Pad169(0)", "Pad169", false},
      {"Pad169(1)", "Pad169", true},
      {"Pad169(Yes)", "Pad169", true},
      {"Pad169(-)", "Pad169", true},
      {"SaveAsPng(\"N\")", "SaveAsPng", false},
      {"SaveAsPng( N)", "SaveAsPng", true},
      {"SaveAsBmp(Y) SaveAsBmp(N)", "SaveAsBmp", false},
      // Keywords match with their letter case; the entries after a
      // mismatch are still read.
      {"pad43(N) Pad169(Y)", "Pad43", true},
      {"pad43(N) Pad169(Y)", "Pad169", true},
      {"contacts(Y) Resize(Y)", "Contacts", false},
      {"contacts(Y) Resize(Y)", "Resize", true},
      {"subfolders(N)", "Subfolders", true},
      {"Convert(Y)", "Convert64", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    ZcPtr<ZcSpiderSettings> record = Read(Block(c.entries));
    ASSERT_TRUE(record);
    EXPECT_EQ(Switch(*record, c.keyword), c.expected);
  }
  // A read names only what it sets: the others keep their defaults.
  ZcPtr<ZcSpiderSettings> record = Read(Block("Pad169(Y) KeepLeft(N)"));
  ASSERT_TRUE(record);
  EXPECT_EQ(Written(record.Get()), Block("Pad169(Y) KeepLeft(N)"));
}

TEST_F(SpiderSettingsTest, TextsAreKeptAsTheyAreAndWrittenSoTheyReadBack) {
  struct Case {
    const char* keyword;
    const char* value;
    const char* written;  // the entry, or "" when at the default
  };
  const Case cases[] = {
      {"Newnumber", "001", ""},
      {"Newnumber", "1", "Newnumber(1)"},
      {"Newname", "page", "Newname(page)"},
      {"Newname", "", "Newname()"},
      {"Newname", "Photo_1", "Newname(\"Photo_1\")"},
      {"Newname", "My Photo", "Newname(My Photo)"},
      {"Newname", "A,B", "Newname(\"A\\,B\")"},
      {"Newname", "'abc", "Newname(\"\\'abc\")"},
      {"Newname", "abc'", "Newname(\"abc\\'\")"},
      {"Newname", "a//b", "Newname(\"a//b\")"},
      {"Filter", "Sepia tone", "Filter(Sepia tone)"},
      {"Filter", " Sepia", "Filter(\" Sepia\")"},
      {"PadX", "0720", "PadX(0720)"},
      {"PadX", "720", ""},
      {"CropX", "12", "CropX(12)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " " + c.value);
    ZcPtr<ZcSpiderSettings> record = ZcPtr<ZcSpiderSettings>::Adopt(new ZcSpiderSettings());
    Field<ZcSerialString>(*record, c.keyword).SetValue(ZcString(c.value));
    const std::string text = Written(record.Get());
    EXPECT_EQ(text, Block(c.written));
    ZcPtr<ZcSpiderSettings> back = Read(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(Text(*back, c.keyword), c.value);
  }

  ZcPtr<ZcSpiderSettings> record = Read(Block("Newnumber(001) Newname(Photo) Newname() PadY CropY(0x10)"));
  ASSERT_TRUE(record);
  EXPECT_EQ(Text(*record, "Newnumber"), "001");
  EXPECT_EQ(Text(*record, "Newname"), "");
  EXPECT_EQ(Text(*record, "PadY"), "");
  EXPECT_EQ(Text(*record, "CropY"), "0x10");
  record = Read(Block("Newname(Photo) Newname"));
  ASSERT_TRUE(record);
  EXPECT_EQ(Text(*record, "Newname"), "");
}

TEST_F(SpiderSettingsTest, NumbersAndCodesReadAndWriteTheirTextForms) {
  struct Case {
    const char* entries;
    const char* written;
  };
  const Case cases[] = {
      {"MaxAngle(0.5)", "MaxAngle(0.5)"},
      {"MaxAngle(0.07)", ""},
      {"Duration(2)", "Duration(2)"},
      {"Duration(1)", ""},
      {"BlackLimit(230) ResizeX(1280)", ""},
      {"ResizeX(0x400)", "ResizeX(1024)"},
      {"Sizing(-3)", "Sizing(-3)"},
      {"Smooth(0x5)", "Smooth(5)"},
      {"Smooth(12abc)", "Smooth(12)"},
      {"Smooth(97)", "Smooth(a)"},
      {"AtMost(A) AtMost()", ""},
      {"AtMost(-56)", "AtMost(-56)"},
      {"AtMost(0x41)", "AtMost(A)"},
      {"Rotation(7)", "Rotation(7)"},
      {"Rotation(n)", ""},
      {"Resize(Y) AtMost(A)", "Resize(Y) AtMost(A)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    ZcPtr<ZcSpiderSettings> record = Read(Block(c.entries));
    ASSERT_TRUE(record);
    EXPECT_EQ(Written(record.Get()), Block(c.written));
  }

  ZcPtr<ZcSpiderSettings> record = Read(Block("ResizeX(0x400) AtMost(-56) Smooth(97)"));
  ASSERT_TRUE(record);
  EXPECT_EQ(Field<ZcSerialInt32>(*record, "ResizeX").Value(), 1024);
  EXPECT_EQ(static_cast<int>(Field<ZcSerialEnum<ZcResizeTo>>(*record, "AtMost").Value()), 200);
  EXPECT_EQ(static_cast<int>(Field<ZcSerialEnum<ZcInterpolationMethod>>(*record, "Smooth").Value()), 97);
  EXPECT_FLOAT_EQ(Field<ZcSerialMember<float>>(*record, "MaxAngle").Value(), 0.07f);
}

TEST_F(SpiderSettingsTest, ADuplicateCarriesTheValuesAndStaysApart) {
  ZcPtr<ZcSpiderSettings> source =
      Read(Block("Obj(Batch) Event(SPbt) Newname(Photo) Aspherical(Y)"));
  ASSERT_TRUE(source);
  source->SetExtraText(ZcString("kept"));
  EXPECT_EQ(SubscriptionPriority("SPbt", source.Get()), 5);

  ZcPtr<ZcSpiderSettings> copy = ZcPtr<ZcSpiderSettings>::Adopt(source->Duplicate());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->RefCount(), 1u);
  EXPECT_EQ(Written(copy.Get()), Written(source.Get()));
  EXPECT_EQ(copy->GetKey().Std(), "Batch");
  EXPECT_EQ(copy->GetEventCode(), ZcFourCC("SPbt"));
  EXPECT_EQ(SubscriptionPriority("SPbt", copy.Get()), -1);
  EXPECT_EQ(copy->ExtraText().Std(), "kept");
  EXPECT_EQ(Field<ZcSerialString>(*copy, "Newname").Default().Std(), "Page");
  EXPECT_FALSE(Field<ZcSerialMember<bool>>(*copy, "Aspherical").Default());

  Field<ZcSerialString>(*copy, "Newname").SetValue(ZcString("Scan"));
  Field<ZcSerialMember<bool>>(*source, "Aspherical").SetValue(false);
  EXPECT_EQ(Text(*source, "Newname"), "Photo");
  EXPECT_TRUE(Switch(*copy, "Aspherical"));

  // Every setting off its default reaches the copy.
  std::string entries;
  for (const Setting& setting : kSettings) entries += std::string(" ") + setting.keyword + "(" + OtherValue(setting) + ")";
  ZcPtr<ZcSpiderSettings> full = Read("ZcSpiderSettings {" + entries + " }");
  ASSERT_TRUE(full);
  ZcPtr<ZcSpiderSettings> fullCopy = ZcPtr<ZcSpiderSettings>::Adopt(full->Duplicate());
  ASSERT_TRUE(fullCopy);
  EXPECT_EQ(Written(fullCopy.Get()), Written(full.Get()));

  // The streamable copy is a fresh record; a reset touches no setting.
  ZcPtr<ZcStreamable> fresh = ZcPtr<ZcStreamable>::Adopt(full->Clone());
  ASSERT_TRUE(fresh);
  EXPECT_EQ(Written(fresh.Get()), Block(""));
  const std::string before = Written(full.Get());
  full->ResetAll();
  EXPECT_EQ(Written(full.Get()), before);
}

TEST_F(SpiderSettingsTest, ARecordListensOnlyToItsStoredCodeAndAnswersNothing) {
  ZcPtr<ZcSpiderSettings> record = Read(Block("Event(SPev) Pad169(Y)"));
  ASSERT_TRUE(record);
  EXPECT_EQ(SubscriptionPriority("SPev", record.Get()), 5);
  EXPECT_EQ(Describe(QueryEvent("SPev")), "-");
  SendEvent("SPev", Payload<ZcBoolEventData>(false));
  EXPECT_TRUE(Switch(*record, "Pad169"));
  EXPECT_FALSE(record->IsChanged());

  record = ZcPtr<ZcSpiderSettings>();
  EXPECT_EQ(SubscriberCount("SPev"), 0);
}

TEST_F(SpiderSettingsTest, RegistrationAddsTheCreatorOnlyAtStartUp) {
  ZcClassRegistry& registry = GetClassRegistry();
  const int32_t before = registry.Size();
  EXPECT_FALSE(ZcSpiderSettings::RegisterClass(false));
  EXPECT_EQ(registry.Size(), before);

  ZcClassCreator creator = registry.Find(ZcString("ZcSpiderSettings"));
  ASSERT_NE(creator, nullptr);
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(creator());
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetClassName().Std(), "ZcSpiderSettings");
  EXPECT_EQ(made->RefCount(), 1u);
}

// Every allocation of a creation, one after the other, fails once (the
// record, then the growing field list and the texts): each failure gives
// null and, with the sanitizer, leaks nothing, until the creation needs no
// more allocations than it is given.
TEST_F(SpiderSettingsTest, CreationGivesNullWhenMemoryRunsOut) {
  ZcPtr<ZcSpiderSettings> source = Read(Block("Newname(Photo) CropX(12) Filter(Sepia tone)"));
  ASSERT_TRUE(source);
  source->SetExtraText(ZcString("a text longer than any short-string buffer"));

  struct Creation {
    const char* name;
    std::function<ZcStreamable*()> run;
  };
  const Creation creations[] = {
      {"NewInstance", [] { return ZcSpiderSettings::NewInstance(); }},
      {"Duplicate", [&] { return static_cast<ZcStreamable*>(source->Duplicate()); }},
  };
  for (const Creation& creation : creations) {
    SCOPED_TRACE(creation.name);
    int failures = 0;
    for (int allowed = 0; allowed < 10000; ++allowed) {
      FailAllocationAfter(allowed);
      ZcStreamable* made = creation.run();
      StopFailingAllocations();
      if (!made) {
        ++failures;
        continue;
      }
      ZcPtr<ZcStreamable> held = ZcPtr<ZcStreamable>::Adopt(made);
      EXPECT_EQ(Written(made), creation.name == std::string("Duplicate") ? Written(source.Get()) : Block(""));
      break;
    }
    EXPECT_GT(failures, 1);
  }
}

class SpiderSettingsFileTest : public SpiderSettingsTest {
 protected:
  void SetUp() override {
    SpiderSettingsTest::SetUp();
    ForgetPrefsFolder();
    PrefStoreSlot() = ZcPtr<ZcPrefs>();
  }
  void TearDown() override {
    ForgetPrefsFolder();
    SpiderSettingsTest::TearDown();
  }

  std::string File() const { return m_Home.Path() + "/.config/Pellory/PellorySafePrefs.zst"; }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void WriteFile(const std::string& text) const {
    fs::create_directories(fs::path(File()).parent_path());
    std::ofstream(File(), std::ios::binary) << text;
  }
  void Load() {
    PrefStoreSlot() = ZcPtr<ZcPrefs>();
    LoadPrefs();
  }
};

TEST_F(SpiderSettingsFileTest, TheStoreWritesTheRecordAtEverySaveButNeverForIt) {
  const std::string records = "\t\tZcSpiderSettings { Obj(Batch) }\r\n\t\tZcSpiderSettings { }\r\n";
  WriteFile(PrefsFileText(records));
  Load();
  ZcPrefs& store = *GetPrefList();
  ASSERT_EQ(store.List().size(), 2u);
  EXPECT_EQ(store.FindPref(ZcString("Batch"))->ClassName().Std(), "ZcSpiderSettings");
  store.SavePrefs();  // the folder settings it registers change the store
  EXPECT_EQ(ReadFile(File()), PrefsFileText(records));

  // Nothing changed since: the records cause no save.
  fs::last_write_time(File(), fs::file_time_type::clock::now() - std::chrono::hours(1));
  const auto written = fs::last_write_time(File());
  store.SavePrefs();
  EXPECT_EQ(fs::last_write_time(File()), written);

  // Another setting changes: the records are written with it again.
  SetStringPref(ZcString("two"), ZcString("Win"), ZcString("one"), kNilID);
  store.SavePrefs();
  EXPECT_EQ(ReadFile(File()), PrefsFileText(records + "\t\tZcStringPref { Obj(Win) Val(two) }\r\n"));
}

}  // namespace
