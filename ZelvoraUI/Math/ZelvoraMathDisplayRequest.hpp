#pragma once
// The key of a typeset formula: everything that changes how it is typeset and drawn. Equal keys
// share one prepared formula; floating fields compare numerically (0 equals -0).

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Math/ZelvoraMathForeground.hpp"
#include "Tools/NativeMathPresentation.hpp"

namespace ZelvoraMathDisplayMetrics {

struct Request {
  Request(std::string latex, double fontSize, double katexScale, bool displayMode, std::string theme,
          ZelvoraMathForeground foreground, bool enablesExactCopy,
          std::shared_ptr<const zelvora::NativeMathPresentation> presentation = nullptr);

  // The math font's identity, the same in every key.
  std::string fontIdentity;
  std::string latex;
  double fontSize;
  // The math font's point size is fontSize × katexScale.
  double katexScale;
  bool displayMode;
  // "light" or "dark": the appearance the ink is resolved in.
  std::string theme;
  ZelvoraMathForeground foreground;
  // Exact values become copy buttons.
  bool enablesExactCopy;
  // Compared by value; requests for one shared presentation share it.
  std::shared_ptr<const zelvora::NativeMathPresentation> presentation;

  double pointSize() const { return fontSize * katexScale; }
  std::size_t hashValue() const;
  friend bool operator==(const Request& a, const Request& b);
};

}  // namespace ZelvoraMathDisplayMetrics

template <> struct std::hash<ZelvoraMathDisplayMetrics::Request> {
  std::size_t operator()(const ZelvoraMathDisplayMetrics::Request& request) const noexcept { return request.hashValue(); }
};
