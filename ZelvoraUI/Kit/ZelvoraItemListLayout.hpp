#pragma once
// A layout that keeps its items in a list and owns them; subclasses place them.

#include <QLayout>
#include <QList>

class ZelvoraItemListLayout : public QLayout {
 public:
  explicit ZelvoraItemListLayout(QWidget* parent = nullptr);
  ~ZelvoraItemListLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;

 protected:
  const QList<QLayoutItem*>& items() const { return items_; }

 private:
  QList<QLayoutItem*> items_;
};
