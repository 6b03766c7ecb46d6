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

#include "bench/accuracy/cases.h"
#include "bench/accuracy/drive.h"
#include "bench/accuracy/metrics.h"
#include "bench/accuracy/plot.h"
#include "bench/accuracy/synthetic_page.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/test_files.h"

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

CaseResult RunCase(const AccuracyCase& c, const testsupport::TemporaryFolder& scratch,
                   const Options& options) {
  CaseResult result;
  result.c = &c;
  const PageDesign& design = c.page;

  // The page leaves memory before the workspace loads it: a 10000 x 7000 page is 280 MB a copy.
  std::vector<double> centreRow;
  std::vector<gfx::Colour> others;
  const std::string path = (scratch.Path() / "page.bmp").string();
  {
    SyntheticPage page = MakePage(design);
    centreRow = std::move(page.centreRow);
    others = std::move(page.otherColours);
    testsupport::WriteFileBytes(path, testsupport::EncodeBmp24(page.picture));
  }
  auto driven = std::make_unique<DrivenWorkspace>(path, gfx::Size{design.width, design.height});
  std::filesystem::remove(path);

  // Away from the grid lines (every tenth of the width) and from the step in the middle.
  const int pointerColumn = design.width * 27 / 100;
  const double pointerRow = centreRow[static_cast<std::size_t>(pointerColumn)];
  driven->PlacePointer({pointerColumn, static_cast<int>(std::lround(pointerRow))});
  driven->PickColours(kDefaultFactor, design.ink, others);
  const int margin = std::max(static_cast<int>(3 * design.lineWidth), design.height * 4 / 100);
  driven->MapBand(BandAround(centreRow, design.height, margin, 24));

  const workspace::Workspace& ws = driven->Ws();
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
         << StudyTable(results) << "\nAll cases: " << Fixed(total.count(), 1) << " s.\n";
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
