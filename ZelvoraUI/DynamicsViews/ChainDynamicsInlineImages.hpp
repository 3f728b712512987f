#pragma once
// The inline formulas of one explanation paragraph, typeset once per request (LaTeX, theme, size)
// and kept as vector pictures that draw at whatever resolution they are shown. Entries are only
// added. Main thread only.

#include <string>
#include <unordered_map>

#include <QPicture>
#include <QSizeF>

#include "Math/ZelvoraMathDisplayRequest.hpp"

class ChainDynamicsInlineImages {
 public:
  struct Fragment {
    QPicture image;
    QSizeF size;
    // From the image's bottom edge up to the formula's baseline.
    double baseline = 0;
  };

  // Muted, inline, at the point size and the KaTeX scale 1.21.
  static ZelvoraMathDisplayMetrics::Request request(const std::string& latex, const std::string& theme, double pointSize);
  const Fragment& fragment(const std::string& latex, const std::string& theme, double pointSize);
  std::size_t size() const { return entries_.size(); }

 private:
  std::unordered_map<ZelvoraMathDisplayMetrics::Request, Fragment> entries_;
};
