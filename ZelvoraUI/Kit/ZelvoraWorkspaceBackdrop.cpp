#include "Kit/ZelvoraWorkspaceBackdrop.hpp"

#include <QEvent>
#include <QPainter>
#include <QVariant>

#include <algorithm>
#include <cmath>

#include "Drawing/CanvasGaussianBlur.hpp"

namespace {

constexpr const char* backdropProperty = "zelvora.workspaceBackdrop";
// Radii are blurred in quarter-point steps.
constexpr double stepsPerPoint = 4;

}  // namespace

void ZelvoraWorkspaceBackdrop::apply(QWidget& workspace, double radius) {
  ZelvoraWorkspaceBackdrop* backdrop = of(workspace);
  if (!(radius > 0)) {
    if (backdrop != nullptr) {
      workspace.setProperty(backdropProperty, QVariant());
      delete backdrop;
    }
    return;
  }
  if (backdrop == nullptr) {
    backdrop = new ZelvoraWorkspaceBackdrop(workspace);
    workspace.setProperty(backdropProperty, QVariant::fromValue(static_cast<QObject*>(backdrop)));
  }
  backdrop->setRadius(radius);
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
  workspace.installEventFilter(this);
  takePicture();
  follow();
  show();
}

void ZelvoraWorkspaceBackdrop::setRadius(double radius) {
  // A blur that begins to lift shows the workspace as it is now.
  const bool lifting = radius < radius_;
  if (lifting && !lifting_) takePicture();
  lifting_ = lifting;
  radius_ = radius;
  follow();
  update();
}

void ZelvoraWorkspaceBackdrop::takePicture() {
  blurs_.clear();
  reduced_ = QImage();
  if (workspace_ == nullptr || workspace_->size().isEmpty()) {
    picture_ = QImage();
    return;
  }
  const double scale = workspace_->devicePixelRatioF();
  QImage picture((QSizeF(workspace_->size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(scale);
  picture.fill(workspace_->palette().color(QPalette::Window));
  // Over a workspace that is a window the backdrop is among its children, and stays out of its
  // picture.
  const bool inside = parentWidget() == workspace_ && isVisible();
  if (inside) setVisible(false);
  workspace_->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
  if (inside) setVisible(true);
  picture_ = picture;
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

const QImage& ZelvoraWorkspaceBackdrop::blurred() {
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
  return blurs_.emplace(step, CanvasGaussianBlur::blurred(reduced_, deviation / factor, blurScratch_)).first->second;
}

void ZelvoraWorkspaceBackdrop::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The blur fades at the workspace's edges into the window behind it.
  painter.fillRect(rect(), palette().color(QPalette::Window));
  if (picture_.isNull()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(rect()), blurred());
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
        break;
      case QEvent::Move:
      case QEvent::ZOrderChange:
        follow();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}
