/*
 * Builds each preset appearance once, on first use, and hands out a reference to it.
 */
#include "Controls/WorkspaceSelectAppearance.hpp"

const WorkspaceSelectAppearance& WorkspaceSelectAppearance::compact() {
  // Values are matched to the struct's members by position, so their order must follow the
  // declaration.
  static const WorkspaceSelectAppearance appearance{
      38, 13.12, 13, 37, 12, QStringLiteral("chevron2"), std::nullopt, true, 6, 13.12, false};
  return appearance;
}

const WorkspaceSelectAppearance& WorkspaceSelectAppearance::field() {
  static const WorkspaceSelectAppearance appearance{42,   13.76, 12, 41, 17, QStringLiteral("select-chevron"),
                                                    QStringLiteral("select-chevron-dark"), false, 6, std::nullopt, true};
  return appearance;
}
