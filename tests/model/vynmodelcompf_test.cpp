// The model component base: parameter ID suffixes, automatic reset to design, the entered input
// kept aside while a case control runs, the trapezoidal integral, the OK and close rules of the
// dialog, units, propagation of changed input, field look-ups, and the model-wide map, unit and
// reset operations.
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "compbasefixture.h"
#include "model/project/loadedvalues.h"
#include "model/vynmodelcompf.h"
#include "modelfixture.h"
#include "outputfixture.h"
#include "numfields/fieldform.h"
#include "kernel/compbase/kernelutils.h"
#include "numfields/numfld.h"

namespace vyn::modeltest {
namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// A model component with a design field (on the Design page), two off-design fields (one of them
// excluded from reference copies by Tag2 = 1) and a text field.
class TBaseForm : public TVynmodelcompform {
 public:
  explicit TBaseForm(TVyncomp* AOwner) : TVynmodelcompform(AOwner) {
    for (TNumFld** F : {&Wdes, &Wod, &Fixed}) {
      *F = &Add<TNumFld>(F == &Wdes ? &Design() : &General(), F == &Wdes ? "Wdes" : F == &Wod ? "Wod" : "Fixed");
      (*F)->SetBounds(-1e9, 1e9);
      (*F)->SetAllowEmpty(true);  // may stay empty (NaN)
      (*F)->SetClearIsNaN(true);
    }
    Fixed->SetTag2(1);
    Kind = &Add<TStringFld>(&General(), "Kind");
  }
  std::string ClassName() const override { return "TBaseForm"; }

  TNumFld *Wdes, *Wod, *Fixed;
  TStringFld* Kind;
  int InitMapsCalls = 0;
  bool MapsOk = true, MapsThrow = false;
  std::function<void(TCalcMode)> OnCalc;
  bool Calc(TCalcMode Mode) override {
    if (OnCalc) OnCalc(Mode);
    return TVynmodelcompform::Calc(Mode);
  }
  bool InitMaps() override {
    ++InitMapsCalls;
    if (MapsThrow) throw std::runtime_error("map file gone");
    return MapsOk;
  }
};

struct TBaseModel : TModelBuilder {
  TProjectTree Tree;
  TBaseModel() { VyncompformRegistry().RegisterClass<TBaseForm>("TBaseForm"); }
  TBaseForm& AddBase(const std::string& Name) { return Form<TBaseForm>(Add(Name, "TBaseForm", {}, ctNoLink)); }
  void Focus(const std::string& CaseMode) {
    M.SetFocusedXmlNode(CaseMode.empty() ? Tree.Config() : Tree.Case(CaseMode));
  }
};

TEST(ModelComponentBase, KnowsItsModelFromCreationAndLosesItWhenRemoved) {
  TBaseModel B;
  TVyncomp& P = B.Add("HPC", "TBaseForm", {}, ctNoLink);
  EXPECT_EQ(B.Form<TBaseForm>(P).OwningModelForm(), &B.M);
  std::unique_ptr<TVyncomp> Out = B.M.RemoveComponent(&P);
  EXPECT_EQ(dynamic_cast<TBaseForm&>(*Out->Compform()).OwningModelForm(), nullptr);
}

TEST(ModelComponentBase, CompParIDByIDOptionAndNumber) {
  struct TRow {
    const char* ID;
    int OutpParamID;
    bool Ocompnrs;
    bool InModel;
    const char* Expected;
  } Rows[] = {
      {"HPC", 0, true, true, "_HPC"},          // an ID wins
      {" HP ", 1, true, true, "_HP"},          // trimmed, also with "Component name"
      {"  ", 0, true, true, "_3"},             // blank ID: the calculation number
      {"", 0, false, true, "_3"},              // ... whatever "Add comp. nrs." says
      {"", 1, true, true, "High Pressure"},    // blank ID, by component name: the bare name
      {"", 1, false, false, ""},               // outside a model: the base rule
      {"", 0, true, false, "_3"},
  };
  for (const TRow& R : Rows) {
    TBaseModel B;
    TBaseForm& F = B.AddBase("High Pressure");
    F.ID().SetText(R.ID);
    F.Nr().SetValue(3);
    F.Ocompnrs().SetChecked(R.Ocompnrs);
    B.M.Options.OutpParamID = R.OutpParamID;
    std::unique_ptr<TVyncomp> Out;
    if (!R.InModel) Out = B.M.RemoveComponent(F.Owner());
    EXPECT_EQ(F.CompParID(), R.Expected) << "ID '" << R.ID << "' option " << R.OutpParamID;
  }
}

TEST(ModelComponentBase, AutoResetToDesign) {
  struct TRow {
    bool AutoDesReset;
    const char* CaseMode;
    bool Enforced, BoxVisible, BoxChecked;
    bool Expected;
  } Rows[] = {
      {true, "Design", false, true, false, true},
      {true, "Design", false, true, true, false},   // "No Auto-reset to design"
      {true, "Design", false, false, true, true},   // ... but hidden: resets all the same
      {false, "Design", false, true, false, false},
      {true, "Steady-State", false, true, false, false},  // never in an off-design case
      {false, "Steady-State", true, true, false, true},   // an enforced reset overrides
      {false, "Steady-State", true, true, true, false},
  };
  for (const TRow& R : Rows) {
    TBaseModel B;
    TBaseForm& F = B.AddBase("Duct");
    B.Focus(R.CaseMode);
    B.M.Options.ModelAutoResetToDesign = R.AutoDesReset;
    B.M.EnforceResetODtoDP = R.Enforced;
    F.NoAutoDesResetCheckFld().SetVisible(R.BoxVisible);
    F.NoAutoDesResetCheckFld().SetChecked(R.BoxChecked);
    EXPECT_EQ(F.AutoResetToDesign(), R.Expected)
        << R.CaseMode << " auto " << R.AutoDesReset << " enforced " << R.Enforced << " visible "
        << R.BoxVisible << " checked " << R.BoxChecked;
    // At the design point a component that resets drops its deterioration.
    F.Deteriorated().SetChecked(true);
    ASSERT_TRUE(F.Calc(cmDesign));
    EXPECT_EQ(F.Deteriorated().Checked(), !R.Expected);
  }
}

// What a component's calculation writes into an input of its own that it does not compute (a
// reset to design: a number, a text, a check) is the run's: nothing is marked, a save sets it
// aside, the next run starts from it. Asked for, it is the user's input.
TEST(ModelComponentBase, WhatItsCalculationWritesIntoItsOwnInputIsTheRuns) {
  TBaseModel B;
  TBaseForm& F = B.AddBase("Duct");
  B.Focus("");
  F.Wod->SetValue(1);
  F.Kind->SetText("entered");
  F.Deteriorated().SetChecked(true);
  B.M.Modified = false;
  const auto Run = [&] {
    const TRunWriteRecord::TScope Scope(*B.M.LoadedValues);
    const TRunWriteRecord::TWriter Writer(&F);
    F.Wod->SetValue(2);
    F.Kind->SetText("design");
    F.Deteriorated().SetChecked(false);
  };
  const auto Shown = [&] {
    return std::to_string(F.Wod->Value()) + " " + F.Kind->Text() + " " +
           std::to_string(F.Deteriorated().Checked());
  };
  Run();
  EXPECT_FALSE(B.M.Modified);
  std::string Saved;
  B.M.LoadedValues->WithValuesBeforeRuns([&] { Saved = Shown(); });
  EXPECT_EQ(Saved, "1.000000 entered 1");
  EXPECT_EQ(Shown(), "2.000000 design 0");
  { const TRunWriteRecord::TScope Next(*B.M.LoadedValues); }
  EXPECT_EQ(Shown(), "2.000000 design 0");
  Run();  // once more: a save still stores what the user gave
  B.M.LoadedValues->WithValuesBeforeRuns([&] { Saved = Shown(); });
  EXPECT_EQ(Saved, "1.000000 entered 1");
  EXPECT_TRUE(B.M.LoadedValues->AcceptResets(false));
  B.M.LoadedValues->WithValuesBeforeRuns([&] { Saved = Shown(); });
  EXPECT_EQ(Saved, "2.000000 design 0");
  EXPECT_FALSE(B.M.LoadedValues->AcceptResets(false));
}

// The entered values a case control changes during a run come back afterwards: the off-design
// fields in an off-design case, the design fields in a design case, NaN-aware, Tag2 = 1 excepted.
TEST(ModelComponentBase, PreservationRestoresEnteredValues) {
  struct TRow {
    const char* CaseMode;
    bool Preserve;
    double Wdes, Wod;                  // entered
    double WdesAfter, WodAfter;        // after the run
  } Rows[] = {
      {"Steady-State", true, 10, 20, 11, 20},  // off-design restored, design left as driven
      {"Design", true, 10, 20, 10, 21},        // design restored, off-design left as driven
      {"Design", true, NaN, 20, NaN, 21},      // an empty design input comes back empty
      {"Steady-State", true, 10, NaN, 11, 21}, // an empty off-design input is not restored
      {"Steady-State", false, 10, 20, 11, 21}, // option off: the run's values stay
  };
  for (const TRow& R : Rows) {
    TBaseModel B;
    TBaseForm& F = B.AddBase("Duct");
    B.Focus(R.CaseMode);
    B.M.Options.PreserveOrgInputData = R.Preserve;
    B.M.RunTimeCaseControlActive = true;
    F.Wdes->SetValue(R.Wdes);
    F.Wod->SetValue(R.Wod);
    F.Fixed->SetValue(30);
    ASSERT_TRUE(F.CalcInit());
    ASSERT_TRUE(F.CalcStart(cmSteadyState));
    F.KeepEnteredInput();  // as the model asks once every component started
    // What a case control does during the run.
    F.Wdes->SetValue(11);
    F.Wod->SetValue(21);
    F.Fixed->SetValue(31);
    ASSERT_TRUE(F.CalcFinish(cmSteadyState));
    ASSERT_TRUE(F.CalcFinally(cmSteadyState));
    const auto Same = [](double A, double E) { return std::isnan(E) ? std::isnan(A) : A == E; };
    EXPECT_TRUE(Same(F.Wdes->Value(), R.WdesAfter)) << R.CaseMode << " Wdes " << F.Wdes->Value();
    EXPECT_TRUE(Same(F.Wod->Value(), R.WodAfter)) << R.CaseMode << " Wod " << F.Wod->Value();
    EXPECT_EQ(F.Fixed->Value(), 31);
  }
}

TEST(ModelComponentBase, RestoringMarksInputChangedOnlyWithoutPreservation) {
  TBaseModel B;
  TBaseForm& F = B.AddBase("Duct");
  int Changes = 0;
  B.M.OnChangeStatus = [&](bool Changed, TChangetype Kind) { Changes += Changed && Kind == ctInput; };
  F.Wod->SetValue(5);
  F.CopyValuesToRefValues();
  F.Wod->SetValue(5);
  F.CopyRefValuesToValues();
  EXPECT_EQ(Changes, 0);  // nothing differed
  B.M.Options.PreserveOrgInputData = true;
  F.Wod->SetValue(6);
  F.CopyRefValuesToValues();
  EXPECT_EQ(Changes, 0);  // restoring kept values is no change of the input
  EXPECT_EQ(F.Wod->Value(), 5);
  B.M.Options.PreserveOrgInputData = false;
  F.Wod->SetValue(6);
  F.CopyRefValuesToValues();
  EXPECT_EQ(Changes, 1);
}

TEST(ModelComponentBase, TrapIntegral) {
  TBaseModel B;
  TBaseForm& F = B.AddBase("Duct");
  double I = 0;
  // The trapezoidal rule over 64 intervals overestimates x^2 on [0, 1] by h^2/12 * 2 = 1/(6 64^2).
  F.TrapIntegral(0, 1, 99, [](double x) { return x * x; }, I);
  EXPECT_NEAR(I, 1.0 / 3 + 1.0 / (6 * 64.0 * 64.0), 1e-15);
  // A straight line is integrated exactly, also backwards.
  F.TrapIntegral(2, -1, 0, [](double x) { return 3 * x + 1; }, I);
  EXPECT_NEAR(I, -(1.5 * 4 + 2 - (1.5 - 1)), 1e-13);
  // A function that meets a pole makes the calculation fail, naming the component.
  I = 7;
  try {
    F.TrapIntegral(-1, 1, 0, [](double x) { return 1 / (x - 0.5); }, I);
    FAIL() << "no failure";
  } catch (const Vynexception& E) {
    EXPECT_NE(std::string(E.what()).find("Duct"), std::string::npos) << E.what();
  }
  EXPECT_EQ(I, 7);
}

TEST(ModelComponentBase, OKRefusesNameOrIDOfAnotherComponent) {
  TBaseModel B;
  TBaseForm& HPC = B.AddBase("HPC");
  TBaseForm& LPC = B.AddBase("LPC");
  HPC.ID().SetText("hp");

  LPC.SetCompNameText("hpc");  // names compare without case
  EXPECT_FALSE(LPC.CloseWith(mrOk));
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(B.Msgs->Messages()[0].Text,
            "Component name \"hpc\" already used by other component.\r\nPlease adapt component "
            "model name.");
  EXPECT_EQ(LPC.ActiveControl(), &LPC.CompName());

  LPC.SetCompNameText("LPC");
  LPC.ID().SetText(" HP ");
  EXPECT_FALSE(LPC.CloseWith(mrOk));
  EXPECT_EQ(B.Msgs->Messages().back().Text,
            "Component ID \"HP\" already used by other component.\r\nPlease adapt component "
            "model ID.");
  EXPECT_EQ(LPC.ActiveControl(), &LPC.ID());

  LPC.ID().SetText(" ");  // a blank ID is never a duplicate
  HPC.ID().SetText(" ");
  EXPECT_TRUE(LPC.CloseWith(mrOk));
}

// Changing a design input of a component already calculated in an off-design case asks whether
// to reset; Cancel goes back to the dialog, OK makes the component uncalculated.
TEST(ModelComponentBase, DesignInputChangedInOffDesignCaseAsks) {
  TBaseModel B;
  TBaseForm& F = B.AddBase("Duct");
  B.Focus("Steady-State");
  THeadlessFormPresenter Presenter;
  SetFormPresenter(&Presenter);
  Presenter.OnShow = [&](TFieldForm&) { F.Wdes->SetValue(12); };

  F.ComponentCalcMode = cmSteadyState;
  B.Msgs->QueueAnswer(mrCancel);
  EXPECT_EQ(F.ShowModal(), mrCancel);  // stayed open, then the presenter cancelled it
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(B.Msgs->Messages()[0].HelpCtx, 81326);
  EXPECT_NE(B.Msgs->Messages()[0].Text.find("Press Cancel to go back to Duct edit form."),
            std::string::npos);
  EXPECT_EQ(F.ComponentCalcMode, cmSteadyState);
  EXPECT_EQ(F.Wdes->Value(), 0);  // cancelled edit restored

  EXPECT_EQ(F.ShowModal(), mrOk);  // the default answer is OK
  EXPECT_EQ(F.ComponentCalcMode, cmNone);
  EXPECT_EQ(F.Wdes->Value(), 12);

  // No question for an off-design change, nor in a design case.
  Presenter.OnShow = [&](TFieldForm&) { F.Wod->SetValue(3); };
  F.ComponentCalcMode = cmSteadyState;
  B.Msgs->Clear();
  EXPECT_EQ(F.ShowModal(), mrOk);
  EXPECT_TRUE(B.Msgs->Messages().empty());
  SetFormPresenter(nullptr);
}

class TUnitsFlightConditions : public IFlightConditions {
 public:
  int SetUnitsCalls = 0;
  TAmbConditions Amb;
  bool CalcInit() override { return true; }
  bool SetAmbConditions(TCalcMode, double) override { return true; }
  void ResetToDesign() override {}
  const TAmbConditions& AmbConditions() const override { return Amb; }
  const TAmbConditions& DesignAmbConditions() const override { return Amb; }
  void SetUnits() override { ++SetUnitsCalls; }
};

TEST(ModelComponentBase, UnitsFollowTheModelOrTheComponentsChoice) {
  TBaseModel B;
  TUnitsFlightConditions Fly;
  B.M.FlightConditions = &Fly;
  TBaseForm& AsModel = B.AddBase("A");
  TBaseForm& Imperial = B.AddBase("B");
  TBaseForm& SI = B.AddBase("C");
  for (TBaseForm* F : {&AsModel, &Imperial, &SI}) F->Wod->SetParType(ptMassflow);
  Imperial.CompUnitsCBoxFld().SetItemIndex(2);
  Imperial.CompUnitsCBoxFld().Change();  // the user's choice takes effect at once
  EXPECT_EQ(Imperial.Wod->UnitSystem(), usImperial);
  EXPECT_EQ(AsModel.Wod->UnitSystem(), usSI);
  SI.CompUnitsCBoxFld().SetItemIndex(1);
  B.M.Options.ModelUnitSystem = usImperial;
  B.M.ResetAllUnits();
  EXPECT_EQ(Fly.SetUnitsCalls, 1);
  EXPECT_EQ(AsModel.Wod->UnitSystem(), usImperial);
  EXPECT_EQ(Imperial.Wod->UnitSystem(), usImperial);
  EXPECT_EQ(SI.Wod->UnitSystem(), usSI);
}

TEST(ModelComponentBase, DeprecatedComponentWarnsOnce) {
  TBaseModel B;
  TBaseForm& F = B.AddBase("Old");
  F.Owner()->DeprecatedComp = true;
  F.AfterLoad();  // no replacement named: no warning
  EXPECT_TRUE(B.Msgs->Messages().empty());
  F.DeprecatedCompString = "the new duct";
  F.AfterLoad();
  F.AfterLoad();
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(B.Msgs->Messages()[0].Text,
            "Nr. 0 Component: Old is a deprecated component!\r\nRecommended to use the new duct");
  EXPECT_EQ(B.Msgs->Messages()[0].HelpCtx, 335000);
  EXPECT_EQ(F.Caption(), "Vyn component form  -  DEPRECATED COMPONENT!");
  EXPECT_TRUE(F.DeprecatedCompLabel().Visible());
}

TEST(ModelComponentBase, ChangedInputIsOfferedToChildConfigurations) {
  TBaseModel B;
  TBaseForm& F = B.AddBase("HPC");
  TXmlNode CompForm =
      B.Tree.Config().NodeNew("Components").NodeNew("TVyncomp").NodeNew("CompForm");
  CompForm.Parent().SetAttribute("ID", "HPC");
  F.Wod->SetValue(1);
  F.WriteToXML(CompForm);  // stored as it is: nothing changed

  std::vector<std::string> Asked;
  B.M.OnHasInheritedNodesInChildCfgs = [&](TVynXmlNode Cfg, const std::string& Path) {
    EXPECT_EQ(Cfg, B.Tree.Config());
    Asked.push_back(Path);
    return true;
  };
  int Deleted = 0;
  B.M.OnDeleteInheritedNodesInChildCfgs = [&](TFieldForm* Sender, TVynXmlNode, int&,
                                              const std::string&, const std::string& CompID,
                                              const std::string& NumFldID, const std::string&) {
    EXPECT_EQ(Sender, &F);
    EXPECT_EQ(CompID, F.IDstr());
    EXPECT_EQ(NumFldID, "Wod");
    ++Deleted;
  };
  F.WriteToXML(CompForm);
  EXPECT_TRUE(Asked.empty());
  F.Wod->SetValue(2);
  F.WriteToXML(CompForm);
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0], "/Components/TVyncomp:HPC/CompForm/INumFld:Wod");
  EXPECT_EQ(Deleted, 1);
  EXPECT_EQ(F.GetNumFldCfgXmlPath(*F.Wod), Asked[0]);
  // Not while loading, not with the project option off, not after No to All.
  for (int Case = 0; Case < 3; ++Case) {
    B.M.Loading = Case == 0;
    B.M.Options.PropChangesToChilds = Case != 1;
    B.M.LastConfirmPropChangesAnswer = Case == 2 ? mrNoToAll : mrNone;
    F.Wod->SetValue(10 + Case);
    F.WriteToXML(CompForm);
  }
  EXPECT_EQ(Deleted, 1);
}

TEST(ModelComponentBase, NumericFieldLookUpInTheModel) {
  TBaseModel B;
  TBaseForm& Asker = B.AddBase("Ctrl");
  B.AddBase("HPC");
  TFieldForm* Form = nullptr;
  struct TRow {
    const char* Comp;
    const char* Field;
    bool Found;
    const char* Message;
  } Rows[] = {
      {"HPC", "Wod", true, ""},
      {" ", "Wod", false, ""},
      {"HPC", "", false, ""},
      {"LPC", "Wod", false, "Nr. 0 Component: Ctrl cannot find input form: LPC"},
      {"HPC", "Wnone", false, "Nr. 0 Component: Ctrl cannot find input field Wnone in Nr. 0 "
                              "Component: HPC"},
      {"HPC", "Kind", false, "Input field Kind not of class TNumFld in Nr. 0 Component: HPC"},
      {"Ambient Conditions", "Zp", true, ""},  // the model's flight conditions
  };
  for (const TRow& R : Rows) {
    B.Msgs->Clear();
    TNumFld* N = Asker.GetNumFldFromModelForm(R.Comp, R.Field, Form);
    EXPECT_EQ(N != nullptr, R.Found) << R.Comp << "." << R.Field;
    const std::string Shown = B.Msgs->Messages().empty() ? "" : B.Msgs->Messages()[0].Text;
    EXPECT_EQ(Shown, R.Message);
  }
  EXPECT_EQ(Asker.GetNumFldTitleFromName("HPC", "Wdes"), "Wdes");
}

TEST(ModelComponentBase, InputListForCaseControls) {
  TBaseModel B;
  TBaseForm& F = B.AddBase("Duct");
  F.Wdes->SetTag(TagDPCaseInput);
  F.Wod->SetTag(TagODCaseInput);
  F.Fixed->SetTag(TagODCaseInput);
  F.Wod->EditLabel().Caption = "Flow\r\nrate";
  TInputNumFldList L;
  B.Focus("Steady-State");  // design input is locked off-design
  ASSERT_EQ(F.GetInputNumFldList(L, false), 2);
  EXPECT_EQ(L[0].Text, "Fixed");  // sorted
  EXPECT_EQ(L[1].Text, "Wod");
  EXPECT_EQ(L[1].Fld, F.Wod);
  F.Fixed->SetReadOnly(true);
  ASSERT_EQ(F.GetInputNumFldList(L, true), 1);
  EXPECT_EQ(L[0].Text, "Flow  rate");
  B.Focus("Design");
  ASSERT_EQ(F.GetInputNumFldList(L, false), 1);
  EXPECT_EQ(L[0].Text, "Wdes");
  B.Focus("");  // a configuration: every input that is not case input
  F.Wdes->SetTag(0);
  EXPECT_EQ(F.GetInputNumFldList(L, false), 0);  // tag 0 only when asked for
}

TEST(ModelComponentBase, CalcInitPreparesMapsWhenOffDesignMapsAreNeeded) {
  TBaseModel B;
  TBaseForm& F = B.AddBase("Duct");
  B.Focus("Design");
  ASSERT_TRUE(F.CalcInit());
  EXPECT_EQ(F.InitMapsCalls, 0);
  B.M.Options.CalcMapSFsinDPcases = true;
  ASSERT_TRUE(F.CalcInit());
  EXPECT_EQ(F.InitMapsCalls, 1);
  B.M.Options.CalcMapSFsinDPcases = false;
  B.Focus("Transient");
  F.MapsOk = false;
  EXPECT_FALSE(F.CalcInit());
  F.MapsThrow = true;
  EXPECT_FALSE(F.CalcInit());
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(B.Msgs->Messages()[0].HelpCtx, 81216);
  EXPECT_EQ(B.Msgs->Messages()[0].Text,
            "Exception in InitMaps method\r\nNr. 0 Component: Duct\r\nmap file gone");
}

TEST(ModelServices, InitMapsAndResetAllUnitsInPanelOrder) {
  TBaseModel B;
  TBaseForm& A = B.AddBase("A");
  TBaseForm& C = B.AddBase("C");
  B.Add("Plain", "TTestForm", {}, ctNoLink);  // not a model component: skipped
  EXPECT_TRUE(B.M.InitMaps());
  A.MapsOk = false;
  EXPECT_FALSE(B.M.InitMaps());
  EXPECT_EQ(A.InitMapsCalls, 2);
  EXPECT_EQ(C.InitMapsCalls, 1);  // the first failure ends the walk
}

TEST(ModelServices, ResetODinputToDPEnforcesTheResetForTheDesignPoint) {
  TTableFolders Folders;
  TBaseModel B;
  B.Add("Inlet", "TTestInlet", {ltOut1});
  TBaseForm& F = B.AddBase("Duct");
  B.Focus("Steady-State");
  F.NoAutoDesResetCheckFld().SetChecked(true);
  int DesignCalcs = 0;
  F.OnCalc = [&](TCalcMode Mode) {
    if (Mode != cmDesign) return;
    ++DesignCalcs;
    EXPECT_TRUE(B.M.EnforceResetODtoDP);
    EXPECT_TRUE(B.M.ModelAutoResetToDesign());  // off-design case and option off alike
    EXPECT_FALSE(F.AutoResetToDesign());        // the component's own inhibit still counts
  };
  B.Msgs->QueueAnswer(mrCancel);
  EXPECT_FALSE(B.M.ResetODinputtoDP(true));
  EXPECT_EQ(DesignCalcs, 0);
  EXPECT_EQ(B.Msgs->Messages()[0].Text,
            "Are you sure you want to reset all OD input to DP values?\r\n(Note that all single "
            "point OD input will be lost)");
  B.M.ResetODinputtoDPactionExecute();
  EXPECT_GT(DesignCalcs, 0);
  EXPECT_EQ(B.M.CalcMode, cmSteadyState);  // the design point was computed
  EXPECT_TRUE(B.M.OutputDataModule->StStOutputTable.IsEmpty());  // without a row
  EXPECT_FALSE(B.M.EnforceResetODtoDP);
}

TEST(ModelServices, CaseQueries) {
  TBaseModel B;
  struct TRow {
    const char* Mode;  // "" : the configuration
    bool IsCase, IsConfig, Series;
    TSimulationType Sim;
    bool NeedODmaps;
  } Rows[] = {
      {"", false, true, false, stDP, false},
      {"Design", true, false, false, stDP, false},
      {"Design Series", true, false, true, stDP, false},
      {"Steady-State", true, false, false, stOD, true},
      {"St.St. Series", true, false, true, stOD, true},
      {"Transient", true, false, true, stOD, true},
  };
  for (const TRow& R : Rows) {
    B.Focus(R.Mode);
    EXPECT_EQ(B.M.IsCase(), R.IsCase) << R.Mode;
    EXPECT_EQ(B.M.IsConfig(), R.IsConfig) << R.Mode;
    EXPECT_EQ(B.M.SeriesCaseType(), R.Series) << R.Mode;
    EXPECT_EQ(B.M.SimulationType(), R.Sim) << R.Mode;
    EXPECT_EQ(B.M.NeedODmaps(), R.NeedODmaps) << R.Mode;
  }
  B.Focus("Design");
  B.M.ODinit = true;
  EXPECT_TRUE(B.M.NeedODmaps());
}

}  // namespace
}  // namespace vyn::modeltest
