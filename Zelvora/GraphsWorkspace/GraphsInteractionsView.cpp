/*
 * Supplies the two row lists that the graphs workspace shows in its interactions panel, one of its
 * own for the keyboard and one shared with the chain canvas.
 */
#include "GraphsWorkspace/GraphsInteractionsView.hpp"

#include "Canvas/NativeChainInteractionsView.hpp"

const GraphsInteractionsView::Rows& GraphsInteractionsView::keyboardRows() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for every caller. The panel's constructor takes its lists by value, so each panel moves from
  // its own copy.
  static const Rows rows{
      {QStringLiteral("Builder"), QStringLiteral("B")},
      {QStringLiteral("Rapid Edge"), QStringLiteral("R")},
      {QStringLiteral("Fit"), QStringLiteral("F")},
      {QStringLiteral("Calculate"), QStringLiteral("C")},
      {QStringLiteral("Interactions"), QStringLiteral("?")},
      {QStringLiteral("Apply text"), QStringLiteral("Ctrl/Cmd + Enter")},
      {QStringLiteral("Delete selected node"), QStringLiteral("Backspace / Delete")},
      {QStringLiteral("Fullscreen"), QStringLiteral("Alt/Option + F")},
      {QStringLiteral("Undo"), QStringLiteral("Ctrl/Cmd + Z")},
      {QStringLiteral("Redo"), QStringLiteral("Ctrl/Cmd + Shift + Z")},
      {QStringLiteral("Redo (alternative)"), QStringLiteral("Ctrl + Y")},
      {QStringLiteral("Close or cancel"), QStringLiteral("Esc")},
  };
  return rows;
}

// The graphs canvas answers the same gestures as the chain canvas.
const GraphsInteractionsView::Rows& GraphsInteractionsView::canvasRows() { return NativeChainInteractionsView::canvasRows(); }
