#pragma once
// The kit's chrome over a workspace canvas: the graph summary with the self-loop display choice,
// the trailing column of canvas actions, the "Builder" button and the leading column around it.
// They own no model: values come in, clicks leave through callbacks.

#include <QWidget>

#include <functional>

class QAbstractButton;

class ZelvoraWorkspaceCanvasSummary : public QWidget {
 public:
  struct Counts {
    long long selfLoopCount = 0;
    long long visibleEdgeCount = 0;
    long long stateCount = 0;
    QString mode;
    QString selfLoopDisplay;
  };

  ZelvoraWorkspaceCanvasSummary(const Counts& counts, std::function<void(const QString&)> onSelfLoopChange,
                                QWidget* extra = nullptr, QWidget* parent = nullptr);
  // The Show, Dim and Hide buttons.
  const QList<QAbstractButton*>& displayButtons() const { return displayButtons_; }
  // The text of each line, for reading back.
  QStringList lines() const;

 private:
  QList<QAbstractButton*> displayButtons_;
};

class ZelvoraWorkspaceCanvasTopActions : public QWidget {
 public:
  struct Actions {
    std::function<void()> onClear, onExport, onSettings, onFit, onColors;
    QWidget* settingsContent = nullptr;
    QWidget* colorsContent = nullptr;
  };
  explicit ZelvoraWorkspaceCanvasTopActions(Actions actions, QWidget* parent = nullptr);
};

class ZelvoraWorkspaceBuilderButton : public QWidget {
 public:
  explicit ZelvoraWorkspaceBuilderButton(std::function<void()> action, QWidget* parent = nullptr);
  QAbstractButton* button() const { return button_; }

 private:
  QAbstractButton* button_;
};

class ZelvoraWorkspaceLeadingActions : public QWidget {
 public:
  ZelvoraWorkspaceLeadingActions(std::function<void()> onBuilder, QWidget* theme, QWidget* actions, QWidget* parent = nullptr);
};
