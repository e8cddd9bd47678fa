// ID strings: lookup by four-character id with rows of the program's message
// table, copies, registration, and the "Strings" list field in the text form.

#include "foundation/ZcIDString.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/ZcHookList.h"
#include "tests/foundation/SerialObjectClasses.h"
#include "tests/support/TestSupport.h"

namespace {

// Packs a bare id as the layout's reader does: its letters, first highest.
ZcID BareID(const char* letters) {
  ZcID id = 0;
  for (const char* c = letters; *c; ++c) id = id * 256 + static_cast<uint8_t>(*c);
  return id;
}

// Some rows of the message table, in layout order.
void AddMessageRows(ZcIDStringList& list) {
  list.Add(BareID("BMP"), ZcString("Windows BMP"));
  list.Add(BareID("JPEG"), ZcString("JPEG Image"));
  list.Add(BareID("FLC"), ZcString("Autodesk FLiC"));
  list.Add(BareID("DrgT"), ZcString("Drop\r\nFile\r\nHere"));
  list.Add(BareID("Ms06"), ZcString("Encryption complete - file saved"));
  list.Add(BareID("Ms23"), ZcString("Select original file..."));
  list.Add(BareID("Fils"), ZcString(" files"));
}

TEST(ZcIDStringTest, FindStringDropsOneTrailingSpaceOrZeroByte) {
  ZcIDStringList table;
  AddMessageRows(table);
  table.Add(BareID("Ms06"), ZcString("a later duplicate"));
  table.Add(BareID("ab"), ZcString("two letters"));
  table.Add(ZcFourCC("abc "), ZcString("never found"));
  struct Case {
    ZcID code;
    const char* text;
  };
  const Case cases[] = {
      {ZcFourCC("BMP "), "Windows BMP"},
      {BareID("BMP") << 8, "Windows BMP"},  // a zero in place of the space
      {BareID("BMP"), "Windows BMP"},        // its low byte is 'P': compared as it stands
      {ZcFourCC("FLC "), "Autodesk FLiC"},
      {ZcFourCC("Ms06"), "Encryption complete - file saved"},  // the first of equal ids
      {ZcFourCC("ms06"), ""},
      {ZcFourCC("ab  "), ""},                // only one trailing byte is dropped
      {ZcFourCC("abc "), ""},                // a stored low space is never matched
      {ZcFourCC("DrgT"), "Drop\r\nFile\r\nHere"},
      {ZcFourCC("Fils"), " files"},
  };
  for (const Case& c : cases) EXPECT_EQ(table.FindString(c.code).Std(), c.text) << std::hex << c.code;

  // Misses all answer the one shared empty text.
  EXPECT_EQ(&table.FindString(ZcFourCC("none")), &EmptyIDString());
  const ZcIDStringList empty;
  EXPECT_EQ(&empty.FindString(0), &EmptyIDString());

  // An entry without an id is found by 0 and by a space.
  ZcIDStringList withZero;
  withZero.push_back(ZcMake<ZcIDString>());
  withZero[0]->SetStr(ZcString("zero"));
  EXPECT_EQ(withZero.FindString(0).Std(), "zero");
  EXPECT_EQ(withZero.FindString(0x20).Std(), "zero");
}

TEST(ZcIDStringTest, DuplicatesShareOrCopyAsTheirClassSays) {
  ZcIDStringList list;
  AddMessageRows(list);
  list.SetInstanceName(ZcString("named"));
  ZcPtr<ZcIDStringList> shared = ZcPtr<ZcIDStringList>::Adopt(list.Duplicate());
  ASSERT_EQ(shared->size(), list.size());
  EXPECT_TRUE(shared->InstanceName().IsEmpty());
  EXPECT_EQ((*shared)[0].Get(), list[0].Get());
  EXPECT_EQ(list[0]->RefCount(), 2u);
  (*shared)[0]->SetStr(ZcString("changed"));
  EXPECT_EQ(list.FindString(ZcFourCC("BMP ")).Std(), "changed");

  ZcPtr<ZcIDString> copy = ZcPtr<ZcIDString>::Adopt(list[1]->Duplicate());
  EXPECT_EQ(copy->ID(), BareID("JPEG"));
  copy->SetStr(ZcString("other"));
  EXPECT_EQ(list[1]->Str().Std(), "JPEG Image");
  EXPECT_FALSE(copy->IsAllDefault());
  EXPECT_FALSE(ZcIDString().IsAllDefault());
  EXPECT_EQ(copy->GetClassName().Std(), "ZcIDString");
  EXPECT_EQ(list.GetClassName().Std(), "ZcIDStringList");
}

// The main window's part that holds the message table.
class WindowWithStrings : public ZcInlineSerialization {
 public:
  ZcString ClassName() const override { return ZcString("WindowWithStrings"); }
  ZcSerialInt32 top{0, "HideTop", this};
  ZcSerialIDStringList strings{"Strings", this};
};

TEST(ZcIDStringTest, TheStringsBlockReadsAndWritesTheTable) {
  ZcShellCapture shell;
  RegisterTestClasses();
  ZcHookLists lists;
  lists.classRegistration.Add(&ZcIDString::RegisterClass);
  lists.classRegistration.Add(&ZcIDStringList::RegisterClass);
  lists.RunClassRegistration();

  WindowWithStrings window;
  const std::string layout =
      "{\r\n\tHideTop(72)\r\n\tStrings\r\n\t{\r\n"
      "\t\tZcIDString { ID(BMP) Str(\"Windows BMP\") }\r\n"
      "\t\tZcIDString { ID(DrgT) Str(\"Drop\r\nFile\r\nHere\") }\r\n"
      "\t\tSerialLeaf { V(1) }\r\n"
      "\t\tZcIDString { ID(Ms06) Str(Encryption complete - file saved) }\r\n"
      "\t\tZcIDString { Str(no id) }\r\n"
      "\t}\r\n}";
  ReadBody(window, layout);
  EXPECT_EQ(window.top.Value(), 72);
  ASSERT_EQ(window.strings.size(), 4u);  // the leaf was discarded
  EXPECT_EQ(window.strings.FindString(ZcFourCC("BMP ")).Std(), "Windows BMP");
  EXPECT_EQ(window.strings.FindString(ZcFourCC("DrgT")).Std(), "Drop\r\nFile\r\nHere");
  EXPECT_EQ(window.strings.FindString(ZcFourCC("Ms06")).Std(), "Encryption complete - file saved");
  EXPECT_EQ(window.strings.FindString(0x20).Std(), "no id");
  EXPECT_TRUE(shell.Log().IsEmpty());

  // Written back, a three-letter id takes its number form.
  const std::string text = BodyText(window, false);
  EXPECT_NE(text.find("ZcIDString { ID(4345168) Str(Windows BMP) }"), std::string::npos) << text;
  WindowWithStrings again;
  ReadBody(again, text);
  ASSERT_EQ(again.strings.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(again.strings[i]->ID(), window.strings[i]->ID());
    EXPECT_EQ(again.strings[i]->Str().Std(), window.strings[i]->Str().Std());
  }

  // The field answers for the list's own stream operations.
  EXPECT_EQ(window.strings.GetClassName().Std(), "ZcSerialIDStringList");
  EXPECT_FALSE(window.strings.IsAllDefault());
  WindowWithStrings blank;
  ReadBody(blank, "{ HideTop(1) Strings { } }");
  EXPECT_TRUE(blank.strings.IsAllDefault());
  EXPECT_EQ(BodyText(blank), "{ HideTop(1) }");
}

TEST(ZcIDStringTest, UnitStartupAppendsBothRegistrationHooks) {
  const uint32_t hooks = ZcHookLists::Global().classRegistration.Count();
  ZcIDStringUnitStartup();
  EXPECT_EQ(ZcHookLists::Global().classRegistration.Count(), hooks + 2);
  EXPECT_FALSE(ZcIDString::RegisterClass(false));
  EXPECT_FALSE(ZcIDStringList::RegisterClass(true));
}

}  // namespace
