#include "numfields/ui/fieldformwindow.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <tuple>

#include "numfields/numfld.h"
#include "numfields/ui/fieldcontrols.h"
#include "numfields/ui/gridview.h"
#include "numfields/ui/numedit.h"
#include "support/strutils.h"
#include "support/ui/qtmessages.h"

namespace vyn {

namespace {

// Columns of every container's grid: caption, edit, unit, and free space that keeps edits compact.
constexpr int ColCaption = 0, ColEdit = 1, ColUnit = 2, ColCount = 4;

bool IsFormButton(const TFieldForm& F, const TControlBase* C) {
  return C == F.OKbtn || C == F.Cancelbtn || C == F.HelpBtn;
}

// Fields shown as one row: a caption beside a one-line control.
bool IsLineField(const TControlBase& C) {
  return dynamic_cast<const TStringFld*>(&C) || dynamic_cast<const TComboBoxFld*>(&C) ||
         dynamic_cast<const TDateTimePickerFld*>(&C);
}
// Fields with a caption beside a taller control.
bool IsBoxField(const TControlBase& C) {
  return dynamic_cast<const TMemoFld*>(&C) || dynamic_cast<const TCheckListBoxFld*>(&C);
}

struct TCustomWidgetKey {
  std::string FormClass, Control;  // upper case
  bool operator<(const TCustomWidgetKey& O) const {
    return std::tie(FormClass, Control) < std::tie(O.FormClass, O.Control);
  }
};
// Widgets for one named control of a form class.
std::map<TCustomWidgetKey, TCustomWidgetFactory>& CustomWidgets() {
  static std::map<TCustomWidgetKey, TCustomWidgetFactory> Factories;
  return Factories;
}
// Widgets for every control of a class.
std::map<std::string, TControlWidgetFactory>& ControlWidgetFactories() {
  static std::map<std::string, TControlWidgetFactory> F;
  return F;
}

// Extensions of whole windows, by key.
std::map<std::string, TFormWindowExtension>& FormWindowExtensions() {
  static std::map<std::string, TFormWindowExtension> E;
  return E;
}

// The area the form's controls stand in. While they fit on the screen it is as large as they
// need and nothing scrolls; on a smaller screen it takes what the screen leaves beside the
// buttons and scrolls, so that OK and Cancel stay in view.
class TFormBodyArea : public QScrollArea {
 public:
  explicit TFormBodyArea(QWidget* Parent) : QScrollArea(Parent) {
    setObjectName("FormBody");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
  }
  void SetRoom(QSize R) {
    if (R == FRoom) return;
    FRoom = R;
    updateGeometry();
  }
  QSize sizeHint() const override { return Fitted(widget() ? widget()->sizeHint() : QSize()); }
  QSize minimumSizeHint() const override { return Fitted(widget() ? widget()->minimumSizeHint() : QSize()); }
  bool eventFilter(QObject* O, QEvent* E) override {
    // Controls shown or hidden by the form's handlers change what the area needs: the window
    // follows, as it would without the area.
    if (O == widget() && E->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(O, E);
  }

 private:
  QSize Fitted(QSize Need) const {
    if (!FRoom.isValid()) return Need;
    const int Bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    QSize S = Need;
    if (S.height() > FRoom.height()) {
      S.setHeight(FRoom.height());
      S.rwidth() += Bar;
    }
    if (S.width() > FRoom.width()) {
      S.setWidth(FRoom.width());
      S.setHeight(std::min(S.height() + Bar, FRoom.height()));
    }
    return S;
  }
  QSize FRoom;
};

QGridLayout* NewGrid(QWidget* Host) {
  auto* g = new QGridLayout(Host);
  g->setColumnStretch(ColCount - 1, 1);
  g->setHorizontalSpacing(8);
  return g;
}

}  // namespace

void RegisterControlWidget(const std::string& ClassName, TControlWidgetFactory Factory) {
  ControlWidgetFactories()[ClassName] = std::move(Factory);
}

void RegisterFormWindowExtension(const std::string& Key, TFormWindowExtension Extension) {
  if (Extension)
    FormWindowExtensions()[Key] = std::move(Extension);
  else
    FormWindowExtensions().erase(Key);
}

void TFieldFormWindow::RegisterCustomWidget(const std::string& FormClass, const std::string& ControlName,
                                            TCustomWidgetFactory Factory) {
  const TCustomWidgetKey Key{UpperCase(FormClass), UpperCase(ControlName)};
  if (Factory)
    CustomWidgets()[Key] = std::move(Factory);
  else
    CustomWidgets().erase(Key);
}

QWidget* TFieldFormWindow::BuildCustomWidget(TControlBase& Control, QWidget* Host) {
  // A widget for this very control first, then one for its class.
  QWidget* W = nullptr;
  if (const auto It = CustomWidgets().find({UpperCase(FForm.ClassName()), UpperCase(Control.Name())});
      It != CustomWidgets().end())
    W = It->second(*this, FForm, Control, Host);
  else if (const auto F = ControlWidgetFactories().find(Control.ClassName()); F != ControlWidgetFactories().end())
    W = F->second(Control, Host);
  if (W)
    Bind(Control, W, [W, &Control] {
      ApplyControlState(W, Control);
      W->update();
    });
  return W;
}

TFieldFormWindow::TFieldFormWindow(TFieldForm& Form, QWidget* Parent) : QDialog(Parent), FForm(Form) {
  setObjectName(QStr(Form.Name()));
  auto* outer = new QVBoxLayout(this);
  auto* area = new TFormBodyArea(this);
  FBodyArea = area;
  // The controls at the top of the area, the free space below them.
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  auto* body = new QWidget(content);
  auto* grid = NewGrid(body);
  grid->setContentsMargins(0, 0, 0, 0);
  BuildChildren(Form, grid, body);
  column->addWidget(body);
  column->addStretch(1);
  area->setWidget(content);
  outer->addWidget(area, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  FOKButton = Form.OKbtn ? BuildButton(*Form.OKbtn, this) : nullptr;
  FCancelButton = Form.Cancelbtn ? BuildButton(*Form.Cancelbtn, this) : nullptr;
  FHelpButton = Form.HelpBtn ? BuildButton(*Form.HelpBtn, this) : nullptr;
  for (QPushButton* b : {FOKButton, FCancelButton, FHelpButton})
    if (b) buttons->addWidget(b);
  if (FOKButton) FOKButton->setDefault(true);
  outer->addLayout(buttons);

  Bind(Form, this, [this] { setWindowTitle(CaptionText(FForm.Caption())); });
  FitToScreen();
  FFocusConnection = connect(qApp, &QApplication::focusChanged, this, &TFieldFormWindow::FollowFocus);
  for (const auto& [Key, Extend] : FormWindowExtensions()) Extend(*this, Form);
}

TFieldFormWindow::~TFieldFormWindow() {
  // The application reports focus changes while QWidget's destructor takes the focus from the
  // dying children; by then this is no TFieldFormWindow any more, so stop listening first.
  disconnect(FFocusConnection);
  // Hooks next: the core controls live on, the widgets are about to go.
  FHooks.clear();
}

QWidget* TFieldFormWindow::WidgetOf(const TControlBase* Control) const {
  const auto it = FWidgets.find(Control);
  return it == FWidgets.end() ? nullptr : it->second.data();
}

TControlBase* TFieldFormWindow::ControlOf(QWidget* Widget) const {
  for (QWidget* w = Widget; w && w != this; w = w->parentWidget())
    for (const auto& [control, shown] : FWidgets)
      if (shown == w) return const_cast<TControlBase*>(control);
  return nullptr;
}

void TFieldFormWindow::TDrawnWidget::Draw() {
  Seen = DrawnEnabled(*Control);
  if (auto* View = dynamic_cast<IControlView*>(Widget.data())) View->Refresh();
  if (Refresh) Refresh();
}

void TFieldFormWindow::Bind(TControlBase& Control, QWidget* Widget, std::function<void()> Refresh) {
  if (Widget && Widget != this) FWidgets[&Control] = Widget;
  auto D = std::make_shared<TDrawnWidget>(TDrawnWidget{&Control, Widget, std::move(Refresh), DrawnEnabled(Control)});
  if (D->Refresh) D->Refresh();
  // Every report of the control: what the window draws of it besides the widget (its caption)
  // drawn again (a widget that draws its control has its own hook for itself), and a pass over
  // the others, whose state may have moved with this control.
  FHooks.push_back(std::make_unique<TViewHook>(Control, [this, D = D.get()] {
    D->Seen = DrawnEnabled(*D->Control);
    if (D->Refresh) D->Refresh();
    if (!FEnabledPassPending) {
      FEnabledPassPending = true;
      QTimer::singleShot(0, this, [this] { FollowEnabledStates(); });
    }
  }));
  FDrawn.push_back(std::move(D));
}

void TFieldFormWindow::FollowEnabledStates() {
  FEnabledPassPending = false;
  // By index: a widget drawn again may bind more.
  for (std::size_t i = 0; i < FDrawn.size(); ++i) {
    const std::shared_ptr<TDrawnWidget> D = FDrawn[i];
    if (DrawnEnabled(*D->Control) != D->Seen) D->Draw();
  }
}

QPushButton* TFieldFormWindow::BuildButton(TButton& B, QWidget* Host) {
  auto* b = new QPushButton(Host);
  b->setObjectName(QStr(B.Name()));
  b->setAutoDefault(false);
  connect(b, &QPushButton::clicked, this, [this, &B] { PressButton(B); });
  if (B.Glyph == TButton::GlyphRevertToParent)
    b->setIcon(b->style()->standardIcon(QStyle::SP_ArrowDown));
  else if (B.Glyph == TButton::GlyphCopyToParent)
    b->setIcon(b->style()->standardIcon(QStyle::SP_ArrowUp));
  else if (B.Glyph == TButton::GlyphRefresh)
    b->setIcon(b->style()->standardIcon(QStyle::SP_BrowserReload));
  Bind(B, b, [b, &B] {
    ApplyControlState(b, B);
    // A button known by its picture alone has no caption: it says what its hint says.
    b->setText(CaptionText(B.Caption().empty() ? B.Hint() : B.Caption()));
  });
  return b;
}

void TFieldFormWindow::BuildChildren(const TControlBase& Container, QGridLayout* Layout, QWidget* Host) {
  // Labels that name a field of this container become that field's caption.
  std::map<const TControlBase*, TLabel*> captions;
  for (TControlBase* c : Container.Children())
    if (auto* l = dynamic_cast<TLabel*>(c); l && l->FocusControl && l->FocusControl->Parent() == &Container &&
                                            !dynamic_cast<TCustomNumInp*>(l->FocusControl))
      captions[l->FocusControl] = l;

  std::vector<QWidget*> captionLabels;
  bool rightCaptions = false;
  for (TControlBase* c : Container.Children()) {
    if (IsFormButton(FForm, c)) continue;
    if (auto* l = dynamic_cast<TLabel*>(c); l && captions.count(l->FocusControl) && captions[l->FocusControl] == l)
      continue;
    const int row = Layout->rowCount();
    if (QWidget* w = BuildCustomWidget(*c, Host)) {
      // A field of its own widget keeps the label that names it, in the caption column.
      if (TLabel* named = captions.count(c) ? captions[c] : nullptr) {
        auto* label = new QLabel(Host);
        label->setBuddy(w);
        Layout->addWidget(label, row, ColCaption);
        Layout->addWidget(w, row, ColEdit, 1, ColCount - ColEdit);
        captionLabels.push_back(label);
        Bind(*named, label, [label, named, c] {
          label->setText(CaptionText(named->Caption()));
          label->setHidden(!c->Visible() || !named->Visible() || named->Caption().empty());
        });
        continue;
      }
      Layout->addWidget(w, row, ColCaption, 1, ColCount);
      continue;
    }

    if (auto* n = dynamic_cast<TCustomNumInp*>(c)) {
      auto* e = new TNumEdit(*n, Host);
      e->SetPlaceLabels(false);
      rightCaptions = rightCaptions || n->EditLabel().Alignment == taRightJustify;
      Layout->addWidget(e->CaptionLabel(), row, ColCaption);
      captionLabels.push_back(e->CaptionLabel());
      Layout->addWidget(e, row, ColEdit);
      Layout->addWidget(e->UnitLabel(), row, ColUnit);
      e->Refresh();
      e->OnLeaving = [this] { FollowFocus(nullptr, QApplication::focusWidget()); };
      e->OnKey = [this, e] {
        FLastNumEdit = e;
        FForm.SetActiveControl(&e->Inp());
      };
      Bind(*c, e, nullptr);
      continue;
    }
    if (IsLineField(*c) || IsBoxField(*c)) {
      QWidget* w = CreateSimpleFieldControl(*c, Host);
      TLabel* named = captions.count(c) ? captions[c] : nullptr;
      auto* label = new QLabel(Host);
      label->setBuddy(w);
      if (IsBoxField(*c)) label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      // A field without a caption of its own is labelled with the name messages give it (the
      // component's name field "Name", a nozzle's "Throat" station): every field says what it is.
      const auto* field = dynamic_cast<const TFieldBase*>(c);
      const std::string ownCaption = field && c->Caption().empty() ? field->CustomIDstring() : std::string();
      // A field without any caption uses the caption column too.
      const bool captioned = named || !c->Caption().empty() || !ownCaption.empty();
      const int first = captioned ? ColEdit : ColCaption;
      Layout->addWidget(label, row, ColCaption);
      Layout->addWidget(w, row, first, 1, IsBoxField(*c) ? ColCount - first : ColUnit - first + 1);
      if (captioned) captionLabels.push_back(label);
      Bind(*c, w, [label, c, named, ownCaption] {
        const std::string& text = named ? named->Caption() : !c->Caption().empty() ? c->Caption() : ownCaption;
        label->setText(CaptionText(text));
        label->setHidden(!c->Visible() || text.empty());
        label->setEnabled(DrawnEnabled(*c));
      });
      if (named) Bind(*named, label, nullptr);
      continue;
    }
    if (QWidget* w = CreateSimpleFieldControl(*c, Host)) {  // check box, radio button, radio group
      Layout->addWidget(w, row, ColCaption, 1, ColCount);
      Bind(*c, w, nullptr);
      continue;
    }
    if (auto* p = dynamic_cast<TPageControl*>(c)) {
      Layout->addWidget(BuildPageControl(*p, Host), row, ColCaption, 1, ColCount);
      continue;
    }
    if (auto* b = dynamic_cast<TButton*>(c)) {
      auto* line = new QHBoxLayout;
      line->addWidget(BuildButton(*b, Host));
      line->addStretch(1);
      Layout->addLayout(line, row, ColCaption, 1, ColCount);
      continue;
    }
    if (auto* l = dynamic_cast<TLabel*>(c)) {
      auto* label = new QLabel(Host);
      label->setWordWrap(true);
      Layout->addWidget(label, row, ColCaption, 1, ColCount);
      Bind(*l, label, [label, l] {
        ApplyControlState(label, *l);
        label->setText(CaptionText(l->Caption()));
      });
      continue;
    }
    if (QWidget* g = CreateGridControl(*c, Host)) {
      Layout->addWidget(g, row, ColCaption, 1, ColCount);
      Bind(*c, g, nullptr);
      continue;
    }
    if (QWidget* w = BuildContainer(*c, Host)) Layout->addWidget(w, row, ColCaption, 1, ColCount);
  }
  if (rightCaptions) {
    // A right-justified caption sits against its edit: the caption column takes the free width,
    // so that the fields stand at the right.
    Layout->setColumnStretch(ColCaption, 1);
    Layout->setColumnStretch(ColCount - 1, 0);
  }
  FGrids.emplace_back(Layout, std::move(captionLabels));
}

void TFieldFormWindow::AlignCaptions() {
  // Where each grid's caption column starts in the window, and where the widest caption of all
  // would end; every grid's caption column then reaches that far.
  for (auto& [grid, labels] : FGrids) grid->activate();
  int end = 0;
  std::vector<int> starts;
  for (auto& [grid, labels] : FGrids) {
    QWidget* host = grid->parentWidget();
    const int start = host->mapTo(this, QPoint(host->contentsRect().left() + grid->contentsMargins().left(), 0)).x();
    starts.push_back(start);
    for (QWidget* l : labels) end = std::max(end, start + l->sizeHint().width());
  }
  for (std::size_t i = 0; i < FGrids.size(); ++i)
    if (!FGrids[i].second.empty()) FGrids[i].first->setColumnMinimumWidth(ColCaption, std::max(0, end - starts[i]));
}

int TFieldFormWindow::WidenField(const TControlBase& Field) {
  QWidget* W = WidgetOf(&Field);
  if (!W) return -1;
  for (const auto& [Grid, Labels] : FGrids) {
    const int i = Grid->indexOf(W);
    if (i < 0) continue;
    int Row = 0, Col = 0, RowSpan = 0, ColSpan = 0;
    Grid->getItemPosition(i, &Row, &Col, &RowSpan, &ColSpan);
    // A field with a caption stands beside it: only the span to the right grows.
    Grid->removeWidget(W);
    Grid->addWidget(W, Row, Col, RowSpan, Grid->columnCount() - Col);
    return Col;
  }
  return -1;
}

QWidget* TFieldFormWindow::BuildContainer(TControlBase& C, QWidget* Host) {
  QWidget* box = nullptr;
  if (auto* g = dynamic_cast<TGroupBox*>(&C)) {
    auto* gb = new QGroupBox(Host);
    Bind(*g, gb, [gb, g] {
      ApplyControlState(gb, *g);
      gb->setTitle(CaptionText(g->Caption()));
    });
    box = gb;
  } else if (dynamic_cast<TPanel*>(&C) || dynamic_cast<TFrame*>(&C)) {
    auto* f = new QFrame(Host);
    f->setFrameShape(QFrame::NoFrame);
    Bind(C, f, [f, &C] { ApplyControlState(f, C); });
    box = f;
  } else {
    return nullptr;  // a control this window does not know how to show
  }
  box->setObjectName(QStr(C.Name()));
  auto* grid = NewGrid(box);
  if (!dynamic_cast<TGroupBox*>(&C)) grid->setContentsMargins(0, 0, 0, 0);
  BuildChildren(C, grid, box);
  return box;
}

QWidget* TFieldFormWindow::BuildPageControl(TPageControl& Pages, QWidget* Host) {
  auto* tabs = new QTabWidget(Host);
  tabs->setObjectName(QStr(Pages.Name()));
  const std::vector<TTabSheet*> sheets = Pages.Pages();
  for (TTabSheet* sheet : sheets) {
    auto* page = new QWidget;
    page->setObjectName(QStr(sheet->Name()));
    auto* grid = NewGrid(page);
    if (QWidget* w = BuildCustomWidget(*sheet, page))
      grid->addWidget(w, 0, ColCaption, 1, ColCount);
    else
      BuildChildren(*sheet, grid, page);
    grid->setRowStretch(grid->rowCount(), 1);
    const int index = tabs->addTab(page, CaptionText(sheet->Caption()));
    Bind(*sheet, page, [tabs, index, sheet] {
      tabs->setTabText(index, CaptionText(sheet->Caption()));
      tabs->setTabVisible(index, sheet->TabVisible() && sheet->Visible());
      tabs->setTabEnabled(index, sheet->Enabled());
    });
  }
  Bind(Pages, tabs, [tabs, &Pages, sheets] {
    ApplyControlState(tabs, Pages);
    for (int i = 0; i < int(sheets.size()); ++i)
      if (sheets[std::size_t(i)] == Pages.ActivePage() && tabs->currentIndex() != i) tabs->setCurrentIndex(i);
  });
  connect(tabs, &QTabWidget::currentChanged, this,
          [this, tabs, &Pages, sheets, Shown = 0](int Index) mutable {
    if (Index < 0 || Index >= int(sheets.size())) return;
    // The tab bar's own steps (arrow keys, the wheel, Ctrl+Tab) pass over disabled tabs but not
    // over hidden ones: a step onto a page the window hides goes on in its direction to the next
    // page shown, or back where it came from.
    if (!tabs->isTabVisible(Index)) {
      const int Step = Index < Shown ? -1 : 1;
      int To = Index + Step;
      while (To >= 0 && To < tabs->count() && !(tabs->isTabVisible(To) && tabs->isTabEnabled(To)))
        To += Step;
      if (To < 0 || To >= tabs->count()) To = Shown;
      if (To != Index && To >= 0 && To < tabs->count()) tabs->setCurrentIndex(To);
      return;
    }
    Shown = Index;
    // Switching hid the field being typed in and the focus went on: the change is judged with
    // that field as the active control, so that a refused value keeps its page.
    TNumEdit* typed = FLastNumEdit;
    bool onPage = false;
    if (typed && !typed->Inp().IsValid)
      for (const TControlBase* p = typed->Inp().Parent(); p && !onPage; p = p->Parent()) onPage = p == Pages.ActivePage();
    if (onPage) FForm.SetActiveControl(&typed->Inp());
    if (!Pages.ChangeActivePage(sheets[std::size_t(Index)]) && onPage && typed->isVisible()) {
      typed->setFocus(Qt::OtherFocusReason);
      typed->selectAll();
    }
  });
  return tabs;
}

void TFieldFormWindow::FollowFocus(QWidget* /*Old*/, QWidget* Now) {
  if (!Now || Now->window() != this) return;
  // A control the focus goes to (by Tab, or back to a refused field) scrolls into view.
  if (FBodyArea && FBodyArea->widget() && FBodyArea->widget()->isAncestorOf(Now)) FBodyArea->ensureWidgetVisible(Now);
  if (auto* e = qobject_cast<TNumEdit*>(Now)) FLastNumEdit = e;
  if (TControlBase* c = ControlOf(Now)) FForm.SetActiveControl(c);
}

void TFieldFormWindow::PressButton(TButton& B) {
  if (&B == FForm.OKbtn) {
    QWidget* focus = QApplication::focusWidget();
    // A click moved the focus to OK after the field refused its text: stay with the field.
    if (FLastNumEdit && focus != FLastNumEdit && !FLastNumEdit->Inp().IsValid && FLastNumEdit->isVisible()) {
      FLastNumEdit->setFocus(Qt::OtherFocusReason);
      FLastNumEdit->selectAll();
      return;
    }
    // Where the focus is, unless it is in no widget of this window: then the control the user
    // last typed into or entered stays the active one.
    if (focus && focus->window() == this) {
      TControlBase* active = ControlOf(focus);
      FForm.SetActiveControl(active ? active : FForm.OKbtn);
    }
  }
  if (B.ModalResult() == mrNone) {
    B.Click();
    return;
  }
  if (FForm.CloseWith(B.ModalResult())) {
    done(FForm.ModalResult());
    return;
  }
  // The form stays open (a refused value or a grid cell): back to the control that refused.
  if (QWidget* w = WidgetOf(FForm.ActiveControl()); w && w->isVisible()) w->setFocus(Qt::OtherFocusReason);
}

void TFieldFormWindow::reject() {
  if (FForm.Cancelbtn && FForm.Cancelbtn->Visible() && FForm.Cancelbtn->Enabled()) {
    FForm.SetActiveControl(FForm.Cancelbtn);
    PressButton(*FForm.Cancelbtn);
    return;
  }
  if (FForm.CloseWith(mrCancel)) done(mrCancel);
}

void TFieldFormWindow::KeepDesignedSize() {
  // A form designed with a client size keeps it (a dialog border: not resizable), unless its
  // contents need more room on this screen; never more than the screen has.
  if (FForm.ClientWidth() <= 0 || FForm.ClientHeight() <= 0) return;
  if (layout()) layout()->activate();
  setFixedSize(QSize(FForm.ClientWidth(), FForm.ClientHeight()).expandedTo(minimumSizeHint()).boundedTo(FMaxClient));
}

void TFieldFormWindow::FitToScreen() {
  QScreen* S = isVisible() || !parentWidget() ? screen() : parentWidget()->screen();
  if (!S) S = QGuiApplication::primaryScreen();
  if (!S || !FBodyArea) return;
  const QRect Avail = S->availableGeometry();
  // The window system's frame around the window: known once the window is framed, until then
  // what a title bar and borders usually take.
  const QRect Frame = frameGeometry(), Client = geometry();
  const int FrameW = std::max(Frame.width() - Client.width(), 8);
  const int FrameH = std::max(Frame.height() - Client.height(), 36);
  FMaxClient = QSize(std::max(Avail.width() - FrameW, 200), std::max(Avail.height() - FrameH, 150));
  // The area gets what the buttons and the window's margins leave.
  auto* Outer = static_cast<QVBoxLayout*>(layout());
  const QMargins M = Outer->contentsMargins();
  int Below = 0;
  for (int i = 0; i < Outer->count(); ++i)
    if (QLayoutItem* It = Outer->itemAt(i); It->widget() != FBodyArea) Below += It->sizeHint().height() + Outer->spacing();
  static_cast<TFormBodyArea*>(FBodyArea)
      ->SetRoom(QSize(std::max(FMaxClient.width() - M.left() - M.right(), 100),
                      std::max(FMaxClient.height() - M.top() - M.bottom() - Below, 60)));
  Outer->activate();
  KeepDesignedSize();
  if ((FForm.ClientWidth() <= 0 || FForm.ClientHeight() <= 0) &&
      (width() > FMaxClient.width() || height() > FMaxClient.height()))
    resize(size().boundedTo(FMaxClient));
}

void TFieldFormWindow::FocusActiveControl() {
  QWidget* w = WidgetOf(FForm.ActiveControl());
  if (!w || !w->isVisibleTo(this) || !w->isEnabled()) {
    w = nullptr;
    for (QWidget* c : findChildren<QWidget*>())
      if (qobject_cast<TNumEdit*>(c) && c->isVisibleTo(this) && c->isEnabled()) {
        w = c;
        break;
      }
  }
  if (w) w->setFocus(Qt::OtherFocusReason);
}

void TFieldFormWindow::showEvent(QShowEvent* Event) {
  // Sized for the screen it opens on before the dialog places itself there.
  if (!Event->spontaneous()) {
    AlignCaptions();
    FitToScreen();
  }
  QDialog::showEvent(Event);
  if (!Event->spontaneous()) FocusActiveControl();
}

// ---- presenter ----------------------------------------------------------------------------------

TModalResult TQtFormPresenter::ShowModal(TFieldForm& Form) {
  TFieldFormWindow window(Form, ParentWindow ? ParentWindow.data() : DialogParentWindow());
  window.exec();
  return Form.ModalResult();
}

void TQtFormPresenter::ShowHelp(int HelpContext) {
  if (OnHelp) OnHelp(HelpContext);
}

void InstallQtFormPresenter() {
  static TQtFormPresenter Presenter;
  SetFormPresenter(&Presenter);
}

}  // namespace vyn
