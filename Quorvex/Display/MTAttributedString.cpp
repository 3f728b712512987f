/*
 * Keeps text and attributes as parallel arrays, one attribute entry per UTF-16 unit, so both must
 * grow together.
 */
#include "Display/MTAttributedString.hpp"

#include <algorithm>

MTAttributedString::MTAttributedString(std::u16string_view text, const MTTextAttributes& attributes) {
  append(text, attributes);
}

void MTAttributedString::append(std::u16string_view text, const MTTextAttributes& attributes) {
  text_.append(text);
  // The text has already grown, so resize fills only the new units and leaves earlier ones alone.
  attributes_.resize(text_.size(), attributes);
}

void MTAttributedString::setFont(MTRange range, const MTFontFace& font) {
  // A range running past the end is cut short, and one starting there changes nothing.
  const std::size_t end = std::min(range.location + range.length, attributes_.size());
  for (std::size_t i = range.location; i < end; ++i) attributes_[i].font = font;
}

// Empty text gives true, and front() is then never reached.
bool MTAttributedString::hasOneColour() const {
  return std::all_of(attributes_.begin(), attributes_.end(),
                     [&](const MTTextAttributes& unit) { return unit.foregroundColor == attributes_.front().foregroundColor; });
}

void MTAttributedString::setForegroundColor(MTRange range, const QColor& color) {
  const std::size_t end = std::min(range.location + range.length, attributes_.size());
  for (std::size_t i = range.location; i < end; ++i) attributes_[i].foregroundColor = color;
}

void MTAttributedString::addKern(std::size_t index, double addition) {
  // An index past the end throws std::out_of_range.
  auto& kern = attributes_.at(index).kern;
  kern = static_cast<double>(static_cast<float>(kern.value_or(0))) + addition;
}
