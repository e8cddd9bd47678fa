#pragma once

// A test that forks a child which goes on to allocate (a copy killed at a
// step, a lock holder, a standing writer) must not fork while another
// thread of the process is inside the allocator: the sanitizers' allocator
// of this compiler takes none of its locks across a fork, so a lock another
// thread held at that moment is held for good in the child, whose next
// malloc of that size waits for ever (the child of a record test was seen
// so, its parent waiting on it until ctest's limit). The program's own
// short-lived threads (a sweep's looks, a look in the user database) are
// still ending as the call that started them returns.
//
// Installed once by the test programs' main, in the sanitizer tree alone
// (the C library's allocator takes its locks across a fork): every fork of
// the process first waits, up to a scaled limit, until no other thread of
// it is awake (ZhThreadAwake: running, waiting for a processor or for the
// disk, or stopped), so that none is part-way through the allocator. Where one stays busy (a test's
// own threads that allocate beside the fork on purpose), the fork goes on
// after the limit.
void ZcForkOnlyWhenTheOtherThreadsRest();

// Whether ZcForkOnlyWhenTheOtherThreadsRest waits in this build.
bool ZcForksWaitForTheOtherThreads();
