/*
 * Builds a tile from child widgets and keeps two independent flags, hover and focus, which
 * together decide whether the wash covers the preview. Hover arrives through an event filter on
 * the preview button, focus through the callback handed to the presentation's launcher, and both
 * setters end by pushing the combined state to the preview stack. Clicks run from the factory-made
 * buttons to the callbacks held in the fields. The rounded shape is painted in layers: the surface
 * fill beneath, the wash clipped to the same curve, the outline raised on top.
 */
#include "Library/ZelvoraLibraryCard.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "Kit/ZelvoraElidedText.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"
#include "Library/ZelvoraLibraryLaunchers.hpp"

namespace {

// Shared by the fill, the outline, the wash's clip and the delete label, so that their curves
// coincide.
constexpr double cornerRadius = 6;

QPainterPath roundedOutline(const QRectF& rect) {
  QPainterPath path;
  path.addRoundedRect(rect, cornerRadius, cornerRadius);
  return path;
}

// The entry's name on one line, cut with an ellipsis where it does not fit.
class NameLine : public QWidget {
 public:
  explicit NameLine(QString text) : text_(std::move(text)) {
    setFont(ZelvoraPalette::font(16, QFont::Bold));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text_);
  }
  // The zero width keeps a long name from widening the card: the line takes whatever the footer
  // leaves and elides to it. The height is rounded up so a fractional font height is not cut.
  QSize sizeHint() const override { return {0, int(std::ceil(QFontMetricsF(font()).height()))}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // Elided again at each paint, so the text follows the current width without a resize handler.
    const QString shown = ZelvoraElidedText::right(font(), text_, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
  }

 private:
  QString text_;
};

// The delete button's label: the "cross" icon, 15 points in a 30-point square with a rounded
// outline.
class DeleteLabel : public QWidget {
 public:
  DeleteLabel() {
    setFixedSize(30, 30);
    auto* icon = new ZelvoraWorkspaceAssetIcon("cross", this);
    icon->setGeometry(7, 7, 15, 15);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ZelvoraPalette::border().resolve(this), 1));
    // A pen 1 wide straddles its path, so the path is inset by half: in the 30-point square it
    // runs from 0.5 to 29.5 and the stroke fills 0 to 30 without being clipped.
    painter.drawPath(roundedOutline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
  }
};

// The card's outline, above everything it holds.
class CardOutline : public QWidget {
 public:
  explicit CardOutline(QWidget* card) : QWidget(card) { setAttribute(Qt::WA_TransparentForMouseEvents); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ZelvoraPalette::border().resolve(this), 1);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.drawPath(roundedOutline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
  }
};

}  // namespace

// The preview with, while the card asks for it, the open wash over it: rgb(15, 18, 24) at 0.68
// and the open title in white Helvetica 16 bold, inside the card's rounded corners.
class ZelvoraLibraryCard::PreviewStack : public QWidget {
 public:
  PreviewStack(QWidget* preview, QString title) : preview_(preview), title_(std::move(title)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Takes the preview over as a child; a null preview leaves an empty area that can still show
    // the wash. The wash is created afterwards so that it stacks above.
    if (preview_ != nullptr) preview_->setParent(this);
    wash_ = new Wash(this);
    wash_->hide();
  }
  void setWash(bool shown) { wash_->setVisible(shown); }
  bool showsWash() const { return wash_->isVisible(); }

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (preview_ != nullptr) preview_->setGeometry(rect());
    wash_->setGeometry(rect());
    wash_->raise();
  }

 private:
  class Wash : public QWidget {
   public:
    explicit Wash(PreviewStack* stack) : QWidget(stack), stack_(stack) {}

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      // Clipped to the card's rounded outline, placed in this widget's coordinates.
      QWidget* card = parentWidget();
      while (card != nullptr && dynamic_cast<ZelvoraLibraryCard*>(card) == nullptr) card = card->parentWidget();
      // mapTo gives this widget's origin in the card's coordinates; negating it brings the card's
      // rectangle into this widget's own. With the wash at (3, 4) in the card, the outline starts
      // at (-3, -4).
      if (card != nullptr) painter.setClipPath(roundedOutline(QRectF(card->rect()).translated(-mapTo(card, QPoint()))));
      QColor wash(15, 18, 24);
      wash.setAlphaF(0.68);
      painter.fillRect(rect(), wash);
      painter.setPen(Qt::white);
      painter.setFont(ZelvoraPalette::font(16, QFont::Bold));
      painter.drawText(rect(), Qt::AlignCenter, stack_->title_);
    }

   private:
    PreviewStack* stack_;
  };

  QWidget* preview_;
  QString title_;
  Wash* wash_;
};

ZelvoraLibraryCard::ZelvoraLibraryCard(Fields fields, ZelvoraLibraryPresentation presentation, QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)) {
  setFixedHeight(int(cardHeight));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Must exist before the launcher is called below, because the focus callback reaches the stack
  // through setPreviewFocused.
  stack_ = new PreviewStack(fields_.preview ? fields_.preview() : nullptr, fields_.openTitle);
  QWidget* button = presentation.button({fields_.openAccessibility, stack_, [this] {
                                           if (fields_.onEdit) fields_.onEdit();
                                         }},
                                        std::nullopt);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  button->setAccessibleName(fields_.openAccessibility);
  // The filter sits on the button, not the card, so hovering over the footer does not bring up the
  // wash.
  button->installEventFilter(this);
  previewButton_ = button;
  // The launcher may return a different widget from the button, so the layout takes its result
  // while previewButton_ keeps the button the filter compares against. The stretch of 1 gives the
  // preview all the height the footer does not need.
  column->addWidget(presentation.launcher(button, libraryEditLauncherID(fields_.id.toStdString()).c_str(),
                                          [this](bool focused) { setPreviewFocused(focused); }),
                    1);

  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(10, 10, 10, 10);
  footer->setSpacing(10);
  footer->addWidget(new NameLine(fields_.name), 1);
  if (!fields_.readOnly) {
    QWidget* remove = presentation.button({"Delete " + fields_.name, new DeleteLabel, [this] {
                                             if (fields_.onDelete) fields_.onDelete();
                                           }},
                                          std::nullopt);
    remove->setAccessibleName("Delete " + fields_.name);
    remove->setToolTip("Delete");
    deleteButton_ = remove;
    footer->addWidget(presentation.launcher(remove, libraryDeleteLauncherID(fields_.id.toStdString()).c_str(), {}));
  }
  column->addLayout(footer);
  // Not in the layout, since it overlaps everything; resizeEvent sizes it and raises it.
  outline_ = new CardOutline(this);
}

// Stores the flag before asking showsWash, which reads both flags: when the pointer leaves a
// preview that is still focused, the wash stays.
void ZelvoraLibraryCard::setHovered(bool hovered) {
  hovered_ = hovered;
  stack_->setWash(showsWash());
}

void ZelvoraLibraryCard::setPreviewFocused(bool focused) {
  previewFocused_ = focused;
  stack_->setWash(showsWash());
}

void ZelvoraLibraryCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(roundedOutline(rect()), ZelvoraPalette::surface().resolve(this));
}

void ZelvoraLibraryCard::resizeEvent(QResizeEvent*) {
  outline_->setGeometry(rect());
  outline_->raise();
}

// Only observes: returning false lets the button go on to handle its own enter and leave events.
bool ZelvoraLibraryCard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == previewButton_) {
    if (event->type() == QEvent::Enter) setHovered(true);
    if (event->type() == QEvent::Leave) setHovered(false);
  }
  return false;
}
