#pragma once
// Small builders shared by the engine's tests.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Builder/MTMathListBuilder.hpp"
#include "Display/MTMathListDisplay.hpp"
#include "Fonts/MTFontManager.hpp"
#include "MathList/MTMathAtom.hpp"
#include "MathList/MTMathList.hpp"
#include "Support/MTException.hpp"
#include "Support/MTUnicode.hpp"
#include "Typesetter/MTTypesetter.hpp"

namespace QuorvexTest {

inline MTMathAtomPtr atom(MTMathAtomType type, std::u16string nucleus) {
  return std::make_shared<MTMathAtom>(type, std::move(nucleus));
}

inline MTMathListPtr list(std::initializer_list<MTMathAtomPtr> atoms) { return MTMathList::mathListWithAtoms(atoms); }

// A list of variables, one per letter ("ab" gives a, b).
inline MTMathListPtr letters(std::u16string_view text) {
  auto result = std::make_shared<MTMathList>();
  for (char16_t c : text) result->addAtom(atom(kMTMathAtomVariable, std::u16string(1, c)));
  return result;
}

// List positions: (i), and (i, type: sub).
inline MTMathListIndexPtr at(std::uint64_t i) { return MTMathListIndex::level0Index(i); }
inline MTMathListIndexPtr in(std::uint64_t i, MTMathListSubIndexType type, MTMathListIndexPtr sub) {
  return MTMathListIndex::indexAtLocation(i, std::move(sub), type);
}
// "[2, 4:[1]]", or "nil".
inline std::string text(const MTMathListIndexPtr& index) {
  return index ? MTUnicode::toUTF8(index->description()) : "nil";
}

inline std::string text(std::u16string_view s) { return MTUnicode::toUTF8(s); }

// The exception the call raises; fails the test when it raises none.
inline MTException raised(const std::function<void()>& call) {
  try {
    call();
  } catch (const MTException& e) {
    return e;
  }
  ADD_FAILURE() << "no exception";
  return MTException(MTException::Kind::error, "");
}

inline std::shared_ptr<MTFont> font20() { return MTFontManager::fontManager().fontWithName("latinmodern-math", 20); }

inline MTMathListDisplayPtr typeset(std::u16string_view latex, MTLineStyle style,
                                    std::shared_ptr<MTFont> font = font20()) {
  const auto list = MTMathListBuilder::buildFromString(latex);
  EXPECT_NE(list, nullptr) << MTUnicode::toUTF8(latex);
  return MTTypesetter::createLineForMathList(list, font, style);
}

// A MATH constant of the font in points, read from the exported table itself.
inline double constant(const MTFont& font, const char* key) {
  const auto* value = font.rawMathTable()->member("constants")->member(key);
  EXPECT_NE(value, nullptr) << key;
  return font.fontSize() * static_cast<double>(value ? value->integerValue().value_or(0) : 0) /
         font.ctFont().unitsPerEm();
}

// The formula drawn black on white, `scale` pixels per point, its baseline origin `margin`
// points in from the left and below the top; y grows downwards in the image.
inline QImage rendered(const MTMathListDisplayPtr& line, double scale, double margin) {
  line->setTextColor(QColor(Qt::black));
  QImage image(int((line->width() + 2 * margin) * scale), int((line->ascent() + line->descent() + 2 * margin) * scale),
               QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(scale, scale);
  painter.translate(margin, margin + line->ascent());
  painter.scale(1, -1);
  line->draw(painter);
  painter.end();
  return image;
}

// An extent of drawn ink in the formula's own space: points right of its origin and up from its
// baseline, to the outer edges of the inked pixels.
struct Ink {
  double left = 0, right = 0, bottom = 0, top = 0;
  double centre() const { return (left + right) / 2; }
  double width() const { return right - left; }
  double height() const { return top - bottom; }
};

// Where a typeset formula puts ink once drawn; a pixel is ink when it is darker than mid grey.
class InkMap {
 public:
  explicit InkMap(const MTMathListDisplayPtr& line, double scale = 4, double margin = 2)
      : image_(rendered(line, scale, margin)), scale_(scale), margin_(margin), ascent_(line->ascent()) {}

  // The ink inside a region of the formula's space (left, right, bottom, top), if any.
  std::optional<Ink> within(double left, double right, double bottom, double top) const {
    std::optional<Ink> ink;
    for (int y = 0; y < image_.height(); ++y) {
      for (int x = 0; x < image_.width(); ++x) {
        if (!dark(x, y)) continue;
        const Ink pixel{x / scale_ - margin_, (x + 1) / scale_ - margin_, ascent_ + margin_ - (y + 1) / scale_,
                        ascent_ + margin_ - y / scale_};
        if (pixel.right <= left || pixel.left >= right || pixel.top <= bottom || pixel.bottom >= top) continue;
        if (!ink) ink = pixel;
        ink->left = std::min(ink->left, pixel.left), ink->right = std::max(ink->right, pixel.right);
        ink->bottom = std::min(ink->bottom, pixel.bottom), ink->top = std::max(ink->top, pixel.top);
      }
    }
    return ink;
  }
  std::optional<Ink> all() const { return within(-1e9, 1e9, -1e9, 1e9); }

  // The pieces of ink stacked one above another: runs of inked rows between blank ones, top first.
  std::vector<Ink> bands() const {
    std::vector<Ink> result;
    bool inBand = false;
    for (int y = 0; y < image_.height(); ++y) {
      int first = -1, last = -1;
      for (int x = 0; x < image_.width(); ++x) {
        if (dark(x, y)) last = x, first = first < 0 ? x : first;
      }
      if (first < 0) {
        inBand = false;
        continue;
      }
      const Ink row{first / scale_ - margin_, (last + 1) / scale_ - margin_, ascent_ + margin_ - (y + 1) / scale_,
                    ascent_ + margin_ - y / scale_};
      if (!inBand) {
        result.push_back(row);
      } else {
        Ink& band = result.back();
        band.left = std::min(band.left, row.left), band.right = std::max(band.right, row.right);
        band.bottom = row.bottom;
      }
      inBand = true;
    }
    return result;
  }

  const QImage& image() const { return image_; }

 private:
  bool dark(int x, int y) const { return image_.pixelColor(x, y).lightness() < 128; }

  QImage image_;
  double scale_, margin_, ascent_;
};

}  // namespace QuorvexTest
