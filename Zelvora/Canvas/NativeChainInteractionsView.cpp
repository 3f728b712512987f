/*
 * Supplies the label and key texts of the panel as two fixed tables, in the order written here.
 * Each is a function-local static, built on the first call and returned by const reference, so
 * later calls cost nothing and the reference stays valid while the program runs.
 */
#include "Canvas/NativeChainInteractionsView.hpp"

// The view's constructor takes its Rows by value, so passing this list hands over a copy and the
// shared table stays unchanged.
const NativeChainInteractionsView::Rows& NativeChainInteractionsView::keyboardRows() {
  static const Rows rows{
      {QStringLiteral("Rapid Edge"), QStringLiteral("R")},
      {QStringLiteral("Fit"), QStringLiteral("F")},
      {QStringLiteral("Matrix"), QStringLiteral("M")},
      {QStringLiteral("Builder"), QStringLiteral("B")},
      {QStringLiteral("Dynamics"), QStringLiteral("D")},
      {QStringLiteral("Chain Analysis"), QStringLiteral("P")},
      {QStringLiteral("Fullscreen"), QStringLiteral("Alt/Option + F")},
      {QStringLiteral("Interactions"), QStringLiteral("?")},
      {QStringLiteral("Undo"), QStringLiteral("Ctrl/Cmd + Z")},
      {QStringLiteral("Redo"), QStringLiteral("Ctrl/Cmd + Shift + Z")},
      {QStringLiteral("Save"), QStringLiteral("Ctrl/Cmd + S")},
      {QStringLiteral("Apply text"), QStringLiteral("Ctrl/Cmd + Enter")},
      {QStringLiteral("Close or cancel"), QStringLiteral("Esc")},
  };
  return rows;
}

const NativeChainInteractionsView::Rows& NativeChainInteractionsView::canvasRows() {
  static const Rows rows{
      {QStringLiteral("Inspect a node or edge"), QStringLiteral("Click")},
      {QStringLiteral("Move a node"), QStringLiteral("Drag node")},
      {QStringLiteral("Add a node"), QStringLiteral("Click grid")},
      {QStringLiteral("Pan"), QStringLiteral("Drag canvas")},
      {QStringLiteral("Zoom"), QStringLiteral("Scroll or pinch")},
  };
  return rows;
}
