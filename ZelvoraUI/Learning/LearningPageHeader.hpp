#pragma once
// The head of a learning page, 20 points between its items: an optional caption, the title in
// Helvetica 60 bold, an optional lede in Helvetica 16 secondary ink, and a 2-point accent rule as
// wide as the column with 4 more points above it.

#include <QWidget>

#include <optional>

class LearningPageHeader : public QWidget {
 public:
  // The caption, when given, goes first and is owned by the header.
  LearningPageHeader(QWidget* caption, const QString& title, const std::optional<QString>& lede,
                     QWidget* parent = nullptr);
};
