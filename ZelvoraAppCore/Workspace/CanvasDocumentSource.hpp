#pragma once

#include <exception>
#include <optional>
#include <string>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Canvas/SharedChainCanvasSnapshot.hpp"
#include "Chain/ChainPoint.hpp"

namespace zelvora {

// What the interactive canvas needs of the document it draws and edits, whichever workspace that
// document belongs to. The canvas calls every member on the main thread and never throws through
// them: documents show their own failures.
class CanvasDocumentSource {
public:
  virtual ~CanvasDocumentSource() = default;

  // The drag preview while one is set, otherwise the committed graph.
  virtual const ChainCanvasSnapshot& canvasSnapshot() const = 0;
  // The same, where the document holds it shared: keeping it copies nothing, and its revision
  // tells whether it is the snapshot seen before without comparing them. None where the document
  // holds it otherwise.
  virtual std::optional<SharedChainCanvasSnapshot> sharedCanvasSnapshot() const { return std::nullopt; }
  // The viewport the document stored for the canvas; none when none was stored.
  virtual std::optional<ChainBounds> viewport() const = 0;
  virtual bool canvasCanUndo() const = 0;
  virtual bool canvasCanRedo() const = 0;
  virtual void undo() = 0;
  virtual void redo() = 0;
  // Shows the graph as if the node stood at (x, y), without committing.
  virtual void previewNodeMove(const std::string& id, double x, double y) = 0;
  // A node is pressed, and may be dragged: what its previews share may be made now. Nothing
  // changes that the document shows.
  virtual void prepareNodeMove(const std::string&) {}
  // Commits the node at (x, y) as one undoable edit and drops the preview.
  virtual void moveNode(const std::string& id, double x, double y) = 0;
  virtual void clearPreview() = 0;
  // Stores the viewport the canvas now shows.
  virtual void setViewport(const ChainBounds& bounds) = 0;
  virtual void reportError(const std::exception& error) = 0;
};

} // namespace zelvora
