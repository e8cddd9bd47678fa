// ZcApp::LoadMainInterface: the whole interface inside the frame is data. The
// layout resource named by the preference "Win" is read with the object-file
// codec; reading its main window installs the message table, the key
// bindings and the skin map; the main window then takes over the frame.

#include "app/ZcApp.h"
#include "app/ZcFrameClients.h"
#include "app/ZcFrameworkClasses.h"
#include "app/ZcMainInterface.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcPrefs.h"
#include "app/ZcProcessHandles.h"
#include "app/ZcResourceImages.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcCodecZst.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcShellServices.h"

namespace {

// The layout: the object stream's one object, or nothing (after the alert).
ZcPtr<ZcStreamable> ReadLayout(const ZcString& path, const ZcString& resourceName) {
  uint32_t size = 0;
  const unsigned char* bytes = LoadResourceImage(resourceName, size);
  // The stream reads the program's own bytes in place and never frees them.
  ZcPtr<ZcMemoryStream> stream =
      ZcMake<ZcMemoryStream>(const_cast<unsigned char*>(bytes), bytes ? size : 0u, false);
  stream->SetName(resourceName);
  stream->SetPath(path);
  ZcPtr<ZcStreamable> result;
  ZcCodecZst codec;
  codec.Read(*stream, result, NoStreamingInfo, nullptr);
  if (!result) ShowMessage(ZcString(kMainInterfaceAlert), resourceName, kMessageAlert, 0);
  return result;
}

}  // namespace

ZcString MainInterfaceResourceName(const ZcString& path) {
  ZcString name;
  PathFileName(name, path, false);
  return name;
}

ZcMainWindowClient* ZcApp::MainWindow() { return dynamic_cast<ZcMainWindowClient*>(mainWindow.Get()); }

void ZcApp::LoadMainInterface() {
  RegisterFrameworkClasses(ProgramInstanceHandle);
  ZcString path;
  if (!ReadMainInterfacePath(path)) return;
  LoadMainInterfaceFrom(path);
}

void ZcApp::LoadMainInterfaceFrom(const ZcString& path) {
  ZcPtr<ZcStreamable> result = ReadLayout(path, MainInterfaceResourceName(path));
  // Only a main window is kept; anything else read from the layout goes with
  // `result` at the end of the call.
  ZcStreamable* window = dynamic_cast<ZcMainWindowClient*>(result.Get()) ? result.Get() : nullptr;
  mainWindow = ZcPtr<ZcStreamable>(window);
  // Each step goes through the held handle, which drops a main window that
  // has been disposed meanwhile.
  if (ZcMainWindowClient* main = MainWindow()) main->AdoptNativeWindow(FrameWindowHandle);
  if (ZcMainWindowClient* main = MainWindow()) main->Create(true);
  if (ZcMainWindowClient* main = MainWindow()) main->Paint(false);
  if (ZcMainWindowClient* main = MainWindow()) main->Activate();
}

bool ReadMainInterfacePath(ZcString& path) {
  if (!GetPrefList()) return false;
  return GetStringPref(path, ZcString("Win"), ZcString(), kNilID, false);
}
