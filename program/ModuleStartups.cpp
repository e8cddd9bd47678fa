#include "program/ModuleStartups.h"

#include "app/ZcActionHistory.h"
#include "app/ZcKeys.h"
#include "app/ZcMessageBoxHandler.h"
#include "app/ZcPrefsModule.h"
#include "app/ZcProgressMgr.h"
#include "app/ZcProject.h"
#include "codecs/common/ExifJpegReader.h"
#include "crypt/tool/ZcDecryptedImageView.h"
#include "crypt/tool/ZcVaultrixModule.h"
#include "filetools/ZcBrowseNode.h"
#include "filetools/ZcExifTextReader.h"
#include "filetools/ZcFileModule.h"
#include "filetools/ZcFolderHandler.h"
#include "filetools/ZcProgramUpdate.h"
#include "filetools/ZcSearch.h"
#include "filetools/ZcSpiderSettings.h"
#include "foundation/ZcAttribute.h"
#include "foundation/ZcDateAndTime.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcIDString.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStringTable.h"
#include "foundation/ZcTable.h"
#include "foundation/ZcTableList.h"
#include "image/core/ZcColorTable.h"
#include "image/core/ZcImageCoreStartup.h"
#include "image/core/ZcPolyPolygon.h"
#include "image/tiled/ZcTiledImageStartup.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "print/ZcPrint.h"
#include "text/ZcRichText.h"
#include "program/CodecStartups.h"
#include "ui/ZcMainWindow.h"
#include "ui/extra/controls/ZcColorSwatch.h"
#include "ui/extra/controls/ZcComboBox.h"
#include "ui/extra/controls/ZcIntBox.h"
#include "ui/extra/controls/ZcListBox.h"
#include "ui/extra/controls/ZcRadioButton.h"
#include "ui/extra/data/ZcBezierCurve.h"
#include "ui/controls/ZcFloatBox.h"
#include "ui/controls/ZcTextBox.h"
#include "ui/ZcWindowClasses.h"
#include "ui/controls/ZcButton.h"
#include "ui/controls/ZcCheckbox.h"
#include "ui/controls/ZcPopupHelpWindow.h"
#include "ui/controls/ZcProgressBar.h"
#include "ui/controls/ZcStatusBar.h"
#include "ui/dialogs/ZcFileDialog.h"
#include "ui/extra/controls/ZcSlider.h"
#include "ui/extra/view/ZcDecryptedImageView.h"
#include "ui/extra/view/ZcExtraWindowClasses.h"
#include "ui/extra/view/ZcFullScreen.h"
#include "ui/extra/view/ZcImageViewer.h"
#include "ui/extra/view/ZcImageWindow.h"
#include "ui/skin/ZcSkinStartup.h"
#include "ui/win/ZcWin.h"

namespace {

using ModuleStartup = void (*)();

// The search takes the Exif text of JPEG files from the image codecs' Exif
// reader, which lies above the file tools.
void InstallJpegExifTextReader() { InstallExifTextReader(&ReadJpegExifText); }

// "View encrypted image file" decodes and shows its bytes through the image
// view, which lies above the encryption tool.
void InstallDecryptedImageView() { static_cast<void>(InstallDecryptedImageShower(&ShowDecryptedImage)); }

constexpr ModuleStartup kModuleStartups[] = {
    &ZcIDStringUnitStartup,
    &ZcDateAndTimeUnitStartup,
    &ZcAttributeUnitStartup,
    &ZcTableUnitStartup,
    &ZcTableListUnitStartup,
    &ZcStringTableUnitStartup,
    &ZcMemoryStreamUnitStartup,
    &ZcFileStreamUnitStartup,
    // The application shell.
    &ZcProgressUnitStartup,
    &ZcMessageBoxHandlerUnitStartup,
    &ZcPrefsUnitStartup,
    // The encryption tool: its settings register after the defaults above
    // and before those of the components that follow.
    &ZcVaultrixUnitStartup,
    &ZcKeysUnitStartup,
    &ZcUndoUnitStartup,
    &ZcProjectUnitStartup,
    // The file module.
    &ZcFileModuleUnitStartup,
    &ZcSpiderSettingsUnitStartup,
    &InitBrowseNodeModule,
    // List 3 ends with the search, the program update and the folder set.
    &ZcSearchUnitStartup,
    &ZcProgramUpdateUnitStartup,
    // The image model.
    &ZcPolyPolygonUnitStartup,
    &ZcTypedImageUnitStartup,
    &ZcTiledImageUnitStartup,
    &ZcImageCoreUnitStartup,
    &ZcColorTableUnitStartup,
    // The image model draws its text through the rich text.
    &ZcRichTextUnitStartup,
    // Every codec module, in codec-list order (program/CodecStartups.cpp).
    &RunCodecStartups,
    &InstallJpegExifTextReader,
    // The windows.
    &ZcSkinUnitStartup,
    &ZcWinUnitStartup,
    &ZcWindowClassesUnitStartup,
    &ZcMainWindowUnitStartup,
    &ZcButtonUnitStartup,
    &ZcCheckboxUnitStartup,
    &ZcPopupHelpWindowUnitStartup,
    &ZcTextBoxUnitStartup,
    &ZcFloatBoxUnitStartup,
    &ZcProgressControlsUnitStartup,
    &ZcStatusBarUnitStartup,
    &ZcFileDialogUnitStartup,
    &ZcImageWindowUnitStartup,
    &ZcSliderUnitStartup,
    &ZcImageViewerUnitStartup,
    &InstallDecryptedImageView,
    &ZcFullScreenUnitStartup,
    &ZcBezierCurveUnitStartup,
    &ZcIntBoxUnitStartup,
    &ZcListBoxUnitStartup,
    &ZcComboBoxUnitStartup,
    &ZcRadioButtonUnitStartup,
    &ZcColorSwatchUnitStartup,
    // Replaces the window subsystem's link, installed by an earlier row.
    &ZcExtraWindowClassesUnitStartup,
    // Printing, over the windows.
    &ZcPrintUnitStartup,
    // The folder set stays last: its start-up hook is the last of list 3.
    &ZcFolderHandlerUnitStartup,
};

}  // namespace

void RunModuleStartups() {
  // Once per process: a second pass would append every hook again. A
  // process that starts the program more than once (a test, a benchmark)
  // starts its modules once.
  static const bool started = [] {
    for (ModuleStartup startup : kModuleStartups) startup();
    return true;
  }();
  static_cast<void>(started);
}
