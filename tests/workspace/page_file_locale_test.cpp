// The page file under a German locale, whose decimal separator is a comma and whose thousands
// separator is a full stop: the file must come out byte for byte as under the C locale, because
// whoever reads the pages expects the full stop whatever the user's regional settings are.
//
// The test switches both the C library locale and the global C++ locale, since a writer could
// go wrong through either (printf-style conversions follow the first, streams the second).
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "workspace/page_file.h"

namespace {

constexpr const char* kGermanLocale = "de_DE.UTF-8";

class PageFileUnderGermanLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::setlocale(LC_ALL, kGermanLocale) == nullptr) {
      // On a developer's machine the locale may simply not be generated; in CI the set-up
      // script generates it, so its absence there is a broken set-up, not a reason to skip.
      if (std::getenv("CI") != nullptr)
        FAIL() << "the locale " << kGermanLocale << " is missing; run scripts/install-deps";
      GTEST_SKIP() << "the locale " << kGermanLocale
                   << " is not installed (scripts/install-deps generates it)";
    }
    try {
      std::locale::global(std::locale(kGermanLocale));
    } catch (const std::runtime_error& e) {
      FAIL() << "the C library knows " << kGermanLocale
             << " but the C++ library does not: " << e.what();
    }
  }

  void TearDown() override {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
  }

  testsupport::TemporaryFolder folder_;
};

// Guards the test itself: if the locale switch had no effect, a passing comparison would prove
// nothing.
TEST_F(PageFileUnderGermanLocale, LocaleReallyUsesADecimalComma) {
  std::array<char, 16> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%g", 0.5);
  EXPECT_STREQ(buffer.data(), "0,5");
  EXPECT_EQ(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), ',');
}

TEST_F(PageFileUnderGermanLocale, BytesAreThoseOfTheCLocale) {
  struct Case {
    const char* name;
    int page;
    std::vector<float> values;
    std::string expected;
  };
  std::string thousandSamples = "7 \r\n1000 \r\n0 \r\n";
  for (int i = 1; i < 1000; ++i) thousandSamples += "0.5 \r\n";
  std::vector<float> thousandValues(1000, 0.5f);
  thousandValues[0] = 0.0f;

  const std::vector<Case> cases = {
      {"three samples", 4, {0.0f, 0.5f, 0.253333f}, "4 \r\n3 \r\n0 \r\n0.5 \r\n0.253333 \r\n"},
      {"whole, small and exponent values",
       200,
       {0.0f, 1.0f, 0.0001f, 1.0f / 12000.0f, 1.0f / 3.0f, 0.8f},
       "200 \r\n6 \r\n0 \r\n1 \r\n0.0001 \r\n8.33333e-05 \r\n0.333333 \r\n0.8 \r\n"},
      // A count of four digits would show a thousands separator if one crept in.
      {"four-digit sample count", 7, thousandValues, thousandSamples},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = folder_.Path() / "Page.ddp";
    workspace::WritePageFile(path.string(), c.page, static_cast<int>(c.values.size()), c.values);
    EXPECT_EQ(testsupport::ReadWholeFile(path), c.expected);
  }
}

}  // namespace
