#include <gtest/gtest.h>

#include "app/ZcDefaultPrefs.h"
#include "crypt/tool/ZcDecryptedImageView.h"
#include "crypt/tool/ZcVaultrix.h"
#include "crypt/tool/ZcVaultrixModule.h"
#include "filetools/ZcFolderHandler.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcTable.h"
#include "foundation/ZcTableList.h"
#include "foundation/ZcTreeList.h"
#include "print/ZcPrint.h"
#include "text/ZcCharFontPair.h"
#include "text/ZcLogFont.h"
#include "text/ZcRichText.h"
#include "ui/ZcWindowClasses.h"
#include "ui/controls/ZcStatusBar.h"
#include "ui/extra/controls/ZcColorSwatch.h"
#include "ui/extra/controls/ZcComboBox.h"
#include "ui/extra/controls/ZcIntBox.h"
#include "ui/extra/controls/ZcListBox.h"
#include "ui/extra/controls/ZcRadioButton.h"
#include "ui/extra/controls/ZcSlider.h"
#include "ui/extra/controls/ZcTriSlider.h"
#include "ui/extra/data/ZcBezierCurve.h"
#include "ui/extra/view/ZcDecryptedImageView.h"
#include "ui/extra/view/ZcExtraWindowClasses.h"
#include "ui/extra/view/ZcFullScreen.h"
#include "ui/extra/view/ZcImageViewer.h"
#include "ui/extra/view/ZcImageWindow.h"
#include "tests/program/ProgramTestSupport.h"

namespace {

// The place of a hook in a list, -1 when it is not there.
int IndexOf(const ZcHookList& list, ZcHook hook) {
  for (uint32_t i = 0; i < list.Count(); ++i)
    if (list.At(i) == hook) return static_cast<int>(i);
  return -1;
}

TEST(ModuleStartups, EncryptionToolHooksStandInTheirListsAndOrder) {
  StartModulesOnce();
  const ZcHookLists& lists = ZcHookLists::Global();
  // Its settings register after the framework's defaults.
  const int defaults = IndexOf(lists.startup, &RegisterDefaultPrefs);
  const int settings = IndexOf(lists.startup, &ZcVaultrix::RegisterPrefs);
  ASSERT_GE(defaults, 0);
  EXPECT_GT(settings, defaults);
  // The component is created before its class is registered.
  const int install = IndexOf(lists.classRegistration, &VaultrixInstall);
  ASSERT_GE(install, 0);
  EXPECT_GT(IndexOf(lists.classRegistration, &RegisterVaultrixClass), install);
  // It is the only user of the late start-up list.
  ASSERT_EQ(lists.lateStartup.Count(), 1u);
  EXPECT_EQ(lists.lateStartup.At(0), &VaultrixStartStopHook);
}

TEST(ModuleStartups, RichTextClassesRegisterCharacterFirstThenFontThenText) {
  StartModulesOnce();
  const ZcHookList& list = ZcHookLists::Global().classRegistration;
  const int character = IndexOf(list, &RegisterZcCharFontPair);
  ASSERT_GE(character, 0);
  EXPECT_EQ(IndexOf(list, &RegisterZcLogFont), character + 1);
  EXPECT_EQ(IndexOf(list, &RegisterZcRichText), character + 2);
}

// The two list classes register by one row, right after the text table.
TEST(ModuleStartups, TreeAndTableListsRegisterAfterTheTable) {
  StartModulesOnce();
  const ZcHookList& list = ZcHookLists::Global().classRegistration;
  const int table = IndexOf(list, &ZcTable::RegisterClass);
  ASSERT_GE(table, 0);
  EXPECT_EQ(IndexOf(list, &RegisterZcTreeList), table + 1);
  EXPECT_EQ(IndexOf(list, &RegisterZcTableList), table + 2);
}

// The rows of the curve, the integer box, the list box, the combo box, the
// radio button and the colour swatch follow those of the image window, the slider, the viewer and the
// full-screen window, their neighbours in the folder.
TEST(ModuleStartups, TheCurveAndTheBoxesRegisterAfterTheImageWindows) {
  StartModulesOnce();
  const ZcHookList& list = ZcHookLists::Global().classRegistration;
  const int fullScreen = IndexOf(list, &ZcFullScreen::RegisterClass);
  ASSERT_GT(fullScreen, IndexOf(list, &ZcImageWindow::RegisterClass));
  EXPECT_EQ(IndexOf(list, &RegisterZcBezierCurve), fullScreen + 1);
  EXPECT_EQ(IndexOf(list, &ZcIntBox::RegisterClass), fullScreen + 2);
  EXPECT_EQ(IndexOf(list, &ZcListBox::RegisterClass), fullScreen + 3);
  EXPECT_EQ(IndexOf(list, &ZcComboBox::RegisterClass), fullScreen + 4);
  EXPECT_EQ(IndexOf(list, &ZcRadioButton::RegisterClass), fullScreen + 5);
  EXPECT_EQ(IndexOf(list, &ZcColorSwatch::RegisterClass), fullScreen + 6);
}

// The print module's row comes after the windows' rows: its object is made
// in list 2 before its class is registered.
TEST(ModuleStartups, PrintHooksComeAfterTheWindows) {
  StartModulesOnce();
  const ZcHookList& list = ZcHookLists::Global().classRegistration;
  const int windows = IndexOf(list, &ZcStatusBar::RegisterClass);
  const int install = IndexOf(list, &PrintInstall);
  ASSERT_GE(windows, 0);
  EXPECT_GT(install, windows);
  EXPECT_EQ(IndexOf(list, &RegisterPrintClass), install + 1);
  EXPECT_GT(IndexOf(list, &ZcFolderHandler::RegisterClass), install);
}

// The image view's controller exists, subscribed, before any window of the
// layout; the extended window layer replaces the window subsystem's once
// both install hooks have run, so the full-screen class is registered too.
TEST(ModuleStartups, TheImageViewerAndTheExtendedWindowLayerStartAfterTheImageWindow) {
  StartModulesOnce();
  const ZcHookList& list = ZcHookLists::Global().classRegistration;
  const int imageWindow = IndexOf(list, &ZcImageWindow::RegisterClass);
  ASSERT_GE(imageWindow, 0);
  EXPECT_EQ(IndexOf(list, &ZcSlider::RegisterClass), imageWindow + 1);
  EXPECT_EQ(IndexOf(list, &ZcTriSlider::RegisterClass), imageWindow + 2);
  const int viewer = IndexOf(list, &ZcImageViewer::Install);
  EXPECT_EQ(viewer, imageWindow + 3);
  EXPECT_EQ(IndexOf(list, &ZcImageViewer::RegisterClass), viewer + 1);
  EXPECT_EQ(IndexOf(list, &ZcFullScreen::RegisterClass), viewer + 2);
  ASSERT_TRUE(TheImageViewer());
  EXPECT_NE(dynamic_cast<ZcExtraWindowClasses*>(&GetWindowLayerLink()), nullptr);
}

// The encryption tool shows decrypted pictures through the image view once
// the program has started its modules.
TEST(ModuleStartups, TheEncryptionToolShowsPicturesThroughTheImageView) {
  StartModulesOnce();
  EXPECT_EQ(InstalledDecryptedImageShower(), &ShowDecryptedImage);
}

}  // namespace
