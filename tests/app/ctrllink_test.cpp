// Every control of the palette that sits on a control link, placed on every component of the
// palette that reads a control on its control input: the run starts and a change of the control's
// input moves the steady state, or the run fails naming the control. A control of a kind the
// component does not read ran with success and moved nothing (a fuel control on a variable
// nozzle gave the fixed-nozzle engine): the run's start refuses it naming the control, the
// component and what the component reads.
//
// Each component is taken in an engine of the sweeps that places a control on it (its home), or in
// one of the two below where none does; the control there is replaced by each linkable class in
// turn, given the settings the sweeps give that class where they place it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "model/project/compcatalogue.h"
#include "model/project/complib.h"
#include "numfields/units.h"
#include "runfixture.h"
#include "sweepengines.h"

namespace vyn::apptest {
namespace {

// The turbojet's turbine with its blades under a variable geometry control.
TExampleProject TurbineVaneControl() {
  TExampleProject P = TurbojetVariant("TurbineVaneControl");
  P.Controls.push_back({"TVGControlForm", "VGCtrl", "Turbine"});
  P.Values.insert(P.Values.end(), {{"Turbine", "ApplyVarGeomSchedule", 1},
                                   {"Turbine", "VarGeomExternalControl", 1},
                                   {"Turbine", "VGetaeffect", -0.01},
                                   {"VGCtrl", "Input1", 0}});
  return P;
}

// The lift fan engine of the sweeps with its fan's nozzle variable, under a nozzle control.
TExampleProject LiftFanNozzleControl(const TEngine& LiftFan) {
  TExampleProject P = LiftFan.Describe();
  P.ProjectName = "LiftFanNozzleControl";
  P.Controls.push_back({"TNozzleCtrlForm", "LFNozzCtrl", "LFNozzle"});
  P.Values.insert(P.Values.end(), {{"LFNozzle", "ModelOpt", 1}, {"LFNozzCtrl", "Input1", 1}});
  return P;
}

// The palette's classes by what they link: components with a control input, controls with a
// control output.
struct TLinkClasses {
  std::vector<std::string> Readers, Controls;
};
TLinkClasses PaletteLinkClasses() {
  TLinkClasses R;
  for (const std::string& Name : VyncompformRegistry().Names()) {
    const TVyncomp* Panel = ComponentPalette().FindPanel(Name);
    if (IsBaseFormClass(Name) || !Panel) continue;
    if (Panel->GetLink(ltCtrlin)) R.Readers.push_back(Name);
    if (Panel->GetLink(ltCtrlout)) R.Controls.push_back(Name);
  }
  return R;
}

// A control placed on a component in an engine.
struct TPlacement {
  TEngine Engine;
  std::string Control, ControlClass, Component, ComponentClass;
};

std::string ClassOf(const TExampleProject& P, const std::string& Component) {
  for (const TExampleComponent& C : P.Components)
    if (C.Name == Component) return LowerCase(C.FormClassName);
  return {};
}

// Every control the engines place on a control input, engine by engine.
std::vector<TPlacement> Placements(const std::vector<TEngine>& Engines) {
  std::vector<TPlacement> R;
  for (const TEngine& E : Engines) {
    const TExampleProject P = E.Describe();
    for (const TExampleControl& C : P.Controls)
      R.push_back({E, C.Name, LowerCase(C.FormClassName), C.Component, ClassOf(P, C.Component)});
  }
  return R;
}

// P with its control Name replaced by one of Class, given what Donor gives its own control of that
// class (nothing of the one replaced).
void Replace(TExampleProject& P, const std::string& Name, const std::string& Class,
             const TExampleProject* Donor, const std::string& DonorName) {
  for (TExampleControl& C : P.Controls)
    if (C.Name == Name) C.FormClassName = Class;
  const auto Own = [&](const auto& X) { return X.Component == Name; };
  std::erase_if(P.Values, Own);
  std::erase_if(P.Texts, Own);
  std::erase_if(P.Grids, Own);
  for (TExampleCase& C : P.Cases) std::erase_if(C.Values, Own);
  if (!Donor) return;
  for (TExampleValue V : Donor->Values)
    if (V.Component == DonorName) P.Values.push_back({Name, V.Field, V.Value});
  for (const TExampleText& T : Donor->Texts)
    if (T.Component == DonorName) P.Texts.push_back({Name, T.Field, T.Text});
  for (TExampleGrid G : Donor->Grids)
    if (G.Component == DonorName) {
      G.Component = Name;
      P.Grids.push_back(G);
    }
}

// The engines of the sweeps and the two above; the controls they place on control inputs, and
// where each linkable class is given its settings.
struct THomes {
  std::vector<TEngine> Engines = apptest::Engines();
  std::vector<TPlacement> Donors = Placements(Engines);
  std::vector<TPlacement> Homes;
  THomes() {
    const auto LiftFan = std::find_if(Engines.begin(), Engines.end(),
                                      [](const TEngine& E) { return E.Name == "lift fan"; });
    if (LiftFan != Engines.end())
      Engines.push_back(
          {"lift fan nozzle control", [E = *LiftFan] { return LiftFanNozzleControl(E); }, "DP"});
    Engines.push_back({"turbine vane control", TurbineVaneControl, "DP"});
    Homes = Placements(Engines);
  }
};

// The placements that ran with success and moved nothing: a manual fuel control, a variable
// geometry control, a back pressure control or a fuel mixer on a variable nozzle; a fuel control,
// a nozzle control, a fuel mixer or a variable geometry control on a back pressure nozzle under
// its external pressure controller. The run's start refuses them.
bool Refused(const std::string& Control, const std::string& ComponentClass) {
  static const std::map<std::string, std::vector<std::string>> Refusals = {
      {"texhnozzleform",
       {"tfuelctrlform", "tvgcontrolform", "tbackpressexhctrlform", "tfuelmixerform"}},
      {"tpresexhnozzleform",
       {"tfuelctrlform", "tnozzlectrlform", "tfuelmixerform", "tvgcontrolform"}}};
  const auto It = Refusals.find(ComponentClass);
  return It != Refusals.end() &&
         std::count(It->second.begin(), It->second.end(), LowerCase(Control)) > 0;
}

// Whether the user can type into Field in Ctrl's window as it shows in M's case.
bool UserCanChangeInWindow(TModelform& M, THeadlessFormPresenter& Presenter, TCtrlForm& Ctrl,
                           TControlBase& Field) {
  bool Can = false;
  Presenter.OnShow = [&](TFieldForm&) { Can = UserCanChange(Field); };
  Presenter.QueueAnswer(mrCancel);
  M.EditComp(*Ctrl.Owner());
  Presenter.OnShow = nullptr;
  return Can;
}

// An input beside X that the engine still holds a steady state at.
double Beside(double X) { return std::abs(X) < 1e-12 ? 1.0 : X * 0.99; }

class ControlLinks : public TRunFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  std::string Said(const TModelform& M) {
    std::string S = M.LastErrorMessage;
    for (const auto& R : Own.Messages->Messages()) S += "\n" + R.Text;
    return S;
  }
  bool SteadyState(TModelform& M) {
    Own.Messages->Clear();
    M.LastErrorMessage.clear();
    M.SetSimerror(seNone);
    return M.CalcSteadyState(false, false) && M.SimError() == seNone;
  }
};

TEST(ControlLinkClasses, ThePaletteLinksControlsToComponents) {
  InitKernel();
  RegisterAllClasses();
  const TLinkClasses Classes = PaletteLinkClasses();
  EXPECT_GT(Classes.Readers.size(), 10u);
  EXPECT_GT(Classes.Controls.size(), 10u);
}

TEST_P(ControlLinks, AControlMovesTheComponentOnItsLinkOrTheRunRefusesToStart) {
  const std::string& Reader = GetParam();
  const THomes H;
  const auto Home = std::find_if(H.Homes.begin(), H.Homes.end(), [&](const TPlacement& P) {
    return P.ComponentClass == LowerCase(Reader);
  });
  ASSERT_NE(Home, H.Homes.end()) << "no engine places a control on a " << Reader;
  for (const std::string& Control : PaletteLinkClasses().Controls) {
    SCOPED_TRACE(Control + " on " + Home->Component + " of " + Home->Engine.Name);
    TExampleProject P = Home->Engine.Describe();
    if (LowerCase(Control) != Home->ControlClass) {
      const auto Donor = std::find_if(H.Donors.begin(), H.Donors.end(), [&](const TPlacement& D) {
        return D.ControlClass == LowerCase(Control);
      });
      const bool Given = Donor != H.Donors.end();
      const TExampleProject DonorProject = Given ? Donor->Engine.Describe() : TExampleProject{};
      Replace(P, Home->Control, Control, Given ? &DonorProject : nullptr,
              Given ? Donor->Control : "");
    }
    P.OpenCase.clear();
    const std::string File = (Own.Dir / "engine.xml").string();
    {
      TModelform W;
      ASSERT_EQ(WriteExampleProject(W, P, File), "");
    }
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError;
    ASSERT_TRUE(SelectCase(M, Home->Engine.DesignCase));
    auto* Ctrl = dynamic_cast<TCtrlForm*>(M.FindVyncompform(Home->Control));
    const TVyncompform* Comp = M.FindVyncompform(Home->Component);
    ASSERT_TRUE(Ctrl && Comp);
    Own.Messages->Clear();
    M.SetSimerror(seNone);
    const bool Ran = M.CalcDesign("Design Point", false, false, true) && M.SimError() == seNone &&
                     SteadyState(M);
    const std::string S = Said(M);
    const bool NamesBoth = S.find(Ctrl->IDstr()) != std::string::npos &&
                           S.find(Comp->IDstr()) != std::string::npos &&
                           S.find(" reads ") != std::string::npos;
    if (Refused(Control, Home->ComponentClass)) {
      EXPECT_FALSE(Ran) << "a control the component does not read ran";
      EXPECT_TRUE(NamesBoth) << "refused without naming both and what is read:\n" << S;
      continue;
    }
    if (!Ran) {
      // A control of a kind the component reads that misses a partner of its own in this
      // engine (a governor its shaft, a nozzle position control its governor) fails naming
      // itself.
      EXPECT_TRUE(S.find(Ctrl->IDstr()) != std::string::npos ||
                  S.find(" " + Ctrl->ID().Text()) != std::string::npos)
          << "the run failed:\n"
          << S;
      continue;
    }
    // A clutch's engagement acts in a steady state as a switch that the lift fan's speed needs on:
    // it runs, read by the fan.
    if (Ctrl->ClassName() == "TSTOVLClutchForm") continue;
    // Typed in the control's window, as the user types it (its handlers run), then OK. A design
    // case may not offer the off-design input: the reference model does. A field no window
    // offers is set as a run's input would be.
    bool Typing = UserCanChangeInWindow(M, Own.Presenter, *Ctrl, Ctrl->Input1());
    if (!Typing) {
      ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode()));
      Ctrl = dynamic_cast<TCtrlForm*>(M.FindVyncompform(Home->Control));
      ASSERT_TRUE(Ctrl);
      Typing = UserCanChangeInWindow(M, Own.Presenter, *Ctrl, Ctrl->Input1());
      Own.Messages->Clear();
      M.SetSimerror(seNone);
      ASSERT_TRUE(M.CalcDesign("Design Point", false, false, true) && M.SimError() == seNone &&
                  SteadyState(M))
          << Said(M);
    }
    const std::map<std::string, double> Before = Outputs(M);
    TNumFld& Input = Ctrl->Input1();
    const double Typed = Beside(Input.Value());
    const double Kept = 1e-12 * std::abs(Typed);
    if (Typing) {
      // In the unit the field shows.
      const double Shown = UnScaledToScaled(Typed, Input.ParType(), Input.UnitSystem(),
                                            Input.CustomScale(), Input.ScaleOffset());
      ASSERT_TRUE(InWindow(M, Own.Presenter, *Ctrl, Ctrl->Owner(), [&](TFieldForm&) {
        Input.SetText(FloatToStr(Shown));
        Input.DoExit();
      }));
      EXPECT_NEAR(Input.Value(), Typed, Kept) << "the window's OK put back the value typed:\n"
                                              << Said(M);
    } else {
      Input.SetValue(Typed);
    }
    ASSERT_TRUE(SteadyState(M)) << Said(M);
    if (!Ctrl->RunDrives(Input)) {
      EXPECT_NEAR(Input.Value(), Typed, Kept) << "the run put back the value typed";
    }
    EXPECT_NE(Differences(Before, Outputs(M)), "") << "its input moved nothing";
  }
}

std::vector<std::string> PaletteReaders() {
  InitKernel();
  RegisterAllClasses();
  return PaletteLinkClasses().Readers;
}

INSTANTIATE_TEST_SUITE_P(EveryReader, ControlLinks, ::testing::ValuesIn(PaletteReaders()),
                         [](const auto& Info) { return Info.param; });

}  // namespace
}  // namespace vyn::apptest
