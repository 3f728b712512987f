#pragma once
// What the math editor lets in: every keystroke and every pasted LaTeX formula is accepted or
// refused here, and the editor inserts, expands a shortcut word or drops the input. A formula keeps
// to a few commands and at most two levels of exponents, and a power inside an exponent needs a
// base; over a list of parameters it keeps to their letters, digits and arithmetic.
//
// Texts are UTF-8; offsets are the editor's caret units, UTF-16 code units into the LaTeX text
// (offsets past the end count as the end).

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ChainMathInputPolicy {
 public:
  using ParameterNames = std::optional<std::vector<std::string>>;

  // Shortcut word to the LaTeX command the editor puts in its place.
  std::map<std::string, std::string> shortcuts;

  // The shared policy with the eleven Greek-letter and command shortcuts.
  static const ChainMathInputPolicy& standard();

  // Whether the typed text may be inserted at the caret (replacing the selection up to
  // `selectionEnd`, equal to `caret` when nothing is selected).
  bool handleTypedText(std::string_view typed, std::string_view latex, std::size_t caret, std::size_t selectionEnd,
                       const ParameterNames& parameterNames) const;
  // Whether the pasted formula may be inserted.
  bool normalizedPaste(std::string_view latex, const ParameterNames& parameterNames) const;

  // The deepest nesting of exponent groups, 0 when there is none.
  static int maximumExponentDepth(std::string_view latex);
  // The number of exponent groups whose range contains the offset.
  static int exponentDepth(std::string_view latex, std::size_t offset);

 private:
  // One brace group of "^{...}", "\sqrt{...}", "\frac{...}{...}" or "\binom{...}{...}".
  struct Branch {
    std::size_t start;       // just after the opening brace
    std::size_t end;         // the closing brace
    std::size_t ownerStart;  // the "^" or the command's backslash
    std::size_t ownerEnd;    // just after the construct's last closing brace
    int owner;               // the construct's number, shared by its groups
    bool exponent;
  };

  static std::vector<Branch> branches(std::u16string_view latex);
  static bool passesStructureCheck(std::u16string latex);
};
