// Whether the helper is built with AddressSanitizer, whose shadow memory rules out an address
// space limit and whose leak checker needs the system calls the sandbox refuses.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KELVARA_HELPER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVARA_HELPER_SANITIZED 1
#endif
#endif
