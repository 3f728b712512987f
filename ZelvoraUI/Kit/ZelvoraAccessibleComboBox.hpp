#pragma once
// A select (a combo box that is not editable) as a screen reader reads it: named by its caption,
// the accessible name its owner gives it (else its label's text), and valued by the option it
// shows. Qt's own accessible of a combo box names it by that option on Linux, which leaves the
// caption unsaid. Its one child is the list its menu shows; its actions open and close the menu.
// Installed by the views that make selects, before any is queried; later calls do nothing. Main
// thread only.

class QObject;
class QString;
class QAccessibleInterface;

namespace ZelvoraAccessibleComboBox {

QAccessibleInterface* factory(const QString& key, QObject* object);
void install();

}  // namespace ZelvoraAccessibleComboBox
