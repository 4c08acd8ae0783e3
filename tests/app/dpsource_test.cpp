// A control entering or leaving a case between runs, by every way there is (deleted, given back
// from the deleted list, dropped from another window, moved into another window, a node change):
// the next run answers as the project saved that way and opened fresh, and the save stores the
// controls the panel shows. The design point belongs to what it was made from, whatever changed it.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "components/controls/abctrl.h"
#include "components/controls/eqctrldp.h"
#include "components/controls/eqctrlsched.h"
#include "components/controls/fuelmixer.h"
#include "examples/turbojet.h"
#include "kernel/compbase/kernelutils.h"
#include "maps/mapcontrol.h"
#include "maps/maphnd.h"
#include "model/invisiblecomps.h"
#include "model/options/runoptions.h"
#include "model/project/compcatalogue.h"
#include "model/project/complib.h"
#include "model/project/storedforms.h"
#include "numfields/numgrid.h"
#include "numfields/storedvalues.h"
#include "runfixture.h"
#include "sweepengines.h"
#include "tests/common/drivenproject.h"
#include "tests/common/propctrlproject.h"

namespace vyn::apptest {
namespace {

// What a run answers: its outputs, or why it failed (the last message it showed).
struct TAnswer {
  bool Ok = false;
  std::string Failure;
  std::map<std::string, double> Outputs;
};

class DesignPointSource : public TRunFixture {
 protected:
  // The case's run as the run action starts it (no questions), or a steady state.
  TAnswer Run(TModelform& M, bool SteadyState = false) {
    TAnswer A;
    const std::size_t Shown = Own.Messages->Messages().size();
    M.SetSimerror(seNone);
    A.Ok = (SteadyState ? M.CalcSteadyState(false, false) : M.RunSimulationExecute(false, false, true, false)) &&
           M.SimError() == seNone;
    if (A.Ok)
      A.Outputs = Outputs(M);
    else if (Own.Messages->Messages().size() > Shown)
      A.Failure = Own.Messages->Messages().back().Text;
    return A;
  }
};

// The controls the panel shows (the deleted ones aside).
std::set<std::string> ShownControls(const TModelform& M) {
  std::set<std::string> Names;
  for (const auto& P : M.ModelBox())
    if (!P->Deleted && dynamic_cast<const TCtrlForm*>(P->Compform()))
      Names.insert(P->Compform()->CompNameText());
  return Names;
}

// The same answer: the same failure, or the same point within the solver's accuracy (the design
// points converged from different states); the control's part in the point is some per cent. A
// value is compared relative to itself, but to Floor at least (an enthalpy near its zero).
std::string Apart(const TAnswer& Fresh, const TAnswer& Run, double Floor = 1) {
  if (!Fresh.Ok || !Run.Ok)
    return Fresh.Ok == Run.Ok && Fresh.Failure == Run.Failure
               ? ""
               : "fresh: " + (Fresh.Ok ? "ok" : Fresh.Failure) + "\nrun: " + (Run.Ok ? "ok" : Run.Failure);
  std::string D;
  for (const auto& [Name, V] : Fresh.Outputs) {
    const auto It = Run.Outputs.find(Name);
    if (std::isnan(V) || (It != Run.Outputs.end() &&
                          std::abs(It->second - V) <= 1e-4 * std::max(Floor, std::abs(V))))
      continue;
    D += "\n  " + Name + ": fresh " + std::to_string(V) + ", run " +
         (It == Run.Outputs.end() ? std::string("none") : std::to_string(It->second));
  }
  return D;
}

// The turbojet's design-point equation control freeing the compressor's design pressure ratio
// for an OPR of 9.5, and a property control of the compressor map's efficiency factor, each in
// the reference model as "Ctrl"; the steady states "Point" and "Point2" alike.
TExampleProject WithControl(bool CaseControl) {
  TExampleProject P = CaseControl
                          ? test::TurbojetWith("TDPEqCtrlForm", "Ctrl", [](TModelform& M) {
                              auto& D = Form<TDPEqCtrlForm>(M, "Ctrl");
                              D.StateCompSelectComboBoxFld().SetText("Compressor");
                              D.StateCompSelectComboBoxFld().Change();
                              D.StateCompPropSelectComboBoxFld().SetText("PRdes : Double");
                              D.SchedParSelectComboBoxFld().SetText("OPR");
                              D.ExpressionFld().SetText("9.5");
                            })
                          : WithPoint(test::TurbojetWithPropertyControl("Compressor", "SFeta : Double", 0.95,
                                                                        "Ctrl"));
  P.Cases.push_back({"Point2", ctpSteadyState, {{"FuelCtrl", "Input1", 0.32}}});
  return P;
}

// Every way, for both kinds of control: the case "Point" run, the control's way taken, the case run
// again; the answer is that of the project saved then and opened fresh, and the fresh load shows
// the controls the panel showed. The design-point equation control (a case's component) takes its
// ways in the case; the property control, a configuration's, in the reference model (a case
// neither hides nor takes it), the case selected again for the run. (Given back from the deleted
// list, the design-point equation control ran on the design point made without it: FN 12.468 kN
// instead of 12.814 kN; moved out of the case into another window, a control left the panel
// while the save kept it.)
TEST_F(DesignPointSource, EveryWayAControlEntersOrLeavesACaseAnswersAsAFreshLoad) {
  const fs::path File = Own.Dir / "ctrl.xml", Saved = Own.Dir / "saved.xml";
  // Ways a control takes between runs of M, with Other a second window on the same project.
  const auto Delete = [](TModelform& M) {
    M.SelectComp(*M.FindVyncompform("Ctrl")->Owner(), false);
    M.DeleteSelectedComps(false);
  };
  const auto Drop = [](TModelform& M, TModelform& Other) {
    Other.SelectComp(*Other.FindVyncompform("Ctrl")->Owner(), false);
    ASSERT_TRUE(M.DropSelection(Other, false, 400, 400, 0, 0));
  };
  struct TWay {
    const char* What;
    std::function<void(TModelform& M, TModelform& Other)> Take;
    // The rest of the way, after a run.
    std::function<void(TModelform& M, TModelform& Other)> Then = nullptr;
    bool OfCaseControlOnly = false;
    bool InCase = false;  // taken in the case whatever the control
    const char* Case = "Point";
  };
  const TWay Ways[] = {
      {"deleted", [&](TModelform& M, TModelform&) { Delete(M); }},
      {"given back from the deleted list", [&](TModelform& M, TModelform&) { Delete(M); },
       [](TModelform& M, TModelform&) {
         TInvisibleCompsFrame List(M);
         List.ShowItems();
         ASSERT_TRUE(List.RestoreDeletedComponent("Ctrl"));
       },
       true},
      {"restored by the model", [&](TModelform& M, TModelform&) { Delete(M); },
       [](TModelform& M, TModelform&) {
         ASSERT_TRUE(M.RestoreDeletedComp(*M.FindVyncompform("Ctrl")->Owner()));
       },
       true},
      {"dropped from another window", [&](TModelform& M, TModelform&) { Delete(M); }, Drop},
      {"dropped, then moved into another window",
       [&](TModelform& M, TModelform& Other) {
         Delete(M);
         Drop(M, Other);
       },
       [](TModelform& M, TModelform& Other) {
         TVyncomp* Dropped = M.ModelBox().back().get();
         M.SelectComp(*Dropped, false);
         ASSERT_TRUE(Other.DropSelection(M, true, 500, 500, 0, 0));
         for (const auto& P : M.ModelBox()) ASSERT_NE(P.get(), Dropped);
       }},
      {"moved out of the case into another window",
       [this](TModelform& M, TModelform& Other) {
         M.SelectComp(*M.FindVyncompform("Ctrl")->Owner(), false);
         const std::size_t Shown = Own.Messages->Messages().size();
         // It would leave the case as Delete leaves it: refused, by name.
         EXPECT_FALSE(Other.DropSelection(M, true, 500, 500, 0, 0));
         ASSERT_GT(Own.Messages->Messages().size(), Shown);
         EXPECT_NE(Own.Messages->Messages().back().Text.find("\"Ctrl\""), std::string::npos) << Own.Messages->Messages().back().Text;
       },
       nullptr, false, true},
      {"hidden in the case, another case selected", [&](TModelform& M, TModelform&) { Delete(M); },
       [](TModelform&, TModelform&) {}, true, false, "Point2"},
  };
  for (const bool CaseControl : {true, false})
    for (const TWay& W : Ways) {
      if (W.OfCaseControlOnly && !CaseControl) continue;
      SCOPED_TRACE(std::string(CaseControl ? "design-point equation control" : "property control") +
                   ", " + W.What);
      {
        TModelform Writer;
        ASSERT_EQ(WriteExampleProject(Writer, WithControl(CaseControl), File.string()), "");
      }
      TModelform M, Other;
      ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
      ASSERT_TRUE(Other.OpenProjectFile(File.string())) << Other.LastLoadError;
      const TVynXmlNode Opened = M.GetFocusedXmlNode();
      // Where the way is taken, in both windows.
      const auto Place = [&](TModelform& Model, const char* Case, bool InCase) {
        ASSERT_TRUE(CaseControl || InCase ? SelectCase(Model, Case) : Model.SelectXmlNode(Model.RefModelNode()));
      };
      Place(Other, "Point2", false);
      ASSERT_TRUE(SelectCase(M, "Point"));
      ASSERT_TRUE(Run(M).Ok);
      Place(M, "Point", W.InCase);
      W.Take(M, Other);
      if (HasFatalFailure()) return;
      if (W.Then) {
        ASSERT_TRUE(SelectCase(M, "Point"));
        Run(M);
        Place(M, "Point", W.InCase);
        W.Then(M, Other);
        if (HasFatalFailure()) return;
      }
      ASSERT_TRUE(SelectCase(M, W.Case));
      const TAnswer Answer = Run(M);
      const std::set<std::string> Shown = ShownControls(M);
      ASSERT_TRUE(M.SaveNodeChangesExecute());
      ASSERT_TRUE(M.SelectXmlNode(Opened)) << M.LastLoadError;
      ASSERT_TRUE(M.SaveProjectAs(Saved.string())) << M.LastSaveError;
      TModelform Fresh;
      ASSERT_TRUE(Fresh.OpenProjectFile(Saved.string())) << Fresh.LastLoadError;
      ASSERT_TRUE(SelectCase(Fresh, W.Case));
      EXPECT_EQ(ShownControls(Fresh), Shown);
      EXPECT_EQ(Apart(Run(Fresh), Answer), "");
    }
}

// A change of Field that a save stores: another number, the box the other way, another choice or
// text, another cell of a table (a row where it has none; not in a column of off-design input).
// Made without the field's handlers (the field alone changes), or AsUser with them, as a click or
// a choice in its window raises them.
void ChangeStored(TControlBase& Field, bool AsUser = false) {
  std::optional<TQuietHandlers> Quiet;
  if (!AsUser) Quiet.emplace();
  if (auto* G = dynamic_cast<TNumGrid*>(&Field)) {
    if (G->DataRowCount() == 0) G->SetRowCount(G->RowCount() + 1);
    for (int Col = G->ColCount() - 1; Col >= 0; --Col)
      if (!G->IsResultColumn(Col) &&
          !(Col < G->Columns().Count() && IsOffDesignInputTag(G->Columns()[Col].Tag()))) {
        G->SetCells(Col, G->RowCount() - 1, G->Cells(Col, G->RowCount() - 1) + "1");
        return;
      }
  } else if (auto* N = dynamic_cast<TNumFld*>(&Field)) {
    const double V = N->HeldValue();
    N->SetValue(V == 0 ? 0.5 : V * 0.97);
  } else if (auto* C = dynamic_cast<TCheckFld*>(&Field)) {
    C->SetChecked(!C->Checked());
  } else if (auto* B = dynamic_cast<TRadioBtnFld*>(&Field)) {
    B->SetChecked(!B->Checked());
  } else if (auto* R = dynamic_cast<TRadioGrpFld*>(&Field)) {
    R->SetItemIndex(R->Items().size() > 1 ? (R->ItemIndex() + 1) % int(R->Items().size()) : 1);
  } else if (auto* Box = dynamic_cast<TComboBoxFld*>(&Field)) {
    if (Box->Items().size() > 1)
      Box->SetItemIndex((Box->ItemIndex() + 1) % int(Box->Items().size()));
    else
      Box->SetText(Box->Text() + "1");
    if (AsUser) Box->Change();
  } else if (auto* T = dynamic_cast<TStringFld*>(&Field)) {
    // A number (an expression that is one) changes as a number field does.
    char* End = nullptr;
    const double V = std::strtod(T->Text().c_str(), &End);
    if (!T->Text().empty() && *End == 0)
      T->SetText(FloatToStr(V == 0 ? 0.5 : V * 0.97));
    else
      T->SetText(T->Text() + "1");
  }
}

// Every stored input of every palette class, placed in the engines of the sweep over the registry
// (every class in one at least), and of the ambient conditions and every option set, changed after
// a design point: the next run calculates the design point first, because what it was made from
// differs, unless the field is an off-design input (tagged as one) or a value the component's own
// run computes. The same field put back as it was gives the design point back its source. (Only
// design inputs shown in navy, control settings and the design flight conditions counted: a
// compressor's bleed table, the design fuel's heat value, a map's "No scaling" box, the
// thermodynamic options left the old design point in place.)
TEST_F(DesignPointSource, EveryStoredInputOfEveryClassAndOptionSetCountsInIt) {
  std::set<std::string> Unwalked;
  {
    TModelform P;
    int Top = 0;
    for (const TCatalogueEntry& E : ComponentCatalogue()) {
      if (std::string(E.FormClass).empty()) continue;
      try {
        Top += 100;
        PlacePaletteComponent(P, E.FormClass, "C" + std::to_string(Top), 0, Top);
        Unwalked.insert(LowerCase(E.FormClass));
      } catch (const std::exception&) {
      }
    }
  }
  ASSERT_FALSE(Unwalked.empty());
  bool OptionsWalked = false;
  int Counted = 0;
  const auto Walk = [&](TModelform& M, TFieldForm& Form, const std::string& Name) {
    ForEachStoredField(Form, [&](TControlBase& C, const std::string& ID) {
      if (StoredFieldText(C).empty() || !M.DesignPointReads(Form, C)) return;
      SCOPED_TRACE(Name + " " + ID);
      // The field as it is, and a radio button's fellows, which checking it unchecks.
      std::vector<TControlBase*> Put{&C};
      if (dynamic_cast<TRadioBtnFld*>(&C))
        ForEachStoredField(Form, [&](TControlBase& Other, const std::string&) {
          if (&Other != &C && Other.Parent() == C.Parent() && dynamic_cast<TRadioBtnFld*>(&Other))
            Put.push_back(&Other);
        });
      TXmlDocument Held("Held");
      for (TControlBase* P : Put) P->AsNumFld()->WriteToXML(Held.Root().NodeNew("Field"));
      const std::string Stored = StoredInputText(C);
      const std::uint64_t Source = M.DesignPointSource();
      ChangeStored(C);
      if (StoredInputText(C) != Stored) {
        ++Counted;
        EXPECT_NE(M.DesignPointSource(), Source) << "changed, yet the design point stays";
      }
      {
        const TQuietHandlers Quiet;
        const std::vector<TXmlNode> Els = Held.Root().Elements();
        for (std::size_t i = 0; i < Put.size(); ++i) Put[i]->AsNumFld()->ReadFromXML(Els[i]);
      }
      EXPECT_EQ(StoredInputText(C), Stored);
      EXPECT_EQ(M.DesignPointSource(), Source) << "put back, yet the design point is another";
    });
  };
  for (const TEngine& E : Engines()) {
    SCOPED_TRACE(E.Name);
    const fs::path File = Own.Dir / "engine.xml";
    TModelform M;
    {
      TModelform Writer;
      TExampleProject P = E.Describe();
      P.OpenCase.clear();
      ASSERT_EQ(WriteExampleProject(Writer, P, File.string()), "");
    }
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    if (!SelectCase(M, E.DesignCase)) {
      ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode()));
    }
    M.CalcDesign("Design Point", false, false, true);
    for (const auto& P : M.ModelBox()) {
      TVyncompform* F = P->Compform();
      if (!F || P->Deleted || !E.Sweeps(F->CompNameText())) continue;
      Unwalked.erase(LowerCase(P->Formclassname));
      Walk(M, *F, F->CompNameText());
    }
    if (!OptionsWalked) {
      OptionsWalked = true;
      Walk(M, *M.CfgReadComponentForm(crcAmbConditions), "ambient conditions");
      for (TCfgReadComponent Part : TModelform::CfgOptionSets)
        Walk(M, *M.CfgReadComponentForm(Part), std::string(CfgReadComponent_ids[Part]));
    }
  }
  // The classes no engine places, in the turbojet beside its own components.
  if (!Unwalked.empty()) {
    SCOPED_TRACE("turbojet with the classes no engine places");
    TExampleProject P = WithPoint(examples::Turbojet());
    P.OpenCase.clear();
    std::vector<std::string> Placed;
    int Left = 0;
    for (const TCatalogueEntry& E : ComponentCatalogue())
      if (Unwalked.count(LowerCase(E.FormClass))) {
        Placed.push_back("X" + std::to_string(Placed.size()));
        P.Components.push_back({std::string(E.FormClass), Placed.back(), Left += 150, 1400, "", {}});
      }
    const fs::path File = Own.Dir / "extra.xml";
    {
      TModelform Writer;
      ASSERT_EQ(WriteExampleProject(Writer, P, File.string()), "");
    }
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    M.CalcDesign("Design Point", false, false, true);
    for (const std::string& Name : Placed) {
      TVyncompform* F = M.FindVyncompform(Name);
      ASSERT_NE(F, nullptr) << Name;
      Unwalked.erase(LowerCase(F->Owner()->Formclassname));
      Walk(M, *F, Name);
    }
  }
  EXPECT_GT(Counted, 1000);
  EXPECT_TRUE(Unwalked.empty()) << "palette classes no engine of the sweep places: "
                                << ::testing::PrintToString(Unwalked);
}

// The turbojet with a scheduled equation control solved at the design point too: the combustor's
// efficiency held to 0.99 (design property ETAdes, off design its efficiency ETAcc).
TExampleProject WithCombustorEfficiencySchedule() {
  return test::TurbojetWith("TSchedEqCtrlForm", "EtaSched", [](TModelform& M) {
    auto& S = Form<TSchedEqCtrlForm>(M, "EtaSched");
    S.SchedCompPropRadioBtnFld().SetChecked(true);
    S.SchedOutParRadioBtnFldClick();
    S.SchedCompSelectComboBoxFld().SetText("Combustor");
    S.SchedCompSelectComboBoxFld().Change();
    S.SchedCompPropSelectComboBoxFld().SetText("ETAcc : Double");
    S.SchedCompDesPropSelectComboBoxFld().SetText("ETAdes : Double");
    S.ExpressionFld().SetText("0.99");
    if (S.SchedCompPropSelectComboBoxFld().Text().empty() ||
        S.SchedCompDesPropSelectComboBoxFld().Text().empty())
      throw std::invalid_argument("the combustor's efficiencies are not offered");
  });
}

// The turbojet whose combustor takes its fuel from Class in place of the manual fuel control
// (named "FuelCtrl" as that one), with Setup done on it.
TExampleProject TurbojetFuelledBy(const char* Class, std::function<void(TModelform&)> Setup) {
  TExampleProject P = WithPoint(examples::Turbojet());
  P.Controls = {{Class, "FuelCtrl", "Combustor"}};
  P.Complete = [Turbojet = P.Complete, Setup = std::move(Setup)](TModelform& M) {
    if (Turbojet) Turbojet(M);
    Setup(M);
  };
  return P;
}

// An afterburner control as the main fuel control, given by its power code: 80 at design and off
// design mapped onto 0.3 .. 0.5 kg/s between the codes 60 and 100.
TExampleProject WithAfterburnerControl() {
  TExampleProject P = TurbojetFuelledBy("TABctrlForm", [](TModelform& M) {
    auto& C = Form<TABctrlForm>(M, "FuelCtrl");
    C.ABctrlInputType().SetItemIndex(1);
    C.MinABvalue().SetValue(0.3);
    C.MaxABValue().SetValue(0.5);
    C.Input1des().SetValue(80);
    C.Input1().SetValue(80);
  });
  // The cases' fuel flows as power codes: 70 gives 0.35 kg/s.
  for (TExampleCase& C : P.Cases)
    for (TExampleValue& V : C.Values)
      if (V.Component == "FuelCtrl" && V.Field == "Input1") V.Value = 70;
  return P;
}

// A fuel mixer as the fuel control, its four fuels methane, by the total fuel flow and the
// fraction of fuel A at design and off design.
TExampleProject WithFuelMixer() {
  return TurbojetFuelledBy("TFuelMixerForm", [](TModelform& M) {
    auto& F = Form<TFuelMixerForm>(M, "FuelCtrl");
    for (auto Slot : {TFuelMixerForm::fsDesA, TFuelMixerForm::fsDesB, TFuelMixerForm::fsA,
                      TFuelMixerForm::fsB}) {
      TNumGrid& G = *F.FuelTab(Slot).CompGrid;
      for (int Row = 1; Row < G.RowCount(); ++Row)
        G.SetCells(1, Row, G.Cells(0, Row) == "CH4" ? "100" : "0");
    }
    F.Input1des().SetValue(0.42);
    F.Input2des().SetValue(0.6);
    F.Input3NumFld().SetValue(0.4);
    F.Input2().SetValue(0.6);
  });
}

// The example turbojet's compressor map as a file beside the project, its efficiencies times
// Factor.
void WriteCompressorMap(TModelform& M, const fs::path& File, double Factor) {
  auto& Frame = dynamic_cast<TMapControlFrame&>(*M.FindVyncompform("Compressor")->FindComponent("Map1ControlFrame"));
  auto& Map = dynamic_cast<TCompressorMap&>(*Frame.Map);
  ASSERT_TRUE(Map.MapLoaded);
  const TCrossTable Eta = Map.Ctable2;
  for (int r = 1; r <= Map.Nrows; ++r)
    for (int c = 1; c <= Map.Ncols; ++c) Map.Ctable2[r][c] *= Factor;
  ASSERT_TRUE(Map.WriteToTextFile("test", File.string()));
  Map.Ctable2 = Eta;
}

// Each change that left the old design point in place, made in its window between two runs of a
// steady state of the example turbojet: the next run answers as the project saved then and opened
// fresh (the same point, or the same failure). Among them a map opened from a file in the map
// frame and stored in the project, and the file a file map reads, changed on disk.
TEST_F(DesignPointSource, EachInputChangedInItsWindowAnswersAsAFreshLoad) {
  const fs::path File = Own.Dir / "turbojet.xml", Saved = Own.Dir / "saved.xml";
  const fs::path Copy = Own.Dir / "comp.map";
  const auto Set = [this](const char* Comp, const char* Field, std::function<void(TControlBase&)> To) {
    return [=, this](TModelform& M) {
      Edit(Own, M, Comp, [&](TVyncompform& F) {
        TControlBase* C = F.FindStoredFld(Field);
        ASSERT_NE(C, nullptr) << Comp << "." << Field;
        To(*C);
      });
    };
  };
  const auto Value = [](double V) {
    return [V](TControlBase& C) { dynamic_cast<TNumFld&>(C).SetValue(V); };
  };
  const auto Times = [](double F) {
    return [F](TControlBase& C) { auto& N = dynamic_cast<TNumFld&>(C); N.SetValue(N.Value() * F); };
  };
  const auto Check = [](TControlBase& C) { dynamic_cast<TCheckFld&>(C).SetChecked(true); };
  const auto Item = [](int I) {
    return [I](TControlBase& C) {
      if (auto* R = dynamic_cast<TRadioGrpFld*>(&C)) {
        R->SetItemIndex(I);
      } else {
        auto& B = dynamic_cast<TComboBoxFld&>(C);
        B.SetItemIndex(I);
        if (B.OnChange) B.OnChange(&B);
      }
    };
  };
  struct TChange {
    const char* What;
    std::function<void(TModelform&)> Make;
  };
  const TChange Changes[] = {
      {"a bleed row added to the compressor's bleed table",
       Set("Compressor", "BleedsGrid",
           [](TControlBase& C) {
             auto& G = dynamic_cast<TNumGrid&>(C);
             const std::vector<std::string> Row = {"1", "Fraction constant", "0", "0.05", "1"};
             for (int Col = 0; Col < int(Row.size()); ++Col) G.SetCells(Col, G.FixedRows(), Row[Col]);
           })},
      {"the design fuel's heat value", Set("Combustor", "LHVdes", Times(1.03))},
      {"the compressor map's design speed", Set("Compressor", "Ncmapdes", Value(0.95))},
      {"the compressor map's design beta", Set("Compressor", "Betamapdes", Value(0.6))},
      {"the turbine map's design speed", Set("Turbine", "Ncmapdes", Value(0.95))},
      {"the turbine's mechanical efficiency", Set("Turbine", "ETAm", Value(0.95))},
      {"the compressor's polytropic box", Set("Compressor", "PolytropicCheckFld", Check)},
      {"the nozzle's con-di box", Set("Nozzle", "ConDiNozzle", Check)},
      {"the compressor map's \"No scaling\" box", Set("Compressor", "Map1ControlFrame.NoMapScalingCheckFld", Check)},
      {"the combustor's design-spec option", Set("Combustor", "DesSpecOpt", Item(1))},
      {"the turbine's volume dynamics", Set("Turbine", "Voldyn", Check)},
      {"the turbine's heat soak", Set("Turbine", "HeatX", Check)},
      {"the combustor's emission model", Set("Combustor", "EmissionModelTypeRGrp", Item(1))},
      {"the turbine's map option", Set("Turbine", "MapOptionsRadioGrpFld", Item(1))},
      {"the design fuel pump", Set("Combustor", "Fuelpumppowerdes", Check)},
      {"the real-gas option",
       [this](TModelform& M) {
         Own.Presenter.OnShow = [&](TFieldForm&) { M.ThermoDynOptions->RealGas->SetChecked(!M.ThermoDynOptions->RealGas->Checked()); };
         EXPECT_EQ(M.EditOptionsForm(*M.ThermoDynOptions, ""), mrOk);
         Own.Presenter.OnShow = nullptr;
       }},
      {"a map opened from a file in the map frame, stored in the project",
       [&](TModelform& M) {
         WriteCompressorMap(M, Copy, 0.98);
         Edit(Own, M, "Compressor", [&](TVyncompform& F) {
           auto& Frame = dynamic_cast<TMapControlFrame&>(*F.FindComponent("Map1ControlFrame"));
           Frame.MapOpenDialog.Execute = [&](TMapFileDialog& D) {
             D.FileName = Copy.string();
             return true;
           };
           ASSERT_TRUE(Frame.OpenMapFile());
         });
       }},
      {"the file a file map reads, changed on disk", [&](TModelform& M) { WriteCompressorMap(M, Copy, 0.98); }},
  };
  for (const TChange& C : Changes) {
    SCOPED_TRACE(C.What);
    {
      TExampleProject P = WithPoint(examples::Turbojet());
      TModelform Writer;
      ASSERT_EQ(WriteExampleProject(Writer, P, File.string()), "");
      ASSERT_TRUE(Writer.OpenProjectFile(File.string())) << Writer.LastLoadError;
      // The compressor map read from a copy beside the project: the last two changes change it,
      // the first stored in the project, the other in its file.
      WriteCompressorMap(Writer, Copy, 1.0);
      const bool Local = std::string(C.What).find("stored in the project") != std::string::npos;
      Edit(Own, Writer, "Compressor", [&](TVyncompform& F) {
        auto& Frame = dynamic_cast<TMapControlFrame&>(*F.FindComponent("Map1ControlFrame"));
        Frame.MapFileNameFld().SetText(Copy.filename().string());
        Frame.MapFileNameFldChange();
        if (Local) {
          Frame.MapLocalRadioBtnFld().SetChecked(true);
          Frame.MapLocalRadioBtnFldClick();
        }
      });
      ASSERT_TRUE(Writer.SaveNodeChangesExecute());
      ASSERT_TRUE(Writer.SaveProjectAs(File.string())) << Writer.LastSaveError;
    }
    // Both runs in the reference model, the change made there in between.
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode()));
    const TAnswer First = Run(M, true);
    ASSERT_TRUE(First.Ok) << First.Failure;
    C.Make(M);
    if (HasFatalFailure()) return;
    const TAnswer Answer = Run(M, true);
    ASSERT_TRUE(M.SaveNodeChangesExecute());
    ASSERT_TRUE(M.SaveProjectAs(Saved.string())) << M.LastSaveError;
    TModelform Fresh;
    ASSERT_TRUE(Fresh.OpenProjectFile(Saved.string())) << Fresh.LastLoadError;
    ASSERT_TRUE(Fresh.SelectXmlNode(Fresh.RefModelNode()));
    const TAnswer FreshAnswer = Run(Fresh, true);
    EXPECT_EQ(Apart(FreshAnswer, Answer), "");
  }
}

// The stored field of Form whose element is ID; null when none.
TControlBase* StoredField(const TFieldForm& Form, const std::string& ID) {
  TControlBase* Found = nullptr;
  ForEachStoredField(Form, [&](TControlBase& C, const std::string& Of) {
    if (!Found && Of == ID) Found = &C;
  });
  return Found;
}

// The form a save stores in M at Index of the walk over them (ForEachStoredForm), with its panel
// (null for the flight conditions and the option sets).
std::pair<TFieldForm*, TVyncomp*> StoredFormAt(const TModelform& M, std::size_t Index) {
  std::pair<TFieldForm*, TVyncomp*> At{nullptr, nullptr};
  std::size_t i = 0;
  ForEachStoredForm(M, [&](TFieldForm* F, TVyncomp* P, std::string_view, bool) {
    if (i++ == Index) At = {F, P};
  });
  return At;
}

// Every stored input the design point's source leaves out (off-design input, what a run computes,
// the output choices, a control's transient table ...) that the user can change in its window in
// the node open, changed there between two runs of the reference model (a steady state at design)
// and of a steady-state case of each example project, and of three turbojets whose controls decide
// what the design point reads (a scheduled equation control solved at the design point too, an
// afterburner control given by its power code, a fuel mixer): the next run answers as the project
// saved then and opened fresh. A field the source leaves out that a design point reads fails here:
// the run keeps the design point made before the change, the fresh load makes it anew. (The
// combustor efficiency's schedule, its expression left out, answered FN 11.949 kN for 0.95 where
// a fresh load gives 12.094.) The fields are found in their windows as the node shows them, and
// changed as any writer outside a window changes them (the field and its handlers, no OK, whose
// check of a design input would hide a wrong classification). Each is changed alone and put back;
// the output choices of a window (every field of an output option set) are changed together.
TEST_F(DesignPointSource, EveryInputItLeavesOutChangedBetweenRunsAnswersAsAFreshLoad) {
  const fs::path File = Own.Dir / "project.xml", Saved = Own.Dir / "saved.xml";
  // The outputs both answers give (an output choice shows from the next initialisation on).
  const auto Common = [](TAnswer A, const TAnswer& Of) {
    std::erase_if(A.Outputs, [&](const auto& O) { return !Of.Outputs.count(O.first); });
    return A;
  };
  struct TProject {
    std::string Name;
    std::function<void(const fs::path&)> Write;
    const char* Case;
  };
  std::vector<TProject> Projects;
  for (const auto& E : fs::directory_iterator(Examples))
    if (E.path().extension() == ".xml")
      Projects.push_back({E.path().filename().string(),
                          [From = E.path()](const fs::path& To) {
                            fs::copy_file(From, To, fs::copy_options::overwrite_existing);
                          },
                          "SS"});
  ASSERT_GE(Projects.size(), 7u);
  for (auto [Name, Describe] :
       {std::pair{"combustor efficiency scheduled", &WithCombustorEfficiencySchedule},
        {"afterburner control", &WithAfterburnerControl},
        {"fuel mixer", &WithFuelMixer}})
    Projects.push_back({Name,
                        [Describe](const fs::path& To) {
                          TExampleProject P = Describe();
                          P.OpenCase.clear();
                          TModelform Writer;
                          ASSERT_EQ(WriteExampleProject(Writer, P, To.string()), "");
                        },
                        "Point"});
  // The fields of one window changed at once.
  struct TChange {
    std::size_t Form;
    std::string What;
    std::vector<std::string> IDs;
  };
  int Walked = 0;
  for (const TProject& Pr : Projects) {
    SCOPED_TRACE(Pr.Name);
    Pr.Write(File);
    if (HasFatalFailure()) return;
    // Solved to a thousandth of the examples' accuracy: points converged from different states (the
    // last point, a new design point) are then the same point in every output compared.
    {
      TModelform M;
      ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
      for (const TVynXmlNode& N :
           {M.RefModelNode(),
            TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", Pr.Case)}) {
        ASSERT_TRUE(M.SelectXmlNode(N));
        M.IterOptions->Acrcy->SetValue(1e-6);
        ASSERT_TRUE(M.SaveNodeChangesExecute());
      }
      ASSERT_TRUE(M.SaveProjectAs(File.string())) << M.LastSaveError;
    }
    for (const bool RefModel : {true, false}) {
      SCOPED_TRACE(RefModel ? "reference model" : std::string("case ") + Pr.Case);
      const auto Open = [&](TModelform& M, const fs::path& From) {
        ASSERT_TRUE(M.OpenProjectFile(From.string())) << M.LastLoadError;
        ASSERT_TRUE(RefModel ? M.SelectXmlNode(M.RefModelNode()) : SelectCase(M, Pr.Case));
      };
      TModelform M;
      Open(M, File);
      if (HasFatalFailure()) return;
      std::vector<TChange> Changes;
      std::size_t Index = 0;
      ForEachStoredForm(M, [&](TFieldForm* F, TVyncomp* P, std::string_view Set, bool) {
        const std::size_t At = Index++;
        if (!F || (P && P->Deleted)) return;
        const auto* Comp = dynamic_cast<const TVyncompform*>(F);
        const std::string Name = Comp ? Comp->CompNameText() : std::string(Set);
        // The page of output choices of a component or the flight conditions; an output option
        // set is choices alone.
        const TControlBase* Outputs = Comp ? &Comp->OutpTSheet() : nullptr;
        if (M.FlightConditions && F == M.FlightConditions->InputForm())
          Outputs = M.FlightConditions->OutputPage();
        bool OutputSet = false;
        for (TCfgReadComponent Set : {crcOutpOptions, crcStStGraphSets, crcTransGraphSets})
          OutputSet = OutputSet || F == M.CfgReadComponentForm(Set);
        TChange Choices{At, Name + " output choices", {}};
        InWindow(M, Own.Presenter, *F, P, [&](TFieldForm&) {
          ForEachStoredField(*F, [&](TControlBase& C, const std::string& ID) {
            if (StoredFieldText(C).empty() || M.DesignPointReads(*F, C) || !UserCanChange(C))
              return;
            bool Output = OutputSet;
            for (const TControlBase* Up = &C; Outputs && Up && !Output; Up = Up->Parent())
              Output = Up == Outputs;
            if (Output)
              Choices.IDs.push_back(ID);
            else
              Changes.push_back({At, Name + " " + ID, {ID}});
          });
        });
        if (!Choices.IDs.empty()) Changes.push_back(std::move(Choices));
      });
      const TAnswer First = Run(M, RefModel);
      ASSERT_TRUE(First.Ok) << First.Failure;
      for (const TChange& Ch : Changes) {
        SCOPED_TRACE(Ch.What);
        const auto [F, P] = StoredFormAt(M, Ch.Form);
        ASSERT_NE(F, nullptr);
        // What the fields held, put back after: the next change starts from the project.
        TXmlDocument Held("Held");
        std::vector<std::string> HeldTexts;
        ForEachStoredField(*F, [&](TControlBase& C, const std::string&) {
          C.AsNumFld()->WriteToXML(Held.Root().NodeNew("Field"));
          HeldTexts.push_back(StoredFieldText(C));
        });
        const std::string Before = StoredInputValuesText(*F);
        bool Changed = false;
        for (const std::string& ID : Ch.IDs) {
          TControlBase& C = *StoredField(*F, ID);
          const std::string Stored = StoredInputText(C);
          ChangeStored(C, true);
          Changed = Changed || StoredInputText(C) != Stored;
        }
        if (!Changed) continue;
        ++Walked;
        const TAnswer Answer = Run(M, RefModel);
        ASSERT_TRUE(M.SaveNodeChangesExecute());
        ASSERT_TRUE(M.SaveProjectAs(Saved.string())) << M.LastSaveError;
        {
          TModelform Fresh;
          Open(Fresh, Saved);
          if (HasFatalFailure()) return;
          const TAnswer FreshAnswer = Run(Fresh, RefModel);
          EXPECT_EQ(Apart(Common(FreshAnswer, Answer), Common(Answer, FreshAnswer), 10), "");
        }
        // The fields the change reached read back as a load reads them, each raising what its
        // read raises.
        const std::vector<TXmlNode> Els = Held.Root().Elements();
        std::size_t i = 0;
        ForEachStoredField(*F, [&](TControlBase& C, const std::string&) {
          if (StoredFieldText(C) != HeldTexts[i]) C.AsNumFld()->ReadFromXML(Els[i]);
          ++i;
        });
        ASSERT_EQ(StoredInputValuesText(*F), Before) << "not put back";
      }
    }
  }
  EXPECT_GT(Walked, 500);
}

}  // namespace
}  // namespace vyn::apptest
