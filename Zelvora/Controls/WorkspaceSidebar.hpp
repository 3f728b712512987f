#pragma once
// What the chain and the graphs sidebars share: the fixed 380-point column on the left of a
// workspace, scrolling vertically over the surface colour (clear while the workspace switch runs),
// with a 1-point rule down its trailing edge, and its header: the brand (a link to the product site
// when there is an action for it), the workspace heading that switches to the other workspace, and
// the Controls button, which begins the "interactions" focus session before it opens the panel;
// then, under a rule, the option rows the sidebar shows. The sidebar adds its further blocks to
// `column()`. Main thread only.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "Kit/ZelvoraWorkspaceOptionRow.hpp"

#include "Observation/Subscription.hpp"

class QScrollArea;
class QVBoxLayout;
class WorkspaceOptionRow;

class WorkspaceSidebar : public QWidget {
 public:
  static constexpr int fixedWidth = 380;

  struct Header {
    // The heading's word and suffix ("Chain" and " Lab"; "Graphs" and "").
    QString word;
    QString suffix;
    std::function<void()> onSwitchWorkspace;
    // None shows the brand as plain text.
    std::function<void()> onOpenSite;
    // None leaves the Controls button out.
    std::function<void()> onOpenInteractions;
  };

  QScrollArea* scrollArea() const { return scroll_; }
  QWidget* brand() const { return brand_; }
  QWidget* controlsButton() const { return controls_; }
  // Whether the column's background is drawn now (not while the workspace switch runs).
  bool drawsBackground() const;
  // The option row under the label ("Type:"), or null.
  WorkspaceOptionRow* selector(const QString& label) const;
  // Scrolls the column, once its layout is done, as little as it takes to show `widget` of it
  // whole (a message that came up below the sidebar's end, say), and again whenever the column
  // changes its height in the next seconds (rows that come in above it), until the user scrolls
  // or another widget is revealed; none (null) ends a reveal.
  void reveal(QWidget* widget);

  // A 1-point line in the border colour.
  static QWidget* rule(Qt::Orientation orientation);

 protected:
  explicit WorkspaceSidebar(Header header, QWidget* parent = nullptr);

  // One option row: its label, options and selected key, its switch key and what a chosen key does.
  struct OptionRow {
    QString label;
    const ZelvoraWorkspaceOptionRow::Options* options;
    QString selected;
    QString switchKey;
    std::function<void(const QString&)> action;
  };
  // Shows the rows in order; they are made anew only when a label or a selection changed.
  void showOptionRows(const std::vector<OptionRow>& rows);

  // The scrolled column, padded 24 at the top, bottom and leading side and 25 at the trailing
  // one (the scroll bar, while it shows, lies in that padding), its header already in place.
  QVBoxLayout* column() const { return column_; }

  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showRevealed();
  // Gives the column's trailing padding to the scroll bar while it shows.
  void keepColumnWidth();

  void buildHeader();
  void buildOptions();

  Header header_;
  QScrollArea* scroll_;
  QVBoxLayout* column_;
  QPointer<QWidget> revealed_;
  // Since the reveal: what comes in above the revealed widget soon after (the rows its answer
  // brings) keeps it in view; what comes later, from elsewhere, moves nothing.
  QElapsedTimer revealedSince_;
  QWidget* brand_ = nullptr;
  QWidget* controls_ = nullptr;
  QVBoxLayout* optionRows_ = nullptr;
  std::vector<std::pair<QString, QString>> shownSelections_;
  std::map<QString, QPointer<WorkspaceOptionRow>> selectorViews_;
};
