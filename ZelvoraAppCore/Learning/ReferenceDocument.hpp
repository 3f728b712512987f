#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "Learning/ReferenceChapter.hpp"
#include "Learning/ReferencePartBreaks.hpp"

namespace zelvora {

// The reference book as the reference web client assembles it; it has no JSON form of its own.
struct ReferenceDocument {
  ReferencePartBreaks partBreaks;
  std::vector<ReferenceChapter> chapters;

  ReferenceDocument() = default;
  ReferenceDocument(ReferencePartBreaks partBreaks, std::vector<ReferenceChapter> chapters)
      : partBreaks(partBreaks), chapters(std::move(chapters)) {}

  // Every live section, chapters and their sections in list order.
  std::vector<ReferenceSection> liveSections() const { return liveSections(chapters); }
  // The first section, in book order, with this reference key.
  const ReferenceSection* section(std::string_view referenceKey) const { return section(chapters, referenceKey); }
  // The first chapter holding a section with this id.
  const ReferenceChapter* chapterContainingSection(std::string_view sectionID) const {
    return chapterContainingSection(chapters, sectionID);
  }

  // The same queries over any list of chapters.
  static std::vector<ReferenceSection> liveSections(const std::vector<ReferenceChapter>& chapters);
  static const ReferenceSection* section(const std::vector<ReferenceChapter>& chapters, std::string_view referenceKey);
  static const ReferenceChapter* chapterContainingSection(const std::vector<ReferenceChapter>& chapters,
                                                          std::string_view sectionID);

  std::size_t hashValue() const;
  friend bool operator==(const ReferenceDocument&, const ReferenceDocument&) = default;
};

} // namespace zelvora
