// The row editor of the flight conditions' table and the table's pop-up menu: what the editor
// computes for a row (standard atmosphere values from the hydrostatic equation, speeds from the
// speed of sound), its control states, and the menu's break commands.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "model/modelform.h"
#include "model/options/flycon.h"
#include "model/options/flycontrans.h"
#include "support/messages.h"

namespace vyn {
namespace {

constexpr double Rair = 287.05287, Gamma = 1.4;  // the standard atmosphere's air
// 5000 m in the standard atmosphere's first layer: T = 288.15 - 6.5 K/km * 5 km, and the pressure
// by the hydrostatic equation with a linear lapse rate.
constexpr double T5000 = 255.65;
double P5000() { return 101325 * std::pow(T5000 / 288.15, 9.80665 * 0.0289644 / (8.31432 * 0.0065)); }

// Shows the editor through a presenter that lets Act edit it first, then answers Answer.
class TEditorScript : public IFormPresenter {
 public:
  TEditorScript(std::function<void(TTransFlyConEditForm&)> AAct, TModalResult AAnswer)
      : Act(std::move(AAct)), Answer(AAnswer) {
    SetFormPresenter(this);
  }
  ~TEditorScript() override { SetFormPresenter(nullptr); }
  TModalResult ShowModal(TFieldForm& Form) override {
    Caption = Form.Caption();
    Act(dynamic_cast<TTransFlyConEditForm&>(Form));
    if (!Form.CloseWith(Answer)) Form.CloseWith(mrCancel);
    return Form.ModalResult();
  }
  void ShowHelp(int) override {}
  std::function<void(TTransFlyConEditForm&)> Act;
  TModalResult Answer;
  std::string Caption;
};

class FlyConRowTest : public ::testing::Test {
 protected:
  TScopedHeadlessMessages Msgs;
  TModelform M;
  TFormFlyCon& F = *M.FlightConditionsForm;
  TTimeSeriesGrid& G = *F.TransGrid;

  // Row 1: time 7, ISA+ at 5000 m with dTs 10, stored with a true airspeed that does not belong
  // to its Mach number 0.5 (the row was given by Vt before Mach changed).
  void SetRow() {
    G.SetDValues(0, 1, 7);
    G.SetDValues(1, 1, 5000);
    G.SetDValues(2, 1, 10);
    G.SetDValues(8, 1, 0.5);
    G.SetDValues(9, 1, 10);
    G.SetCells(11, 1, "ISA+C");
    G.FocusCell(1, 1);
  }
};

TEST_F(FlyConRowTest, TheEditorComputesTheRowFromMachAndTheModelChosen) {
  SetRow();
  // OK with the row as it is: ISA+ at 5000 m, the speeds from Mach.
  TEditorScript Keep([](TTransFlyConEditForm& E) {
    EXPECT_TRUE(E.Machtr->Enabled());  // Mach is the speed given, whatever the row was given by
    EXPECT_FALSE(E.Vttr->Enabled());
    EXPECT_TRUE(E.Dtstr->Enabled());
    EXPECT_FALSE(E.Pstr->Enabled());
    EXPECT_DOUBLE_EQ(E.Dtstr->Value(), 10);
  }, mrOk);
  F.Edit1Click();
  EXPECT_EQ(Keep.Caption, "Transient Flight Condition Input at : " + G.Cells(0, 1) + " [sec]");
  EXPECT_EQ(G.Cells(11, 1), "ISA+C");
  EXPECT_NEAR(G.DValues(4, 1), T5000 + 10, 0.01);
  EXPECT_NEAR(G.DValues(3, 1), P5000(), 0.5);
  EXPECT_NEAR(G.DValues(9, 1), 0.5 * std::sqrt(Gamma * Rair * (T5000 + 10)), 0.1);
}

TEST_F(FlyConRowTest, ModelTypesClearWhatTheyDoNotUse) {
  struct TCase {
    const char* Name;
    int Model;
    double Zp, dTs;  // the row afterwards
    const char* Type;
  };
  for (const TCase& C : {TCase{"ISA clears the offset", 0, 5000, 0, "ISA"},
                         TCase{"Custom gives Zp and dTs 0", 2, 0, 0, "Custom"}}) {
    SCOPED_TRACE(C.Name);
    SetRow();
    TEditorScript Edit([&](TTransFlyConEditForm& E) {
      E.TrAtmosModelType->SetItemIndex(C.Model);
      EXPECT_EQ(E.Zptr->Enabled(), C.Model != 2);
      EXPECT_EQ(E.Pstr->Enabled(), C.Model == 2);
      EXPECT_EQ(E.Tstr->Enabled(), C.Model == 2);
      EXPECT_FALSE(E.Dtstr->Enabled());
      if (C.Model == 0) {
        EXPECT_EQ(E.Dtstr->Value(), 0);
      }
      if (C.Model == 2) {
        E.Pstr->SetValue(80000);
        E.Tstr->SetValue(250);
      }
    }, mrOk);
    F.Edit1Click();
    EXPECT_EQ(G.Cells(11, 1), C.Type);
    EXPECT_DOUBLE_EQ(G.DValues(1, 1), C.Zp);
    EXPECT_DOUBLE_EQ(G.DValues(2, 1), C.dTs);
    const double Ts = C.Model == 2 ? 250 : T5000;
    EXPECT_NEAR(G.DValues(4, 1), Ts, 0.01);
    EXPECT_NEAR(G.DValues(5, 1), (C.Model == 2 ? 80000 : P5000()) / (Rair * Ts), 1e-3);
  }
}

TEST_F(FlyConRowTest, ApplyComputesWithoutClosingAndCancelKeepsTheRow) {
  SetRow();
  const std::vector<std::string> Before = [&] {
    std::vector<std::string> R;
    for (int c = 0; c < G.ColCount(); ++c) R.push_back(G.Cells(c, 1));
    return R;
  }();
  TEditorScript Edit([](TTransFlyConEditForm& E) {
    E.TrSpeedType->SetItemIndex(1);
    E.Vttr->SetValue(200);
    E.ButtonApply->Click();
    EXPECT_EQ(E.ModalResult(), mrNone);
    // The program's air has its own gas constant and ratio of specific heats: within 2e-4.
    EXPECT_NEAR(E.Machtr->Value(), 200 / std::sqrt(Gamma * Rair * (T5000 + 10)), 2e-4 * 0.61);
  }, mrCancel);
  F.Edit1Click();
  for (int c = 0; c < G.ColCount(); ++c) EXPECT_EQ(G.Cells(c, 1), Before[std::size_t(c)]) << c;
}

TEST_F(FlyConRowTest, PopupMenuBreakCommands) {
  G.SetRowCount(4);
  for (int r = 1; r < 4; ++r) G.SetDValues(0, r, r);
  F.Set_or_ClearBreak(2, true);
  G.FocusCell(1, 2);
  const auto Menu = F.PopupMenu1Popup();
  std::vector<std::string> Captions;
  for (const auto& E : Menu) Captions.push_back(E.Caption);
  EXPECT_EQ(Captions, (std::vector<std::string>{"&Edit", "Edit &time", "&Insert", "&Add", "&Delete",
                                                "&Paste from  clipboard", "&Copy to clipboard", "", "&Toggle Brk",
                                                "Toggle All &Brks"}));
  EXPECT_TRUE(Menu[8].Checked);  // the current row's mark
  const auto Marks = [&] { return std::vector<bool>{F.BreakActive(1), F.BreakActive(2), F.BreakActive(3)}; };
  Menu[9].Items[2].OnClick();  // "&Invert All"
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, true}));
  EXPECT_FALSE(F.PopupMenu1Popup()[8].Checked);
  Menu[8].OnClick();  // "&Toggle Brk" on row 2
  EXPECT_EQ(Marks(), (std::vector<bool>{true, true, true}));
  Menu[9].Items[1].OnClick();  // "&Disable All"
  EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false}));
  Menu[9].Items[0].OnClick();  // "&Enable All"
  EXPECT_EQ(Marks(), (std::vector<bool>{true, true, true}));
}

}  // namespace
}  // namespace vyn
