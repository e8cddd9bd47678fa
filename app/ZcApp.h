#pragma once
// ZcApp: the application object, where the framework keeps what belongs to
// the whole run: the main window built from the layout, the progress
// manager, the skin map, the framework status bar, the program's folder and
// file name, and the start time with four numbers drawn at start-up.
//
// The host application embeds one and installs it before anything else runs
// (ZcApp::Install); ZcApp::Get creates one on the heap when something asks
// before that, so the framework always has an application object.
//
// Objects of subsystems above this one are held as the framework base they
// derive from: the main window and the skin map as ZcStreamable (both come
// from the layout through the class registry), the file list as
// ZcReferenceCounted (made by the maker the file module sets at start-up).

#include <cstdint>

#include "foundation/ZcDateAndTime.h"
#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcString.h"
#include "platform/win32/WinTypes.h"

class CMainApp;
class ZcFrameClient;
class ZcMainWindowClient;
class ZcProgressMgr;

class ZcApp : public ZcEventRecipient, public ZcReferenceCounted {
 public:
  ZcApp();
  ~ZcApp() override;
  ZcApp(const ZcApp&) = delete;
  ZcApp& operator=(const ZcApp&) = delete;

  // The installed instance, created (and kept until exit) when there is none.
  static ZcApp* Get();
  // The installed instance, or null; never creates one.
  static ZcApp* Installed();
  // The host's step: makes its embedded instance the one Get answers. An
  // instance Get created before stays alive until exit.
  static void Install(ZcApp* app);

  // Local date and time at construction.
  const ZcDateAndTime& GetStartTime() const { return m_StartTime; }
  // The start-up number `index` (0 to 3), from 0 to 32767.
  int32_t GetStartRandom(int32_t index) const { return m_StartRandom[index]; }
  // The program file name without its last extension; filled on first use.
  const ZcString& GetAppFileName();

  // Makes the skin map refer to `map` (null clears it).
  void SetUIMap(ZcStreamable* map);
  // The main window as the frame talks to it; null while there is none (a
  // main window found disposed is dropped first).
  ZcMainWindowClient* MainWindow();
  // Builds the main window from the layout resource named by the preference
  // "Win" and creates it inside the frame (ZcMainInterface.cpp).
  void LoadMainInterface();
  // The steps after the path: reads the layout resource of `path` and, when
  // it holds a main window, creates, paints and activates it in the frame.
  void LoadMainInterfaceFrom(const ZcString& path);

  // Sends the window title "PellorySafe - " and TitleSuffix under 'MWst'.
  void UpdateTitle();
  // Whether the program may quit: the encryption tool may refuse.
  bool ConfirmQuit();
  // The program ends without asking (the desktop session ends): the
  // encryption tool drops its unsaved editor text and says so on standard
  // error, so that no quit question waits for an answer.
  void EndSession();

  // Subscribes to nothing; answers nothing.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;

  // The program's progress manager, created with the application object.
  ZcPtr<ZcProgressMgr> progressMgr;
  // Folder (no trailing separator) and file name of the running program.
  ZcString programFolder;
  ZcString programFileName;
  // The native window of the host frame's status bar, and the framework
  // status bar window that adopts it (not counted; null until it exists).
  HWND statusBarWindow = nullptr;
  ZcFrameClient* statusBar = nullptr;
  // The layout's skin map; null until the layout's skin map has been read.
  ZcPtr<ZcStreamable> skinMap;
  // The root window of the layout; null until the layout is loaded.
  ZcPtr<ZcStreamable> mainWindow;
  // The host application that embeds this object (not counted); null in an
  // instance Get created.
  CMainApp* host = nullptr;
  // The application's file list, made with the object by the file list
  // maker; nothing fills it. Null when no maker was set.
  ZcPtr<ZcReferenceCounted> fileList;

  // Makes a new, empty file list (count 1); null when memory runs out.
  using FileListMaker = ZcReferenceCounted* (*)();
  // The maker every application object built from now on calls once (null:
  // none).
  static void SetFileListMaker(FileListMaker maker);

 private:
  void DrawStartupNumbers();

  ZcString m_AppName;
  ZcDateAndTime m_StartTime;
  int32_t m_StartRandom[4] = {};
};

// The installed instance's application name. The host must have installed
// its instance; without one this reports and answers an empty name.
ZcString GetAppFileName();

// The process environment value of `name` (exact name first, then ignoring
// ASCII case); empty when it is not set.
ZcString GetEnvironmentValue(const ZcString& name);

// "%UserProfile%": stands for the user's profile folder in stored paths
// (the home folder, ZkUserProfileFolder: no environment variable of that
// name is read).
const ZcString& UserProfilePlaceholder();
// Empty until an application object is constructed; then the placeholder
// followed by "/Documents/PelloryResources", unexpanded.
const ZcString& ResourcesFolder();
// What UpdateTitle puts after the fixed title: nothing sets it.
const ZcString& TitleSuffix();

// The start-up numbers' generator: one step of the classic linear
// congruential generator from `seed` (seed * 214013 + 2531011, bits 16-30).
// Deterministic and weak by design: nothing secret may rest on it alone.
int32_t ZcStartupRandom(uint32_t seed);
