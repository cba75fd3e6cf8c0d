// SPDX-License-Identifier: GPL-3.0-or-later
// Which sanitizer this test program runs under: AddressSanitizer for tests that
// cap the address space, which its shadow memory needs; ThreadSanitizer for
// tests whose programs clean up from a signal handler, which it defers.
#pragma once

#if defined(__has_feature)
#define STRAKEL_HAS_FEATURE(x) __has_feature(x)
#else
#define STRAKEL_HAS_FEATURE(x) 0
#endif

#if defined(__SANITIZE_ADDRESS__) || STRAKEL_HAS_FEATURE(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

#if defined(__SANITIZE_THREAD__) || STRAKEL_HAS_FEATURE(thread_sanitizer)
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif
