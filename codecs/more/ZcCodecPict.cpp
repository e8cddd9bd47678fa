#include "codecs/more/ZcCodecPict.h"

#include <cstddef>
#include <cstring>

#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "codecs/more/MovieRoutines.h"
#include "codecs/more/QuickTimeGate.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/typed/ZcOffscreenImage.h"
#include "platform/quicktime/MovieServices.h"

namespace {

constexpr uint32_t kPictFileCode = ZcCodecPict::kTypeCode;
constexpr uint32_t kPctFileCode = ZcFourCC("PCT ");
constexpr uint32_t kPicFileCode = ZcFourCC("PIC ");

int16_t PictWordAt(const uint8_t* bytes, size_t offset) {
  return static_cast<int16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

// Whether the picture's data open with its version opcode after the frame:
// version 1 (the bytes 11 01) or version 2 (the words 0011 02FF).
bool PictVersionOpcode(const uint8_t* head) {
  constexpr size_t kDataAt = 522;
  const bool version1 = head[kDataAt] == 0x11 && head[kDataAt + 1] == 0x01;
  const bool version2 =
      PictWordAt(head, kDataAt) == 0x0011 && static_cast<uint16_t>(PictWordAt(head, kDataAt + 2)) == 0x02FF;
  return version1 || version2;
}

// The depth the surface is drawn at: 32 for pictures of 25 to 32 bits and
// for those without a description, 24 for every other depth.
int32_t PictSurfaceDepth(ZbMovieServices& services, ImageDescriptionHandle description) {
  if (!description) return 32;
  const uint8_t* bytes = services.HandleBytes(description);
  constexpr size_t kDepthAt = offsetof(ZqImageDescription, depth);
  if (!bytes || services.GetHandleSize(description) < static_cast<int32_t>(kDepthAt + sizeof(int16_t))) return 32;
  int16_t depth = 0;
  std::memcpy(&depth, bytes + kDepthAt, sizeof depth);
  return depth >= 25 && depth <= 32 ? 32 : 24;
}

// What one read takes from the movie services, given back when it ends,
// however it ends.
struct PictReadingBlock {
  explicit PictReadingBlock(ZbMovieServices& services) : services(services) {}
  ~PictReadingBlock() {
    if (world) services.DisposeGWorld(world);
    if (description) services.DisposeHandle(description);
    if (importer) services.CloseComponent(importer);
  }
  PictReadingBlock(const PictReadingBlock&) = delete;
  PictReadingBlock& operator=(const PictReadingBlock&) = delete;

  ZbMovieServices& services;
  ZqFileSpec spec;
  GraphicsImportComponent importer = nullptr;
  ImageDescriptionHandle description = nullptr;
  GWorldPtr world = nullptr;
  Rect bounds{0, 0, 0, 0};
};

}  // namespace

CodecFileTypes ZcCodecPict::GetFileTypes(bool forSave) const {
  if (forSave) return {};
  const ZcString name("Mac PICT");
  return {CodecFileType{name, ZcString("pict"), kTypeCode, kPictFileCode},
          CodecFileType{name, ZcString("pct"), kTypeCode, kPctFileCode},
          CodecFileType{name, ZcString("pic"), kTypeCode, kPicFileCode}};
}

bool ZcCodecPict::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  // Without the media layer a picture is still claimed, so that the read
  // can say what is missing: by its content, never by its name, which the
  // bytes of an encrypted file decrypted into memory do not have. The
  // header words alone are too weak a sign to take other files from the
  // codecs after this one; with the version opcode after them they are a
  // picture's.
  const bool available = QuickTimeAvailable();
  if (!available && !QuickTimeNotInstalled()) return false;
  // Bytes past the end of the stream read as 0.
  const uint8_t* head = stream.Peek(kIdentifyBytes);
  if (!head) return false;
  if (!available && !PictVersionOpcode(head)) return false;
  const uint16_t preambleEnd = static_cast<uint16_t>(PictWordAt(head, 510));
  const uint16_t pictureSize = static_cast<uint16_t>(PictWordAt(head, 512));
  const int16_t top = PictWordAt(head, 514);
  const int16_t left = PictWordAt(head, 516);
  const int16_t bottom = PictWordAt(head, 518);
  const int16_t right = PictWordAt(head, 520);
  if (preambleEnd != 0 && (top != 0 || left != 0)) return false;
  if (pictureSize <= 12) return false;
  if (top >= bottom || left >= right) return false;
  if (bottom >= kFrameLimit || right >= kFrameLimit) return false;
  className = ImageClassName();
  fileCode = kTypeCode;
  return true;
}

bool ZcCodecPict::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, false);
}

bool ZcCodecPict::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                       ZcProgressMgr* /*progress*/) {
  // Without the media layer no picture is read, whatever the stream: that
  // is what the user is told, from a file or from memory alike.
  if (QuickTimeNotInstalled()) {
    ShowMediaLayerMissing("PICT pictures");
    return false;
  }
  // The importer reads the file by its path, so only a file stream can be
  // read: the bytes of any other stream (a picture decrypted into memory)
  // would never reach it, and the file named by its path is not them.
  if (!dynamic_cast<ZcFileStream*>(&stream)) return false;
  const ZcString& path = stream.PathRef();
  if (path.Std().empty()) return false;
  ZbMovieServices& services = ZbCurrentMovieServices();
  PictReadingBlock block(services);
  if (!ZqFileSpecFromPath(path.Text(), block.spec)) return false;
  if (services.GetGraphicsImporterForFile(&block.spec, &block.importer) != kZqNoErr || !block.importer) return false;
  if (services.GraphicsImportGetNaturalBounds(block.importer, &block.bounds) != kZqNoErr) return false;
  if (services.GraphicsImportGetImageDescription(block.importer, &block.description) != kZqNoErr) return false;

  // The result is right x bottom: the natural bounds are taken from the
  // origin, whatever their top and left.
  const int32_t width = block.bounds.right;
  const int32_t height = block.bounds.bottom;
  if (width < 1 || height < 1) return false;
  const int32_t depth = PictSurfaceDepth(services, block.description);
  if (!ImageSizeAllowed(width + kSurfaceMargin, height + kSurfaceMargin, depth)) return false;
  const ZcPtr<ZcImage> surface = CreateOffscreenImage(width + kSurfaceMargin, height + kSurfaceMargin, depth);
  if (!surface) return false;

  // A world or a drawing the services refuse is not detected: the surface's
  // pixels are delivered as they stand.
  NewGWorldForBitmap(&block.world, nullptr, nullptr, 0, surface->GetOffscreenBitmap(), surface->GetOffscreenDc());
  if (block.world) {
    services.GraphicsImportSetGWorld(block.importer, block.world, services.GetGWorldDevice(block.world));
    services.GraphicsImportDraw(block.importer);
    // The world goes before the surface whose bitmap it draws into.
    services.DisposeGWorld(block.world);
    block.world = nullptr;
  }
  if (surface->HasAlphaChannel() && surface->IsFullyTransparent()) surface->SetOpaque();

  ZcPtr<ZcImage> image =
      ZcPtr<ZcImage>::Adopt(CreateImageOfType(width, height, 32, ZcFourCC("Rgba"), false, 0, nullptr));
  if (!image) return false;
  image->CopyContentsFrom(*surface);
  SetStillFrameResults(info, width, height);
  result = image;
  return true;
}

bool ZcCodecPict::Write(ZcStream& /*stream*/, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                        ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecPict::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecPict"), &ZcCodecPict::CreateDefault);
  return false;
}

bool ZcCodecPict::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecPict>(starting); }

void ZcCodecPictUnitStartup() {
  AddInstallHook(&QuickTimeShutdownHook);
  StartImageCodecUnit<ZcCodecPict>();
}
