#pragma once
// A text owned elsewhere that a view shows and may write: `get` reads the owner's value, `set`
// hands an edit back. A constant binding shows a fixed text and drops every write.

#include <QString>

#include <functional>

struct ZelvoraTextBinding {
  std::function<QString()> get;
  std::function<void(const QString&)> set;

  static ZelvoraTextBinding constant(QString text) {
    return {[text = std::move(text)] { return text; }, [](const QString&) {}};
  }
};
