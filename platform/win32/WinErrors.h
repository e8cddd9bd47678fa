#pragma once
// The system error codes the framework tests for, with the Windows values.

#include "platform/win32/WinTypes.h"

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_WRITE_PROTECT = 19;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_READ_FAULT = 30;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
// Another process kept the lock of a save for as long as a wait for it
// lasts (NameLock.h, LockWait.h).
constexpr DWORD ERROR_LOCK_VIOLATION = 33;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_CANNOT_MAKE = 82;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_BAD_FILE_TYPE = 222;
constexpr DWORD ERROR_FILE_TOO_LARGE = 223;
constexpr DWORD ERROR_DIRECTORY = 267;
constexpr DWORD ERROR_IO_PENDING = 997;
constexpr DWORD ERROR_FILE_INVALID = 1006;
constexpr DWORD ERROR_IO_DEVICE = 1117;
constexpr DWORD ERROR_DISK_QUOTA_EXCEEDED = 1295;
// A wait the user cancelled, or that a stop signal ended (LockWait.h).
constexpr DWORD ERROR_CANCELLED = 1223;
constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
constexpr DWORD ERROR_CANT_RESOLVE_FILENAME = 1921;
// The framework's own codes, with the bit Windows leaves to applications.
// A file that the name no longer names as it was read (FileIdentity.h).
constexpr DWORD ERROR_FILE_CHANGED = 0x20000001;
// A name of the path that must be a folder is something else: a file where
// a folder was to be made or looked in (where Windows says
// ERROR_PATH_NOT_FOUND, as if nothing were there).
constexpr DWORD ERROR_NOT_A_FOLDER = 0x20000002;
// A write that would leave a named temporary file where the record of such
// folders cannot hold its folder (WriteFolderRecord.h): it makes none.
constexpr DWORD ERROR_FOLDER_NOT_RECORDED = 0x20000003;
// The same, where the record is full to its bound: its text names what
// keeps it full.
constexpr DWORD ERROR_WRITE_FOLDER_RECORD_FULL = 0x20000006;
// A move or a removal that was made, but whose folder's flush failed: the
// disk may not hold it, and a power cut may undo it (Folders.h,
// FileIdentity.h).
constexpr DWORD ERROR_MOVED_NOT_FLUSHED = 0x20000004;
constexpr DWORD ERROR_REMOVED_NOT_FLUSHED = 0x20000005;
// A replacing write whose file has its name, where the file it replaced is
// no more, but whose folder's flush failed: the disk may not hold the new
// name, and after a power cut the old file may be back (FileIo.h).
constexpr DWORD ERROR_NAMED_NOT_FLUSHED = 0x20000007;
// A write whose step that gave its file its name found another file at
// the name as it ended: another program put a file of its own in the
// write's place (at its private name) as it was named (WritePlace.h).
constexpr DWORD ERROR_NAME_TAKEN_OVER = 0x20000008;
// A write whose step that gave its file its name could not read back, as
// it ended, what the name holds (a folder that answered a read with an
// error, or short): nothing tells that the name holds the file written,
// and the step is undone (WritePlace.h).
constexpr DWORD ERROR_NAME_NOT_READ_BACK = 0x20000009;
// A deletion that could not read back the file it deletes, or another
// program's file it found at the private name and moved (a folder that
// answered a read with an error): nothing tells what the file holds, nor
// that its name still holds it, and the file is not deleted
// (FileDeletion.h).
constexpr DWORD ERROR_ORIGINAL_NOT_READ_BACK = 0x2000000A;
// A replacing write whose file has its name, where the file it replaced is
// no more, but whose step that gave it the name could not read back, as it
// ended, what the name holds: nothing confirms that the name holds the
// file written, and it stays there (WritePlace.h).
constexpr DWORD ERROR_NAMED_NOT_READ_BACK = 0x2000000B;
// An errno value that no code above stands for, carried in the low bits of
// this code (ZkWinErrorFromErrno), so that its text is still the system's.
constexpr DWORD ERROR_FROM_ERRNO = 0x20010000;

constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
