#pragma once
// The small upper-case caption above the heading of a learning landing page.

#include <QLabel>

enum class ZelvoraLandingPage { reference, problems, explore };

class ZelvoraLandingEyebrow : public QLabel {
 public:
  explicit ZelvoraLandingEyebrow(ZelvoraLandingPage page, QWidget* parent = nullptr);

  static QString text(ZelvoraLandingPage page);
  ZelvoraLandingPage page() const { return page_; }

  // Whether the landing pages below a widget show the caption in the navigation instead; false
  // where nothing has set it.
  static bool inNavigation(const QWidget* widget);
  static void setInNavigation(QWidget* widget, bool inNavigation);

 private:
  ZelvoraLandingPage page_;
};
