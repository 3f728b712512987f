/*
 * Builds the circle of a self-loop from where it cuts two circles around the node, one of the
 * node's radius and one wider by the inset. Angles are measured in the frame (perp, outward),
 * which point and tangent share, so make sets the frame, centre and radius before it asks point
 * for the ends.
 */
#include "Canvas/ChainSelfLoop.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

ChainSelfLoop ChainSelfLoop::make(const ChainNode& node, const ChainRoute& route, double inset, double nodeRadius) {
  const double theta = route.loopAngle ? *route.loopAngle * std::numbers::pi / 180 : -std::numbers::pi / 2;
  ChainSelfLoop loop;
  loop.outwardX = std::cos(theta);
  loop.outwardY = std::sin(theta);
  loop.perpX = -loop.outwardY;
  loop.perpY = loop.outwardX;

  // Proportions are those of a node of radius 0.33.
  const double k = nodeRadius / 0.33;
  const double d = 0.48 * k, r = 0.42 * k;
  loop.center = {node.x + d * loop.outwardX, node.y + d * loop.outwardY};
  loop.radius = r;

  // m is how far out from the node's centre the two crossings lie, h how far to each side. The
  // division by d needs a nodeRadius other than 0.
  const double m = (nodeRadius * nodeRadius + d * d - r * r) / (2 * d);
  const double h = std::sqrt(std::max(nodeRadius * nodeRadius - m * m, 0.0));
  loop.startAngle = std::atan2(m - d, h);

  const double e = std::max(inset, 0.0) + nodeRadius;
  const double mEnd = (d * d + e * e - r * r) / (2 * d);
  // An inset so large that the wider circle encloses the loop gives 0 here, and the arc then ends
  // at the loop's farthest point.
  const double hEnd = std::sqrt(std::max(e * e - mEnd * mEnd, 0.0));
  const double endAngle = std::atan2(mEnd - d, -hEnd);
  // fmod keeps the sign of its first operand, so a full turn is added first to bring the arc into
  // 0 up to 2π. Without an inset it runs from about -47.6° through 90°, the outward side, over
  // about 275°.
  loop.arcAngle = std::fmod(endAngle - loop.startAngle + 2 * std::numbers::pi, 2 * std::numbers::pi);

  loop.start = loop.point(loop.startAngle);
  loop.end = loop.point(loop.startAngle + loop.arcAngle);
  return loop;
}

ChainPoint ChainSelfLoop::point(double angle) const {
  const double c = std::cos(angle), s = std::sin(angle);
  return {center.x + radius * (c * perpX + s * outwardX), center.y + radius * (c * perpY + s * outwardY)};
}

std::pair<double, double> ChainSelfLoop::tangent(double angle) const {
  const double c = std::cos(angle), s = std::sin(angle);
  return {radius * (c * outwardX - s * perpX), radius * (c * outwardY - s * perpY)};
}
