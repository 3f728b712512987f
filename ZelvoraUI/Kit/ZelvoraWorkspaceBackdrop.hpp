#pragma once
// The blurred workspace behind a modal: a picture of the workspace taken once, blurred by the
// modal presence's radius and shown over the workspace, in its place and at its scale, beneath the
// modal's scrim and panel. The workspace itself stays where it is, covered, and takes no paint
// while the backdrop is up. A new picture is taken when the workspace is resized or restyled,
// when the pieces it is laid out in move or change size (a window made narrow closes the sidebar
// after the resize itself), when asked (what it covers changed beneath it), and as the blur lifts, so that what changed behind the modal (a chain
// opened from the library, a repair applied) is what comes back into focus: at the lift's first
// step after its first frame, that frame still blurring the picture it rose from (at nearly the
// whole radius, drawn after the turn that closed the modal, already a long one), or as the
// transition that lifts it sets out.
// Each radius step is blurred once, and a picture taken again with the same pixels keeps its blurs.
// The backdrop is deaf to the pointer and never takes the focus, so input reaches what it did with
// the workspace uncovered. Main thread only.

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "Drawing/CanvasPixelMemory.hpp"

#include <map>
#include <optional>
#include <vector>

class ZelvoraWorkspaceBackdrop : public QWidget {
 public:
  // Blurs `workspace` by `radius` points (none at 0): the backdrop over it is made, updated or
  // removed. At 0, a blur about to rise (`rising`: a modal mounted, to fade in from the next frame,
  // or a transition set out that blurs it from its first frame) has a backdrop all the same,
  // showing the workspace sharp: its picture is taken as the modal mounts or the transition sets
  // out, not in the first frame, and the workspace, covered from then on, takes no paint for what
  // the mounting changes in it (disabled beneath the modal).
  static void apply(QWidget& workspace, double radius, bool rising = false);
  // The blur over `workspace` is about to lift (what it covers heads back): the picture it lifts
  // from is taken now, in this turn, and not at its first smaller radius.
  static void beginLifting(QWidget& workspace);
  // What the blur over `workspace` covers changed beneath it (a chain taken from its canvas or
  // given back): its picture is taken again now.
  static void pictureAgain(QWidget& workspace);
  // The backdrop over `workspace`; null while it is not blurred.
  static ZelvoraWorkspaceBackdrop* of(const QWidget& workspace);
  ~ZelvoraWorkspaceBackdrop() override;

  double radius() const { return radius_; }
  // The sharp picture of the workspace the blur is made from, at the screen's scale.
  const QImage& picture() const { return picture_; }
  // How many radius steps were blurred, and pictures taken, so far.
  int blursMade() const { return blursMade_; }
  int picturesTaken() const { return picturesTaken_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit ZelvoraWorkspaceBackdrop(QWidget& workspace);
  void setRadius(double radius);
  void takePicture();
  void forgetBlurs();
  // Watches a piece the workspace is laid out in.
  void watchPiece(QObject* piece);
  void follow();
  bool isJustAboveWorkspace() const;
  // A radius step's blur, and the pixels of it that are opaque (none when they are not one
  // rectangle about its middle).
  struct Blur {
    QImage image;
    QRect opaque;
  };
  const Blur& blurred();
  static QRect opaqueRect(const QImage& image);

  QPointer<QWidget> workspace_;
  double radius_ = 0;
  bool lifting_ = false;
  // A picture taken for a lift about to begin (beginLifting), which that lift's first step uses.
  bool liftPictured_ = false;
  // A lift's first steps are drawn from the picture the blur rose from: the first step after the
  // first frame of the lift takes its own.
  enum class LiftPicture { none, afterFrame, due };
  LiftPicture liftPicture_ = LiftPicture::none;
  QImage picture_;
  // A hash of the picture's pixels: a picture taken again that has the same keeps its blurs.
  std::size_t pictureKey_ = 0;
  // A new picture once the workspace's pieces have all been placed: they move one after another.
  QTimer pieceMoved_;
  QTimer liftHeld_;
  // Blurred pictures by radius step (quarter points).
  std::map<int, Blur> blurs_;
  // The picture made smaller for the last step blurred, and how many times smaller.
  QImage reduced_;
  int reducedFactor_ = 0;
  int blursMade_ = 0;
  int picturesTaken_ = 0;
  // The blur's working memory, kept from one step to the next.
  CanvasPixelMemory blurScratch_;
};
