#pragma once

#include <exception>
#include <string>

namespace zelvora {

// The refusal of a native export service request; its description reaches the requester as it is.
class WorkspaceExportServiceError : public std::exception {
public:
  explicit WorkspaceExportServiceError(std::string description) : description_(std::move(description)) {}

  const std::string& description() const { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

  friend bool operator==(const WorkspaceExportServiceError&, const WorkspaceExportServiceError&) = default;

private:
  std::string description_;
};

} // namespace zelvora
