#include "Workspace/WorkspacePreferenceValues.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zelvora::workspace_preference_values_tests {
namespace {

std::optional<EngineJSON> json(const char* text) { return EngineJSON::decode(text); }

TEST(WorkspacePreferenceValues, NumberReadsAnyValueAsACurveStrength) {
  struct Case {
    std::optional<EngineJSON> value;
    double expected;
  };
  const std::vector<Case> cases{
      {std::nullopt, 0.55},     {json("null"), 0},          {json("true"), 1},         {json("false"), 0},
      {json("5"), 1},           {json("-3"), 0},            {json("0.25"), 0.25},      {json("{}"), 0.55},
      {json("\"\""), 0},        {json("\" \\t \""), 0},     {json("\" 0.3 \""), 0.3},  {json("\"1e-3\""), 0.001},
      {json("\"1e400\""), 0.55}, {json("\"1e-400\""), 0.55}, {json("\"Infinity\""), 0.55}, {json("\"abc\""), 0.55},
      {json("\"0.5x\""), 0.55}, {json("\"0x0\""), 0},         {json("\"0x1F\""), 1},      {json("\"0X\""), 0.55},
      {json("\"0xZ\""), 0.55},  {json("\"0b0\""), 0},         {json("\"0b2\""), 0.55},    {json("\"0o7\""), 1},
      {json("\"0x-0\""), 0},    {json("\"0x-1\""), 0.55},     {json("\"0x+1\""), 1},      {json("\"-0x5\""), 0},
      {json("\"0x1_0\""), 0.55}, {json("\"0x10000000000000000\""), 0.55}, {json("\"nan\""), 0.55},
      {json("[]"), 0},          {json("[0.4]"), 0.4},       {json("[1,2]"), 0.55},     {json("[[0.2]]"), 0.2},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.value ? row.value->encode() : "nothing");
    EXPECT_EQ(WorkspacePreferenceValues::number(row.value), row.expected);
  }
}

TEST(WorkspacePreferenceValues, TextAndTruthyText) {
  struct Case {
    std::optional<EngineJSON> value;
    std::string text;
    std::string truthy;
  };
  const std::vector<Case> cases{
      {std::nullopt, "", ""},
      {json("null"), "", ""},
      {json("false"), "false", ""},
      {json("true"), "true", "true"},
      {json("0"), "0", ""},
      {json("0.0"), "0", ""},
      {json("-12"), "-12", "-12"},
      {json("1.5e-3"), "0.0015", "0.0015"},
      {json("\"0\""), "0", "0"},
      {json("[true,null,[1,2]]"), "true,,1,2", "true,,1,2"},
      {json("[0]"), "0", "0"},
      {json("[]"), "", ""},
      {json("{\"a\":1}"), "[object Object]", "[object Object]"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.value ? row.value->encode() : "nothing");
    EXPECT_EQ(WorkspacePreferenceValues::text(row.value), row.text);
    EXPECT_EQ(WorkspacePreferenceValues::truthyText(row.value), row.truthy);
  }
}

} // namespace
} // namespace zelvora::workspace_preference_values_tests
