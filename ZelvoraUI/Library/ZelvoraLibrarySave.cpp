/*
 * Builds the form's lasting widgets once and afterwards puts new values into them. The constructor
 * stacks preview, name, message and buttons, wraps them in the presentation's panel and Escape
 * binding, then calls `apply`, which `setFields` calls again for later values. Button, close and
 * Escape callbacks look up `fields_` when they fire, so they follow the latest fields without
 * being reconnected. Typed text goes straight to the name binding, and `apply` reads the name back
 * from there.
 */
#include "Library/ZelvoraLibrarySave.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "Kit/ZelvoraLayoutOrder.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceSectionLabel.hpp"
#include "Library/ZelvoraLibraryPreviewFrame.hpp"

namespace {

QPainterPath rounded(const QRectF& rect, double radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

// The 3-point translucent accent ring 3.5 points outside the field, drawn over the form while the
// field has focus.
class FocusRing : public QWidget {
 public:
  // A child of the form instead of the field, since a child is clipped to its parent and the ring
  // lies outside the field. Filtering the field's events moves, shows and hides it.
  FocusRing(QWidget* field, QWidget* form) : QWidget(form), field_(field) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    field->installEventFilter(this);
    hide();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize: follow(); break;
      case QEvent::FocusIn:
        follow();
        show();
        raise();
        break;
      case QEvent::FocusOut: hide(); break;
      default: break;
    }
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ZelvoraPalette::accentTranslucent().resolve(this), 3));
    // The widget reaches 5 points past the field; insetting by 1.5 puts the pen's centre 3.5
    // points out, and 6 of field radius plus 3.5 gives 9.5.
    painter.drawPath(rounded(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 9.5));
  }

 private:
  void follow() { setGeometry(QRect(field_->mapTo(parentWidget(), QPoint()), field_->size()).adjusted(-5, -5, 5, 5)); }
  QWidget* field_;
};

}  // namespace

// The name field: 42 points high, 12 points of inset, on the surface inside a rounded border.
class ZelvoraLibrarySave::NameField : public QLineEdit {
 public:
  NameField() {
    setFrame(false);
    setFixedHeight(42);
    setTextMargins(12, 0, 12, 0);
    QPalette colors = palette();
    // The base class would otherwise fill its own background over the surface painted before it.
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    {
      // The block ends this painter before the base class opens its own on the same widget.
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      const QPainterPath outline = rounded(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6);
      painter.fillPath(rounded(rect(), 6), ZelvoraPalette::surface().resolve(this));
      painter.setPen(QPen(ZelvoraPalette::border().resolve(this), 1));
      painter.drawPath(outline);
    }
    QLineEdit::paintEvent(event);
  }
};

ZelvoraLibrarySave::ZelvoraLibrarySave(Fields fields, ZelvoraLibraryPresentation presentation, QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)), presentation_(std::move(presentation)) {
  auto* stackWidget = new QWidget;
  stack_ = new QVBoxLayout(stackWidget);
  stack_->setContentsMargins(0, 0, 0, 0);
  stack_->setSpacing(12);

  previewArea_ = new ZelvoraLibraryPreviewFrame;
  stack_->addWidget(previewArea_);

  auto* nameBlock = new QVBoxLayout;
  nameBlock->setSpacing(5);
  nameBlock->addWidget(new ZelvoraWorkspaceSectionLabel("Name"));
  field_ = new NameField;
  name_ = field_;
  // `textEdited` fires for typing but not for `setText`, so a value shown by `apply` is not
  // written back to the binding.
  QObject::connect(name_, &QLineEdit::textEdited, [this](const QString& text) {
    if (fields_.name.set) fields_.name.set(text);
    // The binding may answer at once; Save follows the typed name either way.
    save_->setEnabled(!fields_.isBusy && !text.trimmed().isEmpty());
  });
  nameBlock->addWidget(name_);
  stack_->addLayout(nameBlock);

  message_ = new QLabel;
  message_->setFont(ZelvoraPalette::font(13.76));
  message_->setWordWrap(true);
  stack_->addWidget(message_);

  buttons_ = new QHBoxLayout;
  buttons_->setContentsMargins(0, 2, 0, 0);
  buttons_->setSpacing(10);
  buttons_->addStretch(1);
  save_ = presentation_.button({"Save", nullptr, [this] {
                                  if (fields_.onSave) fields_.onSave();
                                }},
                               true);
  save_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  buttons_->addWidget(save_);
  stack_->addLayout(buttons_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(presentation_.escape(presentation_.panel(stackWidget), [this] {
    if (fields_.onCancel) fields_.onCancel();
  }));
  // Made after the layout has taken the field in: `mapTo` needs the form among the field's
  // ancestors.
  new FocusRing(name_, this);
  apply(nullptr);
}

QWidget* ZelvoraLibrarySave::previewArea() const { return previewArea_; }

bool ZelvoraLibrarySave::nameFocused() const { return name_->hasFocus(); }

void ZelvoraLibrarySave::setFields(Fields fields) {
  const Fields previous = std::exchange(fields_, std::move(fields));
  apply(&previous);
}

// A null `previous` marks the first call, when the header has to be made; later only a new title
// replaces it, while the preview is rebuilt each time.
void ZelvoraLibrarySave::apply(const Fields* previous) {
  if (previous == nullptr || previous->title != fields_.title) {
    delete header_;
    header_ = presentation_.header(fields_.title, [this] {
      if (fields_.onCancel) fields_.onCancel();
    });
    stack_->insertWidget(0, header_);
    ZelvoraLayoutOrder::follow(header_);
  }
  header_->setEnabled(!fields_.isBusy);
  previewArea_->setPreview(fields_.preview ? fields_.preview() : nullptr);

  name_->setPlaceholderText(fields_.placeholder);
  name_->setAccessibleName(fields_.nameAccessibility);
  const QString name = fields_.name.get ? fields_.name.get() : QString();
  // `setText` moves the caret to the end, so equal text is left alone.
  if (name_->text() != name) name_->setText(name);
  name_->setEnabled(!fields_.isBusy);

  message_->setText(fields_.message);
  zelvoraSetInk(message_, fields_.messageIsError ? ZelvoraPalette::accent() : ZelvoraPalette::muted());
  // The empty line folds to zero height but stays in the stack. `setFixedHeight` pins both limits,
  // so both are lifted when a message returns.
  if (fields_.message.isEmpty()) {
    message_->setFixedHeight(0);
  } else {
    message_->setMinimumHeight(20);
    message_->setMaximumHeight(QWIDGETSIZE_MAX);
  }

  // Index 0 is before the stretch, which keeps Discard and Save at opposite ends of the row.
  if (fields_.allowsDiscard && discard_ == nullptr) {
    discard_ = presentation_.button({"Discard", nullptr, [this] {
                                       if (fields_.onDiscard) fields_.onDiscard();
                                     }},
                                    false);
    discard_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    buttons_->insertWidget(0, discard_);
    ZelvoraLayoutOrder::follow(discard_);
  } else if (!fields_.allowsDiscard && discard_ != nullptr) {
    delete discard_;
    discard_ = nullptr;
  }
  if (discard_ != nullptr) discard_->setEnabled(!fields_.isBusy);
  // A name of spaces trims to nothing and counts as blank, as it does while typing.
  save_->setEnabled(!fields_.isBusy && !name.trimmed().isEmpty());
}

void ZelvoraLibrarySave::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  name_->setFocus(Qt::OtherFocusReason);
}
