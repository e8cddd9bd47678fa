#!/usr/bin/python3
# A FUSE file system that passes a folder through libfuse's path interface
# without use_ino, as many FUSE file systems run: the library numbers each
# file by the node it keeps for a name, so that a file's number changes
# once it is linked to another name, and two names of one file have two.
# For the tests of what the program judges there (tests/platform): run as
# `passthrough.py -f [--clock-behind=SECONDS] [--one-link]
# [--created-write-only] [--reads-fail] [--reads-fail-of=PATTERN]
# [--reads-fail-while=NAME] [--read-error=ERRNO] [--read-fails-after-rename=NAME:N]
# SOURCE MOUNTPOINT`. Its options
# serve a folder of another kind: with --clock-behind, every time it gives
# a file is that many seconds behind the folder's, as a share whose
# server's clock is behind its clients' shows them (a time set through it
# is taken the same way back); with --one-link, every file counts one
# link, as sshfs counts them (its server's answers carry no link count);
# `--created-write-only` opens each file it creates for writing alone,
# whatever the creator asked (as the FUSE Python binding's own example
# does), so that the creator's reads through that descriptor fail past
# what the kernel kept; `--reads-fail` answers every read of a file with
# an I/O error, as a failing disk does, and `--reads-fail-of=PATTERN` every
# read of a file whose name, as it is named at the read, matches the shell
# pattern (as a disk failing at some blocks does: `.zk-write-*` fails what
# is read at the program's private names alone); `--reads-fail-while=NAME`
# every read of a file while the folder passed through holds a file named
# NAME (as a disk that starts failing; a test makes that file there);
# `--read-error=ERRNO` answers those reads with that error (its name:
# ENOTCONN, as a stick pulled or a share's server gone, ENODEV, ESTALE)
# rather than an I/O error.
# `--read-fails-after-rename=NAME:N` the Nth read of a file named NAME
# counted from the last rename of a file onto that name (1 its first), once
# for each such rename, as a stick whose read fails once just after a save
# put its file there (with `-o direct_io`, each read the program makes
# reaches the server as it is made).

import errno
import fnmatch
import os
import sys

import fuse

fuse.fuse_python_api = (0, 2)


class Open:
    """A file opened through the mount: the folder's own descriptor of it."""

    def __init__(self, fd):
        self.fd = fd


class PassThrough(fuse.Fuse):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.source = None
        self.behind = 0
        self.one_link = False
        self.created_write_only = False
        self.reads_fail = False
        self.reads_fail_of = None
        self.reads_fail_while = None
        self.read_error = errno.EIO
        self.fails_after_rename = None  # (NAME, N)
        self.reads_since_rename = None  # reads of NAME since the last rename onto it; None: none to fail

    def shown(self, info):
        """A file's status as the server's clock gives its times."""
        if not self.behind and not self.one_link:
            return info
        status = fuse.Stat()
        for name in ("st_mode", "st_ino", "st_dev", "st_nlink", "st_uid", "st_gid", "st_size", "st_rdev",
                     "st_blksize", "st_blocks"):
            setattr(status, name, getattr(info, name))
        for name in ("st_atime", "st_mtime", "st_ctime"):
            setattr(status, name, getattr(info, name) - self.behind)
        if self.one_link:
            status.st_nlink = 1
        return status

    def at(self, path):
        return self.source + path

    def getattr(self, path):
        return self.shown(os.lstat(self.at(path)))

    def fgetattr(self, path, opened):
        return self.shown(os.fstat(opened.fd))

    def readdir(self, path, offset):
        for name in [".", ".."] + os.listdir(self.at(path)):
            yield fuse.Direntry(name)

    def readlink(self, path):
        return os.readlink(self.at(path))

    def mknod(self, path, mode, device):
        os.mknod(self.at(path), mode, device)

    def mkdir(self, path, mode):
        os.mkdir(self.at(path), mode)

    def unlink(self, path):
        os.unlink(self.at(path))

    def rmdir(self, path):
        os.rmdir(self.at(path))

    def symlink(self, target, path):
        os.symlink(target, self.at(path))

    def rename(self, old, new):
        os.rename(self.at(old), self.at(new))
        if self.fails_after_rename is not None and os.path.basename(new) == self.fails_after_rename[0]:
            self.reads_since_rename = 0

    def link(self, target, path):
        os.link(self.at(target), self.at(path))

    def chmod(self, path, mode):
        os.chmod(self.at(path), mode)

    def chown(self, path, user, group):
        os.lchown(self.at(path), user, group)

    def truncate(self, path, size):
        os.truncate(self.at(path), size)

    def ftruncate(self, path, size, opened):
        os.ftruncate(opened.fd, size)

    def utimens(self, path, accessed, modified):
        behind = self.behind * 10**9
        os.utime(self.at(path), ns=(accessed.tv_sec * 10**9 + accessed.tv_nsec + behind,
                                    modified.tv_sec * 10**9 + modified.tv_nsec + behind), follow_symlinks=False)

    def access(self, path, mode):
        if not os.access(self.at(path), mode):
            return -errno.EACCES
        return 0

    def statfs(self):
        return os.statvfs(self.source)

    def open(self, path, flags):
        return Open(os.open(self.at(path), flags))

    def create(self, path, flags, mode):
        if self.created_write_only:
            flags = (flags & ~os.O_ACCMODE) | os.O_WRONLY
        return Open(os.open(self.at(path), flags | os.O_CREAT, mode))

    def read(self, path, size, offset, opened):
        failing = self.reads_fail_while is not None and os.path.exists(os.path.join(self.source,
                                                                                    self.reads_fail_while))
        if self.reads_fail or failing or (self.reads_fail_of is not None and
                                          fnmatch.fnmatchcase(os.path.basename(path), self.reads_fail_of)):
            return -self.read_error
        if self.reads_since_rename is not None and os.path.basename(path) == self.fails_after_rename[0]:
            self.reads_since_rename += 1
            if self.reads_since_rename == self.fails_after_rename[1]:
                self.reads_since_rename = None
                return -errno.EIO
        return os.pread(opened.fd, size, offset)

    def write(self, path, data, offset, opened):
        return os.pwrite(opened.fd, data, offset)

    def flush(self, path, opened):
        return 0

    def fsync(self, path, datasync, opened):
        if datasync:
            os.fdatasync(opened.fd)
        else:
            os.fsync(opened.fd)

    def release(self, path, flags, opened):
        os.close(opened.fd)


def main():
    server = PassThrough(usage="passthrough.py -f [--clock-behind=SECONDS] [--one-link] [--created-write-only] "
                               "[--reads-fail] [--reads-fail-of=PATTERN] [--reads-fail-while=NAME] "
                               "[--read-error=ERRNO] [--read-fails-after-rename=NAME:N] SOURCE MOUNTPOINT")
    server.multithreaded = False
    words = []
    for word in sys.argv[1:]:
        if word.startswith("--clock-behind="):
            server.behind = int(word.split("=", 1)[1])
        elif word == "--one-link":
            server.one_link = True
        elif word == "--created-write-only":
            server.created_write_only = True
        elif word == "--reads-fail":
            server.reads_fail = True
        elif word.startswith("--reads-fail-of="):
            server.reads_fail_of = word.split("=", 1)[1]
        elif word.startswith("--reads-fail-while="):
            server.reads_fail_while = word.split("=", 1)[1]
        elif word.startswith("--read-error="):
            server.read_error = getattr(errno, word.split("=", 1)[1])
        elif word.startswith("--read-fails-after-rename="):
            name, count = word.split("=", 1)[1].rsplit(":", 1)
            server.fails_after_rename = (name, int(count))
        else:
            words.append(word)
    # The first word that is no option is the folder passed through.
    for at, word in enumerate(words):
        if not word.startswith("-") and (at == 0 or words[at - 1] != "-o"):
            server.source = os.path.abspath(word)
            del words[at]
            break
    sys.argv[1:] = words
    server.parse(errex=1)
    server.main()


if __name__ == "__main__":
    main()
