/*
 * Holds the host's menu, dialogs and strings as constant arrays and gathers them into one
 * descriptor, which HostResourceTables hands out by reference. Each array is paired with a length
 * taken by sizeof, so a row can be added without touching a count. Nothing is built or freed at
 * run time, so the pointers in the tables stay good for the whole run.
 */
#include "app/CMainAppResources.h"

#include "platform/mfc/AfxIds.h"

namespace {

using Kind = AfxMenuEntryKind;

// Every item has its keyboard letter (the one after '&'), each letter once in
// its menu.
constexpr AfxMenuEntry kMainMenu[] = {
    {Kind::Popup, 0, "&File", 0},
    {Kind::Item, 32116, "Set &original file...", 0},
    {Kind::Item, 32117, "Set &encrypted file...", 0},
    {Kind::Separator, 0, nullptr, 0},
    {Kind::Item, 32118, "E&dit encrypted text file", 0},
    {Kind::Item, 32119, "&Save encrypted text file", 0},
    {Kind::Separator, 0, nullptr, 0},
    {Kind::Item, 32126, "&Print text...\tCtrl+P", 0},
    {Kind::Separator, 0, nullptr, 0},
    {Kind::Item, ID_APP_EXIT, "E&xit\tCtrl+Q", 0},
    {Kind::EndPopup, 0, nullptr, 0},
    {Kind::Popup, 0, "&Settings", 0},
    {Kind::Item, 32041, "Display &banner text at start", 0},
    {Kind::Separator, 0, nullptr, 0},
    {Kind::Item, 32042, "Allow &weak passwords", 0},
    {Kind::EndPopup, 0, nullptr, 0},
    {Kind::Popup, 0, "&Help", 0},
    {Kind::Item, 32120, "&Welcome to PellorySafe", 0},
    {Kind::Item, 32121, "&Getting started", 0},
    {Kind::Item, 32122, "How to &encrypt a file", 0},
    {Kind::Item, 32123, "How to edit &text and decrypt files", 0},
    {Kind::Separator, 0, nullptr, 0},
    {Kind::Item, 32150, "&Update program...", 0},
    {Kind::Separator, 0, nullptr, 0},
    {Kind::Item, ID_APP_ABOUT, "&About PellorySafe...", 0},
    {Kind::EndPopup, 0, nullptr, 0},
};

// The name must be the one CMainApp::AttachMenuAndShow passes to LoadMenu, or the frame is shown
// without a menu.
constexpr AfxMenuResource kMenus[] = {
    {kMainMenuName, 0, kMainMenu, sizeof kMainMenu / sizeof kMainMenu[0]},
};

using Item = AfxDialogItemKind;

// Item 616 must keep its number: CAboutDlg::OnInitDialog looks it up to replace this text with one
// that names the README's folder. Its height of 16, against 8 for the other text lines, leaves
// room for a second line.
constexpr AfxDialogItem kAboutItems[] = {
    {Item::Icon, -1, nullptr, 11, 25, 20, 20, 128},
    {Item::CentredText, 32091, "PellorySafe", 40, 8, 230, 8, 0},
    {Item::CentredText, 9, "Simple file encryption with a password.", 40, 18, 230, 8, 0},
    {Item::CentredText, 32092, "Version 2.02", 40, 28, 230, 8, 0},
    {Item::CentredText, 611, "Copyright the PellorySafe authors. All rights reserved.", 40, 40, 230, 8, 0},
    {Item::CentredText, 613, "Made by Pellory.", 40, 50, 230, 8, 0},
    {Item::CentredText, 614, "Built for Linux desktops.", 40, 60, 230, 8, 0},
    {Item::CentredText, 616, "README.md tells how to use the program.", 40, 70, 230, 16, 0},
    {Item::Rule, 605, nullptr, 7, 89, 266, 1, 0},
    {Item::DefPushButton, 1, "OK", 115, 94, 45, 14, 0},
};

// Buttons 1 and 2 carry the standard IDOK and IDCANCEL numbers.
constexpr AfxDialogItem kProceedItems[] = {
    {Item::LeftText, -1,
     "The source and target folders are the same. This may overwrite files which cannot be undone.", 20, 13, 275,
     19, 0},
    {Item::PushButton, 2, "Cancel", 160, 48, 50, 14, 0},
    {Item::DefPushButton, 1, "Proceed", 230, 48, 50, 14, 0},
};

constexpr AfxDialogResource kDialogs[] = {
    {kAboutDialogId, "About PellorySafe", 114, 63, 280, 113, "MS Sans Serif", 8, kAboutItems,
     sizeof kAboutItems / sizeof kAboutItems[0]},
    {kProceedDialogId, " Warning: Matching source and target folders", 0, 0, 300, 70, "MS Sans Serif", 9,
     kProceedItems, sizeof kProceedItems / sizeof kProceedItems[0]},
};

// The template's string is seven fields split by newlines, in the library's fixed order. The empty
// ones must keep their newlines, or the registered type's id and name would move into the wrong
// fields.
constexpr AfxStringResource kStrings[] = {
    {AFX_IDS_APP_TITLE, "PellorySafe"},
    {kDocumentTemplateId, "PellorySafe\n\nPellorySafe\n\n\nPellorySafe.Document\nPellorySafe Document"},
};

constexpr AfxResourceTables kTables = {
    kMenus, sizeof kMenus / sizeof kMenus[0], kDialogs, sizeof kDialogs / sizeof kDialogs[0],
    kStrings, sizeof kStrings / sizeof kStrings[0],
};

}  // namespace

const AfxResourceTables& HostResourceTables() { return kTables; }
