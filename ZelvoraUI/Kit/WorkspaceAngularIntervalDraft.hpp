#pragma once
// The text of the angle-interval field while it is typed, and the division count it gives.

#include <QString>

#include <cstdint>
#include <optional>

struct WorkspaceAngularIntervalDraft {
  struct Edit {
    std::int64_t value = 0;
    bool isFirstEdit = false;
    friend bool operator==(const Edit&, const Edit&) = default;
  };

  QString text;
  bool editing = false;

  // ASCII digits only, fitting 64 bits, at least 3.
  static std::optional<std::int64_t> parseDivisions(const QString& text);
  // "360^\circ / n = x^\circ", x = 360 / n to three decimals without trailing zeros.
  static std::optional<QString> equationLatex(const QString& text);
  // Takes the typed text; a foreign character puts the current count back. An edit only for a new
  // valid count.
  std::optional<Edit> applyText(const QString& typed, std::int64_t current);
  // The field stopped editing: an unusable text gives way to the current count.
  void endEditing(std::int64_t current);
};
