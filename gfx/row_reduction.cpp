// The row-by-row AND reduction.
#include "gfx/row_reduction.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace gfx {

namespace {

// The reduced index whose source span [floor(d*n/m), floor((d+1)*n/m)) holds source index i,
// for n source and m <= n reduced indices.
int ReducedIndex(std::int64_t i, std::int64_t n, std::int64_t m) {
  return static_cast<int>(((i + 1) * m - 1) / n);
}

}  // namespace

AndReduction::AndReduction(Size picture, Size reduced)
    : picture_(picture), reduced_(reduced), result_(reduced.width, reduced.height, clWhite) {
  if (reduced.width < 1 || reduced.height < 1 || reduced.width > picture.width ||
      reduced.height > picture.height) {
    throw std::invalid_argument("AndReduction enlarges");
  }
  columnStart_.resize(static_cast<std::size_t>(reduced.width) + 1);
  for (int j = 0; j <= reduced.width; ++j) {
    columnStart_[static_cast<std::size_t>(j)] =
        static_cast<int>(std::int64_t{j} * picture.width / reduced.width);
  }
  // A gathered row is only a shortcut for pictures of ordinary width; a picture a hundred
  // million pixels wide and one high must not cost a row of that width to preview.
  if (picture.width <= kLongestGatheredRow)
    pending_.resize(static_cast<std::size_t>(picture.width));
}

void AndReduction::Row(int y, std::span<const Colour> pixels) {
  if (y < 0 || y >= picture_.height || pixels.size() < static_cast<std::size_t>(picture_.width)) {
    return;
  }
  const int target = ReducedIndex(y, picture_.height, reduced_.height);
  if (pending_.empty()) {
    AndIntoReducedRow(target, pixels.data());
    return;
  }
  if (target != pendingRow_) {
    Flush();
    std::memcpy(pending_.data(), pixels.data(), pending_.size() * sizeof(Colour));
    pendingRow_ = target;
    return;
  }
  Colour* acc = pending_.data();
  const Colour* in = pixels.data();
  const std::size_t n = pending_.size();
  for (std::size_t k = 0; k < n; ++k) acc[k] &= in[k];
}

void AndReduction::Flush() {
  if (pendingRow_ < 0) return;
  AndIntoReducedRow(pendingRow_, pending_.data());
  pendingRow_ = -1;
}

void AndReduction::AndIntoReducedRow(int reducedRow, const Colour* row) {
  Colour* out = result_.Row(reducedRow);
  for (int j = 0; j < reduced_.width; ++j) {
    Colour v = clWhite;
    const int end = columnStart_[static_cast<std::size_t>(j) + 1];
    for (int k = columnStart_[static_cast<std::size_t>(j)]; k < end; ++k) {
      v &= row[static_cast<std::size_t>(k)];
    }
    out[j] &= v;
  }
}

Bitmap AndReduction::Take() {
  Flush();
  return std::move(result_);
}

Bitmap AndReduced(const Bitmap& picture, Size reduced) {
  AndReduction reduction(picture.Dimensions(), reduced);
  for (int y = 0; y < picture.Height(); ++y) {
    reduction.Row(y, std::span(picture.Row(y), static_cast<std::size_t>(picture.Width())));
  }
  return reduction.Take();
}

}  // namespace gfx
