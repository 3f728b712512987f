#pragma once

#include <exception>

namespace zelvora {

// Stored data that reads as JSON but cannot stand as the record it claims to be.
class DataCorruptError : public std::exception {
public:
  const char* what() const noexcept override { return "The data could not be read because it is not in the correct format."; }
};

} // namespace zelvora
