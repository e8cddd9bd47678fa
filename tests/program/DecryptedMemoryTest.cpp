// What a decrypted note, decrypted pictures and a cipher run leave in the
// program's memory once they are let go. The whole program runs in the
// ui-script tool: it decrypts a note into the editor, is typed into, clears
// the text (the tool looks at once for the note and for the key it was read
// with, which the editor keeps to save it under), does so again with a note
// encrypted with a salt, the salt box given another salt before the clear
// (the tool looks for the salt the note was read with, which the editor
// kept too, beside its key), views an encrypted PNG and
// an encrypted JPEG in the Quick view and closes it, and encrypts a file of
// several chunks on its worker threads. When the program has ended, the tool
// reads its own memory (heap, mappings, thread stacks, freed blocks that the
// sanitizer keeps) for a piece of the note, a row of each picture as decoded
// and the cipher's last round key: none may be found. It must find a marker
// that the tool itself keeps to its end (the name of a look), so that
// "none" means a look that read the memory. The program is not dumpable
// (against core dumps), which the look works around for its reading.
//
// A look at the end finds only what nothing reused meanwhile; a second run
// has the tool look through every block as it is freed, for the same bytes,
// while the note is edited, printed, hashed and saved and the pictures are
// viewed (platform/testing/FreedMemory.h).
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
#include "platform/testing/FreedMemory.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CoreDumpCheck.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr char kPassword[] = "Harbour-Lantern-58!";
// The note's first line, after its first bytes (a text cut short keeps its
// block and loses only them), is the piece looked for: one word, so the
// editor's wrapping cannot split it.
constexpr char kNoteStart[] = "QuietHarbourLedger-4471-brassKey";
constexpr char kNoteRest[] = "\r\nunder the third stone by the west gate.\r\n";
// The salt of a second note, which the tool is given as its complements
// alone, and the salt the box is given after it.
constexpr char kNoteSalt[] = "LanternQuaySalt-61893-tideMark";
constexpr char kLaterSalt[] = "Another-Salt-0042";
// A grey picture whose last row is a 16-byte pattern four times over: the
// file's compression keeps it as back references, so only a decode gives
// the row's bytes.
constexpr int32_t kSide = 64;
constexpr int32_t kMarkedRow = kSide - 1;
const uint8_t kRowPattern[16] = {0x13, 0xC7, 0x5E, 0x91, 0x2A, 0xF0, 0x6D, 0xB4,
                                 0x38, 0x8F, 0xE2, 0x07, 0x74, 0xAB, 0x4D, 0xD9};
// Three chunks of the file engine.
constexpr size_t kPlainBytes = size_t{3} << 20;
// An original encrypted with "Delete original": the deletion reads its
// text again, piece by piece, as it overwrites it.
constexpr char kOriginalText[] = "OrchardCopperLedger-2209-originalText";
// A file to encrypt, of several of the engine's chunks, that is a 16-byte
// pattern over and over: every block of it, the last of each chunk among
// them, is the pattern.
const uint8_t kPlainPattern[16] = {0x5A, 0x91, 0x0E, 0xC3, 0x77, 0x2B, 0xE8, 0x46,
                                   0xB1, 0x3D, 0x9C, 0x60, 0xF5, 0x18, 0xA7, 0xD2};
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

void Seal(const std::string& plain, const std::string& path, const char* salt = "") {
  ZcByteBuffer file;
  const ZcxFlags flags = salt[0] != '\0' ? ZcxFlags{true, true, true} : ZcxFlags::Defaults();
  ASSERT_EQ(ZcxEncryptBuffer(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), ZcString(kPassword),
                             ZcString(salt), flags, file),
            ZcxStatus::kDone);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.Data()),
                                             static_cast<std::streamsize>(file.Size()));
}

// The key the note is read with, as the cipher takes it: what the editor
// keeps to save the note again under, until the note is let go.
std::string NoteKey() {
  ZcxKey key;
  if (!ZcxBuildKey(ZcString(kPassword), ZcString(), ZcxFlags::Defaults(), key)) return std::string();
  return std::string(reinterpret_cast<const char*>(key.Bytes()), key.Length());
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
  const ZcProgramRun tool = ZcRunProgram({UI_SCRIPT_PATH}, script);
  std::vector<std::string> lines = ZcOutputLines(tool.output);
  if (tool.exitCode != 0) lines.push_back("status " + std::to_string(tool.exitCode));
  return lines;
}

// The encrypted note and pictures the runs decrypt, with the bytes looked
// for in memory as the look takes them (complements, in hex).
struct SealedContents {
  ZcTempFolder folder;
  std::string note, saltedNote, picture, photo;
  std::string noteLooked, rowLooked, jpegRowLooked, roundKeyLooked, noteKeyLooked, saltLooked;
};

void Seal(SealedContents& sealed) {
  const std::string png = MarkedPng();
  ASSERT_FALSE(png.empty());
  const std::string row = MarkedRow();
  ASSERT_EQ(png.find(row.substr(0, 32)), std::string::npos) << "the file itself holds the row";
  std::string jpegRow;
  const std::string jpeg = MarkedJpeg(jpegRow);
  ASSERT_FALSE(jpeg.empty());
  ASSERT_EQ(jpeg.find(jpegRow.substr(0, 32)), std::string::npos) << "the file itself holds the row";
  sealed.note = sealed.folder.File("note.txt.zcx");
  sealed.saltedNote = sealed.folder.File("salted.txt.zcx");
  sealed.picture = sealed.folder.File("marked.png.zcx");
  sealed.photo = sealed.folder.File("marked.jpg.zcx");
  Seal(std::string(kNoteStart) + kNoteRest, sealed.note);
  Seal(kNoteRest, sealed.saltedNote, kNoteSalt);
  sealed.saltLooked = Complements(kNoteSalt);
  Seal(png, sealed.picture);
  Seal(jpeg, sealed.photo);
  sealed.noteLooked = Complements(std::string(kNoteStart).substr(4));
  sealed.rowLooked = Complements(row.substr(0, 48));
  sealed.jpegRowLooked = Complements(jpegRow.substr(0, 48));
  const std::string roundKey = LastRoundKey();
  ASSERT_EQ(roundKey.size(), 16u);
  sealed.roundKeyLooked = Complements(roundKey);
  const std::string noteKey = NoteKey();
  ASSERT_EQ(noteKey.size(), 32u);
  sealed.noteKeyLooked = Complements(noteKey);
}

std::string AllLines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// The lines of a run that begin with `prefix`, in order.
std::vector<std::string> LinesStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

TEST(DecryptedMemory, NothingDecryptedOrKeyedIsLeftInMemoryOnceLetGo) {
  ZcTestHome home;
  SealedContents sealed;
  ASSERT_NO_FATAL_FAILURE(Seal(sealed));
  const std::string plain = sealed.folder.File("large.bin");
  std::ofstream(plain, std::ios::binary) << std::string(kPlainBytes, 'p');

  const std::vector<std::string> lines = RunScript(
      "send UTpw string \"" + std::string(kPassword) + "\"\n"
      "send FilB string \"" + sealed.note + "\"\n"
      "send UTee\n"
      "click UTte\n"
      "type \"edited \"\n"
      "send ClTx\n"
      "memory cleared-note " + sealed.noteLooked + "\n"
      "memory cleared-key " + sealed.noteKeyLooked + "\n"
      "send UTso secret " + sealed.saltLooked + "\n"
      "send FilB string \"" + sealed.saltedNote + "\"\n"
      "send UTee\n"
      "send UTso string \"" + kLaterSalt + "\"\n"
      "send ClTx\n"
      "memory cleared-salt " + sealed.saltLooked + "\n"
      "send FilB string \"" + sealed.picture + "\"\n"
      "watch QVes\n"
      "send UTei\n"
      "send QVeC\n"
      "send FilB string \"" + sealed.photo + "\"\n"
      "send UTei\n"
      "send QVeC\n"
      "send FilA string \"" + plain + "\"\n"
      "send UTec\n"
      "answer no\n"
      "memory-at-exit note " + sealed.noteLooked + "\n"
      "memory-at-exit row " + sealed.rowLooked + "\n"
      "memory-at-exit jpeg-row " + sealed.jpegRowLooked + "\n"
      "memory-at-exit round-key " + sealed.roundKeyLooked + "\n"
      "memory-at-exit " + kKeptMarker + " " + Complements(kKeptMarker) + "\n");
  const std::string all = AllLines(lines);
  // The steps took place.
  EXPECT_NE(all.find("QVes: "), std::string::npos) << all;
  EXPECT_NE(all.find("ok: Decryption complete | " + sealed.saltedNote), std::string::npos) << all;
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
  EXPECT_EQ(memory, (std::vector<std::string>{"MEMORY cleared-note: none", "MEMORY cleared-key: none",
                                              "MEMORY cleared-salt: none", "MEMORY note: none", "MEMORY row: none", "MEMORY jpeg-row: none",
                                              "MEMORY round-key: none"}))
      << all;
}

// Every copy of the note, of a picture's row or of the key is overwritten
// before its block goes back to the allocator, on each way the content
// takes: decrypted into the editor and edited there, printed, hashed, saved
// under a new name, cleared; each picture viewed and closed; and so is every
// copy of a file's plaintext that "Encrypt file" made, and of an original's
// text that "Delete original" read as it overwrote it. The watch looks
// at each block as it is freed, so a copy let go uncleared is found even
// where later work would reuse its block before a look at memory could. A
// marker that the tool's own parsing frees in its copies shows that the
// watch saw the frees.
TEST(DecryptedMemory, NoBlockIsFreedStillHoldingDecryptedContentOrTheKey) {
  ZcTestHome home;
  SealedContents sealed;
  ASSERT_NO_FATAL_FAILURE(Seal(sealed));
  const std::string printed = sealed.folder.File("printed.pdf");
  const std::string saved = sealed.folder.File("saved.txt.zcx");
  const std::string original = sealed.folder.File("original.txt");
  std::ofstream(original, std::ios::binary) << kOriginalText;
  const std::string plain = sealed.folder.File("large.bin");
  const std::string pattern(reinterpret_cast<const char*>(kPlainPattern), sizeof kPlainPattern);
  std::string plaintext;
  while (plaintext.size() < kPlainBytes) plaintext += pattern;
  std::ofstream(plain, std::ios::binary) << plaintext;
  const std::vector<std::string> lines = RunScript(
      "freed note " + sealed.noteLooked + "\n"
      "freed row " + sealed.rowLooked + "\n"
      "freed jpeg-row " + sealed.jpegRowLooked + "\n"
      "freed round-key " + sealed.roundKeyLooked + "\n"
      "freed original " + Complements(kOriginalText) + "\n"
      "freed plain " + Complements(pattern) + "\n"
      "freed " + kKeptMarker + " " + Complements(kKeptMarker) + "\n"
      "send MeTe string \"" + kKeptMarker + " in a message\"\n"
      "send UTpw string \"" + std::string(kPassword) + "\"\n"
      "send FilB string \"" + sealed.note + "\"\n"
      "send UTee\n"
      "click UTte\n"
      "type \"edited \"\n"
      "print-dialog \"" + printed + "\"\n"
      "send PTtx\n"
      "watch UTha\n"
      "send UTht\n"
      "send FilB string \"" + saved + "\"\n"
      "send UTes\n"
      "send ClTx\n"
      "watch QVes\n"
      "send FilB string \"" + sealed.picture + "\"\n"
      "send UTei\n"
      "send QVeC\n"
      "send FilB string \"" + sealed.photo + "\"\n"
      "send UTei\n"
      "send QVeC\n"
      "send FilA string \"" + plain + "\"\n"
      "send UTec\n"
      "send UTdo bool true\n"
      "send FilA string \"" + original + "\"\n"
      "send FilB string \"" + original + ".zcx\"\n"
      "send UTec\n"
      "answer yes\n");
  const std::string all = AllLines(lines);
  // The steps took place.
  EXPECT_EQ(LinesStarting(lines, "PRINT: "), std::vector<std::string>{"PRINT: PDF -> " + printed}) << all;
  EXPECT_NE(all.find("ok: Encryption complete - file saved | " + plain + ".zcx"), std::string::npos) << all;
  EXPECT_NE(all.find("ok: Encryption complete - file saved | The original file was deleted: " + original),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("ok: Text printed"), std::string::npos) << all;
  EXPECT_EQ(LinesStarting(lines, "UTha: string \"0x").size(), 1u) << all;
  EXPECT_NE(all.find("ok: Encryption complete - file saved | " + saved), std::string::npos) << all;
  EXPECT_EQ(LinesStarting(lines, "QVes: bool true").size(), 2u) << all;
  EXPECT_NE(all.find("exit 0"), std::string::npos) << all;
  // Of the libraries, only cairo keeps copies of its own, of the printed
  // page's text, which it frees as they are; the clearing of every freed
  // block overwrites them, as every other block, before the allocator takes
  // them back (docs/decrypted-content.md).
  std::vector<std::string> freed;
  std::vector<std::string> left;
  for (const std::string& line : LinesStarting(lines, "FREED ")) {
    if (line.find(" left holding it") != std::string::npos) left.push_back(line);
    if (line.find(" blocks of libcairo.so") == std::string::npos) freed.push_back(line);
  }
  EXPECT_EQ(left, std::vector<std::string>{}) << all;
  ASSERT_EQ(freed.size(), 7u) << all;
  EXPECT_EQ(std::vector<std::string>(freed.begin(), freed.begin() + 6),
            (std::vector<std::string>{"FREED note: none", "FREED row: none", "FREED jpeg-row: none",
                                      "FREED round-key: none", "FREED original: none", "FREED plain: none"}))
      << all;
  const std::string kept = std::string("FREED ") + kKeptMarker + ": ";
  EXPECT_EQ(freed[6].rfind(kept, 0), 0u) << all;
  EXPECT_NE(freed[6].find(" blocks, the largest "), std::string::npos) << all;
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
