#pragma once
// A scroll area that draws nothing of its own: what lies behind it (a panel's surface, a dimmed
// backdrop) shows through its viewport and its content. QScrollArea::setWidget turns on its
// content's background filling, which painted the content in the palette's window colour (a black
// band in the dark scheme); this gives the content and clears both again.

class QScrollArea;
class QWidget;

namespace ZelvoraClearScrollArea {

// Sets `content` as the area's widget, with neither the viewport nor the content filling its
// background.
void setContent(QScrollArea& area, QWidget* content);

}  // namespace ZelvoraClearScrollArea
