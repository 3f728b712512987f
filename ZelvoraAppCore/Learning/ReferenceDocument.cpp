/*
 * Walks the chapters in list order, and each chapter's sections inside that, to collect live
 * sections or to find one by key or id. Found items come back as pointers into the caller's
 * vector, so they hold only until that vector is changed or destroyed; nullptr means no match.
 */
#include "Learning/ReferenceDocument.hpp"

#include "Learning/RecordHasher.hpp"

namespace zelvora {

std::vector<ReferenceSection> ReferenceDocument::liveSections(const std::vector<ReferenceChapter>& chapters) {
  std::vector<ReferenceSection> live;
  for (const auto& chapter : chapters)
    for (const auto& section : chapter.sections)
      if (section.isLive()) live.push_back(section);
  return live;
}

// Does not look at isLive, so a section that liveSections leaves out can still be found here.
const ReferenceSection* ReferenceDocument::section(const std::vector<ReferenceChapter>& chapters,
                                                   std::string_view referenceKey) {
  for (const auto& chapter : chapters)
    for (const auto& section : chapter.sections)
      if (recordTextsEqual(section.referenceKey, std::string(referenceKey))) return &section;
  return nullptr;
}

const ReferenceChapter* ReferenceDocument::chapterContainingSection(const std::vector<ReferenceChapter>& chapters,
                                                                    std::string_view sectionID) {
  for (const auto& chapter : chapters)
    for (const auto& section : chapter.sections)
      if (recordTextsEqual(section.id, std::string(sectionID))) return &chapter;
  return nullptr;
}

std::size_t ReferenceDocument::hashValue() const {
  RecordHasher hasher;
  hasher.add(partBreaks);
  hasher.add(chapters);
  return hasher.value();
}

} // namespace zelvora
