// Small PDF documents written in code, for the PDF import tests: pages of a given size, crop
// box and rotation, each with its own content stream (PDF drawing operators, origin at the
// bottom-left corner, in points).
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct PdfPage {
  double width = 200, height = 100;  // the media box, from (0, 0)
  std::vector<double> cropBox;       // left, bottom, right, top; empty: the media box
  int rotate = 0;
  std::string content;  // e.g. "2 w 20 20 m 180 80 l S"
};

// The whole file.
std::string MakePdf(const std::vector<PdfPage>& pages);
// Writes the file and returns its path.
std::string WritePdf(const std::string& path, const std::vector<PdfPage>& pages);

}  // namespace testsupport
