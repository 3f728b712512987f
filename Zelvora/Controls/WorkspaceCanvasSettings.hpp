#pragma once
// The canvas settings a workspace hands its graph settings panel.

#include <QString>

#include <cstdint>

struct WorkspaceCanvasSettings {
  std::int64_t angularDivisions = 8;
  QString polarAxis = QStringLiteral("right");
  bool isPolar = false;
  double curveStrength = 0;
  QString canvasFrame = QStringLiteral("on");
  QString autoFit = QStringLiteral("on");

  friend bool operator==(const WorkspaceCanvasSettings&, const WorkspaceCanvasSettings&) = default;
};
