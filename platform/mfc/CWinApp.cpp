#include "platform/mfc/CWinApp.h"

#include "platform/mfc/AfxIds.h"
#include "platform/mfc/AfxResources.h"
#include "platform/mfc/CDocTemplate.h"
#include "platform/win32/Kernel32.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {

CWinApp* g_app = nullptr;

// Quotes a word that holds a blank or a quote, so the words can be split again.
std::string CommandLineOf(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i] ? argv[i] : "";
    if (!line.empty()) line += ' ';
    const bool quote = word.empty() || word.find_first_of(" \t\"") != std::string::npos;
    line += quote ? "\"" + word + "\"" : word;
  }
  return line;
}

// The program file's name without folder and extension.
std::string ProgramName() {
  char path[4096] = {};
  if (GetModuleFileNameA(nullptr, path, sizeof path) == 0) return "";
  std::string name = path;
  const size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace

CWinApp::CWinApp(LPCSTR appName) {
  if (appName) {
    m_AppName = appName;
    m_pszAppName = m_AppName.c_str();
  }
  g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

CWinApp* CWinApp::Current() { return g_app; }
CWinApp* AfxGetApp() { return g_app; }

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  MSG msg{};
  for (;;) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) break;
    if (got == -1) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  m_ExitCode = static_cast<int>(msg.wParam);
  // A quit that came while the main window stood (the session's end) closes
  // it now, before the exit, as its close would have; the quit its going
  // posts belongs to no loop.
  if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd)) {
    m_pMainWnd->DestroyWindow();
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  return ExitInstance();
}

int CWinApp::ExitInstance() { return m_ExitCode; }

BOOL CWinApp::OnCmdMsg(UINT id, int code) {
  if (code == CN_COMMAND && id == ID_APP_EXIT) {
    OnAppExit();
    return TRUE;
  }
  return CCmdTarget::OnCmdMsg(id, code);
}

void CWinApp::OnAppExit() {
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
  if (docTemplate) m_Templates.emplace_back(docTemplate);
}

CDocTemplate* CWinApp::GetDocTemplate(int index) const {
  return (index >= 0 && index < GetDocTemplateCount()) ? m_Templates[static_cast<size_t>(index)].get() : nullptr;
}

BOOL CWinApp::SaveAllModified() {
  for (const auto& t : m_Templates)
    if (!t->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
  for (const auto& t : m_Templates) t->CloseAllDocuments(endSession);
}

void CWinApp::HideApplication() {
  if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->ShowWindow(SW_HIDE);
}

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return -1;
  app->m_hInstance = GetModuleHandleA(nullptr);
  app->m_CommandLine = CommandLineOf(argc, argv);
  app->m_lpCmdLine = app->m_CommandLine.c_str();
  if (app->m_pszAppName == nullptr) {
    if (!AfxLoadString(AFX_IDS_APP_TITLE, app->m_AppName)) app->m_AppName = ProgramName();
    app->m_pszAppName = app->m_AppName.c_str();
  }
  if (!app->InitApplication() || !app->InitInstance()) {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    // A quit posted by that destruction belongs to no loop now.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    return app->ExitInstance();
  }
  return app->Run();
}
