#pragma once
// Every block of memory this process frees is overwritten with zeros before
// the allocator takes it back, whichever code frees it: the program's own,
// and GTK's, GDK's, Xlib's, cairo's or any library's copies of a note, a
// password or a salt, which those libraries free as they are. A hardened
// allocator clears a block as it is freed for the same reason; here it is
// the program's own free(), realloc(), reallocarray() and operator delete
// in front of the allocator's, in every program linked with the platform
// layer (the program, zcx-tool, the tools and tests), from the first free
// of the dynamic loader on.
//
// The allocator is whichever stands in front of the C library: its own, or
// one preloaded (the C library's debugging one, jemalloc, tcmalloc,
// mimalloc, a heap profiler; AllocatorInFront.h). The program keeps only
// what lets a block go; malloc, calloc, the aligned ones and
// malloc_usable_size are that allocator's, and each block freed goes back
// to it, cleared.
//
// What is reached: every free() and realloc() of the process, the C
// library's own among them (a stream's buffer at fclose, getaddrinfo's
// results, the dynamic loader's blocks once the program runs), C++'s
// delete and GLib's g_free. A block a realloc moves is cleared at its old
// place, and a block it shrinks has its tail cleared first (an allocator
// frees moved and cut-off blocks inside itself, where no free() is
// called). What is not reached: memory that is not freed (a library's
// buffer it keeps, GLib's slice allocator's own pages, stacks), and the
// blocks an allocator frees inside itself for its own bookkeeping, which
// hold no caller's bytes; nor the blocks of an allocator preloaded in
// front whose sizes are not known: one that has no realloc() or
// malloc_usable_size() of its own (a heap profiler's wrapper of malloc and
// free alone, the set of calls the C library's manual calls enough to
// replace it), or whose malloc_usable_size() did not say the size of
// blocks it had just handed out as the program started (0, or less than
// the block: AllocatorInFront.h). They go back to it as they are, and the
// program says so on standard error as it starts
// (kZkFreedMemoryNotCleared). One allocator is never asked about
// another's block: its header would be read as the asked one's. Nor the
// few blocks the dynamic loader frees while the allocator is being looked
// up (its messages), which are kept as they are. Nor a block whose size
// the allocator cannot yet say (tcmalloc says 0 until its own set-up, while
// the libraries' constructors run): freed then, it goes back as it is, and
// a realloc of it is the allocator's own, which keeps its bytes.
//
// At the allocator's own cost: a large block's pages the system does not
// hold (never written: a calloc's) are given back rather than written over,
// which would bring them into memory; a block of the C library's own
// mapping (a large one) goes back to the system, which clears its pages
// before it hands them out again, and is not cleared here; a realloc that
// grows such a block lets the C library move its pages; any other moves
// here with room to grow into, so a block grown in small steps is copied a
// number of times in the logarithm of its size.
//
// In the sanitizer build, whose allocator replaces the C library's, the
// same clearing runs from the allocator's free hook, before the block goes
// into its quarantine (where it would otherwise be kept as it was).

#include <cstddef>

// A look at one freed block: its first byte and its usable size.
using ZkFreedBlockLook = void (*)(const void* block, size_t size);

// For the tests' watch (platform/testing/FreedMemory.h): `asFreed` is
// called with each block as it is freed, before it is cleared, and
// `asHandedOn` once it is cleared, just before the allocator takes it back
// (null for none; not called for a block of the C library's own mapping,
// which goes back to the system uncleared). On the freeing thread, inside
// free(): neither may free memory itself without guarding against coming
// back. C linkage: every program of the build is linked asking for this
// name, which brings the clearing in.
extern "C" void ZkLookAtFreedBlocks(ZkFreedBlockLook asFreed, ZkFreedBlockLook asHandedOn);

// What every program of the build says on standard error as it starts,
// after its name and ": ", where the allocator in front cannot say how
// large its blocks are: then nothing freed is cleared.
extern const char kZkFreedMemoryNotCleared[];
