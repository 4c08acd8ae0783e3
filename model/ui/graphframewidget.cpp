/*
 * Builds the Qt widgets around a graph frame and keeps both sides in step. Each frame action gets
 * a QAction: a trigger runs the frame's command, and the frame's OnViewChange brings the check,
 * text and visibility back. The frame in turn reaches the view through callbacks that the
 * constructor sets and the destructor clears, so the frame has to outlive its widget. Showing,
 * hiding and resizing are passed on to the frame. The XY widget adds selector toolbars below the
 * main one, with a key filter for clearing a selection.
 */
#include "model/ui/graphframewidget.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "graphs/ui/graphview.h"
#include "model/graphframes/xygraphframe.h"
#include "numfields/ui/fieldcontrols.h"
#include "numfields/ui/viewhook.h"
#include "support/ui/deferredmessages.h"

namespace vyn {

namespace {

// The template list is filled from the templates table each time it drops down.
class TTemplateCombo : public TComboBoxFldCombo {
 public:
  TTemplateCombo(TXYGraphFrame& Frame, QWidget* Parent)
      : TComboBoxFldCombo(*Frame.TemplateComboBox, Parent), FFrame(Frame) {}
  void showPopup() override {
    // The items have to be in place before the base class opens the list, since it sizes and shows
    // what it finds.
    RunGuarded([this] { FFrame.TemplateComboBoxDropDown(); });
    TComboBoxFldCombo::showPopup();
  }

 private:
  TXYGraphFrame& FFrame;
};

QLabel* ToolLabel(const char* Text, const std::string& Hint, QWidget* Parent) {
  auto* L = new QLabel(QString::fromUtf8(Text), Parent);
  L->setToolTip(CaptionText(Hint));
  return L;
}

}  // namespace

// ---- the graph frame ----------------------------------------------------------------------------------

TGraphFrameWidget::TGraphFrameWidget(TGraphFrame& Frame, QWidget* Parent) : QWidget(Parent), FFrame(Frame) {
  setObjectName(QStr(Frame.Name()));
  auto* Outer = new QVBoxLayout(this);
  Outer->setContentsMargins(0, 0, 0, 0);
  Outer->setSpacing(0);
  FToolbarArea = new QVBoxLayout;
  FToolbarArea->setSpacing(0);
  Outer->addLayout(FToolbarArea);

  FMainToolBar = new QToolBar(this);
  FMainToolBar->setObjectName("MainToolbar");
  FMainToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FToolbarArea->addWidget(FMainToolBar);
  // This comes before the menus, which look their actions up by name in FActions.
  for (TGraphAction* A : Frame.Actions()) FActions[A->Name] = MakeAction(*A);

  const auto Menu = [this](const char* Caption, std::initializer_list<const char*> Names) {
    auto* M = new QMenu(QString::fromUtf8(Caption), this);
    for (const char* N : Names) {
      // An empty name stands for a separator. A name the frame does not have is passed over, so
      // the same menus serve frames with different sets of actions.
      if (!*N) {
        M->addSeparator();
      } else if (QAction* A = ActionOf(N)) {
        M->addAction(A);
      }
    }
    auto* B = new QToolButton(FMainToolBar);
    B->setText(M->title());
    B->setMenu(M);
    B->setPopupMode(QToolButton::InstantPopup);
    FMainToolBar->addWidget(B);
    return M;
  };
  Menu("&Save", {"SaveBMP", "SaveMetaFile"});
  Menu("&Copy", {"CopyBMPtoClipBoard1", "CopyMetaToClipboard"});
  Menu("&Printer", {"Print", "PrintSetup"});
  QMenu* Tools = Menu("&Tools", {"Options", "Autorefresh"});
  // The descendants' tools ("All curves in single graph", "Carpet", "Point Nrs" ...).
  bool Separated = false;
  // Takes the Tools actions that the menu does not hold yet, leaving SaveTemplateTBItem for the
  // end. The separator waits for the first of them, so a frame without further tools gets none.
  for (TGraphAction* A : Frame.Actions()) {
    if (A->Category != "Tools" || A->Name == "Options" || A->Name == "Autorefresh" ||
        A->Name == "SaveTemplateTBItem")
      continue;
    if (!Separated) Tools->addSeparator();
    Separated = true;
    Tools->addAction(ActionOf(A->Name));
  }
  if (QAction* Store = ActionOf("SaveTemplateTBItem")) {
    Tools->addSeparator();
    Tools->addAction(Store);
  }
  FMainToolBar->addSeparator();
  FMainToolBar->addAction(ActionOf("RefreshAction"));
  FMainToolBar->addSeparator();
  FMainToolBar->addAction(ActionOf("Help"));

  FView = new TDBGraphView(Frame.Graph, this);
  FView->setMinimumSize(200, 150);
  Outer->addWidget(FView, 1);
  FStatus = new QLabel(this);
  FStatus->setObjectName("StatusBar");
  FStatus->setContentsMargins(4, 2, 4, 2);
  Outer->addWidget(FStatus);

  // Each of these callbacks is a single slot in the frame, and so is Graph.AfterPaint below. A
  // second widget on the same frame would take them over, so a frame is meant to have one widget
  // at a time.
  FFrame.OnSaveBitmapToFile = [this](const std::string& Name, bool) { FView->SaveBitmapToFile(Name); };
  FFrame.OnCopyBitmapToClipBoard = [this] { FView->CopyBitmapToClipBoard(); };
  FFrame.OnRepaint = [this] { FView->repaint(); };
  FFrame.OnShowFrame = [this] {
    if (!isVisible()) show();
  };
  // The status text and the zoom hint follow every drawing.
  FOldAfterPaint = FFrame.Graph.AfterPaint;
  FFrame.Graph.AfterPaint = [this](TDBGraph* G) {
    if (FOldAfterPaint) FOldAfterPaint(G);
    // Queued, because AfterPaint runs within the drawing: the label and the tool tip change only
    // once control is back in the event loop. With this as context object, a call still waiting
    // when the widget is destroyed is dropped.
    QMetaObject::invokeMethod(this, [this] { RefreshStatus(); }, Qt::QueuedConnection);
  };
  setFocusPolicy(Qt::StrongFocus);
  RefreshStatus();
}

TGraphFrameWidget::~TGraphFrameWidget() {
  // The Show functions hold pointers to QActions that are children of this widget and die with it,
  // while the frame's actions live on. The callbacks below hold this for the same reason.
  for (TGraphAction* A : FBound) A->OnViewChange = nullptr;
  FFrame.OnSaveBitmapToFile = nullptr;
  FFrame.OnCopyBitmapToClipBoard = nullptr;
  FFrame.OnRepaint = nullptr;
  FFrame.OnShowFrame = nullptr;
  FFrame.Graph.AfterPaint = FOldAfterPaint;
}

QAction* TGraphFrameWidget::MakeAction(TGraphAction& A) {
  auto* Q = new QAction(CaptionText(A.Caption), this);
  Q->setObjectName(QStr(A.Name));
  if (!A.ShortCut.empty()) {
    Q->setShortcut(QKeySequence(QStr(A.ShortCut)));
    Q->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(Q);  // the shortcut works wherever the focus is in the frame
  }
  if (!A.Hint.empty()) Q->setToolTip(CaptionText(A.Hint));
  // Needed before the first Show, since setChecked has no effect on an action that is not
  // checkable.
  Q->setCheckable(A.AutoCheck);
  const auto Show = [Q, &A] {
    Q->setChecked(A.Checked());
    Q->setVisible(A.Visible());
    Q->setEnabled(A.Enabled());
    Q->setText(CaptionText(A.Caption));
  };
  Show();
  A.OnViewChange = Show;
  FBound.push_back(&A);
  // Qt flips a checkable action before it emits triggered. Show then sets the check from the
  // frame's own state, so a command that changed nothing does not leave a wrong tick. setChecked
  // does not emit triggered, so this does not run the command again.
  connect(Q, &QAction::triggered, this, [this, &A, Show] {
    RunGuarded([&A] { A.Execute(); });
    Show();
    RefreshStatus();
  });
  return Q;
}

QAction* TGraphFrameWidget::ActionOf(const std::string& Name) const {
  const auto It = FActions.find(Name);
  return It == FActions.end() ? nullptr : It->second;
}

void TGraphFrameWidget::RefreshStatus() {
  FStatus->setText(QStr(FFrame.StatusText));
  if (auto* XY = dynamic_cast<TXYGraphFrame*>(&FFrame))
    FView->setToolTip(XY->ShowZoomHint ? QString::fromUtf8(TXYGraphFrame::ZoomHint) : QString());
}

// What the frame tells as it is shown or hidden (a line style that is no number, a failure) comes
// once the window has shown or gone: a message box there would run its event loop inside the
// showing or hiding.
void TGraphFrameWidget::showEvent(QShowEvent* Event) {
  TDeferredMessages Messages;
  QWidget::showEvent(Event);
  FFrame.SetVisible(true);
  RunGuarded([this] { FFrame.FrameActivate(); });
}

void TGraphFrameWidget::hideEvent(QHideEvent* Event) {
  TDeferredMessages Messages;
  QWidget::hideEvent(Event);
  RunGuarded([this] { FFrame.FrameDeactivate(); });
}

void TGraphFrameWidget::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  FFrame.FormResize();
}

void TGraphFrameWidget::keyPressEvent(QKeyEvent* Event) {
  // The key is used up here. Passed on, it could reach an enclosing QDialog, such as the one of
  // TQtGraphHostPresenter, which closes on Escape.
  if (Event->key() == Qt::Key_Escape) {
    FFrame.Unzoom();
    return;
  }
  QWidget::keyPressEvent(Event);
}

// ---- the XY frame ---------------------------------------------------------------------------------------

TXYGraphFrameWidget::TXYGraphFrameWidget(TXYGraphFrame& Frame, QWidget* Parent)
    : TGraphFrameWidget(Frame, Parent), FXYFrame(Frame) {
  // Registers each combo under its object name, which is what Selector and the key filter setup
  // below look for. The fixed minimum of 10 characters keeps long entries from widening the
  // toolbar.
  const auto Add = [this](QToolBar* Bar, TComboBoxFldCombo* C) {
    C->setMinimumContentsLength(10);
    C->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Bar->addWidget(C);
    FSelectors[StdStr(C->objectName())] = C;
    return C;
  };
  auto* ZBar = new QToolBar(this);
  ZBar->setObjectName("ZselectTBToolbar");
  ZBar->addWidget(ToolLabel("Z ", "'Z' parameter for legend \r\nfor multiple curves or carpet plot", ZBar));
  Add(ZBar, new TComboBoxFldCombo(*Frame.Zname, ZBar));
  ZBar->addWidget(ToolLabel("  Z2 ", "'Z2' parameter for carpet plot", ZBar));
  Add(ZBar, new TComboBoxFldCombo(*Frame.Z2name, ZBar));
  ZBar->addSeparator();
  ZBar->addWidget(ToolLabel("Graph ", "Pick template \r\nfor predefined graph", ZBar));
  Add(ZBar, new TTemplateCombo(Frame, ZBar));
  ZBar->addAction(ActionOf("AddNewTemplTBItem"));

  auto* XYBar = new QToolBar(this);
  XYBar->setObjectName("XYselectTBToolbar");
  XYBar->addWidget(ToolLabel("X ", "", XYBar));
  Add(XYBar, new TComboBoxFldCombo(*Frame.Xname, XYBar));
  const char* const YLabels[4] = {"  Y1 ", " Y2 ", "  Y3 ", "  Y4 "};
  for (int i = 1; i <= 4; ++i) {
    // The labels count from 0 and the Y fields from 1, so Yname(1) goes with YLabels[0].
    XYBar->addWidget(ToolLabel(YLabels[i - 1], "", XYBar));
    Add(XYBar, new TComboBoxFldCombo(Frame.Yname(i), XYBar));
  }
  ToolbarArea()->addWidget(ZBar);
  ToolbarArea()->addWidget(XYBar);

  // Delete and Backspace take a Y, Z or Z2 selector back to "None".
  for (const char* N : {"Yname1", "Yname2", "Yname3", "Yname4", "Zname", "Z2name"}) {
    // All six names must have been added above: for an unknown name operator[] would insert a null
    // pointer, and the next line uses it unchecked.
    TComboBoxFldCombo* C = FSelectors[N];
    C->installEventFilter(this);
    // In an editable combo the line edit has the focus and gets the keys, so it needs the filter
    // as well; otherwise lineEdit is null.
    if (C->lineEdit()) C->lineEdit()->installEventFilter(this);
  }
}

TComboBoxFldCombo* TXYGraphFrameWidget::Selector(const std::string& Name) const {
  const auto It = FSelectors.find(Name);
  return It == FSelectors.end() ? nullptr : It->second;
}

bool TXYGraphFrameWidget::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress) {
    const int Key = static_cast<QKeyEvent*>(Event)->key();
    if (Key == Qt::Key_Delete || Key == Qt::Key_Backspace) {
      // The event may come from the combo or from its inner line edit, whose parent is the combo.
      // Both lead to the same field, and Yname1KeyDown serves all six selectors, told apart by the
      // field passed. Returning true keeps the key from also deleting a character in the text.
      QObject* Box = qobject_cast<QLineEdit*>(Watched) ? Watched->parent() : Watched;
      if (auto* C = qobject_cast<TComboBoxFldCombo*>(Box)) {
        RunGuarded([&] {
          FXYFrame.Yname1KeyDown(C->Field(), Key == Qt::Key_Delete ? TXYGraphFrame::TSelectorKey::Delete
                                                                   : TXYGraphFrame::TSelectorKey::Backspace);
        });
        return true;
      }
    }
  }
  return TGraphFrameWidget::eventFilter(Watched, Event);
}

}  // namespace vyn
