#pragma once

#include <string>

#include <QByteArray>

namespace zelvora {

// A file to save: a bare file name, one of the accepted types and the decoded contents.
struct WorkspaceExportFile {
  std::string filename;
  std::string mimeType;
  QByteArray data;

  friend bool operator==(const WorkspaceExportFile&, const WorkspaceExportFile&) = default;
};

} // namespace zelvora
