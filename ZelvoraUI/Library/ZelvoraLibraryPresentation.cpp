/*
 * Supplies the replaceable pieces the library views are built from, as a set of functions: one
 * constructor takes them all, the other delegates to it with the defaults. A view calls these
 * functions while it builds itself and places the widgets they return, so changing the look or the
 * focus handling means passing other functions, not altering the views.
 */
#include "Library/ZelvoraLibraryPresentation.hpp"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ChainPanels/ZelvoraWorkspaceToolChoice.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspacePlainButton.hpp"
#include "Kit/ZelvoraWorkspaceToolPanel.hpp"
#include "Library/WorkspaceExportButtonStyle.hpp"
#include "Library/ZelvoraLibraryClose.hpp"
#include "Library/ZelvoraLibraryHeader.hpp"

namespace {

// The default panel: the tool panel's padding on the surface colour, Helvetica 16 in ink; no
// corners, border or shadow.
class DefaultPanel : public QWidget {
 public:
  // The layout makes the content a child of the panel, and the font set here is inherited by
  // children that set none of their own.
  explicit DefaultPanel(QWidget* content) {
    auto* layout = new QVBoxLayout(this);
    const int padding = int(ZelvoraWorkspaceToolPanelMetrics::padding);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(content);
    setFont(ZelvoraPalette::font(16));
    zelvoraSetInk(this, ZelvoraPalette::ink());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), ZelvoraPalette::surface().resolve(this));
  }
};

}  // namespace

// In each initializer the name outside the parentheses is the member and the one inside is the
// parameter of the same name.
ZelvoraLibraryPresentation::ZelvoraLibraryPresentation(decltype(panel) panel, decltype(button) button, decltype(close) close,
                                                       decltype(header) header, decltype(choice) choice, decltype(scroll) scroll,
                                                       decltype(escape) escape, decltype(continuationEscape) continuationEscape,
                                                       decltype(launcher) launcher)
    : panel(std::move(panel)),
      button(std::move(button)),
      close(std::move(close)),
      header(std::move(header)),
      choice(std::move(choice)),
      scroll(std::move(scroll)),
      escape(std::move(escape)),
      continuationEscape(std::move(continuationEscape)),
      launcher(std::move(launcher)) {}

// The default scroll, escape, continuation escape and launcher return the widget they are given.
// They drop the action, the launcher's identifier and its focus callback, so a view in this
// presentation gets no escape or focus reports from them.
ZelvoraLibraryPresentation::ZelvoraLibraryPresentation()
    : ZelvoraLibraryPresentation(
          [](QWidget* content) -> QWidget* { return new DefaultPanel(content); },
          [](const ZelvoraButtonConfiguration& button, std::optional<bool> primary) -> QWidget* {
            // Tests whether a value is present, not whether it is true. The delete view passes
            // true for Confirm and false for Cancel, and both get the workspace style; the card
            // passes nullopt and gets the plain one.
            return primary ? WorkspaceExportButtonStyle::workspace(*primary).make(button)
                           : WorkspaceExportButtonStyle::plain().make(button);
          },
          [](const QString& label, Action action) -> QWidget* { return new ZelvoraLibraryClose(label, std::move(action)); },
          [](const QString& title, Action action) -> QWidget* { return new ZelvoraLibraryHeader(title, std::move(action)); },
          [](const Options& options, const QString& selected, std::function<void(const QString&)> select) -> QWidget* {
            // Each option becomes a plain button that shows the title but reports the key. The
            // select function and the key are captured by copy, because the click comes long after
            // this call has returned.
            return new ZelvoraWorkspaceToolChoice(
                "", options, selected, ZelvoraPalette::muted(), [select](const QString& key, const QString& title) -> QWidget* {
                  return WorkspaceExportButtonStyle::plain().make({title, nullptr, [select, key] {
                                                                     if (select) select(key);
                                                                   }});
                });
          },
          [](QScrollArea* scroll) -> QWidget* { return scroll; },
          [](QWidget* content, Action) { return content; }, [](QWidget* content, Action) { return content; },
          [](QWidget* control, const QString&, std::function<void(bool)>) { return control; }) {}
