#include "foundation/ZcFileStream.h"

#include <algorithm>
#include <cstring>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStreamable.h"
#include "platform/win32/Kernel32.h"

namespace {

// How each open mode opens the file; any other mode opens like mode 1.
struct OpenModeRow {
  uint32_t access;
  uint32_t disposition;
};
constexpr OpenModeRow kOpenModes[] = {
    {GENERIC_READ, OPEN_EXISTING},
    {GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING},
    {GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS},
};

// The largest file a stream addresses with 32-bit positions.
constexpr uint64_t kLargestFile = 0xFFFFFFFFu;

constexpr float kPendingReadWait = 0.005f;
constexpr uint32_t kSystemTextSize = 120;

bool IsTooLargeForStream(HANDLE file) {
  LARGE_INTEGER size{};
  return GetFileSizeEx(file, &size) && static_cast<uint64_t>(size.QuadPart) > kLargestFile;
}

}  // namespace

ZcFileStream::ZcFileStream() : m_ReadBuffer(new uint8_t[kReadWindowSize]()) {}

ZcFileStream::ZcFileStream(const ZcString& path) : ZcFileStream() { SetPath(path); }

ZcFileStream::~ZcFileStream() { Close(); }

void ZcFileStream::SetPath(const ZcString& path) {
  m_Path = path;
  PathFileName(NameRef(), path, true);
  ZcStream::SetPath(path);
  PathFileName(FileNameRef(), path, false);
}

// --- Opening and closing ------------------------------------------------------

HANDLE ZcFileStream::OpenHandle(uint32_t access, uint32_t disposition) {
  // A NUL byte would hand the system a shorter path: another file.
  if (PathHasNulByte(m_Path)) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  const HANDLE file =
      CreateFileA(m_Path.Text(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  if (IsTooLargeForStream(file)) {
    CloseHandle(file);
    SetLastError(ERROR_FILE_TOO_LARGE);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

bool ZcFileStream::Open(uint8_t mode, bool quiet) {
  Close();
  m_OpenMode = mode;
  const OpenModeRow& row = kOpenModes[mode <= kModeCreate ? mode : kModeReadWrite];
  m_Handle = OpenHandle(row.access, row.disposition);
  m_HoldsWrites = m_Handle != INVALID_HANDLE_VALUE && (row.access & GENERIC_WRITE) != 0;
  // A new handle starts at position 0: a window of an earlier open no longer
  // matches it, and the failures of an earlier open are over.
  DropWindow();
  m_ReadError = 0;
  m_WriteError = 0;
  if (m_Handle == INVALID_HANDLE_VALUE) {
    if (!quiet) ShowFileOpenAlert(m_Path, GetLastError());
    return true;
  }
  m_IsOpen = true;
  return false;
}

void ShowFileOpenAlert(const ZcString& path, uint32_t error) {
  // The table's title says what a file that is not there (or a failure of
  // no known reason) means; any other reason has a title of its own.
  const bool missing = error == ERROR_SUCCESS || error == ERROR_GEN_FAILURE || error == ERROR_FILE_NOT_FOUND;
  if (!missing) {
    ShowFileFailure(ZcString("Could not open file"), error, ZcFileAction::kUsing, path);
    return;
  }
  ShowMessage(LookupMessageText(ZcFourCC("FInf"), ZcString("Could not open file. It may have been moved.")), path,
              kMessageAlert, 0);
}

void ShowFileReadAlert(const ZcString& path, uint32_t error) {
  ShowFileFailure(LookupMessageText(ZcFourCC("FiRE"), ZcString("Could not read file")), error, ZcFileAction::kUsing,
                  path);
}

const char kCouldNotCreateFile[] = "Could not create file";

void ShowFileCreateAlert(const ZcString& path, uint32_t error) {
  ShowFileFailure(ZcString(kCouldNotCreateFile), error, ZcFileAction::kMaking, path);
}

bool ZcFileStream::OpenForWrite() {
  Close();
  m_Handle = OpenHandle(GENERIC_WRITE, CREATE_ALWAYS);
  m_HoldsWrites = m_Handle != INVALID_HANDLE_VALUE;
  DropWindow();
  m_ReadError = 0;
  m_WriteError = 0;
  if (m_Handle == INVALID_HANDLE_VALUE) {
    ShowFileCreateAlert(m_Path, GetLastError());
    return true;
  }
  m_IsOpen = true;
  return false;
}

void ZcFileStream::Close() {
  // A refusal of the last writes stays as the write error after closing.
  Flush();
  if (m_IsOpen && m_Handle != INVALID_HANDLE_VALUE) CloseHandle(m_Handle);
  m_Handle = INVALID_HANDLE_VALUE;
  m_IsOpen = false;
  m_HoldsWrites = false;
}

bool ZcFileStream::Delete() {
  BOOL deleted = FALSE;
  if (PathHasNulByte(m_Path)) {
    SetLastError(ERROR_INVALID_NAME);
  } else {
    deleted = DeleteFileA(m_Path.Text());
  }
  if (deleted) return true;
  // The system's texts carry no line end, so they are kept whole.
  char text[kSystemTextSize];
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, text, kSystemTextSize, nullptr);
  m_LastErrorText = length > 0 ? ZcString(text, length) : ZcString();
  return false;
}

void ZcFileStream::OpenOnDemand() {
  if (!IsOpen()) Open(m_OpenMode, false);
}

// --- Positions ------------------------------------------------------------------

uint32_t ZcFileStream::SetSystemPosition(uint32_t position) {
  // The high part (0) lets positions from 2 GiB up through unchanged.
  LONG high = 0;
  return SetFilePointer(m_Handle, static_cast<LONG>(position), &high, FILE_BEGIN);
}

uint32_t ZcFileStream::Tell() {
  if (m_WindowLength != 0) return m_WindowStart + m_WindowOffset;
  if (m_WriteLength != 0) return static_cast<uint32_t>(m_WriteStart + m_WriteLength);
  return SetFilePointer(m_Handle, 0, nullptr, FILE_CURRENT);
}

bool ZcFileStream::InWindow(uint32_t position) const {
  return position >= m_WindowStart &&
         static_cast<uint64_t>(position) < static_cast<uint64_t>(m_WindowStart) + m_WindowLength;
}

uint32_t ZcFileStream::Seek(uint32_t position) {
  Flush();
  OpenOnDemand();
  if (m_Handle == INVALID_HANDLE_VALUE) return 0;
  if (InWindow(position)) {
    m_WindowOffset = position - m_WindowStart;
    return position;
  }
  const uint32_t result = SetSystemPosition(position);
  // A handle from OpenForWrite keeps the recorded mode but cannot be read.
  if (m_OpenMode == kModeRead && !m_HoldsWrites) FillWindow(position);
  return result;
}

uint32_t ZcFileStream::GetSize() {
  if (m_OpenMode == kModeRead && m_CachedSize != 0) return m_CachedSize;
  Flush();
  if (m_Handle == INVALID_HANDLE_VALUE) {
    OpenOnDemand();
    if (m_Handle == INVALID_HANDLE_VALUE) {
      m_CachedSize = 0;
      return 0;
    }
  }
  DWORD high = 0;
  const DWORD low = GetFileSize(m_Handle, &high);
  // A file that grew past what 32 bits address reads as the largest size,
  // never as its size modulo 2^32.
  m_CachedSize = high != 0 ? 0xFFFFFFFFu : low;
  return m_CachedSize;
}

void ZcFileStream::SeekEnd() {
  OpenOnDemand();
  if (m_Handle == INVALID_HANDLE_VALUE) return;
  Seek(GetSize());
}

bool ZcFileStream::AtEnd() { return HasReadError() || ZcStream::AtEnd(); }

// --- Reading --------------------------------------------------------------------

void ZcFileStream::NoteReadError(uint32_t code) {
  if (m_ReadError == 0) m_ReadError = code != 0 ? code : ERROR_READ_FAULT;
  SetError();
}

void ZcFileStream::NoteWriteError(uint32_t code) {
  if (m_WriteError == 0) m_WriteError = code != 0 ? code : ERROR_WRITE_FAULT;
  SetError();
}

bool ZcFileStream::ReadFile(uint8_t* buffer, uint32_t& count) {
  Flush();
  DWORD got = 0;
  const BOOL ok = ::ReadFile(m_Handle, buffer, count, &got, nullptr);
  count = got;
  if (ok) return false;
  const DWORD error = GetLastError();
  if (error == ERROR_IO_PENDING) {
    WaitTimed(kPendingReadWait);
    return false;
  }
  NoteReadError(error);
  return true;
}

void ZcFileStream::DropWindow() {
  m_WindowStart = 0;
  m_WindowOffset = 0;
  m_WindowLength = 0;
}

void ZcFileStream::FillWindow(uint32_t position) {
  uint32_t count = 0;
  // Nothing more is read after a failure: what follows it cannot be trusted
  // to join what came before.
  if (!HasReadError()) {
    count = kReadWindowSize;
    ReadFile(m_ReadBuffer.get(), count);
  }
  m_WindowLength = count;
  m_WindowStart = position;
  m_WindowOffset = 0;
}

uint32_t ZcFileStream::ReadRaw(void* buffer, uint32_t n) {
  // Most reads are typed fields of a few bytes that the window holds: they
  // take the shortest way.
  if (n != 0 && m_IsOpen && m_ReadError == 0 && m_OpenMode == kModeRead && n <= m_WindowLength - m_WindowOffset) {
    std::memcpy(buffer, m_ReadBuffer.get() + m_WindowOffset, n);
    m_WindowOffset += n;
    return n;
  }
  auto* destination = static_cast<uint8_t*>(buffer);
  uint32_t got = 0;
  OpenOnDemand();
  if (HasReadError()) {
    if (n > 0) SetEndOfData();
    return 0;
  }
  if (m_OpenMode == kModeRead && n < kDirectReadSize) {
    bool more = true;
    while (got < n && more) {
      if (m_WindowOffset >= m_WindowLength) {
        FillWindow(Tell());
        if (m_WindowLength < kReadWindowSize) more = false;
      }
      const uint32_t take = std::min(m_WindowLength - m_WindowOffset, n - got);
      std::memcpy(destination + got, m_ReadBuffer.get() + m_WindowOffset, take);
      got += take;
      m_WindowOffset += take;
    }
  } else {
    // Direct: the system's file pointer goes back to the logical position first.
    if (m_WindowLength != 0 || m_WindowStart != 0) {
      const uint32_t position = Tell();
      DropWindow();
      SetSystemPosition(position);
    }
    got = n;
    ReadFile(destination, got);
  }
  if (got < n) SetEndOfData();
  return got;
}

uint8_t* ZcFileStream::Peek(uint32_t count) {
  const uint32_t size = GetSize();
  const uint32_t want = std::max(count, kMinimumPeek);
  if (PeekBuffer() != nullptr && PeekSize() >= want) return PeekBuffer();

  FreePeekBuffer();
  if (!ZcCheckAllocation(want, kZcUnknownInput, ZcAllocationKind::kMemory)) return nullptr;
  const bool wasOpen = IsOpen();
  if (!wasOpen) Open(kModeRead, false);
  uint8_t* peek = AllocatePeekBuffer(want);
  if (peek == nullptr) return nullptr;
  uint32_t saved = 0;
  if (wasOpen) {
    saved = Tell();
    Seek(0);
  }
  ReadRaw(peek, std::min(want, size));
  if (!wasOpen) {
    Close();
  } else {
    Seek(saved);
  }
  return peek;
}

// --- Writing --------------------------------------------------------------------

uint32_t ZcFileStream::WriteRaw(const void* buffer, uint32_t n) {
  if (m_WriteError != 0) return 0;  // a file with a gap is worse than a short one
  if (n == 0) return 0;
  DWORD written = 0;
  // A handle that cannot write refuses at once, with the system's code.
  if (!m_HoldsWrites) {
    if (!WriteFile(m_Handle, buffer, n, &written, nullptr)) NoteWriteError(GetLastError());
    return written;
  }
  if (m_WriteLength == 0) {
    LARGE_INTEGER here{};
    static_cast<void>(SetFilePointerEx(m_Handle, LARGE_INTEGER{}, &here, FILE_CURRENT));
    m_WriteStart = static_cast<uint64_t>(here.QuadPart);
  }
  if (m_WriteStart + m_WriteLength + n > kLargestFile) {
    NoteWriteError(ERROR_FILE_TOO_LARGE);
    return 0;
  }
  if (n >= kWriteBufferSize) {
    Flush();
    if (m_WriteError != 0) return 0;
    if (!WriteFile(m_Handle, buffer, n, &written, nullptr)) NoteWriteError(GetLastError());
    return written;
  }
  if (!m_WriteBuffer) m_WriteBuffer.reset(new uint8_t[kWriteBufferSize]);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  uint32_t taken = 0;
  while (taken < n) {
    const uint32_t part = std::min(n - taken, kWriteBufferSize - m_WriteLength);
    std::memcpy(m_WriteBuffer.get() + m_WriteLength, bytes + taken, part);
    m_WriteLength += part;
    taken += part;
    if (m_WriteLength == kWriteBufferSize) {
      Flush();
      if (m_WriteError != 0) return 0;
    }
  }
  return n;
}

void ZcFileStream::Flush() {
  if (m_WriteLength == 0) return;
  const uint32_t length = m_WriteLength;
  // Emptied first: the buffer's bytes go out once, written or refused.
  m_WriteLength = 0;
  DWORD written = 0;
  if (!WriteFile(m_Handle, m_WriteBuffer.get(), length, &written, nullptr)) {
    NoteWriteError(GetLastError());
  } else if (written != length) {
    NoteWriteError(ERROR_WRITE_FAULT);
  }
  m_WriteStart += written;
}

// --- Identity -------------------------------------------------------------------

ZcFileStream* ZcFileStream::Duplicate() const {
  auto* copy = new ZcFileStream();
  copy->CopyFrom(*this);
  copy->m_Path = m_Path;
  copy->m_OpenMode = m_OpenMode;
  copy->m_CachedSize = m_CachedSize;
  copy->m_LastErrorText = m_LastErrorText;
  return copy;
}

ZcString ZcFileStream::ClassName() const { return ZcString("ZcFileStream"); }

bool ZcFileStream::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcFileStream>("ZcFileStream");
  return false;
}

void ZcFileStreamUnitStartup() { AddClassRegistrationHook(&ZcFileStream::RegisterClass); }
