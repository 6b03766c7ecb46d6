// The pages the accuracy run scans: one row each, from clean single curves to pages that look
// scanned, in sizes from 800 x 600 to 10000 x 7000.
#pragma once

#include <string>
#include <vector>

#include "bench/accuracy/synthetic_page.h"

namespace accuracy {

struct AccuracyCase {
  std::string name;
  PageDesign page;
  bool thresholdStudy = false;  // also scanned at threshold factors 1, 3, 5, 7 and 9
  std::string plotFile;         // a PNG plot of this case is written under this name, if set
};

std::vector<AccuracyCase> AccuracyCases();

// The threshold factors of the study, and the one every case is scanned with first (the
// factor the program starts with).
inline constexpr int kStudyFactors[] = {1, 3, 5, 7, 9};
inline constexpr int kDefaultFactor = 5;

}  // namespace accuracy
