// Integer helpers for converting between view and picture coordinates without overflow.
//
// The products are taken in 64 bits and the quotients truncate toward zero; a result outside
// the 32-bit range saturates. Where 32-bit arithmetic would not overflow the result is the same.
#pragma once

#include <cstdint>

namespace workspace {

int SaturateToInt(std::int64_t value);

// a * b / c, the product in 64 bits, the division truncating toward zero. c must not be 0.
int MulDivTruncate(int a, int b, int c);

// a + b without overflow, saturated to the 32-bit range.
int SaturatingAdd(int a, int b);

}  // namespace workspace
