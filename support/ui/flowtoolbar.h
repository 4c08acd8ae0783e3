// A tool bar whose buttons go on to a further row when the width does not hold them all, so that
// every command stays in sight (a QToolBar hides what does not fit behind an overflow button).
// Actions are added as to any widget (addAction); a separator action becomes a thin line.
#pragma once

#include <QLayout>
#include <QWidget>

#include <vector>

class QToolButton;

namespace vyn {

// Lays its items out left to right, starting a new row where the next item would pass the right
// edge; its height follows the width.
class TFlowLayout : public QLayout {
 public:
  explicit TFlowLayout(QWidget* Parent = nullptr, int Spacing = 2);
  ~TFlowLayout() override;
  void addItem(QLayoutItem* Item) override;
  void insertWidgetAt(int Index, QWidget* Widget);
  int count() const override { return int(FItems.size()); }
  QLayoutItem* itemAt(int Index) const override;
  QLayoutItem* takeAt(int Index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int Width) const override { return Arrange(QRect(0, 0, Width, 0), false); }
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& Rect) override;

 private:
  // Places the items in Rect (when Apply) and answers the height they take.
  int Arrange(const QRect& Rect, bool Apply) const;
  std::vector<QLayoutItem*> FItems;
  int FSpacing;
};

class TFlowToolBar : public QWidget {
  Q_OBJECT
 public:
  explicit TFlowToolBar(const QString& Name, QWidget* Parent = nullptr);
  // The button that shows an action, or null.
  QToolButton* ButtonOf(const QAction* Action) const;

 protected:
  void actionEvent(QActionEvent* Event) override;

 private:
  TFlowLayout* FLayout;
};

}  // namespace vyn
