// zcx-tool: runs the ".zcx" core on files, for tests and by hand.
//
// The password is best handed over in a file or on standard input
// (--password-file -): other users can read the command line.
//
//   zcx-tool encrypt|decrypt (--password P | --password-file F) [--salt TEXT]
//            [--use-salt] [--no-added-salt] [--no-hash] [--allow-unverified] IN OUT
//   zcx-tool --help
//
// encrypt writes the three options as the file's flags (defaults: added salt
// and hashing on, salt off); decrypt takes the flags from the file and ignores
// them. Files of any size pass in bounded memory. OUT is never replaced, and it is named only once complete, so a
// failure leaves no OUT. A file without a digest (damaged, or of the older
// form) is decrypted only with --allow-unverified. Only --help writes to
// standard output (the usage with the exit codes); a failure or a warning is
// one line on standard error.
//
// Exit codes: 0 done; 1 digest mismatch; 2 damaged, too short or too large;
// 3 salt required but not given; 4 read or write error, or OUT exists;
// 5 no digest, refused; 64 bad arguments or an empty password.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "crypt/ZcByteBuffer.h"
#include "crypt/ZcxFileEngine.h"
#include "crypt/ZcxFiles.h"
#include "platform/kernel/Errors.h"
#include "platform/win32/Kernel32.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitDigest = 1;
constexpr int kExitDamaged = 2;
constexpr int kExitSalt = 3;
constexpr int kExitIo = 4;
constexpr int kExitUnverified = 5;
constexpr int kExitUsage = 64;

constexpr const char* kUsage =
    "usage: zcx-tool encrypt|decrypt (--password P | --password-file F) [--salt TEXT] [--use-salt] "
    "[--no-added-salt] [--no-hash] [--allow-unverified] IN OUT";

constexpr const char* kHelp =
    "\n"
    "Encrypts IN into the \".zcx\" file OUT, or decrypts it. encrypt writes the\n"
    "options as the file's flags (defaults: added salt and hashing on, salt off);\n"
    "decrypt takes the flags from the file. OUT is never replaced.\n"
    "\n"
    "  --password P         the password; other users of this computer can read it\n"
    "                       in the process list: prefer --password-file\n"
    "  --password-file F    the password is the file's text, less one line end;\n"
    "                       F is - for standard input (a pipe, or the terminal\n"
    "                       ended with Ctrl+D), at most 4096 bytes\n"
    "  --salt TEXT          the salt text (hexadecimal digits, optionally after 0x)\n"
    "  --use-salt           encrypt with the salt\n"
    "  --no-added-salt      encrypt without the added salt\n"
    "  --no-hash            encrypt with the unhashed key material\n"
    "  --allow-unverified   decrypt a file that holds no digest: one of the older\n"
    "                       form, or a damaged one (cut short, its tag changed),\n"
    "                       whose result cannot be checked\n"
    "  --help               print this text and exit 0\n"
    "\n"
    "exit codes:\n"
    "  0   done\n"
    "  1   digest mismatch: wrong password, salt or data\n"
    "  2   IN damaged, empty, too short for its trailer or too large\n"
    "  3   salt required but not given\n"
    "  4   read or write error, or OUT exists\n"
    "  5   IN holds no digest and --allow-unverified was not given\n"
    "  64  bad arguments or an empty password\n";

// A password file longer than this is surely not a password.
constexpr uint64_t kPasswordFileLimit = 1 << 20;
// The most a password from standard input may have, its line end included.
constexpr size_t kPasswordInputLimit = 4096;
// The password file's name for standard input.
constexpr const char* kStandardInput = "-";

struct Arguments {
  bool encrypt = false;
  bool havePassword = false;
  ZcString password;
  bool havePasswordFile = false;
  ZcString passwordFile;
  ZcString salt;
  ZcxFlags flags = ZcxFlags::Defaults();
  bool allowUnverified = false;
  std::vector<ZcString> paths;
};

int Fail(int code, const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  return code;
}

enum class Parsed { kRun, kHelp, kBad };

// kBad on anything but the documented form. --help wins wherever it stands as
// an option (not as the value of one).
Parsed Parse(int argc, char** argv, Arguments& args) {
  if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) return Parsed::kHelp;
  bool valid = argc >= 2;
  const std::string command = valid ? argv[1] : "";
  if (command != "encrypt" && command != "decrypt") valid = false;
  args.encrypt = command == "encrypt";
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takesValue = arg == "--password" || arg == "--password-file" || arg == "--salt";
    if (takesValue && i + 1 >= argc) return Parsed::kBad;
    if (arg == "--help") {
      return Parsed::kHelp;
    } else if (arg == "--password") {
      if (args.havePassword) valid = false;
      args.havePassword = true;
      args.password = ZcString(argv[++i]);
    } else if (arg == "--password-file") {
      if (args.havePasswordFile) valid = false;
      args.havePasswordFile = true;
      args.passwordFile = ZcString(argv[++i]);
    } else if (arg == "--salt") {
      args.salt = ZcString(argv[++i]);
    } else if (arg == "--use-salt") {
      args.flags.useSalt = true;
    } else if (arg == "--no-added-salt") {
      args.flags.added = false;
    } else if (arg == "--no-hash") {
      args.flags.hashPw = false;
    } else if (arg == "--allow-unverified") {
      args.allowUnverified = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      valid = false;
    } else {
      args.paths.emplace_back(argv[i]);
    }
  }
  valid = valid && args.havePassword != args.havePasswordFile && args.paths.size() == 2;
  return valid ? Parsed::kRun : Parsed::kBad;
}

// The first `size` bytes, less one line end (LF or CR LF) at their end.
ZcString LessOneLineEnd(const uint8_t* bytes, size_t size) {
  size_t length = size;
  if (length > 0 && bytes[length - 1] == '\n') --length;
  if (length > 0 && bytes[length - 1] == '\r' && length < size) --length;
  return ZcString(reinterpret_cast<const char*>(bytes), length);
}

// Standard input to its end, whatever it is (a pipe, a terminal, a file):
// kTooLarge beyond the limit, kReadError when it cannot be read.
ZcxStatus ReadPasswordInput(ZcString& password) {
  ZcByteBuffer bytes;
  if (!bytes.Allocate(kPasswordInputLimit + 1)) return ZcxStatus::kNoMemory;
  size_t length = 0;
  while (length < bytes.Size()) {
    const size_t got = std::fread(bytes.Data() + length, 1, bytes.Size() - length, stdin);
    if (got == 0) break;
    length += got;
  }
  if (std::ferror(stdin)) return ZcxStatus::kReadError;
  if (length > kPasswordInputLimit) return ZcxStatus::kTooLarge;
  password = LessOneLineEnd(bytes.Data(), length);
  return ZcxStatus::kDone;
}

// The password file's text (standard input for "-"), less one line end.
ZcxStatus ReadPasswordFile(const ZcString& path, ZcString& password) {
  if (path == ZcString(kStandardInput)) return ReadPasswordInput(password);
  ZcByteBuffer bytes;
  const ZcxStatus status = ZcxReadFile(path, kPasswordFileLimit, bytes);
  if (status != ZcxStatus::kDone) return status;
  password = LessOneLineEnd(bytes.Data(), bytes.Size());
  return ZcxStatus::kDone;
}

// ": " and the system's text for the last error (a full disk, a refused
// folder), or nothing when there is none.
std::string SystemReason() {
  const std::string text = ZkErrorText(GetLastError());
  return text.empty() ? std::string() : ": " + text;
}

int ExitFor(ZcxStatus status, const Arguments& args) {
  const std::string in = args.paths[0].Std();
  const std::string out = args.paths[1].Std();
  switch (status) {
    case ZcxStatus::kDone: return kExitDone;
    case ZcxStatus::kDigestMismatch: return Fail(kExitDigest, "digest mismatch: wrong password, salt or data");
    case ZcxStatus::kUnverified:
      return Fail(kExitUnverified, "no digest: " + in +
                                       " may be damaged, or made by an older version; --allow-unverified decrypts it "
                                       "anyway");
    case ZcxStatus::kEmpty: return Fail(kExitDamaged, in + " is empty");
    case ZcxStatus::kDamaged: return Fail(kExitDamaged, "damaged: " + in + " is too short for its trailer");
    case ZcxStatus::kTooLarge: return Fail(kExitDamaged, "too large: " + in + " is beyond the format's 32-bit sizes");
    case ZcxStatus::kSaltRequired: return Fail(kExitSalt, "salt required: give the salt text with --salt");
    case ZcxStatus::kPasswordEmpty: return Fail(kExitUsage, "empty password");
    case ZcxStatus::kReadError: return Fail(kExitIo, "read error: " + in);
    case ZcxStatus::kWriteError: return Fail(kExitIo, "write error: " + out + SystemReason());
    case ZcxStatus::kTargetExists: return Fail(kExitIo, "output exists: " + out);
    case ZcxStatus::kNoMemory: return Fail(kExitIo, "insufficient memory for " + in);
    case ZcxStatus::kCancelled: break;  // the tool never stops a run
  }
  return Fail(kExitIo, ZcxStatusText(status));
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  const Parsed parsed = Parse(argc, argv, args);
  if (parsed == Parsed::kHelp) {
    std::printf("%s\n%s", kUsage, kHelp);
    return kExitDone;
  }
  if (parsed == Parsed::kBad) return Fail(kExitUsage, kUsage);
  if (args.havePasswordFile) {
    const bool input = args.passwordFile == ZcString(kStandardInput);
    const std::string source = input ? "standard input" : args.passwordFile.Std();
    const ZcxStatus read = ReadPasswordFile(args.passwordFile, args.password);
    if (read == ZcxStatus::kTooLarge) return Fail(kExitUsage, "password too long: " + source);
    if (read != ZcxStatus::kDone) return Fail(kExitIo, "read error: " + source);
  }
  if (args.password.IsEmpty()) return Fail(kExitUsage, "empty password");

  if (args.encrypt) {
    return ExitFor(ZcxEncryptFile(args.paths[0], args.paths[1], args.password, args.salt, args.flags), args);
  }
  ZcxDecryptInfo info;
  ZcxEngineOptions options;
  if (args.allowUnverified) options.unverified = ZcxUnverified::kAllow;
  const ZcxStatus status =
      ZcxDecryptFile(args.paths[0], args.paths[1], args.password, args.salt, &info, nullptr, options);
  if (status == ZcxStatus::kDone && !info.verified) {
    std::fprintf(stderr, "unverified: %s holds no digest: the result could not be checked\n", args.paths[0].Text());
  }
  return ExitFor(status, args);
}
