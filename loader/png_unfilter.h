// Undoing the filter that a PNG encoder applied to each row before compressing it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace loader {

// Undoes filter `type` (0 to 4) of one row: the `bytes` filtered bytes become the row's own
// bytes in `row`, given `previous`, the row above already undone (zeros above the first row).
// `bytesPerPixel` is how far back a byte's left neighbour lies (1 for pixels under a byte).
// `row` may be `filtered` itself. Returns false for a type beyond 4.
bool UnfilterRow(std::uint8_t type, const std::uint8_t* filtered, const std::uint8_t* previous,
                 std::uint8_t* row, std::size_t bytes, std::size_t bytesPerPixel);

}  // namespace loader
