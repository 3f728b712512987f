/*
 * Reads an icon in two passes over the same bytes, then paints it. The first pass collects the
 * class rules of the style elements, so a rule reaches shapes that stand before it in the
 * document, and it also meets any XML error before a shape is built. The second pass feeds
 * ShapeReader, which keeps a stack of painting states, one for each open supported element, and
 * adds each shape with the state in force there. Refusals leave as WorkspaceSVGError, so parse
 * gives a whole icon or none. Drawing needs only the result.
 */
#include "Kit/WorkspaceSVGIcon.hpp"

#include "Scene/SVGPath.hpp"
#include "Text/CLocaleNumber.hpp"

#include <QPainter>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>

WorkspaceSVGError::WorkspaceSVGError(Kind kind, std::string detail) : kind_(kind) {
  switch (kind) {
    case malformed:
      message_ = "The icon file is malformed";
      break;
    case unsupported:
      message_ = "The icon file uses an unsupported feature";
      break;
    case xml:
      message_ = "The icon file is not well-formed XML";
      break;
    case path:
      message_ = "The icon file has invalid path data";
      break;
  }
  if (!detail.empty()) message_ += ": " + detail;
}

namespace {

// These are passed over with everything inside them, so their content may use names outside the
// subset.
const QStringList skippedElementNames{"title", "desc", "metadata"};
const QStringList supportedElementNames{"svg", "g", "path", "polygon", "rect"};
// Checked for class rules only; an attribute or inline style with another name is not refused by
// this list.
const QStringList supportedDeclarationNames{"fill",         "fill-rule", "stroke",       "stroke-width",  "stroke-linecap",
                                            "stroke-linejoin", "opacity", "fill-opacity", "stroke-opacity"};

[[noreturn]] void fail(WorkspaceSVGError::Kind kind, const QString& detail = {}) {
  throw WorkspaceSVGError(kind, detail.toStdString());
}

QStringList piecesOf(const QString& text) {
  static const QRegularExpression separators(R"([\s,]+)");
  return text.split(separators, Qt::SkipEmptyParts);
}

// Reads the whole document with `element`, `characters` and `end` callbacks; a callback's error
// stops the read, and a document the XML reader refuses fails as `xml`.
template <typename Start, typename Characters, typename End>
void readDocument(const QByteArray& data, Start&& start, Characters&& characters, End&& end) {
  QXmlStreamReader reader(data);
  reader.setNamespaceProcessing(false);
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement:
        start(reader.qualifiedName().toString(), reader.attributes());
        break;
      case QXmlStreamReader::Characters:
        characters(reader.text().toString());
        break;
      case QXmlStreamReader::EndElement:
        end(reader.qualifiedName().toString());
        break;
      default:
        break;
    }
  }
  // atEnd also turns true on an error, so the loop alone can't tell a finished document from a
  // broken one.
  if (reader.hasError()) fail(WorkspaceSVGError::xml, reader.errorString());
}

// The painting state in force for an element.
struct Paint {
  // The defaults serve the root element; each nested one starts from a copy of its parent's state.
  bool fill = true;
  bool evenOdd = false;
  bool stroke = false;
  double strokeWidth = 1;
  Qt::PenCapStyle lineCap = Qt::FlatCap;
  Qt::PenJoinStyle lineJoin = Qt::MiterJoin;
  double opacity = 1;
  double fillOpacity = 1;
  double strokeOpacity = 1;
};

QString shortestCoordinate(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  QString text = QString::fromLatin1(buffer, result.ptr - buffer);
  // A whole number gets a fraction: 10 becomes "10.0", while "0.5" and a text with an exponent
  // stay as they are.
  if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i')) text += ".0";
  return text;
}

QPainterPath pathOf(const QString& data) {
  try {
    return SVGPath::painterPath(data.toStdString());
  } catch (const SVGPath::ParseError& error) {
    throw WorkspaceSVGError(WorkspaceSVGError::path, error.description());
  }
}

class ShapeReader {
 public:
  explicit ShapeReader(std::vector<WorkspaceSVGClassRule> rules) : classRules_(std::move(rules)) {}

  void start(const QString& name, const QXmlStreamAttributes& attributes) {
    // Counts the open elements inside a skipped one, so that its own end tag, not a nested one,
    // resumes the reading; end counts back down.
    if (metadataDepth_ > 0) {
      ++metadataDepth_;
      return;
    }
    if (skippedElementNames.contains(name)) {
      metadataDepth_ = 1;
      return;
    }
    // No state is pushed for a style element, and end pops none; the two must agree or later
    // shapes get the wrong state.
    if (name == "style") return;
    std::map<QString, QString> effective;
    // Later writes win, which gives the precedence: attributes first, then matching class rules in
    // document order, then the inline style. With an attribute fill="red", a class rule's
    // fill:none and an inline fill:blue, the shape is filled.
    for (const auto& attribute : attributes) effective[attribute.qualifiedName().toString()] = attribute.value().toString();
    const QStringList classList = effective.contains("class") ? effective["class"].split(QRegularExpression(R"(\s+)"), Qt::SkipEmptyParts)
                                                              : QStringList();
    for (const auto& rule : classRules_) {
      if (std::none_of(classList.begin(), classList.end(), [&](const QString& c) { return rule.names.contains(c); })) continue;
      for (const auto& [property, value] : rule.declarations) effective[property] = value;
    }
    if (auto style = effective.find("style"); style != effective.end())
      for (const auto& [property, value] : WorkspaceSVGIcon::parseDeclarations(style->second)) effective[property] = value;

    if (!supportedElementNames.contains(name)) fail(WorkspaceSVGError::unsupported, "element " + name);
    // Tested after the merge, so a transform in an inline style is refused as well. Ignoring it
    // would misplace the shape.
    if (effective.contains("transform")) fail(WorkspaceSVGError::unsupported, "transform");

    Paint paint = paints_.empty() ? Paint{} : paints_.back();
    for (const auto& [property, value] : effective) {
      if (property == "fill") paint.fill = value != "none";
      else if (property == "fill-rule") paint.evenOdd = value == "evenodd";
      else if (property == "stroke") paint.stroke = value != "none";
      else if (property == "stroke-width") paint.strokeWidth = WorkspaceSVGIcon::parseNumber(value);
      else if (property == "stroke-linecap") paint.lineCap = lineCap(value);
      else if (property == "stroke-linejoin") paint.lineJoin = lineJoin(value);
      else if (property == "opacity") paint.opacity *= WorkspaceSVGIcon::parseNumber(value);
      else if (property == "fill-opacity") paint.fillOpacity = WorkspaceSVGIcon::parseNumber(value);
      else if (property == "stroke-opacity") paint.strokeOpacity = WorkspaceSVGIcon::parseNumber(value);
    }
    // Pushed even for shapes, since end pops one state for each supported element.
    paints_.push_back(paint);

    if (name == "svg") {
      QList<double> numbers;
      for (const auto& piece : piecesOf(effective["viewBox"])) numbers.push_back(WorkspaceSVGIcon::parseNumber(piece));
      // Exactly four numbers with positive sides, and only once: a nested svg is refused because
      // viewBox_ is already set. Without a viewBox attribute the list is empty and fails too. draw
      // divides by both sides.
      if (numbers.size() != 4 || !(numbers[2] > 0) || !(numbers[3] > 0) || viewBox_)
        fail(WorkspaceSVGError::malformed, "view box");
      viewBox_ = QRectF(numbers[0], numbers[1], numbers[2], numbers[3]);
    } else if (name == "path") {
      if (!effective.contains("d")) fail(WorkspaceSVGError::malformed, "path without d");
      append(pathOf(effective["d"]), paint);
    } else if (name == "polygon") {
      QList<double> numbers;
      for (const auto& piece : piecesOf(effective["points"])) numbers.push_back(WorkspaceSVGIcon::parseNumber(piece));
      // Three points make the smallest polygon; "0,0 10,0 5,8" becomes "M0.0 0.0 L10.0 0.0 L5.0
      // 8.0 Z" and goes through the same reader as a path.
      if (numbers.size() < 6 || numbers.size() % 2 != 0) fail(WorkspaceSVGError::malformed, "polygon points");
      QStringList commands;
      for (qsizetype i = 0; i < numbers.size(); i += 2)
        commands << QString(i == 0 ? "M" : "L") + shortestCoordinate(numbers[i]) + " " + shortestCoordinate(numbers[i + 1]);
      append(pathOf(commands.join(' ') + " Z"), paint);
    } else if (name == "rect") {
      if (effective.contains("rx") || effective.contains("ry")) fail(WorkspaceSVGError::unsupported, "rounded rectangle");
      if (!effective.contains("width") || !effective.contains("height")) fail(WorkspaceSVGError::malformed, "rect size");
      const double width = WorkspaceSVGIcon::parseNumber(effective["width"]);
      const double height = WorkspaceSVGIcon::parseNumber(effective["height"]);
      if (width < 0 || height < 0) fail(WorkspaceSVGError::malformed, "negative rect");
      const double x = WorkspaceSVGIcon::parseNumber(effective.contains("x") ? effective["x"] : "0");
      const double y = WorkspaceSVGIcon::parseNumber(effective.contains("y") ? effective["y"] : "0");
      QPainterPath path;
      // A rect with a zero side is accepted but adds an element with an empty path.
      if (width > 0 && height > 0) path.addRect(x, y, width, height);
      append(path, paint);
    }
  }

  void end(const QString& name) {
    if (metadataDepth_ > 0) {
      --metadataDepth_;
      return;
    }
    if (name == "style") return;
    if (!paints_.empty()) paints_.pop_back();
  }

  WorkspaceSVGIcon result() {
    // A root other than svg, such as a lone path, gets this far and is refused here. The elements
    // are moved out, so this is called once, after the read.
    if (!viewBox_) fail(WorkspaceSVGError::malformed, "no svg root with a view box");
    return {*viewBox_, std::move(elements_)};
  }

 private:
  static Qt::PenCapStyle lineCap(const QString& value) {
    if (value == "butt") return Qt::FlatCap;
    if (value == "round") return Qt::RoundCap;
    if (value == "square") return Qt::SquareCap;
    fail(WorkspaceSVGError::malformed, "line cap " + value);
  }
  static Qt::PenJoinStyle lineJoin(const QString& value) {
    if (value == "miter") return Qt::MiterJoin;
    if (value == "round") return Qt::RoundJoin;
    if (value == "bevel") return Qt::BevelJoin;
    fail(WorkspaceSVGError::malformed, "line join " + value);
  }

  void append(const QPainterPath& path, const Paint& paint) {
    WorkspaceSVGIcon::Element element{path, paint.fill, paint.evenOdd, std::nullopt, paint.opacity, paint.fillOpacity,
                                      paint.strokeOpacity};
    // The miter limit is fixed at 10; a file's own is not read.
    if (paint.stroke) element.stroke = WorkspaceSVGIcon::Stroke{paint.strokeWidth, paint.lineCap, paint.lineJoin, 10};
    elements_.push_back(std::move(element));
  }

  std::vector<WorkspaceSVGClassRule> classRules_;
  std::optional<QRectF> viewBox_;
  std::vector<WorkspaceSVGIcon::Element> elements_;
  std::vector<Paint> paints_;
  int metadataDepth_ = 0;
};

// Skips the same elements as ShapeReader, so a style inside metadata adds no rules.
std::vector<WorkspaceSVGClassRule> readStyleRules(const QByteArray& data) {
  std::vector<WorkspaceSVGClassRule> rules;
  // Holds a value only between a style's start and end tags, which makes it the flag for being
  // inside one.
  std::optional<QString> text;
  int metadataDepth = 0;
  readDocument(
      data,
      [&](const QString& name, const QXmlStreamAttributes& attributes) {
        if (metadataDepth > 0) {
          ++metadataDepth;
          return;
        }
        if (skippedElementNames.contains(name)) {
          metadataDepth = 1;
          return;
        }
        if (text) fail(WorkspaceSVGError::unsupported, "element inside a style");
        if (name != "style") return;
        if (attributes.hasAttribute("type") && attributes.value("type") != u"text/css")
          fail(WorkspaceSVGError::unsupported, "style type");
        text = QString();
      },
      [&](const QString& characters) {
        if (text) *text += characters;
      },
      [&](const QString& name) {
        if (metadataDepth > 0) {
          --metadataDepth;
          return;
        }
        if (name == "style" && text) {
          const QString sheet = std::move(*text);
          text.reset();
          for (auto& rule : WorkspaceSVGIcon::parseClassRules(sheet)) rules.push_back(std::move(rule));
        }
      });
  return rules;
}

}  // namespace

WorkspaceSVGIcon WorkspaceSVGIcon::parse(const QByteArray& data) {
  ShapeReader shapes(readStyleRules(data));
  readDocument(
      data, [&](const QString& name, const QXmlStreamAttributes& attributes) { shapes.start(name, attributes); },
      [](const QString&) {}, [&](const QString& name) { shapes.end(name); });
  return shapes.result();
}

std::vector<WorkspaceSVGClassRule> WorkspaceSVGIcon::parseClassRules(const QString& source) {
  static const QRegularExpression comments(R"(/\*[\s\S]*?\*/)");
  static const QRegularExpression ruleBlocks(R"(([^{}]+)\{([^{}]*)\})");
  static const QRegularExpression classSelector(R"(^\.[A-Za-z_][A-Za-z0-9_-]*$)");
  QString text = source;
  text.remove(comments);
  std::vector<WorkspaceSVGClassRule> rules;
  qsizetype cursor = 0;
  for (auto matches = ruleBlocks.globalMatch(text); matches.hasNext();) {
    const auto match = matches.next();
    // The pattern finds only innermost blocks, so whatever it steps over must be blank. In "@media
    // print {.a{fill:none}}" the match is ".a{fill:none}", and the "@media print {" before it is
    // refused as stray text.
    if (!text.mid(cursor, match.capturedStart() - cursor).trimmed().isEmpty()) fail(WorkspaceSVGError::unsupported, "stray text");
    WorkspaceSVGClassRule rule;
    for (const auto& piece : match.captured(1).split(u',', Qt::SkipEmptyParts)) {
      const QString selector = piece.trimmed();
      if (!classSelector.match(selector).hasMatch()) fail(WorkspaceSVGError::unsupported, "selector " + selector);
      // Stored without the dot, to compare directly with the class attribute: ".a, .b" gives a and
      // b.
      rule.names.insert(selector.mid(1));
    }
    if (rule.names.empty()) fail(WorkspaceSVGError::malformed, "no class selector");
    rule.declarations = parseDeclarations(match.captured(2));
    for (const auto& [property, value] : rule.declarations)
      if (!supportedDeclarationNames.contains(property)) fail(WorkspaceSVGError::unsupported, "property " + property);
    rules.push_back(std::move(rule));
    cursor = match.capturedEnd();
  }
  if (!text.mid(cursor).trimmed().isEmpty()) fail(WorkspaceSVGError::unsupported, "stray text");
  return rules;
}

std::map<QString, QString> WorkspaceSVGIcon::parseDeclarations(const QString& block) {
  std::map<QString, QString> declarations;
  for (const auto& raw : block.split(u';', Qt::SkipEmptyParts)) {
    const QString piece = raw.trimmed();
    if (piece.isEmpty()) continue;
    const qsizetype colon = piece.indexOf(u':');
    QStringList parts;
    if (colon < 0) {
      parts << piece;
    } else {
      // Only the first colon splits, and an empty side adds no part, so "fill:" and ":none" both
      // fail the count of two.
      if (colon > 0) parts << piece.left(colon);
      if (colon + 1 < piece.size()) parts << piece.mid(colon + 1);
    }
    if (parts.size() != 2) fail(WorkspaceSVGError::malformed, "declaration " + piece);
    const QString name = parts[0].trimmed(), value = parts[1].trimmed();
    if (name.isEmpty() || value.isEmpty()) fail(WorkspaceSVGError::malformed, "declaration " + piece);
    // Precedence here rests on order alone, so a marker that would overturn it is refused.
    if (value.contains(u'!')) fail(WorkspaceSVGError::unsupported, "importance marker");
    declarations[name] = value;
  }
  return declarations;
}

double WorkspaceSVGIcon::parseNumber(const QString& text) {
  const auto value = CLocaleNumber::parseDouble(text.toStdString());
  // Infinity and NaN are refused here, so the range checks of the callers compare only finite
  // numbers.
  if (!value || !std::isfinite(*value)) fail(WorkspaceSVGError::malformed, "number " + text);
  return *value;
}

void WorkspaceSVGIcon::draw(QPainter& painter, const QRectF& frame, const QColor& foreground) const {
  // The smaller ratio keeps the whole view box inside: 24 by 24 into 48 by 32 gives min(2, 1.333),
  // a 32 by 32 drawing set in by 8 on the left and right.
  const double scale = std::min(frame.width() / viewBox.width(), frame.height() / viewBox.height());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(frame.x() + (frame.width() - viewBox.width() * scale) / 2,
                    frame.y() + (frame.height() - viewBox.height() * scale) / 2);
  painter.scale(scale, scale);
  // The last transform applies first to a point: the view box's origin goes to zero, then comes
  // the scale, then the move into the frame.
  painter.translate(-viewBox.x(), -viewBox.y());
  // setOpacity replaces the painter's value, so the caller's opacity is read once before the loop
  // and multiplied in each time.
  const double baseOpacity = painter.opacity();
  for (const auto& element : elements) {
    if (element.fill) {
      // The fill rule belongs to the path, and draw is const, so it is set on a copy.
      QPainterPath path = element.path;
      path.setFillRule(element.evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
      painter.setOpacity(element.opacity * element.fillOpacity * baseOpacity);
      painter.fillPath(path, foreground);
    }
    if (element.stroke) {
      QPen pen(foreground, element.stroke->lineWidth, Qt::SolidLine, element.stroke->lineCap, element.stroke->lineJoin);
      // The limit is a ratio of miter length to line width; the pen measures from the join point.
      pen.setMiterLimit(element.stroke->miterLimit / 2);
      painter.setOpacity(element.opacity * element.strokeOpacity * baseOpacity);
      painter.strokePath(element.path, pen);
    }
  }
  painter.restore();
}
