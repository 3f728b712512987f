/*
 * Makes formula atoms from LaTeX symbol names and from typed characters, and finds a LaTeX name
 * for an existing atom. The constant tables are merged into one map of prototype atoms on first
 * use; a lookup by name resolves an alias, then returns a copy of the prototype. A second map,
 * from nucleus and atom type back to a name, is derived from the first. Both maps are shared by
 * the whole program, and addLatexSymbol writes to both so that a new symbol can be found in either
 * direction.
 */
#include "Factory/MTMathAtomFactory.hpp"

#include "MathList/MTFraction.hpp"
#include "MathList/MTLargeOperator.hpp"
#include "MathList/MTMathList.hpp"
#include "MathList/MTMathSpace.hpp"
#include "MathList/MTMathStyle.hpp"
#include "MathList/MTRadical.hpp"
#include "Support/MTException.hpp"

namespace {

// One table row: the LaTeX name without its backslash and the text the atom shows. The text can be
// longer than one character, as with mod for bmod.
struct Symbol {
  const char16_t* name;
  const char16_t* nucleus;
};

// The plain and var forms are different characters and must not be swapped: epsilon is U+03F5 and
// varepsilon U+03B5, phi is U+03D5 and varphi U+03C6. Capitals that look like Latin letters have
// no entry.
const Symbol variables[] = {
    {u"alpha", u"\u03B1"},    {u"beta", u"\u03B2"},     {u"gamma", u"\u03B3"},    {u"delta", u"\u03B4"},
    {u"varepsilon", u"\u03B5"}, {u"zeta", u"\u03B6"},   {u"eta", u"\u03B7"},      {u"theta", u"\u03B8"},
    {u"iota", u"\u03B9"},     {u"kappa", u"\u03BA"},    {u"lambda", u"\u03BB"},   {u"mu", u"\u03BC"},
    {u"nu", u"\u03BD"},       {u"xi", u"\u03BE"},       {u"omicron", u"\u03BF"},  {u"pi", u"\u03C0"},
    {u"rho", u"\u03C1"},      {u"varsigma", u"\u03C2"}, {u"sigma", u"\u03C3"},    {u"tau", u"\u03C4"},
    {u"upsilon", u"\u03C5"},  {u"varphi", u"\u03C6"},   {u"chi", u"\u03C7"},      {u"psi", u"\u03C8"},
    {u"omega", u"\u03C9"},    {u"vartheta", u"\u03D1"}, {u"phi", u"\u03D5"},      {u"varpi", u"\u03D6"},
    {u"varkappa", u"\u03F0"}, {u"varrho", u"\u03F1"},   {u"epsilon", u"\u03F5"},  {u"Gamma", u"\u0393"},
    {u"Delta", u"\u0394"},    {u"Theta", u"\u0398"},    {u"Lambda", u"\u039B"},   {u"Xi", u"\u039E"},
    {u"Pi", u"\u03A0"},       {u"Sigma", u"\u03A3"},    {u"Upsilon", u"\u03A5"},  {u"Phi", u"\u03A6"},
    {u"Psi", u"\u03A8"},      {u"Omega", u"\u03A9"},
};

// lvert here, rvert among the closing symbols and vert among the ordinary ones all show the same
// bar. The atom type tells them apart, which is why the reverse table is keyed by type as well as
// by nucleus.
const Symbol opens[] = {
    {u"lceil", u"\u2308"}, {u"lfloor", u"\u230A"}, {u"langle", u"\u27E8"},
    {u"lgroup", u"\u27EE"}, {u"lvert", u"|"},      {u"{", u"{"},
};

const Symbol closes[] = {
    {u"rceil", u"\u2309"}, {u"rfloor", u"\u230B"}, {u"rangle", u"\u27E9"},
    {u"rgroup", u"\u27EF"}, {u"rvert", u"|"},      {u"}", u"}"},
};

// Arrows are listed here too, so they get the atom type of a comparison sign. The entries lt and
// gt have the same nucleus and type as the atoms atomForCharacter makes for < and >, so typed
// signs can be written back by name.
const Symbol relations[] = {
    {u"leftarrow", u"\u2190"},        {u"uparrow", u"\u2191"},          {u"rightarrow", u"\u2192"},
    {u"downarrow", u"\u2193"},        {u"leftrightarrow", u"\u2194"},   {u"updownarrow", u"\u2195"},
    {u"nwarrow", u"\u2196"},          {u"nearrow", u"\u2197"},          {u"searrow", u"\u2198"},
    {u"swarrow", u"\u2199"},          {u"mapsto", u"\u21A6"},           {u"Leftarrow", u"\u21D0"},
    {u"Uparrow", u"\u21D1"},          {u"Rightarrow", u"\u21D2"},       {u"Downarrow", u"\u21D3"},
    {u"Leftrightarrow", u"\u21D4"},   {u"Updownarrow", u"\u21D5"},      {u"longleftarrow", u"\u27F5"},
    {u"longrightarrow", u"\u27F6"},   {u"longleftrightarrow", u"\u27F7"}, {u"Longleftarrow", u"\u27F8"},
    {u"Longrightarrow", u"\u27F9"},   {u"Longleftrightarrow", u"\u27FA"}, {u"rightleftharpoons", u"\u21CC"},
    {u"leftrightharpoons", u"\u21CB"}, {u"upharpoonleft", u"\u21BF"},   {u"upharpoonright", u"\u21BE"},
    {u"downharpoonleft", u"\u21C3"},  {u"downharpoonright", u"\u21C2"}, {u"rightharpoonup", u"\u21C0"},
    {u"leftharpoonup", u"\u21BC"},    {u"rightharpoondown", u"\u21C1"}, {u"leftharpoondown", u"\u21BD"},
    {u"hookleftarrow", u"\u21A9"},    {u"hookrightarrow", u"\u21AA"},   {u"twoheadleftarrow", u"\u219E"},
    {u"twoheadrightarrow", u"\u21A0"}, {u"rightarrowtail", u"\u21A3"},  {u"leftarrowtail", u"\u21A2"},
    {u"leq", u"\u2264"},              {u"geq", u"\u2265"},              {u"lessgtr", u"\u2276"},
    {u"gtrless", u"\u2277"},          {u"neq", u"\u2260"},              {u"in", u"\u2208"},
    {u"notin", u"\u2209"},            {u"ni", u"\u220B"},               {u"propto", u"\u221D"},
    {u"mid", u"\u2223"},              {u"parallel", u"\u2225"},         {u"sim", u"\u223C"},
    {u"simeq", u"\u2243"},            {u"cong", u"\u2245"},             {u"approx", u"\u2248"},
    {u"asymp", u"\u224D"},            {u"doteq", u"\u2250"},            {u"equiv", u"\u2261"},
    {u"gg", u"\u226B"},               {u"ll", u"\u226A"},               {u"prec", u"\u227A"},
    {u"succ", u"\u227B"},             {u"preceq", u"\u2AAF"},           {u"succeq", u"\u2AB0"},
    {u"preccurlyeq", u"\u227C"},      {u"succcurlyeq", u"\u227D"},      {u"curlyeqprec", u"\u22DE"},
    {u"curlyeqsucc", u"\u22DF"},      {u"precsim", u"\u227E"},          {u"succsim", u"\u227F"},
    {u"precapprox", u"\u2AB7"},       {u"succapprox", u"\u2AB8"},       {u"subset", u"\u2282"},
    {u"supset", u"\u2283"},           {u"subseteq", u"\u2286"},         {u"supseteq", u"\u2287"},
    {u"sqsubset", u"\u228F"},         {u"sqsupset", u"\u2290"},         {u"sqsubseteq", u"\u2291"},
    {u"sqsupseteq", u"\u2292"},       {u"models", u"\u22A7"},           {u"perp", u"\u27C2"},
    {u"nleq", u"\u2270"},             {u"ngeq", u"\u2271"},             {u"nless", u"\u226E"},
    {u"ngtr", u"\u226F"},             {u"nsubseteq", u"\u2288"},        {u"nsupseteq", u"\u2289"},
    {u"nmid", u"\u2224"},             {u"nparallel", u"\u2226"},        {u"nleftarrow", u"\u219A"},
    {u"nrightarrow", u"\u219B"},      {u"nLeftarrow", u"\u21CD"},       {u"nRightarrow", u"\u21CF"},
    {u"nleftrightarrow", u"\u21AE"},  {u"nLeftrightarrow", u"\u21CE"},  {u"nvdash", u"\u22AC"},
    {u"nvDash", u"\u22AD"},           {u"nVdash", u"\u22AE"},           {u"nVDash", u"\u22AF"},
    {u"ntriangleleft", u"\u22EA"},    {u"ntriangleright", u"\u22EB"},   {u"ntrianglelefteq", u"\u22EC"},
    {u"ntrianglerighteq", u"\u22ED"}, {u"nsim", u"\u2241"},             {u"ncong", u"\u2247"},
    {u"nequiv", u"\u2262"},           {u"nsubset", u"\u2284"},          {u"nsupset", u"\u2285"},
    {u"nsucc", u"\u2281"},            {u"nprec", u"\u2280"},            {u"nsucceq", u"\u22E1"},
    {u"npreceq", u"\u22E0"},          {u"nprecsim", u"\u22E8"},         {u"nsuccsim", u"\u22E9"},
    {u"nprecapprox", u"\u2AB9"},      {u"nsuccapprox", u"\u2ABA"},      {u"precneq", u"\u2AB1"},
    {u"succneq", u"\u2AB2"},          {u"precneqq", u"\u2AB5"},         {u"succneqq", u"\u2AB6"},
    {u"precnsim", u"\u22E6"},         {u"succnsim", u"\u22E7"},         {u"vdash", u"\u22A2"},
    {u"dashv", u"\u22A3"},            {u"Subset", u"\u22D0"},           {u"Supset", u"\u22D1"},
    {u"backsim", u"\u223D"},          {u"backsimeq", u"\u22CD"},        {u"eqsim", u"\u2242"},
    {u"Bumpeq", u"\u224E"},           {u"bumpeq", u"\u224F"},           {u"therefore", u"\u2234"},
    {u"because", u"\u2235"},          {u"multimap", u"\u22B8"},         {u"vartriangleleft", u"\u22B2"},
    {u"vartriangleright", u"\u22B3"}, {u"trianglelefteq", u"\u22B4"},   {u"trianglerighteq", u"\u22B5"},
    {u"triangleq", u"\u225C"},        {u"lt", u"<"},                    {u"gt", u">"},
    {u"frown", u"\u2322"},            {u"smile", u"\u2323"},            {u"bowtie", u"\u22C8"},
    {u"longmapsto", u"\u27FC"},
};

// Holds signs that LaTeX writes with a backslash, such as $ and %, under their own character as
// the name. The name | stands for the double bar and vert for the single one. imath, jmath and
// partial lie beyond U+FFFF, so their nucleus takes two char16_t units, and code that handles a
// nucleus must not assume a length of one.
const Symbol ordinaries[] = {
    {u"complement", u"\u2201"},  {u"Box", u"\u25A1"},          {u"Diamond", u"\u25C7"},
    {u"lozenge", u"\u25CA"},     {u"blacklozenge", u"\u29EB"}, {u"diamondsuit", u"\u2662"},
    {u"heartsuit", u"\u2661"},   {u"spadesuit", u"\u2660"},    {u"clubsuit", u"\u2663"},
    {u"beth", u"\u2136"},        {u"gimel", u"\u2137"},        {u"daleth", u"\u2138"},
    {u"triangledown", u"\u25BD"}, {u"blacktriangle", u"\u25B2"}, {u"blacktriangledown", u"\u25BC"},
    {u"blacktriangleleft", u"\u25C0"}, {u"blacktriangleright", u"\u25B6"}, {u"$", u"$"},
    {u"&", u"&"},                {u"#", u"#"},                 {u"%", u"%"},
    {u"_", u"_"},                {u" ", u" "},                 {u"backslash", u"\\"},
    {u"degree", u"\u00B0"},      {u"neg", u"\u00AC"},          {u"angstrom", u"\u00C5"},
    {u"|", u"\u2016"},           {u"vert", u"|"},              {u"ldots", u"\u2026"},
    {u"prime", u"\u2032"},       {u"hbar", u"\u210F"},         {u"Im", u"\u2111"},
    {u"ell", u"\u2113"},         {u"wp", u"\u2118"},           {u"Re", u"\u211C"},
    {u"mho", u"\u2127"},         {u"aleph", u"\u2135"},        {u"forall", u"\u2200"},
    {u"exists", u"\u2203"},      {u"emptyset", u"\u2205"},     {u"varnothing", u"\u2205"},
    {u"nabla", u"\u2207"},       {u"infty", u"\u221E"},        {u"angle", u"\u2220"},
    {u"top", u"\u22A4"},         {u"bot", u"\u22A5"},          {u"vdots", u"\u22EE"},
    {u"cdots", u"\u22EF"},       {u"ddots", u"\u22F1"},        {u"triangle", u"\u25B3"},
    {u"surd", u"\u221A"},        {u"flat", u"\u266D"},         {u"natural", u"\u266E"},
    {u"sharp", u"\u266F"},       {u"imath", u"\U0001D6A4"},    {u"jmath", u"\U0001D6A5"},
    {u"partial", u"\U0001D715"},
};

// Some shapes recur among the ordinary symbols: bigtriangleup and triangle are both U+25B3. Since
// the types differ, each keeps its own reverse name.
const Symbol binaryOperators[] = {
    {u"times", u"\u00D7"},       {u"div", u"\u00F7"},         {u"pm", u"\u00B1"},
    {u"dagger", u"\u2020"},      {u"ddagger", u"\u2021"},     {u"mp", u"\u2213"},
    {u"setminus", u"\u2216"},    {u"ast", u"\u2217"},         {u"circ", u"\u2218"},
    {u"bullet", u"\u2219"},      {u"wedge", u"\u2227"},       {u"vee", u"\u2228"},
    {u"cap", u"\u2229"},         {u"cup", u"\u222A"},         {u"bmod", u"mod"},
    {u"wr", u"\u2240"},          {u"uplus", u"\u228E"},       {u"sqcap", u"\u2293"},
    {u"sqcup", u"\u2294"},       {u"oplus", u"\u2295"},       {u"ominus", u"\u2296"},
    {u"otimes", u"\u2297"},      {u"oslash", u"\u2298"},      {u"odot", u"\u2299"},
    {u"star", u"\u22C6"},        {u"cdot", u"\u22C5"},        {u"amalg", u"\u2A3F"},
    {u"boxplus", u"\u229E"},     {u"boxminus", u"\u229F"},    {u"boxtimes", u"\u22A0"},
    {u"boxdot", u"\u22A1"},      {u"circledast", u"\u229B"},  {u"circledcirc", u"\u229A"},
    {u"circleddash", u"\u229D"}, {u"barwedge", u"\u22BC"},    {u"veebar", u"\u22BB"},
    {u"triangleleft", u"\u25C1"}, {u"triangleright", u"\u25B7"}, {u"diamond", u"\u22C4"},
    {u"bigcirc", u"\u25EF"},     {u"bigtriangleup", u"\u25B3"}, {u"bigtriangledown", u"\u25BD"},
};

// colon is punctuation here, whereas a colon typed as a character becomes a relation with a
// different nucleus, U+2236.
const Symbol punctuation[] = {{u"colon", u":"}, {u"cdotp", u"\u00B7"}};

// Named operators whose nucleus is the name, then one-character operators.
const char16_t* const operatorsWithoutLimits[] = {
    u"log", u"lg",  u"ln",  u"sin", u"arcsin", u"sinh", u"cos", u"arccos", u"cosh", u"tan", u"arctan",
    u"tanh", u"cot", u"coth", u"sec", u"csc",   u"arg",  u"ker", u"dim",    u"hom",  u"exp", u"deg"};
// Integrals are created with the limits flag off, as are the named functions above; the table
// below is for operators that have it on.
const Symbol integrals[] = {
    {u"int", u"\u222B"},   {u"oint", u"\u222E"},   {u"iint", u"\u222C"},
    {u"iiint", u"\u222D"}, {u"iiiint", u"\u2A0C"}, {u"oiint", u"\u222F"},
    {u"oiiint", u"\u2230"}, {u"varointclockwise", u"\u2232"}, {u"ointctrclockwise", u"\u2233"},
};
// The nucleus is what gets displayed and may differ from the name: limsup shows lim sup with a
// space, and sum shows U+2211.
const Symbol operatorsWithLimits[] = {
    {u"lim", u"lim"},         {u"max", u"max"},         {u"min", u"min"},       {u"sup", u"sup"},
    {u"inf", u"inf"},         {u"det", u"det"},         {u"Pr", u"Pr"},         {u"gcd", u"gcd"},
    {u"limsup", u"lim sup"},  {u"liminf", u"lim inf"},  {u"prod", u"\u220F"},   {u"coprod", u"\u2210"},
    {u"sum", u"\u2211"},      {u"bigwedge", u"\u22C0"}, {u"bigvee", u"\u22C1"}, {u"bigcap", u"\u22C2"},
    {u"bigcup", u"\u22C3"},   {u"bigodot", u"\u2A00"},  {u"bigoplus", u"\u2A01"}, {u"bigotimes", u"\u2A02"},
    {u"biguplus", u"\u2A04"}, {u"bigsqcup", u"\u2A06"},
};

// Widths are in mu, of which 18 make one em, so quad is one em and qquad two. Negative values pull
// the neighbours together. The short names and the spelled-out ones, such as the comma and
// thinspace, have equal widths.
const std::pair<const char16_t*, double> spaces[] = {
    {u",", 3},         {u">", 4},          {u";", 5},          {u"!", -3},         {u"quad", 18},
    {u"enspace", 9},   {u"qquad", 36},     {u"thinspace", 3},  {u"medspace", 4},   {u"thickspace", 5},
    {u"negthinspace", -3}, {u"negmedspace", -4}, {u"negthickspace", -5},
};

// Style switches are kept in the same map as the symbols, so one lookup by name serves both.
const std::pair<const char16_t*, MTLineStyle> styles[] = {
    {u"displaystyle", kMTLineStyleDisplay},
    {u"textstyle", kMTLineStyleText},
    {u"scriptstyle", kMTLineStyleScript},
    {u"scriptscriptstyle", kMTLineStyleScriptScript},
};

// The map is built on the first call and then stays for the life of the program. The reference is
// not const because addLatexSymbol adds to it. Code that runs during the build must not look up a
// symbol, since entering the initialisation of a local static again from within is undefined;
// operatorWithName is fine because it just creates an object.
std::unordered_map<std::u16string, MTMathAtomPtr>& symbolTable() {
  static std::unordered_map<std::u16string, MTMathAtomPtr> table = [] {
    std::unordered_map<std::u16string, MTMathAtomPtr> symbols;
    auto add = [&symbols](const Symbol* begin, const Symbol* end, MTMathAtomType type) {
      // Assignment by name means that a name listed twice would end up with the entry added last,
      // so names have to be unique across the tables.
      for (const Symbol* s = begin; s != end; ++s) symbols[s->name] = std::make_shared<MTMathAtom>(type, s->nucleus);
    };
    add(std::begin(variables), std::end(variables), kMTMathAtomVariable);
    add(std::begin(opens), std::end(opens), kMTMathAtomOpen);
    add(std::begin(closes), std::end(closes), kMTMathAtomClose);
    add(std::begin(relations), std::end(relations), kMTMathAtomRelation);
    add(std::begin(ordinaries), std::end(ordinaries), kMTMathAtomOrdinary);
    add(std::begin(binaryOperators), std::end(binaryOperators), kMTMathAtomBinaryOperator);
    add(std::begin(punctuation), std::end(punctuation), kMTMathAtomPunctuation);
    // For these functions the name serves as both key and nucleus; the two loops after it take the
    // nucleus from its own column.
    for (const char16_t* name : operatorsWithoutLimits) symbols[name] = MTMathAtomFactory::operatorWithName(name, false);
    for (const Symbol& s : integrals) symbols[s.name] = MTMathAtomFactory::operatorWithName(s.nucleus, false);
    for (const Symbol& s : operatorsWithLimits) symbols[s.name] = MTMathAtomFactory::operatorWithName(s.nucleus, true);
    for (const auto& [name, mu] : spaces) symbols[name] = std::make_shared<MTMathSpace>(mu);
    for (const auto& [name, style] : styles) symbols[name] = std::make_shared<MTMathStyle>(style);
    return symbols;
  }();
  return table;
}

// Enters a name for the atom's nucleus and type if there is none yet or if the new one is
// preferred. Atoms without a nucleus are left out, as there would be no text to find them by.
void offerReverseName(MTMathAtomFactory::ReverseSymbolTable& table, const std::u16string& name, const MTMathAtom& atom) {
  if (atom.nucleus().empty()) return;
  auto& byType = table[atom.nucleus()];
  const auto stored = byType.find(atom.type());
  if (MTMathAtomFactory::reverseNamePrefers(name, stored == byType.end() ? nullptr : &stored->second))
    byType[atom.type()] = name;
}

// The symbol map is unordered, so names arrive here in no fixed order. The result is still the
// same for a given set of symbols because reverseNamePrefers settles which name wins.
MTMathAtomFactory::ReverseSymbolTable& reverseSymbolTable() {
  static MTMathAtomFactory::ReverseSymbolTable table = [] {
    MTMathAtomFactory::ReverseSymbolTable reverse;
    for (const auto& [name, atom] : symbolTable()) offerReverseName(reverse, name, *atom);
    return reverse;
  }();
  return table;
}

}  // namespace

// A shorter name wins, and names of equal length are decided by character order. For U+2205,
// emptyset with 8 letters beats varnothing with 10. An identical name also counts as preferred,
// which merely stores it again.
bool MTMathAtomFactory::reverseNamePrefers(const std::u16string& candidate, const std::u16string* stored) {
  if (!stored) return true;
  if (candidate.size() != stored->size()) return candidate.size() < stored->size();
  return !(candidate > *stored);
}

// Creates a new atom per call, so a caller may put it into a list or give it scripts without
// affecting other uses.
MTMathAtomPtr MTMathAtomFactory::times() { return std::make_shared<MTMathAtom>(kMTMathAtomBinaryOperator, u"\u00D7"); }

MTMathAtomPtr MTMathAtomFactory::divide() { return std::make_shared<MTMathAtom>(kMTMathAtomBinaryOperator, u"\u00F7"); }

// The nucleus is the same character as that of the symbol Box. What marks a placeholder is its
// type, so a test on the text alone would confuse the two.
MTMathAtomPtr MTMathAtomFactory::placeholder() { return std::make_shared<MTMathAtom>(kMTMathAtomPlaceholder, u"\u25A1"); }

// Each part gets a list and a placeholder of its own, so filling the numerator leaves the
// denominator's slot untouched.
std::shared_ptr<MTFraction> MTMathAtomFactory::placeholderFraction() {
  auto fraction = std::make_shared<MTFraction>(true);
  fraction->numerator = MTMathList::mathListWithAtoms({placeholder()});
  fraction->denominator = MTMathList::mathListWithAtoms({placeholder()});
  return fraction;
}

// Here the degree has a slot of its own, and the editor places the caret there first.
std::shared_ptr<MTRadical> MTMathAtomFactory::placeholderRadical() {
  auto radical = std::make_shared<MTRadical>();
  radical->degree = MTMathList::mathListWithAtoms({placeholder()});
  radical->radicand = MTMathList::mathListWithAtoms({placeholder()});
  return radical;
}

// The degree is left unset, and the editor's handleRadical relies on that to recognise a radical
// to which a degree can still be added.
std::shared_ptr<MTRadical> MTMathAtomFactory::placeholderSquareRoot() {
  auto radical = std::make_shared<MTRadical>();
  radical->radicand = MTMathList::mathListWithAtoms({placeholder()});
  return radical;
}

// Expects the text to display, not the LaTeX name: for sum the table passes U+2211 with limits on,
// and for sin the word itself with limits off.
std::shared_ptr<MTLargeOperator> MTMathAtomFactory::operatorWithName(const std::u16string& name, bool limits) {
  return std::make_shared<MTLargeOperator>(name, limits);
}

// The lists are taken over as they are, without copying their atoms. A caller should therefore
// pass lists that are not in use elsewhere in the formula.
std::shared_ptr<MTFraction> MTMathAtomFactory::fractionWithNumerator(MTMathListPtr numerator, MTMathListPtr denominator) {
  auto fraction = std::make_shared<MTFraction>(true);
  fraction->numerator = std::move(numerator);
  fraction->denominator = std::move(denominator);
  return fraction;
}

std::shared_ptr<MTFraction> MTMathAtomFactory::fractionWithNumeratorStr(std::u16string_view numerator,
                                                                        std::u16string_view denominator) {
  return fractionWithNumerator(mathListForCharacters(numerator), mathListForCharacters(denominator));
}

// Covers printable ASCII without the space, 0x21 to 0x7E, plus one Greek letter. Null means that
// there is no atom for the character, so callers must check; mathListForCharacters skips it, and
// the editor tries its own list next.
MTMathAtomPtr MTMathAtomFactory::atomForCharacter(char16_t ch) {
  // U+03F5 lies outside the range tested next, so it has to be handled before that test.
  if (ch == u'\u03F5') return atomForLatexSymbolName(u"epsilon");
  if (ch < 0x21 || ch > 0x7E) return nullptr;
  const std::u16string text(1, ch);
  switch (ch) {
    // Most of these have a syntactic meaning in LaTeX and do not stand for themselves. The
    // editor's atomForCharacter still gives several of them an atom when they are typed, the
    // braces for example.
    case u'$': case u'%': case u'#': case u'&': case u'\'': case u'~': case u'^': case u'_': case u'\\':
    case u'{': case u'}':
      return nullptr;
    case u'(': case u'[': return std::make_shared<MTMathAtom>(kMTMathAtomOpen, text);
    // The exclamation and question marks are classed as closing atoms, as in TeX.
    case u')': case u']': case u'!': case u'?': return std::make_shared<MTMathAtom>(kMTMathAtomClose, text);
    case u',': case u';': return std::make_shared<MTMathAtom>(kMTMathAtomPunctuation, text);
    case u'<': case u'=': case u'>': return std::make_shared<MTMathAtom>(kMTMathAtomRelation, text);
    // The nucleus differs from the character typed: a colon is stored as the ratio sign U+2236 and
    // a hyphen as the minus sign U+2212. Code that compares nuclei has to look for the stored
    // form.
    case u':': return std::make_shared<MTMathAtom>(kMTMathAtomRelation, u"\u2236");
    case u'-': return std::make_shared<MTMathAtom>(kMTMathAtomBinaryOperator, u"\u2212");
    // The asterisk keeps its own shape here, although the editor replaces it by cdot before it
    // asks the factory.
    case u'*': case u'+': return std::make_shared<MTMathAtom>(kMTMathAtomBinaryOperator, text);
    default: break;
  }
  // The decimal point counts as a number, so 1.5 becomes three number atoms in a row and the
  // editor's slash key can take them together as a numerator.
  if (ch == u'.' || (ch >= u'0' && ch <= u'9')) return std::make_shared<MTMathAtom>(kMTMathAtomNumber, text);
  if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z')) return std::make_shared<MTMathAtom>(kMTMathAtomVariable, text);
  return std::make_shared<MTMathAtom>(kMTMathAtomOrdinary, text);  // @ / ` " |
}

// Characters without an atom are dropped silently, so the list can be shorter than the text or
// empty: "a b" gives two atoms.
MTMathListPtr MTMathAtomFactory::mathListForCharacters(std::u16string_view chars) {
  auto list = std::make_shared<MTMathList>();
  for (const char16_t ch : chars)
    if (MTMathAtomPtr atom = atomForCharacter(ch)) list->addAtom(atom);
  return list;
}

// Exposes the live map with its prototypes. Changing an atom reached through it would change what
// later lookups copy, so take a copy first.
const std::unordered_map<std::u16string, MTMathAtomPtr>& MTMathAtomFactory::supportedLatexSymbols() { return symbolTable(); }

// The names come in no particular order and do not include the aliases.
std::vector<std::u16string> MTMathAtomFactory::supportedLatexSymbolNames() {
  std::vector<std::u16string> names;
  for (const auto& entry : symbolTable()) names.push_back(entry.first);
  return names;
}

// Further spellings that lead to a name in the symbol map, such as le to leq. They are resolved in
// one step, so a target must be a real symbol name and not another alias.
const MTMathAtomFactory::Names& MTMathAtomFactory::aliases() {
  static const Names table = {
      {u"lnot", u"neg"},         {u"land", u"wedge"},        {u"lor", u"vee"},
      {u"ne", u"neq"},           {u"le", u"leq"},            {u"ge", u"geq"},
      {u"lbrace", u"{"},         {u"rbrace", u"}"},          {u"Vert", u"|"},
      {u"gets", u"leftarrow"},   {u"to", u"rightarrow"},     {u"AA", u"angstrom"},
      {u"restriction", u"upharpoonright"}, {u"dotsc", u"ldots"}, {u"dotsb", u"cdots"},
      {u"dotsm", u"cdots"},      {u"dotsi", u"ldots"},       {u"square", u"Box"},
      {u"vartriangle", u"triangle"}, {u"nsucccurlyeq", u"nsucceq"}, {u"npreccurlyeq", u"npreceq"},
      {u"precnapprox", u"nprecapprox"}, {u"succnapprox", u"nsuccapprox"},
  };
  return table;
}

const MTMathAtomFactory::ReverseSymbolTable& MTMathAtomFactory::textToLatexSymbolNames() { return reverseSymbolTable(); }

// The alias table is consulted first, so an alias takes precedence over a symbol stored under the
// same name. An unknown name gives null. The copy keeps scripts and other changes made by the
// caller away from the shared prototype.
MTMathAtomPtr MTMathAtomFactory::atomForLatexSymbolName(const std::u16string& symbolName) {
  const Names& alias = aliases();
  const auto aliased = alias.find(symbolName);
  const std::u16string& name = aliased == alias.end() ? symbolName : aliased->second;
  const auto& symbols = symbolTable();
  const auto found = symbols.find(name);
  return found == symbols.end() ? nullptr : found->second->copy();
}

// Looks at nucleus and type alone, so scripts on the atom play no part. No result is a normal
// outcome: the minus sign U+2212, for example, is in none of the built-in tables.
std::optional<std::u16string> MTMathAtomFactory::latexSymbolNameForAtom(const MTMathAtom& atom) {
  if (atom.nucleus().empty()) return std::nullopt;
  const ReverseSymbolTable& reverse = reverseSymbolTable();
  const auto byNucleus = reverse.find(atom.nucleus());
  if (byNucleus == reverse.end()) return std::nullopt;
  const auto& byType = byNucleus->second;
  auto found = byType.find(atom.type());
  // The built-in tables have no unary operators. An operator whose type was changed to unary, such
  // as a leading plus-minus sign, is therefore looked up as binary and still gives pm.
  if (found == byType.end() && atom.type() == kMTMathAtomUnaryOperator) found = byType.find(kMTMathAtomBinaryOperator);
  if (found == byType.end()) return std::nullopt;
  return found->second;
}

// Adds a symbol or replaces the one with that name. The atom is checked for null before either map
// is touched, and a copy is stored, so the caller can go on changing its own atom.
void MTMathAtomFactory::addLatexSymbol(const std::u16string& name, const MTMathAtomPtr& atom) {
  MTException::require(atom != nullptr, "Invalid parameter not satisfying: atom");
  symbolTable()[name] = atom->copy();
  // The name enters the reverse table only if it is preferred: adding summation for the same
  // operator as sum leaves sum as the name written back. If this call is the first to build the
  // reverse table, the symbol is already in it, and offering it again does no harm.
  if (!atom->nucleus().empty()) offerReverseName(reverseSymbolTable(), name, *atom);
}
