#pragma once
// A keyboard command the canvas offers its host before acting on it; the host answers true when it
// handled the command, and the canvas then does nothing further.

enum class CanvasInputCommand { escape, deleteSelectedNode };
