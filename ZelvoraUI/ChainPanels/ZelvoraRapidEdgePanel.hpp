#pragma once
// The floating panel of rapid edge entry, 164 by 158 points: "Source node" above the caller's
// source view, an error line under it when there is one, and the caller's close control in the
// top trailing corner, `closeInset` points (trailing, top) from it.

#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

class ZelvoraRapidEdgePanel : public QWidget {
 public:
  ZelvoraRapidEdgePanel(const QString& error, const std::function<QWidget*()>& source, const std::function<QWidget*()>& close,
                        QWidget* parent = nullptr, QPoint closeInset = QPoint(12, 12));

  QLabel* errorLine() const { return error_; }
  QWidget* closeControl() const { return close_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* error_ = nullptr;
  QWidget* close_;
  QPoint closeInset_;
};
