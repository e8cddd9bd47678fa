#include "app/ZcApp.h"

#include "app/ZcFrameClients.h"
#include "app/ZcProgressMgr.h"
#include "app/ZcShellLinks.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcTextEventData.h"
#include "platform/kernel/Environment.h"

namespace {

// Constant-initialised: null before any static initialiser runs.
ZcApp* g_AppSingleton = nullptr;

// Owns an instance that ZcApp::Get created; released at exit.
ZcPtr<ZcApp>& CreatedApp() {
  static ZcPtr<ZcApp> created;
  return created;
}

ZcApp::FileListMaker g_FileListMaker = nullptr;

ZcString& ResourcesFolderText() {
  static ZcString folder;
  return folder;
}

}  // namespace

int32_t ZcStartupRandom(uint32_t seed) {
  const uint32_t state = seed * 214013u + 2531011u;
  return static_cast<int32_t>((state >> 16) & 0x7FFF);
}

ZcApp::ZcApp() : progressMgr(ZcPtr<ZcProgressMgr>::Adopt(new ZcProgressMgr)) {
  // Where the program lives is known from its executable; the readers use
  // both values from the first start-up hook on.
  const ZcString programPath(ZkProgramFilePath());
  PathFolder(programFolder, programPath, false);
  PathFileName(programFileName, programPath, false);
  m_StartTime.SetToNow();
  DrawStartupNumbers();
  ResourcesFolderText() = UserProfilePlaceholder();
  ResourcesFolderText().AppendText("/Documents/PelloryResources");
  if (g_FileListMaker) fileList = ZcPtr<ZcReferenceCounted>::Adopt(g_FileListMaker());
}

ZcApp::~ZcApp() {
  progressMgr.Reset();
  skinMap.Reset();
  // The frame is gone: the main window lets go of what it held for it,
  // itself included when the pointer was last over it.
  if (ZcMainWindowClient* main = MainWindow()) main->AdoptNativeWindow(nullptr);
  mainWindow.Reset();
  fileList.Reset();
}

void ZcApp::SetFileListMaker(FileListMaker maker) { g_FileListMaker = maker; }

void ZcApp::DrawStartupNumbers() {
  const uint32_t millis = static_cast<uint32_t>(m_StartTime.MillisOfDay());
  const uint32_t day = static_cast<uint32_t>(m_StartTime.DayOfYear());
  const uint32_t self = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this));
  // The host pointer is still null here, so number 3 always equals number 0.
  const uint32_t hostBits = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(host));
  const uint32_t seeds[4] = {millis, millis + self, day + millis, millis + hostBits};
  for (int i = 0; i < 4; ++i) m_StartRandom[i] = ZcStartupRandom(seeds[i]);
}

ZcApp* ZcApp::Get() {
  if (g_AppSingleton) return g_AppSingleton;
  // At most one is created: one made before (and uninstalled since) is
  // taken again, since whoever read it may still use it.
  if (!CreatedApp()) CreatedApp() = ZcPtr<ZcApp>::Adopt(new ZcApp);
  g_AppSingleton = CreatedApp().Get();
  return g_AppSingleton;
}

ZcApp* ZcApp::Installed() { return g_AppSingleton; }

void ZcApp::Install(ZcApp* app) { g_AppSingleton = app; }

const ZcString& ZcApp::GetAppFileName() {
  if (m_AppName.IsEmpty()) {
    const ZcClearedText& file = programFileName.Std();
    const size_t dot = file.rfind('.');
    m_AppName = ZcString(dot == std::string::npos ? file : file.substr(0, dot));
  }
  return m_AppName;
}

void ZcApp::SetUIMap(ZcStreamable* map) {
  // The new reference is taken before the old one goes, so installing the
  // map already installed keeps it.
  skinMap = ZcPtr<ZcStreamable>(map);
}

void ZcApp::UpdateTitle() {
  ZcString title("PellorySafe - ");
  title.Append(TitleSuffix());
  ZcPtr<ZcEventData> payload = ZcPtr<ZcEventData>::Adopt(new ZcStringEventData(title));
  ZcEventQue::Get()->Send(ZcFourCC("MWst"), this, payload, false);
}

bool ZcApp::ConfirmQuit() { return !GetEncryptionToolLink().RefusesQuit(); }

void ZcApp::EndSession() { GetEncryptionToolLink().DropUnsavedText(); }

ZcPtr<ZcEventData> ZcApp::HandleEvent(ZcID /*code*/, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& /*payload*/,
                                      bool /*query*/) {
  return ZcPtr<ZcEventData>();
}

ZcString GetAppFileName() {
  ZcApp* app = ZcApp::Installed();
  ZcAssert(app != nullptr, "AppSingleton != nil");
  return app ? app->GetAppFileName() : ZcString();
}

ZcString GetEnvironmentValue(const ZcString& name) {
  std::string value;
  if (!ZkGetEnvironmentValue(name.StdCopy(), value)) return ZcString();
  return ZcString(value);
}

const ZcString& UserProfilePlaceholder() {
  static const ZcString placeholder("%UserProfile%");
  return placeholder;
}

const ZcString& ResourcesFolder() { return ResourcesFolderText(); }

const ZcString& TitleSuffix() {
  static const ZcString suffix;
  return suffix;
}
