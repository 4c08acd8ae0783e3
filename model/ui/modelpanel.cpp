/*
 * Draws the components of one model on a Qt widget and turns mouse, keys, menu items and drops
 * into calls on that model and its stretch handle. Selection, handle bounds and component list
 * belong to the model; the view itself keeps the rubber band and a flag for a handle drag. A mouse
 * press chooses the gesture, and the move and release handlers follow the flag it set. Keys, menu
 * items and drops run through RunCommand, which marks the model changed when one fails. The model
 * reports back through OnSelectionChanged, which ends in Changed: new size for the handle, new
 * size hint, repaint.
 */
#include "model/ui/modelpanel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QImage>
#include <QKeySequence>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QStringList>
#include <QToolTip>
#include <QHelpEvent>

#include <functional>
#include <set>

#include "model/project/complib.h"
#include "model/vynctrl.h"
#include "model/windowcore.h"
#include "numfields/ui/viewhook.h"
#include "support/ui/qtmessages.h"

namespace vyn {

namespace {

// The live panels: a selection dropped here names its source by its model.
std::set<TModelPanelView*>& Views() {
  // Built on first use, so it does not depend on the order of static initialization. The pointers
  // are not owned: the view's constructor enters itself and its destructor takes itself out.
  static std::set<TModelPanelView*> V;
  return V;
}

// The address comes from drag data, so it is only compared with the models of open views and never
// dereferenced. A model whose view has closed, or a number that was no address, gives null.
TModelform* LiveModel(quintptr Address) {
  for (TModelPanelView* V : Views())
    if (reinterpret_cast<quintptr>(&V->Model()) == Address) return &V->Model();
  return nullptr;
}

Qt::CursorShape Shape(THandleCursor C) {
  switch (C) {
    case THandleCursor::DiagonalTLBR: return Qt::SizeFDiagCursor;
    case THandleCursor::DiagonalTRBL: return Qt::SizeBDiagCursor;
    case THandleCursor::NorthSouth: return Qt::SizeVerCursor;
    case THandleCursor::WestEast: return Qt::SizeHorCursor;
    case THandleCursor::NoDrop: return Qt::ForbiddenCursor;
    case THandleCursor::Drag: return Qt::ClosedHandCursor;
    case THandleCursor::Default: break;
  }
  return Qt::ArrowCursor;
}

QRect ToQRect(const TPanelRect& R) { return QRect(R.Left, R.Top, R.Width, R.Height); }

// Red sits in the low byte here; in Qt's 0xRRGGBB order the same number would be blue. PaintPanel
// therefore compares with this value and paints Qt::red instead of passing the number on.
constexpr TColor PureRed = static_cast<TColor>(0x0000FF);

}  // namespace

// The view holds the model by reference and its destructor still writes to it, so the model must
// outlive the view. Each hook is a single slot that captures this: setting it replaces what was
// there.
TModelPanelView::TModelPanelView(TModelform& Model, QWidget* Parent) : QWidget(Parent), FModel(Model) {
  Views().insert(this);
  setObjectName("ModelBox");
  setAcceptDrops(true);
  // Without tracking, Qt sends moves only while a button is down, and the cursor would not change
  // as the mouse passes over the handle's grips.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  QPalette Pal = palette();
  Pal.setColor(QPalette::Window, Qt::white);
  setPalette(Pal);
  FBand = new QRubberBand(QRubberBand::Rectangle, this);
  TStretchHandle& H = FModel.StretchHandle1;
  // Whether the selection may move is asked anew at the start of each drag, because the answer can
  // differ from one selection to the next.
  H.OnStartDrag = [this] { FModel.StretchHandle1.Locked = !FModel.AllowSelectedCompsMove(); };
  H.OnEndDrag = [this] { FModel.StretchHandle1EndDrag(); };
  FModel.OnSelectionChanged = [this] { Changed(); };
  OnEditComp = [this](TVyncomp& C) { FModel.EditComp(C); };
}

// Leaving Views makes LiveModel refuse a later drop that names this model through this view. The
// hooks are cleared because their lambdas would otherwise call into a destroyed view.
TModelPanelView::~TModelPanelView() {
  Views().erase(this);
  FModel.OnSelectionChanged = nullptr;
  FModel.StretchHandle1.OnStartDrag = nullptr;
  FModel.StretchHandle1.OnEndDrag = nullptr;
}

// At least 400 by 300, grown to the far edge of the visible components plus a margin of 40. A
// component at Left 500 with Width 60 asks for a width of 600; one at Left 100 leaves it at 400.
QSize TModelPanelView::sizeHint() const {
  int W = 400, H = 300;
  for (const auto& P : FModel.ModelBox())
    if (P->Visible) W = std::max(W, P->Left + P->Width + 40), H = std::max(H, P->Top + P->Height + 40);
  return QSize(W, H);
}

// The handle knows no widget, so it gets the panel's current size from here. updateGeometry makes
// a surrounding layout ask sizeHint again, since a component may have moved outward.
void TModelPanelView::Changed() {
  TStretchHandle& H = FModel.StretchHandle1;
  H.ParentWidth = width();
  H.ParentHeight = height();
  updateGeometry();
  update();
  if (OnChanged) OnChanged();
}

bool TModelPanelView::event(QEvent* Event) {
  // What a command of the panel asks (a station number after a link, a refusal) stands over this
  // model window, also when a drag from the main window's palette brought it.
  TDialogParentScope Scope(window());
  // QWidget has no separate handler for tool tips, so they are caught here. Other events go to the
  // base class, which calls the handlers below while Scope is still in force.
  if (Event->type() == QEvent::ToolTip) {
    auto* Help = static_cast<QHelpEvent*>(Event);
    const QPoint Pt = Help->pos();
    TVyncomp* Over = FModel.XYOverVyncomp(Pt.x(), Pt.y());
    // The handle's warning (moved in child nodes, not movable in a case) over the selection; the
    // component's own hint elsewhere.
    QString Text;
    if (Over && FModel.StretchHandle1.ChildAttached(Over) && !FModel.StretchHandleHint.empty())
      Text = QStr(FModel.StretchHandleHint);
    else if (Over)
      Text = QStr(ComponentHint(*Over));
    if (Text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(Help->globalPos(), Text, this);
    return true;
  }
  return QWidget::event(Event);
}

// ---- painting ------------------------------------------------------------------------------------

void TModelPanelView::PaintPanel(QPainter& P, const TVyncomp& C) {
  // Parts are painted from back to front: body, pictures, labels, links. Their positions are
  // relative to the component, so its Left and Top are added to each.
  const QRect R(C.Left, C.Top, C.Width, C.Height);
  const bool Red = C.Color == PureRed;
  if (C.CompType == ctLineLink) {
    P.fillRect(R, Red ? QColor(Qt::red) : QColor(60, 60, 60));
  } else {
    P.fillRect(R, Red ? QColor(Qt::red) : ToQColor(C.Color, QColor(236, 233, 216)));
    P.setPen(QColor(160, 160, 160));
    // A one pixel pen draws a rectangle one pixel wider and higher than its size; the adjustment
    // keeps the outline within the component.
    P.drawRect(R.adjusted(0, 0, -1, -1));
  }
  for (const auto& Pic : C.Pictures()) {
    const int W = Pic->BitmapWidth, H = Pic->BitmapHeight;
    // QImage reads the pixels in place and does not check the buffer's length, so a picture whose
    // pixel count differs from width times height is skipped. The product is taken in size_t so
    // that it cannot overflow an int.
    if (W <= 0 || H <= 0 || Pic->Pixels.size() != std::size_t(W) * std::size_t(H)) continue;
    // The image only borrows the pixels, which is enough because it is drawn before the loop moves
    // on. Drawing scales the bitmap to the picture's own Width and Height.
    const QImage Img(reinterpret_cast<const uchar*>(Pic->Pixels.data()), W, H, W * 4, QImage::Format_ARGB32);
    P.drawImage(QRect(C.Left + Pic->Left, C.Top + Pic->Top, Pic->Width, Pic->Height), Img);
  }
  const auto DrawLabel = [&](const TVynLabel& L) {
    if (!L.Visible || L.Caption.empty()) return;
    // A label with no or little size still gets 12 pixels each way to draw its text in.
    QRect LR(C.Left + L.Left, C.Top + L.Top, std::max(L.Width, 12), std::max(L.Height, 12));
    if (!L.Transparent && L.Color != static_cast<TColor>(0xFF00000Fu)) P.fillRect(LR, ToQColor(L.Color));
    P.setPen(ToQColor(L.Font.Color, Qt::black));
    QFont F = P.font();
    F.setPixelSize(10);
    P.setFont(F);
    P.drawText(LR, Qt::AlignCenter | (L.WordWrap ? Qt::TextWordWrap : 0), CaptionText(L.Caption));
  };
  for (const auto& L : C.Labels()) DrawLabel(*L);
  if (C.CompLab()) DrawLabel(*C.CompLab());
  for (const auto& L : C.Links()) {
    if (!L->Visible) continue;
    const QRect LR(C.Left + L->Left, C.Top + L->Top, L->Width, L->Height);
    P.setBrush(L->Linked ? QColor(Qt::darkGreen) : ToQColor(L->Colors.Brush, Qt::white));
    P.setPen(ToQColor(L->Colors.Pen, Qt::black));
    if (L->Ltype() == ltCtrlin || L->Ltype() == ltCtrlout)
      P.drawEllipse(LR.adjusted(0, 0, -1, -1));
    else
      P.drawRect(LR.adjusted(0, 0, -1, -1));
    // The brush must be reset: the next component's outline and the dotted drag frame are drawn
    // with drawRect, which would fill them with the link's colour.
    P.setBrush(Qt::NoBrush);
    const std::string Station = C.LinkStationStr(L->Ltype());
    if (!Station.empty() && L->Ltype() != ltLine) {
      QFont F = P.font();
      F.setPixelSize(9);
      P.setFont(F);
      P.setPen(Qt::blue);
      // drawText takes the baseline, not the top. For a link at top 50 the text stands on 48, just
      // above it; for a bottom link it stands on 60, below the link's upper edge.
      const int Dy = L->LinkLoc() == llBottom ? 10 : -2;
      P.drawText(LR.left(), LR.top() + Dy, QStr(Station));
    }
  }
}

void TModelPanelView::paintEvent(QPaintEvent*) {
  QPainter P(this);
  const TStretchHandle& H = FModel.StretchHandle1;
  // Dots stand at every second grid step, so a grid of 8 shows them 16 pixels apart. The test also
  // keeps a step of 0 out of the loops, which would then never end.
  if (H.GridX() > 1 && H.GridY() > 1) {
    P.setPen(QColor(210, 210, 210));
    for (int x = 0; x < width(); x += H.GridX() * 2)
      for (int y = 0; y < height(); y += H.GridY() * 2) P.drawPoint(x, y);
  }
  for (const auto& C : FModel.ModelBox())
    if (C->Visible) PaintPanel(P, *C);
  if (H.Attached()) {
    std::vector<TPanelRect> Rects;
    for (const TVyncomp* C : H.Children()) Rects.push_back(PanelRect(*C));
    const QColor Grip = H.ChildCount() == 1 ? QColor(Qt::black) : QColor(Qt::gray);
    // The grips come relative to the handle's bounds and are moved to panel coordinates here. They
    // are drawn after the components so that none covers them.
    for (const TPanelRect& G : GripRects(H.Bounds(), Rects))
      P.fillRect(ToQRect(G).translated(H.Bounds().Left, H.Bounds().Top), Grip);
    if (H.Dragging() && H.DragRect().Width > 0) {
      P.setPen(QPen(Qt::gray, 1, Qt::DotLine));
      P.drawRect(ToQRect(H.DragRect()).adjusted(2, 2, -3, -3));
    }
  }
}

// grab renders the widget through paintEvent, so the bitmap also holds the grid and the grips of a
// current selection.
QPixmap TModelPanelView::PanelBitmap() { return grab(); }

// ---- mouse ---------------------------------------------------------------------------------------

void TModelPanelView::mousePressEvent(QMouseEvent* E) {
  // The tests below run in a fixed order and the first match ends the press: link, drag of the
  // selection, handle, component, rubber band. A link on a selected component gives way to the
  // selection drag when Shift or Ctrl is held.
  setFocus();
  const QPoint Pt = E->position().toPoint();
  TStretchHandle& H = FModel.StretchHandle1;
  const bool ShiftOrCtrl = E->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  TVyncomp* Over = FModel.XYOverVyncomp(Pt.x(), Pt.y());
  if (E->button() == Qt::RightButton) {
    // The context menu applies to the panel under the mouse unless several are selected.
    if (Over && H.ChildCount() <= 1 && !H.ChildAttached(Over)) FModel.SelectComp(*Over, false);
    return;
  }
  if (E->button() != Qt::LeftButton) return;
  // A connection point takes its own clicks (the station number; a line link's end selects it).
  if (TVynLink* L = FModel.XYOverLink(Pt.x(), Pt.y()); L && !(H.ChildAttached(Over) && ShiftOrCtrl)) {
    FModel.LinkMouseDown(*L, ShiftOrCtrl);
    Changed();
    return;
  }
  if (Over && H.ChildAttached(Over) && ShiftOrCtrl) {
    // Ctrl drags a copy, Shift moves the selection, to this or another model panel.
    FModel.JustAttached = false;
    StartSelectionDrag(E->modifiers() & Qt::ShiftModifier, Pt);
    return;
  }
  const int X = Pt.x() - H.Bounds().Left, Y = Pt.y() - H.Bounds().Top;
  // The handle works in coordinates relative to its bounds. Where an unselected component lies
  // under the press, the press goes on to select that component instead.
  if (H.Attached() && H.MouseDown(X, Y) && (!Over || H.ChildAttached(Over))) {
    FHandleDrag = true;
    FModel.JustAttached = false;
    update();
    return;
  }
  if (Over) {
    // Selecting can change the handle's bounds, so the position is worked out again below instead
    // of reusing X and Y.
    FModel.SelectComp(*Over, ShiftOrCtrl);
    // The panel just selected can be dragged at once.
    FHandleDrag = H.MouseDown(Pt.x() - H.Bounds().Left, Pt.y() - H.Bounds().Top);
    return;
  }
  FBandOrigin = Pt;
  FBandActive = true;
  FBand->setGeometry(QRect(Pt, QSize()));
  FBand->show();
}

void TModelPanelView::mouseMoveEvent(QMouseEvent* E) {
  const QPoint Pt = E->position().toPoint();
  TStretchHandle& H = FModel.StretchHandle1;
  if (FBandActive) {
    FBand->setGeometry(QRect(FBandOrigin, Pt).normalized());
    return;
  }
  if (!H.Attached()) {
    setCursor(Qt::ArrowCursor);
    return;
  }
  const bool Left = E->buttons() & Qt::LeftButton;
  // MouseMove both carries on a drag and names the cursor. It is told of a drag only if the press
  // began on the handle, so a left button held for another reason just hovers.
  setCursor(Shape(H.MouseMove(Pt.x() - H.Bounds().Left, Pt.y() - H.Bounds().Top, Left && FHandleDrag)));
  if (FHandleDrag) update();
}

void TModelPanelView::mouseReleaseEvent(QMouseEvent* E) {
  const QPoint Pt = E->position().toPoint();
  TStretchHandle& H = FModel.StretchHandle1;
  const bool ShiftOrCtrl = E->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  if (FBandActive) {
    FBandActive = false;
    FBand->hide();
    const QRect R = QRect(FBandOrigin, Pt).normalized();
    // QRect counts both corner pixels: moving 1 pixel to the right gives a width of 2 and still
    // counts as a click, moving 2 gives 3 and makes a band. A click passes null instead of a band.
    if (R.width() > 2 || R.height() > 2) {
      const TPanelRect Band{R.left(), R.top(), R.width(), R.height()};
      FModel.ModelBoxMouseUp(ShiftOrCtrl, &Band);
    } else {
      FModel.ModelBoxMouseUp(ShiftOrCtrl, nullptr);
    }
    return;
  }
  if (FHandleDrag) {
    FHandleDrag = false;
    // Read before MouseUp, so that nothing the release sets off can alter the answer.
    const bool WasSingle = FModel.SingleClickEditComp;
    // MouseUp stands first in the condition so that it runs on every release. A press on an
    // already selected panel has cleared JustAttached, which is what lets this click open the
    // form.
    if (!H.MouseUp(Pt.x() - H.Bounds().Left, Pt.y() - H.Bounds().Top) && WasSingle && !FModel.JustAttached &&
        H.ChildCount() == 1 && OnEditComp)
      OnEditComp(*H.GetChildControl(0));  // a click on the handle of a single panel opens it
    FModel.SingleClickEditComp = false;
    FModel.JustAttached = false;
    Changed();
  }
}

void TModelPanelView::mouseDoubleClickEvent(QMouseEvent* E) {
  const QPoint Pt = E->position().toPoint();
  if (TVyncomp* Over = FModel.XYOverVyncomp(Pt.x(), Pt.y()))
    if (Over->CompType != ctLineLink && OnEditComp) OnEditComp(*Over);
}

// The data is text of four parts: model address, grab point relative to the handle's bounds, and
// mode. A grab at 130,75 with bounds at 100,50 gives "address;30;25;move". DropMime takes it apart
// by position, so both must change together. exec returns only when the drag has ended.
void TModelPanelView::StartSelectionDrag(bool Move, QPoint At) {
  const TStretchHandle& H = FModel.StretchHandle1;
  auto* Mime = new QMimeData;
  const QStringList Parts{QString::number(reinterpret_cast<quintptr>(&FModel)),
                          QString::number(At.x() - H.Bounds().Left), QString::number(At.y() - H.Bounds().Top),
                          Move ? "move" : "copy"};
  Mime->setData(PanelSelectionMimeType, Parts.join(';').toUtf8());
  auto* Drag = new QDrag(this);
  Drag->setMimeData(Mime);
  Drag->exec(Move ? Qt::MoveAction : Qt::CopyAction);
}

// ---- keys and menu ---------------------------------------------------------------------------

bool TModelPanelView::RunCommand(const QString& Command, const std::function<void()>& Run) {
  // True means that Run itself got through. After a failure the result stays false even if the
  // follow-up below succeeds; that runs under the guard too, since it calls the model again.
  if (RunCommandGuarded(Command, Run, window())) return true;
  // It may have changed the model before it failed (a drop that added its component, a key that
  // moved the selection): the model counts as changed, so that leaving the node or closing asks
  // before that is lost, and the panel shows what the failure left.
  RunCommandGuarded(Command, [this] {
    FModel.SetChangeStatus(true, ctModel);
    Changed();
  }, window());
  return false;
}

void TModelPanelView::keyPressEvent(QKeyEvent* E) {
  // A key is a command: one that fails says so, named by the key.
  RunCommand(QKeySequence(E->keyCombination()).toString(), [this, E] { KeyCommand(E); });
}

void TModelPanelView::KeyCommand(QKeyEvent* E) {
  TStretchHandle& H = FModel.StretchHandle1;
  const bool Shift = E->modifiers() & Qt::ShiftModifier, Ctrl = E->modifiers() & Qt::ControlModifier;
  using A = TStretchHandle::TArrow;
  // An arrow key does not pass through the mouse handlers, so Locked is set here as the drag-start
  // hook sets it. The model's end-of-drag step follows only if the move was allowed; without a
  // selection the key does nothing.
  const auto Arrow = [&](A Key) {
    if (!H.Attached()) return;
    H.Locked = !FModel.AllowSelectedCompsMove();
    H.KeyDown(Key, Shift, Ctrl);
    if (!H.Locked) FModel.StretchHandle1EndDrag();
    Changed();
  };
  switch (E->key()) {
    case Qt::Key_Left: Arrow(A::Left); return;
    case Qt::Key_Right: Arrow(A::Right); return;
    case Qt::Key_Up: Arrow(A::Up); return;
    case Qt::Key_Down: Arrow(A::Down); return;
    case Qt::Key_Delete:
      // The same condition enables Delete in the context menu; keep the two alike.
      if (FModel.CanSelectedCompsBeDeleted() || !FModel.GetFocusedXmlNode()) FModel.DeleteSelectedComps(true);
      return;
    default: break;
  }
  // Copy takes a selection, paste what the clipboard holds: nothing else empties the clipboard.
  if (E->matches(QKeySequence::Copy)) {
    if (H.Attached()) FModel.CopyToCompClipBoard();
    return;
  }
  if (E->matches(QKeySequence::Paste)) {
    if (!VynCompClipboardList.empty()) FModel.CopyFromCompClipBoard();
    Changed();
    return;
  }
  // The base class ignores keys it does not use, which lets them travel on to the parent widget.
  QWidget::keyPressEvent(E);
}

void TModelPanelView::EditSelection() {
  // The selection may change while a form is shown: the panels to edit are taken first.
  const std::vector<TVyncomp*> Selected = FModel.StretchHandle1.Children();
  for (TVyncomp* C : Selected)
    if (OnEditComp) OnEditComp(*C);
  FModel.Multiattach = false;
}

QMenu* TModelPanelView::ContextMenu() {
  auto* M = new QMenu(this);
  // Each call builds a new menu that deletes itself on closing, so a caller must show it and not
  // keep the pointer.
  M->setAttribute(Qt::WA_DeleteOnClose);
  // Each item a command under the guard, named by its caption.
  const auto Add = [this, M](const QString& Caption, std::function<void()> Run) {
    // Caption and Run are captured by value because the item fires long after Add has returned.
    // With the view as context object, the connection ends when the view is destroyed.
    return M->addAction(Caption, this, [this, Caption, Run] { RunCommand(PlainCaption(Caption), Run); });
  };
  const TStretchHandle& H = FModel.StretchHandle1;
  TVyncomp* Single = H.ChildCount() == 1 ? H.GetChildControl(0) : nullptr;
  QAction* Edit = Add(tr("&Edit..."), [this] { EditSelection(); });
  Edit->setEnabled(H.Attached() && !(Single && Single->CompType == ctLineLink));
  // A control whose "Active" box shows: the box, toggled here with its panel's "X".
  if (TCtrlForm* C = Single ? TModelform::ActivatableCtrlForm(*Single) : nullptr) {
    QAction* Active = Add(tr("&Active"), [this] {
      FModel.ActivateCtrlComponentActionExecute();
      Changed();
    });
    Active->setObjectName("ActivateCtrlComponentItem");
    Active->setCheckable(true);
    Active->setChecked(C->ActiveCheckFld().Checked());
  }
  // The panel is taken as the item runs: the menu may outlive the selection it was built for.
  QAction* Rotate = Add(tr("&Rotate"), [this] {
    if (FModel.StretchHandle1.ChildCount() == 1) FModel.RotateCompIcon(*FModel.StretchHandle1.GetChildControl(0));
  });
  Rotate->setEnabled(Single != nullptr);
  QAction* Del = Add(tr("&Delete"), [this] { FModel.DeleteSelectedComps(true); });
  Del->setEnabled(H.Attached() && (FModel.CanSelectedCompsBeDeleted() || !FModel.GetFocusedXmlNode()));
  M->addSeparator();
  const bool NoLink = Single && Single->CompType == ctNoLink;
  Add(tr("Move to start of calc order"), [this] { FModel.MoveSelectedInCalcOrder(false); })->setEnabled(NoLink);
  Add(tr("Move to end of calc order"), [this] { FModel.MoveSelectedInCalcOrder(true); })->setEnabled(NoLink);
  M->addSeparator();
  Add(tr("&Copy"), [this] { FModel.CopyToCompClipBoard(); })->setEnabled(H.Attached());
  Add(tr("&Paste"), [this] { FModel.CopyFromCompClipBoard(); })->setEnabled(!VynCompClipboardList.empty());
  Add(tr("Copy model panel bmp to clipboard"), [this] { QApplication::clipboard()->setPixmap(PanelBitmap()); });
  // Called last, so the owner can add its own items below these or alter them before the menu is
  // shown.
  if (OnContextMenu) OnContextMenu(*M);
  return M;
}

// popup returns at once while the menu stays open, which is why the menu lives on the heap.
void TModelPanelView::contextMenuEvent(QContextMenuEvent* E) { ContextMenu()->popup(E->globalPos()); }

// ---- drops ---------------------------------------------------------------------------------------

void TModelPanelView::dragEnterEvent(QDragEnterEvent* E) {
  // Refusing other formats here also keeps their moves away: Qt sends drag moves only to a widget
  // that accepted the enter, so dragMoveEvent need not look at the data.
  if (E->mimeData()->hasFormat(PalettePanelMimeType) || E->mimeData()->hasFormat(PanelSelectionMimeType))
    E->acceptProposedAction();
}

void TModelPanelView::dragMoveEvent(QDragMoveEvent* E) { E->acceptProposedAction(); }

void TModelPanelView::dropEvent(QDropEvent* E) {
  // Stays false if the command fails before DropMime returns; the drop is then not accepted.
  bool Dropped = false;
  RunCommand(tr("Drop on the model panel"), [&] { Dropped = DropMime(*E->mimeData(), E->position().toPoint()); });
  if (Dropped) E->acceptProposedAction();
}

bool TModelPanelView::DropMime(const QMimeData& Mime, QPoint Pt) {
  // The drop makes this the window the user works in: it comes forward before it asks anything,
  // and what it asks stands over it.
  TDialogParentScope Scope(window());
  if (Mime.hasFormat(PalettePanelMimeType) || Mime.hasFormat(PanelSelectionMimeType)) {
    window()->raise();
    window()->activateWindow();
  }
  if (Mime.hasFormat(PalettePanelMimeType)) {
    const std::string Class = QString::fromUtf8(Mime.data(PalettePanelMimeType)).toStdString();
    // An empty class name stands for the line link, which has its own panel in the palette; other
    // names are looked up, and an unknown one drops nothing.
    const TVyncomp* Panel =
        Class.empty() ? &ComponentPalette().LineLinkPanel() : ComponentPalette().FindPanel(Class);
    if (Panel) FModel.DropPaletteComp(*Panel, Pt.x(), Pt.y());
  } else if (Mime.hasFormat(PanelSelectionMimeType)) {
    const QStringList Parts = QString::fromUtf8(Mime.data(PanelSelectionMimeType)).split(';');
    // Text without exactly four parts, or with a first part that is no number (read as 0), finds
    // no model, and nothing is dropped. The result is still true, because it tells only that the
    // format was known.
    TModelform* Source = Parts.size() == 4 ? LiveModel(Parts[0].toULongLong()) : nullptr;
    if (Source)
      FModel.DropSelection(*Source, Parts[3] == "move", Pt.x(), Pt.y(), Parts[1].toInt(), Parts[2].toInt());
  } else {
    return false;
  }
  Changed();
  return true;
}

}  // namespace vyn
