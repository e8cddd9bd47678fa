/*
 * Puts a layer between libjpeg and its memory manager so that noted memory is zeroed before it is
 * freed. The library's method table is copied into a malloc'd note hung on client_data, and the
 * table's entries are then overwritten with wrappers. Allocation wrappers call the saved method
 * first and record what it returned, with its size and pool number. The freeing wrappers run the
 * other way round: they zero the recorded memory while it is still allocated, then call the saved
 * method.
 */
#include "codecs/common/JpegMemory.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "foundation/ZcSecureZero.h"

// After the project's headers: the library defines TRUE and FALSE as macros,
// and needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

// Every pool, for the destruction.
constexpr int kEveryPool = -1;

struct NotedBlock {
  void* data;
  size_t bytes;
  int pool;
};

// A virtual array's rows as they were reached (null: not yet).
struct NotedArray {
  // Compared by address only, to find the entry again when the library's rows are accessed.
  void* handle;
  size_t rowBytes;
  JDIMENSION rows;
  int pool;
  // One pointer for each row, in a calloc'd list that the entry owns until ClearPool frees it.
  void** reached;
};

// Plain C data from malloc: a library error may jump past every frame that
// uses it, and the object's destruction frees it.
struct JpegMemoryNote {
  // A copy by value, because the manager's own table is overwritten in place and the wrappers
  // still need the original pointers.
  jpeg_memory_mgr library;
  NotedBlock* blocks;
  size_t blockCount;
  size_t blockRoom;
  NotedArray* arrays;
  size_t arrayCount;
  size_t arrayRoom;
};

// Valid only from JpegClearMemoryOnFree until ClearAndDestruct nulls client_data; there is no null
// check.
JpegMemoryNote& NoteOf(j_common_ptr cinfo) { return *static_cast<JpegMemoryNote*>(cinfo->client_data); }

// Room for one more entry of `room` entries of `size` bytes; false when the
// list cannot grow (the block then goes uncleared, as the library left it).
bool Grow(void*& list, size_t count, size_t& room, size_t size) {
  if (count < room) return true;
  // Room goes 0, 64, 128 and so on, so noting many rows costs few reallocations.
  const size_t wanted = room == 0 ? 64 : room * 2;
  void* grown = std::realloc(list, wanted * size);
  // A failed realloc leaves the old list valid, so the entries already noted are still cleared.
  if (grown == nullptr) return false;
  list = grown;
  room = wanted;
  return true;
}

void NoteBlock(JpegMemoryNote& note, void* data, size_t bytes, int pool) {
  if (data == nullptr || bytes == 0) return;
  void* list = note.blocks;
  if (!Grow(list, note.blockCount, note.blockRoom, sizeof(NotedBlock))) return;
  // Stored back at once, since realloc may have moved the list.
  note.blocks = static_cast<NotedBlock*>(list);
  note.blocks[note.blockCount++] = NotedBlock{data, bytes, pool};
}

void NoteArray(JpegMemoryNote& note, void* handle, size_t rowBytes, JDIMENSION rows, int pool) {
  if (handle == nullptr) return;
  void* list = note.arrays;
  if (!Grow(list, note.arrayCount, note.arrayRoom, sizeof(NotedArray))) return;
  note.arrays = static_cast<NotedArray*>(list);
  // Zeroed entries mean "not reached". At least one is requested, because calloc of zero may
  // return null, which would read as a failure.
  auto** reached = static_cast<void**>(std::calloc(rows == 0 ? 1 : rows, sizeof(void*)));
  if (reached == nullptr) return;
  note.arrays[note.arrayCount++] = NotedArray{handle, rowBytes, rows, pool, reached};
}

void NoteReachedRows(JpegMemoryNote& note, void* handle, void** rows, JDIMENSION start, JDIMENSION count) {
  for (size_t a = 0; a < note.arrayCount; ++a) {
    NotedArray& array = note.arrays[a];
    if (array.handle != handle) continue;
    // Clipped to the array's height: with 10 rows, start 8 and count 4, only rows 8 and 9 are
    // noted. Reaching a row again replaces its pointer.
    for (JDIMENSION i = 0; i < count && start + i < array.rows; ++i) array.reached[start + i] = rows[i];
    return;
  }
}

// Clears and forgets the noted memory of the pool (of every pool).
void ClearPool(JpegMemoryNote& note, int pool) {
  size_t kept = 0;
  for (size_t b = 0; b < note.blockCount; ++b) {
    NotedBlock& block = note.blocks[b];
    if (pool != kEveryPool && block.pool != pool) {
      // Survivors are packed towards the front. Clearing pool 1 from pools 0, 1, 0 leaves two
      // entries; `kept` never passes `b`, so no unread entry is overwritten.
      note.blocks[kept++] = block;
      continue;
    }
    ZcSecureZero(block.data, block.bytes);
  }
  note.blockCount = kept;
  kept = 0;
  for (size_t a = 0; a < note.arrayCount; ++a) {
    NotedArray& array = note.arrays[a];
    if (pool != kEveryPool && array.pool != pool) {
      note.arrays[kept++] = array;
      continue;
    }
    for (JDIMENSION r = 0; r < array.rows; ++r) {
      // Rows that were never accessed have no known address and are passed over.
      if (array.reached[r] != nullptr) ZcSecureZero(array.reached[r], array.rowBytes);
    }
    std::free(array.reached);
  }
  note.arrayCount = kept;
}

void* ClearingSmall(j_common_ptr cinfo, int pool, size_t size) {
  JpegMemoryNote& note = NoteOf(cinfo);
  void* data = note.library.alloc_small(cinfo, pool, size);
  NoteBlock(note, data, size, pool);
  return data;
}

void* ClearingLarge(j_common_ptr cinfo, int pool, size_t size) {
  JpegMemoryNote& note = NoteOf(cinfo);
  void* data = note.library.alloc_large(cinfo, pool, size);
  NoteBlock(note, data, size, pool);
  return data;
}

JSAMPARRAY ClearingSampleRows(j_common_ptr cinfo, int pool, JDIMENSION samples, JDIMENSION rows) {
  JpegMemoryNote& note = NoteOf(cinfo);
  JSAMPARRAY array = note.library.alloc_sarray(cinfo, pool, samples, rows);
  // Each row is noted by its own pointer, so nothing here relies on rows being contiguous.
  for (JDIMENSION r = 0; r < rows; ++r) NoteBlock(note, array[r], samples * sizeof(JSAMPLE), pool);
  return array;
}

JBLOCKARRAY ClearingBlockRows(j_common_ptr cinfo, int pool, JDIMENSION blocks, JDIMENSION rows) {
  JpegMemoryNote& note = NoteOf(cinfo);
  JBLOCKARRAY array = note.library.alloc_barray(cinfo, pool, blocks, rows);
  for (JDIMENSION r = 0; r < rows; ++r) NoteBlock(note, array[r], blocks * sizeof(JBLOCK), pool);
  return array;
}

jvirt_sarray_ptr ClearingVirtualSamples(j_common_ptr cinfo, int pool, boolean preZero, JDIMENSION samples,
                                        JDIMENSION rows, JDIMENSION maxAccess) {
  JpegMemoryNote& note = NoteOf(cinfo);
  jvirt_sarray_ptr handle = note.library.request_virt_sarray(cinfo, pool, preZero, samples, rows, maxAccess);
  // Only the dimensions are known now: the library allocates the rows later, when it realizes its
  // virtual arrays, and ReachSamples supplies their addresses.
  NoteArray(note, handle, samples * sizeof(JSAMPLE), rows, pool);
  return handle;
}

jvirt_barray_ptr ClearingVirtualBlocks(j_common_ptr cinfo, int pool, boolean preZero, JDIMENSION blocks,
                                       JDIMENSION rows, JDIMENSION maxAccess) {
  JpegMemoryNote& note = NoteOf(cinfo);
  jvirt_barray_ptr handle = note.library.request_virt_barray(cinfo, pool, preZero, blocks, rows, maxAccess);
  NoteArray(note, handle, blocks * sizeof(JBLOCK), rows, pool);
  return handle;
}

JSAMPARRAY ReachSamples(j_common_ptr cinfo, jvirt_sarray_ptr handle, JDIMENSION start, JDIMENSION count,
                        boolean writable) {
  JpegMemoryNote& note = NoteOf(cinfo);
  JSAMPARRAY rows = note.library.access_virt_sarray(cinfo, handle, start, count, writable);
  NoteReachedRows(note, handle, reinterpret_cast<void**>(rows), start, count);
  return rows;
}

JBLOCKARRAY ReachBlocks(j_common_ptr cinfo, jvirt_barray_ptr handle, JDIMENSION start, JDIMENSION count,
                        boolean writable) {
  JpegMemoryNote& note = NoteOf(cinfo);
  JBLOCKARRAY rows = note.library.access_virt_barray(cinfo, handle, start, count, writable);
  NoteReachedRows(note, handle, reinterpret_cast<void**>(rows), start, count);
  return rows;
}

void ClearAndFreePool(j_common_ptr cinfo, int pool) {
  JpegMemoryNote& note = NoteOf(cinfo);
  // Must come before free_pool, after which the noted pointers would dangle.
  ClearPool(note, pool);
  note.library.free_pool(cinfo, pool);
}

void ClearAndDestruct(j_common_ptr cinfo) {
  auto* note = static_cast<JpegMemoryNote*>(cinfo->client_data);
  ClearPool(*note, kEveryPool);
  // Copied out first, because the note that holds it is freed before the call.
  void (*destruct)(j_common_ptr) = note->library.self_destruct;
  cinfo->client_data = nullptr;
  std::free(note->blocks);
  std::free(note->arrays);
  std::free(note);
  destruct(cinfo);
}

}  // namespace

// Call it once per object: a second call would save the wrappers as the library's methods, and
// they would then call themselves without end.
bool JpegClearMemoryOnFree(jpeg_common_struct* cinfo) {
  if (cinfo == nullptr || cinfo->mem == nullptr) return false;
  // Zeroed, so both lists start null with no room and the first Grow allocates them.
  auto* note = static_cast<JpegMemoryNote*>(std::calloc(1, sizeof(JpegMemoryNote)));
  if (note == nullptr) return false;
  jpeg_memory_mgr& methods = *cinfo->mem;
  // The copy has to precede the assignments below, which overwrite the same table.
  note->library = methods;
  cinfo->client_data = note;
  methods.alloc_small = ClearingSmall;
  methods.alloc_large = ClearingLarge;
  methods.alloc_sarray = ClearingSampleRows;
  methods.alloc_barray = ClearingBlockRows;
  methods.request_virt_sarray = ClearingVirtualSamples;
  methods.request_virt_barray = ClearingVirtualBlocks;
  methods.access_virt_sarray = ReachSamples;
  methods.access_virt_barray = ReachBlocks;
  methods.free_pool = ClearAndFreePool;
  methods.self_destruct = ClearAndDestruct;
  return true;
}
