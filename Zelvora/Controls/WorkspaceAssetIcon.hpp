#pragma once
// A small icon of the workspace screens read from "assets/svgs/<name>.svg" of the application's
// native resources folder. One element id may pick out the `path` elements of one layer, so that
// one file supplies several separately moving layers. Drawn fitted into the widget keeping its
// aspect ratio, either as a template (its coverage filled with the foreground colour) or in the
// file's own colours. Images are cached for the whole process by file path and element id; a
// file that cannot be read or drawn shows nothing and is tried again on the next paint.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QSvgRenderer;

class WorkspaceAssetIcon : public QWidget {
 public:
  enum class RenderingMode { asTemplate, original };

  explicit WorkspaceAssetIcon(QString name, std::optional<QString> elementID = std::nullopt,
                              RenderingMode renderingMode = RenderingMode::asTemplate, QWidget* parent = nullptr);

  const QString& name() const { return name_; }
  const std::optional<QString>& elementID() const { return elementID_; }
  RenderingMode renderingMode() const { return renderingMode_; }

  // The template tint; the palette's window text colour when none is set.
  void setForeground(std::optional<QColor> color);
  QColor foreground() const;
  // Draws the colours inverted (an original-colour badge in the dark appearance).
  void setInverted(bool inverted);
  // Turns the drawing about the widget's centre and moves it, in points, without changing the
  // widget's geometry.
  void setRotation(double degrees);
  double rotation() const { return rotation_; }
  void setOffset(QPointF offset);
  QPointF offset() const { return offset_; }
  // The resources folder read from; the process-wide one when none is set.
  void setNativeResources(std::optional<QString> folder);

  // The folder every icon reads from unless it has its own: the one set here, or else the main
  // bundle's native resources.
  static void setNativeResourcesFolder(const QString& folder);
  static QString nativeResourcesFolder();
  // "<folder>/assets/svgs/<name>.svg".
  static QString svgPath(const QString& nativeResources, const QString& name);
  // The image of a file (one element id's paths only, when given), from the cache or read now;
  // nothing when the file cannot be read or drawn.
  static std::shared_ptr<QSvgRenderer> image(const QString& path, const std::optional<QString>& elementID);
  static bool isCached(const QString& path, const std::optional<QString>& elementID);

  // Keeps only the `path` elements whose id is exactly `elementID`; other elements stay. The
  // input unchanged when it does not parse.
  static QByteArray isolateElement(const QByteArray& bytes, const QString& elementID);
  // A shape with a fill opacity of exactly 0 and no stroke in force is drawn with opacity 0
  // instead, so that no renderer draws its fill at all. Documents with style sheets or inline
  // styles on the shape or its ancestors are left as they are.
  static QByteArray clearZeroFillOpacity(const QByteArray& bytes);

  QSize sizeHint() const override { return {15, 15}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString name_;
  std::optional<QString> elementID_;
  RenderingMode renderingMode_;
  std::optional<QColor> foreground_;
  std::optional<QString> nativeResources_;
  bool inverted_ = false;
  double rotation_ = 0;
  QPointF offset_;
  // The last tinted or inverted image and what it was drawn from: the icons over a canvas are
  // painted again at every frame of a zoom, and rendering the file anew cost about as much as the
  // rest of their paint.
  struct Tinted {
    std::shared_ptr<QSvgRenderer> renderer;
    QSizeF size;
    double scale = 0;
    QColor foreground;
    bool inverted = false;
    QImage image;
  };
  std::optional<Tinted> tinted_;
};
