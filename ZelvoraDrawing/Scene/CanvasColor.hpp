#pragma once
// A colour that writes itself in the scene's colour form: [red, green, blue, alpha], sRGB, not
// premultiplied.

#include <string>
#include <vector>

struct CanvasColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 0;

  // self × (1 − amount) + other × amount per component; the amount is not clamped.
  CanvasColor mixed(const CanvasColor& other, double amount) const {
    auto mix = [amount](double a, double b) { return a * (1 - amount) + b * amount; };
    return {mix(red, other.red), mix(green, other.green), mix(blue, other.blue), mix(alpha, other.alpha)};
  }
  std::vector<double> components() const { return {red, green, blue, alpha}; }
  // The JSON array of the four components; throws std::domain_error for a non-finite one.
  std::string jsonText() const;

  friend bool operator==(const CanvasColor&, const CanvasColor&) = default;
};
