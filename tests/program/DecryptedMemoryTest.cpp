// What a decrypted note, decrypted pictures and a cipher run leave in the
// program's memory once they are let go. The whole program runs in the
// ui-script tool: it decrypts a note into the editor, is typed into, clears
// the text (the tool looks for the note at once), views an encrypted PNG and
// an encrypted JPEG in the Quick view and closes it, and encrypts a file of
// several chunks on its worker threads. When the program has ended, the tool
// reads its own memory (heap, mappings, thread stacks, freed blocks that the
// sanitizer keeps) for a piece of the note, a row of each picture as decoded
// and the cipher's last round key: none may be found. It must find a marker
// that the tool itself keeps to its end (the name of a look), so that
// "none" means a look that read the memory. The program is not dumpable
// (against core dumps), which the look works around for its reading.
//
// The tool only ever holds the note and the pictures enciphered, and is
// given the bytes it looks for as their complements, so every copy it finds
// is one the program made.

#include <gtest/gtest.h>

#include <mbedtls/aes.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "codecs/common/ZcCodecJpeg.h"
#include "codecs/common/ZcCodecPng.h"
#include "crypt/ZcByteBuffer.h"
#include "crypt/ZcxFormat.h"
#include "crypt/ZcxKey.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/support/CoreDumpCheck.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr char kPassword[] = "Harbour-Lantern-58!";
// The note's first line, after its first bytes (a text cut short keeps its
// block and loses only them), is the piece looked for: one word, so the
// editor's wrapping cannot split it.
constexpr char kNoteStart[] = "QuietHarbourLedger-4471-brassKey";
constexpr char kNoteRest[] = "\r\nunder the third stone by the west gate.\r\n";
// A grey picture whose last row is a 16-byte pattern four times over: the
// file's compression keeps it as back references, so only a decode gives
// the row's bytes.
constexpr int32_t kSide = 64;
constexpr int32_t kMarkedRow = kSide - 1;
const uint8_t kRowPattern[16] = {0x13, 0xC7, 0x5E, 0x91, 0x2A, 0xF0, 0x6D, 0xB4,
                                 0x38, 0x8F, 0xE2, 0x07, 0x74, 0xAB, 0x4D, 0xD9};
// Three chunks of the file engine.
constexpr size_t kPlainBytes = size_t{3} << 20;
// The positive control: the name of a look, which the tool keeps.
constexpr char kKeptMarker[] = "KeptByTheTool-Wq7Rv2";

std::string Complements(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    const auto complement = static_cast<unsigned char>(~c);
    hex += kDigits[complement >> 4];
    hex += kDigits[complement & 15];
  }
  return hex;
}

std::string MarkedRow() {
  std::string row;
  for (int32_t x = 0; x < kSide; ++x) row += static_cast<char>(kRowPattern[x % 16]);
  return row;
}

// A grey ramp with the marked row in it.
ZcPtr<ZcImage> MarkedPicture() {
  ZcPtr<ZcImage> picture = NewImage("ZcImageGray8", kSide, kSide);
  if (!picture) return picture;
  const std::string row = MarkedRow();
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x) {
      ZcRgba32Pixel pixel;
      pixel.red = pixel.green = pixel.blue = y == kMarkedRow ? static_cast<uint8_t>(row[x]) : static_cast<uint8_t>(x * 4);
      pixel.alpha = 255;
      picture->PutPixelRgba32(pixel, x, y);
    }
  }
  return picture;
}

std::string MarkedPng() {
  ZcPtr<ZcImage> picture = MarkedPicture();
  if (!picture) return std::string();
  ZcCodecPng png;
  bool written = false;
  const std::string bytes = WrittenBy(png, *picture, &written);
  return written ? bytes : std::string();
}

// The same picture as a grey JPEG, and its last row as the codec decodes it.
std::string MarkedJpeg(std::string& decodedRow) {
  ZcPtr<ZcImage> picture = MarkedPicture();
  if (!picture) return std::string();
  ZcCodecJpeg jpeg;
  bool written = false;
  std::string bytes = WrittenBy(jpeg, *picture, &written);
  if (!written) return std::string();
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  auto* decoded = jpeg.Read(stream, object, info, nullptr) ? dynamic_cast<ZcImage*>(object.Get()) : nullptr;
  if (decoded == nullptr) return std::string();
  for (int32_t x = 0; x < kSide; ++x) decodedRow += static_cast<char>(decoded->GetPixelRgba32(x, kMarkedRow).red);
  return bytes;
}

void Seal(const std::string& plain, const std::string& path) {
  ZcByteBuffer file;
  ASSERT_EQ(ZcxEncryptBuffer(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), ZcString(kPassword),
                             ZcString(), ZcxFlags::Defaults(), file),
            ZcxStatus::kDone);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.Data()),
                                             static_cast<std::streamsize>(file.Size()));
}

// The last round key of the AES-256 schedule of the password's key, as the
// program's encryption makes it.
std::string LastRoundKey() {
  ZcxKey key;
  if (!ZcxBuildKey(ZcString(kPassword), ZcString(), ZcxFlags::Defaults(), key)) return std::string();
  mbedtls_aes_context context;
  mbedtls_aes_init(&context);
  mbedtls_aes_setkey_enc(&context, key.Bytes(), 256);
  const std::string last(reinterpret_cast<const char*>(context.rk + 4 * context.nr), 16);
  mbedtls_aes_free(&context);
  return last;
}

std::vector<std::string> RunScript(const std::string& script) {
  ZcTempFolder folder;
  const std::string path = folder.File("script.txt");
  std::ofstream(path) << script;
  std::vector<std::string> lines;
  FILE* output = popen((std::string(UI_SCRIPT_PATH) + " < " + path + " 2>/dev/null").c_str(), "r");
  if (output == nullptr) return lines;
  std::string line;
  for (int c; (c = std::fgetc(output)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    lines.push_back(line);
    line.clear();
  }
  const int status = pclose(output);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) lines.push_back("status " + std::to_string(status));
  return lines;
}

TEST(DecryptedMemory, NothingDecryptedOrKeyedIsLeftInMemoryOnceLetGo) {
  ZcTestHome home;
  ZcTempFolder folder;
  const std::string png = MarkedPng();
  ASSERT_FALSE(png.empty());
  const std::string row = MarkedRow();
  ASSERT_EQ(png.find(row.substr(0, 32)), std::string::npos) << "the file itself holds the row";
  std::string jpegRow;
  const std::string jpeg = MarkedJpeg(jpegRow);
  ASSERT_FALSE(jpeg.empty());
  ASSERT_EQ(jpeg.find(jpegRow.substr(0, 32)), std::string::npos) << "the file itself holds the row";
  const std::string note = folder.File("note.txt.zcx");
  const std::string picture = folder.File("marked.png.zcx");
  const std::string photo = folder.File("marked.jpg.zcx");
  const std::string plain = folder.File("large.bin");
  Seal(std::string(kNoteStart) + kNoteRest, note);
  Seal(png, picture);
  Seal(jpeg, photo);
  std::ofstream(plain, std::ios::binary) << std::string(kPlainBytes, 'p');
  const std::string noteLooked = Complements(std::string(kNoteStart).substr(4));
  const std::string roundKey = LastRoundKey();
  ASSERT_EQ(roundKey.size(), 16u);

  const std::vector<std::string> lines = RunScript(
      "send UTpw string \"" + std::string(kPassword) + "\"\n"
      "send FilB string \"" + note + "\"\n"
      "send UTee\n"
      "click UTte\n"
      "type \"edited \"\n"
      "send ClTx\n"
      "memory cleared-note " + noteLooked + "\n"
      "send FilB string \"" + picture + "\"\n"
      "watch QVes\n"
      "send UTei\n"
      "send QVeC\n"
      "send FilB string \"" + photo + "\"\n"
      "send UTei\n"
      "send QVeC\n"
      "send FilA string \"" + plain + "\"\n"
      "send UTec\n"
      "answer no\n"
      "memory-at-exit note " + noteLooked + "\n"
      "memory-at-exit row " + Complements(row.substr(0, 48)) + "\n"
      "memory-at-exit jpeg-row " + Complements(jpegRow.substr(0, 48)) + "\n"
      "memory-at-exit round-key " + Complements(roundKey) + "\n"
      "memory-at-exit " + kKeptMarker + " " + Complements(kKeptMarker) + "\n");
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  // The steps took place.
  EXPECT_NE(all.find("QVes: "), std::string::npos) << all;
  EXPECT_NE(all.find("ok: Encryption complete - file saved"), std::string::npos) << all;
  EXPECT_NE(all.find("exit 0"), std::string::npos) << all;
  std::vector<std::string> memory;
  bool markerFound = false;
  const std::string marker = std::string("MEMORY ") + kKeptMarker + ": 0x";
  for (const std::string& line : lines) {
    if (line.rfind(marker, 0) == 0) {
      markerFound = true;
    } else if (line.rfind("MEMORY ", 0) == 0) {
      memory.push_back(line);
    }
  }
  EXPECT_TRUE(markerFound) << all;
  EXPECT_EQ(memory, (std::vector<std::string>{"MEMORY cleared-note: none", "MEMORY note: none", "MEMORY row: none",
                                              "MEMORY jpeg-row: none", "MEMORY round-key: none"}))
      << all;
}

// The program holds keys and decrypted content: as it starts it asks not to
// be dumped (not dumpable, core-file limit 0) whatever limit it was given.
TEST(DecryptedMemory, TheProgramAsksNotToBeDumped) {
  ZcTestHome home;
  std::vector<std::string> lines;
  {
    ZcDumpsAllowedForChildren allowed;
    lines = RunScript("dumps\n");
  }
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  EXPECT_NE(all.find("DUMPS: dumpable 0, core limit 0\n"), std::string::npos) << all;
}

}  // namespace
