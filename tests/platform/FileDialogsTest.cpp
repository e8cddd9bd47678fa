// The open-file and save-file calls and the folder picker over the headless
// choosers: what the chooser is asked (mode, title, owner, folder, name,
// filters), what a choice writes back, the buffers that are too small, the
// filter-change hook and its dialog window, the picker's callback, the
// chosen item's path and the shell's allocator.

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/CommDlg.h"
#include "platform/win32/ShlObj.h"
#include "tests/platform/WindowTestSupport.h"

namespace {

using FileDialogsTest = WindowTest;

// Every field not set here is null or zero, so a test sets only what it is about. The record keeps
// a bare pointer to `name`, which must stay alive until the call under test has returned.
OPENFILENAMEA OpenRecord(char* name, DWORD size) {
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = name;
  ofn.nMaxFile = size;
  return ofn;
}

// Both calls are cancelled, yet each leaves a record in driver->Choosers(), in call order; the
// records are read together at the end.
TEST_F(FileDialogsTest, TheOpenCallAsksForWhatTheRecordHolds) {
  const HWND top = CreateTopLevel();
  // Pairs of name and patterns, each ended by a NUL. The literal's own terminator follows the last
  // one and forms the empty string that ends the list.
  const char filters[] = "Text (*.txt)\0*.txt;*.text\0All files (*.*)\0*.*\0";
  char name[64] = "a.txt";
  OPENFILENAMEA ofn = OpenRecord(name, sizeof name);
  ofn.hwndOwner = top;
  ofn.lpstrFilter = filters;
  // The record counts filters from 1 and the chooser from 0: 2 here is expected as selectedFilter
  // 1, the "All files" pair.
  ofn.nFilterIndex = 2;
  // The mixed separators are deliberate: the chooser must be given "/data/in".
  ofn.lpstrInitialDir = "/data\\in";
  ofn.lpstrTitle = "Select file...";
  ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));  // nothing queued: cancelled
  EXPECT_STREQ(name, "a.txt");

  // Without a title, filter or name; an owner that is no window.
  char empty[8] = "";
  OPENFILENAMEA bare = OpenRecord(empty, sizeof empty);
  bare.hwndOwner = reinterpret_cast<HWND>(0x5EED);
  // With no filter list there is nothing for 7 to select, and the chooser must be told 0.
  bare.nFilterIndex = 7;
  EXPECT_FALSE(GetOpenFileNameA(&bare));

  const auto& choosers = driver->Choosers();
  // Fatal on a mismatch, because the lines below index both records.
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
  // Offsets count from the start of the chosen path: in "/data/out/b.txt" the name starts at 10
  // and the extension, after its dot, at 12. The dot in "out.d" belongs to a folder, so README has
  // extension offset 0. That first path is 15 characters long, so 16 bytes hold it and 15 do not.
  const Case cases[] = {
      {"/data/out/b.txt", 64, true, 10, 12, "b.txt"},
      {"/data/out.d/README", 64, true, 12, 0, "README"},
      {"/data/out/b.txt", 16, true, 10, 12, "b.txt"},  // exactly with the terminator
      {"/data/out/b.txt", 15, false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chosen) + " in " + std::to_string(c.bufferSize));
    // Allocated at exactly the size the record states, so a write beyond nMaxFile would leave the
    // allocation instead of landing in spare room.
    std::vector<char> name(c.bufferSize, '\0');
    std::strcpy(name.data(), "start");
    char title[4];  // too small: the name is cut
    char fullTitle[32];
    OPENFILENAMEA ofn = OpenRecord(name.data(), c.bufferSize);
    ofn.lpstrFileTitle = c.fits && std::strlen(c.title) < sizeof title ? title : fullTitle;
    ofn.nMaxFileTitle = ofn.lpstrFileTitle == title ? sizeof title : sizeof fullTitle;
    driver->AnswerNextChooser(c.chosen);
    EXPECT_EQ(GetOpenFileNameA(&ofn), c.fits ? TRUE : FALSE);
    // A path that does not fit fails the call and must leave the old name untouched; the offsets
    // and title mean nothing then and are not looked at.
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
  // Unlike a short name buffer, a short title buffer does not fail the call: 4 bytes take "lon"
  // and the NUL.
  EXPECT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_STREQ(title, "lon");
}

// A null buffer, a size of zero and a null record must each be refused before a chooser is asked,
// which the empty record list shows.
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
  // Kept after the call returns, so that the test can check that the window no longer exists.
  HWND picker = nullptr;
  bool byItem = false;
  std::string selection;
  // Borrowed: the test that sets it frees it, and only after the pick that uses it.
  PCIDLIST_ABSOLUTE item = nullptr;
};

// `data` is the lParam of the BROWSEINFOA, through which the test passes its PickerScript. Each
// message is recorded, but only BFFM_INITIALIZED is acted on.
int ScriptedCallback(HWND picker, UINT message, LPARAM /*lParam*/, LPARAM data) {
  auto* script = reinterpret_cast<PickerScript*>(data);
  script->messages.push_back(message);
  script->picker = picker;
  if (message != BFFM_INITIALIZED) return 0;
  EXPECT_TRUE(IsWindow(picker));
  EXPECT_EQ(SendMessageA(picker, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>("status")), TRUE);
  // The message's wParam says how its lParam is read: FALSE for an item, TRUE for a path string.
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
  // Comparing the whole list also shows that the status text and the selection set from inside the
  // callback caused no further message.
  EXPECT_EQ(script.messages, std::vector<UINT>{BFFM_INITIALIZED});

  // A selection given as an item: the one an earlier pick returned.
  driver->AnswerNextChooser("/data/picked");
  // Without the callback nothing selects a folder, so this pick's record must have an empty one.
  info.lpfn = nullptr;
  PIDLIST_ABSOLUTE earlier = SHBrowseForFolderA(&info);
  ASSERT_NE(earlier, nullptr);
  script.byItem = true;
  script.item = earlier;
  info.lpfn = &ScriptedCallback;
  EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);
  // Freed only now, since the callback handed this item to the picker during the call above.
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
  // With MAX_PATH at 260 this is 259 characters and its NUL. One more "y" makes the path too long,
  // while its display name, without the slash, still fits at 259.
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
    // The pick succeeds even for the overlong path; only turning the item into a path fails.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::string(displayName), c.displayName);
    char path[MAX_PATH];
    // A known text beforehand shows that a failed conversion empties the buffer rather than
    // leaving it alone.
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

// OFN_FILEMUSTEXIST tells the two open modes apart but has no effect on a save, whose mode stays
// Save.
TEST_F(FileDialogsTest, TheModeFollowsTheCallAndTheMustExistFlag) {
  struct Case {
    bool save;
    DWORD flags;
    ZbChooserMode mode;
    const char* title;
  };
  const Case cases[] = {
      {false, OFN_FILEMUSTEXIST, ZbChooserMode::OpenExisting, "Open"},
      {false, OFN_EXPLORER, ZbChooserMode::OpenAny, "Open"},
      {true, OFN_FILEMUSTEXIST, ZbChooserMode::Save, "Save As"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + std::to_string(c.flags));
    // Clears the records of the case before, so that this case's chooser is the only one, at index
    // 0.
    driver->Backend().Reset();
    char name[64] = "";
    OPENFILENAMEA ofn = OpenRecord(name, sizeof name);
    ofn.Flags = c.flags;
    EXPECT_FALSE(c.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn));
    ASSERT_EQ(driver->Choosers().size(), 1u);
    EXPECT_EQ(driver->Choosers()[0].mode, c.mode);
    EXPECT_EQ(driver->Choosers()[0].flags, c.flags);
    EXPECT_EQ(driver->Choosers()[0].title, c.title);
  }
}

// Only a dot in the last name counts as an extension: "/d.x/report" still gets ".txt", while
// "report.csv" is kept. The default is given without its dot, and an empty or null one adds
// nothing, not even a dot.
TEST_F(FileDialogsTest, TheDefaultExtensionGoesOnANameWithoutOne) {
  struct Case {
    const char* chosen;
    const char* defaultExtension;
    const char* path;
  };
  const Case cases[] = {
      {"/d.x/report", "txt", "/d.x/report.txt"},
      {"/d/report.csv", "txt", "/d/report.csv"},
      {"/d/report", "", "/d/report"},
      {"/d/report", nullptr, "/d/report"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    char name[64] = "";
    OPENFILENAMEA ofn = OpenRecord(name, sizeof name);
    ofn.lpstrDefExt = c.defaultExtension;
    driver->AnswerNextChooser(c.chosen);
    EXPECT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_STREQ(name, c.path);
  }
}

// What the hook saw of its dialog on each call.
struct HookSeen {
  int calls = 0;
  HWND dialog = nullptr;
  bool fromDialog = false;
  OPENFILENAMEA* record = nullptr;
  DWORD index = 0;
  LRESULT needed = 0;
  std::string path;
  LRESULT setOtherControl = 0;
};
// Where RenamingHook writes. It is used there unchecked, so it must be set before a dialog whose
// hook is enabled opens.
HookSeen* g_hookSeen = nullptr;

// Gives the name box's name the extension "new", as a save dialog's hook does.
UINT_PTR RenamingHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY) return 0;
  const auto* notify = reinterpret_cast<const OFNOTIFYA*>(lParam);
  if (notify->hdr.code != CDN_TYPECHANGE) return 0;
  HookSeen& seen = *g_hookSeen;
  ++seen.calls;
  seen.dialog = dialog;
  seen.fromDialog = notify->hdr.hwndFrom == dialog && IsWindow(dialog);
  seen.record = notify->lpOFN;
  seen.index = notify->lpOFN->nFilterIndex;
  // A size of zero only asks for the bytes needed, NUL included; the answer is negative when there
  // is no name.
  seen.needed = SendMessageA(dialog, CDM_GETFILEPATH, 0, 0);
  char small[4] = "old";
  EXPECT_EQ(SendMessageA(dialog, CDM_GETFILEPATH, sizeof small, reinterpret_cast<LPARAM>(small)), seen.needed);
  EXPECT_STREQ(small, "old");  // too small: only the size comes back
  // A negative answer must not reach the string's size, where it would turn into a huge unsigned
  // number.
  std::string path(seen.needed > 0 ? static_cast<size_t>(seen.needed) : 0, '\0');
  if (seen.needed > 0) SendMessageA(dialog, CDM_GETFILEPATH, path.size(), reinterpret_cast<LPARAM>(path.data()));
  // Copying through c_str() drops the NUL that the reply wrote inside the string's length, which
  // would otherwise spoil the comparison.
  seen.path = path.c_str();
  // A control other than the name box: the message must answer FALSE.
  seen.setOtherControl = SendMessageA(dialog, CDM_SETCONTROLTEXT, edt1 + 1, reinterpret_cast<LPARAM>("x"));
  SendMessageA(dialog, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>("renamed.new"));
  return 0;
}

TEST_F(FileDialogsTest, AFilterChangeUpdatesTheIndexAndTellsTheHook) {
  struct Case {
    DWORD flags;
    const char* start;
    int calls;
    const char* finalName;
  };
  const Case cases[] = {
      {OFN_ENABLEHOOK, "report.txt", 1, "renamed.new"},
      {0, "report.txt", 0, "report.txt"},  // no hook without the flag
      {OFN_ENABLEHOOK, "", 1, "renamed.new"},
  };
  const char filters[] = "Text\0*.txt\0Table\0*.csv\0All\0*.*\0";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags) + c.start);
    driver->Backend().Reset();
    HookSeen seen;
    g_hookSeen = &seen;
    char name[64];
    std::strcpy(name, c.start);
    OPENFILENAMEA ofn = OpenRecord(name, sizeof name);
    ofn.lpstrFilter = filters;
    ofn.nFilterIndex = 1;
    ofn.lpstrInitialDir = "/d";
    ofn.Flags = c.flags;
    // Set in every case, so that OFN_ENABLEHOOK alone decides whether the hook is called.
    ofn.lpfnHook = &RenamingHook;
    // The position counts from 0: 1 is the "Table" filter, which comes back as nFilterIndex 2.
    driver->SwitchFilterThenChoose(1, "");
    EXPECT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(ofn.nFilterIndex, 2u);
    EXPECT_EQ(std::string(name), std::string("/d/") + c.finalName);
    EXPECT_EQ(seen.calls, c.calls);
    if (c.calls > 0) {
      EXPECT_TRUE(seen.fromDialog);
      // The hook is given the caller's own record, not a copy, with the new index already in it.
      EXPECT_EQ(seen.record, &ofn);
      EXPECT_EQ(seen.index, 2u);
      EXPECT_EQ(seen.needed, *c.start ? 14 : -1);  // "/d/report.txt" and its NUL; no name: none
      EXPECT_EQ(seen.path, *c.start ? "/d/report.txt" : "");
      EXPECT_EQ(seen.setOtherControl, FALSE);
      EXPECT_FALSE(IsWindow(seen.dialog));  // the dialog's window lives as long as the hook's call
    }
    // `seen` ends with this pass of the loop, and the pointer must not outlive it.
    g_hookSeen = nullptr;
  }
}

TEST_F(FileDialogsTest, TheShellAllocatorFreesItems) {
  EXPECT_EQ(SHGetMalloc(nullptr), E_POINTER);
  IMalloc* allocator = nullptr;
  ASSERT_EQ(SHGetMalloc(&allocator), S_OK);
  ASSERT_NE(allocator, nullptr);
  driver->AnswerNextChooser("/data");
  BROWSEINFOA info{};
  PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);
  ASSERT_NE(item, nullptr);
  // Items may be freed through this allocator as well as with ILFree.
  allocator->Free(item);  // the sanitizer sees a leak or a double free
  allocator->Free(nullptr);
  // Gives back the reference SHGetMalloc handed out, after the last use of the allocator.
  allocator->Release();
}

}  // namespace
