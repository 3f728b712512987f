/*
 * Reads the line-based graph text into a graph. The parse function feeds numbered lines to a
 * Reader, which splits each into tokens, enforces the order of modes, parameters and then nodes
 * and edges, and collects what it reads. Edges wait as names until finish, so an edge line may
 * come before the nodes it joins. Errors in a line are thrown as ChainGraphError with the line
 * number in front.
 */
#include "Graphs/GraphsTextParser.hpp"

#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "Chain/ChainGraphError.hpp"
#include "Chain/ChainTextParser.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Graphs/GraphsExactText.hpp"
#include "Text/UnicodeText.hpp"
#include "Text/Utf8.hpp"

namespace GraphsTextParser {

// Splits at whitespace and stops at a # outside quotes. The line node "A B" 1 2 # top gives the
// tokens node, A B, 1 and 2.
std::vector<std::string> tokenize(std::string_view line) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  const auto scalarAt = [&](std::size_t at) { return Utf8::decode(line, at); };
  while (true) {
    while (i < line.size() && isTextWhitespace(scalarAt(i).value)) i += scalarAt(i).length;
    // Comparing single bytes is enough here, since in UTF-8 an ASCII byte never occurs inside a
    // longer sequence.
    if (i >= line.size() || line[i] == '#') return tokens;
    if (line[i] == '"') {
      ++i;
      std::string token;
      while (true) {
        // A backslash as the last character stays a backslash, and the token is then unterminated.
        if (i >= line.size() || (line[i] == '\\' && i + 1 >= line.size())) throw ChainGraphError("unterminated quoted token.");
        if (line[i] == '"') {
          ++i;
          // A closing quote may be followed directly by a comment, but not by more text: "A"b is
          // an error.
          if (i < line.size() && line[i] != '#' && !isTextWhitespace(scalarAt(i).value))
            throw ChainGraphError("expected whitespace after closing quote.");
          break;
        }
        // The backslash is dropped and the next character taken literally, so \" gives a quote and
        // \n gives the letter n, not a line feed.
        if (line[i] == '\\') ++i;
        const Utf8::Scalar s = scalarAt(i);
        token.append(line, i, s.length);
        i += s.length;
      }
      // Pushed even when empty, so "" counts as a token; an unquoted token has at least one
      // character.
      tokens.push_back(std::move(token));
      continue;
    }
    const std::size_t start = i;
    while (i < line.size()) {
      const Utf8::Scalar s = scalarAt(i);
      // A # also ends a bare token: a#b gives the token a and a comment.
      if (s.value == '#' || isTextWhitespace(s.value)) break;
      if (s.value == '"') throw ChainGraphError("a quote must begin a token.");
      i += s.length;
    }
    tokens.emplace_back(line.substr(start, i - start));
  }
}

namespace {

// An edge line as read, with its ends still given by node name. The line number is kept so that
// finish can report errors against the right line.
struct Pending {
  std::string from;
  std::string to;
  std::string source;
  bool explicitWeight = false;
  bool straight = false;
  std::size_t line = 0;
};

[[noreturn]] void fail(std::size_t line, const std::string& message) {
  throw ChainGraphError("Line " + std::to_string(line) + ": " + message);
}

// Joins the half-open range from..to with single spaces; an empty range gives empty text.
std::string joined(const std::vector<std::string>& tokens, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t index = from; index < to; ++index) {
    if (index > from) text += ' ';
    text += tokens[index];
  }
  return text;
}

class Reader {
 public:
  void statement(std::size_t n, std::string_view line) {
    std::vector<std::string> tokens;
    try {
      tokens = tokenize(line);
    } catch (const ChainGraphError& error) {
      // The tokenizer does not know its line, so its message gets the number here.
      fail(n, error.message());
    }
    // Blank lines and lines holding only a comment are accepted anywhere.
    if (tokens.empty()) return;
    const std::string keyword = UnicodeText::lowercased(tokens[0]);
    if (keyword == "directed" || keyword == "undirected") {
      if (tokens.size() > 1) fail(n, keyword + " does not accept additional values.");
      if (!graphMode_.empty()) fail(n, "graph mode may only be declared once.");
      if (nodeOrEdgeRead_) fail(n, "graph mode must be declared before nodes and edges.");
      graphMode_ = keyword;
      return;
    }
    if (keyword == "cartesian" || keyword == "polar") {
      if (!coordinateMode_.empty()) fail(n, "coordinate mode may only be declared once.");
      if (nodeOrEdgeRead_) fail(n, "coordinate mode must be declared before nodes and edges.");
      if (keyword == "cartesian") {
        if (tokens.size() > 1) fail(n, "cartesian does not accept additional values.");
      } else {
        // An absent count, extra values and a non-integer all end up as an empty optional and
        // share one message.
        const auto count = tokens.size() == 2 ? parseIntegerToken(tokens[1]) : std::nullopt;
        if (!count || *count < 3) fail(n, "polar needs an integer interval count of at least 3.");
        intervals_ = static_cast<std::int64_t>(*count);
      }
      coordinateMode_ = keyword;
      return;
    }
    if (keyword == "polar-axis") {
      // The token count is tested before tokens[1] is read. Because the coordinate mode must
      // already be polar, this line cannot come before the polar line.
      if (coordinateMode_ != "polar" || nodeOrEdgeRead_ || polarAxisDeclared_ || tokens.size() != 2 ||
          (tokens[1] != "right" && tokens[1] != "up"))
        fail(n, "declare polar-axis right or up once, after polar and before nodes and edges.");
      polarAxis_ = tokens[1];
      polarAxisDeclared_ = true;
      return;
    }
    // Everything below needs both modes: node reads the coordinate mode to place its point, and an
    // unknown command is reported only once both are declared.
    if (graphMode_.empty() || coordinateMode_.empty()) fail(n, "declare graph mode and coordinate mode before nodes and edges.");
    if (keyword == "param") return parameter(n, tokens);
    if (keyword == "node") return node(n, tokens);
    if (keyword == "edge") return edge(n, tokens);
    fail(n, "unknown command " + tokens[0] + ".");
  }

  // Call once, after the last line, since it moves the parameters and nodes out of the reader.
  // Edges are resolved in the order they were written.
  GraphsGraph finish() {
    if (graphMode_.empty()) throw ChainGraphError("Graph mode declaration is required.");
    if (coordinateMode_.empty()) throw ChainGraphError("Coordinate mode declaration is required.");
    GraphsGraph graph;
    graph.mode = graphMode_;
    graph.grid = coordinateMode_;
    if (coordinateMode_ == "polar") graph.angularDivisions = intervals_;
    graph.polarAxis = polarAxis_;
    graph.parameters = std::move(parameters_);
    graph.nodes = std::move(nodes_);
    std::set<std::string> edgeKeys;
    for (const Pending& pending : pending_) {
      const auto from = idsByName_.find(pending.from);
      const auto to = idsByName_.find(pending.to);
      if (from == idsByName_.end() || to == idsByName_.end()) fail(pending.line, "edge references an unknown node.");
      const std::string& a = from->second;
      const std::string& b = to->second;
      // Undirected ends are sorted, so n2 to n1 gives the same key as n1 to n2 and counts as a
      // duplicate; directed ends keep their order. The zero character keeps the two ids apart.
      const std::string key = graphMode_ == "undirected" ? std::min(a, b) + '\0' + std::max(a, b) : a + '\0' + b;
      if (!edgeKeys.insert(key).second) fail(pending.line, "duplicate edge.");
      if (pending.straight && a == b) fail(pending.line, "self-loop edges cannot use straight.");
      const std::string text = pending.explicitWeight ? collapsingWhitespace(pending.source) : "1";
      const auto value = weightValue(text);
      if (!value) fail(pending.line, "edge weight must be an exact numeric expression.");
      // Stores the evaluated weight together with the text it came from: with p = 1/3, the text
      // 1-p gives weight 2/3 and source "1-p". An edge without a weight gets "1" and an empty
      // source.
      graph.edges.push_back({"e" + std::to_string(graph.edges.size() + 1), a, b, value->description(),
                             pending.explicitWeight ? text : "",
                             pending.straight ? std::optional<std::string>("straight") : std::nullopt, {}});
    }
    return graph;
  }

 private:
  void parameter(std::size_t n, const std::vector<std::string>& tokens) {
    if (nodeOrEdgeRead_) fail(n, "parameters must be declared before nodes and edges.");
    const std::string name = tokens.size() > 1 ? tokens[1] : "";
    if (!isSingleASCIILetter(name)) fail(n, "parameter name must be one ASCII letter.");
    if (values_.contains(name)) fail(n, "duplicate parameter " + name + ".");
    // The equals sign is optional but must stand alone as a token: param p = 1/2 and param p 1/2
    // mean the same.
    const std::size_t start = tokens.size() >= 3 && tokens[2] == "=" ? 3 : 2;
    const std::string source = collapsingWhitespace(joined(tokens, std::min(start, tokens.size()), tokens.size()));
    // Evaluated without the table of earlier parameters, so one parameter cannot be defined
    // through another.
    const auto value = evaluatedExactText(source);
    if (!value) fail(n, "parameter value must be exact numeric expression.");
    parameters_.push_back({name, value->description(), source, {}});
    values_.emplace(name, *value);
  }

  void node(std::size_t n, const std::vector<std::string>& tokens) {
    // Set before any check; from here on mode and parameter lines are refused.
    nodeOrEdgeRead_ = true;
    if (tokens.size() != 4 && tokens.size() != 5) fail(n, "node needs a name and two coordinates.");
    const bool uniform = tokens.size() == 5 && UnicodeText::lowercased(tokens[4]) == "uniform";
    // An empty fifth token, written "", passes as no option.
    if (tokens.size() == 5 && !tokens[4].empty() && !uniform) fail(n, "unknown node option " + tokens[4] + ".");
    const std::string name = trimmingWhitespace(tokens[1]);
    if (name.empty()) fail(n, "node name is required.");
    if (idsByName_.contains(name)) fail(n, "duplicate node " + name + ".");
    const auto first = parseIntegerToken(tokens[2]);
    const auto second = parseIntegerToken(tokens[3]);
    if (!first || !second) fail(n, "node coordinates must be integers.");
    double x = *first, y = *second;
    std::string positionKey;
    if (coordinateMode_ == "polar") {
      const double r = *first, index = *second;
      // The origin has a single spelling, 0 0, because at radius 0 every interval index would name
      // the same point.
      if (r < 0 || index < 0 || (r == 0 && index != 0))
        fail(n, "polar coordinates must use a nonnegative radius and interval index, with the origin written as 0 0.");
      // The index wraps round the circle: with 12 intervals, 14 becomes 2 and lands on the same
      // position as 2.
      const double k = r == 0 ? 0 : std::fmod(index, static_cast<double>(intervals_));
      const ChainPoint point = ChainTextParser::polarPoint(r, k, static_cast<double>(intervals_), polarAxis_ == "up");
      x = point.x, y = point.y;
      // The key uses radius and wrapped index, not the computed x and y, so rounding in the
      // conversion cannot hide a duplicate.
      positionKey = ChainValue::numberText(r) + '\0' + ChainValue::numberText(k);
    } else {
      positionKey = ChainValue::numberText(x) + '\0' + ChainValue::numberText(y);
    }
    if (!positions_.insert(positionKey).second) fail(n, "duplicate node position.");
    // Ids follow the order of the node lines: n1, n2 and so on.
    const std::string id = "n" + std::to_string(nodes_.size() + 1);
    nodes_.push_back({id, name, x, y, uniform, {}});
    idsByName_.emplace(name, id);
  }

  void edge(std::size_t n, const std::vector<std::string>& tokens) {
    nodeOrEdgeRead_ = true;
    if (tokens.size() < 3) fail(n, "edge needs a source and destination.");
    std::size_t end = tokens.size();
    // The word counts as an option only after both ends, so in edge a straight it is the
    // destination's name. In edge a b 1/2 straight it is cut off and 1/2 remains as the weight.
    const bool straight = end > 3 && UnicodeText::lowercased(tokens[end - 1]) == "straight";
    if (straight) --end;
    pending_.push_back({tokens[1], tokens[2], joined(tokens, 3, end), end > 3, straight, n});
  }

  // A weight text, or one parameter letter, or "1-" and a parameter letter.
  std::optional<ExactRational> weightValue(const std::string& text) const {
    // Tried first, so a text that evaluates by itself never reaches the parameter lookup. An
    // undeclared letter yields no value, which finish reports as a bad weight.
    if (auto value = evaluatedExactText(text)) return value;
    if (isSingleASCIILetter(text)) {
      if (const auto found = values_.find(text); found != values_.end()) return found->second;
    } else if (text.starts_with("1-") && isSingleASCIILetter(std::string_view(text).substr(2))) {
      if (const auto found = values_.find(text.substr(2)); found != values_.end()) return ExactRational::one() - found->second;
    }
    return std::nullopt;
  }

  std::string graphMode_;
  std::string coordinateMode_;
  // Holds a count of at least 3 once polar is declared; a cartesian graph does not use it.
  std::int64_t intervals_ = 0;
  std::string polarAxis_ = "right";
  bool polarAxisDeclared_ = false;
  bool nodeOrEdgeRead_ = false;
  std::vector<GraphsParameter> parameters_;
  // Evaluated values by parameter name, filled together with parameters_; it also serves to detect
  // duplicate names.
  std::map<std::string, ExactRational, std::less<>> values_;
  std::vector<ChainNode> nodes_;
  // From trimmed node name to id; finish uses it to resolve the ends of the pending edges.
  std::map<std::string, std::string, std::less<>> idsByName_;
  std::set<std::string> positions_;
  std::vector<Pending> pending_;
};

}  // namespace

GraphsGraph parse(std::string_view text) {
  Reader reader;
  std::size_t lineNumber = 1;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    // The last line is read even without a line feed. Text that ends in one yields a final empty
    // line, which is ignored, and empty text fails in finish for want of a graph mode.
    reader.statement(lineNumber, text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
    ++lineNumber;
  }
  return reader.finish();
}

}  // namespace GraphsTextParser
