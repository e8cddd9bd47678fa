// The choosers of the encryption tool as the program opens them: one that
// picks a file to read (to encrypt, to decrypt, edit or view, to hash) takes
// only a file that is there and has no name box, as the desktop's open
// choosers have none; the one a text is saved through takes a new name.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "tests/program/ProductTestSupport.h"

namespace {

class ProductChoosersTest : public ProductTest {};

TEST_F(ProductChoosersTest, AChooserOfAFileToReadTakesOnlyAFileThatIsThere) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::string missing = home.Path() + "/missing.txt";
  const std::string folder = home.Path() + "/pictures";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  SendText("UTpw", "Tr0ub4dor&3-Horse!");
  struct Case {
    const char* what;
    ZcID command;
    std::function<void()> names;  // what the file boxes hold before
    const char* title;
    ZbChooserMode mode;
    std::string missing = std::string();  // the name of no file a box holds, said before the chooser opens
    std::string in = std::string();       // the folder the chooser opens in, with no file named
  };
  const Case cases[] = {
      {"Select file (to encrypt)", ZcFourCC("SFiA"), [] {}, "Select original file...", ZbChooserMode::OpenExisting},
      {"Select file (to decrypt)", ZcFourCC("SFiB"), [] {}, "Select encrypted file...", ZbChooserMode::OpenExisting},
      // A box naming a folder opens the chooser in it, not beside it.
      {"Select file with a folder's name in its box", ZcFourCC("SFiA"), [&] { SendText("FilA", folder); },
       "Select original file...", ZbChooserMode::OpenExisting, "", folder},
      {"Encrypt file without its original", ZcFourCC("UTec"), [&] { SendText("FilA", missing); },
       "Select original file...", ZbChooserMode::OpenExisting, missing},
      {"Decrypt file without its encrypted file", ZcFourCC("UTdc"), [&] { SendText("FilB", missing + ".zcx"); },
       "Select encrypted file...", ZbChooserMode::OpenExisting, missing + ".zcx"},
      {"Edit text file without its encrypted file", ZcFourCC("UTee"), [&] { SendText("FilB", missing + ".zcx"); },
       "Select encrypted file...", ZbChooserMode::OpenExisting, missing + ".zcx"},
      {"View image file without its encrypted file", ZcFourCC("UTei"), [&] { SendText("FilB", missing + ".zcx"); },
       "Select encrypted file...", ZbChooserMode::OpenExisting, missing + ".zcx"},
      {"Sha256 hash of file", ZcFourCC("UThf"), [] {}, "Select file...", ZbChooserMode::OpenExisting},
      {"Save text file without a name", ZcFourCC("UTes"),
       [&] {
         SendText("FilB", "");
         SendText("UTte", "A note to save.");
       },
       "Save encrypted file as...", ZbChooserMode::Save},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.names();
    const size_t before = driver.Choosers().size();
    driver.CancelNextChooser();
    const UiEventTap statusLine({ZcFourCC("MeTE")});
    ZcEventQue::Get()->Send(c.command, nullptr, ZcPtr<ZcEventData>(), false);
    driver.RunUntilIdle();
    ASSERT_EQ(driver.Choosers().size(), before + 1);
    const ZhChooserRecord& asked = driver.Choosers().back();
    EXPECT_EQ(asked.title, c.title);
    EXPECT_EQ(asked.mode, c.mode);
    if (!c.in.empty()) {
      EXPECT_EQ(asked.folder, c.in);
      EXPECT_EQ(asked.name, "");
    }
    if (c.missing.empty()) continue;
    // The name of no file is said, and the chooser is handed its folder
    // alone: it selects no file of the folder in its place.
    EXPECT_EQ(asked.folder, home.Path());
    EXPECT_EQ(asked.name, "");
    const std::vector<std::string>& said = statusLine.Sends();
    EXPECT_NE(std::find(said.begin(), said.end(), "MeTE=No file has this name: " + c.missing), said.end())
        << ::testing::PrintToString(said);
  }
  // The note goes, so that the end asks nothing.
  ZcEventQue::Get()->Send(ZcFourCC("ClTx"), nullptr, ZcPtr<ZcEventData>(), false);
}

}  // namespace
