/*
 * Builds, hashes and compares the keys of typeset formulas. The hash takes in the same fields as
 * the comparison; a new field that changes the drawing has to enter the comparison, or two
 * different formulas would count as one.
 */
#include "Math/ZelvoraMathDisplayRequest.hpp"

#include "Math/ZelvoraMathTypography.hpp"
#include "Tools/ToolRecordHasher.hpp"

namespace ZelvoraMathDisplayMetrics {

// The parameters hide the members of the same name, so each std::move here empties a parameter.
Request::Request(std::string latex, double fontSize, double katexScale, bool displayMode, std::string theme,
                 ZelvoraMathForeground foreground, bool enablesExactCopy,
                 std::shared_ptr<const zelvora::NativeMathPresentation> presentation)
    : fontIdentity(ZelvoraMathTypography::fontIdentity),
      latex(std::move(latex)),
      fontSize(fontSize),
      katexScale(katexScale),
      displayMode(displayMode),
      theme(std::move(theme)),
      foreground(foreground),
      enablesExactCopy(enablesExactCopy),
      presentation(std::move(presentation)) {}

std::size_t Request::hashValue() const {
  zelvora::ToolRecordHasher hasher;
  hasher.combine(fontIdentity);
  hasher.combine(latex);
  hasher.combine(fontSize);
  hasher.combine(katexScale);
  hasher.combine(std::size_t{displayMode});
  hasher.combine(theme);
  hasher.combine(static_cast<std::size_t>(foreground));
  hasher.combine(std::size_t{enablesExactCopy});
  // Presence goes in first, since a null pointer has no contents to hash.
  hasher.combine(std::size_t{presentation != nullptr});
  if (presentation) hasher.combine(presentation->hashValue());
  return hasher.value();
}

bool operator==(const Request& a, const Request& b) {
  // One shared presentation is settled by its pointer, without a walk through its contents; two
  // nulls are equal, and a null never equals a presentation.
  const bool samePresentation =
      a.presentation == b.presentation || (a.presentation && b.presentation && *a.presentation == *b.presentation);
  return samePresentation && a.fontIdentity == b.fontIdentity && a.latex == b.latex && a.fontSize == b.fontSize &&
         a.katexScale == b.katexScale && a.displayMode == b.displayMode && a.theme == b.theme && a.foreground == b.foreground &&
         a.enablesExactCopy == b.enablesExactCopy;
}

}  // namespace ZelvoraMathDisplayMetrics
