#pragma once
// Why a scene cannot be prepared: a paint kind other than the four, or invalid geometry (a filter,
// reveal or gradient that breaks its rules). missingGeometry is the canvas view's.

#include <exception>
#include <string>

class CanvasSceneError : public std::exception {
 public:
  enum class Kind { unknownPaintKind, invalidGeometry, missingGeometry };

  static CanvasSceneError unknownPaintKind(std::string kind) { return {Kind::unknownPaintKind, std::move(kind)}; }
  static CanvasSceneError invalidGeometry() { return {Kind::invalidGeometry, {}}; }
  static CanvasSceneError missingGeometry() { return {Kind::missingGeometry, {}}; }

  Kind kind() const { return kind_; }
  // The offending kind of unknownPaintKind.
  const std::string& paintKind() const { return paintKind_; }
  const char* what() const noexcept override;

 private:
  CanvasSceneError(Kind kind, std::string paintKind) : kind_(kind), paintKind_(std::move(paintKind)) {}

  Kind kind_;
  std::string paintKind_;
};

inline const char* CanvasSceneError::what() const noexcept {
  switch (kind_) {
    case Kind::unknownPaintKind:
      return "unknownPaintKind";
    case Kind::invalidGeometry:
      return "invalidGeometry";
    case Kind::missingGeometry:
      return "missingGeometry";
  }
  return "";
}
