// image-tool: runs the program's codec choice and codecs on files, for tests
// and by hand.
//
//   image-tool identify IN          prints the chosen codec's type code, the
//                                   image's pixel type, width and height
//   image-tool decode IN OUT.pam    writes the picture the view shows (of a
//                                   layered document, its merged picture) as
//                                   PAM
//   image-tool encode IN.pam OUT.EXT
//                                   writes the picture through the codec
//                                   whose file types for opening hold EXT
//   image-tool --help
//
// --tiled before decode or encode asks for tiled images: the reader gets
// image stream info with the tiled flag, and encode builds its image tiled.
//
// A decode that the codec reports as failed but that left an image still
// writes that image. OUT is named only once it is complete, so a failure
// leaves no OUT and never half a file over an old one. An OUT that is no
// regular file (a FIFO, a socket, a device) is refused ("Not a regular
// file") and stays what it is.
//
// A picture is judged on the user's path: IN is held in memory and handed
// on as "View image file" hands on the bytes it decrypts, through the same
// code (ReadDecryptedImage, DecodeDecryptedImage), so that the tool and the
// view give one verdict and one reason; a picture the view would not show
// is told as the view's alert tells it ("image-tool: Only part of the
// picture could be read: IN"). IN is mapped into memory, not read into
// memory of its own: the view's plaintext is in memory already, as the
// decryption left it, and the tool's time is the reader's (reading 60 MB
// into fresh memory cost more processor time than libtiff's tiffcp takes
// to copy such a file whole). It is let go as the view lets go of its
// plaintext. OUT is written through a file stream, a megabyte at a time
// (the system's cost of a write falls with its size up to about that), its
// rows taken from the image's own where it keeps them in memory, so the
// tool adds little to the codec's own time.
//
// Exit codes: 0 done; 1 not recognised (no codec for IN or EXT); 2 damaged
// or refused; 4 read or write error; 64 bad arguments.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "crypt/ZcxTrailer.h"
#include "crypt/tool/ZcDecryptedImageView.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "platform/kernel/Errors.h"
#include "platform/testing/MappedFile.h"
#include "platform/win32/Kernel32.h"
#include "program/ModuleStartups.h"
#include "tests/codecs/common/support/PamConversion.h"
#include "tests/codecs/common/support/PamImage.h"
#include "ui/extra/view/ZcDecryptedImageView.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitNotRecognised = 1;
constexpr int kExitDamaged = 2;
constexpr int kExitIo = 4;
constexpr int kExitUsage = 64;

// What the PAM writer gathers for one write.
constexpr size_t kWriteBytes = size_t{1} << 20;

constexpr const char* kUsage =
    "usage: image-tool identify IN | [--tiled] decode IN OUT.pam | [--tiled] encode IN.pam OUT.EXT";

constexpr const char* kHelp =
    "\n"
    "Runs the program's codec choice and codecs on files.\n"
    "\n"
    "  identify IN         print the chosen codec's type code, the image's pixel\n"
    "                      type, width and height\n"
    "  decode IN OUT.pam   write the picture the view shows (of a layered\n"
    "                      document, its merged picture) as PAM, 16-bit where\n"
    "                      the image is\n"
    "  encode IN.pam OUT.EXT\n"
    "                      write the PAM picture through the codec whose file\n"
    "                      types for opening hold EXT\n"
    "  --tiled             (before decode or encode) read into and write from\n"
    "                      tiled images\n"
    "  --help              print this text and exit 0\n"
    "\n"
    "exit codes:\n"
    "  0   done\n"
    "  1   not recognised: no codec takes IN, or none has the extension EXT\n"
    "  2   damaged or refused (a partial decode is still written)\n"
    "  4   read or write error\n"
    "  64  bad arguments\n";

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "image-tool: %s\n", message.c_str());
  return code;
}

// The whole of a PAM input; false when it is no regular file or cannot be
// read.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  const ZcString name(path);
  if (!IsRegularFile(name)) return false;
  ZcPtr<ZcFileStream> stream = ZcMake<ZcFileStream>(name);
  if (stream->Open(ZcFileStream::kModeRead, true)) return false;
  bytes.resize(stream->GetSize());
  return stream->ReadRaw(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size() &&
         !stream->HasError();
}

// True when something is at `path` that renaming a file over it would turn
// into a regular file: a FIFO, a socket or a device. A regular file, a link
// (the rename replaces the link itself) and a folder (which the rename
// refuses) are not.
bool NoRegularFileAt(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_other(std::filesystem::symlink_status(path, error));
}

// Writes `path` through `body` under a scratch name beside it, and names it
// only when the stream took every byte: kExitDone, or the failure said. What
// is at `path` and is no regular file stays what it is: it is refused before
// the write and again just before the rename.
template <typename Body>
int WriteWholeFile(const std::string& path, Body body) {
  const std::string cannot = "cannot write " + path;
  const std::string notRegular = cannot + ": " + ZkErrorText(ERROR_BAD_FILE_TYPE);
  if (NoRegularFileAt(path)) return Fail(kExitIo, notRegular);
  const std::string scratch = path + ".image-tool-part";
  bool written = false;
  {
    ZcPtr<ZcFileStream> stream = ZcMake<ZcFileStream>(ZcString(scratch));
    if (stream->Open(ZcFileStream::kModeCreate, true)) return Fail(kExitIo, cannot);
    body(*stream);
    written = !stream->HasError();
    stream->Close();
  }
  std::error_code error;
  const auto drop = [&](const std::string& message) {
    std::filesystem::remove(scratch, error);
    return Fail(kExitIo, message);
  };
  if (!written) return drop(cannot);
  if (NoRegularFileAt(path)) return drop(notRegular);  // put there meanwhile
  std::filesystem::rename(scratch, path, error);
  return error ? drop(cannot) : kExitDone;
}

struct Decoded {
  int code = kExitDone;
  uint32_t codecType = 0;
  ZcPtr<ZcImage> image;
};

// What the view's decode made of the last file: the shower is a plain
// function, as the program's is, so it leaves the picture here.
struct KeptDecode {
  bool tiled = false;
  ZcDecryptedImageRead read;
};
KeptDecode& LastDecode() {
  static KeptDecode kept;
  return kept;
}

// The program's shower without the windows: the view's decode and answer,
// the picture kept for the tool's output instead of shown, whole or not.
bool KeepDecryptedImage(ZcStream& plaintext, const std::function<void()>& bytesRead, ZcEventRecipient* /*component*/,
                        ZcString& /*depthText*/, int32_t& /*width*/, int32_t& /*height*/, float& /*xRes*/,
                        float& /*yRes*/, bool& recognised, ZcString& reason) {
  KeptDecode& last = LastDecode();
  last.read = DecodeDecryptedImage(plaintext, last.tiled);
  bytesRead();
  recognised = last.read.recognised;
  if (last.read.whole) return false;
  reason = last.read.reason;
  return true;
}

// Reads IN as the view reads the bytes it decrypted; `tiled` asks the
// reader for a tiled image.
Decoded Decode(const std::string& path, bool tiled = false) {
  Decoded decoded;
  const ZcString name(path);
  ZhMappedFile bytes;
  if (!IsRegularFile(name) || !bytes.Map(path, kZcxFileSizeLimit)) {
    decoded.code = Fail(kExitIo, "cannot read " + path);
    return decoded;
  }
  LastDecode().tiled = tiled;
  const ZcDecryptedImageOutcome outcome = ReadDecryptedImage(
      bytes.Data(), bytes.Size(), [&bytes] { bytes.Unmap(); }, name, &KeepDecryptedImage, nullptr);
  const ZcDecryptedImageRead read = LastDecode().read;
  LastDecode() = KeptDecode();
  for (const ZcShownMessage& note : outcome.notes) {
    std::fprintf(stderr, "image-tool: %s\n", MessageSentence(note.title, note.text).Std().c_str());
  }
  decoded.codecType = read.codecType;
  decoded.image = read.image;
  if (!outcome.recognised) {
    decoded.code = Fail(kExitNotRecognised, "no codec recognises " + path);
  } else if (!outcome.shown) {
    decoded.code = Fail(kExitDamaged, DecryptedImageRefusalText(outcome, name).StdCopy());
  }
  return decoded;
}

int Identify(const std::string& in) {
  const Decoded decoded = Decode(in);
  if (!decoded.image) return decoded.code;
  int32_t width = 0;
  int32_t height = 0;
  decoded.image->GetSize(width, height);
  std::printf("%s %s %d %d\n", FourCCToText(decoded.codecType).Std().c_str(),
              decoded.image->GetTypeName().Std().c_str(), width, height);
  return decoded.code;
}

int DecodeToPam(const std::string& in, const std::string& out, bool tiled) {
  const Decoded decoded = Decode(in, tiled);
  if (!decoded.image) return decoded.code;
  PamRows rows;
  std::string error;
  if (!rows.Attach(*decoded.image, error)) return Fail(kExitDamaged, error);
  const int written = WriteWholeFile(out, [&rows](ZcFileStream& file) {
    const std::string header = PamHeaderText(rows.Width(), rows.Height(), rows.Depth(), rows.Bits(), rows.TupleType());
    file.WriteRaw(header.data(), static_cast<uint32_t>(header.size()));
    // Rows gathered up to about a megabyte, written at once.
    const size_t rowBytes = rows.RowBytes();
    const size_t gathered = kWriteBytes / rowBytes + 1;
    std::vector<uint8_t> bytes(rowBytes * gathered);
    size_t held = 0;
    for (int32_t y = 0; y < rows.Height(); ++y) {
      rows.GetPamBytes(y, bytes.data() + held * rowBytes);
      if (++held == gathered || y + 1 == rows.Height()) {
        file.WriteRaw(bytes.data(), static_cast<uint32_t>(held * rowBytes));
        held = 0;
      }
    }
  });
  return written != kExitDone ? written : decoded.code;
}

// The first codec in list order whose file types for opening hold the
// extension (compared whole, ignoring case).
ZcPtr<ZcCodec> CodecForExtension(const std::string& path) {
  ZcString extension(std::filesystem::path(path).extension().string());
  if (extension.IsEmpty()) return ZcPtr<ZcCodec>();
  extension = ZcString(extension.Std().substr(1));
  extension.MakeLower();
  for (uint32_t i = 0; i < GetCodecList().Count(); ++i) {
    const ZcPtr<ZcCodec> codec = GetCodecList().At(i);
    if (!codec) continue;
    for (const CodecFileType& row : codec->GetFileTypes(false)) {
      if (row.extension == extension) return codec;
    }
  }
  return ZcPtr<ZcCodec>();
}

// The image holding the PAM file's samples; null with the reason when they
// are refused.
ZcPtr<ZcImage> ImageFromPamFile(const std::string& bytes, const PamHeader& header, std::string& error,
                                bool tiled) {
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(
      NewImageForPam(header.width, header.height, header.depth, header.Bits(), header.tupleType, error, tiled));
  PamRows rows;
  if (!image || !rows.Attach(*image, error)) return ZcPtr<ZcImage>();
  const size_t count = static_cast<size_t>(header.width) * static_cast<size_t>(header.depth);
  std::vector<uint16_t> samples(count);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data()) + header.dataOffset;
  for (int32_t y = 0; y < header.height; ++y, data += header.RowBytes()) {
    if (header.maxval == 255) {
      rows.Put(y, data);
      continue;
    }
    if (!ScalePamSamples(header, data, count, samples.data())) {
      error = "a sample is above MAXVAL";
      return ZcPtr<ZcImage>();
    }
    rows.Put(y, samples.data());
  }
  image->MarkPixelsChanged();
  return image;
}

int EncodeFromPam(const std::string& in, const std::string& out, bool tiled) {
  std::string bytes;
  if (!ReadWholeFile(in, bytes)) return Fail(kExitIo, "cannot read " + in);
  PamHeader header;
  std::string error;
  if (!ReadPamHeader(bytes, header, error)) return Fail(kExitDamaged, in + ": " + error);
  ZcPtr<ZcCodec> codec = CodecForExtension(out);
  if (!codec) return Fail(kExitNotRecognised, "no codec writes the extension of " + out);
  ZcPtr<ZcImage> image = ImageFromPamFile(bytes, header, error, tiled);
  if (!image) return Fail(kExitDamaged, in + ": " + error);
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>();
  stream->SetPath(ZcString(out));
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  info->quiet = true;
  if (!codec->Write(*stream, image.Get(), info, nullptr)) {
    return Fail(kExitDamaged, codec->GetClassName().StdCopy() + " refused or failed to write " + out);
  }
  return WriteWholeFile(out, [&stream](ZcFileStream& file) { file.WriteRaw(stream->Block(), stream->GetSize()); });
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool tiled = !args.empty() && args[0] == "--tiled";
  if (tiled) args.erase(args.begin());
  if (!tiled && args.size() == 1 && args[0] == "--help") {
    std::printf("%s\n%s", kUsage, kHelp);
    return kExitDone;
  }
  const bool known = (!tiled && args.size() == 2 && args[0] == "identify") ||
                     (args.size() == 3 && (args[0] == "decode" || args[0] == "encode"));
  if (!known) return Fail(kExitUsage, kUsage);

  RunModuleStartups();
  RunClassRegistrationHooks();
  if (args[0] == "identify") return Identify(args[1]);
  if (args[0] == "decode") return DecodeToPam(args[1], args[2], tiled);
  return EncodeFromPam(args[1], args[2], tiled);
}
