// Writes the sample diagram page the README's screenshot is taken with, and prints where its
// curve runs so that the screenshot script knows where to click.
//
//   make_sample_page OUT.bmp   prints "x centreRow" for every 40th column
#include <cmath>
#include <iostream>

#include "bench/accuracy/synthetic_page.h"
#include "tests/support/bmp_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_sample_page OUT.bmp\n";
    return 2;
  }
  accuracy::PageDesign design;
  design.width = 800;
  design.height = 600;
  design.shape = accuracy::CurveShape::Sine;
  design.lineWidth = 3.0;
  design.antiAliased = true;
  design.grid = true;
  design.ink = gfx::MakeColour(20, 40, 160);
  const accuracy::SyntheticPage page = accuracy::MakePage(design);
  testsupport::WriteFileBytes(argv[1], testsupport::EncodeBmp24(page.picture));
  for (int x = 0; x < design.width; x += 40) {
    if (!std::isnan(page.centreRow[x]))
      std::cout << x << ' ' << std::lround(page.centreRow[x]) << '\n';
  }
  return 0;
}
