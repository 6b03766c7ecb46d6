// Reducing a picture to a smaller one row by row, as a decoder hands its rows out, so that
// reducing needs no more than one row of the picture in memory and reads each row once.
//
// A RowSink takes a picture's rows in any order. AndReduction combines the picture pixels of
// each reduced pixel by bitwise AND of their colour values, with exactly the mapping StretchCopy
// uses when it shrinks (gfx/stretch.h): thin dark lines on light paper stay visible, as in the
// picture view. Any decoder that produces rows of colours can feed it.
#pragma once

#include <span>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "gfx/geometry.h"

namespace gfx {

class RowSink {
 public:
  virtual ~RowSink() = default;
  // Row y (0 at the top) of the picture: its whole width of pixels.
  virtual void Row(int y, std::span<const Colour> pixels) = 0;
};

class AndReduction final : public RowSink {
 public:
  // Reduces a picture of `picture` size to `reduced` size; each side of `reduced` lies between
  // 1 and the picture's (never an enlargement).
  AndReduction(Size picture, Size reduced);

  // Rows come most cheaply in runs of neighbours (top down or bottom up); each row is given at
  // most once, else its pixels count twice (which AND does not mind).
  void Row(int y, std::span<const Colour> pixels) override;

  // The reduced picture; a reduced pixel none of whose rows was given is white.
  Bitmap Take();

 private:
  // ANDs the rows gathered for pendingRow_ into their reduced row.
  void Flush();
  // ANDs one picture row's columns into reduced row `reducedRow`.
  void AndIntoReducedRow(int reducedRow, const Colour* row);

  // Widest picture whose rows are gathered before reducing (4 MiB of pixels).
  static constexpr int kLongestGatheredRow = 1 << 20;

  Size picture_;
  Size reduced_;
  std::vector<int> columnStart_;  // reduced column j reads [columnStart_[j], columnStart_[j + 1])
  Bitmap result_;
  std::vector<Colour> pending_;  // the AND of the rows given so far for pendingRow_
  int pendingRow_ = -1;
};

// A picture already in memory reduced to `reduced` size (each side between 1 and the picture's),
// as AndReduction reduces rows handed to it.
Bitmap AndReduced(const Bitmap& picture, Size reduced);

}  // namespace gfx
