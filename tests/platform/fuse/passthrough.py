#!/usr/bin/python3
# A FUSE file system that passes a folder through libfuse's path interface
# without use_ino, as many FUSE file systems run: the library numbers each
# file by the node it keeps for a name, so that a file's number changes
# once it is linked to another name, and two names of one file have two.
# For the tests of what the program judges there (tests/platform): run as
# `passthrough.py -f SOURCE MOUNTPOINT`. Two words among its arguments serve
# a folder of another kind: `--created-write-only` opens each file it
# creates for writing alone, whatever the creator asked (as the FUSE Python
# binding's own example does), so that the creator's reads through that
# descriptor fail past what the kernel kept; `--reads-fail` answers every
# read of a file with an I/O error, as a failing disk does.

import errno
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
        self.created_write_only = False
        self.reads_fail = False

    def at(self, path):
        return self.source + path

    def getattr(self, path):
        return os.lstat(self.at(path))

    def fgetattr(self, path, opened):
        return os.fstat(opened.fd)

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
        os.utime(self.at(path), ns=(accessed.tv_sec * 10**9 + accessed.tv_nsec,
                                    modified.tv_sec * 10**9 + modified.tv_nsec), follow_symlinks=False)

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
        if self.reads_fail:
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
    server = PassThrough(usage="passthrough.py -f SOURCE MOUNTPOINT")
    server.multithreaded = False
    # The first word that is no option is the folder passed through.
    words = sys.argv[1:]
    for word, kind in (("--created-write-only", "created_write_only"), ("--reads-fail", "reads_fail")):
        if word in words:
            setattr(server, kind, True)
            words.remove(word)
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
