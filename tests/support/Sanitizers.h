#pragma once
// ZELVO_ADDRESS_SANITIZER is 1 in a test program built with the address
// sanitizer: gcc says so by __SANITIZE_ADDRESS__, clang only through
// __has_feature.

#if defined(__SANITIZE_ADDRESS__)
#define ZELVO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELVO_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef ZELVO_ADDRESS_SANITIZER
#define ZELVO_ADDRESS_SANITIZER 0
#endif
