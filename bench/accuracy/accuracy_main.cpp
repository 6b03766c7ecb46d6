// kelvara_accuracy: how close an automatic scan comes to the true curve.
//
// For every case of the table it draws a synthetic diagram page with a known curve, writes it
// as a BMP file into a scratch folder, loads it into a workspace and scans it through the
// workspace's own commands (pointer, colour picks, New Map, border points, Scan), then compares
// the samples with the rows the curve was drawn at. It prints a Markdown table of the errors,
// a study of the threshold factor, and with --out DIR writes both into DIR/accuracy.md with a
// PNG plot of two cases.
//
//   kelvara_accuracy [--out DIR] [--only TEXT]   (--only: the cases whose name holds TEXT)
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/accuracy/calibrated.h"
#include "bench/accuracy/cases.h"
#include "bench/accuracy/drive.h"
#include "bench/accuracy/metrics.h"
#include "bench/accuracy/plot.h"
#include "bench/accuracy/synthetic_page.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/test_files.h"
#include "workspace/sample_table.h"

namespace accuracy {
namespace {

struct Options {
  std::string outDir;
  std::string only;
};

struct CaseResult {
  const AccuracyCase* c = nullptr;
  Accuracy accuracy;
  double scanSeconds = 0.0;
  std::map<int, Accuracy> byFactor;
};

std::string Fixed(double v, int decimals) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(decimals);
  out << v;
  return out.str();
}

std::string Percent(double share) { return Fixed(100.0 * share, 1) + " %"; }

// A page loaded into a workspace, its colours picked and its band mapped, ready to scan.
struct PreparedPage {
  std::unique_ptr<DrivenWorkspace> driven;
  std::vector<double> centreRow;
  std::vector<gfx::Colour> others;
  int pointerColumn = 0;
};

PreparedPage Prepare(const PageDesign& design, const testsupport::TemporaryFolder& scratch) {
  PreparedPage prepared;
  // The page leaves memory before the workspace loads it: a 10000 x 7000 page is 280 MB a copy.
  const std::string path = (scratch.Path() / "page.bmp").string();
  {
    SyntheticPage page = MakePage(design);
    prepared.centreRow = std::move(page.centreRow);
    prepared.others = std::move(page.otherColours);
    testsupport::WriteFileBytes(path, testsupport::EncodeBmp24(page.picture));
  }
  prepared.driven = std::make_unique<DrivenWorkspace>(path, gfx::Size{design.width, design.height});
  std::filesystem::remove(path);

  // Away from the grid lines (every tenth of the width) and from the step in the middle.
  prepared.pointerColumn = design.width * 27 / 100;
  const double pointerRow = prepared.centreRow[static_cast<std::size_t>(prepared.pointerColumn)];
  prepared.driven->PlacePointer(
      {prepared.pointerColumn, static_cast<int>(std::lround(pointerRow))});
  prepared.driven->PickColours(kDefaultFactor, design.ink, prepared.others);
  const int margin = std::max(static_cast<int>(3 * design.lineWidth), design.height * 4 / 100);
  prepared.driven->MapBand(BandAround(prepared.centreRow, design.height, margin, 24));
  return prepared;
}

CaseResult RunCase(const AccuracyCase& c, const testsupport::TemporaryFolder& scratch,
                   const Options& options) {
  CaseResult result;
  result.c = &c;
  const PageDesign& design = c.page;
  PreparedPage prepared = Prepare(design, scratch);
  DrivenWorkspace* driven = prepared.driven.get();
  const std::vector<double>& centreRow = prepared.centreRow;
  const std::vector<gfx::Colour>& others = prepared.others;
  const int pointerColumn = prepared.pointerColumn;

  const workspace::WorkspaceState& ws = driven->State();
  const auto measure = [&] {
    return Measure(ws.Values, ws.SampleCount, ws.StepX, ws.PicHeight, centreRow);
  };
  result.scanSeconds = driven->Scan();
  result.accuracy = measure();

  if (c.thresholdStudy) {
    for (const int factor : kStudyFactors) {
      driven->PickColours(factor, design.ink, others);
      driven->Scan();
      result.byFactor[factor] = measure();
    }
  }
  if (!c.plotFile.empty() && !options.outDir.empty()) {
    const std::string title = c.name + " (" + ShapeName(design.shape) + ", " + Features(design) +
                              "), threshold factor " + std::to_string(kDefaultFactor);
    WritePlot({title, ws.SrcBitmap, result.accuracy, centreRow, pointerColumn},
              (std::filesystem::path(options.outDir) / c.plotFile).string());
  }
  return result;
}

// The error of a calibrated page's table in the axes' units: every line of the copied table is
// a found sample, compared with the true diagram point of the curve in that sample's column.
struct CalibratedResult {
  const CalibratedCase* c = nullptr;
  Accuracy pixels;
  double meanX = 0, maxX = 0;  // |x error| in x units
  double meanY = 0, maxY = 0;  // |y error| in y units, or in percent of y on a log y axis
  int lines = 0;
};

// The two numbers of one table line "x<TAB>y".
workspace::AxesPoint ParseTableLine(const std::string& line) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string::npos) throw std::runtime_error("table line without a tab: " + line);
  return {std::stod(line.substr(0, tab)), std::stod(line.substr(tab + 1))};
}

CalibratedResult RunCalibratedCase(const CalibratedCase& c,
                                   const testsupport::TemporaryFolder& scratch,
                                   const Options& options) {
  CalibratedResult result;
  result.c = &c;
  PreparedPage prepared = Prepare(c.page, scratch);
  DrivenWorkspace& driven = *prepared.driven;
  driven.Scan();
  const workspace::WorkspaceState& ws = driven.State();
  result.pixels = Measure(ws.Values, ws.SampleCount, ws.StepX, ws.PicHeight, prepared.centreRow);

  // The user picks the pixel nearest to each tick.
  const DiagramAxes& axes = c.axes;
  const auto nearest = [](Vec2 p) {
    return gfx::Point{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
  };
  driven.PickAxisPoint(workspace::AxisRow::X1, nearest(axes.PicturePoint(c.x1, axes.yLow)),
                       workspace::ShortestNumber(c.x1));
  driven.PickAxisPoint(workspace::AxisRow::X2, nearest(axes.PicturePoint(c.x2, axes.yLow)),
                       workspace::ShortestNumber(c.x2));
  driven.PickAxisPoint(workspace::AxisRow::Y1, nearest(axes.PicturePoint(axes.xLow, c.y1)),
                       workspace::ShortestNumber(c.y1));
  driven.PickAxisPoint(workspace::AxisRow::Y2, nearest(axes.PicturePoint(axes.xLow, c.y2)),
                       workspace::ShortestNumber(c.y2));
  // The log flags are the axes' own; ticks on a linear page give a linear map.
  driven.SetLogarithmic(axes.logX, axes.logY);

  std::istringstream table(driven.CopiedTable());
  std::string line;
  std::getline(table, line);
  if (line != "x\ty") throw std::runtime_error("the table is not calibrated: " + line);
  for (int i = 0; i < ws.SampleCount; ++i) {
    const float value = ws.Values[static_cast<std::size_t>(i)];
    if (value == 0) continue;
    if (!std::getline(table, line)) throw std::runtime_error("the table is short");
    const int column = i * ws.StepX;
    const double trueRow = prepared.centreRow[static_cast<std::size_t>(column)];
    if (std::isnan(trueRow)) continue;
    const workspace::AxesPoint scanned = ParseTableLine(line);
    const workspace::AxesPoint truth = axes.ValueAt({static_cast<double>(column), trueRow});
    const double dx = std::fabs(scanned.x - truth.x);
    const double dy =
        axes.logY ? 100.0 * std::fabs(scanned.y / truth.y - 1.0) : std::fabs(scanned.y - truth.y);
    result.meanX += dx;
    result.meanY += dy;
    result.maxX = std::max(result.maxX, dx);
    result.maxY = std::max(result.maxY, dy);
    ++result.lines;
  }
  if (result.lines > 0) {
    result.meanX /= result.lines;
    result.meanY /= result.lines;
  }
  if (!c.plotFile.empty() && !options.outDir.empty()) {
    const std::string title = c.name + ": y = " + c.function + ", threshold factor " +
                              std::to_string(kDefaultFactor) + " (error in pixels)";
    WritePlot({title, ws.SrcBitmap, result.pixels, prepared.centreRow, prepared.pointerColumn},
              (std::filesystem::path(options.outDir) / c.plotFile).string());
  }
  return result;
}

std::string CalibratedTable(const std::vector<CalibratedResult>& results) {
  std::ostringstream out;
  out << "| Case | Page | y = f(x) | x axis | y axis | Mean x error | Max x error | "
         "Mean y error | Max y error | Mean error (px) | Max error (px) |\n"
      << "|---|---|---|---|---|---:|---:|---:|---:|---:|---:|\n";
  const auto range = [](double low, double high, bool log) {
    return (log ? std::string("log ") : std::string()) + workspace::ShortestNumber(low) + " ... " +
           workspace::ShortestNumber(high);
  };
  for (const CalibratedResult& r : results) {
    const CalibratedCase& c = *r.c;
    const std::string yUnit = c.axes.logY ? " %" : "";
    out << "| " << c.name << " | " << c.page.width << " x " << c.page.height << ", "
        << Features(c.page) << " | " << c.function << " | "
        << range(c.axes.xLow, c.axes.xHigh, c.axes.logX) << " | "
        << range(c.axes.yLow, c.axes.yHigh, c.axes.logY) << " | " << Fixed(r.meanX, 4) << " | "
        << Fixed(r.maxX, 4) << " | " << Fixed(r.meanY, 4) << yUnit << " | " << Fixed(r.maxY, 4)
        << yUnit << " | " << Fixed(r.pixels.meanError, 3) << " | " << Fixed(r.pixels.maxError, 2)
        << " |\n";
  }
  return out.str();
}

std::string MainTable(const std::vector<CaseResult>& results) {
  std::ostringstream out;
  out << "| Case | Page | Curve | Line and page | Mean error (px) | Max error (px) | "
         "No line pixel | Scan (ms) |\n"
      << "|---|---|---|---|---:|---:|---:|---:|\n";
  for (const CaseResult& r : results) {
    const PageDesign& s = r.c->page;
    out << "| " << r.c->name << " | " << s.width << " x " << s.height << " | " << ShapeName(s.shape)
        << " | " << Features(s) << " | " << Fixed(r.accuracy.meanError, 3) << " | "
        << Fixed(r.accuracy.maxError, 2) << " | " << Percent(r.accuracy.zeroShare) << " | "
        << Fixed(1000.0 * r.scanSeconds, 1) << " |\n";
  }
  return out.str();
}

std::string StudyTable(const std::vector<CaseResult>& results) {
  std::ostringstream out;
  out << "| Case | Line and page |";
  for (const int f : kStudyFactors) out << " factor " << f << " |";
  out << "\n|---|---|";
  for (std::size_t i = 0; i < std::size(kStudyFactors); ++i) out << "---|";
  out << "\n";
  for (const CaseResult& r : results) {
    if (r.byFactor.empty()) continue;
    out << "| " << r.c->name << " | " << Features(r.c->page) << " |";
    for (const int f : kStudyFactors) {
      const Accuracy& a = r.byFactor.at(f);
      out << " " << Fixed(a.meanError, 2) << " / " << Fixed(a.maxError, 1) << " / "
          << Percent(a.zeroShare) << " |";
    }
    out << "\n";
  }
  return out.str();
}

int Run(const Options& options) {
  const auto start = std::chrono::steady_clock::now();
  const testsupport::TemporaryFolder scratch;
  const std::vector<AccuracyCase> cases = AccuracyCases();  // the results point into it
  std::vector<CaseResult> results;
  for (const AccuracyCase& c : cases) {
    if (!options.only.empty() && c.name.find(options.only) == std::string::npos) continue;
    std::cerr << "scanning: " << c.name << " (" << c.page.width << " x " << c.page.height << ")\n";
    results.push_back(RunCase(c, scratch, options));
  }
  const std::vector<CalibratedCase> calibratedCases = CalibratedCases();
  std::vector<CalibratedResult> calibrated;
  for (const CalibratedCase& c : calibratedCases) {
    if (!options.only.empty() && c.name.find(options.only) == std::string::npos) continue;
    std::cerr << "scanning: " << c.name << " (" << c.page.width << " x " << c.page.height << ")\n";
    calibrated.push_back(RunCalibratedCase(c, scratch, options));
  }
  const std::chrono::duration<double> total = std::chrono::steady_clock::now() - start;

  std::ostringstream report;
  report << "## Accuracy of the scan\n\n"
         << "Made by `kelvara_accuracy"
         << (options.outDir.empty() ? "" : " --out " + options.outDir)
         << (options.only.empty() ? "" : " --only '" + options.only + "'") << "`.\n\n"
         << "Threshold factor " << kDefaultFactor
         << " (the program's start value). Errors in pixels over the sample columns in which "
            "the scan found line pixels; \"No line pixel\" is the share of sample columns whose "
            "value is 0.\n\n"
         << MainTable(results) << "\n## Threshold factor study\n\n"
         << "Each cell: mean error / max error (px) / share of columns with no line pixel.\n\n"
         << StudyTable(results) << "\n## In the axes' units\n\n"
         << "Each page draws a known function on known axes. The four axis points are picked "
            "in the pointer frame at the pixel nearest to each tick, the values typed, and the "
            "table taken from Edit > Copy. Errors are against the true diagram point of the "
            "curve in each sample column; on a logarithmic y axis the y error is relative, in "
            "percent of the value.\n\n"
         << CalibratedTable(calibrated) << "\nAll cases: " << Fixed(total.count(), 1) << " s.\n";
  std::cout << report.str();
  if (!options.outDir.empty()) {
    std::ofstream md(std::filesystem::path(options.outDir) / "accuracy.md", std::ios::binary);
    md << report.str();
    if (!md) throw std::runtime_error("cannot write accuracy.md in " + options.outDir);
  }
  return 0;
}

}  // namespace
}  // namespace accuracy

int main(int argc, char** argv) {
  accuracy::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      options.outDir = argv[++i];
    } else if (arg == "--only" && i + 1 < argc) {
      options.only = argv[++i];
    } else {
      std::cerr << "usage: kelvara_accuracy [--out DIR] [--only TEXT]\n";
      return 2;
    }
  }
  // The plots draw text, which needs a GUI application; no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  try {
    if (!options.outDir.empty()) std::filesystem::create_directories(options.outDir);
    return accuracy::Run(options);
  } catch (const std::exception& e) {
    std::cerr << "kelvara_accuracy: " << e.what() << "\n";
    return 1;
  }
}
