// The "Pointer:" line's text, and the workspace's query for it.
#include "workspace/pointer_readout.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>

#include "workspace/workspace.h"

namespace workspace {

std::string EmptyPointerReadout() { return "Pointer:"; }

std::string ReadoutNumber(double value) {
  // Six digits with a sign, a point and an exponent of three digits fit easily.
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::general, 6);
  return std::string(buffer.data(), result.ptr);
}

std::string PointerReadout(const AxesCalibration& axes, gfx::Point pixel) {
  std::string text =
      EmptyPointerReadout() + " " + std::to_string(pixel.x) + ", " + std::to_string(pixel.y);
  const std::optional<AxesMap> map = CheckAxes(axes).map;
  if (!map) return text;
  const AxesPoint point = map->Map(pixel.x, pixel.y);
  text += "   x = " + ReadoutNumber(point.x) + ", y = " + ReadoutNumber(point.y);
  return text;
}

std::string Workspace::PointerReadout(gfx::Point pixel) const {
  return workspace::PointerReadout(state_.Axes, pixel);
}

}  // namespace workspace
