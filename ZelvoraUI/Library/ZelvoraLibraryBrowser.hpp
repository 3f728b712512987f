#pragma once
// The sheet in which the user browses a library: a title row with the source choice and a close
// control, an optional search field, sort menu and count of the visible entries, then a scrolling
// grid of entry cards, or a progress indicator, or the message for an empty library or a search
// without matches, and the outcome of the last operation. The host owns the entries, searches,
// sorts and builds each card; the browser shows, binds and forwards. `setFields` shows the host's
// new values in the widgets already made, so the search field keeps its focus and caret.

#include <QString>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "Kit/ZelvoraBinding.hpp"
#include "Library/ZelvoraLibraryGrid.hpp"
#include "Library/ZelvoraLibraryPresentation.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;

class ZelvoraLibraryBrowser : public QWidget {
 public:
  // The sort menu's labels and the keys it writes, in menu order.
  static const std::vector<std::pair<QString, QString>>& sortOptions();

  struct Fields {
    QString title;
    ZelvoraLibraryPresentation::Options sources;
    QString selectedSource;
    bool showsContent = true;
    bool showsSearchAndSort = true;
    bool isRefreshing = false;
    bool isBusy = false;
    std::int64_t entryCount = 0;
    // The identities of the entries the host's search and sort leave, in display order.
    std::vector<QString> visibleEntries;
    QString emptyMessage;
    QString noMatchesMessage;
    QString searchLabel;
    QString sortLabel;
    ZelvoraBinding<QString> searchQuery;
    ZelvoraBinding<QString> sortDirection;
    QString message;
    bool messageIsError = false;
    std::function<void(const QString&)> onSelectSource;
    std::function<void()> onClose;
    ZelvoraLibraryGridColumns columns;
    // Makes the card of the visible entry at an index.
    std::function<QWidget*(std::size_t index)> card;
    // The host's word that its cards show what they showed with its last fields: the cards made
    // stay, with their hover and keyboard focus, while the visible entries stay the same.
    bool cardsUnchanged = false;
  };

  // Fills `visibleEntries` and `card` from the host's own entries, each with a text `id`.
  template <class Entry>
  static void setEntries(Fields& fields, const std::vector<Entry>& entries, std::function<QWidget*(const Entry&)> card) {
    fields.visibleEntries.clear();
    for (const Entry& entry : entries) fields.visibleEntries.push_back(QString::fromStdString(entry.id));
    fields.card = [entries, card = std::move(card)](std::size_t index) { return card(entries.at(index)); };
  }

  ZelvoraLibraryBrowser(Fields fields, ZelvoraLibraryPresentation presentation, QWidget* parent = nullptr);

  void setFields(Fields fields);
  const Fields& fields() const { return fields_; }

  // The parts, for hosts and tests.
  QWidget* closeControl() const { return close_; }
  QWidget* sourceChoice() const { return choice_; }
  QWidget* searchRow() const { return searchRow_; }
  QLineEdit* searchField() const { return search_; }
  QComboBox* sortMenu() const { return sort_; }
  QLabel* countLine() const { return count_; }
  QWidget* scrollArea() const { return scrollHost_; }
  QProgressBar* progress() const { return progress_; }
  // The empty or no-match message.
  QLabel* placeholder() const { return placeholder_; }
  ZelvoraLibraryGrid* grid() const { return grid_; }
  QLabel* outcomeLine() const { return outcome_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether the fields call for the grid of cards, rather than progress or a message.
  static bool showsGrid(const Fields& fields);
  void apply(bool rebuildChoice, bool rebuildCards);
  void revealCards();

  Fields fields_;
  ZelvoraLibraryPresentation presentation_;
  class ZelvoraWorkspaceTextLine* titleLine_ = nullptr;
  class QHBoxLayout* titleGroup_ = nullptr;
  QWidget* choice_ = nullptr;
  QWidget* close_ = nullptr;
  QWidget* content_ = nullptr;
  QWidget* searchRow_ = nullptr;
  QLineEdit* search_ = nullptr;
  QComboBox* sort_ = nullptr;
  QLabel* count_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* scrollHost_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* placeholder_ = nullptr;
  ZelvoraLibraryGrid* grid_ = nullptr;
  QLabel* outcome_ = nullptr;
};
