#include "platform/quicktime/MovieServices.h"

#include <cstring>

namespace {
ZbMovieServices* g_installedMovieServices = nullptr;
}  // namespace

bool ZqFileSpecFromPath(const char* path, ZqFileSpec& spec) {
  spec = ZqFileSpec();
  const size_t length = path ? std::strlen(path) : 0;
  if (length > 255) return false;
  spec.name[0] = static_cast<uint8_t>(length);
  if (length > 0) std::memcpy(spec.name + 1, path, length);
  return true;
}

// Without the media layer every call fails and leaves what it is given alone.
OSErr ZbMovieServices::StartMediaLayer(int32_t /*flags*/) { return kZqNotInstalledErr; }
OSErr ZbMovieServices::InitializeMovieToolbox() { return kZqNotInstalledErr; }
OSErr ZbMovieServices::GetMoviesError() { return kZqNotInstalledErr; }
OSErr ZbMovieServices::PathToFileSpec(const char* /*path*/, ZqFileSpec* /*spec*/, int32_t /*flags*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::OpenMovieFile(const ZqFileSpec* /*spec*/, int16_t* /*fileRef*/, int8_t /*permission*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::NewMovieFromFile(Movie* /*movie*/, int16_t /*fileRef*/, int16_t* /*resId*/, int16_t /*flags*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::CreateMovieFile(const ZqFileSpec* /*spec*/, OSType /*creator*/, int16_t /*scriptTag*/,
                                       int32_t /*flags*/, int16_t* /*fileRef*/, Movie* /*movie*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::DeleteMovieFile(const ZqFileSpec* /*spec*/) { return kZqNotInstalledErr; }
OSErr ZbMovieServices::CloseMovieFile(int16_t /*fileRef*/) { return kZqNotInstalledErr; }
OSErr ZbMovieServices::AddMovieResource(Movie /*movie*/, int16_t /*fileRef*/, int16_t* /*resId*/,
                                        const char* /*name*/) {
  return kZqNotInstalledErr;
}
void ZbMovieServices::GetMovieBox(Movie /*movie*/, Rect* /*box*/) {}
void ZbMovieServices::GetMovieNextInterestingTime(Movie /*movie*/, int16_t /*flags*/, int16_t /*typeCount*/,
                                                  const OSType* /*types*/, TimeValue /*time*/, Fixed /*rate*/,
                                                  TimeValue* /*found*/, TimeValue* /*duration*/) {}
OSErr ZbMovieServices::UpdateMovie(Movie /*movie*/) { return kZqNotInstalledErr; }
void ZbMovieServices::GetGWorld(CGrafPtr* /*port*/, GDHandle* /*device*/) {}
OSErr ZbMovieServices::NewGWorldFromHBITMAP(GWorldPtr* /*world*/, CTabHandle /*colours*/, GDHandle /*device*/,
                                            uint32_t /*flags*/, HBITMAP /*bitmap*/, HDC /*dc*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::NewGWorld(GWorldPtr* /*world*/, int16_t /*depth*/, const Rect* /*bounds*/,
                                 CTabHandle /*colours*/, GDHandle /*device*/, uint32_t /*flags*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::BeginMediaEdits(Media /*media*/) { return kZqNotInstalledErr; }
OSErr ZbMovieServices::EndMediaEdits(Media /*media*/) { return kZqNotInstalledErr; }
OSErr ZbMovieServices::AddMediaSample(Media /*media*/, Handle /*data*/, int32_t /*offset*/, uint32_t /*size*/,
                                      TimeValue /*duration*/, ImageDescriptionHandle /*description*/, int32_t /*count*/,
                                      int16_t /*flags*/, TimeValue* /*sampleTime*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::InsertMediaIntoTrack(Track /*track*/, TimeValue /*trackStart*/, TimeValue /*mediaTime*/,
                                            TimeValue /*mediaDuration*/, Fixed /*rate*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::GetMaxCompressionSize(PixMapHandle /*pixels*/, const Rect* /*rect*/, int16_t /*depth*/,
                                             int32_t /*quality*/, OSType /*codecType*/, int32_t /*compressor*/,
                                             int32_t* /*size*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::CompressImage(PixMapHandle /*pixels*/, const Rect* /*rect*/, int32_t /*quality*/,
                                     OSType /*codecType*/, ImageDescriptionHandle /*description*/, uint8_t* /*data*/) {
  return kZqNotInstalledErr;
}
void ZbMovieServices::NumToString(int32_t /*number*/, uint8_t* text) {
  // Nothing to convert with: the empty text, so that no caller reads
  // what the buffer held.
  if (text) text[0] = 0;
}
OSErr ZbMovieServices::MemError() { return kZqNotInstalledErr; }
OSErr ZbMovieServices::GetGraphicsImporterForFile(const ZqFileSpec* /*spec*/, GraphicsImportComponent* /*importer*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::GraphicsImportGetNaturalBounds(GraphicsImportComponent /*importer*/, Rect* /*bounds*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::GraphicsImportGetImageDescription(GraphicsImportComponent /*importer*/,
                                                         ImageDescriptionHandle* /*description*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::GraphicsImportSetGWorld(GraphicsImportComponent /*importer*/, CGrafPtr /*port*/,
                                               GDHandle /*device*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::GraphicsImportDraw(GraphicsImportComponent /*importer*/) { return kZqNotInstalledErr; }
OSErr ZbMovieServices::CloseComponent(ComponentInstance /*component*/) { return kZqNotInstalledErr; }

OSErr ZbMovieServices::SCGetInfo(ComponentInstance /*component*/, OSType /*infoType*/, void* /*info*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::SCSetInfo(ComponentInstance /*component*/, OSType /*infoType*/, const void* /*info*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::SCSetTestImagePixMap(ComponentInstance /*component*/, PixMapHandle /*pixels*/,
                                            const Rect* /*testRect*/, int16_t /*flags*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::SCDefaultPixMapSettings(ComponentInstance /*component*/, PixMapHandle /*pixels*/,
                                               bool /*motion*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::SCRequestSequenceSettings(ComponentInstance /*component*/) { return kZqNotInstalledErr; }
OSErr ZbMovieServices::SCCompressSequenceBegin(ComponentInstance /*component*/, PixMapHandle /*pixels*/,
                                               const Rect* /*source*/, ImageDescriptionHandle* /*description*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::SCCompressSequenceFrame(ComponentInstance /*component*/, PixMapHandle /*pixels*/,
                                               const Rect* /*source*/, Handle* /*data*/, int32_t* /*size*/,
                                               int16_t* /*notSyncFlag*/) {
  return kZqNotInstalledErr;
}
OSErr ZbMovieServices::SCCompressSequenceEnd(ComponentInstance /*component*/) { return kZqNotInstalledErr; }

ZbMovieServices& ZbCurrentMovieServices() {
  static ZbMovieServices notInstalled;
  return g_installedMovieServices ? *g_installedMovieServices : notInstalled;
}

ZbMovieServices* ZbInstallMovieServices(ZbMovieServices* services) {
  ZbMovieServices* previous = g_installedMovieServices;
  g_installedMovieServices = services;
  return previous;
}
