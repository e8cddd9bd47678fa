#pragma once
// CMainApp: the host application, the process's application object of the
// class library. Its start-up brings the framework up in a fixed order (the
// application object, the hook lists, the preferences file, the frame with
// its menu, the main interface, the command-line names, the late hooks, the
// menu check marks); its exit saves the preferences and asks the last hooks,
// and fails the run when the preferences could not be written.
// Every step of either is a row of a table, so tests can follow the order.

#include <memory>

#include "app/ZcApp.h"
#include "app/ZcProceedDlg.h"
#include "foundation/ZcHookList.h"
#include "platform/mfc/AfxWin.h"

class CMyFrame;

// The exit code of a run that ended in order but could not write its
// settings (the user has been told why).
inline constexpr int kSettingsNotSavedExitCode = 1;

// The About box: dialog 100, no parent, the library's defaults (OK closes it).
// Its help line names the folder that holds the README (ReadmeFolder).
class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
  BOOL OnInitDialog() override;
};

// The folder holding the program's README.md: the documentation folder an
// installation puts beside the program's ("<prefix>/share/doc/pellorysafe"
// for "<prefix>/bin"), else the source tree the program was built in (its
// own folder or one of the three above it that holds docs/using.md beside
// the README: a build folder lies inside the source tree); empty when none
// holds it.
ZcString ReadmeFolder(const ZcString& programFolder);

class CMainApp : public CWinApp {
 public:
  // Runs and asks the given hook lists (the program's own by default).
  explicit CMainApp(ZcHookLists& hooks = ZcHookLists::Global());
  ~CMainApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  // Shows the About box modally; returns when the user closes it.
  virtual void ShowAboutBox();

  ZcApp& App() { return m_App; }
  CMyFrame* Frame() const;

 private:
  // Steps of the start-up.
  void RegisterTemplate();
  void StartFramework();
  void RunHooksAndPreferences();
  bool CreateFrame();
  void AttachMenuAndShow();
  void RecordFrame();

  ZcHookLists& m_Hooks;
  // Destroyed after the framework's application object.
  ProceedDlg m_ProceedDlg;
  ZcApp m_App;
  // The menu object stays for the run; its native menu belongs to the frame.
  std::unique_ptr<CMenu> m_pMenu;
};
