#pragma once
// One named workspace icon, drawn in the foreground colour, scaled uniformly into the widget and
// centred. Icons are read once per process from the resource bundle; a name outside the set, or a
// file that cannot be read or parsed, draws nothing.

#include "Kit/WorkspaceSVGIcon.hpp"

#include <QColor>
#include <QDir>
#include <QWidget>

#include <array>
#include <map>
#include <optional>

class ZelvoraWorkspaceAssetIcon : public QWidget {
 public:
  static constexpr std::array<const char*, 19> iconNames{
      "gear",    "paintbrush", "info",      "external",  "cross",     "cross2",   "arrow",   "routing-auto", "routing-straight",
      "warning", "chevron2",   "histogram", "seed",      "stopwatch", "darkmode", "cycle",   "checkmark2",   "shuffle",
      "chevron.down"};

  explicit ZelvoraWorkspaceAssetIcon(QString name, QWidget* parent = nullptr);

  const QString& name() const { return name_; }
  // The colour drawn with; the palette's window text colour when none is set.
  void setForeground(std::optional<QColor> color);
  QColor foreground() const;
  // Turns the drawing about the widget's centre.
  void setRotation(double degrees);
  double rotation() const { return rotation_; }

  // The icons of the bundle, read on first use.
  static const std::map<QString, WorkspaceSVGIcon>& iconTable();
  // The icons of the names that a bundle folder holds and that parse.
  static std::map<QString, WorkspaceSVGIcon> loadIcons(const QDir& bundle);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString name_;
  std::optional<QColor> foreground_;
  double rotation_ = 0;
};
