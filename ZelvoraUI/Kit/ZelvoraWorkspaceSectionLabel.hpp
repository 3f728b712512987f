#pragma once
// An upper-case section caption: Menlo 11.52 bold, tracking 0.92, in muted ink.

#include <QLabel>

class ZelvoraWorkspaceSectionLabel : public QLabel {
 public:
  explicit ZelvoraWorkspaceSectionLabel(const QString& text, QWidget* parent = nullptr);
};
