#pragma once
// The texts of the four colour fields while they are typed, and the colour each swatch shows.
// Texts are never refused here, only cut to 32 UTF-16 code units; whether a text is a colour is
// the preferences' decision.

#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Scene/CanvasColor.hpp"
#include "Workspace/WorkspaceColorField.hpp"
#include "Workspace/WorkspaceViewPreferences.hpp"

#include <QString>

#include <map>
#include <optional>

struct WorkspaceColorDraftState {
  std::map<zelvora::WorkspaceColorField, QString> drafts;
  std::map<zelvora::WorkspaceColorField, CanvasColor> swatches;

  // "#" and six hexadecimal digits; opaque.
  static std::optional<CanvasColor> parseHexColor(const QString& text);
  // The first 32 UTF-16 code units; a surrogate pair cut in two ends in a replacement character.
  static QString truncatedColorText(const QString& text);

  // Stores the text and hands it to the preferences; their error reaches the caller.
  template <typename Preferences>
  void setColor(zelvora::WorkspaceColorField field, const QString& text, Preferences& preferences) {
    const QString cut = truncatedColorText(text);
    drafts[field] = cut;
    preferences.setColor(field, cut.toStdString());
  }

  // Reloads every field's text (but the one being typed in) and swatch. A throwing field stops the
  // loop; the fields before it keep their new values.
  template <typename Preferences>
  void refresh(std::optional<zelvora::WorkspaceColorField> leaveAlone, const NativeChainCanvasStyle& style,
               const Preferences& preferences) {
    for (const auto field : zelvora::allWorkspaceColorFields) {
      if (field != leaveAlone) drafts[field] = QString::fromStdString(preferences.colorName(field));
      const CanvasColor& fallback = field == zelvora::WorkspaceColorField::nodeFillColor ? style.background : style.graph;
      swatches[field] = swatchColor(field, fallback, preferences);
    }
  }

  template <typename Preferences>
  static CanvasColor swatchColor(zelvora::WorkspaceColorField field, const CanvasColor& fallback,
                                 const Preferences& preferences) {
    const std::string& stored = zelvora::colorText(*preferences.snapshot(), field);
    const auto parsed = preferences.parseColor()(stored);
    return parseHexColor(QString::fromStdString(parsed.hex)).value_or(fallback);
  }
};
