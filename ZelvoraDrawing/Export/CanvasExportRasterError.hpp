#pragma once
// Why a raster export failed: an English sentence the export sheet shows unchanged. Stands in for
// the export domain's error until that domain exists in the application core.

#include <exception>
#include <string>

class CanvasExportRasterError : public std::exception {
 public:
  explicit CanvasExportRasterError(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};
