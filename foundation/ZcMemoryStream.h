#pragma once
// ZcMemoryStream: a ZcStream over a block of bytes in memory.
//
// Its main users wrap a block that belongs to someone else without copying
// it (the layout resource, skin images, a decrypted image): such a borrowed
// block is never grown, written past its end or freed. A stream that owns its
// block (one made by the class registry, or one given owns = true) grows it
// as data is written: to 1.5 times the size needed, at least 2 bytes.
//
// Owned blocks are guarded blocks (ZcMemory); a block handed over with
// owns = true must come from ZcMemory::Alloc or ZcMemory::AllocWithTag.
//
// As a serialisable object ("ZcMemoryStream") it carries its name, a content
// label (BlobClass) and its bytes. Reading one back checks the stored size
// against what the input can supply and the shared cap before allocating.

#include <cstdint>

#include "foundation/ZcStream.h"
#include "foundation/ZcString.h"

class ZcMemoryStream : public ZcStream {
 public:
  // An empty stream that owns its (not yet allocated) block.
  ZcMemoryStream();
  // Wraps `block` of `size` bytes, position 0. With owns false the caller
  // keeps the block, which must outlive the stream.
  ZcMemoryStream(void* block, uint32_t size, bool owns);
  ~ZcMemoryStream() override;

  ZcString GetClassName() const override { return ClassName(); }
  void Write(ZcStream& stream) override;
  void Read(ZcStream& stream) override;

  // Open only while a peek holds the stream open.
  bool IsOpen() override { return m_Open; }
  bool IsWritable() override { return true; }
  bool IsRandomAccess() override { return true; }
  bool IsReadable() override { return true; }
  // A memory stream has no file path: always empty.
  void GetPath(ZcString& path) override { path.Clear(); }
  void GetName(ZcString& name) override { name = NameRef(); }
  uint32_t Tell() override { return m_Position; }
  // Moves anywhere; an owned block grows to hold the target (the data then
  // ends there), a borrowed one is left as it is.
  uint32_t Seek(uint32_t position) override;
  uint32_t GetSize() override { return m_Size; }
  // At least 40 bytes of the start of the data (zero beyond it), kept by the
  // stream and not refreshed by later writes; null when it cannot be
  // allocated. A stream that was not open is left at position 0.
  uint8_t* Peek(uint32_t count) override;
  // Copies what lies before the end of the data and zeroes the rest of the
  // destination.
  uint32_t ReadRaw(void* buffer, uint32_t n) override;
  // Writes what the block can hold, growing an owned block first; fewer
  // bytes than asked set the stream's error.
  uint32_t WriteRaw(const void* buffer, uint32_t n) override;

  // A new stream (count 1) with this one's state: a copy of the bytes when
  // this one owns them, the same borrowed block otherwise.
  virtual ZcMemoryStream* Duplicate() const;
  virtual ZcString ClassName() const { return ZcString("ZcMemoryStream"); }
  virtual void SetName(const ZcString& name) { ZcStream::SetName(name); }
  virtual ZcString GetBlobClass() const { return m_BlobClass; }
  virtual void SetBlobClass(const ZcString& blobClass) { m_BlobClass = blobClass; }

  // Makes room for `count` bytes and raises the size to it; false (nothing
  // changed, the error set) for a borrowed block or when the block cannot
  // grow that far.
  bool Reserve(uint32_t count);
  void Open();
  void Close();

  uint32_t Capacity() const { return m_Capacity; }
  bool OwnsBlock() const { return m_Owns; }
  const uint8_t* Block() const { return m_Block; }

  static bool RegisterClass(bool starting);
  static ZcStreamable* NewInstance();

 private:
  uint32_t CopyOut(void* buffer, uint32_t n);

  uint8_t* m_Block = nullptr;
  bool m_Owns = true;
  uint32_t m_Capacity = 0;
  uint32_t m_Size = 0;
  uint32_t m_Position = 0;
  ZcString m_BlobClass;
  bool m_Open = false;
};

// Appends ZcMemoryStream::RegisterClass to the class-registration hook list.
void ZcMemoryStreamUnitStartup();
