// The hand-written parts of the graph settings dialog and the output options: the list of line
// styles with its style and width pickers, the table of the five axes' scales, and the graph
// templates table. The generic form window places them where the named controls stand.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <set>
#include <string>

#include "graphs/ui/drawcombobox.h"
#include "graphs/ui/qtcanvas.h"
#include "model/graphframes/graphsetsform.h"
#include "model/options/outpopt.h"
#include "model/ui/graphframeui.h"
#include "numfields/numfld.h"
#include "numfields/ui/fieldcontrols.h"
#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/numedit.h"
#include "support/ui/deferredmessages.h"

namespace vyn {

namespace {

// ---- line styles ------------------------------------------------------------------------------------

// The eight styles, drawn by the form's own cell routine; a click or the arrow keys select a row.
class TLineStylesListWidget : public QWidget {
 public:
  static constexpr int RowHeight = 22, NumberWidth = 28;
  TLineStylesListWidget(TLineStylesEditing& Editing, QWidget* Parent) : QWidget(Parent), FEditing(Editing) {
    setObjectName(QStr(Editing.List->Name()));
    setFocusPolicy(Qt::StrongFocus);
    // Eight rows of 22 pixels and one pixel of border above and below: 178 in all.
    setFixedHeight(8 * RowHeight + 2);
    setMinimumWidth(220);
  }
  QSize sizeHint() const override { return {260, 8 * RowHeight + 2}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    // A style cell that is no number says so after the painting, not inside it.
    TDeferredMessages Messages(&FPaintMessages);
    QPainter P(this);
    TQtCanvas C(P);
    for (int r = 0; r < 8; ++r) {
      // Row r starts below the top border, so row 3 covers y from 67 up to 89. Column 0 ends at
      // NumberWidth and column 1 takes the rest up to the right border. mousePressEvent has to
      // reverse the same sum.
      const int Top = 1 + r * RowHeight;
      const bool Selected = r == FEditing.List->Row();
      TGraphSetsForm::LineStylesDrawCell(C, *FEditing.Grid, 0, r, {1, Top, NumberWidth, Top + RowHeight}, Selected);
      TGraphSetsForm::LineStylesDrawCell(C, *FEditing.Grid, 1, r, {NumberWidth, Top, width() - 1, Top + RowHeight},
                                         Selected);
    }
    P.setPen(palette().mid().color());
    P.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  void mousePressEvent(QMouseEvent* E) override {
    // A click at y 70 gives 69 / 22 = 3. On the top border, y 0, the division of -1 rounds towards
    // zero and selects row 0; on the bottom border, y 177, it gives 8, which the check below
    // rejects.
    const int r = (int(E->position().y()) - 1) / RowHeight;
    if (r >= 0 && r < 8) Select(r);
    setFocus(Qt::MouseFocusReason);
  }
  void keyPressEvent(QKeyEvent* E) override {
    const int Row = FEditing.List->Row();
    // Up on the first row and Down on the last fall through to the base class, which leaves the
    // key to the parent widget.
    if (E->key() == Qt::Key_Up && Row > 0)
      Select(Row - 1);
    else if (E->key() == Qt::Key_Down && Row < 7)
      Select(Row + 1);
    else
      QWidget::keyPressEvent(E);
  }

 private:
  void Select(int Row) {
    // No repaint is asked for here: that is done by Refresh of TLineStylesEditor, through its hook
    // on the same list.
    RunGuarded([&] { FEditing.SelectCell(Row); });
  }
  TLineStylesEditing& FEditing;
  std::set<std::string> FPaintMessages;
};

// The list with the pickers of the selected row beside it; all follow the editing's state.
class TLineStylesEditor : public QWidget {
 public:
  // The hook is made before the list and the pickers exist, and Refresh uses all three. So nothing
  // may change Editing.List until the constructor has made them; the call at its end then shows
  // the first state.
  TLineStylesEditor(TLineStylesEditing& Editing, QWidget* Parent)
      : QWidget(Parent), FEditing(Editing), FHook(*Editing.List, [this] { Refresh(); }) {
    auto* H = new QHBoxLayout(this);
    H->setContentsMargins(0, 0, 0, 0);
    FList = new TLineStylesListWidget(Editing, this);
    H->addWidget(FList, 1);
    auto* V = new QVBoxLayout;
    V->addWidget(new QLabel("Style", this));
    FStyle = new TLineStyleComboBox(this);
    FStyle->setObjectName("LineStyleComboBox1");
    FStyle->SetMaxLineStyle(psClear);
    // A pick goes into the editing and not straight to the list. The new state comes back through
    // Refresh, which sets both pickers from Style and Width.
    FStyle->OnChange = [this] { RunGuarded([this] { FEditing.StyleChange(int(FStyle->LineStyle())); }); };
    V->addWidget(FStyle);
    V->addWidget(new QLabel("Width", this));
    FWidth = new TLineWidthComboBox(this);
    FWidth->setObjectName("LineWidthComboBox1");
    FWidth->OnChange = [this] { RunGuarded([this] { FEditing.WidthChange(FWidth->LineWidth()); }); };
    V->addWidget(FWidth);
    V->addStretch(1);
    H->addLayout(V);
    Refresh();
  }

 private:
  void Refresh() {
    FStyle->SetLineStyle(TPenStyle(FEditing.Style));
    FWidth->SetLineWidth(FEditing.Width);
    FList->update();
  }
  TLineStylesEditing& FEditing;
  TViewHook FHook;
  TLineStylesListWidget* FList = nullptr;
  TLineStyleComboBox* FStyle = nullptr;
  TLineWidthComboBox* FWidth = nullptr;
};

// ---- axes -----------------------------------------------------------------------------------------------

// One row per axis: autoscale, the six scale values, the label and the plotted field, in columns
// under one title row, compact where five tall group boxes would not fit.
class TAxesTable : public QWidget {
 public:
  // Titles and cells take their widths from this one array, which keeps the columns in line
  // although each row has its own layout. The widths add up to 904 pixels, before layout spacing.
  static constexpr std::array<int, 10> Widths = {64, 90, 85, 85, 85, 85, 85, 85, 110, 130};
  TAxesTable(TGraphSetsForm& Form, QWidget* Parent) : QWidget(Parent) {
    setObjectName("AxesTable");
    auto* V = new QVBoxLayout(this);
    V->setContentsMargins(0, 0, 0, 0);
    // Edits of a table carry no labels beside them: theirs wait, hidden, here.
    FLabelSink = new QWidget(this);
    FLabelSink->hide();
    auto* Head = new QHBoxLayout;
    const char* const Titles[10] = {"", "", "Min", "Max", "Maj Tic", "Min per Maj", "Exponent", "Decimals", "Label",
                                    "Parameter"};
    for (int c = 0; c < 10; ++c) {
      auto* L = new QLabel(QString::fromUtf8(Titles[c]), this);
      L->setFixedWidth(Widths[std::size_t(c)]);
      if (c == 8) L->setToolTip("If blank, label defaults to field name");
      if (c == 9) {
        L->setObjectName("ParameterLabel");
        FHooks.push_back(std::make_unique<TViewHook>(*Form.ParameterLabel, [L, &Form] {
          L->setVisible(Form.ParameterLabel->Visible());
        }));
        // The hook covers later changes; this sets the state the table opens with.
        L->setVisible(Form.ParameterLabel->Visible());
      }
      Head->addWidget(L);
    }
    Head->addStretch(1);
    V->addLayout(Head);
    Row(Form.XAxis, V);
    for (int i = 1; i <= 4; ++i) Row(Form.YAxis(i), V);
    V->addStretch(1);
  }

 private:
  template <class TW>
  TW* Cell(TW* W, int Col, QHBoxLayout* H) {
    W->setFixedWidth(Widths[std::size_t(Col)]);
    H->addWidget(W);
    return W;
  }
  void Row(TGraphSetsForm::TAxisFields& A, QVBoxLayout* V) {
    auto* RowWidget = new QWidget(this);
    RowWidget->setObjectName(QStr(A.Group->Name()));
    auto* H = new QHBoxLayout(RowWidget);
    H->setContentsMargins(0, 0, 0, 0);
    Cell(new QLabel(CaptionText(A.Group->Caption()), RowWidget), 0, H);
    Cell(new TCheckFldBox(*A.autosc, RowWidget), 1, H);
    // Columns 0 and 1 are taken by the caption and the autoscale box. The six numbers fill 2 (min)
    // to 7 (dec), so their order in the loop must match Titles; the label and the field follow in
    // 8 and 9.
    int Col = 2;
    for (TNumFld* F : {A.min, A.max, A.maj, A.minmaj, A.exp, A.dec}) {
      auto* E = new TNumEdit(*F, RowWidget);
      E->SetPlaceLabels(false);
      // Every edit brings its own caption and unit labels. Under the hidden sink they stay out of
      // sight, yet they still exist for the edit that refers to them.
      E->CaptionLabel()->setParent(FLabelSink);
      E->UnitLabel()->setParent(FLabelSink);
      Cell(E, Col++, H);
    }
    Cell(new TStringFldEdit(*A.lbl, RowWidget), 8, H);
    Cell(new TComboBoxFldCombo(*A.name, RowWidget), 9, H);
    H->addStretch(1);
    V->addWidget(RowWidget);
    TGroupBox* G = A.Group;
    FHooks.push_back(std::make_unique<TViewHook>(*G, [RowWidget, G] { RowWidget->setVisible(G->Visible()); }));
    RowWidget->setVisible(G->Visible());
  }
  QWidget* FLabelSink = nullptr;
  // The hooks hold bare pointers to labels and rows. As members they are destroyed before the
  // QWidget base deletes its children, so no hook is left to touch a deleted row.
  std::vector<std::unique_ptr<TViewHook>> FHooks;
};

// ---- graph templates --------------------------------------------------------------------------------------

// The templates table, one row per template; edits go into the table at once.
class TTemplatesGrid : public QTableWidget {
 public:
  TTemplatesGrid(TOutputOptions& Options, QWidget* Parent)
      : QTableWidget(Parent), FTable(Options.GraphTemplTable), FSource(&FTable) {
    setObjectName("GraphTemplGrid");
    setMinimumHeight(160);
    verticalHeader()->setVisible(false);
    FLink.OnDataChange = [this] {
      // Write's own changes to the table can report back here. A refill at that point would delete
      // the item whose value is still being read, so it waits until Write has finished.
      if (!FWriting) Fill();
    };
    FLink.SetDataSource(&FSource);
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) { Write(Item); });
    Fill();
  }

 private:
  void Fill() {
    // Filling the cells would emit itemChanged, and each of those would send the value just read
    // back into the table through Write.
    const QSignalBlocker Quiet(this);
    clear();
    if (!FTable.Active()) {
      setRowCount(0);
      setColumnCount(0);
      return;
    }
    setColumnCount(FTable.FieldCount());
    QStringList Heads;
    for (int f = 0; f < FTable.FieldCount(); ++f) Heads << QStr(FTable.FieldName(f));
    setHorizontalHeaderLabels(Heads);
    setRowCount(FTable.RecordCount());
    // Reading moves the table's current record, which its other users share, so the position is
    // noted here and put back at the end. A negative number means there is none to go back to.
    const int Pos = FTable.RecNo();
    for (int r = 0; r < FTable.RecordCount(); ++r) {
      FTable.MoveTo(r);
      for (int f = 0; f < FTable.FieldCount(); ++f) {
        auto* I = new QTableWidgetItem;
        // A boolean field shows as a tick box without text; Write makes the same distinction on
        // the way back.
        if (FTable.FieldType(f) == TFieldType::ftBoolean) {
          I->setFlags(I->flags() | Qt::ItemIsUserCheckable);
          I->setCheckState(FTable.AsBoolean(f) ? Qt::Checked : Qt::Unchecked);
        } else {
          I->setText(QStr(FTable.AsString(f)));
        }
        setItem(r, f, I);
      }
    }
    if (Pos >= 0) FTable.MoveTo(Pos);
    resizeColumnsToContents();
  }
  void Write(QTableWidgetItem* Item) {
    // An item may stand for a row the table no longer has.
    if (!FTable.Active() || Item->row() >= FTable.RecordCount()) return;
    FWriting = true;
    RunGuarded([&] {
      FTable.MoveTo(Item->row());
      FTable.Edit();
      const int f = Item->column();
      if (FTable.FieldType(f) == TFieldType::ftBoolean)
        FTable.SetBoolean(f, Item->checkState() == Qt::Checked);
      else
        FTable.SetString(f, StdStr(Item->text()));
      std::string Error;
      // Post reports a refusal by its result and its text. Cancel first takes the record out of
      // editing, then the exception carries the text to RunGuarded. Control still reaches the
      // lines below, so the flag is cleared and Fill puts the stored value back in place of the
      // refused one.
      if (!FTable.Post(Error)) {
        FTable.Cancel();
        throw std::runtime_error(Error);
      }
    });
    FWriting = false;
    // This has to stay the last step: Fill clears the grid and deletes its items, the one passed
    // in among them.
    Fill();
  }
  TVynTable& FTable;
  TDataSource FSource;
  // Declared after FSource, so that the link is destroyed before the source it is attached to.
  TDataLink FLink;
  bool FWriting = false;
};

}  // namespace

QWidget* NewLineStylesEditor(TLineStylesEditing& Editing, QWidget* Parent) {
  return new TLineStylesEditor(Editing, Parent);
}

void RegisterGraphSettingsWidgetsFor(const std::string& FormClass) {
  // The control names are the keys by which the form window finds these makers. FormClass must
  // name a class derived from TGraphSetsForm, since the dynamic_cast to a reference throws
  // std::bad_cast for a form of another kind.
  TFieldFormWindow::RegisterCustomWidget(
      FormClass, "LineStylesDrawGrid", [](TFieldFormWindow&, TFieldForm& Form, TControlBase&, QWidget* Parent) {
        return NewLineStylesEditor(dynamic_cast<TGraphSetsForm&>(Form).LineStyles, Parent);
      });
  TFieldFormWindow::RegisterCustomWidget(
      FormClass, "AxesTSheet", [](TFieldFormWindow&, TFieldForm& Form, TControlBase&, QWidget* Parent) {
        // The cast makes the lambda return QWidget* and not the type of the table.
        return static_cast<QWidget*>(new TAxesTable(dynamic_cast<TGraphSetsForm&>(Form), Parent));
      });
}

void RegisterGraphSettingsWidgets() {
  RegisterGraphSettingsWidgetsFor("TGraphSetsForm");
  TFieldFormWindow::RegisterCustomWidget(
      "TOutputOptions", "GraphTemplGrid", [](TFieldFormWindow&, TFieldForm& Form, TControlBase&, QWidget* Parent) {
        return static_cast<QWidget*>(new TTemplatesGrid(dynamic_cast<TOutputOptions&>(Form), Parent));
      });
}

}  // namespace vyn
