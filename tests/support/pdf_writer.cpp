// A PDF writer just large enough for test documents: one catalog, one page tree, a page and a
// content stream per page, and a correct cross-reference table.
#include "tests/support/pdf_writer.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace testsupport {

// Objects are numbered from 1 in the order they are pushed: the catalog is 1, the page tree is 2,
// and page i is 3 + 2i with its content stream at 4 + 2i. The Kids list is built first and must
// use the same numbering, so two pages give "3 0 R 5 0 R ".
std::string MakePdf(const std::vector<PdfPage>& pages) {
  std::vector<std::string> objects;
  std::string kids;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    kids += std::to_string(3 + 2 * i) + " 0 R ";
  }
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) +
                    " >>");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const PdfPage& page = pages[i];
    std::ostringstream dict;
    dict << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " << page.width << ' ' << page.height
         << "]";
    if (page.cropBox.size() == 4) {
      dict << " /CropBox [" << page.cropBox[0] << ' ' << page.cropBox[1] << ' ' << page.cropBox[2]
           << ' ' << page.cropBox[3] << ']';
    }
    if (page.rotate != 0) dict << " /Rotate " << page.rotate;
    dict << " /Contents " << 4 + 2 * i << " 0 R >>";
    objects.push_back(dict.str());
    // /Length counts only the content bytes. The newline before endstream lies outside it.
    objects.push_back("<< /Length " + std::to_string(page.content.size()) + " >>\nstream\n" +
                      page.content + "\nendstream");
  }
  std::string file = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  // Each offset is taken before its object is appended, so it points at the "N 0 obj" line that
  // the cross-reference table must name.
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(file.size());
    file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = file.size();
  // The table covers objects 0 to N, with entry 0 as the free head. Every entry, like the snprintf
  // format below, is exactly 20 bytes: a 10-digit offset, a space, a 5-digit generation, a space,
  // the flag, a space and a newline.
  file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    file += entry;
  }
  file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
          " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return file;
}

std::string WritePdf(const std::string& path, const std::vector<PdfPage>& pages) {
  std::ofstream(path, std::ios::binary) << MakePdf(pages);
  return path;
}

}  // namespace testsupport
