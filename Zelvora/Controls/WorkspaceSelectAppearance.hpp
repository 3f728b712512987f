#pragma once
// The metrics of a workspace select, in points: the compact one of the simulation end condition
// and the field of the builder parameters.

#include <QString>

#include <optional>

struct WorkspaceSelectAppearance {
  double height = 42;
  double fontSize = 13.76;
  double leadingInset = 12;
  double trailingInset = 41;
  double chevronInset = 17;
  QString chevronAsset;
  std::optional<QString> darkChevronAsset;
  bool templateChevron = false;
  double cornerRadius = 6;
  std::optional<double> lineHeight;
  bool hasFieldShadow = true;

  static const WorkspaceSelectAppearance& compact();
  static const WorkspaceSelectAppearance& field();
  // The chevron's icon in the dark or the light appearance.
  QString chevron(bool isDark) const { return isDark && darkChevronAsset ? *darkChevronAsset : chevronAsset; }

  friend bool operator==(const WorkspaceSelectAppearance&, const WorkspaceSelectAppearance&) = default;
};
