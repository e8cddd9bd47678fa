#pragma once
// Every block of memory this process frees is overwritten with zeros before
// the allocator takes it back, whichever code frees it: the program's own,
// and GTK's, GDK's, Xlib's, cairo's or any library's copies of a note, a
// password or a salt, which those libraries free as they are. A hardened
// allocator clears a block as it is freed for the same reason; here it is
// the program's own free() and realloc() in front of the C library's, in
// every program linked with the platform layer (the program, zcx-tool, the
// tools and tests), from the first free of the dynamic loader on.
//
// What is reached: every free() and realloc() of the process, the C
// library's own among them (a stream's buffer at fclose, getaddrinfo's
// results, the dynamic loader's blocks once the program runs), and the
// operator delete of the C++ library and g_free of GLib, which go through
// free(). A block realloc moves is cleared at its old place, and a block it
// shrinks in place has its tail cleared first (the allocator frees moved
// and cut-off blocks inside itself, where no free() is called). What is not
// reached: memory that is not freed (a library's buffer it keeps, GLib's
// slice allocator's own pages, stacks), and the blocks the C library's
// allocator frees inside itself for its own bookkeeping, which hold no
// caller's bytes.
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
// (null for none). On the freeing thread, inside free(): neither may free
// memory itself without guarding against coming back. C linkage: every
// program of the build is linked asking for this name, which brings the
// clearing in.
extern "C" void ZkLookAtFreedBlocks(ZkFreedBlockLook asFreed, ZkFreedBlockLook asHandedOn);
