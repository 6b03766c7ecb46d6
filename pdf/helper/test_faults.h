// Misbehaviour on demand, so that the window's tests can see each way a helper can fail.
//
// Switched on only by a --test-fault=<kind>@<stage> argument, which the window itself never
// passes: kind is crash, kill (SIGKILL), hang, exit, allocate or oversize; stage is open,
// thumbnail (every page's), thumbnail1 (page 1's alone) or render.
#pragma once

#include <optional>
#include <string>

namespace pdfhelper {

enum class Stage { Open, Thumbnail, PageOneThumbnail, Render };

class TestFault {
 public:
  // Nothing when the argument names no known fault.
  static std::optional<TestFault> Parse(const std::string& value);
  // Misbehaves now when this is the fault's stage; returns only when it is not.
  void At(Stage stage) const;

 private:
  enum class Kind { Crash, Kill, Hang, Exit, Allocate, Oversize };
  Kind kind_{};
  Stage stage_{};
};

}  // namespace pdfhelper
