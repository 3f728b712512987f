// The factory's macros and stack commands.
#include "Factory/MTMathAtomFactory.hpp"
#include "MathList/MTMathList.hpp"
#include "MathList/MTMathStack.hpp"
#include "Support/MTException.hpp"
#include "Support/MTUnicode.hpp"

namespace {

// The table is created on the first call and shared by all callers. It is the one stack or macro
// table here that stays writable, because addMacro adds to it later.
std::unordered_map<std::u16string, MTMacroDefinition>& macroTable() {
  // The number is how many arguments a macro takes, and #1 in its template marks where the first
  // one goes, so pmod takes one and iff takes none. These rows don't pass through addMacro's
  // checks, so a new row must keep to its limits by hand.
  static std::unordered_map<std::u16string, MTMacroDefinition> table = {
      {u"pmod", {1, u"\\mkern8mu(\\mathrm{mod}\\mkern6mu#1)"}},
      {u"mod", {1, u"\\mkern12mu\\mathrm{mod}\\mkern6mu#1"}},
      {u"pod", {1, u"\\mkern8mu(#1)"}},
      {u"implies", {0, u"\\;\\Longrightarrow\\;"}},
      {u"impliedby", {0, u"\\;\\Longleftarrow\\;"}},
      {u"iff", {0, u"\\;\\Longleftrightarrow\\;"}},
      {u"idotsint", {0, u"\\int\\cdots\\int"}},
      {u"varliminf", {0, u"\\underline{\\lim}"}},
      {u"varlimsup", {0, u"\\overline{\\lim}"}},
      {u"varinjlim", {0, u"\\underrightarrow{\\lim}"}},
      {u"varprojlim", {0, u"\\underleftarrow{\\lim}"}},
  };
  return table;
}

// "over|under|class" from the glyphs of the constructions (empty for none or for a construction
// without a glyph) and the display class.
std::u16string stackKey(const MTMathStackConstructionPtr& over, const MTMathStackConstructionPtr& under,
                        MTMathAtomType displayClass) {
  // A missing part and a part without a glyph both give an empty string, so the key can't tell
  // them apart.
  auto glyph = [](const MTMathStackConstructionPtr& part) {
    return part && part->glyph() ? *part->glyph() : std::u16string();
  };
  // The bars keep the two positions apart: an arrow above gives "→||n" and the same arrow below
  // gives "|→|n", where n is the number of the display class.
  return glyph(over) + u"|" + glyph(under) + u"|" + MTUnicode::decimal(static_cast<std::int64_t>(displayClass));
}

}  // namespace

// The reference is to the live table, so macros registered later show up through it.
const std::unordered_map<std::u16string, MTMacroDefinition>& MTMathAtomFactory::macros() { return macroTable(); }

// Null means the name is no macro. The pointer leads into the table itself: it stays valid when
// other macros are added, but replacing the same macro changes the definition it points to.
const MTMacroDefinition* MTMathAtomFactory::macroDefinitionForCommand(const std::u16string& name) {
  const auto& table = macroTable();
  const auto found = table.find(name);
  return found == table.end() ? nullptr : &found->second;
}

// Scans left to right and stops at the first bad reference. With argumentCount 1, "#1#2" passes at
// position 0 and fails at position 2, because 2 is greater than 1. With argumentCount 0, a "#"
// followed by anything fails.
bool MTMathAtomFactory::templateReferencesOnlyArgumentsUpTo(std::u16string_view templateString,
                                                            std::uint64_t argumentCount) {
  std::size_t p = 0;
  // Comparing p + 1 keeps the read of the next unit within bounds and also handles an empty
  // template, where size() - 1 would wrap around.
  while (p + 1 < templateString.size()) {
    if (templateString[p] != u'#') {
      ++p;
      continue;
    }
    const char16_t digit = templateString[p + 1];
    // The range test comes first so that the subtraction gives 1 to 9 before the cast to unsigned.
    // A second "#" is no digit, so "##" is refused.
    if (digit < u'1' || digit > u'9' || static_cast<std::uint64_t>(digit - u'0') > argumentCount) return false;
    // Only one digit belongs to a reference, so "#12" is argument 1 followed by a plain 2.
    p += 2;
  }
  return true;
}

void MTMathAtomFactory::addMacro(const std::u16string& name, std::uint64_t argumentCount, const std::u16string& templateString) {
  const std::string command = MTUnicode::toUTF8(name);
  // Nine is the limit because a template names an argument with a single digit.
  MTException::require(argumentCount <= 9, "\\" + command + " declares " + std::to_string(argumentCount) +
                                               " arguments; a macro can take at most 9");
  MTException::require(templateReferencesOnlyArgumentsUpTo(templateString, argumentCount),
                       "Template for \\" + command + " references an argument beyond its " + std::to_string(argumentCount) +
                           " declared argument(s): " + MTUnicode::toUTF8(templateString));
  // The write comes after both checks, so a refused macro leaves any earlier definition in place.
  // A built-in name such as iff can be replaced the same way.
  macroTable()[name] = MTMacroDefinition{argumentCount, templateString};
}

// A row gives the construction above, the one below, the display class, the order in which the
// arguments are read, and a flag set for overset and underset alone. The last four rows have no
// constructions, as their annotation comes from an argument.
const std::unordered_map<std::u16string, MTMathStackCommandSpec>& MTMathAtomFactory::stackCommands() {
  static const std::unordered_map<std::u16string, MTMathStackCommandSpec> table = [] {
    using Spec = MTMathStackCommandSpec;
    auto glyph = [](const char16_t* g) { return MTMathStackConstruction::extensibleWithGlyph(g); };
    const std::vector<std::uint64_t> base = {Spec::base};
    return std::unordered_map<std::u16string, Spec>{
        {u"overrightarrow", {glyph(u"\u2192"), nullptr, kMTMathAtomOrdinary, base, false}},
        {u"overleftarrow", {glyph(u"\u2190"), nullptr, kMTMathAtomOrdinary, base, false}},
        {u"overleftrightarrow", {glyph(u"\u2194"), nullptr, kMTMathAtomOrdinary, base, false}},
        {u"underrightarrow", {nullptr, glyph(u"\u2192"), kMTMathAtomOrdinary, base, false}},
        {u"underleftarrow", {nullptr, glyph(u"\u2190"), kMTMathAtomOrdinary, base, false}},
        {u"underleftrightarrow", {nullptr, glyph(u"\u2194"), kMTMathAtomOrdinary, base, false}},
        {u"overbrace", {glyph(u"\u23DE"), nullptr, kMTMathAtomOrdinary, base, false}},
        {u"underbrace", {nullptr, glyph(u"\u23DF"), kMTMathAtomOrdinary, base, false}},
        {u"overset", {nullptr, nullptr, kMTMathAtomOrdinary, {Spec::overAnnotation, Spec::base}, true}},
        {u"underset", {nullptr, nullptr, kMTMathAtomOrdinary, {Spec::underAnnotation, Spec::base}, true}},
        {u"stackrel", {nullptr, nullptr, kMTMathAtomRelation, {Spec::overAnnotation, Spec::base}, false}},
        {u"stackbin", {nullptr, nullptr, kMTMathAtomBinaryOperator, {Spec::overAnnotation, Spec::base}, false}},
    };
  }();
  return table;
}

const MTMathStackCommandSpec* MTMathAtomFactory::stackCommandSpec(const std::u16string& name) {
  const auto& table = stackCommands();
  const auto found = table.find(name);
  return found == table.end() ? nullptr : &found->second;
}

// Fills in only what the command fixes, and answers null for an unknown name. The argument order
// and the flag are not copied to the stack, so a caller needing them must use stackCommandSpec.
// Base and annotation are still to be set.
std::shared_ptr<MTMathStack> MTMathAtomFactory::stackAtomForCommand(const std::u16string& name) {
  const MTMathStackCommandSpec* spec = stackCommandSpec(name);
  if (!spec) return nullptr;
  auto stack = std::make_shared<MTMathStack>();
  stack->over = spec->overConstruction;
  stack->under = spec->underConstruction;
  stack->displayClass = spec->displayClass;
  return stack;
}

MTMathAtomType MTMathAtomFactory::inheritedDisplayClassForBase(const MTMathListPtr& base) {
  // A null, empty or longer list falls through to Ordinary: a lone "=" of type Relation passes its
  // type on, while the three atoms of "a=b" do not.
  if (base && base->atoms().size() == 1) {
    const MTMathAtomType type = base->atoms().front()->type();
    if (type == kMTMathAtomBinaryOperator || type == kMTMathAtomRelation) return type;
  }
  return kMTMathAtomOrdinary;
}

// Where two commands share a key (overset and underset, both without glyphs) the alphabetically
// first name is kept, so the answer does not depend on the order of the table.
const MTMathAtomFactory::Names& MTMathAtomFactory::stackCommandReverseTable() {
  static const Names table = [] {
    Names reverse;
    for (const auto& [name, spec] : stackCommands()) {
      const std::u16string key = stackKey(spec.overConstruction, spec.underConstruction, spec.displayClass);
      const auto stored = reverse.find(key);
      // Whichever of overset and underset the loop meets first, overset ends up stored, since "o"
      // sorts before "u".
      if (stored == reverse.end() || name < stored->second) reverse[key] = name;
    }
    return reverse;
  }();
  return table;
}

// Works back from a stack to a command in two stages: list annotations are decided by position and
// class, and the rest are looked up by glyphs and class.
std::optional<std::u16string> MTMathAtomFactory::stackCommandForStack(const MTMathStack& stack) {
  auto isList = [](const MTMathStackConstructionPtr& part) {
    return part && part->kind() == kMTStackConstructionMathList;
  };
  // No single command in the table takes annotations both above and below.
  if (isList(stack.over) && isList(stack.under)) return std::nullopt;
  if (isList(stack.under)) return u"underset";
  if (isList(stack.over)) {
    // stackrel, stackbin and overset all put a list above the base, so the display class is what
    // separates them.
    if (stack.displayClass == kMTMathAtomRelation) return u"stackrel";
    if (stack.displayClass == kMTMathAtomBinaryOperator) return u"stackbin";
    return u"overset";
  }
  // Lists have been dealt with, so this refuses the remaining kinds. Without it their key could
  // match that of a stack with no glyphs, and a wrong name would come back.
  if ((stack.over && stack.over->kind() != kMTStackConstructionGlyph) ||
      (stack.under && stack.under->kind() != kMTStackConstructionGlyph))
    return std::nullopt;
  const Names& reverse = stackCommandReverseTable();
  // The class is part of the key, so a right arrow above gives overrightarrow only while the class
  // is Ordinary; as a Relation it finds no row and yields nothing.
  const auto found = reverse.find(stackKey(stack.over, stack.under, stack.displayClass));
  if (found == reverse.end()) return std::nullopt;
  return found->second;
}
