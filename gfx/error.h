// The exception the graphics layer throws. Its message is the exact text the user sees.
#pragma once

#include <stdexcept>
#include <string>

namespace gfx {

class GraphicsError : public std::runtime_error {
 public:
  explicit GraphicsError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace gfx
