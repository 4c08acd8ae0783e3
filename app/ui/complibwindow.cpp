/*
 * Turns each visible panel of a palette into an icon button of a docked window. Refresh rebuilds
 * the row from the palette's current panels, taking icons from PanelPixmap. A click goes out
 * through OnPanelPressed, while a drag carries the panel's form class as mime data. Buttons hold
 * references to the palette's panels, so a panel must outlive its button or be followed by a
 * Refresh before the button is used again.
 */
#include "app/ui/complibwindow.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

#include "model/project/complib.h"
#include "model/ui/modelpanel.h"
#include "numfields/ui/viewhook.h"

namespace vyn {

// The first picture whose pixel count matches its size wins and is stretched to the square,
// whatever its proportions. Without one, the first visible label with a caption is drawn inside a
// grey frame.
QPixmap PanelPixmap(const TVyncomp& Panel, int Size) {
  QPixmap Pix(Size, Size);
  Pix.fill(Qt::transparent);
  QPainter P(&Pix);
  for (const auto& Pic : Panel.Pictures()) {
    const int W = Pic->BitmapWidth, H = Pic->BitmapHeight;
    if (W <= 0 || H <= 0 || Pic->Pixels.size() != std::size_t(W) * std::size_t(H)) continue;
    // QImage wraps the panel's pixels without copying them, which is enough because it is drawn
    // before the function returns.
    const QImage Img(reinterpret_cast<const uchar*>(Pic->Pixels.data()), W, H, W * 4, QImage::Format_ARGB32);
    P.drawImage(QRect(0, 0, Size, Size), Img);
    return Pix;
  }
  // No bitmap: the panel drawn from its labels (a sticky note shows its note).
  P.setPen(Qt::darkGray);
  // The one-pixel pen covers one more pixel than the given width, so Size 48 draws the frame on
  // pixels 0 to 47.
  P.drawRect(0, 0, Size - 1, Size - 1);
  for (const auto& L : Panel.Labels()) {
    if (!L->Visible || L->Caption.empty()) continue;
    P.fillRect(QRect(2, 2, Size - 4, Size - 4), ToQColor(L->Color, Qt::lightGray));
    P.setPen(ToQColor(L->Font.Color, Qt::black));
    P.drawText(QRect(3, 3, Size - 6, Size - 6), Qt::AlignCenter | Qt::TextWordWrap, CaptionText(L->Caption));
    break;
  }
  return Pix;
}

QString PaletteToolTip(const TVyncomp& Panel) {
  const QString Hint = CaptionText(Panel.Hint).replace('\r', '\n').trimmed();
  const QString Name = CaptionText(PaletteComponentCaption(Panel.Formclassname)).trimmed();
  // The comparison ignores case: the name "Sticky Note" with the hint "sticky note" gives the hint
  // alone.
  if (Name.isEmpty() || Name.compare(Hint, Qt::CaseInsensitive) == 0) return Hint;
  if (Hint.isEmpty()) return Name;
  // The bold tag makes the tooltip rich text, so both parts are escaped and line ends become
  // breaks.
  return "<b>" + Name.toHtmlEscaped() + "</b><br>" + Hint.toHtmlEscaped().replace('\n', "<br>");
}

namespace {

// A palette icon: pressed it reports itself, dragged it carries its form class to a model panel.
// Its tooltip names the component it makes, above the panel's hint.
class TPaletteButton : public QToolButton {
 public:
  TPaletteButton(const TVyncomp& Panel, QWidget* Parent) : QToolButton(Parent), FPanel(Panel) {
    setToolTip(CaptionText(Panel.Hint).replace('\r', '\n'));
  }

 protected:
  bool event(QEvent* E) override {
    // The component's name is found when the tooltip is first asked for: it takes a form.
    if (E->type() == QEvent::ToolTip && !FNamed) {
      // Set before the lookup, so the name is looked up once per button; the base class then shows
      // the new text.
      FNamed = true;
      setToolTip(PaletteToolTip(FPanel));
    }
    return QToolButton::event(E);
  }
  void mousePressEvent(QMouseEvent* E) override {
    FPress = E->position().toPoint();
    QToolButton::mousePressEvent(E);
  }
  void mouseMoveEvent(QMouseEvent* E) override {
    // With a start distance of 10, a press at (10,10) moved to (16,15) is 11 away and starts the
    // drag.
    if (!(E->buttons() & Qt::LeftButton) ||
        (E->position().toPoint() - FPress).manhattanLength() < QApplication::startDragDistance())
      return QToolButton::mouseMoveEvent(E);
    // The drag takes over the mouse, so the button is released here and does not stay sunken.
    setDown(false);
    auto* Mime = new QMimeData;
    Mime->setData(PalettePanelMimeType, QByteArray::fromStdString(FPanel.Formclassname));
    auto* Drag = new QDrag(this);
    Drag->setMimeData(Mime);
    Drag->setPixmap(icon().pixmap(iconSize()));
    Drag->exec(Qt::CopyAction);
  }

 private:
  const TVyncomp& FPanel;
  QPoint FPress;
  bool FNamed = false;
};

}  // namespace

TComplibWindow::TComplibWindow(TComplibform& Form, QWidget* Parent) : QDockWidget(Parent), FForm(Form) {
  setObjectName(QStr(Form.Name()));
  setWindowTitle(QStr(Form.Caption));
  auto* Body = new QWidget(this);
  auto* Layout = new QVBoxLayout(Body);
  Layout->setContentsMargins(2, 2, 2, 2);
  if (!Form.Note.empty()) Layout->addWidget(new QLabel(QStr(Form.Note), Body));
  auto* Scroll = new QScrollArea(Body);
  Scroll->setWidgetResizable(true);
  Scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Scroll->setBackgroundRole(QPalette::Dark);
  FPanels = new QWidget(Scroll);
  // Refresh casts this layout back to QHBoxLayout, so it must stay of that type.
  new QHBoxLayout(FPanels);
  Scroll->setWidget(FPanels);
  Layout->addWidget(Scroll, 1);
  FStatus = new QLabel(Body);
  FStatus->setMinimumWidth(140);
  Layout->addWidget(FStatus);
  setWidget(Body);
  Refresh();
}

void TComplibWindow::Refresh() {
  setWindowTitle(QStr(FForm.Caption));
  setVisible(FForm.Visible);
  FStatus->setText(QStr(FForm.VersionText));
  auto* Row = static_cast<QHBoxLayout*>(FPanels->layout());
  // Deleting a layout item leaves its widget alive, so both are deleted; the stretch at the end
  // has no widget.
  while (QLayoutItem* Item = Row->takeAt(0)) {
    delete Item->widget();
    delete Item;
  }
  for (const auto& P : FForm.Panels()) {
    if (!P->Visible) continue;
    auto* B = new TPaletteButton(*P, FPanels);
    B->setObjectName(QStr(P->Formclassname.empty() ? P->Name() : P->Formclassname));
    B->setIcon(PanelPixmap(*P, 48));
    B->setIconSize(QSize(48, 48));
    B->setAutoRaise(true);
    // The click handler captures this pointer because the loop variable P is gone by then.
    TVyncomp* Panel = P.get();
    connect(B, &QToolButton::clicked, this, [this, Panel] {
      if (OnPanelPressed) OnPanelPressed(FForm, *Panel);
    });
    Row->addWidget(B);
  }
  Row->addStretch(1);
}

}  // namespace vyn
