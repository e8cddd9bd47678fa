/*
 * Keeps a stream's bytes in one memory block with a position, a size (the bytes that count as
 * data) and a capacity (the bytes the block can hold). Reading stops at the size; writing stops at
 * the capacity, after asking Reserve for a larger block. An owned block may be replaced as it
 * grows and is released through ZcMemory, while a borrowed one stays where it is and is not freed
 * here. Write and Read store the whole stream inside another one, and the registration hook adds
 * the class's factory to the class registry.
 */
#include "foundation/ZcMemoryStream.h"

#include <algorithm>
#include <cstring>

#include "foundation/ZcDebug.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcMemory.h"
#include "foundation/ZcParser.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"

namespace {

constexpr char kBlockLabel[] = "MStr";
constexpr uint32_t kMinimumPeek = 40;

// The capacity a request of `count` bytes grows to: 1.5 times the count, at
// least 2, no more than the largest guarded block; -1 when even the count
// does not fit.
int64_t GrownCapacity(uint32_t count) {
  if (count > ZcMemory::kMaxBlockSize) return -1;
  // A count of 100 gives 150, 1 gives 2, and 300,000,000 gives 450,000,000, cut to 400,000,000.
  // The spare room saves a run of small writes from copying the block each time.
  const double wanted = std::max(static_cast<double>(count) * 1.5, 2.0);
  return std::min(static_cast<int64_t>(wanted), static_cast<int64_t>(ZcMemory::kMaxBlockSize));
}

}  // namespace

ZcMemoryStream::ZcMemoryStream() = default;

// A block handed over with `owns` set must carry ZcMemory's frame, since it is released through
// ZcMemory::Free, which leaves other pointers alone. A null block makes an empty stream whatever
// `size` says.
ZcMemoryStream::ZcMemoryStream(void* block, uint32_t size, bool owns)
    : m_Block(static_cast<uint8_t*>(block)), m_Owns(owns), m_Capacity(block ? size : 0), m_Size(block ? size : 0) {}

ZcMemoryStream::~ZcMemoryStream() {
  if (m_Owns && m_Block) ZcMemory::Free(m_Block);
}

// --- Bytes ---------------------------------------------------------------------------

bool ZcMemoryStream::Reserve(uint32_t count) {
  // A borrowed block is refused before the count is looked at, so even a count within the capacity
  // fails.
  if (!m_Owns) {
    ZcAssert(false, "A borrowed memory block cannot grow");
    SetError();
    return false;
  }
  if (count > m_Capacity) {
    const int64_t capacity = GrownCapacity(count);
    void* grown = capacity < 0 ? nullptr : ZcMemory::AllocWithTag(capacity, kBlockLabel);
    if (!grown) {
      SetError();
      return false;
    }
    // The old block goes only once its bytes are in the new one; a failed allocation has already
    // returned with block, capacity and size unchanged.
    if (m_Block && m_Capacity != 0) ZcMemory::CopyForward(grown, m_Block, m_Capacity);
    if (m_Block) ZcMemory::Free(m_Block);
    m_Block = static_cast<uint8_t*>(grown);
    m_Capacity = static_cast<uint32_t>(capacity);
  }
  // The size moves as well as the capacity: Reserve(100) on an empty stream leaves size 100 and
  // capacity 150, and the bytes not yet written read as zeros.
  if (count > m_Size) m_Size = count;
  return true;
}

uint32_t ZcMemoryStream::CopyOut(void* buffer, uint32_t n) {
  if (!buffer || n == 0) return 0;
  // The position may lie past the size after a Seek; comparing first keeps the unsigned
  // subtraction from wrapping round.
  const uint32_t copied = m_Position < m_Size ? std::min(n, m_Size - m_Position) : 0;
  if (copied != 0) std::memcpy(buffer, m_Block + m_Position, copied);
  std::memset(static_cast<uint8_t*>(buffer) + copied, 0, n - copied);
  m_Position += copied;
  return copied;
}

uint32_t ZcMemoryStream::ReadRaw(void* buffer, uint32_t n) {
  // The end-of-data mark is set here and not in CopyOut, so that Peek can copy from a short stream
  // without setting it.
  const uint32_t copied = CopyOut(buffer, n);
  if (copied < n) SetEndOfData();
  return copied;
}

uint32_t ZcMemoryStream::WriteRaw(const void* buffer, uint32_t n) {
  if (!buffer || n == 0) return 0;
  // The sum is taken in 64 bits because position plus count can pass what 32 bits hold.
  const uint64_t end = static_cast<uint64_t>(m_Position) + n;
  if (end > m_Capacity) {
    if (end > UINT32_MAX) {
      SetError();
    } else {
      Reserve(static_cast<uint32_t>(end));
    }
  }
  // Worked out after Reserve, whether it succeeded or not. On a borrowed block of 8 bytes at
  // position 6, writing 5 bytes stores 2, returns 2 and sets the error.
  const uint32_t fits = m_Position < m_Capacity ? std::min(n, m_Capacity - m_Position) : 0;
  if (fits != 0) std::memcpy(m_Block + m_Position, buffer, fits);
  m_Position += fits;
  // The size never passes the capacity: only bytes actually written count.
  if (fits != 0 && m_Position > m_Size) m_Size = m_Position;
  if (fits < n) SetError();
  return fits;
}

uint32_t ZcMemoryStream::Seek(uint32_t position) {
  // Reading beyond a borrowed block is no error (the reads yield nothing), so
  // only an owned block is asked to grow.
  if (position > m_Capacity && m_Owns) Reserve(position);
  // The position moves even when Reserve failed; CopyOut and WriteRaw check it against size and
  // capacity before touching the block.
  m_Position = position;
  return position;
}

void ZcMemoryStream::Open() {
  if (m_Open) Close();
  m_Open = true;
  m_Position = 0;
}

void ZcMemoryStream::Close() {
  // Only the open flag and the position are reset. The block keeps its data, so opening again
  // reads it from the start.
  m_Open = false;
  m_Position = 0;
}

uint8_t* ZcMemoryStream::Peek(uint32_t count) {
  const uint32_t wanted = std::max(count, kMinimumPeek);
  // A buffer from an earlier call that is large enough is returned as it is, without copying the
  // bytes again.
  if (PeekBuffer() && PeekSize() >= wanted) return PeekBuffer();
  FreePeekBuffer();
  const bool wasOpen = m_Open;
  if (!wasOpen) Open();
  uint8_t* buffer = AllocatePeekBuffer(wanted);
  const uint32_t saved = m_Position;
  if (buffer) {
    // Open has already rewound a stream that was closed; one already open is rewound here and sent
    // back to its saved position afterwards.
    if (wasOpen) Seek(0);
    CopyOut(buffer, std::min(m_Capacity, wanted));
  }
  if (wasOpen) {
    Seek(saved);
  } else {
    Close();
  }
  return buffer;
}

ZcMemoryStream* ZcMemoryStream::Duplicate() const {
  auto* copy = new ZcMemoryStream();
  copy->CopyFrom(*this);
  copy->m_BlobClass = m_BlobClass;
  copy->m_Position = m_Position;
  copy->m_Open = m_Open;
  if (!m_Owns) {
    // A borrowed block stays borrowed: neither stream frees it.
    copy->m_Owns = false;
    // Both streams now point at the same bytes, so the block has to outlive the two of them.
    copy->m_Block = m_Block;
    copy->m_Capacity = m_Capacity;
    copy->m_Size = m_Size;
    return copy;
  }
  // Each owner frees its own block exactly once.
  if (m_Capacity == 0) return copy;
  void* block = ZcMemory::AllocWithTag(m_Capacity, kBlockLabel);
  if (!block) {
    copy->SetError();
    return copy;
  }
  // Only the data is copied; the rest of the new block, up to the same capacity, stays zero from
  // its allocation.
  ZcMemory::CopyForward(block, m_Block, m_Size);
  copy->m_Block = static_cast<uint8_t*>(block);
  copy->m_Capacity = m_Capacity;
  copy->m_Size = m_Size;
  return copy;
}

// --- Serialisation ----------------------------------------------------------------------

void ZcMemoryStream::Write(ZcStream& stream) {
  // Read takes these fields back in this same order, so a change here needs the same change there.
  // The bytes are left out for size 0, where Read stops early.
  stream.WriteString(NameRef(), "Name", true);
  stream.WriteString(m_BlobClass, "BlobClass", true);
  stream.WriteUInt32(m_Size, "Size", true);
  if (m_Size != 0) stream.WriteBytes(m_Block, m_Size, true);
}

void ZcMemoryStream::Read(ZcStream& stream) {
  ZcString name;
  stream.ReadString(name);
  SetName(name);
  stream.ReadString(m_BlobClass);
  const uint32_t size = stream.ReadUInt32();
  if (size == 0) return;

  // The stored size comes from outside: refuse what the input cannot supply
  // before allocating. The text form spends two digits on a byte.
  const ZcParser* parser = stream.GetParser();
  int64_t available = static_cast<int64_t>(stream.GetSize()) - stream.Tell();
  // With 100 characters left, a text form can supply at most 50 bytes.
  if (parser && parser->IsTextForm()) available /= 2;
  if (stream.HasError()) available = 0;
  const auto fail = [this, &stream] {
    SetError();
    stream.SetError();
  };
  if (!ZcCheckAllocation(size, available, ZcAllocationKind::kMemory)) {
    fail();
    return;
  }
  if (!Reserve(size)) {
    ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kMemory), ZcString("A memory stream could not hold its data."),
                kMessageAlert, false);
    fail();
    return;
  }
  // Reserve has already raised the size to the full count, so it is set again from what arrived:
  // 60 bytes out of 100 leave a size of 60 and both streams in error.
  const uint32_t got = stream.ReadBytes(m_Block, size);
  // The stream keeps what it read.
  m_Size = got;
  if (got < size) fail();
}

// --- Registration ------------------------------------------------------------------------

ZcStreamable* ZcMemoryStream::NewInstance() { return new ZcMemoryStream(); }

bool ZcMemoryStream::RegisterClass(bool starting) {
  // The factory is added only on the starting call; the other call does nothing, and both return
  // false.
  if (starting) GetClassRegistry().Add(ZcString("ZcMemoryStream"), &ZcMemoryStream::NewInstance);
  return false;
}

void ZcMemoryStreamUnitStartup() { AddClassRegistrationHook(&ZcMemoryStream::RegisterClass); }
