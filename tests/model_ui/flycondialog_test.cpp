// The ambient and flight conditions dialog and its row editor driven as a user drives them: typing
// on the pages, the units selector and Cancel, pasting flight rows into the table, the altitude
// check of OK, the row editor opened by a double click, and the table's pop-up menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>

#include "model/modelform.h"
#include "model/options/flycon.h"
#include "model/options/flycontrans.h"
#include "model/ui/flyconwidgets.h"
#include "numfields/ui/fieldcontrols.h"
#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/numedit.h"
#include "support/messages.h"
#include "tests/common/screens.h"
#include "tests/model/optionsfixture.h"

namespace vyn {
namespace {

constexpr double Rair = 287.05287;  // the standard atmosphere's air
constexpr double T5000 = 255.65;    // 288.15 K - 6.5 K/km * 5 km

// Runs Action on the form window the next ShowModal opens, once it is up and active.
void WhenShown(std::function<void(TFieldFormWindow&)> Action) {
  QTimer::singleShot(0, [Action] {
    QWidget* Modal = QApplication::activeModalWidget();
    auto* W = qobject_cast<TFieldFormWindow*>(Modal);
    if (!W) {
      ADD_FAILURE() << "no form window is open";
      if (Modal) Modal->close();
      return;
    }
    // A dialog opened from a dialog is not always made the active window offscreen: the user's
    // window is the one in front.
    if (!W->isActiveWindow()) QApplication::setActiveWindow(W);
    EXPECT_TRUE(W->isActiveWindow());
    Action(*W);
    if (W->isVisible()) W->reject();  // a failed check leaves nothing waiting
  });
}

void TypeInto(QWidget* E, const char* Text) {
  ASSERT_NE(E, nullptr);
  // The window that was active last may be another one of the program's (a dialog opened from a
  // dialog): the user types into the one in front.
  if (!E->window()->isActiveWindow()) QApplication::setActiveWindow(E->window());
  ASSERT_TRUE(E->window()->isActiveWindow());
  E->setFocus(Qt::TabFocusReason);
  if (auto* N = qobject_cast<TNumEdit*>(E)) N->selectAll();
  QTest::keyClicks(E, Text);
}

// A double click as the window system delivers it: press, release, press, double click, release.
void DoubleClick(QWidget* W, QPoint At) {
  QTest::mouseClick(W, Qt::LeftButton, {}, At);
  QTest::mousePress(W, Qt::LeftButton, {}, At);
  QTest::mouseDClick(W, Qt::LeftButton, {}, At);
  QTest::mouseRelease(W, Qt::LeftButton, {}, At);
}

QPushButton* Button(TFieldFormWindow& W, const char* Name) { return W.findChild<QPushButton*>(Name); }

// Clicks a choice of a radio group on its circle (a button reaches across the group, but only its
// circle and caption take clicks).
void ClickChoice(TFieldFormWindow& W, TRadioGrpFld* Group, int Index) {
  auto* Box = W.WidgetAs<TRadioGrpFldBox>(Group);
  ASSERT_NE(Box, nullptr);
  QRadioButton* B = Box->Button(Index);
  ASSERT_NE(B, nullptr);
  QTest::mouseClick(B, Qt::LeftButton, {}, QPoint(8, B->height() / 2));
  EXPECT_EQ(Group->ItemIndex(), Index);
}

// A model whose focused case is a transient, its flight conditions shown in the Qt windows.
struct TFlyConWindows {
  TFlyConWindows() {
    RegisterFlightConditionsWidgets();
    SetFormPresenter(&Presenter);
    Doc.LoadFromString(R"(<Project><Case ID="1" Mode="Transient"/></Project>)");
    M.SetFocusedXmlNode(Doc.Root().Elements()[0]);
    F.InitializeControlStates();
  }
  ~TFlyConWindows() { SetFormPresenter(nullptr); }

  // Shows the table page and puts the current cell at (Col, Row) of the table.
  TTransGridView* ShowTable(TFieldFormWindow& W, int Col, int Row) {
    F.PageControl1->SetActivePage(F.TransTabSheet);
    auto* V = W.WidgetAs<TTransGridView>(F.TransGrid);
    EXPECT_NE(V, nullptr);
    if (!V) return nullptr;
    V->setFocus(Qt::TabFocusReason);
    F.TransGrid->FocusCell(Col, Row);
    V->FollowCurrentCell();
    return V;
  }
  // The middle of a cell, scrolled into view.
  QPoint CellCentre(TTransGridView& V, int Col, int Row) {
    const QModelIndex I = V.model()->index(Row - F.TransGrid->FixedRows(), Col);
    V.scrollTo(I);
    return V.visualRect(I).center();
  }

  optionstest::TScopedSettings Settings;
  TScopedHeadlessMessages Msgs;
  TQtFormPresenter Presenter;
  TModelform M;
  TFormFlyCon& F = *M.FlightConditionsForm;
  TTimeSeriesGrid& G = *F.TransGrid;
  TXmlDocument Doc;
};

class FlyConDialog : public ::testing::Test, public TFlyConWindows {};

TEST_F(FlyConDialog, PagesApplyUnitsAndCancel) {
  WhenShown([&](TFieldFormWindow& W) {
    auto* Tabs = W.findChild<QTabWidget*>("PageControl1");
    ASSERT_NE(Tabs, nullptr);
    QStringList Shown;
    for (int i = 0; i < Tabs->count(); ++i)
      if (Tabs->isTabVisible(i)) Shown << Tabs->tabText(i);
    EXPECT_EQ(Shown, (QStringList{"Design conditions", "Off-design conditions", "Transient", "Output"}));

    // Off-design: an altitude above 80 km keeps the page; 5000 m, ISA+ with 10 K, Apply computes
    // the page.
    Tabs->setCurrentIndex(1);
    TypeInto(W.WidgetOf(F.OffDesign.Fields.Zp), "90000");
    Tabs->setCurrentIndex(2);
    ASSERT_FALSE(Msgs->Messages().empty());
    EXPECT_NE(Msgs->Messages().back().Text.find("between -5000 and 80000"), std::string::npos);
    EXPECT_EQ(Tabs->currentIndex(), 1);
    EXPECT_EQ(F.PageControl1->ActivePage(), F.OffDesign.Page);
    TypeInto(W.WidgetOf(F.OffDesign.Fields.Zp), "5000");
    ClickChoice(W, F.OffDesign.AtmosModelType, 1);
    TypeInto(W.WidgetOf(F.OffDesign.Fields.dTs), "10");
    QTest::mouseClick(Button(W, "ButtonApply"), Qt::LeftButton);
    EXPECT_TRUE(W.isVisible());
    EXPECT_NEAR(F.OffDesign.Fields.Ts->Value(), T5000 + 10, 0.01);
    // With one row and the table not shown, Apply wrote the set into the row.
    EXPECT_DOUBLE_EQ(G.DValues(1, 1), 5000);
    EXPECT_EQ(G.Cells(11, 1), "ISA+C");

    // Imperial units: the fields show feet and Kelvin become Rankine; the table too.
    auto* Units = W.WidgetAs<QComboBox>(F.UnitsCBoxFld);
    ASSERT_NE(Units, nullptr);
    Units->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Units, Qt::Key_Down);
    QTest::keyClick(Units, Qt::Key_Down);
    EXPECT_EQ(Units->currentText(), "Imperial");
    EXPECT_EQ(F.OffDesign.Fields.Zp->UnitSystem(), usImperial);
    EXPECT_EQ(G.Columns()[1].UnitSystem(), usImperial);
    EXPECT_NEAR(W.WidgetAs<TNumEdit>(F.OffDesign.Fields.Zp)->text().toDouble(), 5000 / 0.3048, 1);
    // The speed choices name the speeds' units.
    EXPECT_EQ(W.WidgetAs<TRadioGrpFldBox>(F.OffDesign.SpeedType)->Button(1)->text(),
              "Vt " + W.WidgetAs<TNumEdit>(F.OffDesign.Fields.Vt)->UnitLabel()->text());
    EXPECT_NE(W.WidgetAs<TNumEdit>(F.OffDesign.Fields.Vt)->UnitLabel()->text(), "[m/s]");

    QTest::mouseClick(W.CancelButton(), Qt::LeftButton);
  });
  EXPECT_EQ(F.ShowModal(), mrCancel);
  // Cancel: the units of the model again, every typed value back.
  EXPECT_EQ(F.UnitsCBoxFld->ItemIndex(), 0);
  EXPECT_EQ(F.OffDesign.Fields.Zp->UnitSystem(), usSI);
  EXPECT_EQ(G.Columns()[1].UnitSystem(), usSI);
  EXPECT_DOUBLE_EQ(F.OffDesign.Fields.Zp->Value(), 0);
  EXPECT_EQ(F.OffDesign.AtmosModelType->ItemIndex(), 0);
}

TEST_F(FlyConDialog, PastedRowsAreCompletedAndOkChecksTheirAltitudes) {
  WhenShown([&](TFieldFormWindow& W) {
    TTransGridView* V = ShowTable(W, 0, 1);
    ASSERT_NE(V, nullptr);
    // Time, Zp, dTs, Ps [bar], Ts, Rho, Pt, Tt, Mach.
    QApplication::clipboard()->setText(
        "0\t0\t0\t0\t0\t0\t0\t0\t0.5\n"          // altitude and Mach only: ISA
        "10\t0\t0\t0.8\t250\t0\t0\t0\t0.5\n"     // static conditions only: Custom
        "20\t5000\t10\t0\t0\t0\t0\t0\t0.5\n");  // an offset: ISA+C
    Msgs->QueueAnswer(mrNo);  // from the current row
    QTest::keyClick(V, Qt::Key_V, Qt::ControlModifier);
    // The rows completed (their values are the core's own tests): the table shows the types.
    ASSERT_EQ(G.DataRowCount(), 3);
    ASSERT_EQ(V->model()->rowCount(), 3);
    QStringList Types;
    for (int r = 0; r < 3; ++r) Types << V->model()->index(r, 11).data().toString();
    EXPECT_EQ(Types, (QStringList{"ISA", "Custom", "ISA+C"}));
    EXPECT_NEAR(G.DValues(5, 2), 80000 / (Rair * 250), 1e-3);  // Ps read in the table's unit

    // A row above 80 km: the table takes it (its cells allow more), OK does not.
    F.TransGrid->FocusCell(1, 3);
    V->FollowCurrentCell();
    QTest::keyClick(V, Qt::Key_9);
    TypeInto(QApplication::focusWidget(), "0000");
    EXPECT_EQ(G.Cells(1, 3), "90000");
    Msgs->Clear();
    QTest::mouseClick(W.OKButton(), Qt::LeftButton);
    EXPECT_TRUE(W.isVisible());
    ASSERT_FALSE(Msgs->Messages().empty());
    EXPECT_EQ(Msgs->Messages().back().HelpCtx, 85101);
    EXPECT_NE(Msgs->Messages().back().Text.find("Invalid data in Flight Conditions Trans.Grid!"), std::string::npos);

    V->setFocus(Qt::TabFocusReason);
    F.TransGrid->FocusCell(1, 3);
    V->FollowCurrentCell();
    QTest::keyClick(V, Qt::Key_8);
    TypeInto(QApplication::focusWidget(), "000");
    QTest::mouseClick(W.OKButton(), Qt::LeftButton);
    EXPECT_FALSE(W.isVisible());
  });
  EXPECT_EQ(F.ShowModal(), mrOk);
  EXPECT_DOUBLE_EQ(G.DValues(1, 3), 8000);
}

TEST_F(FlyConDialog, ADoubleClickEditsTheRowInTheRowEditor) {
  // Two rows: a table of one row would take the off-design set when the dialog opens.
  G.SetRowCount(3);
  G.SetDValues(0, 1, 7);
  G.SetDValues(1, 1, 5000);
  G.SetDValues(2, 1, 10);
  G.SetDValues(8, 1, 0.5);
  G.SetCells(11, 1, "ISA+C");
  G.SetDValues(0, 2, 20);
  WhenShown([&](TFieldFormWindow& W) {
    TTransGridView* V = ShowTable(W, 1, 1);
    ASSERT_NE(V, nullptr);
    std::string Caption;
    WhenShown([&](TFieldFormWindow& E) {
      Caption = E.windowTitle().toStdString();
      TTransFlyConEditForm& Ed = TransFlyConEditForm();
      EXPECT_EQ(&E.Form(), &Ed);
      EXPECT_EQ(W.WidgetAs<TNumEdit>(F.OffDesign.Fields.Zp)->text(), "0");
      EXPECT_EQ(E.WidgetAs<TNumEdit>(Ed.Zptr)->text(), "5000");
      // Custom: Zp off, Ps and Ts on; typed static conditions; Apply shows the density.
      ClickChoice(E, Ed.TrAtmosModelType, 2);
      EXPECT_FALSE(E.WidgetOf(Ed.Zptr)->isEnabled());
      EXPECT_TRUE(E.WidgetOf(Ed.Pstr)->isEnabled());
      TypeInto(E.WidgetOf(Ed.Pstr), "0.8");  // bar
      TypeInto(E.WidgetOf(Ed.Tstr), "250");
      QTest::mouseClick(Button(E, "ButtonApply"), Qt::LeftButton);
      EXPECT_TRUE(E.isVisible());
      EXPECT_NEAR(Ed.rhotr->Value(), 80000 / (Rair * 250), 1e-4);
      QTest::mouseClick(E.OKButton(), Qt::LeftButton);
      EXPECT_FALSE(E.isVisible());
    });
    DoubleClick(V->viewport(), CellCentre(*V, 2, 1));
    EXPECT_EQ(Caption, "Transient Flight Condition Input at : " + G.Cells(0, 1) + " [sec]");
    // A Custom row: Zp and dTs 0, the typed static conditions.
    EXPECT_EQ(G.Cells(11, 1), "Custom");
    EXPECT_DOUBLE_EQ(G.DValues(1, 1), 0);
    EXPECT_DOUBLE_EQ(G.DValues(2, 1), 0);
    EXPECT_NEAR(G.DValues(3, 1), 80000, 1);
    EXPECT_EQ(V->model()->index(0, 11).data().toString(), "Custom");

    // A double click in the break column toggles the row's mark once.
    const bool Before = F.BreakActive(1);
    DoubleClick(V->viewport(), CellCentre(*V, 12, 1));
    EXPECT_NE(F.BreakActive(1), Before);

    // The row editor once more, cancelled: the row stays.
    const std::string Rho = G.Cells(5, 1);
    WhenShown([&](TFieldFormWindow& E) {
      TypeInto(E.WidgetOf(TransFlyConEditForm().Tstr), "300");
      QTest::mouseClick(E.CancelButton(), Qt::LeftButton);
    });
    DoubleClick(V->viewport(), CellCentre(*V, 3, 1));
    EXPECT_EQ(G.Cells(5, 1), Rho);
    QTest::mouseClick(W.OKButton(), Qt::LeftButton);
  });
  EXPECT_EQ(F.ShowModal(), mrOk);
}

TEST_F(FlyConDialog, PopupMenuRunsTheTableCommands) {
  WhenShown([&](TFieldFormWindow& W) {
    TTransGridView* V = ShowTable(W, 1, 1);
    ASSERT_NE(V, nullptr);
    // Picks an entry (by its path of captions) from the menu a right click opens.
    // Dialog answers the dialog the command opens.
    const auto Choose = [&](QStringList Path, bool* Checked = nullptr,
                            std::function<void(TFieldFormWindow&)> Dialog = nullptr) {
      QTimer::singleShot(0, [&, Path, Checked, Dialog] {
        // Whatever happens here, the menu does not stay open.
        struct THideMenus {
          ~THideMenus() {
            while (auto* P = QApplication::activePopupWidget()) P->hide();
          }
        } Hide;
        auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(Menu, nullptr);
        for (int i = 0; i < Path.size(); ++i) {
          QAction* Found = nullptr;
          for (QAction* A : Menu->actions())
            if (A->text() == Path[i]) Found = A;
          ASSERT_NE(Found, nullptr) << Path[i].toStdString();
          if (i + 1 < Path.size()) {
            Menu = Found->menu();
            continue;
          }
          if (Checked) *Checked = Found->isChecked();
          // As a click does: the menus go, then the command runs.
          while (auto* P = QApplication::activePopupWidget()) P->hide();
          if (Dialog) WhenShown(Dialog);
          Found->trigger();
        }
      });
      const QPoint At = CellCentre(*V, 1, F.TransGrid->Row());
      QContextMenuEvent E(QContextMenuEvent::Mouse, At, V->viewport()->mapToGlobal(At));
      QApplication::sendEvent(V->viewport(), &E);  // returns when the menu is done
    };
    // Add asks for the new row's time, proposing one after the last.
    const auto AcceptTime = [](TFieldFormWindow& T) { QTest::mouseClick(T.OKButton(), Qt::LeftButton); };
    Choose({"&Add"}, nullptr, AcceptTime);
    Choose({"&Add"}, nullptr, AcceptTime);
    EXPECT_EQ(G.DataRowCount(), 3);
    F.TransGrid->FocusCell(1, 2);
    Choose({"&Toggle Brk"});
    EXPECT_EQ(std::vector<bool>({F.BreakActive(1), F.BreakActive(2), F.BreakActive(3)}),
              std::vector<bool>({false, true, false}));
    bool Checked = false;
    Choose({"Toggle All &Brks", "&Invert All"}, &Checked);
    EXPECT_EQ(std::vector<bool>({F.BreakActive(1), F.BreakActive(2), F.BreakActive(3)}),
              std::vector<bool>({true, false, true}));
    Choose({"&Toggle Brk"}, &Checked);
    EXPECT_FALSE(Checked);  // the menu opened with row 2's mark off
    EXPECT_TRUE(F.BreakActive(2));
    Choose({"&Delete"});
    EXPECT_EQ(G.DataRowCount(), 2);
    EXPECT_EQ(V->model()->rowCount(), 2);
    // Copy puts the table on the clipboard, one line per row.
    Choose({"&Copy to clipboard"});
    EXPECT_GE(QApplication::clipboard()->text().count('\n'), 2);
    QTest::mouseClick(W.CancelButton(), Qt::LeftButton);
  });
  EXPECT_EQ(F.ShowModal(), mrCancel);
  EXPECT_EQ(G.DataRowCount(), 1);  // Cancel: the table as it was
}

// ---- pictures for a reviewer ------------------------------------------------------------------------

TEST(Screens, FlightConditionsDialog) {
  if (screens::ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TFlyConWindows Ui;
  TFormFlyCon& F = Ui.F;
  TTimeSeriesGrid& G = Ui.G;
  auto& Msgs = Ui.Msgs;
  Msgs->QueueAnswer(mrNo);
  G.PasteText(
      "0\t0\t0\t0\t0\t0\t0\t0\t0\n"
      "10\t2000\t0\t0\t0\t0\t0\t0\t0.3\n"
      "20\t5000\t10\t0\t0\t0\t0\t0\t0.6\n"
      "30\t0\t0\t0.8\t250\t0\t0\t0\t0.5\n");
  F.Set_or_ClearBreak(3, true);
  WhenShown([&](TFieldFormWindow& W) {
    auto* Tabs = W.findChild<QTabWidget*>("PageControl1");
    ASSERT_NE(Tabs, nullptr);
    const char* Names[] = {"FlightConditions_Design", "FlightConditions_OffDesign", "FlightConditions_Table",
                           "FlightConditions_Output"};
    for (int i = 0; i < 4; ++i) {
      Tabs->setCurrentIndex(i);
      QTest::qWait(20);
      screens::Save(W, Names[i]);
    }
    TTransGridView* V = Ui.ShowTable(W, 1, 3);
    ASSERT_NE(V, nullptr);
    WhenShown([&](TFieldFormWindow& E) {
      QTest::qWait(20);
      screens::Save(E, "FlightConditions_RowEditor");
      QTest::mouseClick(E.CancelButton(), Qt::LeftButton);
    });
    DoubleClick(V->viewport(), Ui.CellCentre(*V, 2, 3));
    QTest::mouseClick(W.CancelButton(), Qt::LeftButton);
  });
  F.ShowModal();
}

}  // namespace
}  // namespace vyn
