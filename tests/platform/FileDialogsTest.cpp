// The open-file call and the folder picker over the headless choosers: what
// the chooser is asked (title, owner, folder, name, filters), what a choice
// writes back, the buffers that are too small, the picker's callback and
// the chosen item's path.

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/CommDlg.h"
#include "platform/win32/ShlObj.h"
#include "tests/platform/WindowTestSupport.h"

namespace {

using FileDialogsTest = WindowTest;

OPENFILENAMEA OpenRecord(char* name, DWORD size) {
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = name;
  ofn.nMaxFile = size;
  return ofn;
}

TEST_F(FileDialogsTest, TheOpenCallAsksForWhatTheRecordHolds) {
  const HWND top = CreateTopLevel();
  const char filters[] = "Text (*.txt)\0*.txt;*.text\0All files (*.*)\0*.*\0";
  char name[64] = "a.txt";
  OPENFILENAMEA ofn = OpenRecord(name, sizeof name);
  ofn.hwndOwner = top;
  ofn.lpstrFilter = filters;
  ofn.nFilterIndex = 2;
  ofn.lpstrInitialDir = "/data\\in";
  ofn.lpstrTitle = "Select file...";
  ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));  // nothing queued: cancelled
  EXPECT_STREQ(name, "a.txt");

  // Without a title, filter or name; an owner that is no window.
  char empty[8] = "";
  OPENFILENAMEA bare = OpenRecord(empty, sizeof empty);
  bare.hwndOwner = reinterpret_cast<HWND>(0x5EED);
  bare.nFilterIndex = 7;
  EXPECT_FALSE(GetOpenFileNameA(&bare));

  const auto& choosers = driver->Choosers();
  ASSERT_EQ(choosers.size(), 2u);
  EXPECT_EQ(choosers[0].kind, ZhChooserRecord::Kind::File);
  EXPECT_EQ(choosers[0].owner, top);
  EXPECT_EQ(choosers[0].title, "Select file...");
  EXPECT_EQ(choosers[0].folder, "/data/in");
  EXPECT_EQ(choosers[0].name, "a.txt");
  ASSERT_EQ(choosers[0].filters.size(), 2u);
  EXPECT_EQ(choosers[0].filters[0].name, "Text (*.txt)");
  EXPECT_EQ(choosers[0].filters[0].patterns, "*.txt;*.text");
  EXPECT_EQ(choosers[0].filters[1].patterns, "*.*");
  EXPECT_EQ(choosers[0].selectedFilter, 1u);
  EXPECT_EQ(choosers[1].owner, nullptr);
  EXPECT_EQ(choosers[1].title, "Open");
  EXPECT_EQ(choosers[1].folder, "");
  EXPECT_TRUE(choosers[1].filters.empty());
  EXPECT_EQ(choosers[1].selectedFilter, 0u);
}

TEST_F(FileDialogsTest, AChoiceFillsTheNameBufferOnlyWhenItFits) {
  struct Case {
    const char* chosen;
    DWORD bufferSize;
    bool fits;
    WORD nameOffset;
    WORD extensionOffset;
    const char* title;
  };
  const Case cases[] = {
      {"/data/out/b.txt", 64, true, 10, 12, "b.txt"},
      {"/data/out.d/README", 64, true, 12, 0, "README"},
      {"/data/out/b.txt", 16, true, 10, 12, "b.txt"},  // exactly with the terminator
      {"/data/out/b.txt", 15, false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chosen) + " in " + std::to_string(c.bufferSize));
    std::vector<char> name(c.bufferSize, '\0');
    std::strcpy(name.data(), "start");
    char title[4];  // too small: the name is cut
    char fullTitle[32];
    OPENFILENAMEA ofn = OpenRecord(name.data(), c.bufferSize);
    ofn.lpstrFileTitle = c.fits && std::strlen(c.title) < sizeof title ? title : fullTitle;
    ofn.nMaxFileTitle = ofn.lpstrFileTitle == title ? sizeof title : sizeof fullTitle;
    driver->AnswerNextChooser(c.chosen);
    EXPECT_EQ(GetOpenFileNameA(&ofn), c.fits ? TRUE : FALSE);
    if (!c.fits) {
      EXPECT_STREQ(name.data(), "start");
      continue;
    }
    EXPECT_STREQ(name.data(), c.chosen);
    EXPECT_EQ(ofn.nFileOffset, c.nameOffset);
    EXPECT_EQ(ofn.nFileExtension, c.extensionOffset);
    EXPECT_STREQ(ofn.lpstrFileTitle, c.title);
  }
  // A short title buffer gets as much of the name as fits.
  char name[32] = "";
  char title[4];
  OPENFILENAMEA ofn = OpenRecord(name, sizeof name);
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = sizeof title;
  driver->AnswerNextChooser("/data/long-name.txt");
  EXPECT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_STREQ(title, "lon");
}

TEST_F(FileDialogsTest, WithoutANameBufferNoChooserOpens) {
  char name[8] = "";
  OPENFILENAMEA none = OpenRecord(nullptr, 8);
  OPENFILENAMEA zero = OpenRecord(name, 0);
  EXPECT_FALSE(GetOpenFileNameA(&none));
  EXPECT_FALSE(GetOpenFileNameA(&zero));
  EXPECT_FALSE(GetOpenFileNameA(nullptr));
  EXPECT_TRUE(driver->Choosers().empty());
}

// What the picker's callback saw, and the selection it sets.
struct PickerScript {
  std::vector<UINT> messages;
  HWND picker = nullptr;
  bool byItem = false;
  std::string selection;
  PCIDLIST_ABSOLUTE item = nullptr;
};

int ScriptedCallback(HWND picker, UINT message, LPARAM /*lParam*/, LPARAM data) {
  auto* script = reinterpret_cast<PickerScript*>(data);
  script->messages.push_back(message);
  script->picker = picker;
  if (message != BFFM_INITIALIZED) return 0;
  EXPECT_TRUE(IsWindow(picker));
  EXPECT_EQ(SendMessageA(picker, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>("status")), TRUE);
  if (script->byItem)
    SendMessageA(picker, BFFM_SETSELECTIONA, FALSE, reinterpret_cast<LPARAM>(script->item));
  else
    SendMessageA(picker, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(script->selection.c_str()));
  return 0;
}

TEST_F(FileDialogsTest, ThePickerOpensWhereItsCallbackSelects) {
  const HWND top = CreateTopLevel();
  PickerScript script;
  script.selection = "/data\\logs";
  BROWSEINFOA info{};
  info.hwndOwner = top;
  info.lpszTitle = "Select log folder...";
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE | BIF_BROWSEINCLUDEFILES;
  info.lpfn = &ScriptedCallback;
  info.lParam = reinterpret_cast<LPARAM>(&script);
  EXPECT_EQ(info.ulFlags, 0x4045u);
  EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);  // cancelled
  EXPECT_EQ(script.messages, std::vector<UINT>{BFFM_INITIALIZED});

  // A selection given as an item: the one an earlier pick returned.
  driver->AnswerNextChooser("/data/picked");
  info.lpfn = nullptr;
  PIDLIST_ABSOLUTE earlier = SHBrowseForFolderA(&info);
  ASSERT_NE(earlier, nullptr);
  script.byItem = true;
  script.item = earlier;
  info.lpfn = &ScriptedCallback;
  EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);
  ILFree(earlier);

  const auto& choosers = driver->Choosers();
  ASSERT_EQ(choosers.size(), 3u);
  EXPECT_EQ(choosers[0].kind, ZhChooserRecord::Kind::Folder);
  EXPECT_EQ(choosers[0].owner, top);
  EXPECT_EQ(choosers[0].title, "Select log folder...");
  EXPECT_EQ(choosers[0].folder, "/data/logs");
  EXPECT_EQ(choosers[1].folder, "");  // no callback: the chooser's default
  EXPECT_EQ(choosers[2].folder, "/data/picked");
  // The stand-in window the callback was given is gone again.
  ASSERT_NE(script.picker, nullptr);
  EXPECT_FALSE(IsWindow(script.picker));
}

TEST_F(FileDialogsTest, TheChosenItemGivesItsPathWhenItFits) {
  struct Case {
    std::string chosen;
    std::string displayName;
    bool fits;
  };
  const std::string longest = "/" + std::string(MAX_PATH - 2, 'x');  // MAX_PATH with the terminator
  const Case cases[] = {
      {"/data/logs", "logs", true},
      {"/", "/", true},
      {longest, longest.substr(1), true},
      {longest + "y", longest.substr(1) + "y", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen.size());
    char displayName[MAX_PATH];
    BROWSEINFOA info{};
    info.pszDisplayName = displayName;
    driver->AnswerNextChooser(c.chosen);
    PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::string(displayName), c.displayName);
    char path[MAX_PATH];
    std::strcpy(path, "unchanged");
    EXPECT_EQ(SHGetPathFromIDListA(item, path), c.fits ? TRUE : FALSE);
    EXPECT_EQ(std::string(path), c.fits ? c.chosen : "");
    ILFree(item);
  }
  char path[MAX_PATH] = "x";
  EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
  EXPECT_STREQ(path, "");
  ILFree(nullptr);
}

}  // namespace
