#pragma once

#include <exception>
#include <string>

namespace zelvora {

// The one error of the chain library store; its message is what the user sees.
class ChainLibraryError : public std::exception {
public:
  enum class Case {
    nameConflict,
    storageUnavailable,
    corruptLibrary,
    nameRequired,
    invalidChain,
    chainTooLarge,
    libraryTooLarge,
    entryLimit,
    revisionConflict,
    invalidProbabilityDisplay,
    idUnavailable,
  };

  // The cases that carry a text.
  static ChainLibraryError nameConflict(std::string name);
  static ChainLibraryError storageUnavailable(std::string detail);
  static ChainLibraryError corruptLibrary(std::string detail);
  // The cases without one.
  explicit ChainLibraryError(Case errorCase);

  Case errorCase() const { return case_; }
  // The submitted name or the detail; empty for the cases without text.
  const std::string& payload() const { return payload_; }
  // The snake-case name of the case ("name_conflict").
  std::string code() const;
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

  // The same case with canonically equivalent texts.
  friend bool operator==(const ChainLibraryError& lhs, const ChainLibraryError& rhs);

private:
  ChainLibraryError(Case errorCase, std::string payload);

  Case case_;
  std::string payload_;
  std::string message_;
};

} // namespace zelvora
