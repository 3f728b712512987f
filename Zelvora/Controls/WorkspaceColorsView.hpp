#pragma once
// The colours panel over one workspace's stored view preferences: typed text goes straight to the
// store (cut to 32 UTF-16 code units), which keeps what it recognises as a colour and ignores the
// rest; the swatches and every field but the one being typed in follow the store. Store errors go
// to onError after the drafts are written back; the panel stays usable.

#include "Controls/WorkspaceColorsPanel.hpp"
#include "Kit/WorkspaceColorDraftState.hpp"
#include "Observation/Subscription.hpp"

#include <QColor>

template <typename Snapshot>
class WorkspaceColorsView : public WorkspaceColorsPanel {
 public:
  using Preferences = zelvora::WorkspaceViewPreferences<Snapshot>;

  WorkspaceColorsView(Preferences& preferences, NativeChainCanvasStyle baseStyle, std::function<void()> onClose,
                      std::function<void(std::exception_ptr)> onError, WorkspaceColorDraftState fields = {},
                      QWidget* parent = nullptr)
      : WorkspaceColorsPanel(std::move(onClose), std::move(onError), parent),
        preferences_(preferences),
        baseStyle_(std::move(baseStyle)),
        fields_(std::move(fields)) {
    refresh(std::nullopt);
    // The store announces a change before it holds it: the panel reads it on a later turn (the
    // current value, handed over at once, is read then too, to no effect).
    subscription_ = preferences_.snapshot().subscribe([this](const Snapshot&) { scheduleRefresh(); });
  }

  const WorkspaceColorDraftState& fields() const { return fields_; }
  // A new canvas style (the appearance changed): the fallback swatches follow.
  void setBaseStyle(NativeChainCanvasStyle style) {
    baseStyle_ = std::move(style);
    refresh(focusedField());
  }

 protected:
  void type(zelvora::WorkspaceColorField field, const QString& text) override {
    edit([&](WorkspaceColorDraftState& copy) { copy.setColor(field, text, preferences_); });
  }

  void clear(zelvora::WorkspaceColorField field) override { guarded([&] { preferences_.clearColor(field); }); }
  void resetAll() override { guarded([&] { preferences_.clearColors(); }); }

  void refresh(std::optional<zelvora::WorkspaceColorField> except) override {
    edit([&](WorkspaceColorDraftState& copy) { copy.refresh(except, baseStyle_, preferences_); });
  }

 private:
  // Changes a copy of the drafts, writes it back also when the change threw, shows it, and only
  // then reports the error.
  void edit(const std::function<void(WorkspaceColorDraftState&)>& change) {
    WorkspaceColorDraftState copy = fields_;
    std::exception_ptr error;
    try {
      change(copy);
    } catch (...) {
      error = std::current_exception();
    }
    fields_ = std::move(copy);
    present();
    reportError(error);
  }

  void guarded(const std::function<void()>& change) {
    try {
      change();
    } catch (...) {
      reportError(std::current_exception());
    }
  }

  void present() {
    for (const auto field : zelvora::allWorkspaceColorFields) {
      const CanvasColor& fallback =
          field == zelvora::WorkspaceColorField::nodeFillColor ? baseStyle_.background : baseStyle_.graph;
      const auto swatch = fields_.swatches.find(field);
      const CanvasColor& color = swatch != fields_.swatches.end() ? swatch->second : fallback;
      const auto draft = fields_.drafts.find(field);
      showField(field, draft != fields_.drafts.end() ? draft->second : QString(),
                QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha)),
                !zelvora::colorText(*preferences_.snapshot(), field).empty());
    }
  }

  Preferences& preferences_;
  NativeChainCanvasStyle baseStyle_;
  WorkspaceColorDraftState fields_;
  zelvora::Subscription subscription_;
};
