#pragma once

#include <exception>
#include <string>

namespace zelvora {

// The refusal of an export: the export sheet throws it when its preparation carries a message,
// the raster export for an image it cannot make. Its message is shown as it is.
class WorkspaceExportError : public std::exception {
public:
  enum class Case { invalid };

  static WorkspaceExportError invalid(std::string message) { return WorkspaceExportError(std::move(message)); }

  Case errorCase() const { return Case::invalid; }
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

  friend bool operator==(const WorkspaceExportError&, const WorkspaceExportError&) = default;

private:
  explicit WorkspaceExportError(std::string message) : message_(std::move(message)) {}

  std::string message_;
};

} // namespace zelvora
