#include "program/CodecStartups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/ZcCodecList.h"
#include "foundation/ZcCodecZst.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcStreamable.h"
#include "program/ModuleStartups.h"
#include "tests/program/ProgramTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The order in which the codecs enter the codec list.
constexpr const char* kCodecOrder[] = {
    "ZcCodecZst",   "ZcCodecBmp",   "ZcCodecGif",  "ZcCodecJpeg", "ZcCodecPng",  "ZcCodecPsd",
    "ZcCodecTga",   "ZcCodecTiff",  "ZcCodecIco",  "ZcCodecHtml", "ZcCodecWave", "ZcCodecCineon",
    "ZcCodecFlm",   "ZcCodecFlc",   "ZcCodecIff",  "ZcCodecIraw", "ZcCodecIsh",  "ZcCodecPCD",
    "ZcCodecPcx",   "ZcCodecPict",  "ZcCodecPPM",  "ZcCodecRaw",  "ZcCodecRGB",  "ZcCodecRle",
    "ZcCodecQt",    "ZcCodecText",  "ZcCodecUnicodeText",         "ZcCodecCsv",  "ZcCodecDmf",
};

std::vector<std::string> TableNames() {
  const CodecStartupTable table = CodecStartups();
  std::vector<std::string> names;
  for (size_t i = 0; i < table.count; ++i) names.emplace_back(table.entries[i].codecClass);
  return names;
}

TEST(CodecStartupsTest, TheTableFollowsTheCodecOrder) {
  const std::vector<std::string> names = TableNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "ZcCodecZst");
  // Every codec built so far, each once, in the order of the list above.
  ptrdiff_t previous = -1;
  for (const std::string& name : names) {
    const auto found = std::find(std::begin(kCodecOrder), std::end(kCodecOrder), name);
    ASSERT_NE(found, std::end(kCodecOrder)) << name;
    const ptrdiff_t position = std::distance(std::begin(kCodecOrder), found);
    EXPECT_GT(position, previous) << name;
    previous = position;
  }
}

TEST(CodecStartupsTest, TheProgramsStartUpFillsTheCodecListInTableOrder) {
  static bool ranBefore = false;  // the program starts its modules once per process
  if (ranBefore) GTEST_SKIP() << "runs once per process (--gtest_repeat)";
  ranBefore = true;
  ZcShellCapture shell;
  StartModulesOnce();

  std::vector<std::string> listed;
  for (uint32_t i = 0; i < GetCodecList().Count(); ++i) {
    listed.push_back(GetCodecList().At(i)->GetClassName().StdCopy());
  }
  // A whole start of the program in this process (the product tests make
  // them) runs list 2 again, which enters the codecs once more behind these.
  ASSERT_GE(listed.size(), TableNames().size());
  EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + static_cast<long>(TableNames().size())),
            TableNames());
  for (const std::string& name : TableNames()) {
    ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString(name.c_str())));
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(made->GetClassName().Std(), name);
  }
  // The raw files' module registers its record, handler and preference with
  // its codec, and the text unit the text object, the track and video
  // settings and the time code, so that a stored record or setting reads
  // back by name.
  for (const char* name :
       {"ZcRawSpec", "ZcRawHandler", "ZcRawPref", "ZcTextClass", "ZcTrackSpec", "ZcVideoSpec", "ZcTimeCode"}) {
    ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString(name)));
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(made->GetClassName().Std(), name);
  }

  // A codec module started after the lists ran enters the list at once.
  const uint32_t before = GetCodecList().Count();
  ZcCodecZstUnitStartup();
  EXPECT_EQ(GetCodecList().Count(), before + 1);
  EXPECT_TRUE(shell.Shown().empty());
}

}  // namespace
