#include "Kit/ZelvoraWorkspaceBackdrop.hpp"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <utility>

#include "Drawing/CanvasGaussianBlur.hpp"

namespace {

constexpr const char* backdropProperty = "zelvora.workspaceBackdrop";
// Radii are blurred in quarter-point steps.
constexpr double stepsPerPoint = 4;
// How long after a lift's first frame its picture is taken when no step has come since: a little
// more than one refresh.
constexpr int liftHeldMs = 20;

// The memory of the last backdrop's picture, kept for the next one: a new picture of several
// megabytes is faulted in, and zeroed by the system, on the turn a modal opens.
QImage& sparePicture() {
  static QImage spare;
  return spare;
}

// Whether `image` can be drawn over as a picture of `pixels` without new memory.
bool fitsPicture(const QImage& image, QSize pixels) {
  return image.size() == pixels && image.format() == QImage::Format_ARGB32_Premultiplied && image.isDetached();
}

std::size_t pictureKey(const QImage& image) {
  // A fixed seed other than 0 hashes with the processor's AES instructions where it has them.
  return qHashBits(image.constBits(), std::size_t(image.sizeInBytes()), 0x9e3779b9u);
}

}  // namespace

void ZelvoraWorkspaceBackdrop::apply(QWidget& workspace, double radius, bool rising) {
  ZelvoraWorkspaceBackdrop* backdrop = of(workspace);
  // A blur about to rise again while one still lifts (the last modal's fade out not done) rises
  // from a picture of the workspace as it is now, not the one it lifted from.
  const bool risingAnew = rising && radius == 0 && backdrop != nullptr && backdrop->radius_ > 0;
  if ((!(radius > 0) && !(rising && radius == 0)) || risingAnew) {
    if (backdrop != nullptr) {
      workspace.setProperty(backdropProperty, QVariant());
      delete backdrop;
      backdrop = nullptr;
    }
    if (!risingAnew) return;
  }
  if (backdrop == nullptr) {
    backdrop = new ZelvoraWorkspaceBackdrop(workspace);
    workspace.setProperty(backdropProperty, QVariant::fromValue(static_cast<QObject*>(backdrop)));
  }
  backdrop->setRadius(radius);
}

void ZelvoraWorkspaceBackdrop::beginLifting(QWidget& workspace) {
  ZelvoraWorkspaceBackdrop* backdrop = of(workspace);
  if (backdrop == nullptr || backdrop->lifting_ || backdrop->liftPictured_) return;
  backdrop->takePicture();
  backdrop->liftPictured_ = true;
  backdrop->update();
}

void ZelvoraWorkspaceBackdrop::pictureAgain(QWidget& workspace) {
  ZelvoraWorkspaceBackdrop* backdrop = of(workspace);
  if (backdrop == nullptr) return;
  backdrop->takePicture();
  backdrop->update();
}

ZelvoraWorkspaceBackdrop* ZelvoraWorkspaceBackdrop::of(const QWidget& workspace) {
  return dynamic_cast<ZelvoraWorkspaceBackdrop*>(workspace.property(backdropProperty).value<QObject*>());
}

ZelvoraWorkspaceBackdrop::ZelvoraWorkspaceBackdrop(QWidget& workspace)
    // A sibling above the workspace; over a workspace that is a window, its topmost child.
    : QWidget(workspace.parentWidget() != nullptr ? workspace.parentWidget() : &workspace), workspace_(&workspace) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Opaque: what it covers takes no paint while it is up.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  // A sibling of the workspace outlives it otherwise, showing its last picture.
  connect(&workspace, &QObject::destroyed, this, &QObject::deleteLater);
  workspace.installEventFilter(this);
  for (QObject* piece : workspace.children()) watchPiece(piece);
  pieceMoved_.setSingleShot(true);
  pieceMoved_.setInterval(0);
  connect(&pieceMoved_, &QTimer::timeout, this, [this] {
    takePicture();
    update();
  });
  // A lift held at the radius of its first frame takes its picture a frame later all the same.
  liftHeld_.setSingleShot(true);
  liftHeld_.setInterval(liftHeldMs);
  connect(&liftHeld_, &QTimer::timeout, this, [this] {
    if (liftPicture_ != LiftPicture::due) return;
    takePicture();
    update();
  });
  takePicture();
  follow();
  show();
}

ZelvoraWorkspaceBackdrop::~ZelvoraWorkspaceBackdrop() {
  // Its memory, when nothing else holds the picture, serves the next backdrop's.
  if (picture_.isDetached()) sparePicture() = std::move(picture_);
}

void ZelvoraWorkspaceBackdrop::setRadius(double radius) {
  // A lifting blur shows the workspace as it is now: from the picture taken for it as its
  // transition set out, or from one taken at its first step after its first frame. That frame
  // follows the turn that closed the modal, with the modal's first frame of fading out, and at
  // nearly the whole radius it blurs the picture the blur rose from to the same pixels.
  const bool lifting = radius < radius_;
  if (liftPicture_ == LiftPicture::due && radius != radius_) {
    takePicture();
  } else if (lifting && !lifting_ && !std::exchange(liftPictured_, false) && liftPicture_ == LiftPicture::none) {
    liftPicture_ = LiftPicture::afterFrame;
  }
  if (radius > radius_) liftPictured_ = false;
  lifting_ = lifting;
  radius_ = radius;
  follow();
  update();
}

void ZelvoraWorkspaceBackdrop::takePicture() {
  pieceMoved_.stop();
  liftHeld_.stop();
  liftPicture_ = LiftPicture::none;
  ++picturesTaken_;
  if (workspace_ == nullptr || workspace_->size().isEmpty()) {
    picture_ = QImage();
    forgetBlurs();
    return;
  }
  const double scale = workspace_->devicePixelRatioF();
  const QSize pixels = (QSizeF(workspace_->size()) * scale).toSize();
  // A picture of the same size that nothing else holds is drawn over in its own memory: a new one
  // of several megabytes is faulted in page by page at the step it is taken.
  const bool sameSize = picture_.size() == pixels && picture_.devicePixelRatio() == scale;
  QImage picture = std::move(picture_);
  picture_ = QImage();
  if (!fitsPicture(picture, pixels)) picture = fitsPicture(sparePicture(), pixels) ? std::move(sparePicture()) : QImage();
  if (picture.isNull()) picture = CanvasPixelMemory::image(pixels, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(scale);
  picture.fill(workspace_->palette().color(QPalette::Window));
  // Over a workspace that is a window the backdrop is among its children, and stays out of its
  // picture.
  const bool inside = parentWidget() == workspace_ && isVisible();
  if (inside) setVisible(false);
  workspace_->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
  if (inside) setVisible(true);
  picture_ = std::move(picture);
  // Most often nothing changed behind the modal: the blurs made as it opened are those its
  // lifting needs.
  const std::size_t key = pictureKey(picture_);
  if (!sameSize || key != pictureKey_) forgetBlurs();
  pictureKey_ = key;
}

void ZelvoraWorkspaceBackdrop::forgetBlurs() {
  blurs_.clear();
  reduced_ = QImage();
}

void ZelvoraWorkspaceBackdrop::watchPiece(QObject* piece) {
  if (piece != this && piece->isWidgetType()) piece->installEventFilter(this);
}

bool ZelvoraWorkspaceBackdrop::isJustAboveWorkspace() const {
  bool afterWorkspace = false;
  for (const QObject* child : parentWidget()->children()) {
    if (!child->isWidgetType()) continue;
    if (afterWorkspace) return child == this;
    afterWorkspace = child == workspace_;
  }
  return false;
}

void ZelvoraWorkspaceBackdrop::follow() {
  if (workspace_ == nullptr) return;
  const bool sibling = parentWidget() != workspace_;
  setGeometry(sibling ? workspace_->geometry() : workspace_->rect());
  if (!sibling) {
    raise();
    return;
  }
  // Just above the workspace, beneath whatever was above it.
  if (isJustAboveWorkspace()) return;
  stackUnder(workspace_);
  workspace_->stackUnder(this);
}

const ZelvoraWorkspaceBackdrop::Blur& ZelvoraWorkspaceBackdrop::blurred() {
  const int step = int(std::lround(radius_ * stepsPerPoint));
  auto found = blurs_.find(step);
  if (found != blurs_.end()) return found->second;
  if (blurs_.size() > 24) blurs_.clear();
  // Made on a picture a few times smaller and drawn back at full size; the steps of a transition
  // mostly share one reduction, which is made once.
  const double deviation = step / stepsPerPoint * picture_.devicePixelRatio();
  const int factor = CanvasGaussianBlur::reduction(deviation);
  if (reduced_.isNull() || factor != reducedFactor_) {
    reduced_ = CanvasGaussianBlur::reduced(picture_, factor);
    reducedFactor_ = factor;
  }
  QImage image = CanvasGaussianBlur::blurred(reduced_, deviation / factor, blurScratch_);
  const QRect opaque = opaqueRect(image);
  ++blursMade_;
  return blurs_.emplace(step, Blur{std::move(image), opaque}).first->second;
}

QRect ZelvoraWorkspaceBackdrop::opaqueRect(const QImage& image) {
  if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied) return {};
  const auto opaqueAt = [&](int x, int y) { return qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]) == 255; };
  // Outward from the middle along its row and its column, then every pixel within checked.
  const int mx = image.width() / 2, my = image.height() / 2;
  if (!opaqueAt(mx, my)) return {};
  int left = mx, right = mx, top = my, bottom = my;
  while (left > 0 && opaqueAt(left - 1, my)) --left;
  while (right + 1 < image.width() && opaqueAt(right + 1, my)) ++right;
  while (top > 0 && opaqueAt(mx, top - 1)) --top;
  while (bottom + 1 < image.height() && opaqueAt(mx, bottom + 1)) ++bottom;
  for (int y = top; y <= bottom; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = left; x <= right; ++x) {
      if (qAlpha(row[x]) != 255) return {};
    }
  }
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

void ZelvoraWorkspaceBackdrop::paintEvent(QPaintEvent*) {
  if (liftPicture_ == LiftPicture::afterFrame) {
    liftPicture_ = LiftPicture::due;
    liftHeld_.start();
  }
  QPainter painter(this);
  const QColor window = palette().color(QPalette::Window);
  if (picture_.isNull()) {
    painter.fillRect(rect(), window);
    return;
  }
  // Before its blur rises, the workspace as it is.
  if (radius_ <= 0) {
    painter.drawImage(QPointF(), picture_);
    return;
  }
  const Blur& blur = blurred();
  // The blur fades at the workspace's edges into the window behind it. Within, where every pixel
  // the smooth scaling reads is opaque, the blur covers the window's colour wholly, so only the
  // edges are filled: a whole fill beneath it would be the most of each step's drawing.
  QRegion filled(rect());
  if (!blur.opaque.isEmpty()) {
    const double sx = double(width()) / blur.image.width(), sy = double(height()) / blur.image.height();
    // A point reads the source pixels on either side of its centre's place there: one source
    // pixel inward on each side, and a point more for the scaling's rounding.
    const QRectF inner(QPointF((blur.opaque.left() + 1) * sx + 1, (blur.opaque.top() + 1) * sy + 1),
                       QPointF(blur.opaque.right() * sx - 1, blur.opaque.bottom() * sy - 1));
    const QRect covered(QPoint(int(std::ceil(inner.left())), int(std::ceil(inner.top()))),
                        QPoint(int(std::floor(inner.right())) - 1, int(std::floor(inner.bottom())) - 1));
    if (covered.isValid()) filled -= covered;
  }
  for (const QRect& r : filled) painter.fillRect(r, window);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(rect()), blur.image);
}

bool ZelvoraWorkspaceBackdrop::eventFilter(QObject* watched, QEvent* event) {
  if (watched == workspace_) {
    switch (event->type()) {
      case QEvent::Resize:
      case QEvent::PaletteChange:
      case QEvent::StyleChange:
      case QEvent::EnabledChange:
        takePicture();
        follow();
        update();
        // A new palette reaches the workspace before the pieces inside it: they are pictured in
        // their new colours on the next turn.
        if (event->type() == QEvent::PaletteChange) pieceMoved_.start();
        break;
      case QEvent::Move:
      case QEvent::ZOrderChange:
        follow();
        break;
      case QEvent::ChildAdded:
        watchPiece(static_cast<QChildEvent*>(event)->child());
        break;
      case QEvent::ChildRemoved:
        static_cast<QChildEvent*>(event)->child()->removeEventFilter(this);
        break;
      default:
        break;
    }
  } else if (watched->parent() == workspace_ && watched->isWidgetType()) {
    const auto* piece = static_cast<QWidget*>(watched);
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && piece->isVisible()) pieceMoved_.start();
  }
  return QWidget::eventFilter(watched, event);
}
