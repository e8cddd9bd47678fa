// How a replacing write names its file: where the file system refuses the
// ways before the last (a placeholder holds the name), and the look and
// the rename over a name, which every copy of the program takes its lock
// for and no other user can hold.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/kernel/Errors.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/LockWait.h"
#include "platform/kernel/NameLock.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/kernel/WritePlace.h"
#include "platform/testing/Waits.h"
#include "platform/testing/WriteFaults.h"
#include "platform/win32/Kernel32.h"
#include "tests/platform/FifoWatchdog.h"
#include "tests/support/ChangedFile.h"
#include "tests/support/LockingChild.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// What NamingRefusals puts at the name just after the placeholder was made
// there.
enum class Placeholder {
  kKept,        // nothing: the placeholder stays
  kTheirs,      // another program's file with something in it
  kTheirsEmpty  // another program's empty file: only its device and inode tell
};

// Refuses the ways of naming a finished file, the first `refused` of them
// (renameat2 with RENAME_NOREPLACE, link, rename), as a file system that has
// them not; `placeholder` says what becomes of the placeholder.
class NamingRefusals : public ZkFileCalls {
 public:
  NamingRefusals(int refused, Placeholder placeholder)
      : m_Refused(refused), m_Placeholder(placeholder), m_Previous(ZkInstallFileCalls(this)) {}
  ~NamingRefusals() override {
    ZkInstallFileCalls(m_Previous);
    if (m_Replaced >= 0) ::close(m_Replaced);
  }
  NamingRefusals(const NamingRefusals&) = delete;
  NamingRefusals& operator=(const NamingRefusals&) = delete;

  int RenameExclusive(int folder, const std::string& from, const std::string& to) override {
    if (m_Refused >= 1) return Refuse(EINVAL);
    return ZkFileCalls::RenameExclusive(folder, from, to);
  }
  int Link(int folder, const std::string& from, const std::string& to) override {
    if (m_Refused >= 2) return Refuse(EPERM);
    return ZkFileCalls::Link(folder, from, to);
  }
  int Rename(int folder, const std::string& from, const std::string& to) override {
    if (m_Refused >= 3) return Refuse(EPERM);
    return ZkFileCalls::Rename(folder, from, to);
  }
  int CreatePlaceholder(int folder, const std::string& name, int64_t modified) override {
    ++placeholders;
    const int fd = ZkFileCalls::CreatePlaceholder(folder, name, modified);
    if (fd >= 0 && m_Placeholder != Placeholder::kKept) {
      // Held open, the placeholder keeps its inode number from the file
      // that takes its place.
      m_Replaced = ::dup(fd);
      ::unlinkat(folder, name.c_str(), 0);
      const std::string theirs = m_Placeholder == Placeholder::kTheirs ? "theirs" : "";
      const int made = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      EXPECT_GE(made, 0) << name;
      EXPECT_EQ(::write(made, theirs.data(), theirs.size()), static_cast<ssize_t>(theirs.size()));
      ::close(made);
    }
    return fd;
  }

  int placeholders = 0;

 private:
  static int Refuse(int cause) {
    errno = cause;
    return -1;
  }

  const int m_Refused;
  const Placeholder m_Placeholder;
  ZkFileCalls* m_Previous;
  int m_Replaced = -1;
};

// Where the file system has neither unnamed files, nor RENAME_NOREPLACE, nor
// hard links, a new file still gets its name, through a placeholder that
// holds it: never over an existing file, nor over a placeholder changed
// meanwhile, even for another empty file. Where no way is left the cause
// says so. Nothing is left behind but the file, when it was named.
TEST(KernelFileIo, AFileGetsItsNameWhereTheFileSystemRefusesTheWaysBeforeTheLast) {
  const bool previous = ZkSetAnonymousWrites(false);
  enum class Out { kNew, kTakenMeanwhile };
  struct Case {
    int refused;
    Placeholder placeholder;
    Out out;
    ZkFileResult expected;
    const char* content;  // at the name afterwards; null: nothing there
    int placeholders;
  };
  const Case cases[] = {
      {0, Placeholder::kKept, Out::kNew, ZkFileResult::kOk, "mine", 0},
      {1, Placeholder::kKept, Out::kNew, ZkFileResult::kOk, "mine", 0},
      {1, Placeholder::kKept, Out::kTakenMeanwhile, ZkFileResult::kExists, "theirs", 0},
      {2, Placeholder::kKept, Out::kNew, ZkFileResult::kOk, "mine", 1},
      {2, Placeholder::kKept, Out::kTakenMeanwhile, ZkFileResult::kExists, "theirs", 1},
      {2, Placeholder::kTheirs, Out::kNew, ZkFileResult::kExists, "theirs", 1},
      {2, Placeholder::kTheirsEmpty, Out::kNew, ZkFileResult::kExists, "", 1},
      {3, Placeholder::kKept, Out::kNew, ZkFileResult::kWriteError, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "refused " << c.refused << ", placeholder "
                                    << static_cast<int>(c.placeholder) << (c.out == Out::kNew ? ", new" : ", taken"));
    ZcTempFolder folder;
    const std::string out = folder.File("out");
    NamingRefusals refusals(c.refused, c.placeholder);
    ZkNewFile file;
    ASSERT_EQ(file.Open(out), ZkFileResult::kOk);
    ASSERT_EQ(file.Write("mine", 4), ZkFileResult::kOk);
    if (c.out == Out::kTakenMeanwhile) ZcWriteTestFile(out, "theirs");
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(file.Commit(), c.expected);
    if (c.expected == ZkFileResult::kWriteError) {
      EXPECT_EQ(GetLastError(), ERROR_CANNOT_MAKE);
      EXPECT_EQ(ZkErrorText(GetLastError()), "The file system cannot give the file its name without replacing");
    }
    EXPECT_EQ(refusals.placeholders, c.placeholders);
    if (c.content == nullptr) {
      EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{});
    } else {
      EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{"out"});
      EXPECT_EQ(ZcReadTestFile(out), c.content);
    }
  }
  {
    // A whole file written at once takes the same last way.
    ZcTempFolder folder;
    NamingRefusals refusals(2, Placeholder::kKept);
    ASSERT_EQ(ZkWriteFileReplacing(folder.File("whole"), "whole", 5, false), ZkFileResult::kOk);
    EXPECT_EQ(refusals.placeholders, 1);
    EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{"whole"});
    EXPECT_EQ(ZcReadTestFile(folder.File("whole")), "whole");
  }
  {
    // The last way names only a regular file: not a folder.
    ZcTempFolder folder;
    fs::create_directory(folder.File("sub"));
    NamingRefusals refusals(2, Placeholder::kKept);
    EXPECT_FALSE(ZkRenameNoReplace(folder.File("sub"), folder.File("moved")));
    EXPECT_EQ(errno, EOPNOTSUPP);
    EXPECT_EQ(refusals.placeholders, 0);
    EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{"sub"});
  }
  ZkSetAnonymousWrites(previous);
}

// The look at what is at a replacing write's name and the rename that
// replaces it stand alone among the copies of the program: a copy's save
// that comes while another's is between the two waits for it, and then
// finds the file that other saved. The save over a file read refuses it
// (ERROR_FILE_CHANGED: its caller asks); any other replacing write replaces
// it, after it. Without the lock, the later save landed first and was
// replaced unseen.
TEST(KernelFileIo, ASaveBetweenAnothersLookAndRenameWaitsAndSeesItsFile) {
  enum class Write { kOver, kWhole, kPieces };
  const ZcNameLocksKept locks;
  for (const bool anonymous : {true, false}) {
    const bool previous = ZkSetAnonymousWrites(anonymous);
    for (const Write write : {Write::kOver, Write::kWhole, Write::kPieces}) {
      SCOPED_TRACE(testing::Message() << (anonymous ? "unnamed file" : "named temporary file") << ", write "
                                      << static_cast<int>(write));
      ZcTempFolder folder;
      const std::string note = folder.File("note.zcx");
      ZcWriteTestFile(note, "as both opened it");
      const ZkFileIdentity opened = ZkIdentityAt(note, true);
      const auto save = [&](const std::string& text) {
        switch (write) {
          case Write::kOver: return ZkWriteFileOver(note, text.data(), text.size(), opened);
          case Write::kWhole: return ZkWriteFileReplacing(note, text.data(), text.size(), true);
          case Write::kPieces: break;
        }
        ZkNewFile file;
        const ZkFileResult made = file.Open(note, true);
        if (made != ZkFileResult::kOk) return made;
        const ZkFileResult put = file.Write(text.data(), text.size());
        return put != ZkFileResult::kOk ? put : file.Commit();
      };
      ZcLockingChild other([&](const ZcLockingChild::HeldUntilWaited& held) {
        const ZhHeldAtTheRename seam(held);
        return save("the other copy's save") == ZkFileResult::kOk && seam.Waited();
      });
      SetLastError(ERROR_SUCCESS);
      const ZkFileResult mine = save("this copy's save");
      EXPECT_TRUE(other.Finish()) << "this save did not wait for the other's rename";
      if (write == Write::kOver) {
        EXPECT_EQ(mine, ZkFileResult::kWriteError);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_CHANGED));
        EXPECT_EQ(ZcReadTestFile(note), "the other copy's save");
      } else {
        EXPECT_EQ(mine, ZkFileResult::kOk);
        EXPECT_EQ(ZcReadTestFile(note), "this copy's save");
      }
      EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{"note.zcx"});
    }
    ZkSetAnonymousWrites(previous);
  }

  // The last way to give a new file its name without replacing (a
  // placeholder, renamed over once found unchanged) takes the same lock
  // for its look and its rename: a copy's rename over the name that comes
  // meanwhile is seen, and kept.
  for (const bool inFolder : {true, false}) {
    SCOPED_TRACE(inFolder ? "a new file's naming" : "a move");
    const bool previous = ZkSetAnonymousWrites(false);
    ZcTempFolder folder;
    const std::string out = folder.File("out");
    ZcWriteTestFile(folder.File("from"), "mine");
    ZcWriteTestFile(folder.File("theirs"), "theirs");
    ZcLockingChild other([&](const ZcLockingChild::HeldUntilWaited& held) {
      const zk_write::ScopedFd handle(zk_write::OpenWriteFolder(folder.Path()));
      const ZkNameLock alone(handle.Get(), "out");
      if (!held()) return false;
      return ::rename(folder.File("theirs").c_str(), out.c_str()) == 0;
    });
    {
      NamingRefusals refusals(2, Placeholder::kKept);
      if (inFolder) {
        EXPECT_EQ(ZkWriteFileReplacing(out, "mine", 4, false), ZkFileResult::kExists);
      } else {
        EXPECT_FALSE(ZkRenameNoReplace(folder.File("from"), out));
        EXPECT_EQ(errno, EEXIST);
      }
      EXPECT_EQ(refusals.placeholders, 1);
    }
    EXPECT_TRUE(other.Finish()) << "the naming did not wait for the other's rename";
    EXPECT_EQ(ZcReadTestFile(out), "theirs");
    ZkSetAnonymousWrites(previous);
  }
}

// Every write that renames over a name takes that name's lock for its look
// and its rename: the whole file replacing (the settings), the save over
// the file read (a note), a file in pieces replacing (a decryption), and
// the rename over a placeholder that gives a new file its name (or a moved
// one) where the file system has no other way. A copy stopped while it
// keeps the lock (Ctrl+Z just after its rename) fails each, once a bounded
// wait is over, naming the holder (ERROR_LOCK_VIOLATION), and a wait the
// window's user cancels fails each as cancelled (ERROR_CANCELLED, not as
// another's lock): nothing is renamed, what was at the name stays, and no
// temporary file is left.
// Another user's lock of the folder itself, which any reader of it can
// take, holds none of them back.
TEST(KernelFileIo, EveryRenameOverANameTakesItsLockAndNoOtherUserCanHoldIt) {
  struct Writer {
    const char* name;
    bool replaces;  // something is at the name before
    std::function<bool(const std::string& from, const std::string& to)> write;  // true: done
  };
  const auto inPieces = [](const std::string&, const std::string& to) {
    ZkNewFile file;
    return file.Open(to, true) == ZkFileResult::kOk && file.Write("new text", 8) == ZkFileResult::kOk &&
           file.Commit() == ZkFileResult::kOk;
  };
  const Writer writers[] = {
      {"a whole file replacing", true,
       [](const std::string&, const std::string& to) {
         return ZkWriteFileReplacing(to, "new text", 8, true) == ZkFileResult::kOk;
       }},
      {"a save over the file read", true,
       [](const std::string&, const std::string& to) {
         return ZkWriteFileOver(to, "new text", 8, ZkIdentityAt(to, true)) == ZkFileResult::kOk;
       }},
      {"a file in pieces replacing", true, inPieces},
      {"a new file over a placeholder", false,
       [](const std::string&, const std::string& to) {
         const NamingRefusals refusals(2, Placeholder::kKept);
         return ZkWriteFileReplacing(to, "new text", 8, false) == ZkFileResult::kOk;
       }},
      {"a move over a placeholder", false,
       [](const std::string& from, const std::string& to) {
         const NamingRefusals refusals(2, Placeholder::kKept);
         const bool moved = ZkRenameNoReplace(from, to);
         if (!moved) SetLastError(ZkNamingError(errno, to));
         return moved;
       }},
  };
  const ZcNameLocksKept locks;
  const bool previous = ZkSetAnonymousWrites(false);
  const uint32_t waits = ZkSetLockWaitMs(200);
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.name);
    const ZcTempFolder place(kZcNobody);
    ASSERT_EQ(::chmod(place.Path().c_str(), 0755), 0);
    const std::string note = place.File("note");
    const std::string from = place.File("from");
    const auto prepare = [&] {
      if (writer.replaces) ZcWriteTestFile(note, "old text");
      ZcWriteTestFile(from, "new text");
    };
    prepare();
    const zk_write::ScopedFd folder(zk_write::OpenWriteFolder(place.Path()));
    {
      const ZcStoppedLockHolder holder([&](const ZcStoppedLockHolder::Stop& stop) {
        const ZkNameLock lock(folder.Get(), "note");
        stop();
      });
      ASSERT_TRUE(holder.Stopped());
      SetLastError(ERROR_SUCCESS);
      EXPECT_FALSE(writer.write(from, note));
      EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
      EXPECT_EQ(ZkLastLockHolder(), "process " + std::to_string(holder.Pid()) + " (" + holder.Name() + ")");
      {
        const ZkAnsweringLockWaits cancelling([] { return true; });
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(writer.write(from, note));
        EXPECT_EQ(GetLastError(), ERROR_CANCELLED);
      }
      const std::vector<std::string> left =
          writer.replaces ? std::vector<std::string>{"from", "note"} : std::vector<std::string>{"from"};
      EXPECT_EQ(ZcFolderNames(place.Path()), left);
      if (writer.replaces) {
        EXPECT_EQ(ZcReadTestFile(note), "old text");
      }
    }
    ZcLockingChild otherUser([&](const ZcLockingChild::HeldUntilWaited& held) {
      if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
          ::setresuid(65534, 65534, 65534) != 0) {
        return false;
      }
      const int fd = ::open(place.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      // True: the write waited for the folder's lock.
      return fd >= 0 && ::flock(fd, LOCK_EX) == 0 && !held();
    });
    EXPECT_TRUE(writer.write(from, note));
    EXPECT_TRUE(otherUser.Finish()) << "another user's lock of the folder held the write back";
    EXPECT_EQ(ZcReadTestFile(note), "new text");
  }
  ZkSetLockWaitMs(waits);
  ZkSetAnonymousWrites(previous);
}

// The save over the file read renames by exchanging the two names, then
// looks at what it replaced: a copy that takes another lock (another
// user's copy of a shared note, a copy with its settings elsewhere) and
// renames its own save over the name between this save's look and its
// rename is seen, and its file goes back to the name (ERROR_FILE_CHANGED);
// so is a program that writes into the file read itself meanwhile, the
// same file at the name with other bytes and times, also where its size
// and the second of its last modification stay (only the nanoseconds
// tell: taken for the file read, the other's write was removed). A plain rename
// replaced either unseen. Where the file system exchanges no names, the
// save renames as before; an exchange that fails otherwise (the disk's
// fault) fails the save, and the file read stays. (Taken for a file system
// without exchanges, it renamed unlooked.)
class RenamedOverAtTheExchange : public ZkFileCalls {
 public:
  RenamedOverAtTheExchange(std::string theirs, std::string inPlace, int refusal, bool sameSecond)
      : m_Theirs(std::move(theirs)),
        m_InPlace(std::move(inPlace)),
        m_Refusal(refusal),
        m_SameSecond(sameSecond),
        m_Previous(ZkInstallFileCalls(this)) {}
  ~RenamedOverAtTheExchange() override { ZkInstallFileCalls(m_Previous); }
  RenamedOverAtTheExchange(const RenamedOverAtTheExchange&) = delete;
  RenamedOverAtTheExchange& operator=(const RenamedOverAtTheExchange&) = delete;

  int Exchange(int folder, const std::string& one, const std::string& other) override {
    ++exchanges;
    if (!m_Theirs.empty() && exchanges == 1) {
      EXPECT_EQ(::renameat(folder, m_Theirs.c_str(), folder, other.c_str()), 0);
    }
    if (!m_InPlace.empty() && exchanges == 1) {
      const int fd = ::openat(folder, other.c_str(), O_WRONLY | O_CLOEXEC);
      EXPECT_GE(fd, 0);
      struct stat before {};
      EXPECT_EQ(::fstat(fd, &before), 0);
      EXPECT_EQ(::pwrite(fd, m_InPlace.data(), m_InPlace.size(), 0), static_cast<ssize_t>(m_InPlace.size()));
      // Its last modification set back to the second it had.
      const struct timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec, before.st_mtim.tv_nsec + 1}};
      if (m_SameSecond) {
        EXPECT_EQ(::futimens(fd, times), 0);
      }
      ::close(fd);
    }
    if (m_Refusal != 0) {
      errno = m_Refusal;
      return -1;
    }
    return ZkFileCalls::Exchange(folder, one, other);
  }

  int exchanges = 0;

 private:
  const std::string m_Theirs;   // renamed over the name as the first exchange comes, when given
  const std::string m_InPlace;  // written over the start of the file at the name then, when given
  const int m_Refusal;          // what every exchange answers (EINVAL: a file system without them); 0: none
  const bool m_SameSecond;      // the in-place write keeps the file's second of last modification
  ZkFileCalls* m_Previous;
};

TEST(KernelFileIo, ASaveOverTheFileReadSeesAFileRenamedOverItJustBeforeItsRename) {
  struct Case {
    const char* what;
    const char* theirs;   // a file renamed over the name at the exchange
    const char* inPlace;  // bytes written into the file read then, as many as it holds
    bool sameSecond;      // and its last modification set back to its second
    int refusal;          // what the exchanges answer
    bool saved;
    int exchanges;
    const char* left;     // what the name holds after
  };
  const Case cases[] = {
      {"another copy's save renamed over it", "theirs", "", false, 0, false, 2, "another copy's save"},
      {"the file read written in place", "", "AS READ", false, 0, false, 2, "AS READ"},
      {"the file read written in place within its second", "", "AS READ", true, 0, false, 2, "AS READ"},
      {"no exchange of names", "", "", false, EINVAL, true, 1, "this save"},
      {"an exchange the disk fails", "", "", false, EIO, false, 1, "as read"},
  };
  for (const bool anonymous : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (anonymous ? "unnamed file" : "named temporary file") << ", " << c.what);
      const bool previous = ZkSetAnonymousWrites(anonymous);
      ZcTempFolder place;
      const std::string note = place.File("note.zcx");
      ZcWriteTestFile(note, "as read");
      // Its times well before the write in place, whatever the clock's step.
      const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, note.c_str(), past, 0), 0);
      const ZkFileIdentity read = ZkIdentityAt(note, true);
      ZcWriteTestFile(place.File("theirs"), "another copy's save");
      ZkFileIdentity written;
      SetLastError(ERROR_SUCCESS);
      {
        const RenamedOverAtTheExchange other(c.theirs, c.inPlace, c.refusal, c.sameSecond);
        const ZkFileResult saved = ZkWriteFileOver(note, "this save", 9, read, &written);
        EXPECT_EQ(saved, c.saved ? ZkFileResult::kOk : ZkFileResult::kWriteError);
        if (c.refusal == 0) {
          EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_CHANGED));
        } else if (c.refusal == EIO) {
          EXPECT_EQ(GetLastError(), static_cast<DWORD>(ZkPathError(EIO, note)));
        }
        EXPECT_EQ(other.exchanges, c.exchanges);
      }
      EXPECT_EQ(ZcReadTestFile(note), c.left);
      if (c.saved) {
        EXPECT_EQ(written, ZkIdentityAt(note, true));
      } else {
        EXPECT_FALSE(written.known);
      }
      const bool theirsLeft = std::string(c.theirs).empty();
      EXPECT_EQ(ZcFolderNames(place.Path()), theirsLeft ? (std::vector<std::string>{"note.zcx", "theirs"})
                                                        : std::vector<std::string>{"note.zcx"});
      ZkSetAnonymousWrites(previous);
    }
  }
}

// The content at a name, compared piece by piece with the file a caller
// reads (NameContent, where numbers are not the truth): it tells the same
// only once every byte of the size was compared alike; a name compared in
// part (the caller's read stopped short), or its pieces out of order, tells
// nothing, one byte apart or another size tells another file. (Told the
// same after a part alone, a deletion would take another program's file
// that begins with its file's bytes for its own.)
TEST(KernelFileIo, TheContentAtANameIsTheSameOnlyOnceComparedWhole) {
  using Told = zk_write::Told;
  constexpr size_t kPiece = zk_write::NameContent::kPiece;
  ZcTempFolder folder;
  std::string bytes(2 * kPiece + 10, '\0');
  for (size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<char>('a' + at % 19);
  ZcWriteTestFile(folder.File("at"), bytes);
  struct Piece {
    size_t offset, length;
  };
  const std::vector<Piece> whole = {{0, kPiece}, {kPiece, kPiece}, {2 * kPiece, 10}};
  struct Case {
    const char* what;
    uint64_t size;                // the size the comparison is for
    std::vector<Piece> compared;  // in order
    size_t changed;               // a byte of the caller's changed (npos: none)
    Told told;
  };
  const Case cases[] = {
      {"every piece alike", bytes.size(), whole, std::string::npos, Told::kSame},
      {"the first two pieces alone", bytes.size(), {whole[0], whole[1]}, std::string::npos, Told::kUnknown},
      {"no piece", bytes.size(), {}, std::string::npos, Told::kUnknown},
      {"a piece out of order", bytes.size(), {whole[1], whole[0], whole[2]}, std::string::npos, Told::kUnknown},
      {"one byte of the last piece apart", bytes.size(), whole, bytes.size() - 1, Told::kOther},
      {"another size", bytes.size() - 10, {whole[0], whole[1]}, std::string::npos, Told::kOther},
  };
  const int at = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(at, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string mine = bytes;
    if (c.changed != std::string::npos) mine[c.changed] = '!';
    zk_write::NameContent content(at, "at", c.size);
    for (const Piece& piece : c.compared) {
      content.Compare(piece.offset, reinterpret_cast<const uint8_t*>(mine.data()) + piece.offset, piece.length);
    }
    EXPECT_EQ(static_cast<int>(content.Verdict()), static_cast<int>(c.told));
  }
  ::close(at);
}

// A write whose place another program takes as it is named fails naming
// why, ERROR_NAME_TAKEN_OVER, set once where that is seen: by the look
// after the step that named another program's file (the file written
// moved away from its private name just before), or by the look before
// the step at a file written left with no name (another file renamed over
// its private name as it was flushed). The other program's file stays at
// the private name, for the next start to set aside, never at the name the
// write was for: that holds the file before where nothing was named over
// it, and nothing where a rename over it named the other program's file,
// which went back.
TEST(KernelFileIo, AWriteWhosePlaceIsTakenAsItIsNamedFailsSayingSo) {
  using How = ZhTakenOverAtTheNaming::How;
  for (const How how : {How::kMovedAway, How::kRenamedOver}) {
    for (const bool replace : {false, true}) {
      SCOPED_TRACE(how == How::kMovedAway ? "moved away as it is named" : "renamed over as it is flushed");
      SCOPED_TRACE(replace ? "over a file" : "a new file");
      ZcTempFolder settings, folder;
      const ZhRecordKept recorded(settings.File("PellorySafeWriteFolders"), false);
      const std::string target = folder.File("out.txt");
      if (replace) ZcWriteTestFile(target, "the file before");
      {
        const ZhTakenOverAtTheNaming other("moved", "another program's file", how);
        ZkNewFile file;
        ASSERT_EQ(file.Open(target, replace), ZkFileResult::kOk);
        ASSERT_EQ(file.Write("the file written", 16), ZkFileResult::kOk);
        EXPECT_EQ(file.Commit(), ZkFileResult::kWriteError);
        EXPECT_EQ(GetLastError(), ERROR_NAME_TAKEN_OVER);
        EXPECT_TRUE(other.TookOver()) << "no step named the file from its private name";
      }
      if (replace && how == How::kRenamedOver) {
        EXPECT_EQ(ZcReadTestFile(target), "the file before");
      } else {
        EXPECT_FALSE(ZkPathExists(target));
      }
    }
  }
}

}  // namespace
