/*
 * Parses SVG path text into a QPainterPath with a hand-written scanner. Parser::run() loops over
 * commands, pulling arguments through number() and flag(), which advance one shared byte position,
 * and appends to one path as it goes. Between commands it carries the current point, the subpath's
 * start and the last control point, since relative, smooth and close commands depend on them. A
 * failure throws out of the loop, so the partly built path is never returned.
 */
#include "Scene/SVGPath.hpp"

#include <cmath>
#include <optional>

#include "Text/CLocaleNumber.hpp"

namespace SVGPath {

// The description is built from the members, not the parameters, because reason has already been
// moved from; this relies on description_ being declared last.
ParseError::ParseError(std::size_t offset, std::string reason)
    : offset_(offset), reason_(std::move(reason)), description_("Invalid SVG path at byte " + std::to_string(offset_) + ": " + reason_) {}

namespace {

constexpr double pi = 3.141592653589793;

bool isWhiteSpace(unsigned char c) { return c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isLetter(unsigned char c) {
  const unsigned char upper = c & ~0x20;
  return upper >= 'A' && upper <= 'Z';
}

class Parser {
 public:
  explicit Parser(std::string_view bytes) : bytes_(bytes) {}

  QPainterPath run();

 private:
  bool atEnd() const { return position_ >= bytes_.size(); }
  // Reads without a bounds check, so callers test atEnd() first.
  unsigned char peek() const { return static_cast<unsigned char>(bytes_[position_]); }
  void skipWhiteSpace() {
    while (!atEnd() && isWhiteSpace(peek())) ++position_;
  }
  [[noreturn]] void fail(std::size_t offset, std::string reason) const { throw ParseError(offset, std::move(reason)); }

  double number(bool commaAllowed);
  bool flag();
  void arc(QPointF from, QPointF to, double rx, double ry, double angle, bool largeArc, bool sweep);

  std::string_view bytes_;
  // The next unread byte; errors raised while parsing report it as their offset.
  std::size_t position_ = 0;
  QPainterPath path_;
};

// Stops at the first byte that cannot continue the number, so separators are optional: "10-5"
// reads as 10 and -5, and "1.5.5" as 1.5 and .5. Digits may be missing on one side of the point,
// but not on both.
double Parser::number(bool commaAllowed) {
  skipWhiteSpace();
  if (!atEnd() && peek() == ',') {
    if (!commaAllowed) fail(position_, "unexpected comma after a command");
    ++position_;
    skipWhiteSpace();
  }
  const std::size_t start = position_;
  if (!atEnd() && (peek() == '+' || peek() == '-')) ++position_;
  bool digits = false;
  while (!atEnd() && isDigit(peek())) ++position_, digits = true;
  if (!atEnd() && peek() == '.') {
    ++position_;
    while (!atEnd() && isDigit(peek())) ++position_, digits = true;
  }
  if (!digits) fail(position_, "expected a number");
  if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
    ++position_;
    if (!atEnd() && (peek() == '+' || peek() == '-')) ++position_;
    bool exponentDigits = false;
    while (!atEnd() && isDigit(peek())) ++position_, exponentDigits = true;
    if (!exponentDigits) fail(position_, "expected exponent digits");
  }
  const std::optional<double> value = CLocaleNumber::parseDouble(bytes_.substr(start, position_ - start));
  // A failed conversion and a non-finite result are refused alike, so every number handed on is
  // finite.
  if (!value || !std::isfinite(*value)) fail(position_, "number exceeds the supported finite range");
  return *value;
}

// Takes exactly one character, unlike number(), so flags may be packed against what follows:
// "0110" gives the flags 0 and 1, and leaves 10 for the x coordinate.
bool Parser::flag() {
  skipWhiteSpace();
  if (!atEnd() && peek() == ',') {
    ++position_;
    skipWhiteSpace();
  }
  if (atEnd() || (peek() != '0' && peek() != '1')) fail(position_, "an arc flag must be 0 or 1");
  return bytes_[position_++] == '1';
}

void Parser::arc(QPointF from, QPointF to, double rx, double ry, double angle, bool largeArc, bool sweep) {
  const double x0 = from.x(), y0 = from.y(), x1 = to.x(), y1 = to.y();
  // Coinciding end points leave the centre undefined, so nothing is drawn; the zero radius below
  // would divide by zero and becomes a straight line.
  if (x0 == x1 && y0 == y1) return;
  if (rx == 0 || ry == 0) {
    path_.lineTo(to);
    return;
  }
  const double phi = std::fmod(angle, 360) * pi / 180;
  rx = std::abs(rx);
  ry = std::abs(ry);
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const double dx = (x0 - x1) / 2, dy = (y0 - y1) / 2;
  // Half the chord, turned back by the ellipse's rotation, so that the centre can be found with
  // the axes upright.
  const double x1p = cosPhi * dx + sinPhi * dy;
  const double y1p = -sinPhi * dx + cosPhi * dy;
  const double lambda = std::hypot(x1p / rx, y1p / ry);
  // Radii too small to span the chord grow evenly until they just fit. From (0,0) to (10,0) with
  // both radii 2, lambda is 2.5, the radii become 5 and the centre falls on the midpoint (5,0).
  if (lambda > 1) {
    rx *= lambda;
    ry *= lambda;
  }
  const double q = (x1p / rx) * (x1p / rx) + (y1p / ry) * (y1p / ry);
  // Rounding can leave q slightly above 1 after that scaling; the clamp keeps the square root from
  // giving NaN.
  double c = std::sqrt(std::max((1 - q) / q, 0.0));
  // Two ellipses of this size pass through both points; the sign picks the centre that matches the
  // flags.
  if (largeArc == sweep) c = -c;
  const double cxp = c * rx * y1p / ry;
  const double cyp = -c * ry * x1p / rx;
  const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
  const double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
  const double theta1 = std::atan2(uy, ux);
  double delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  // atan2 gives the shorter turn, between -pi and pi. If its sign disagrees with the sweep flag, a
  // full turn is added or taken away: -1 with sweep set becomes about 5.28, which is then cut into
  // 4 segments.
  if (!sweep && delta > 0) delta -= 6.283185307179586;
  if (sweep && delta < 0) delta += 6.283185307179586;
  const double cx = cosPhi * cxp - sinPhi * cyp + (x0 + x1) / 2;
  const double cy = sinPhi * cxp + cosPhi * cyp + (y0 + y1) / 2;
  if (!std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(theta1) ||
      !std::isfinite(delta)) {
    fail(position_, "arc coordinates exceed the supported finite range");
  }
  const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(delta) / 1.5707963267948966)));
  const double step = delta / segments;
  // The control arm length, as a factor of the derivative, that makes a cubic follow an arc of
  // this angle; about 0.552 for a quarter turn.
  const double k = 1.3333333333333333 * std::tan(step * 0.25);
  auto pointAt = [&](double t) {
    return QPointF(cx + rx * cosPhi * std::cos(t) - ry * sinPhi * std::sin(t), cy + rx * sinPhi * std::cos(t) + ry * cosPhi * std::sin(t));
  };
  auto derivativeAt = [&](double t) {
    return QPointF(-rx * cosPhi * std::sin(t) - ry * sinPhi * std::cos(t), -rx * sinPhi * std::sin(t) + ry * cosPhi * std::cos(t));
  };
  for (int i = 0; i < segments; ++i) {
    const double theta = theta1 + i * step;
    const double thetaEnd = theta + step;
    const QPointF control1 = pointAt(theta) + k * derivativeAt(theta);
    const QPointF control2 = pointAt(thetaEnd) - k * derivativeAt(thetaEnd);
    // The last segment ends on the given point itself, so rounding in the angles cannot pull the
    // path away from the current point.
    const QPointF end = i == segments - 1 ? to : pointAt(thetaEnd);
    for (double v : {control1.x(), control1.y(), control2.x(), control2.y(), end.x(), end.y()}) {
      if (!std::isfinite(v)) fail(position_, "arc controls exceed the supported finite range");
    }
    path_.cubicTo(control1, control2, end);
  }
}

QPainterPath Parser::run() {
  QPointF current, subpathStart;
  std::optional<QPointF> lastCubic, lastQuadratic;
  char previous = 0;
  char pending = 0;
  // True at the start and after a close, where bare numbers have no command to repeat.
  bool commandRequired = true;
  bool movedYet = false;
  skipWhiteSpace();
  while (!atEnd()) {
    char command;
    bool explicitLetter;
    if (isLetter(peek())) {
      command = static_cast<char>(bytes_[position_++]);
      explicitLetter = true;
    } else if (commandRequired) {
      fail(position_, "expected a moveto command");
    } else {
      command = pending;
      explicitLetter = false;
    }
    const char upper = static_cast<char>(command & ~0x20);
    if (explicitLetter) {
      static constexpr std::string_view commands = "MLHVCSQTAZ";
      if (commands.find(upper) == std::string_view::npos) fail(position_, std::string("unsupported command ") + command);
      if (!movedYet && upper != 'M') fail(position_, "the first command must be moveto");
    }
    const bool relative = command != upper;
    const QPointF base = relative ? current : QPointF(0, 0);
    // The first argument of an explicit letter refuses a leading comma; every other one allows it.
    bool firstComma = !explicitLetter;
    auto next = [&]() {
      const double value = number(firstComma);
      firstComma = true;
      return value;
    };
    // x and y are read in separate statements because the order of evaluating function arguments
    // is not fixed.
    auto nextPoint = [&]() {
      const double x = next();
      const double y = next();
      return base + QPointF(x, y);
    };
    QPointF end = current;
    std::optional<QPointF> newCubic, newQuadratic;
    commandRequired = false;
    switch (upper) {
      case 'M':
        end = nextPoint();
        path_.moveTo(end);
        subpathStart = end;
        movedYet = true;
        break;
      case 'L':
        end = nextPoint();
        path_.lineTo(end);
        break;
      case 'H':
        end = QPointF(base.x() + next(), current.y());
        path_.lineTo(end);
        break;
      case 'V':
        end = QPointF(current.x(), base.y() + next());
        path_.lineTo(end);
        break;
      case 'C': {
        const QPointF c1 = nextPoint();
        const QPointF c2 = nextPoint();
        end = nextPoint();
        path_.cubicTo(c1, c2, end);
        newCubic = c2;
        break;
      }
      case 'S': {
        const char p = static_cast<char>(previous & ~0x20);
        // Mirrors the previous second control point through the current point: with (8,6) before
        // and (10,10) current, the first control is (12,14). After any other command it is the
        // current point itself.
        const QPointF c1 = (p == 'C' || p == 'S') && lastCubic ? 2 * current - *lastCubic : current;
        const QPointF c2 = nextPoint();
        end = nextPoint();
        path_.cubicTo(c1, c2, end);
        newCubic = c2;
        break;
      }
      case 'Q': {
        const QPointF c = nextPoint();
        end = nextPoint();
        path_.quadTo(c, end);
        newQuadratic = c;
        break;
      }
      case 'T': {
        const char p = static_cast<char>(previous & ~0x20);
        const QPointF c = (p == 'Q' || p == 'T') && lastQuadratic ? 2 * current - *lastQuadratic : current;
        end = nextPoint();
        path_.quadTo(c, end);
        // Stores the derived control point, so a run of T commands keeps mirroring from one to the
        // next.
        newQuadratic = c;
        break;
      }
      case 'A': {
        const double rx = next(), ry = next(), angle = next();
        const bool largeArc = flag();
        const bool sweep = flag();
        end = nextPoint();
        arc(current, end, rx, ry, angle, largeArc, sweep);
        break;
      }
      case 'Z':
        path_.closeSubpath();
        end = subpathStart;
        // Numbers straight after a close are an error, but any supported letter may follow and
        // starts from the subpath's first point.
        commandRequired = true;
        break;
    }
    // Overwritten on every pass, so a command that sets no control point clears the old one.
    lastCubic = newCubic;
    lastQuadratic = newQuadratic;
    previous = command;
    current = end;
    // Further pairs after a moveto are lines: "M 0 0 5 5" moves to (0,0), then draws to (5,5).
    pending = upper == 'M' ? static_cast<char>(relative ? 'l' : 'L') : command;
    skipWhiteSpace();
  }
  return path_;
}

}  // namespace

QPainterPath painterPath(std::string_view data) { return Parser(data).run(); }

}  // namespace SVGPath
