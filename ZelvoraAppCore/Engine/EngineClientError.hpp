/*
 * Carries one of six failure cases as a C++ exception, together with a text kept beside the case.
 * A thrower picks the case through its static factory; a handler asks as<T>() for the case it can
 * treat and falls back to description(). Both what() and description() read the same stored
 * string, so what they return is valid only while the error object lives.
 */
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <variant>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// The error of the engine connection; its description is its only text.
class EngineClientError : public std::exception {
public:
  struct MissingHelper {
    std::filesystem::path url;
    friend bool operator==(const MissingHelper&, const MissingHelper&) = default;
  };
  struct ProcessFailed {
    std::int32_t status = 0;
    std::string diagnostics;
    friend bool operator==(const ProcessFailed&, const ProcessFailed&) = default;
  };
  struct Transport {
    std::string text;
    friend bool operator==(const Transport&, const Transport&) = default;
  };
  struct InvalidResponse {
    std::string text;
    friend bool operator==(const InvalidResponse&, const InvalidResponse&) = default;
  };
  struct EngineFailure {
    std::string engine;
    EngineJSON detail;
    friend bool operator==(const EngineFailure&, const EngineFailure&) = default;
  };
  struct UnsupportedOperation {
    std::string text;
    friend bool operator==(const UnsupportedOperation&, const UnsupportedOperation&) = default;
  };
  using Case = std::variant<MissingHelper, ProcessFailed, Transport, InvalidResponse, EngineFailure,
                            UnsupportedOperation>;

  explicit EngineClientError(Case value);

  static EngineClientError missingHelper(std::filesystem::path url);
  static EngineClientError processFailed(std::int32_t status, std::string diagnostics);
  static EngineClientError transport(std::string text);
  static EngineClientError invalidResponse(std::string text);
  static EngineClientError engineFailure(std::string engine, EngineJSON detail);
  static EngineClientError unsupportedOperation(std::string text);

  const Case& value() const { return value_; }
  // Gives null when the error holds another case, so callers test the pointer first, as forPerson
  // does for EngineFailure. The pointer leads into this error and must not outlive it.
  template <typename T> const T* as() const { return std::get_if<T>(&value_); }

  const std::string& description() const { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

  // Only the cases are compared; the description takes no part. Two EngineFailure errors compare
  // their detail by the rules of EngineJSON, where canonically equivalent strings are equal.
  friend bool operator==(const EngineClientError& lhs, const EngineClientError& rhs) {
    return lhs.value_ == rhs.value_;
  }

private:
  Case value_;
  std::string description_;
};

} // namespace zelvora
