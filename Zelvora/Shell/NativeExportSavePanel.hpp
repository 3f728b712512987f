#pragma once
// The save panel of the export bridge, behind a seam so tests answer it themselves. The standard
// panel is a file dialog, shown as a sheet on the given window or standalone without one.

#include <qcoro/qcorotask.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QWidget;

class NativeExportSavePanel {
 public:
  struct Request {
    std::string filename;                              // put into the name field
    std::string mimeType;                              // the one type allowed
    std::optional<std::filesystem::path> startFolder;  // none: the dialog's own choice
    QWidget* window = nullptr;                         // the sheet's window; none: standalone
  };

  virtual ~NativeExportSavePanel() = default;
  // The file the user chose, or nothing when they cancelled.
  virtual QCoro::Task<std::optional<std::filesystem::path>> choose(Request request) = 0;

  static std::shared_ptr<NativeExportSavePanel> standard();
};
