/*
 * Turns LaTeX into spoken words with a recursive reader: one cursor moves forward over the text,
 * and each reading method consumes the piece it puts into words. `sequence` calls `atom`, `atom`
 * hands commands to `commandWords`, and that calls back into the argument, expectation or
 * environment readers for whatever the command takes. The cursor is shared by all of them, so
 * calls must come in the order of the text. An empty string is how a piece stays silent, since
 * `joined` drops it. Nothing reports malformed input: a group left open is read to the end of the
 * text.
 */
#include "Math/ZelvoraMathSpeech.hpp"

#include <QHash>
#include <QRegularExpression>

#include <cctype>
#include <utility>

namespace ZelvoraMathSpeech {

namespace {

// Commands read as a word, and those that say nothing.
const QHash<QString, QString>& words() {
  // Built on the first call and shared by every reader after that. Keys are command names without
  // their backslash.
  static const QHash<QString, QString> table = [] {
    QHash<QString, QString> made;
    // Lowercasing and dropping a leading "var" gives variants one word: "varepsilon" reads
    // "epsilon", and "Delta" and "delta" both read "delta".
    for (const char* letter : {"alpha", "beta", "gamma", "delta", "epsilon", "varepsilon", "zeta", "eta", "theta", "iota", "kappa",
                               "lambda", "mu", "nu", "xi", "pi", "rho", "sigma", "tau", "upsilon", "phi", "varphi", "chi", "psi",
                               "omega", "Gamma", "Delta", "Theta", "Lambda", "Xi", "Pi", "Sigma", "Phi", "Psi", "Omega"})
      made.insert(QString::fromLatin1(letter), QString::fromLatin1(letter).toLower().remove(QRegularExpression(QStringLiteral("^var"))));
    const std::pair<const char*, const char*> named[] = {
        {"cdot", "times"},          {"times", "times"},           {"div", "divided by"},
        {"le", "is at most"},       {"leq", "is at most"},        {"ge", "is at least"},
        {"geq", "is at least"},     {"ne", "is not"},             {"neq", "is not"},
        {"approx", "is about"},     {"to", "to"},                 {"rightarrow", "to"},
        {"mapsto", "maps to"},      {"infty", "infinity"},        {"sum", "the sum"},
        {"prod", "the product"},    {"lim", "the limit"},         {"min", "the minimum"},
        {"max", "the maximum"},     {"log", "log"},               {"ln", "log"},
        {"exp", "exp"},             {"ldots", "and so on"},       {"cdots", "and so on"},
        {"dots", "and so on"},      {"in", "in"},                 {"mid", "given"},
        {"pm", "plus or minus"},    {"partial", "partial"},       {"ell", "l"},
        {"emptyset", "the empty set"}, {"cup", "union"},          {"cap", "intersection"},
        {"equiv", "is equivalent to"}, {"sim", "is distributed as"}, {"star", "star"},
        {"prime", "prime"},         {"ast", "star"},              {"top", "transposed"}};
    for (const auto& [command, word] : named) made.insert(QString::fromLatin1(command), QString::fromLatin1(word));
    // These need an entry even though it is empty: a name that is absent from the table is spoken
    // as it stands, so without its entry `a\quad b` would read "a quad b" instead of "a b".
    for (const char* silent : {",", ";", ":", "!", " ", "quad", "qquad", "left", "right", "big", "Big", "bigg", "Bigg", "bigl", "bigr",
                               "Bigl", "Bigr", "displaystyle", "textstyle", "limits", "nolimits", "lvert", "rvert", "vert", "lVert",
                               "rVert", "langle", "rangle", "{", "}", "|"})
      made.insert(QString::fromLatin1(silent), QString());
    return made;
  }();
  return table;
}

// Tests the words an argument was read into, not its LaTeX. Digits with an optional decimal part
// pass, such as "7" or "0.25"; "n" or "2 x" does not.
bool isNumber(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
  return number.match(text).hasMatch();
}

// Puts pieces together with single spaces and leaves out the blank ones, so callers need not check
// whether a piece said anything.
QString joined(const QStringList& parts) {
  QStringList kept;
  for (const QString& part : parts)
    if (!part.trimmed().isEmpty()) kept << part.trimmed();
  QString text = kept.join(QLatin1Char(' '));
  // A comma arrives as a piece of its own or at the end of one; this pulls it back to the word
  // before it, so "a", ",", "b" gives "a, b".
  text.replace(QStringLiteral(" ,"), QStringLiteral(","));
  return text.simplified();
}

// Reads one text once: the cursor does not go back to the start, so a second `read` would find
// nothing left. A part that has to be read separately gets a Reader of its own.
class Reader {
 public:
  Reader(const std::string& latex, const QStringList& rows, const QStringList& columns)
      : text_(QString::fromStdString(latex)), rows_(rows), columns_(columns) {}

  QString read() { return joined(sequence(QString())); }

 private:
  QChar peek() const { return at_ < text_.size() ? text_[at_] : QChar(); }
  // The test is `>=` because `atom` steps one past the end when an argument is missing, as in
  // `x^`.
  bool done() const { return at_ >= text_.size(); }
  void skipSpaces() {
    while (!done() && peek().isSpace()) ++at_;
  }

  // What follows up to one of `stops` (left unread) or the end, or up to the group's close.
  QStringList sequence(const QString& stops) {
    QStringList parts;
    while (true) {
      skipSpaces();
      if (done() || (!peek().isNull() && stops.contains(peek()))) return parts;
      // A cell separator, a row break or `\end` ends the sequence just for `environment`, which
      // passes "&" as its stop. Elsewhere `atom` reads on through them, so a row break inside a
      // braced group does not split the matrix row around it.
      if (lookingAt(QStringLiteral("\\end")) || lookingAt(QStringLiteral("\\\\")) || peek() == QLatin1Char('&')) {
        if (stops.contains(QLatin1Char('&'))) return parts;
      }
      // `atom` moves the cursor by at least one character whatever it finds, which is what brings
      // this loop to an end.
      parts << atom();
    }
  }
  bool lookingAt(const QString& prefix) const { return text_.mid(at_, prefix.size()) == prefix; }

  // A command's argument: a group or one token.
  QString argument() {
    skipSpaces();
    if (peek() == QLatin1Char('{')) {
      ++at_;
      const QString inside = joined(sequence(QStringLiteral("}")));
      // The stop was left unread by `sequence`, so the closing brace is consumed here. It is
      // absent when the text ended first.
      if (peek() == QLatin1Char('}')) ++at_;
      return inside;
    }
    return atom();
  }
  // The raw text of a group, unread.
  QString rawArgument() {
    skipSpaces();
    if (peek() != QLatin1Char('{')) return done() ? QString() : QString(text_[at_++]);
    int depth = 0;
    // The cursor is still on the opening brace, which the loop counts as depth 1; the brace that
    // brings the depth back to 0 is the partner. `{a {b} c}` gives `a {b} c`, inner braces
    // included.
    const qsizetype start = at_ + 1;
    for (; !done(); ++at_) {
      if (peek() == QLatin1Char('{')) ++depth;
      if (peek() == QLatin1Char('}') && --depth == 0) break;
    }
    const QString inside = text_.mid(start, at_ - start);
    if (!done()) ++at_;
    return inside;
  }
  // A dimension after a spacing command: a group, or a signed number and its unit.
  void skipDimension() {
    skipSpaces();
    if (peek() == QLatin1Char('{')) {
      rawArgument();
      return;
    }
    if (peek() == QLatin1Char('-') || peek() == QLatin1Char('+')) ++at_;
    while (!done() && (peek().isDigit() || peek() == QLatin1Char('.'))) ++at_;
    skipSpaces();
    if (lookingAt(QStringLiteral("mu")) || lookingAt(QStringLiteral("em")) || lookingAt(QStringLiteral("ex")) ||
        lookingAt(QStringLiteral("pt")))
      at_ += 2;
  }
  QString command() {
    // The cursor stands on the backslash. A name is a run of letters, or else a single other
    // character: `\mkern18mu` gives "mkern" and leaves "18mu", while `\,` gives ",".
    ++at_;
    qsizetype end = at_;
    while (end < text_.size() && text_[end].isLetter()) ++end;
    if (end == at_ && end < text_.size()) ++end;
    const QString name = text_.mid(at_, end - at_);
    at_ = end;
    return name;
  }

  QString atom() {
    skipSpaces();
    const QChar c = peek();
    if (c == QLatin1Char('{')) return argument();
    if (c == QLatin1Char('\\')) return commandWords(command());
    // From here the character is consumed, so the branches below start reading just after it.
    ++at_;
    if (c == QLatin1Char('^')) {
      // The comparisons see the argument already read into words and without its braces, so `x^2`
      // and `x^{2}` both give "x squared".
      const QString power = argument();
      if (power == QLatin1String("2")) return QStringLiteral("squared");
      if (power == QLatin1String("T")) return QStringLiteral("transposed");
      if (power == QLatin1String("+")) return QStringLiteral("plus");
      return QStringLiteral("to the power ") + power;
    }
    if (c == QLatin1Char('_')) return QStringLiteral("sub ") + argument();
    if (c == QLatin1Char('=')) return QStringLiteral("equals");
    if (c == QLatin1Char('+')) return QStringLiteral("plus");
    if (c == QLatin1Char('-')) return QStringLiteral("minus");
    if (c == QLatin1Char('<')) return QStringLiteral("is less than");
    if (c == QLatin1Char('>')) return QStringLiteral("is greater than");
    if (c == QLatin1Char(',')) return QStringLiteral(",");
    if (c == QLatin1Char('/')) return QStringLiteral("over");
    if (c == QLatin1Char('!')) return QStringLiteral("factorial");
    if (c == QLatin1Char('?')) return QStringLiteral("?");
    if (c.isDigit() || c == QLatin1Char('.')) {
      qsizetype end = at_;
      while (end < text_.size() && (text_[end].isDigit() || text_[end] == QLatin1Char('.'))) ++end;
      // The first digit was consumed above, hence the step back by one. "3.5" comes out as one
      // piece, not as digits read apart.
      const QString number = text_.mid(at_ - 1, end - at_ + 1);
      at_ = end;
      return number;
    }
    if (c.isLetter()) return QString(c);
    // Brackets, bars and the rest are read by what they hold.
    return QString();
  }

  QString commandWords(const QString& name) {
    if (name == QLatin1String("frac") || name == QLatin1String("dfrac") || name == QLatin1String("tfrac")) {
      // Two separate statements fix the order: each call moves the cursor, and operands inside one
      // concatenation could be evaluated in either order.
      const QString over = argument();
      const QString under = argument();
      if (isNumber(over) && isNumber(under)) return over + QLatin1Char('/') + under;
      // The closing comma tells a listener where the denominator ends: `\frac{a}{b} + c` reads
      // "the fraction a over b, plus c".
      return QStringLiteral("the fraction ") + over + QStringLiteral(" over ") + under + QStringLiteral(",");
    }
    if (name == QLatin1String("sqrt")) return QStringLiteral("the square root of ") + argument();
    if (name == QLatin1String("text") || name == QLatin1String("mathrm") || name == QLatin1String("operatorname") ||
        name == QLatin1String("textrm") || name == QLatin1String("mathit") || name == QLatin1String("mathbf") ||
        name == QLatin1String("textbf") || name == QLatin1String("mathsf") || name == QLatin1String("mathcal") ||
        name == QLatin1String("boldsymbol"))
      return rawArgument().simplified();
    if (name == QLatin1String("mathbb")) return expectation(rawArgument().trimmed());
    // Space says nothing, whatever its size: a group, or a dimension written out ("0.18em").
    if (name == QLatin1String("hspace") || name == QLatin1String("vspace") || name == QLatin1String("phantom") ||
        name == QLatin1String("hphantom") || name == QLatin1String("vphantom")) {
      rawArgument();
      return QString();
    }
    if (name == QLatin1String("kern") || name == QLatin1String("mkern") || name == QLatin1String("hskip") ||
        name == QLatin1String("mskip")) {
      skipDimension();
      return QString();
    }
    // An underlined space is a blank the answer goes in.
    if (name == QLatin1String("underline")) {
      const QString under = argument();
      return under.isEmpty() ? QStringLiteral("blank") : under;
    }
    if (name == QLatin1String("overline") || name == QLatin1String("bar")) return argument() + QStringLiteral(" bar");
    if (name == QLatin1String("hat") || name == QLatin1String("widehat")) return argument() + QStringLiteral(" hat");
    if (name == QLatin1String("tilde") || name == QLatin1String("widetilde")) return argument() + QStringLiteral(" tilde");
    if (name == QLatin1String("begin")) return environment(rawArgument().trimmed());
    // Reached for a row break outside an environment's own cells, since `environment` takes those
    // itself.
    if (name == QLatin1String("\\")) return QStringLiteral(",");
    if (name == QLatin1String("left") || name == QLatin1String("right")) {
      // The delimiter after it says nothing either.
      skipSpaces();
      // The delimiter may be a command, as in `\left\{`, or one character. Skipping it matters for
      // `\left.`, whose dot would otherwise be spoken as part of a number.
      if (peek() == QLatin1Char('\\')) {
        command();
      } else if (!done()) {
        ++at_;
      }
      return QString();
    }
    const auto word = words().constFind(name);
    return word != words().constEnd() ? *word : name;
  }

  // 𝔼 and ℙ with what they take: a subscript for the start and the variable in brackets. A hitting
  // or return time reads by what it means.
  QString expectation(const QString& letter) {
    // Other blackboard letters are just named, so `\mathbb{R}` reads "R" and what follows it is
    // left to the caller.
    if (letter != QLatin1String("E") && letter != QLatin1String("P")) return letter;
    QString from;
    skipSpaces();
    if (peek() == QLatin1Char('_')) {
      ++at_;
      from = argument();
    }
    skipSpaces();
    QString inside;
    if (lookingAt(QStringLiteral("\\left"))) {
      command();
      skipSpaces();
    }
    if (peek() == QLatin1Char('[') || peek() == QLatin1Char('(')) {
      const QChar close = peek() == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char(')');
      ++at_;
      const qsizetype start = at_;
      int depth = 0;
      // Finds the closing bracket outside any braces, so one within a subscript group does not end
      // the body. The body is kept as raw LaTeX because the pattern below matches the LaTeX form.
      for (; !done(); ++at_) {
        if (peek() == QLatin1Char('{')) ++depth;
        if (peek() == QLatin1Char('}')) --depth;
        if (depth == 0 && peek() == close) break;
      }
      inside = text_.mid(start, at_ - start).trimmed();
      // With `\left[ ... \right]` the search stops at the bracket itself, which leaves the six
      // characters of `\right` at the end of the body.
      if (inside.endsWith(QLatin1String("\\right"))) inside.chop(6);
      if (!done()) ++at_;
    }
    const QString start = from.isEmpty() ? QString() : QStringLiteral(" from ") + from;
    // Matches a body that is nothing but tau with a subscript, braced or not; the second capture
    // is the optional plus power that marks a return time.
    static const QRegularExpression time(QStringLiteral("^\\\\tau_\\{?([^{}^]+?)\\}?\\s*(\\^\\{?\\+\\}?)?$"));
    const QRegularExpressionMatch match = time.match(inside.trimmed());
    if (letter == QLatin1String("E") && match.hasMatch()) {
      const QString target = Reader(match.captured(1).toStdString(), {}, {}).read();
      // A start equal to the target is left unsaid: `\mathbb{E}_A[\tau_A^+]` reads "expected
      // return time to A". From another state, `\mathbb{E}_i[\tau_A]` takes the next line and
      // reads "expected hitting time of A from i". Both names are compared as spoken, so braces
      // make no difference.
      if (match.capturedLength(2) > 0) return QStringLiteral("expected return time to ") + target + (from == target ? QString() : start);
      return QStringLiteral("expected hitting time of ") + target + start;
    }
    const QString what = Reader(inside.toStdString(), {}, {}).read();
    const QString kind = letter == QLatin1String("E") ? QStringLiteral("expected value") : QStringLiteral("probability");
    // Without a bracketed body, the kind and the start are all there is to say.
    return what.isEmpty() ? kind + start : kind + QStringLiteral(" of ") + what + start;
  }

  QString environment(const QString& name) {
    static const QRegularExpression matrixLike(QStringLiteral("^(matrix|pmatrix|bmatrix|Bmatrix|vmatrix|Vmatrix|smallmatrix|array)$"));
    // An array's column specification comes before its cells and would otherwise be read into the
    // first one.
    if (name == QLatin1String("array")) rawArgument();
    const bool matrix = matrixLike.match(name).hasMatch();
    // One row is open from the start, so `rows.back()` is valid before any row break is met.
    std::vector<QStringList> rows(1);
    while (!done()) {
      if (lookingAt(QStringLiteral("\\end"))) {
        command();
        rawArgument();
        break;
      }
      if (lookingAt(QStringLiteral("\\\\"))) {
        at_ += 2;
        rows.emplace_back();
        continue;
      }
      if (peek() == QLatin1Char('&')) {
        ++at_;
        // A row that opens with a separator has an empty first cell. Adding it here keeps the
        // columns in step: `& b` becomes two cells, "" and "b", so "b" is announced in column 2.
        if (rows.back().isEmpty()) rows.back() << QString();
        rows.back() << QString();
        continue;
      }
      const QString said = joined(sequence(QStringLiteral("&")));
      if (rows.back().isEmpty()) rows.back() << QString();
      rows.back().back() = joined({rows.back().back(), said});
      if (!done() && !lookingAt(QStringLiteral("\\\\")) && !lookingAt(QStringLiteral("\\end")) && peek() != QLatin1Char('&')) ++at_;
    }
    while (!rows.empty() && rows.back().join(QString()).trimmed().isEmpty()) rows.pop_back();
    if (!matrix) {
      QStringList lines;
      for (const QStringList& row : rows) lines << joined(row);
      return lines.join(QStringLiteral(", "));
    }
    // The announced width is that of the longest row; a shorter row lists just the cells it has.
    qsizetype width = 0;
    for (const QStringList& row : rows) width = std::max(width, row.size());
    QStringList said;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      // Names apply by position, and a row or column beyond the list falls back to its number,
      // counted from 1.
      const QString rowName = qsizetype(row) < rows_.size() ? rows_[qsizetype(row)] : QString::number(row + 1);
      QStringList entries;
      for (qsizetype column = 0; column < rows[row].size(); ++column) {
        const QString columnName = column < columns_.size() ? columns_[column] : QString::number(column + 1);
        entries << QStringLiteral("column ") + columnName + QStringLiteral(": ") + rows[row][column].trimmed();
      }
      said << QStringLiteral("row ") + rowName + QStringLiteral(", ") + entries.join(QStringLiteral(", "));
    }
    // With rows and columns named A and B, a first row `0 & 1` reads "row A, column A: 0, column
    // B: 1". The entries are appended after the `arg` calls, so a percent sign in a name is not
    // taken for a placeholder.
    return QStringLiteral("a matrix of %1 rows and %2 columns; ").arg(rows.size()).arg(width) + said.join(QStringLiteral("; ")) +
           QStringLiteral(";");
  }

  QString text_;
  // Index of the next unread character.
  qsizetype at_ = 0;
  // The same names serve every matrix this reader meets. The readers made for expectation bodies
  // get none, so a matrix there is read by numbers.
  QStringList rows_;
  QStringList columns_;
};

}  // namespace

QString spoken(const std::string& latex, const QStringList& rows, const QStringList& columns) {
  QString said = Reader(latex, rows, columns).read();
  // The semicolon closing a matrix separates it from what follows, so it is dropped when nothing
  // does.
  if (said.endsWith(QLatin1Char(';'))) said.chop(1);
  // A sentence starts with a capital; a formula that starts with a variable keeps its case.
  const qsizetype firstWord = said.indexOf(QLatin1Char(' '));
  // Two letters at the start mark a word: "expected value of X" gets its capital, while "x equals
  // 1" has a space at index 1 and is left alone. The size test comes first so that index 1 exists,
  // which also covers an empty result.
  if (said.size() > 1 && said[1].isLetter() && (firstWord < 0 || firstWord > 1)) said[0] = said[0].toUpper();
  return said;
}

}  // namespace ZelvoraMathSpeech
