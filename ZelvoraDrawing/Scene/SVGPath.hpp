#pragma once
// SVG path data («M 10 20 L 30 40», «m0,0c1,2 3,4 5,6z») read strictly in one pass over the bytes:
// a malformed text is an error naming the byte offset and the reason, never a truncated drawing.
// Elliptical arcs become cubic Bézier segments of at most a quarter turn.

#include <QPainterPath>

#include <exception>
#include <string>
#include <string_view>

namespace SVGPath {

class ParseError : public std::exception {
 public:
  ParseError(std::size_t offset, std::string reason);

  // A byte offset into the text (0 = first byte).
  std::size_t offset() const { return offset_; }
  const std::string& reason() const { return reason_; }
  // "Invalid SVG path at byte <offset>: <reason>".
  const std::string& description() const { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

 private:
  std::size_t offset_;
  std::string reason_;
  std::string description_;
};

// The whole path in the text's own coordinates; the empty text and white space give an empty path.
// Throws ParseError.
QPainterPath painterPath(std::string_view data);

}  // namespace SVGPath
