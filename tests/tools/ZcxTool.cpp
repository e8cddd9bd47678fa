// zcx-tool: runs the ".zcx" core on files, for tests and by hand.
//
// The password and the salt are best handed over in a file or on standard
// input (--password-file -, --salt-file F): other users can read the
// command line. The tool overwrites them there once it has read them, but
// until then they can be read, and their length still shows.
//
//   zcx-tool encrypt|decrypt (--password P | --password-file F)
//            [--salt TEXT | --salt-file F] [--use-salt] [--no-added-salt]
//            [--no-hash] [--allow-unverified] [--workers N] IN OUT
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
// A signal from outside that would end the tool (SIGINT, Ctrl+C; SIGTERM;
// SIGHUP; SIGQUIT, Ctrl+\; SIGUSR1, SIGALRM, SIGXCPU and the others of
// platform/kernel/StopSignals.h, a fault's signal that another process
// sent among them) during a run cancels it: what was written
// is cleared and flushed as after any failure, no OUT is left, and the tool
// says "cancelled". It is heard until OUT is complete on the disk; once OUT
// is being named, nothing stops that, and the tool says that the signal
// came too late (exit code 0: OUT is whole). A person's second request, a
// key pressed again (SIGINT or SIGQUIT sent half a second or more after the
// first of them), ends it by that signal without the rest of the clearing
// (with no OUT where it had no name yet), once a flush to the disk under
// way has finished (the system does not cut one short); no other
// signal does (a closed terminal's
// SIGHUP from the shell and later from the system, timeout's SIGTERM to the
// tool and to its group), nor do keys sent together. A write past the file-size limit (ulimit -f) is a
// write error like any other, and a message to a closed pipe is lost
// without ending the tool (SIGPIPE is ignored).
//
// Exit codes: 0 done (also after a signal too late to cancel); 1 digest
// mismatch; 2 damaged, too short or too large; 3 salt required but not
// given; 4 read or write error, or OUT exists; 5 no digest, refused; 6
// cancelled by a signal; 64 bad arguments or an empty password.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "crypt/ZcByteBuffer.h"
#include "crypt/ZcxFileEngine.h"
#include "platform/kernel/CoreDumps.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/SecretInput.h"
#include "platform/kernel/SecureZero.h"
#include "platform/kernel/SettingsFolder.h"
#include "platform/kernel/StandardError.h"
#include "platform/kernel/StopSignals.h"
#include "platform/win32/Kernel32.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitDigest = 1;
constexpr int kExitDamaged = 2;
constexpr int kExitSalt = 3;
constexpr int kExitIo = 4;
constexpr int kExitUnverified = 5;
constexpr int kExitCancelled = 6;
constexpr int kExitUsage = 64;

constexpr const char* kUsage =
    "usage: zcx-tool encrypt|decrypt (--password P | --password-file F) [--salt TEXT | --salt-file F] "
    "[--use-salt] [--no-added-salt] [--no-hash] [--allow-unverified] [--workers N] IN OUT";

constexpr const char* kHelp =
    "\n"
    "Encrypts IN into the \".zcx\" file OUT, or decrypts it. encrypt writes the\n"
    "options as the file's flags (defaults: added salt and hashing on, salt off);\n"
    "decrypt takes the flags from the file. OUT is never replaced.\n"
    "\n"
    "  --password P         the password; other users of this computer can read it\n"
    "                       in the process list until the tool has read it and\n"
    "                       overwritten it there, and its length after that:\n"
    "                       prefer --password-file\n"
    "  --password-file F    the password is the text of F (a file, a pipe, or a\n"
    "                       FIFO, waited on until its writer has come);\n"
    "                       F is - for standard input: a pipe, or at the\n"
    "                       terminal a \"Password: \" prompt, not shown as typed,\n"
    "                       ended by Enter. At most 4096 bytes; one line end\n"
    "                       and a UTF-8 byte-order mark at its start are\n"
    "                       dropped\n"
    "  --salt TEXT          the salt text (hexadecimal digits, optionally after 0x),\n"
    "                       readable in the process list as --password is\n"
    "  --salt-file F        the salt text is the text of F, read as\n"
    "                       --password-file reads its file (at the terminal a\n"
    "                       \"Salt: \" prompt); only one of the two files may be -\n"
    "  --use-salt           encrypt with the salt\n"
    "  --no-added-salt      encrypt without the added salt\n"
    "  --no-hash            encrypt with the unhashed key material\n"
    "  --allow-unverified   decrypt a file that holds no digest: one of the older\n"
    "                       form, or a damaged one (cut short, its tag changed),\n"
    "                       whose result cannot be checked\n"
    "  --workers N          threads deciphering side by side when decrypting,\n"
    "                       0 to 64 (0: as many as suit the machine)\n"
    "  --help               print this text and exit 0\n"
    "\n"
    "SIGINT (Ctrl+C), SIGTERM, SIGHUP, SIGQUIT (Ctrl+\\) or another signal\n"
    "that would end the tool (SIGUSR1, SIGALRM, SIGXCPU ..., a SIGABRT or\n"
    "SIGSEGV that another process sent) during the run cancels it: what\n"
    "was written is cleared and no OUT is left. That holds until OUT is\n"
    "complete on the disk, however long its last flush takes. Once OUT is\n"
    "being given its name, the run's last step, the signal comes too late:\n"
    "the tool says that OUT was already written in full, and exits 0.\n"
    "Ctrl+C or Ctrl+\\ pressed again, its signal sent half a second or more\n"
    "after the first one's, ends the tool without the rest of the clearing\n"
    "(before OUT has its name, no OUT is left). The system first lets a\n"
    "write to the disk under way finish, which may take seconds for a\n"
    "large file. What the clearing had not written to the disk by then\n"
    "stays in the disk's free blocks. No other signal does, however late.\n"
    "\n"
    "exit codes:\n"
    "  0   done (also when a signal came too late to cancel, as it says)\n"
    "  1   digest mismatch: wrong password, salt or data\n"
    "  2   IN damaged, empty, too short for its trailer or too large\n"
    "  3   salt required but not given\n"
    "  4   read or write error, or OUT exists\n"
    "  5   IN holds no digest and --allow-unverified was not given\n"
    "  6   cancelled by a signal\n"
    "  64  bad arguments or an empty password\n";

// More threads than this only queue for the same few chunks in flight.
constexpr size_t kWorkersLimit = 64;

// The most a password or salt file may have, its line end included.
constexpr size_t kSecretFileLimit = 4096;
// The password or salt file's name for standard input.
constexpr const char* kStandardInput = "-";

struct Arguments {
  bool encrypt = false;
  bool havePassword = false;
  ZcString password;
  bool havePasswordFile = false;
  ZcString passwordFile;
  bool haveSalt = false;
  ZcString salt;
  bool haveSaltFile = false;
  ZcString saltFile;
  ZcxFlags flags = ZcxFlags::Defaults();
  ZcxEngineOptions engine;
  std::vector<ZcString> paths;
  std::string problem;  // why the arguments are bad, when the usage does not say
};

int Fail(int code, const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  return code;
}

enum class Parsed { kRun, kHelp, kBad };

// Decimal digits only, within kWorkersLimit.
bool ParseWorkers(const std::string& text, size_t& workers) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const size_t value = std::stoul(text);
  if (value > kWorkersLimit) return false;
  workers = value;
  return true;
}

// Overwrites a secret given on the command line once it is copied: every
// user of the computer can read a process's command line for as long as it
// runs (/proc/PID/cmdline, the process list). Its length still shows.
void Overwrite(char* word) { ZkSecureZero(word, std::strlen(word)); }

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
    const bool takesValue = arg == "--password" || arg == "--password-file" || arg == "--salt" ||
                            arg == "--salt-file" || arg == "--workers";
    if (takesValue && i + 1 >= argc) return Parsed::kBad;
    if (arg == "--help") {
      return Parsed::kHelp;
    } else if (arg == "--password") {
      if (args.havePassword) valid = false;
      args.havePassword = true;
      args.password = ZcString(argv[++i]);
      Overwrite(argv[i]);
    } else if (arg == "--password-file") {
      if (args.havePasswordFile) valid = false;
      args.havePasswordFile = true;
      args.passwordFile = ZcString(argv[++i]);
    } else if (arg == "--salt") {
      args.haveSalt = true;
      args.salt = ZcString(argv[++i]);
      Overwrite(argv[i]);
    } else if (arg == "--salt-file") {
      if (args.haveSaltFile) valid = false;
      args.haveSaltFile = true;
      args.saltFile = ZcString(argv[++i]);
    } else if (arg == "--workers") {
      if (!ParseWorkers(argv[++i], args.engine.cipherWorkers)) {
        args.problem =
            "bad --workers: " + std::string(argv[i]) + " (a whole number from 0 to " + std::to_string(kWorkersLimit) + ")";
        valid = false;
      }
    } else if (arg == "--use-salt") {
      args.flags.useSalt = true;
    } else if (arg == "--no-added-salt") {
      args.flags.added = false;
    } else if (arg == "--no-hash") {
      args.flags.hashPw = false;
    } else if (arg == "--allow-unverified") {
      args.engine.unverified = ZcxUnverified::kAllow;
    } else if (arg.size() > 1 && arg[0] == '-') {
      valid = false;
    } else {
      args.paths.emplace_back(argv[i]);
    }
  }
  // Standard input gives one of the two at most.
  const bool bothFromInput = args.havePasswordFile && args.haveSaltFile && args.passwordFile == args.saltFile &&
                             args.saltFile == ZcString(kStandardInput);
  valid = valid && args.havePassword != args.havePasswordFile && !(args.haveSalt && args.haveSaltFile) &&
          !bothFromInput && args.paths.size() == 2;
  return valid ? Parsed::kRun : Parsed::kBad;
}

// The secret in the first `size` bytes of a password or salt file: less a
// UTF-8 byte-order mark at their start (an editor's, not typed by the
// user) and one line end (LF or CR LF) at their end.
ZcString SecretOf(const uint8_t* bytes, size_t size) {
  static constexpr uint8_t kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
  if (size >= sizeof kByteOrderMark && std::memcmp(bytes, kByteOrderMark, sizeof kByteOrderMark) == 0) {
    bytes += sizeof kByteOrderMark;
    size -= sizeof kByteOrderMark;
  }
  size_t length = size;
  if (length > 0 && bytes[length - 1] == '\n') --length;
  if (length > 0 && bytes[length - 1] == '\r' && length < size) --length;
  return ZcString(reinterpret_cast<const char*>(bytes), length);
}

// The password or salt file's text (standard input for "-") to its end,
// whatever the file is, but a terminal's to its first line end, as a
// password prompt reads it after `prompt`: kTooLarge beyond the limit,
// kReadError (the cause in the last error) when it cannot be read.
ZcxStatus ReadSecretFile(const ZcString& path, const char* prompt, ZcString& secret) {
  ZcByteBuffer bytes;
  if (!bytes.Allocate(kSecretFileLimit + 1)) return ZcxStatus::kNoMemory;
  size_t length = 0;
  const ZkFileResult read = path == ZcString(kStandardInput)
                                ? ZkReadSecretFromStandardInput(prompt, bytes.Data(), bytes.Size(), length)
                                : ZkReadToEnd(path.StdCopy(), bytes.Data(), bytes.Size(), length);
  if (read != ZkFileResult::kOk) return GetLastError() == ERROR_CANCELLED ? ZcxStatus::kCancelled : ZcxStatus::kReadError;
  if (length > kSecretFileLimit) return ZcxStatus::kTooLarge;
  secret = SecretOf(bytes.Data(), length);
  return ZcxStatus::kDone;
}

// ": " and the system's text for the last error (a full disk, a refused
// folder), or nothing when there is none.
std::string SystemReason() {
  const std::string text = ZkErrorText(GetLastError());
  return text.empty() ? std::string() : ": " + text;
}

int ExitFor(ZcxStatus status, const Arguments& args) {
  const std::string in = ZkShownText(args.paths[0].Std());
  const std::string out = ZkShownText(args.paths[1].Std());
  switch (status) {
    case ZcxStatus::kDone:
      // A stop asked for once OUT was being named came too late to keep it
      // from its name: the run is done, and the user is told so.
      if (ZkStopSignalled()) std::fprintf(stderr, "too late to cancel: %s was already written in full\n", out.c_str());
      return kExitDone;
    case ZcxStatus::kDigestMismatch: return Fail(kExitDigest, "digest mismatch: wrong password, salt or data");
    case ZcxStatus::kUnverified:
      return Fail(kExitUnverified, "no digest: " + in +
                                       " may be damaged, or made by an older version; --allow-unverified decrypts it "
                                       "anyway");
    case ZcxStatus::kEmpty: return Fail(kExitDamaged, in + " is empty");
    case ZcxStatus::kDamaged: return Fail(kExitDamaged, "damaged: " + in + " is too short for its trailer");
    case ZcxStatus::kTooLarge: return Fail(kExitDamaged, "too large: " + in + " is beyond the format's 32-bit sizes");
    case ZcxStatus::kSaltRequired:
      if (args.encrypt) return Fail(kExitSalt, "salt required: give the salt text with --salt or --salt-file");
      // Nothing but the flags byte says that the file was made with a salt:
      // one bit of it damaged reads the same.
      return Fail(kExitSalt, "salt required: the flags of " + in +
                                 " ask for a salt: give its text with --salt or --salt-file (if the file was made without one, it "
                                 "may be damaged)");
    case ZcxStatus::kPasswordEmpty: return Fail(kExitUsage, "empty password");
    case ZcxStatus::kReadError: return Fail(kExitIo, "read error: " + in + SystemReason());
    case ZcxStatus::kWriteError: return Fail(kExitIo, "write error: " + out + SystemReason());
    case ZcxStatus::kTargetExists: return Fail(kExitIo, "output exists: " + out);
    case ZcxStatus::kNoMemory: return Fail(kExitIo, "insufficient memory for " + in);
    case ZcxStatus::kCancelled: return Fail(kExitCancelled, "cancelled");
  }
  return Fail(kExitIo, ZcxStatusText(status));
}

// Reads `what` ("password", "salt") from the file `path` into `secret`:
// kExitDone, or the exit code of the failure, which it reports.
int ReadSecret(const ZcString& path, const std::string& what, const char* prompt, ZcString& secret) {
  const std::string source = path == ZcString(kStandardInput) ? "standard input" : ZkShownText(path.Std());
  const ZcxStatus read = ReadSecretFile(path, prompt, secret);
  if (read == ZcxStatus::kTooLarge) return Fail(kExitUsage, what + " too long: " + source);
  if (read == ZcxStatus::kCancelled) return Fail(kExitCancelled, "cancelled");
  if (read != ZcxStatus::kDone) return Fail(kExitIo, "read error: " + source + SystemReason());
  return kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
  // The password and the plaintext pass through this process: no core file
  // may keep them, and a write past the file-size limit is cleared as a
  // failed one, not left on the disk by the signal that kills.
  ZkRefuseCoreDumps();
  ZkFailWritesInsteadOfEnding();
  Arguments args;
  const Parsed parsed = Parse(argc, argv, args);
  if (parsed == Parsed::kHelp) {
    std::printf("%s\n%s", kUsage, kHelp);
    return kExitDone;
  }
  if (parsed == Parsed::kBad) return Fail(kExitUsage, args.problem.empty() ? kUsage : args.problem);
  // From here a signal that would end the tool cancels it: a wait for a
  // password or salt file's writer (a FIFO, a pipe) ends, and nothing has
  // been written. At a terminal its prompt puts the terminal back, and the
  // signal ends the tool by its own action. Each signal asks to stop
  // again: the person's second request ends only a run that clears.
  ZkWatchStopSignals(ZkLaterStops::kAskAgain);
  if (args.havePasswordFile) {
    const int failed = ReadSecret(args.passwordFile, "password", "Password: ", args.password);
    if (failed != kExitDone) return failed;
  }
  if (args.haveSaltFile) {
    const int failed = ReadSecret(args.saltFile, "salt", "Salt: ", args.salt);
    if (failed != kExitDone) return failed;
  }
  if (args.password.IsEmpty()) return Fail(kExitUsage, "empty password");

  // OUT is written where no other copy of the tool or the program can take
  // it over: where its file system has no unnamed files, at a private name
  // first, which a killed run leaves with what it wrote. That name goes
  // into the program's record of write folders in the settings folder
  // before it is made, for the next write into that folder or the
  // program's next start to clear it; where no record can be kept there, a
  // decryption makes none (a write error that says why). The renames over
  // a placeholder take the program's locks of names there too.
  static_cast<void>(ZkUseSettingsFolder());

  // From here a signal cancels the run at its next step, and the engine
  // clears what it had written; a person's second request ends the tool.
  ZkWatchStopSignals(ZkLaterStops::kEndTheProcess);
  const ZcxChunkReport stopped = [](const ZcxProgressPoint&) { return ZkStopSignalled(); };
  if (args.encrypt) {
    return ExitFor(
        ZcxEncryptFile(args.paths[0], args.paths[1], args.password, args.salt, args.flags, stopped, args.engine),
        args);
  }
  ZcxDecryptInfo info;
  const ZcxStatus status =
      ZcxDecryptFile(args.paths[0], args.paths[1], args.password, args.salt, &info, stopped, args.engine);
  if (status == ZcxStatus::kDone && !info.verified) {
    std::fprintf(stderr, "unverified: %s holds no digest: the result could not be checked\n",
                 ZkShownText(args.paths[0].Std()).c_str());
  }
  return ExitFor(status, args);
}
