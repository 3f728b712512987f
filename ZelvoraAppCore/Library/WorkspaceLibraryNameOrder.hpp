#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zelvora {

// How a library sheet searches and sorts entry names. Search keys are trimmed of white space and
// line breaks and lower-cased without locale tailoring; names sort ignoring case (and, unless told
// otherwise, diacritics) in the user's current locale. Not safe to share between threads.
class WorkspaceLibraryNameOrder {
public:
  // What the order ignores besides the order of code points.
  enum class Folding { caseAndDiacritics, caseOnly };

  // The collator of the application's current locale, at primary strength (secondary strength
  // when only case is ignored).
  explicit WorkspaceLibraryNameOrder(Folding folding = Folding::caseAndDiacritics);
  ~WorkspaceLibraryNameOrder();
  WorkspaceLibraryNameOrder(const WorkspaceLibraryNameOrder&) = delete;
  WorkspaceLibraryNameOrder& operator=(const WorkspaceLibraryNameOrder&) = delete;

  // The typed search text as it is matched: "" matches every name.
  static std::string searchKey(std::string_view query);
  // Whether the name, lower-cased, holds the key (canonically equivalent texts match).
  static bool nameMatches(std::string_view name, std::string_view key);

  // Whether name a sorts before name b; equal names never do.
  bool ascending(std::string_view a, std::string_view b) const;

private:
  struct Collation;
  // Holds no collator when the locale has none: names then sort by code point.
  std::unique_ptr<Collation> collation_;
};

} // namespace zelvora
