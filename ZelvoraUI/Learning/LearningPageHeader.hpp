#pragma once
// The head of a learning page, 20 points between its items: an optional caption, the title in
// Helvetica 60 bold, an optional lede in Helvetica 16 secondary ink, and a 2-point accent rule as
// wide as the column with 4 more points above it.

#include <QWidget>

#include <optional>

class LearningPageHeader : public QWidget {
 public:
  // The caption, when given, goes first and is owned by the header. The lede's lines stand
  // `ledeLineSpacing` points further apart than the font's own.
  LearningPageHeader(QWidget* caption, const QString& title, const std::optional<QString>& lede,
                     double ledeLineSpacing = 0, QWidget* parent = nullptr);
};
