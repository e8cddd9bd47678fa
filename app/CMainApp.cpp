#include "app/CMainApp.h"

#include "app/CMainAppResources.h"
#include "app/CMyFrame.h"
#include "app/GlimmetDoc.h"
#include "app/GlimmetView.h"
#include "app/ZcCommandLine.h"
#include "app/ZcFrameClients.h"
#include "app/ZcHostPreferences.h"
#include "app/ZcPrefsFile.h"
#include "app/ZcProcessHandles.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcShellServices.h"
#include "platform/kernel/DatabaseLooks.h"

namespace {

constexpr int kAboutHelpLineId = 616;
constexpr int kFoldersAboveProgram = 3;

// Whether `folder` holds the file `name` (a relative path).
bool Holds(const ZcString& folder, const char* name) {
  ZcString file(folder);
  if (!file.IsEmpty() && !IsPathSeparator(file.LastChar())) file.AppendChar(kPathSeparator);
  file.AppendText(name);
  return IsRegularFile(file);
}

}  // namespace

ZcString ReadmeFolder(const ZcString& programFolder) {
  if (programFolder.IsEmpty()) return ZcString();
  // An installed copy's own documents come first: a copy installed inside
  // its source tree would otherwise name the folder it was built in.
  ZcString documents(programFolder);
  if (!PathStripLastFolder(documents)) {
    if (!IsPathSeparator(documents.LastChar())) documents.AppendChar(kPathSeparator);
    documents.AppendText("share/doc/pellorysafe");
    if (Holds(documents, "README.md")) return documents;
  }
  // A copy run where it was built: its source tree, which holds the user's
  // guide beside the README (any other folder's README is not this
  // program's).
  ZcString folder(programFolder);
  for (int up = 0; up <= kFoldersAboveProgram; ++up) {
    if (Holds(folder, "README.md") && Holds(folder, "docs/using.md")) return folder;
    if (PathStripLastFolder(folder)) break;
  }
  return ZcString();
}

CAboutDlg::CAboutDlg() : CDialog(kAboutDialogId, nullptr) {}

BOOL CAboutDlg::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  const ZcString folder = ReadmeFolder(GetProgramFolder());
  // A sentence that ends after the folder's name, not at it: a full stop
  // after a path reads as part of it.
  ZcString line("README.md in ");
  if (folder.IsEmpty()) {
    line.AppendText("the program's documents");
  } else {
    line.Append(folder);
  }
  line.AppendText(" tells how to use the program.");
  if (HWND help = ::GetDlgItem(m_hWnd, kAboutHelpLineId)) ::SetWindowTextA(help, line.Text());
  return result;
}

CMainApp::CMainApp(ZcHookLists& hooks) : CWinApp(nullptr), m_Hooks(hooks) {}

CMainApp::~CMainApp() {
  // The application object goes first; no one may reach it afterwards.
  if (ZcApp::Installed() == &m_App) ZcApp::Install(nullptr);
}

CMyFrame* CMainApp::Frame() const { return dynamic_cast<CMyFrame*>(m_pMainWnd); }

BOOL CMainApp::InitInstance() {
  RegisterTemplate();
  RecordProgramInstance(m_hInstance);
  StartFramework();
  // A settings folder the user database is slow to judge is said in the
  // window, not in a box that stands alone before it.
  HoldSettingsFolderNotice();
  {
    // A slow user database does not hold the window back: what it says
    // comes in the window once it has (WatchHeldSettingsFolderNotice).
    const ZkDatabaseWaitCap brief(StartDatabaseWaitMs());
    RunHooksAndPreferences();
  }
  if (!CreateFrame()) {
    SayHeldSettingsFolderNotice();
    return FALSE;
  }
  AttachMenuAndShow();
  RecordFrame();
  m_App.LoadMainInterface();
  if (WatchHeldSettingsFolderNotice() &&
      ::SetTimer(m_pMainWnd->GetSafeHwnd(), kSettingsFolderTimerId, kSettingsFolderLookMs, nullptr) == 0) {
    SayHeldSettingsFolderNotice();
  }
  // The frame answers for the layout's least size only once it is loaded.
  if (ZcMainWindowClient* main = m_App.MainWindow()) main->HoldLeastSize();
  SendCommandLineNames(ZcString(m_lpCmdLine));
  m_Hooks.RunLateStartup();
  if (ZcMainWindowClient* main = m_App.MainWindow()) main->SyncToggleItems();
  // The layout's windows are painted now, before the frame first reaches
  // the screen: left to the message loop, they would be painted only after
  // the display had drawn the frame once with none of them in it, and the
  // window would stay empty until the display's next round.
  ::RedrawWindow(m_pMainWnd->GetSafeHwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  return TRUE;
}

void CMainApp::RegisterTemplate() {
  AddDocTemplate(new CSingleDocTemplate(kDocumentTemplateId, RUNTIME_CLASS(CGlimmetDoc), RUNTIME_CLASS(CMyFrame),
                                        RUNTIME_CLASS(CGlimmetView)));
}

void CMainApp::StartFramework() {
  ZcApp::Install(&m_App);
  m_App.host = this;
}

void CMainApp::RunHooksAndPreferences() {
  m_Hooks.RunEarly();
  m_Hooks.RunClassRegistration();
  LoadHostPreferences();
  m_Hooks.RunStartup();
}

bool CMainApp::CreateFrame() {
  auto* frame = new CMyFrame;
  if (!frame->GetSafeHwnd()) {
    // Nothing can be shown without a frame: the run ends at once.
    delete frame;
    return false;
  }
  m_pMainWnd = frame;
  return true;
}

void CMainApp::AttachMenuAndShow() {
  m_pMenu = std::make_unique<CMenu>();
  if (m_pMenu->LoadMenu(kMainMenuName)) {
    m_pMainWnd->SetMenu(m_pMenu.get());
    // The native menu now belongs to the frame and goes with it.
    m_pMenu->Detach();
  }
  m_pMainWnd->ShowWindow(m_nCmdShow);
  m_pMainWnd->UpdateWindow();
}

void CMainApp::RecordFrame() {
  CMyFrame* frame = Frame();
  RecordFrameWindow(frame->GetSafeHwnd(), frame);
  m_App.statusBarWindow = frame->StatusBar().GetSafeHwnd();
}

int CMainApp::ExitInstance() {
  m_Hooks.QuitLateStartupOnce();
  const bool saved = SaveHostPreferences();
  m_Hooks.QuitStartup();
  ZcDebugAtExit();
  const int code = CWinApp::ExitInstance();
  return saved || code != 0 ? code : kSettingsNotSavedExitCode;
}

void CMainApp::ShowAboutBox() {
  CAboutDlg about;
  about.DoModal();
}
