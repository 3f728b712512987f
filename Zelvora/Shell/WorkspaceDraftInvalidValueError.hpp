#pragma once
// The failure of a workspace draft asked of a model that lacks part of what the draft holds (its
// document, library or view preferences): nothing is written.

#include <stdexcept>

class WorkspaceDraftInvalidValueError : public std::runtime_error {
 public:
  WorkspaceDraftInvalidValueError() : std::runtime_error("The data couldn’t be written because it isn’t in the correct format.") {}
};
