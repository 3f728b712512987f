#pragma once
// A workspace icon read from a small subset of SVG: a view box and ready-made paths with fill,
// stroke and opacity. Colours in the file are never used: fill and stroke only say whether a
// shape is filled or stroked. Styles come from class rules of "style" elements, plain
// attributes and inline "style" values.

#include <QByteArray>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>

#include <exception>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Why an icon document was refused: malformed input, or valid input outside the subset; the XML
// reader's and the path reader's own errors come through as `xml` and `path`.
class WorkspaceSVGError : public std::exception {
 public:
  enum Kind { malformed, unsupported, xml, path };

  WorkspaceSVGError(Kind kind, std::string detail);
  Kind kind() const { return kind_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  Kind kind_;
  std::string message_;
};

struct WorkspaceSVGClassRule {
  std::set<QString> names;
  std::map<QString, QString> declarations;
  friend bool operator==(const WorkspaceSVGClassRule&, const WorkspaceSVGClassRule&) = default;
};

struct WorkspaceSVGIcon {
  struct Stroke {
    double lineWidth = 1;
    Qt::PenCapStyle lineCap = Qt::FlatCap;
    Qt::PenJoinStyle lineJoin = Qt::MiterJoin;
    double miterLimit = 10;
    friend bool operator==(const Stroke&, const Stroke&) = default;
  };

  struct Element {
    QPainterPath path;
    bool fill = true;
    bool evenOdd = false;
    std::optional<Stroke> stroke;
    double opacity = 1;
    double fillOpacity = 1;
    double strokeOpacity = 1;
  };

  QRectF viewBox;
  std::vector<Element> elements;

  // Throws WorkspaceSVGError.
  static WorkspaceSVGIcon parse(const QByteArray& data);
  static std::vector<WorkspaceSVGClassRule> parseClassRules(const QString& text);
  static std::map<QString, QString> parseDeclarations(const QString& block);
  // One C-locale floating-point literal, nothing around it, finite.
  static double parseNumber(const QString& text);

  // Draws the elements in `foreground`, scaled uniformly into `frame` and centred.
  void draw(QPainter& painter, const QRectF& frame, const QColor& foreground) const;
};
