#pragma once
// The Reference's table of contents: a header, the legend of the section types and the chapters
// as collapsible groups under their part headings, each holding a one- or two-column grid of its
// sections. The host owns the set of open chapters and hears which live section is opened.

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QWidget>

#include "Kit/ZelvoraBinding.hpp"
#include "Learning/ReferenceDocument.hpp"

class LearningPage;

class ReferenceCatalogView : public QWidget {
 public:
  ReferenceCatalogView(zelvora::ReferenceDocument document, ZelvoraBinding<std::set<std::string>> expandedChapters,
                       std::function<void(const zelvora::ReferenceSection&)> onOpenSection, bool singleColumn,
                       QWidget* parent = nullptr);

  const zelvora::ReferenceDocument& document() const { return document_; }
  bool singleColumn() const { return singleColumn_; }
  // The host's new values, or a change of the expanded set made elsewhere: built again.
  void setDocument(zelvora::ReferenceDocument document, bool singleColumn);
  void refresh();

  // A grid row: the section index on the left and, in two columns, the one beside it.
  struct Row {
    std::size_t first = 0;
    std::optional<std::size_t> second;
    friend bool operator==(const Row&, const Row&) = default;
  };

  // The chapters that have a section, in document order.
  static std::vector<zelvora::ReferenceChapter> visibleChapters(const zelvora::ReferenceDocument& document);
  static std::vector<Row> rows(std::size_t sectionCount, bool singleColumn);
  // "5 SECTIONS", whatever the count.
  static std::string countLabel(std::size_t sectionCount);
  // The chapter's longest section number by characters, the first on ties.
  static std::string widestSectionNumber(const zelvora::ReferenceChapter& chapter);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();
  QWidget* header() const;
  QWidget* chaptersBlock();
  QWidget* chapterGroup(const zelvora::ReferenceChapter& chapter, const std::set<std::string>& expanded);
  QWidget* sectionGrid(const zelvora::ReferenceChapter& chapter) const;
  QWidget* sectionCell(const zelvora::ReferenceSection& section, const std::string& widestNumber) const;
  void toggle(const std::string& chapterID);

  zelvora::ReferenceDocument document_;
  ZelvoraBinding<std::set<std::string>> expandedChapters_;
  std::function<void(const zelvora::ReferenceSection&)> onOpenSection_;
  bool singleColumn_;
  LearningPage* page_;
  bool builtInNavigation_ = false;
};
