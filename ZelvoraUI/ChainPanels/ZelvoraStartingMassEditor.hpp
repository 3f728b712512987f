#pragma once
// The card that edits one state's starting mass: its name in bold, the input (34 high) and the
// slider (14 high), padded 10 on the surface colour inside a 1-point square border.

#include <QString>
#include <QWidget>

#include <functional>

class ZelvoraStartingMassEditor : public QWidget {
 public:
  ZelvoraStartingMassEditor(const QString& name, const std::function<QWidget*()>& input, const std::function<QWidget*()>& slider,
                            QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
