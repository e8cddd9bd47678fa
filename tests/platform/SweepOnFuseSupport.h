#pragma once
// What the tests of the sweeps on FUSE folders and FAT sticks share
// (SweepOnFuseTest.cpp, SweepOnFuseMarksTest.cpp): the record's name, a
// child killed at a file call, the FUSE folders they mount, a decryption
// killed at a step, and file calls that act once a private name is
// recorded.

#include <signal.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/FileIo.h"
#include "platform/testing/Forks.h"
#include "platform/testing/FuseMounts.h"
#include "platform/testing/WriteFaults.h"
#include "tests/support/PrivateNames.h"
#include "tests/support/TestSupport.h"

namespace sweep_on_fuse_test {

namespace fs = std::filesystem;

inline constexpr char kRecordName[] = "PellorySafeWriteFolders";

// Runs `run` in a child process (a fork of this one) killed just after the
// first call of the installed file calls for which `after` holds (a
// rename: just before it), and waits for it: true once it was killed
// there.
class KilledAfter : public ZhForwardingCalls {
 public:
  explicit KilledAfter(std::function<bool(const char* call, const std::string& to)> after)
      : m_After(std::move(after)) {}
  int Link(int folder, const std::string& from, const std::string& to) override {
    const int done = ZhForwardingCalls::Link(folder, from, to);
    if (m_After("link", to)) ::raise(SIGKILL);
    return done;
  }
  // Killed just before the placeholder at `name` is made, where "before
  // placeholder" is asked for, and just after, where "placeholder" is.
  int CreatePlaceholder(int folder, const std::string& name, int64_t modified) override {
    if (m_After("before placeholder", name)) ::raise(SIGKILL);
    const int done = ZhForwardingCalls::CreatePlaceholder(folder, name, modified);
    if (m_After("placeholder", name)) ::raise(SIGKILL);
    return done;
  }
  // Killed just before the rename onto `to`, where "rename" is asked for,
  // and so for the rename that replaces nothing ("renameat2").
  int Rename(int folder, const std::string& from, const std::string& to) override {
    if (m_After("rename", to)) ::raise(SIGKILL);
    return ZhForwardingCalls::Rename(folder, from, to);
  }
  int RenameExclusive(int folder, const std::string& from, const std::string& to) override {
    if (m_After("renameat2", to)) ::raise(SIGKILL);
    return ZhForwardingCalls::RenameExclusive(folder, from, to);
  }

 private:
  std::function<bool(const char*, const std::string&)> m_After;
};

inline bool KilledAfterCall(const std::function<bool(const char*, const std::string&)>& after,
                     const std::function<void()>& run) {
  return ZhKilledInAChild([&] {
    const KilledAfter killed(after);
    run();
  });
}

// The FUSE folders the tests mount a folder through: bindfs, which gives
// each file the number the folder's own file system gives it; mergerfs
// numbering each file by its path, as sshfs numbers each name afresh, so
// that two names of one file have two numbers; and a pass-through of
// libfuse's path interface without use_ino, as many FUSE file systems
// run, which numbers the node it keeps for each name (a file linked to a
// new name gets a new number there). The folder mergerfs serves is on a
// small file system of its own, as a checkout may be.
struct FuseFolder {
  const char* program;
  std::vector<std::string> options;
  bool onASmallFileSystem = false;
};
inline const FuseFolder kBindfs{"bindfs", {}};
inline const FuseFolder kNumberedByPath{"mergerfs", ZhNumberedByPathOptions(), true};
inline const FuseFolder kNumberedByNode{ZhNumberedByNodeProgram(), {}};

// Runs `run` in a mount namespace of its own (ZhInAMountNamespaceOfItsOwn)
// with a FUSE folder mounted: the folder `source` (in `place`) through
// `through` at `folder`, as `run` is given them; its outcome.
using InAFuseFolder = std::function<bool(const std::string& source, const std::string& folder, ZhFuseMount& mount)>;
inline bool WithAFuseFolder(const ZcTempFolder& place, const InAFuseFolder& run, const FuseFolder& through = kBindfs) {
  const std::string source = place.File("source"), folder = place.File("fuse");
  fs::create_directory(source);
  fs::create_directory(folder);
  std::vector<std::string> argv{through.program, "-f"};
  argv.insert(argv.end(), through.options.begin(), through.options.end());
  argv.push_back(source);
  argv.push_back(folder);
  return ZhInAMountNamespaceOfItsOwn([&] {
    if (through.onASmallFileSystem && !ZhSmallFileSystemAt(source)) {
      ADD_FAILURE() << "no small file system could be mounted at " << source;
      return false;
    }
    ZhFuseMount mount(argv, folder);
    if (!mount.Mount()) {
      ADD_FAILURE() << "the folder could not be mounted";
      return false;
    }
    return run(source, folder, mount);
  });
}

// A text of `size` letters that no shift of itself matches, for a file
// whose content tells it apart.
inline std::string Letters(size_t size) {
  std::string text(size, '\0');
  for (size_t at = 0; at < text.size(); ++at) text[at] = static_cast<char>('a' + at % 23);
  return text;
}

// A decryption of `text` to `path` (ZkNewFile) in a child process killed
// once its bytes are flushed, before its file has a name: true once killed
// there.
inline bool DecryptionKilledMidWrite(const std::string& path, const std::string& text) {
  return ZhKilledInAChild([&] {
    ZkNewFile file;
    if (file.Open(path) == ZkFileResult::kOk && file.Write(text.data(), text.size()) == ZkFileResult::kOk &&
        file.Flush() == ZkFileResult::kOk) {
      ::raise(SIGKILL);
    }
  });
}

// A decryption of `text` to `path` (ZkNewFile, as the program and
// zcx-tool write one), in a child process killed just after the call
// `call` that names its file `name` in its folder.
inline bool DecryptionKilledAfter(const char* call, const std::string& path, const std::string& text) {
  const std::string name = fs::path(path).filename().string();
  const auto there = [&](const char* made, const std::string& to) { return to == name && made == std::string(call); };
  return KilledAfterCall(there, [&] {
    ZkNewFile file;
    if (file.Open(path) == ZkFileResult::kOk && file.Write(text.data(), text.size()) == ZkFileResult::kOk) {
      static_cast<void>(file.Commit());
    }
  });
}

// The installed file calls, which run `then` once, just after the record
// of write folders `record` first holds a private name on the disk (its
// flush, or the rename of its new copy).
class AfterThePrivateNameIsRecorded : public ZhForwardingCalls {
 public:
  AfterThePrivateNameIsRecorded(std::string record, std::function<void()> then)
      : m_Record(std::move(record)), m_Then(std::move(then)) {}
  int Sync(int fd) override { return Then(ZhForwardingCalls::Sync(fd)); }
  int Rename(int folder, const std::string& from, const std::string& to) override {
    return Then(ZhForwardingCalls::Rename(folder, from, to));
  }

 private:
  int Then(int done) {
    if (!m_Done && ZhRecordedBytes(m_Record).find("~.zk-write-") != std::string::npos) {
      m_Done = true;
      m_Then();
    }
    return done;
  }
  const std::string m_Record;
  const std::function<void()> m_Then;
  bool m_Done = false;
};

}  // namespace sweep_on_fuse_test
