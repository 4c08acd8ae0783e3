// Every case control that generates a series from lists of values, over every list it reads: a
// blank cell is no value. The generation is refused naming the list and the row, the tables it
// writes stay as they were, and the run that follows makes no point of the blank (as 0).
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "casectrlfixture.h"
#include "components/controls/casectrlloop.h"
#include "components/controls/casectrlmontecarlo.h"
#include "components/controls/operenvsched.h"
#include "model/vynctrl.h"

namespace vyn::modeltest {
namespace {

using TModel = TCaseModel<TVynmodelcompform>;

// One list of a generating case control: how the control is set up with a good list (whose first
// cell is above 0) and a good series made of it, the list's grid and column, what the refusal
// names, the tables generated, and what the driven component's points see of the list.
struct TList {
  std::string Name;
  std::function<void(TModel&)> Setup;
  std::function<TNumGrid&(TModel&)> Grid;
  int Col, Row;  // the cell left blank
  std::string Named;
  std::function<bool(TModel&)> Generate;
  std::function<std::vector<TNumGrid*>(TModel&)> Tables;
  std::function<double(const TDrivenPoint&)> Seen;  // null: the list drives no input the points note
};

void SetLoop(TLoopCaseCtrlForm& C, int k) {
  C.LoopActiveCheckFld(k).SetChecked(true);
  C.ModelCompComboBoxFld(k).SetText("Driven");
  C.ModelCompComboBoxFld(k).Change();
  C.InpParComboBoxFld(k).SetText("Xin");
  C.InpParComboBoxFld(k).Change();
  C.LoopStartNumFld(k).SetValue(0.5);
  C.LoopEndNumFld(k).SetValue(1);
  C.LoopIncrNumFld(k).SetValue(0.25);
  C.LoopSpeedButtonClick(k);
}

// Every cell of a table, a line a row.
std::string Cells(const TNumGrid& G) {
  std::string T;
  for (int r = 0; r < G.RowCount(); ++r) {
    for (int c = 0; c < G.ColCount(); ++c) T += G.Cells(c, r) + ";";
    T += "\n";
  }
  return T;
}

TOperEnvSchedForm& Scheduler(TModel& m) { return dynamic_cast<TOperEnvSchedForm&>(*m.Ctrl); }

// The scheduler on a control "Power", the atmosphere ISA+ (so that its temperature list counts),
// every list active and ascending from above 0: Zp 2500 .. 7500 m, dTs 10 .. 20, Mach 0.2 .. 0.4,
// power 0.6 .. 1.
void SetUpScheduler(TModel& m) {
  TOperEnvSchedForm& S = Scheduler(m);
  m.B.Add("Power", "TCtrlForm", {}, ctNoLink);
  m.FlyCon().OffDesign.AtmosModelType->SetItemIndex(1);
  S.OperEncSchedCtrlCompCBoxFld().SetItems({"Power"});
  S.OperEncSchedCtrlCompCBoxFld().SetText("Power");
  S.InitializeControlStates();
  const auto Set = [&](TOperEnvSchedForm::TListKind Kind, double Start, double End, double Incr) {
    const TOperEnvSchedForm::TEnvList& L = S.List(Kind);
    L.Active->SetChecked(true);
    L.Start->SetValue(Start);
    L.End->SetValue(End);
    L.Incr->SetValue(Incr);
    L.Refresh->Click();
  };
  Set(TOperEnvSchedForm::lkP, 2500, 7500, 2500);
  Set(TOperEnvSchedForm::lkT, 10, 20, 10);
  Set(TOperEnvSchedForm::lkV, 0.2, 0.4, 0.2);
  Set(TOperEnvSchedForm::lkCtrl, 0.6, 1.0, 0.2);
  m.FlyCon().InitializeControlStates();  // as a change of case does
}

std::vector<TList> GeneratingLists() {
  std::vector<TList> L;
  for (int k = 1; k <= 3; ++k)
    L.push_back({"TLoopCaseCtrlForm, loop " + std::to_string(k),
                 [k](TModel& m) { SetLoop(dynamic_cast<TLoopCaseCtrlForm&>(*m.Ctrl), k); },
                 [k](TModel& m) -> TNumGrid& { return dynamic_cast<TLoopCaseCtrlForm&>(*m.Ctrl).LoopNumGrid(k); },
                 0, 0, "Table \"Loop " + std::to_string(k) + "\", row 1",
                 [](TModel& m) { return dynamic_cast<TLoopCaseCtrlForm&>(*m.Ctrl).GenerateSeries(); },
                 [](TModel& m) { return std::vector<TNumGrid*>{&dynamic_cast<TCaseCtrlForm&>(*m.Ctrl).TransGrid()}; },
                 [](const TDrivenPoint& P) { return P.X; }});
  const auto MonteCarlo = [](TModel& m) -> TMonteCarloSeriesCaseCtrlForm& {
    return dynamic_cast<TMonteCarloSeriesCaseCtrlForm&>(*m.Ctrl);
  };
  for (const auto& [Col, Title] : {std::pair{3, "Value"}, std::pair{7, "Sigma"}})
    L.push_back({std::string("TMonteCarloSeriesCaseCtrlForm, ") + Title,
                 [MonteCarlo](TModel& m) {
                   TMonteCarloSeriesCaseCtrlForm& C = MonteCarlo(m);
                   ASSERT_TRUE(C.SetCaseCtrlPar(1, "Driven", "Xin", true));
                   C.InputControlGrid().SetCValues(3, 1, 0.5);
                   C.InputControlGrid().SetCValues(7, 1, 0.01);
                   C.NrOfSimulations().SetValue(3);
                   C.Seed = 7;
                 },
                 [MonteCarlo](TModel& m) -> TNumGrid& { return MonteCarlo(m).InputControlGrid(); },
                 Col, 1, std::string("row 1, column \"") + Title + "\"",
                 [MonteCarlo](TModel& m) {
                   // A series generated anew starts with a fresh table.
                   TMonteCarloSeriesCaseCtrlForm& C = MonteCarlo(m);
                   const std::string Before = Cells(C.TransGrid());
                   const std::size_t Said = m.B.Msgs->Messages().size();
                   C.GenerateSeriesButtonClick();
                   C.SetTransOrStStOptions();  // as its window's OK after a generation
                   return m.B.Msgs->Messages().size() == Said || Cells(C.TransGrid()) != Before;
                 },
                 [](TModel& m) { return std::vector<TNumGrid*>{&dynamic_cast<TCaseCtrlForm&>(*m.Ctrl).TransGrid()}; },
                 [](const TDrivenPoint& P) { return P.X; }});
  struct TEnv {
    TOperEnvSchedForm::TListKind Kind;
    const char* Group;
    bool Altitude;
  };
  for (const TEnv& E : {TEnv{TOperEnvSchedForm::lkP, "Zp", true}, TEnv{TOperEnvSchedForm::lkT, "dTs", false},
                        TEnv{TOperEnvSchedForm::lkV, "Mach", false}, TEnv{TOperEnvSchedForm::lkCtrl, "", false}})
    L.push_back({std::string("TOperEnvSchedForm, list ") + (*E.Group ? E.Group : "power/control"), SetUpScheduler,
                 [Kind = E.Kind](TModel& m) -> TNumGrid& { return *Scheduler(m).List(Kind).Grid; },
                 0, 0, std::string("Table \"") + E.Group,
                 [](TModel& m) { return Scheduler(m).ApplyEnvelope(); },
                 [](TModel& m) {
                   return std::vector<TNumGrid*>{m.FlyCon().TransGrid,
                                                 &m.B.template Form<TCtrlForm>(*m.M.FindVyncomp("Power")).TransGrid()};
                 },
                 E.Altitude ? std::function<double(const TDrivenPoint&)>([](const TDrivenPoint& P) { return P.Zp; })
                            : nullptr});
  return L;
}

TEST(CaseControlLists, ABlankCellIsNoValueInEveryListOfEveryGenerator) {
  const std::vector<TList> Lists = GeneratingLists();
  // Every case control class of the registry is a generator above, or generates no series from
  // lists of its own.
  {
    TModel Probe("TManualCaseCtrlForm");
    std::set<std::string> Generators;
    for (const TList& L : Lists) Generators.insert(L.Name.substr(0, L.Name.find(',')));
    const std::set<std::string> NoLists = {"TCaseCtrlForm", "TManualCaseCtrlForm", "TAPIInterfaceCompForm",
                                           "TSwitchCtrlForm"};
    int Looked = 0;
    for (const std::string& Class : VyncompformRegistry().Names()) {
      TVyncompform* F = nullptr;
      try {
        F = Probe.B.Add("P" + std::to_string(++Looked), Class, {}, ctNoLink).Compform();
      } catch (const std::exception&) {
        continue;  // a class that cannot stand alone on a panel
      }
      if (!dynamic_cast<TCaseCtrlForm*>(F) && !dynamic_cast<IOperEnvSchedForm*>(F)) continue;
      EXPECT_TRUE(Generators.count(Class) || NoLists.count(Class)) << Class << " is not looked at";
    }
  }
  for (const TList& L : Lists) {
    SCOPED_TRACE(L.Name);
    const std::string Class = L.Name.substr(0, L.Name.find(','));
    TModel m(Class);
    m.FocusCase("SSS");
    L.Setup(m);
    ASSERT_TRUE(L.Generate(m)) << "the good list";
    std::vector<std::string> Generated;
    for (TNumGrid* T : L.Tables(m)) Generated.push_back(Cells(*T));

    TNumGrid& G = L.Grid(m);
    G.SetCells(L.Col, L.Row, "");
    m.B.Msgs->Clear();
    EXPECT_FALSE(L.Generate(m));
    std::string Said;
    for (const TMessageRecord& R : m.B.Msgs->Messages()) Said += R.Text + "\n";
    EXPECT_NE(Said.find(L.Named), std::string::npos) << Said;
    EXPECT_EQ(Said.find("generated"), std::string::npos) << Said;
    std::vector<std::string> After;
    for (TNumGrid* T : L.Tables(m)) After.push_back(Cells(*T));
    EXPECT_EQ(After, Generated) << "the tables stay as the good list made them";

    if (!L.Seen) continue;
    m.RunSeries();
    EXPECT_FALSE(m.Driven->Points.empty());
    for (const TDrivenPoint& P : m.Driven->Points) EXPECT_GT(L.Seen(P), 0) << "a point run at the blank";
  }
}

}  // namespace
}  // namespace vyn::modeltest
