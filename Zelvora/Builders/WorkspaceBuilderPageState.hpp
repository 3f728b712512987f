#pragma once
// What a builder screen keeps beside its form texts: the open page's error line, the preview
// switch and the graph it draws, and the build session through which a preview and the graph
// generated from it share their random draws. It lives as long as the builder view.

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "Engine/EngineJSON.hpp"
#include "Tools/SystemRandomUnit.hpp"
#include "Workspace/WorkspaceBuilderBuildSession.hpp"

template <class Result>
struct WorkspaceBuilderPageState {
  using Session = zelvora::WorkspaceBuilderBuildSession<zelvora::EngineJSON, Result>;

  std::optional<std::string> message;
  bool showPreview = false;
  std::optional<Result> previewGraph;
  Session session;

  explicit WorkspaceBuilderPageState(typename Session::RandomSource fresh = &zelvora::systemRandomUnit)
      : session(std::move(fresh)) {}

  // A new page: no message, no preview, a fresh session.
  void resetForSelection() {
    message.reset();
    showPreview = false;
    previewGraph.reset();
    session.reset();
  }
  // Leaving a page: no message and the preview switched off; its graph and session stay.
  void resetForBack() {
    message.reset();
    showPreview = false;
  }

  // With the preview on and a page open, the page's graph, or none when it cannot be built.
  template <class Build>
  void refreshPreview(bool pageOpen, const Build& build) {
    if (!showPreview || !pageOpen) return;
    try {
      previewGraph = build();
    } catch (const std::exception&) {
      // The panel shows nothing until the texts build again; the message line is for Generate.
      previewGraph.reset();
    }
  }

  // Builds and hands over the graph; true when done (the builder then closes), false with the
  // error in `message`.
  template <class Build, class Generate>
  bool generate(const Build& build, const Generate& onGenerate) {
    try {
      const Result built = build();
      onGenerate(built);
      return true;
    } catch (const std::exception& error) {
      message = error.what();
      return false;
    }
  }
};
