#pragma once
// The workspace select over option values: shows the title of the option equal to `selection`
// (none when no option is) and hands back the value of the option the user picks, also when it is
// the selected one. It never changes its selection itself: the caller does, and makes it again.

#include "Controls/WorkspaceSelectField.hpp"

#include <functional>
#include <utility>
#include <vector>

template <class Value>
class WorkspaceSelect : public WorkspaceSelectField {
 public:
  struct Option {
    Value value;
    QString title;
  };

  WorkspaceSelect(Value selection, std::vector<Option> options, QString accessibilityLabel,
                  WorkspaceSelectAppearance appearance, std::function<void(const Value&)> onChange,
                  QWidget* parent = nullptr)
      : WorkspaceSelectField(titlesOf(options), indexOf(options, selection), std::move(accessibilityLabel),
                             std::move(appearance), pick(options, std::move(onChange)), parent),
        selection_(std::move(selection)),
        options_(std::move(options)) {}

  const Value& selection() const { return selection_; }
  const std::vector<Option>& options() const { return options_; }

 private:
  static QStringList titlesOf(const std::vector<Option>& options) {
    QStringList titles;
    for (const auto& option : options) titles.append(option.title);
    return titles;
  }
  static std::optional<int> indexOf(const std::vector<Option>& options, const Value& selection) {
    for (std::size_t index = 0; index < options.size(); ++index) {
      if (options[index].value == selection) return int(index);
    }
    return std::nullopt;
  }
  // An index outside the options (-1 for none) is ignored.
  static std::function<void(int)> pick(const std::vector<Option>& options, std::function<void(const Value&)> onChange) {
    std::vector<Value> values;
    for (const auto& option : options) values.push_back(option.value);
    return [values = std::move(values), onChange = std::move(onChange)](int index) {
      if (index >= 0 && std::size_t(index) < values.size() && onChange) onChange(values[std::size_t(index)]);
    };
  }

  Value selection_;
  std::vector<Option> options_;
};
