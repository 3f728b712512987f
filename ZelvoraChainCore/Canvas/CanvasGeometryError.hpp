#pragma once
// The one error of canvas geometry: an invalid drawing geometry (with a short description of what
// was wrong), an invalid graph or a viewport without finite positive dimensions.

#include <exception>
#include <string>

class CanvasGeometryError : public std::exception {
 public:
  enum class Kind { invalidGeometry, invalidGraph, invalidViewport };

  static CanvasGeometryError invalidGeometry(std::string what) { return {Kind::invalidGeometry, std::move(what)}; }
  static CanvasGeometryError invalidGraph() { return {Kind::invalidGraph, {}}; }
  static CanvasGeometryError invalidViewport() { return {Kind::invalidViewport, {}}; }

  Kind kind() const { return kind_; }
  // The payload of invalidGeometry; empty for the other kinds.
  const std::string& payload() const { return payload_; }
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  CanvasGeometryError(Kind kind, std::string payload);

  Kind kind_;
  std::string payload_;
  std::string message_;
};
