#pragma once
// The rapid-edge source badge: the state's name in bold Helvetica (20 points unless given) inside a
// 68-point ring of width 2, both in the accent colour while replacing and in ink otherwise.

#include <QString>
#include <QWidget>

class ZelvoraRapidEdgeSourceLabel : public QWidget {
 public:
  ZelvoraRapidEdgeSourceLabel(QString name, bool replacing, QWidget* parent = nullptr, double fontSize = 20);

  const QString& name() const { return name_; }
  double fontSize() const { return fontSize_; }
  QColor color() const;
  QSize sizeHint() const override { return {68, 68}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString name_;
  bool replacing_;
  double fontSize_;
};
