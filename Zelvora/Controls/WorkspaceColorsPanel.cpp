/*
 * Builds a row for each colour field and the Reset button, and turns typing and clicks into calls
 * of the virtual methods a subclass implements over its store. What the store holds comes back
 * through showField. The event filter keeps focusedField_ current, and a scheduled refresh passes
 * it on so that the text under the caret is spared; the clear and Reset buttons drop the focus
 * first and refresh every field. The constructor calls none of the virtual methods, so the rows
 * stay without drafts until the subclass refreshes them.
 */
#include "Controls/WorkspaceColorsPanel.hpp"

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "Controls/WorkspaceAssetIcon.hpp"
#include "Controls/WorkspaceCanvasMenuHeader.hpp"
#include "Controls/WorkspaceCanvasMenuSurface.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Controls/WorkspaceUnderlinedField.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceSettingsContent.hpp"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

using zelvora::WorkspaceColorField;

namespace {

// A colour's text field whose hint, shown while it is empty, is set in Helvetica 15.36 medium in
// the muted colour, the typed text in 15.36 regular ink.
class ColorTextField : public QLineEdit {
 public:
  static constexpr const char* hint = "Type any color, or #hex";

  // The hint is painted, not held as text or placeholder, so assistive technology gets it as the
  // description.
  ColorTextField() { setAccessibleDescription(QString::fromLatin1(hint)); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    // The base paints the field first, then the hint goes on top; a built-in placeholder would use
    // the field's own regular font.
    QLineEdit::paintEvent(event);
    if (!text().isEmpty()) return;
    QPainter painter(this);
    painter.setFont(ZelvoraPalette::font(15.36, QFont::Medium));
    painter.setPen(ZelvoraPalette::muted().resolve(this));
    // The text margins keep the hint clear of the clear button: contents 176 wide leave 176 - 18 -
    // 2 = 156, and a longer hint is elided.
    const QRect area = contentsRect().marginsRemoved(textMargins()).adjusted(2, 0, 0, 0);
    const QString shown = painter.fontMetrics().elidedText(QString::fromLatin1(hint), Qt::ElideRight, area.width());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
  }
};

}  // namespace

WorkspaceColorsPanel::WorkspaceColorsPanel(std::function<void()> onClose, std::function<void(std::exception_ptr)> onError,
                                           QWidget* parent)
    : QWidget(parent), onClose_(std::move(onClose)), onError_(std::move(onError)) {
  const bool isDark = zelvoraIsDarkAppearance(this);
  header_ = new WorkspaceCanvasMenuHeader(QStringLiteral("Colors"), [this] {
    if (onClose_) onClose_();
  });
  auto* rows = new QWidget;
  auto* rowsLayout = new QVBoxLayout(rows);
  rowsLayout->setContentsMargins(0, 0, 0, 0);
  rowsLayout->setSpacing(10);
  for (const WorkspaceColorField field : zelvora::allWorkspaceColorFields) {
    // The field's numeric value is the index, here and in the other lookups, so the values must
    // stay within 0 to 3 for the four rows.
    Row& row = rows_[std::size_t(field)];
    row.field = field;
    const QString label = QString::fromUtf8(zelvora::label(field).data(), qsizetype(zelvora::label(field).size()));
    row.text = new ColorTextField;
    row.text->setFrame(false);
    row.text->setStyleSheet(QStringLiteral("background: transparent;"));
    row.text->setFont(ZelvoraPalette::font(15.36));
    ZelvoraAppearanceRoles::set(*row.text, QPalette::Text, ZelvoraPalette::ink());
    // Room for the clear button at the trailing edge.
    row.text->setTextMargins(0, 0, 18, 0);
    row.text->setAccessibleName(label + QStringLiteral(" color"));
    row.text->installEventFilter(this);
    // textEdited fires for the user's edits only, so the setText in showField doesn't come back as
    // typing.
    connect(row.text, &QLineEdit::textEdited, this, [this, field](const QString& text) { type(field, text); });
    row.underlined = new WorkspaceUnderlinedField(row.text, 1);
    row.underlined->setFixedHeight(24);
    // The row's width less the label, the swatch and their spacing.
    row.underlined->setMinimumWidth(176);

    row.clear = WorkspacePlainButtonStyle{WorkspaceDisabledButtonCursor::pointer}.makeBody([this, field] {
      // The field is left before the colour is cleared, so a refresh scheduled by the change has
      // no focused field to spare and the old draft can't stay behind.
      leaveFields();
      clear(field);
      refresh(std::nullopt);
    });
    auto* cross = new WorkspaceAssetIcon(QStringLiteral("cross2"));
    cross->setFixedSize(14, 14);
    cross->setForeground(ZelvoraPalette::accent().resolve(isDark));
    row.clear->labelLayout().setAlignment(Qt::AlignCenter);
    row.clear->addLabel(cross, Qt::AlignCenter);
    // The button lies over the field outside any layout, so showField and the resize branch of the
    // event filter have to place it by hand.
    row.clear->setParent(row.underlined);
    row.clear->setFixedSize(16, 20);
    const QString clearLabel = QStringLiteral("Clear ") + label.toLower() + QStringLiteral(" color");
    row.clear->setAccessibleName(clearLabel);
    row.clear->setToolTip(clearLabel);
    row.clear->hide();

    row.row = new ZelvoraWorkspaceColorRow(label, QColor(), 46, row.underlined);
    rowsLayout->addWidget(row.row);
  }
  reset_ = WorkspacePlainButtonStyle{WorkspaceDisabledButtonCursor::pointer}.makeTextButton(QStringLiteral("Reset"), [this] {
    leaveFields();
    resetAll();
    refresh(std::nullopt);
  });
  auto* content = new ZelvoraWorkspaceColorsContent(header_, rows, reset_);
  auto* surface = new WorkspaceCanvasMenuSurface(content, 224);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(surface);
  // The panel follows its content's size hint and can't be resized from outside.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  // The caret is in the "Edge" field as soon as the panel is up.
  QTimer::singleShot(0, this, [this] {
    rows_[std::size_t(WorkspaceColorField::edgeColor)].text->setFocus(Qt::OtherFocusReason);
  });
}

void WorkspaceColorsPanel::showField(WorkspaceColorField field, const QString& draft, QColor swatch, bool stored) {
  Row& row = rows_[std::size_t(field)];
  // Setting equal text would still move the caret to the end and drop the selection, which would
  // disturb someone typing.
  if (row.text->text() != draft) row.text->setText(draft);
  row.row->setColor(swatch);
  row.clear->setVisible(stored);
  // Flush with the trailing edge and centred above the underline in whole numbers: a field 176 by
  // 24 puts the button at x = 160, y = 3 / 2 = 1.
  row.clear->move(row.underlined->width() - 16, (row.underlined->height() - 1 - 20) / 2);
}

void WorkspaceColorsPanel::reportError(std::exception_ptr error) const {
  // A null error means nothing went wrong, so callers can pass on their result without testing it.
  if (error && onError_) onError_(error);
}

void WorkspaceColorsPanel::scheduleRefresh() {
  // Several requests in one turn become a single refresh.
  if (refreshScheduled_) return;
  refreshScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the refresh, so a change announced during it can schedule another. The
    // focused field is read when the timer fires, not when the refresh was asked for.
    refreshScheduled_ = false;
    refresh(focusedField_);
  });
}

void WorkspaceColorsPanel::leaveFields() {
  if (focusedField_) rows_[std::size_t(*focusedField_)].text->clearFocus();
  // clearFocus usually empties this through the event filter; the reset also covers a field still
  // marked while its window is in the background, where no focus-out need follow.
  focusedField_.reset();
}

bool WorkspaceColorsPanel::eventFilter(QObject* watched, QEvent* event) {
  // The window going to the background, or a menu opening over it, leaves the field focused.
  const auto reason = [event] { return static_cast<QFocusEvent*>(event)->reason(); };
  // The type is tested before reason() runs, because its cast holds only for focus events and the
  // filter sees every kind.
  const bool kept = event->type() == QEvent::FocusOut &&
                    (reason() == Qt::ActiveWindowFocusReason || reason() == Qt::PopupFocusReason);
  if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && !kept) {
    for (Row& row : rows_) {
      if (row.text != watched) continue;
      const bool focused = event->type() == QEvent::FocusIn;
      if (focused) {
        focusedField_ = row.field;
      } else if (focusedField_ == row.field) {
        // Reset only while this row holds the mark, so that a late focus-out can't erase the mark
        // of a field that has just gained the focus.
        focusedField_.reset();
      }
      row.underlined->setFocused(focused);
    }
  }
  if (event->type() == QEvent::Resize) {
    for (Row& row : rows_) {
      // The filter sits on the text fields, so the resized widget is matched to its row through
      // the underlined field around it.
      if (row.underlined->isAncestorOf(static_cast<QWidget*>(watched))) {
        row.clear->move(row.underlined->width() - 16, (row.underlined->height() - 1 - 20) / 2);
      }
    }
  }
  return false;
}

void WorkspaceColorsPanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // The event stays accepted, so Escape doesn't go on to the widgets around the panel, and
    // nothing here touches the panel after the callback.
    if (onClose_) onClose_();
    return;
  }
  QWidget::keyPressEvent(event);
}
