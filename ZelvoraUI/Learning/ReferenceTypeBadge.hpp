#pragma once
// The circled roman numeral that marks a Reference section's type: I critical, II important,
// III extras; any other type has no badge.

#include <optional>
#include <string>

#include <QWidget>

#include "Kit/ZelvoraPalette.hpp"

class ReferenceTypeBadge : public QWidget {
 public:
  struct Mark {
    std::string numeral;
    ZelvoraAppearanceColor color;
  };

  // A compact badge is 20 points square with a 1.5-point ring, a regular one 25 with 2.
  explicit ReferenceTypeBadge(std::string type, bool compact = false, QWidget* parent = nullptr);

  const std::string& type() const { return type_; }
  bool compact() const { return compact_; }
  static std::optional<Mark> mark(const std::string& type);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double side() const { return compact_ ? 20 : 25; }

  std::string type_;
  bool compact_;
};
