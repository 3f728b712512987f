#pragma once
// The problem catalogue: a header, a search with the count of visible problems, the category,
// difficulty and progress filters, and a table of the visible problems with their progress.
// Drawn again after every change of its filters and every change the practice store announces.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "Account/NativePracticeStore.hpp"
#include "Learning/PracticeStoreObservation.hpp"
#include "Learning/ProblemCatalogFilters.hpp"
#include "Learning/ProblemRecord.hpp"

class LearningLabel;
class LearningPage;
class QAbstractButton;
class QBoxLayout;
class QVBoxLayout;
class QLineEdit;

class ProblemCatalogView : public QWidget {
 public:
  ProblemCatalogView(std::vector<zelvora::ProblemRecord> problems,
                     std::shared_ptr<const zelvora::NativePracticeStore> practice, std::string topicFilter,
                     std::function<void(const zelvora::ProblemRecord&)> onOpenProblem, QWidget* parent = nullptr);

  const std::vector<zelvora::ProblemRecord>& problems() const { return problems_; }
  // The host's new list; the filters stay as they are.
  void setProblems(std::vector<zelvora::ProblemRecord> problems);
  const ProblemCatalogFilters& filters() const { return filters_; }
  // The random source of the shuffle button (the system's secure source unless replaced).
  void setRandomBytes(ProblemCatalogFilters::RandomBytes randomBytes) { randomBytes_ = std::move(randomBytes); }

  // The table's two text columns for an offered page width; the difficulty and progress columns
  // are 72 and 112 wide.
  struct ColumnWidths {
    double name = 0;
    double category = 0;
    friend bool operator==(const ColumnWidths&, const ColumnWidths&) = default;
  };

  static ColumnWidths columnWidths(double offeredWidth);
  // The title, with " (🅿️)" after it for a proof-strategy problem.
  static std::string displayTitle(const zelvora::ProblemRecord& problem);
  // The category label, or "—" when it is blank.
  static std::string categoryCell(const zelvora::ProblemRecord& problem);
  // "3 of 40 visible".
  static std::string countLine(std::size_t visible, std::size_t total);

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  static constexpr std::size_t rowBatch = 20;
  static constexpr int rowLookahead = 600;

  ProblemCatalogFilters::ProgressLookup progressLookup() const;
  void build();
  // Everything that follows the filters and the progress: the count, the shuffle button, the
  // filter bar and the table; the search field keeps its editing.
  void refresh();
  QWidget* searchBlock();
  QWidget* filterBar();
  QWidget* table(const std::vector<zelvora::ProblemRecord>& visible);
  QWidget* problemRow(const zelvora::ProblemRecord& problem, const ColumnWidths& widths) const;
  // Makes the next rows while the end of those made is less than a screen below the page.
  void fillRows();
  void changeFilters(const std::function<void(ProblemCatalogFilters&)>& change);

  std::vector<zelvora::ProblemRecord> problems_;
  std::shared_ptr<const zelvora::NativePracticeStore> practice_;
  std::function<void(const zelvora::ProblemRecord&)> onOpenProblem_;
  ProblemCatalogFilters filters_;
  ProblemCatalogFilters::RandomBytes randomBytes_;
  LearningPage* page_;
  QBoxLayout* filtersBlock_ = nullptr;
  QWidget* filterBar_ = nullptr;
  QWidget* table_ = nullptr;
  QVBoxLayout* rowsLayout_ = nullptr;
  std::vector<zelvora::ProblemRecord> tableRows_;
  std::size_t shownRows_ = 0;
  QLineEdit* searchField_ = nullptr;
  LearningLabel* countLine_ = nullptr;
  QAbstractButton* shuffle_ = nullptr;
  double builtWidth_ = -1;
  bool builtInNavigation_ = false;
  PracticeStoreObservation observation_;
};
