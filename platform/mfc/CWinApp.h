#pragma once
// The application object of the class library. Exactly one exists; its
// constructor makes it the one AfxGetApp answers. AfxWinMain runs it:
// InitInstance, then the message loop (Run) until WM_QUIT, then ExitInstance,
// whose result is the process's exit code.

#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/CCmdTarget.h"
#include "platform/mfc/CWnd.h"

class CDocTemplate;

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)

 public:
  // Without a name the application's title comes from string resource
  // AFX_IDS_APP_TITLE (else the program file's name) when AfxWinMain starts.
  explicit CWinApp(LPCSTR appName = nullptr);
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitApplication();
  // The program's start-up; false ends the run at once (ExitInstance still runs).
  virtual BOOL InitInstance();
  // The message loop; returns ExitInstance's result when WM_QUIT arrives.
  virtual int Run();
  // The program's shut-down; the library's returns the WM_QUIT exit code.
  virtual int ExitInstance();

  // The library's stock command: Exit (ID_APP_EXIT) closes the main window.
  BOOL OnCmdMsg(UINT id, int code) override;
  void OnAppExit();

  // Takes ownership of a document template.
  void AddDocTemplate(CDocTemplate* docTemplate);
  int GetDocTemplateCount() const { return static_cast<int>(m_Templates.size()); }
  CDocTemplate* GetDocTemplate(int index) const;
  // Asks every template's documents whether they may close.
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL endSession);
  // Hides the main window, as the default close does before destroying it.
  void HideApplication();

  CWnd* m_pMainWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPCSTR m_lpCmdLine = "";  // the command line without the program's name
  int m_nCmdShow = SW_SHOWDEFAULT;
  LPCSTR m_pszAppName = nullptr;

  // The one application object, or null.
  static CWinApp* Current();

 private:
  friend int AfxWinMain(int argc, char** argv);
  std::vector<std::unique_ptr<CDocTemplate>> m_Templates;
  std::string m_AppName;
  std::string m_CommandLine;
  int m_ExitCode = 0;
};

CWinApp* AfxGetApp();

// Runs the application object: sets its instance, command line (the words
// after the program's name, a word with a blank or a quote in double
// quotes) and title, then InitInstance, Run and ExitInstance. Returns the
// exit code, or -1 when there is no application object.
int AfxWinMain(int argc, char** argv);
