#pragma once

#include <optional>
#include <string>

#include <QByteArray>

namespace zelvora {

// A finished export file offered to the export views.
struct WorkspaceExportArtifact {
  QByteArray data;
  std::optional<std::string> filename;
  std::string mimeType;

  friend bool operator==(const WorkspaceExportArtifact&, const WorkspaceExportArtifact&) = default;
};

} // namespace zelvora
