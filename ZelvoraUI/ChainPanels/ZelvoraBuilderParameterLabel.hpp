#pragma once
// The caption of a builder form parameter: its title, or "title (variable)" with the variable in
// the math italic face; the other runs in Times New Roman when serif, else Helvetica, all in the
// secondary ink, at its ideal size (never truncated or wrapped).

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class ZelvoraBuilderParameterLabel : public QWidget {
 public:
  struct Run {
    QString text;
    QFont font;
  };

  ZelvoraBuilderParameterLabel(const QString& title, std::optional<QString> variable, bool serif, double size,
                               QWidget* parent = nullptr);

  const std::vector<Run>& runs() const { return runs_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<Run> runs_;
};
