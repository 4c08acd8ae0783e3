// A design point brings the off-design inputs the reference model cannot take to their design
// values: a geared fan (design gear ratio 1/3) built as the windows build it, the general option
// "Auto reset OD input to DP" off as a new project has it. Its reference model's steady state
// right after its design point reproduces it, a series case added after an off-design run runs,
// and a case with a gear ratio of its own runs at it. The geared spool's speed reads in percent of
// its own design speed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "components/turbo/turbcomp.h"
#include "examples/exampleparts.h"
#include "examples/turbofan.h"
#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "numfields/storedvalues.h"
#include "runfixture.h"
#include "sweepengines.h"

namespace vyn::apptest {
namespace {

using D = examples::TTurbofanDesign;
constexpr double DesignGearRatio = 1.0 / 3;

// The example turbofan as a person builds it in the windows of a new project: design data only,
// with the fan geared down to a third of its spool's speed, and the design fuel flow typed as
// the reference model's off-design fuel flow (a field the reference model takes). The off-design
// inputs only a case takes (gear ratio, inlet ram recovery, combustor efficiency and fuel) hold
// what a new component holds. The fuel control has a series table ready for a series case.
TExampleProject GearedTurbofan() {
  TExampleProject P = examples::SeparateFlowTurbofan();
  std::erase_if(P.Values, [](const TExampleValue& V) {
    return (V.Component == "Inlet" && V.Field == "RRuser") ||
           (V.Component == "Combustor" && (V.Field == "ETAuser" || V.Field == "Tfuel"));
  });
  for (TExampleValue& V : P.Values)
    if (V.Component == "LPT" && V.Field == "Ndes") V.Value = D::Nlp / DesignGearRatio;
  P.Values.push_back({"Fan", "DesGearRatioNumFld", DesignGearRatio});
  P.Values.push_back({"FuelCtrl", "Input1des", D::Wf});
  P.Grids.push_back({"FuelCtrl", "TransGrid", {}, {{1, D::Wf}, {2, 0.9 * D::Wf}}});
  P.Values.insert(P.Values.end(), {{"Transient Options", "dtdef", 1},
                                   {"Transient Options", "dtoutput", 0},
                                   {"Transient Options", "tstartdef", 1},
                                   {"Transient Options", "AlwaysDefStartTimeCheckFld", 1},
                                   {"Transient Options", "ShowStartTimeDlgCheckFld", 0}});
  P.Cases.clear();
  P.OpenCase.clear();
  return P;
}

class DesignReset : public TRunFixture {
 protected:
  void Open(const TExampleProject& Project = GearedTurbofan()) {
    const fs::path File = Own.Dir / "geared.xml";
    {
      TModelform Writer;
      ASSERT_EQ(WriteExampleProject(Writer, Project, File.string()), "");
    }
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
    ASSERT_FALSE(M.GenOptions->AutoDesReset->Checked());
    ASSERT_EQ(GearRatio().Value(), 1);
  }
  TNumFld& GearRatio() { return NumField(M, "Fan", "GearRatioNumFld"); }
  // The fan's speed over its spool's in the last point.
  double FanOverShaft() {
    const auto& Fan = Form<TTurbcompform>(M, "Fan");
    return Fan.N / Fan.Shaft->Nt;
  }
  bool Ran(const std::function<void()>& Run) {
    M.SetSimerror(seNone);
    M.LastErrorMessage.clear();
    Run();
    return M.SimError() == seNone;
  }
  bool DesignPoint() { return Ran([&] { M.RunDesignActionExecute(); }); }
  bool SteadyState() { return Ran([&] { M.RunStStActionExecute(); }); }
  // A case added below the node shown (its changes saved), of the type Mode.
  void AddCase(const std::string& ID, const std::string& Mode) {
    Own.Messages->QueueAnswer(mrYes);
    Own.Messages->QueueInput(true, ID);
    ASSERT_TRUE(M.AddConfig_or_Case(true, false));
    M.EditNodeID(M.GetFocusedXmlNode(), ID);
    M.EditCaseType(M.GetFocusedXmlNode(), Mode);
  }

  TModelform M;
};

TEST_F(DesignReset, TheReferenceModelsSteadyStateAfterItsDesignPointReproducesIt) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const std::uint64_t Source = M.DesignPointSource();
  ASSERT_TRUE(DesignPoint()) << M.LastErrorMessage;
  EXPECT_EQ(M.DesignPointSource(), Source) << "the reset wrote what the design point reads";
  const std::map<std::string, double> Design = Outputs(M);
  EXPECT_NEAR(FanOverShaft(), DesignGearRatio, 1e-12);
  EXPECT_EQ(GearRatio().Value(), DesignGearRatio);
  ASSERT_TRUE(SteadyState()) << M.LastErrorMessage;
  EXPECT_NEAR(FanOverShaft(), DesignGearRatio, 1e-12);
  EXPECT_NEAR(Output(M, "FN"), Design.at("FN"), 1e-6 * Design.at("FN"));
  EXPECT_NEAR(Form<TTurbcompform>(M, "Fan").N, D::Nlp, 1e-6 * D::Nlp);
  // The design gear ratio changed: the next design point follows it, and so does its steady state.
  Type(Own, M, "Fan", "DesGearRatioNumFld", 0.25);
  Type(Own, M, "LPT", "Ndes", 4 * D::Nlp);
  ASSERT_TRUE(DesignPoint()) << M.LastErrorMessage;
  EXPECT_EQ(GearRatio().Value(), 0.25);
  ASSERT_TRUE(SteadyState()) << M.LastErrorMessage;
  EXPECT_NEAR(FanOverShaft(), 0.25, 1e-12);
  // Its window does not take the off-design gear ratio here, and says why.
  auto& Fan = Form<TTurbcompform>(M, "Fan");
  EXPECT_FALSE(Fan.ControlActiveForCfgAndCase(GearRatio(), false));
  EXPECT_NE(GearRatio().Hint().find("in the reference model and configurations every design point sets it to the "
                                    "design gear ratio"),
            std::string::npos)
      << GearRatio().Hint();
}

// The design flight conditions moved in their window (5 km, Mach 0.5): the reference model's
// off-design conditions, which it does not take, follow them at its design point.
TEST_F(DesignReset, TheReferenceModelFliesOffDesignWhereItWasDesigned) {
  ASSERT_NO_FATAL_FAILURE(Open());
  TFormFlyCon& F = *M.FlightConditionsForm;
  Own.Presenter.OnShow = [&](TFieldForm&) {
    dynamic_cast<TNumFld&>(*F.FindNumFld("Zpdes")).SetValue(5000);
    dynamic_cast<TNumFld&>(*F.FindNumFld("Machdes")).SetValue(0.5);
  };
  ASSERT_TRUE(M.EditFlightConditions(""));
  Own.Presenter.OnShow = nullptr;
  const std::uint64_t Source = M.DesignPointSource();
  ASSERT_TRUE(DesignPoint()) << M.LastErrorMessage;
  // What the reset wrote is off-design input: the next run keeps this design point.
  EXPECT_EQ(M.DesignPointSource(), Source);
  const double FN = Output(M, "FN");
  EXPECT_EQ(dynamic_cast<TNumFld&>(*F.FindNumFld("Zp")).Value(), 5000);
  ASSERT_TRUE(SteadyState()) << M.LastErrorMessage;
  EXPECT_NEAR(Output(M, "FN"), FN, 1e-6 * std::abs(FN));
}

// The fan's spool turns three times as fast as the fan: at the design speeds it reads 100 % of
// its own design speed (the fan's design speed over the design gear ratio), corrected too, and a
// rotor speed control that holds it at 100 % (the fuel flow free) holds the design speeds.
TEST_F(DesignReset, AGearedShaftReadsItsOwnPercentSpeed) {
  TExampleProject P = GearedTurbofan();
  P.Components.push_back({"TRotorSpeedCtrlForm", "SpeedCtrl", 0, 600, "", {}});
  P.Texts.push_back({"SpeedCtrl", "ShaftID", "1"});
  P.Values.insert(P.Values.end(), {{"SpeedCtrl", "ModelOpt", 1},
                                   {"SpeedCtrl", "Input1", 100},
                                   {"SpeedCtrl", "ActiveCheckFld", 1},
                                   {"FuelCtrl", "InputStateOpt", 1}});
  ASSERT_NO_FATAL_FAILURE(Open(P));
  ASSERT_TRUE(DesignPoint()) << M.LastErrorMessage;
  const auto& Fan = Form<TTurbcompform>(M, "Fan");
  const TShaft& Spool = *Fan.Shaft;
  ASSERT_EQ(&Spool, Form<TTurbcompform>(M, "LPT").Shaft);
  const double SpoolDesign = D::Nlp / DesignGearRatio;
  EXPECT_NEAR(Spool.Nt, SpoolDesign, 1e-9 * SpoolDesign);
  EXPECT_NEAR(Spool.Ntdes, SpoolDesign, 1e-9 * SpoolDesign);
  EXPECT_NEAR(Spool.Nperc, 100, 1e-9);
  EXPECT_NEAR(Spool.Ncperc, 100, 1e-9);
  EXPECT_NEAR(Fan.Nperc, 100, 1e-9);  // the fan's own, of its own design speed

  ASSERT_TRUE(SteadyState()) << M.LastErrorMessage;
  EXPECT_NEAR(Spool.Nperc, 100, 1e-4);
  EXPECT_NEAR(Fan.N, D::Nlp, 1e-4 * D::Nlp);
  EXPECT_NEAR(Spool.Nt, SpoolDesign, 1e-4 * SpoolDesign);
}

// The components on one shaft give it different design speeds (a design speed over its design gear
// ratio): the design point fails, naming the shaft's components and their speeds. A shaft turns at
// one speed; the first component bound gave it its speed and the other's was ignored, so that its
// speed, torque and power disagreed (the turbojet's turbine at 10 000 rpm reported a torque
// computed at the compressor's 16 540).
TEST_F(DesignReset, ComponentsThatDisagreeOnTheirShaftsDesignSpeedFailTheDesignPoint) {
  struct TCase {
    const char* What;
    std::function<void()> Open;
    const char *First, *Second;
    double FirstRpm, SecondRpm;
  };
  const TCase Cases[] = {
      {"the turbojet's turbine designed at 10 000 rpm",
       [&] {
         ASSERT_TRUE(M.OpenProjectFile((Examples / "turbojet.xml").string())) << M.LastLoadError;
         ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode()));
         Type(Own, M, "Turbine", "Ndes", 10000);
       },
       "Compressor", "Turbine", 16540, 10000},
      {"the geared fan's turbine left at the fan's design speed",
       [&] {
         TExampleProject P = GearedTurbofan();
         for (TExampleValue& V : P.Values)
           if (V.Component == "LPT" && V.Field == "Ndes") V.Value = D::Nlp;
         Open(P);
       },
       "Fan", "LPT", D::Nlp / DesignGearRatio, D::Nlp}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    ASSERT_NO_FATAL_FAILURE(C.Open());
    Own.Messages->Clear();
    EXPECT_FALSE(DesignPoint()) << "the design point ran with success";
    std::string Said = M.LastErrorMessage;
    for (const auto& R : Own.Messages->Messages()) Said += "\n" + R.Text;
    for (const std::string& Named :
         {std::string(C.First), std::string(C.Second), FloatToStr(C.FirstRpm) + " rpm",
          FloatToStr(C.SecondRpm) + " rpm"})
      EXPECT_NE(Said.find(Named), std::string::npos) << Named << " not named in:\n" << Said;
  }
}

// What each turbomachine reports agrees with itself: torque x speed = power (P = TQ w,
// w = 2 pi N / 60), also behind a gear, where its shaft turns at another speed (the turbine's
// torque was its power over the shaft's speed).
TEST_F(DesignReset, EveryTurbomachinesTorqueTimesItsSpeedIsItsPower) {
  TExampleProject P = GearedTurbofan();
  // The low-pressure turbine geared too: twice its spool's speed.
  for (TExampleValue& V : P.Values)
    if (V.Component == "LPT" && V.Field == "Ndes") V.Value = 2 * D::Nlp / DesignGearRatio;
  P.Values.push_back({"LPT", "DesGearRatioNumFld", 2});
  ASSERT_NO_FATAL_FAILURE(Open(P));
  for (const bool Design : {true, false}) {
    SCOPED_TRACE(Design ? "design point" : "steady state");
    ASSERT_TRUE(Design ? DesignPoint() : SteadyState()) << M.LastErrorMessage;
    int Machines = 0;
    for (const auto& Panel : M.ModelBox()) {
      const auto* C = dynamic_cast<const TTurbcompform*>(Panel->Compform());
      if (!C || Panel->Deleted) continue;
      ++Machines;
      const double Power = C->TQshaft * C->N * 2 * std::numbers::pi / 60;
      EXPECT_NEAR(Power, C->dHWadiab, 1e-9 * std::abs(C->dHWadiab)) << C->IDstr();
    }
    EXPECT_GE(Machines, 4);
  }
}

// A new project's controls hold the palette's 0 off design, and its first steady state fails with a
// solver message about other components: the failure names the controls still at 0 where their
// design value differs, and the command that gives them their design values.
TEST_F(DesignReset, AFailedSteadyStateNamesTheControlsStillAtTheirNewValue) {
  TExampleProject P = GearedTurbofan();
  P.Values.push_back({"FuelCtrl", "Input1", 0});
  ASSERT_NO_FATAL_FAILURE(Open(P));
  ASSERT_TRUE(DesignPoint()) << M.LastErrorMessage;
  ASSERT_EQ(NumField(M, "FuelCtrl", "Input1").Value(), 0);
  Own.Messages->Clear();
  EXPECT_FALSE(SteadyState());
  std::string Said = M.LastErrorMessage;
  for (const auto& R : Own.Messages->Messages()) Said += "\n" + R.Text;
  for (const char* Named : {"'FuelCtrl' (", "\"Reset OD to DP input\""})
    EXPECT_NE(Said.find(Named), std::string::npos) << Named << " not named in:\n" << Said;
}

TEST_F(DesignReset, ASeriesCaseAddedAfterAnOffDesignRunRuns) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(DesignPoint()) << M.LastErrorMessage;
  ASSERT_TRUE(SteadyState()) << M.LastErrorMessage;
  ASSERT_NO_FATAL_FAILURE(AddCase("Series", "St.St. Series"));
  ASSERT_EQ(M.GetCaseType(), ctpStStSeries);
  EXPECT_EQ(GearRatio().Value(), DesignGearRatio);
  Edit(Own, M, "FuelCtrl", [](TVyncompform& F) { dynamic_cast<TCtrlForm&>(F).TransEnable().SetChecked(true); });
  EXPECT_TRUE(Ran([&] { M.RunSimulationExecute(false, false, true, false); })) << M.LastErrorMessage;
  EXPECT_NEAR(FanOverShaft(), DesignGearRatio, 1e-12);
  // Saved and opened fresh, the case has the same gear ratio.
  ASSERT_TRUE(M.SaveCfg());
  ASSERT_TRUE(M.SaveProject(false));
  TModelform Fresh;
  ASSERT_TRUE(Fresh.OpenProjectFile(M.ProjectFileName)) << Fresh.LastLoadError;
  ASSERT_TRUE(SelectCase(Fresh, "Series")) << Fresh.LastLoadError;
  EXPECT_EQ(NumField(Fresh, "Fan", "GearRatioNumFld").Value(), DesignGearRatio);
}

TEST_F(DesignReset, ACaseWithAGearRatioOfItsOwnRunsAtIt) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(DesignPoint()) << M.LastErrorMessage;
  ASSERT_NO_FATAL_FAILURE(AddCase("Own", "Steady-State"));
  const double Own_ = 0.34;
  Type(Own, M, "Fan", "GearRatioNumFld", Own_);
  ASSERT_TRUE(Ran([&] { M.RunSimulationExecute(false, false, true, false); })) << M.LastErrorMessage;
  EXPECT_NEAR(FanOverShaft(), Own_, 1e-12);
  EXPECT_EQ(GearRatio().Value(), Own_);
  // The reference model's design point once more, then the case again: it keeps its own.
  ASSERT_TRUE(M.SaveCfg());
  ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode()));
  ASSERT_TRUE(DesignPoint()) << M.LastErrorMessage;
  EXPECT_FALSE(M.Modified) << "the reset is no change of the user's";
  ASSERT_TRUE(SelectCase(M, "Own")) << M.LastLoadError;
  EXPECT_EQ(GearRatio().Value(), Own_);
  ASSERT_TRUE(Ran([&] { M.RunSimulationExecute(false, false, true, false); })) << M.LastErrorMessage;
  EXPECT_NEAR(FanOverShaft(), Own_, 1e-12);
}

// Every window of every palette class, in the reference model and in every case of the engines
// that place them: a field the user can change there (enabled, with every container above it) is
// one its node lets the user edit. What a window switches on its own (a field of a fuel type or
// of a water injection option, a map option) never opens a field the node locks: the reference
// model's design point sets such an off-design input to its design value, so a value typed there
// would be overwritten unseen.
TEST_F(DesignReset, NoWindowOpensAFieldItsNodeLocks) {
  const fs::path File = Own.Dir / "engine.xml";
  int Windows = 0;
  for (const TEngine& E : Engines()) {
    SCOPED_TRACE(E.Name);
    {
      TModelform Writer;
      TExampleProject P = E.Describe();
      P.OpenCase.clear();
      ASSERT_EQ(WriteExampleProject(Writer, P, File.string()), "");
    }
    TModelform Model;
    ASSERT_TRUE(Model.OpenProjectFile(File.string())) << Model.LastLoadError;
    std::vector<TVynXmlNode> Nodes = CaseNodes(Model);
    Nodes.insert(Nodes.begin(), Model.RefModelNode());
    for (const TVynXmlNode& N : Nodes) {
      ASSERT_TRUE(Model.SelectXmlNode(N)) << Model.LastLoadError;
      SCOPED_TRACE(N == Model.RefModelNode() ? std::string("reference model")
                                             : "case " + N.AttributeByName("ID"));
      for (const auto& P : Model.ModelBox()) {
        auto* F = dynamic_cast<TVynmodelcompform*>(P->Compform());
        if (!F || P->Deleted || !E.Sweeps(F->CompNameText())) continue;
        ++Windows;
        EXPECT_TRUE(InWindow(Model, Own.Presenter, *F, P.get(), [&](TFieldForm&) {
          ForEachStoredField(*F, [&](TControlBase& C, const std::string& ID) {
            EXPECT_TRUE(!UserCanChange(C) || F->ControlActiveForCfgAndCase(C, true))
                << F->CompNameText() << " " << ID;
          });
        })) << F->CompNameText() << ": OK refused on the window as found";
      }
      auto& Flight = *Model.FlightConditionsForm;
      EXPECT_TRUE(InWindow(Model, Own.Presenter, Flight, nullptr, [&](TFieldForm&) {
        ForEachStoredField(Flight, [&](TControlBase& C, const std::string& ID) {
          EXPECT_TRUE(!UserCanChange(C) || Flight.ControlActiveForCfgAndCase(C, true))
              << "flight conditions " << ID;
        });
      })) << "flight conditions: OK refused on the window as found";
    }
  }
  EXPECT_GT(Windows, 100);
}

}  // namespace
}  // namespace vyn::apptest
