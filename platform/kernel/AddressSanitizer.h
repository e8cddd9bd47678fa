#pragma once
// Whether AddressSanitizer builds the file that includes this, its
// allocator in place of the C library's: GCC says so by
// __SANITIZE_ADDRESS__, clang (the fuzz build) only through __has_feature.

#if defined(__SANITIZE_ADDRESS__)
#define ZK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZK_ADDRESS_SANITIZER 1
#endif
#endif
