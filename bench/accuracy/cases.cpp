// The table of accuracy cases. Sizes: S 800 x 600, M 2000 x 1500, L 4000 x 3000, XL 10000 x
// 7000 (a page scanned at about 600 dpi). The XL pages take most of the run's time, so there are
// only a few of them.
#include "bench/accuracy/cases.h"

#include <utility>

namespace accuracy {
namespace {

// Named so a row reads kStudy rather than a bare true.
constexpr bool kStudy = true;
constexpr bool kNoStudy = false;

// The study is off and no plot is named unless the row says so.
AccuracyCase Row(std::string name, PageDesign page, bool study = kNoStudy, std::string plot = {}) {
  return AccuracyCase{std::move(name), page, study, std::move(plot)};
}

}  // namespace

// Seven clean pages, seven with one difficulty, three with several, and two large ones, scanned in
// this order.
std::vector<AccuracyCase> AccuracyCases() {
  using enum CurveShape;
  // Each page names only the fields that differ from PageDesign's defaults; seven rows are also
  // scanned at every study factor, and two name a plot file.
  return {
      // Clean pages: one black curve on white, crisp edges.
      Row("sine, thin", {.width = 800, .height = 600, .shape = Sine, .lineWidth = 1}),
      Row("sine", {.width = 800, .height = 600, .shape = Sine, .lineWidth = 3}),
      Row("sine, thick", {.width = 800, .height = 600, .shape = Sine, .lineWidth = 9}),
      Row("decay", {.width = 2000, .height = 1500, .shape = Decay, .lineWidth = 3}),
      Row("steep step", {.width = 2000, .height = 1500, .shape = Step, .lineWidth = 3}),
      Row("measured series, thin",
          {.width = 2000, .height = 1500, .shape = Series, .lineWidth = 1}),
      Row("measured series, thick",
          {.width = 2000, .height = 1500, .shape = Series, .lineWidth = 9}),

      // One difficulty at a time.
      Row("anti-aliased, thin",
          {.width = 800, .height = 600, .shape = Sine, .lineWidth = 1, .antiAliased = true},
          kStudy),
      Row("anti-aliased",
          {.width = 2000, .height = 1500, .shape = Sine, .lineWidth = 3, .antiAliased = true},
          kStudy),
      Row("scanner noise",
          {.width = 2000, .height = 1500, .shape = Sine, .lineWidth = 3, .noiseSigma = 16}, kStudy),
      Row("off-white paper",
          {.width = 2000, .height = 1500, .shape = Decay, .lineWidth = 3, .paper = kOffWhitePaper}),
      Row("light grid",
          {.width = 2000, .height = 1500, .shape = Sine, .lineWidth = 3, .grid = true}),
      Row("crossing red curve",
          {.width = 2000, .height = 1500, .shape = Sine, .lineWidth = 3, .crossingCurve = true},
          kStudy),
      Row("rotated 0.5 degrees",
          {.width = 2000, .height = 1500, .shape = Sine, .lineWidth = 3, .rotationDegrees = 0.5}),

      // Pages that look scanned: several difficulties at once.
      Row("thin and noisy",
          {.width = 2000,
           .height = 1500,
           .shape = Series,
           .lineWidth = 1,
           .antiAliased = true,
           .noiseSigma = 24,
           .paper = kOffWhitePaper},
          kStudy),
      Row("scanned look",
          {.width = 2000,
           .height = 1500,
           .shape = Sine,
           .lineWidth = 3,
           .antiAliased = true,
           .noiseSigma = 24,
           .paper = kOffWhitePaper},
          kStudy, "scanned_look.png"),
      Row("everything",
          {.width = 4000,
           .height = 3000,
           .shape = Series,
           .lineWidth = 3,
           .antiAliased = true,
           .noiseSigma = 16,
           .paper = kOffWhitePaper,
           .grid = true,
           .crossingCurve = true,
           .rotationDegrees = 0.5},
          kStudy),

      // Large pages.
      Row("large, anti-aliased",
          {.width = 10000, .height = 7000, .shape = Sine, .lineWidth = 3, .antiAliased = true}),
      Row("large, everything",
          {.width = 10000,
           .height = 7000,
           .shape = Series,
           .lineWidth = 9,
           .antiAliased = true,
           .noiseSigma = 16,
           .paper = kOffWhitePaper,
           .grid = true,
           .crossingCurve = true,
           .rotationDegrees = 0.5},
          kNoStudy, "large_everything.png"),
  };
}

}  // namespace accuracy
