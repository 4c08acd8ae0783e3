/*
 * Shows a convergence monitor as a table with painted bars, some labels and two editable ranges. A
 * change in the monitor arrives through OnChanged, is limited in rate by MonitorChanged and ends
 * in Refresh, which copies the texts into the widgets. The bars take another path: the delegate
 * reads the monitor's rows and ranges itself while painting. Window and delegate hold the monitor
 * by reference, so it must outlive them, and the destructor takes the window's callbacks out of
 * it.
 */
#include "model/ui/convergencewindow.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "support/numtext.h"

namespace vyn {

namespace {

constexpr int BarRole = Qt::UserRole + 1;

// Paints the bars in the cells of the "+" column (the state bars reach into the "-" column, which
// is painted first); the spans come from the core's geometry.
class TBarDelegate : public QStyledItemDelegate {
 public:
  TBarDelegate(TConvergenceMonitor& Monitor, QTableWidget* Grid)
      : QStyledItemDelegate(Grid), FMonitor(Monitor), FGrid(Grid) {}

  void paint(QPainter* P, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override {
    // The base class paints the cell's background first; the bars go on top of it.
    QStyledItemDelegate::paint(P, Option, Index);
    if (Index.column() != 3) return;
    const int Row = Index.row();
    // The grid keeps one row even when the monitor has none, and the rows are read live rather
    // than as of the last refresh, so the index can lie past their end.
    if (Row < 0 || std::size_t(Row) >= FMonitor.Rows.size()) return;
    const TConvergenceMonitor::TRow& R = FMonitor.Rows[std::size_t(Row)];
    if (R.Nr.empty()) return;
    const QRect C = Option.rect;
    const int L = C.left(), W = C.width(), W2 = FGrid->columnWidth(2);
    const int G = FGrid->showGrid() ? 1 : 0;
    const int T = C.top() + 4, B = C.bottom() - 4;
    P->save();
    // The cell of column 2 is painted before, so the bar may reach into it.
    P->setClipping(false);
    const auto Fill = [&](TBarSpan S, QColor Col) {
      if (S.Empty()) return;
      // A span may run either way and its higher end is exclusive, while a QRect made from two
      // points includes both. From 50 to 40 thus fills the pixels 40 to 49.
      P->fillRect(QRect(QPoint(std::min(S.From, S.To), T), QPoint(std::max(S.From, S.To) - 1, B)), Col);
    };
    if (!R.IsState) {
      const TErrorBarGeometry Geo =
          ErrorBarGeometry(L, W, W2, G, R.Value, FMonitor.ErrorRange, FMonitor.Acrcy);
      Fill(Geo.Bar, Qt::red);
      // Painted after the red bar, so green shows wherever the two overlap.
      Fill(Geo.Green, QColor(0, 160, 0));
      if (Geo.RedLines) {
        P->setPen(Qt::red);
        P->drawLine(Geo.RedLineRight, C.top(), Geo.RedLineRight, C.bottom());
        P->drawLine(Geo.RedLineLeft, C.top(), Geo.RedLineLeft, C.bottom());
      }
    } else {
      const TStateBarGeometry Geo = StateBarGeometry(L, W, W2, R.Value, FMonitor.StateRange);
      // This line is drawn in the table's base colour before the bar, and the blue line after it;
      // another order would change which of them is seen where they meet.
      P->setPen(Option.palette.base().color());
      P->drawLine(Geo.BackgroundLineX, C.top(), Geo.BackgroundLineX, C.bottom());
      Fill(Geo.Bar, Qt::blue);
      P->setPen(Qt::blue);
      P->drawLine(Geo.OneLineX, C.top(), Geo.OneLineX, C.bottom());
    }
    // Brings back the clipping and the pen, which the view's painter goes on using for the cells
    // that follow.
    P->restore();
  }

 private:
  TConvergenceMonitor& FMonitor;
  QTableWidget* FGrid;
};

QLabel* Value(QWidget* Parent, const char* Name) {
  auto* L = new QLabel(Parent);
  L->setObjectName(Name);
  L->setFrameShape(QFrame::Panel);
  L->setFrameShadow(QFrame::Sunken);
  L->setMinimumWidth(80);
  return L;
}

QString Q(const std::string& S) { return QString::fromStdString(S); }

}  // namespace

TConvergenceWindow::TConvergenceWindow(TConvergenceMonitor& Monitor, QWidget* Parent)
    : QDialog(Parent, Qt::Window), FMonitor(Monitor) {
  setObjectName("ConvergenceForm");
  setWindowTitle("Convergence Monitor");
  setMinimumSize(290, 340);
  ConvergenceGrid = new QTableWidget(this);
  ConvergenceGrid->setObjectName("ConvergenceGrid");
  ConvergenceGrid->setColumnCount(6);
  ConvergenceGrid->setHorizontalHeaderLabels({"Nr", "Error/State", "-", "+", "Component", "Description"});
  ConvergenceGrid->verticalHeader()->hide();
  ConvergenceGrid->verticalHeader()->setDefaultSectionSize(18);
  ConvergenceGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ConvergenceGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int Widths[] = {28, 148, 70, 70, 107, 157};
  for (int c = 0; c < 6; ++c) ConvergenceGrid->setColumnWidth(c, Widths[c]);
  // The last column takes the width that is left, so its 157 above does not last; with the scroll
  // bar off, this keeps the descriptions filling the window.
  ConvergenceGrid->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
  ConvergenceGrid->setItemDelegate(new TBarDelegate(Monitor, ConvergenceGrid));

  auto* Label2 = new QLabel("Max. rel. error", this);
  Label1 = Value(this, "Label1");
  Label1->setStyleSheet("border: 1px solid red");
  for (QLabel* L : {Label2, Label1}) L->setToolTip("Max. rel. error (Accuracy setting)");
  StaticText1 = Value(this, "StaticText1");
  StaticText2 = Value(this, "StaticText2");
  TimeStaticText = Value(this, "TimeStaticText");
  TimeStepStaticText = Value(this, "TimeStepStaticText");
  DetailStaticText = Value(this, "DetailStaticText");
  CM_ErrorRange = new QLineEdit(this);
  CM_ErrorRange->setObjectName("CM_ErrorRange");
  CM_StateRange = new QLineEdit(this);
  CM_StateRange->setObjectName("CM_StateRange");
  Button1 = new QPushButton("&States and Errors", this);
  Button1->setToolTip("Show states and errors report");
  Button2 = new QPushButton("&Apply", this);
  Button2->setToolTip("Apply new range and refresh");
  Cancelbtn = new QPushButton("Close", this);
  // Buttons in a QDialog are auto-default otherwise, and Return in a range edit would then click
  // one of them.
  for (QPushButton* B : {Button1, Button2, Cancelbtn}) B->setAutoDefault(false);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(false);

  auto* Top = new QHBoxLayout;
  Top->addWidget(Label2);
  Top->addWidget(Label1);
  Top->addStretch();
  auto* Step = new QGroupBox("State step size", this);
  auto* StepL = new QFormLayout(Step);
  StepL->addRow("PVR step size factor", StaticText1);
  StepL->addRow("Oscillation control factor", StaticText2);
  auto* Time = new QFormLayout;
  Time->addRow("Time", TimeStaticText);
  Time->addRow("step [s]", TimeStepStaticText);
  Time->addRow("Detail", DetailStaticText);
  auto* Ranges = new QFormLayout;
  Ranges->addRow("Error range +/-", CM_ErrorRange);
  Ranges->addRow("State range", CM_StateRange);
  auto* Middle = new QHBoxLayout;
  Middle->addWidget(Step);
  Middle->addLayout(Time);
  Middle->addLayout(Ranges);
  auto* Buttons = new QHBoxLayout;
  Buttons->addWidget(Button1);
  Buttons->addStretch();
  Buttons->addWidget(Button2);
  Buttons->addWidget(Cancelbtn);
  auto* L = new QVBoxLayout(this);
  L->addLayout(Top);
  L->addWidget(ConvergenceGrid, 1);
  L->addLayout(Middle);
  L->addLayout(Buttons);
  L->addWidget(StatusBar1);

  connect(Button1, &QPushButton::clicked, this, [this] {
    if (OnStatesAndErrors) OnStatesAndErrors();
  });
  connect(Button2, &QPushButton::clicked, this, [this] {
    double E = FMonitor.ErrorRange, S = FMonitor.StateRange;
    // A range that is no number keeps the old one.
    if (!TryStrToFloat(CM_ErrorRange->text().toStdString(), E)) E = FMonitor.ErrorRange;
    if (!TryStrToFloat(CM_StateRange->text().toStdString(), S)) S = FMonitor.StateRange;
    // Out-of-range entries are pulled to the nearest limit: an error range of 150 becomes 100, and
    // -5 becomes 0.
    FMonitor.Apply(std::clamp(E, 0.0, 100.0), std::clamp(S, 0.0, 1000000.0));
  });
  // The button asks the monitor, and the window follows through OnVisibleChanged below.
  connect(Cancelbtn, &QPushButton::clicked, this, [this] { FMonitor.SetVisible(false); });
  FLater.setSingleShot(true);
  connect(&FLater, &QTimer::timeout, this, [this] { Refresh(); });
  FMonitor.OnChanged = [this] { MonitorChanged(); };
  FMonitor.OnVisibleChanged = [this](bool V) { setVisible(V); };
  CM_ErrorRange->setText(Q(FloatToStr(FMonitor.ErrorRange)));
  CM_StateRange->setText(Q(FloatToStr(FMonitor.StateRange)));
  resize(640, 420);
  // Needs the widgets made above; it also starts the clock MonitorChanged measures from.
  Refresh();
}

TConvergenceWindow::~TConvergenceWindow() {
  // Both callbacks capture this window and would otherwise be called on a destroyed object.
  FMonitor.OnChanged = nullptr;
  FMonitor.OnVisibleChanged = nullptr;
}

// Changes that come too soon share one delayed refresh. After a refresh at 0 ms, a change at 30 ms
// starts the timer for 70 ms, and one at 60 ms finds it running and adds nothing. The timer needs
// the event loop; while a calculation holds that up, the first change after the 100 ms refreshes
// directly.
void TConvergenceWindow::MonitorChanged() {
  constexpr qint64 RefreshIntervalMs = 100;
  if (!FSinceRefresh.isValid() || FSinceRefresh.elapsed() >= RefreshIntervalMs) {
    // The refresh made now covers the pending one too.
    FLater.stop();
    Refresh();
  } else if (!FLater.isActive()) {
    FLater.start(int(RefreshIntervalMs - FSinceRefresh.elapsed()));
  }
}

void TConvergenceWindow::Refresh() {
  FSinceRefresh.start();
  // Must come before the reads below, which take the monitor's texts as they stand.
  FMonitor.FormatTexts();
  const auto& Rows = FMonitor.Rows;
  // An empty monitor still shows one blank row.
  const int N = std::max<int>(int(Rows.size()), 1);
  ConvergenceGrid->setRowCount(N);
  for (int r = 0; r < N; ++r) {
    const TConvergenceMonitor::TRow Empty;
    // Both choices are const objects of the same type, so R refers to the row itself and no copy
    // is made.
    const TConvergenceMonitor::TRow& R = std::size_t(r) < Rows.size() ? Rows[std::size_t(r)] : Empty;
    // The two bar columns get no text, as the delegate paints there.
    const std::string Texts[] = {R.Nr, R.ValueText, "", "", R.CompID, R.Description};
    for (int c = 0; c < 6; ++c) {
      QTableWidgetItem* It = ConvergenceGrid->item(r, c);
      // Items are made once and reused. The table owns them and deletes those of rows cut off by
      // setRowCount, so rows added again later start without any.
      if (!It) {
        It = new QTableWidgetItem;
        ConvergenceGrid->setItem(r, c, It);
      }
      It->setText(Q(Texts[c]));
      if (c == 0) It->setTextAlignment(Qt::AlignCenter);
      if (c == 1) It->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
  }
  Label1->setText(Q(FMonitor.AccuracyText));
  StaticText1->setText(Q(FMonitor.PvrText));
  StaticText2->setText(Q(FMonitor.PvrOscilText));
  TimeStaticText->setText(Q(FMonitor.TimeText));
  TimeStepStaticText->setText(Q(FMonitor.TimeStepText));
  DetailStaticText->setText(Q(FMonitor.DetailText));
  StatusBar1->showMessage(Q(FMonitor.StatusText));
  // A range being typed is left alone, or a refresh during a run would overwrite it.
  if (!CM_ErrorRange->hasFocus()) CM_ErrorRange->setText(Q(FloatToStr(FMonitor.ErrorRange)));
  if (!CM_StateRange->hasFocus()) CM_StateRange->setText(Q(FloatToStr(FMonitor.StateRange)));
  // A bar can change while no cell text does, and the table would not know to repaint it.
  ConvergenceGrid->viewport()->update();
}

void TConvergenceWindow::closeEvent(QCloseEvent* Event) {
  // Closing through the title bar is the Close button: the monitor hides and stores its ranges.
  Event->ignore();
  FMonitor.SetVisible(false);
}

}  // namespace vyn
