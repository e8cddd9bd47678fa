#pragma once
// ZcFileStream: the stream over a file.
//
// It opens itself on demand in the mode of its last Open, and serves small
// reads in read mode (mode 0) from a 15535-byte read window, so the typed
// reads of the encoders, line reading and image decoding make few system
// calls. Reads of 1,000,000 bytes or more, and every read in the writing
// modes, go to the system directly into the caller's memory. Writes to a
// handle opened for writing are held in a 64 KB write buffer and go to the
// system when it is full, and before anything that needs the file as
// written: a read, a seek, the size, closing, and every question about
// failures (HasError, HasFailed, HasWriteError, WriteErrorCode). A write the
// buffer takes reports all its bytes written; should the system refuse them
// later, the refusal is the sticky write error, so a writer that checks the
// stream before letting it go sees every failure, the last write's too.
// Writes of 64 KB or more, and writes to a handle without write access, go
// to the system directly.
//
// Failures: opening or creating a file that fails is shown to the user as an
// alert with the path (unless quiet); Open and OpenForWrite return true then.
// A failed system read is not an end of file: it sets a sticky read error
// (and the base's error), after which the stream reads nothing more and
// AtEnd is true. A failed write sets a sticky write error and the stream
// writes nothing more. Both last until the next open.
//
// Positions and sizes are 32-bit: a file of 4 GiB or more is refused when
// opened, and a write that would take a file past 4 GiB - 1 is refused.

#include <cstdint>
#include <memory>

#include "foundation/ZcStream.h"
#include "foundation/ZcString.h"
#include "platform/win32/FileApi.h"

class ZcFileStream : public ZcStream {
 public:
  // Open modes.
  static constexpr uint8_t kModeRead = 0;
  static constexpr uint8_t kModeReadWrite = 1;  // an existing file
  static constexpr uint8_t kModeCreate = 2;     // created or emptied, read and write
  static constexpr uint32_t kReadWindowSize = 15535;
  static constexpr uint32_t kDirectReadSize = 1000000;  // reads this large skip the window
  static constexpr uint32_t kMinimumPeek = 40;
  static constexpr uint32_t kWriteBufferSize = 65536;

  ZcFileStream();
  explicit ZcFileStream(const ZcString& path);
  ~ZcFileStream() override;

  // Gives the stream a path and derives its names from it: the name is the
  // file name without its extension, the file name with it, the source path
  // the path itself. The file is not touched.
  void SetPath(const ZcString& path);

  // Opens the path in `mode` (0 read, 1 read and write an existing file,
  // 2 create or empty it, for reading and writing; other values as 1),
  // shared for reading only. The mode is recorded whatever the outcome.
  // Returns true on failure, after the open alert (ShowFileOpenAlert) with
  // the path unless quiet.
  bool Open(uint8_t mode, bool quiet);
  // Creates or empties the file for writing only. Returns true on failure,
  // after the alert of ShowFileCreateAlert ("Could not create file. ..." by
  // its reason) with the path.
  // The recorded mode is left as it was.
  bool OpenForWrite();
  void Close();
  // Deletes the file (the stream stays as it is). On failure the system's
  // text for the error is kept in LastErrorText.
  bool Delete();
  const ZcString& LastErrorText() const { return m_LastErrorText; }

  // The sticky failures: the Win32 code of the first failed read or write
  // since the last open, 0 when there was none. The write questions first
  // write out the write buffer.
  bool HasReadError() const { return m_ReadError != 0; }
  bool HasWriteError() {
    Flush();
    return m_WriteError != 0;
  }
  uint32_t ReadErrorCode() const { return m_ReadError; }
  uint32_t WriteErrorCode() {
    Flush();
    return m_WriteError;
  }

  uint8_t OpenMode() const { return m_OpenMode; }

  // ZcStream.
  ZcString GetClassName() const override { return ClassName(); }
  bool IsOpen() override { return m_IsOpen; }
  bool IsWritable() override { return m_OpenMode == kModeReadWrite || m_OpenMode == kModeCreate; }
  bool IsRandomAccess() override { return true; }
  bool IsReadable() override { return true; }
  void GetPath(ZcString& path) override { path = m_Path; }
  void GetName(ZcString& name) override { name = NameRef(); }
  uint32_t Tell() override;
  uint32_t Seek(uint32_t position) override;
  uint32_t GetSize() override;
  // Also true once a read has failed, so no loop waits for a position that
  // the stream can no longer reach.
  bool AtEnd() override;
  // The first max(count, 40) bytes of the file, zeros past its end; the
  // position is kept. Null when that size is refused.
  uint8_t* Peek(uint32_t count) override;
  uint32_t ReadRaw(void* buffer, uint32_t n) override;
  uint32_t WriteRaw(const void* buffer, uint32_t n) override;
  // Writes out the write buffer; a refusal becomes the sticky write error.
  void Flush() override;

  // A new stream for the same file (one reference), with the names, path,
  // recorded mode, cached size and last error text. It starts closed, with
  // its own read window and peek buffer, and opens on demand.
  virtual ZcFileStream* Duplicate() const;
  virtual ZcString ClassName() const;
  // Moves to the end of the file.
  virtual void SeekEnd();

  // One unbuffered system read at the file pointer (after writing out the
  // write buffer); `count` becomes the number of bytes read. Returns true
  // when the read failed (the sticky read error is then set). A read the
  // system reports as still pending waits 5 ms and counts as done.
  bool ReadFile(uint8_t* buffer, uint32_t& count);

  // Registers the class name "ZcFileStream" (a hook of list 2).
  static bool RegisterClass(bool starting);

 private:
  void OpenOnDemand();
  HANDLE OpenHandle(uint32_t access, uint32_t disposition);
  // Moves the system's file pointer to an absolute position.
  uint32_t SetSystemPosition(uint32_t position);
  bool InWindow(uint32_t position) const;
  void FillWindow(uint32_t position);
  void DropWindow();
  void NoteReadError(uint32_t code);
  void NoteWriteError(uint32_t code);

  HANDLE m_Handle = INVALID_HANDLE_VALUE;
  ZcString m_Path;
  uint8_t m_OpenMode = kModeRead;
  uint32_t m_CachedSize = 0;
  bool m_IsOpen = false;
  std::unique_ptr<uint8_t[]> m_ReadBuffer;
  uint32_t m_WindowStart = 0;
  uint32_t m_WindowOffset = 0;
  uint32_t m_WindowLength = 0;
  ZcString m_LastErrorText;
  uint32_t m_ReadError = 0;
  uint32_t m_WriteError = 0;
  bool m_HoldsWrites = false;  // the open handle has write access
  std::unique_ptr<uint8_t[]> m_WriteBuffer;
  uint64_t m_WriteStart = 0;  // the file position of the write buffer's first byte
  uint32_t m_WriteLength = 0;
};

// The alerts for a file that could not be opened, read whole once opened,
// or created or written: titled by the reason `error` (FileFailureTitle:
// "Could not create file. The disk is full.", "Could not read file. It
// changed while read."; without a known reason, or a file not there, "Could
// not open file. It may have been moved." (the message FInf) and "Could not
// create file. It may be locked."), with the path as the detail: the reason
// is said once (ShowFileFailure).
void ShowFileOpenAlert(const ZcString& path, uint32_t error);
void ShowFileReadAlert(const ZcString& path, uint32_t error);
void ShowFileCreateAlert(const ZcString& path, uint32_t error = 0);
// What failed, in the create alert's title, for a caller that tells of a
// file never made in its own words.
extern const char kCouldNotCreateFile[];

// The file-stream module's start-up step: appends ZcFileStream::RegisterClass
// to hook list 2.
void ZcFileStreamUnitStartup();
