// The layers together: a small gas path of component forms on panels, prepared, ordered and
// converged by the model with the kernel's gas properties, and its panels and forms saved to a
// project file and read back into fresh objects.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/gasprops.h"
#include "kernel/xml/vynxmlnode.h"
#include "modelfixture.h"
#include "numfields/numfld.h"
#include "support/xmlnode.h"

namespace vyn::modeltest {
namespace {

// A component whose exit is a gas station the next component reads through its inlet link.
class TGasForm : public TTestForm {
 public:
  using TTestForm::TTestForm;
  TGasconditions Exit;

 protected:
  // The exit station of the component at the inlet; null when nothing calculated is linked there.
  const TGasconditions* Entry() const {
    auto* Up = dynamic_cast<TGasForm*>(OtherModelCompform(ltIn1));
    return Up && Up->Calculated ? &Up->Exit : nullptr;
  }
  // A numeric field as every model component has them: unknown names in an expression are the
  // model's global constants.
  TNumFld& NumFld(const std::string& Name, double Value) {
    TNumFld& F = Add<TNumFld>(&General(), Name);
    F.SetBounds(-1e300, 1e300);
    F.SetValue(Value);
    F.OnExprCheckVariable = [this](TCustomParser* Sender, const std::string& Name, bool& CheckOK,
                                   bool& VarIsNull) {
      double V;
      CheckOK = true;
      VarIsNull = !Model() || !Model()->GetGlobalConstantValue(Name, V);
      if (!VarIsNull) Sender->SetVar(Name, V);
    };
    return F;
  }
};

// Air at given total conditions; its flow is the solver's first state (scaled by Wdes).
class TSourceForm : public TGasForm, public IInletForm {
 public:
  explicit TSourceForm(TVyncomp* AOwner) : TGasForm(AOwner) {}
  std::string ClassName() const override { return "TSourceForm"; }
  int InletNumber() const override { return 1; }

  TNumFld& Wdes = NumFld("Wdes", 10);
  TNumFld& Tt = NumFld("Tt", 300);
  TNumFld& Pt = NumFld("Pt", 300000);
  int WState = 0;

  bool DefineStatesAndErrors(TCalcMode) override {
    Model()->AddState(WState, CompNameText(), "W/Wdes");
    return true;
  }
  bool Calc(TCalcMode Mode) override {
    TVyncompform::Calc(Mode);
    Exit.Composition = Air;
    Exit.W = Model()->State(WState) * Wdes.Value();
    Exit.Tt = Tt.Value();
    Exit.Pt = Pt.Value();
    Exit.H = FH(Exit.Tt, Exit.Composition);
    return true;
  }
};

// Heat added at constant total pressure: q J/kg, which may be an expression naming the model's
// global constants. The exit temperature is a state, the enthalpy balance its error.
class THeaterForm : public TGasForm {
 public:
  explicit THeaterForm(TVyncomp* AOwner) : TGasForm(AOwner) {}
  std::string ClassName() const override { return "THeaterForm"; }

  static constexpr double Tref = 500;  // K, the exit temperature at state 1
  TNumFld& q = NumFld("q", 0);
  int TState = 0, HError = 0;

  bool DefineStatesAndErrors(TCalcMode) override {
    Model()->AddState(TState, CompNameText(), "Tt/Tref");
    Model()->AddError(HError, CompNameText(), "energy balance");
    return true;
  }
  bool Calc(TCalcMode Mode) override {
    TVyncompform::Calc(Mode);
    const TGasconditions* In = Entry();
    if (!In) return false;
    Exit = *In;
    Exit.Tt = Model()->State(TState) * Tref;
    Exit.H = FH(Exit.Tt, Exit.Composition);
    Model()->Error(HError) = (Exit.H - In->H - q.Value()) / 1e5;
    return true;
  }
};

// A convergent nozzle of area A to Pamb: the flow it passes must be the flow that arrives.
class TNozzleForm : public TGasForm {
 public:
  explicit TNozzleForm(TVyncomp* AOwner) : TGasForm(AOwner) {}
  std::string ClassName() const override { return "TNozzleForm"; }

  TNumFld& A = NumFld("A", 0.01);
  TNumFld& Pamb = NumFld("Pamb", 100000);
  int WError = 0;
  double Mach = 0;

  bool DefineStatesAndErrors(TCalcMode) override {
    Model()->AddError(WError, CompNameText(), "nozzle flow");
    return true;
  }
  bool Calc(TCalcMode Mode) override {
    TVyncompform::Calc(Mode);
    const TGasconditions* In = Entry();
    if (!In) return false;
    double Ps, Ts, Hs, V, W, Rho;
    if (!ConvDuct(In->H, In->Pt, In->Tt, Pamb.Value(), A.Value(), 1, In->Composition, 1e-9, Ps,
                  Ts, Hs, Mach, V, W, Rho, "Nozzle"))
      return false;
    Model()->Error(WError) = (In->W - W) / In->W;
    Exit = *In;
    return true;
  }
};

void RegisterGasForms() {
  TVyncompformRegistry& R = VyncompformRegistry();
  R.RegisterClass<TSourceForm>("TSourceForm");
  R.RegisterClass<THeaterForm>("THeaterForm");
  R.RegisterClass<TNozzleForm>("TNozzleForm");
}

// Source -> line -> Heater -> Nozzle, drawn as the model panel has them: each outlet lies on the
// next inlet (the source's on the drawn line's start, the line's end on the heater's inlet),
// stations 2 and 3. Nothing is linked until the model is prepared. A constants component
// (unlinked, below them) defines X.
struct TGasPathModel {
  TModelBuilder B;
  TVyncomp *Consts, *Src, *Line, *Htr, *Noz;

  TGasPathModel() {
    InitKernel();
    RegisterGasForms();
    Consts = &B.Add("Constants", "TTestConstants", {}, ctNoLink);
    Consts->Top = 100;
    Constants().Known = "X";
    Src = &Panel("Source", "TSourceForm", 0, {}, {ltOut1, 2});
    Line = &B.Add("LineLink1", "", {}, ctLineLink);
    Line->Left = 75;
    Line->Top = 30;
    Line->Width = 100;
    Line->Height = 10;
    Line->AddLink(ltLine, 0, 0);
    Line->AddLink(ltLine, 95, 0);
    Htr = &Panel("Heater", "THeaterForm", 175, {ltIn1, 2}, {ltOut1, 3});
    Noz = &Panel("Nozzle", "TNozzleForm", 250, {ltIn1, 3}, {});
  }
  struct TPoint {
    TLinktype Type = ltNone;
    double Station = -1;
  };
  TVyncomp& Panel(const std::string& Name, const std::string& FormClass, int Left, TPoint In,
                  TPoint Out) {
    TVyncomp& P = B.Add(Name, FormClass, {});
    P.Left = Left;
    if (In.Type != ltNone) P.AddLink(In.Type, 0, 30).SetStation(In.Station);
    if (Out.Type != ltNone) P.AddLink(Out.Type, 70, 30).SetStation(Out.Station);
    return P;
  }
  TTestConstants& Constants() { return B.Form<TTestConstants>(*Consts); }
  TSourceForm& Source() { return B.Form<TSourceForm>(*Src); }
  THeaterForm& Heater() { return B.Form<THeaterForm>(*Htr); }
  TNozzleForm& Nozzle() { return B.Form<TNozzleForm>(*Noz); }
};

// Mass flow function W sqrt(R Tt) / (A Pt) of a choked ideal gas of constant gamma.
double ChokedFlowFunction(double Gamma) {
  return std::sqrt(Gamma) * std::pow(2 / (Gamma + 1), (Gamma + 1) / (2 * (Gamma - 1)));
}

// Prepares the model as a run does and defines its states and errors.
void Prepare(TGasPathModel& G) {
  TModelform& M = G.B.M;
  ASSERT_TRUE(M.Check_and_Prepare_Model(cmSteadyState, true, true));
  ASSERT_TRUE(M.CalcInit());
  ASSERT_TRUE(M.DefineStatesAndErrors(cmSteadyState, stODstates));
  ASSERT_EQ(M.Nstates, 2);
  M.Options.IterOptions.Acrcy = 1e-7;
}

TEST(Integration, GasPathConvergesToTheChokedFlowAndTheHeatBalance) {
  TGasPathModel G;
  TModelform& M = G.B.M;
  ASSERT_NO_FATAL_FAILURE(Prepare(G));
  EXPECT_EQ(G.B.Order(), "Constants Source Heater Nozzle");
  EXPECT_EQ(G.Src->Cout1, G.Htr);  // through the drawn line
  EXPECT_EQ(G.Htr->Cin1, G.Src);
  EXPECT_EQ(G.Noz->Cin1, G.Htr);
  EXPECT_EQ(G.Heater().CalcNr(), 3);

  const double R = 8314.462618 / 28.9647;  // dry air, J/(kg K)
  const double A = G.Nozzle().A.Value(), Pt = G.Source().Pt.Value();
  // Shown with thousands separators, the number is still no expression.
  G.Nozzle().Pamb.SetNumericType(ntNumber);
  ASSERT_EQ(G.Nozzle().Pamb.Text(), "100,000.00");

  // Cold: no heat, the nozzle passes the choked flow of air at 300 K, where gamma is 1.400.
  ASSERT_TRUE(M.CalcNewState(cmSteadyState, false)) << M.LastErrorMessage;
  EXPECT_NEAR(G.Heater().Exit.Tt, 300, 1e-3);
  EXPECT_GE(G.Nozzle().Mach, 0.999);
  const double Wcold = G.Source().Exit.W;
  EXPECT_NEAR(Wcold, ChokedFlowFunction(1.4) * A * Pt / std::sqrt(R * 300), 0.002 * Wcold);

  // Hot: 745.85 kJ/kg, given as 2*X with the model's constant X, takes air from 300 K to 1000 K
  // (air tables: h(300 K) = 300.19 kJ/kg, h(1000 K) = 1046.04 kJ/kg). Between 1000 K and the
  // throat (860 K) gamma averages 1.342.
  G.Constants().Value = 372925;
  G.Heater().q.SetText("2*X");
  ASSERT_DOUBLE_EQ(G.Heater().q.Value(), 745850);
  ASSERT_TRUE(M.CalcNewState(cmSteadyState, false)) << M.LastErrorMessage;
  const double Thot = G.Heater().Exit.Tt, Whot = G.Source().Exit.W;
  EXPECT_NEAR(Thot, 1000, 2);
  EXPECT_NEAR(Whot, ChokedFlowFunction(1.342) * A * Pt / std::sqrt(R * Thot), 0.005 * Whot);
  EXPECT_EQ(M.SimError(), seNone);
  EXPECT_TRUE(G.B.Msgs->Messages().empty());

  // An expression that does not compile fails the evaluation with the component named, and the
  // model keeps the converged point.
  G.Heater().q.SetText("2*");
  EXPECT_FALSE(M.CalcNewState(cmSteadyState, false));
  EXPECT_EQ(M.SimError(), seCompCalc);
  ASSERT_EQ(G.B.Msgs->Messages().size(), 1u);
  EXPECT_NE(G.B.Msgs->Messages()[0].Text.find("Component: Heater"), std::string::npos);
  EXPECT_EQ(M.State(G.Heater().TState) * THeaterForm::Tref, Thot);
}

TEST(Integration, CancelledEditGivesBackTheExactValueShownWithSeparators) {
  TGasPathModel G;
  TNumFld& Pamb = G.Nozzle().Pamb;
  Pamb.SetNumericType(ntNumber);
  Pamb.SetValue(100000.00000000001);  // 100000 + 1 ulp, shown as "100,000.00"
  THeadlessFormPresenter Presenter;
  SetFormPresenter(&Presenter);
  Presenter.OnShow = [](TFieldForm& F) {  // typed, then the edit is left
    TNumFld& Typed = dynamic_cast<TNozzleForm&>(F).Pamb;
    Typed.SetText("5");
    Typed.DoExit();
  };
  Presenter.QueueAnswer(mrCancel);
  const TModalResult Result = G.Noz->EditForm("Pamb");
  SetFormPresenter(nullptr);
  EXPECT_EQ(Result, mrCancel);
  EXPECT_EQ(Pamb.Text(), "100,000.00");
  EXPECT_EQ(Pamb.Value(), 100000.00000000001);
  ASSERT_NO_FATAL_FAILURE(Prepare(G));
  EXPECT_TRUE(G.B.M.CalcNewState(cmSteadyState, false)) << G.B.M.LastErrorMessage;
}

std::filesystem::path TempProjectFile() {
  return std::filesystem::temp_directory_path() /
         ("vyn_integration_" + std::to_string(::getpid()) + ".xml");
}

// Writes every panel, with its form, as a "TVyncomp" element of the "Components" of a
// configuration.
void WriteModel(const TModelform& M, TXmlDocument& Doc) {
  TXmlNode Components = Doc.New("Config").NodeNew("Components");
  for (const auto& P : M.ModelBox()) P->WriteToXML(Components.NodeNew("TVyncomp"), true);
}

TEST(Integration, ModelSurvivesAProjectFileAndConvergesAlike) {
  TGasPathModel G;
  G.Consts->SetRotAngle(90);
  G.Line->Height = 12;
  G.Source().Wdes.SetValue(7.0000000000000009);  // 17 significant digits: 7 + 1 ulp
  G.Source().Pt.SetValue(300000.00000000006);    // 300000 + 1 ulp
  G.Htr->GetLink(ltOut1)->SetStation(3.5);
  G.Noz->GetLink(ltIn1)->SetStation(3.5);
  G.Constants().Value = 372925;
  G.Heater().q.SetText("2*X");
  G.Heater().Remarks().SetText("heater\r\nsecond line");
  G.Nozzle().SetCompNameText("Nozzle <main> & \"exit\"");
  ASSERT_NO_FATAL_FAILURE(Prepare(G));
  ASSERT_TRUE(G.B.M.CalcNewState(cmSteadyState, false)) << G.B.M.LastErrorMessage;

  TXmlDocument Doc;
  WriteModel(G.B.M, Doc);
  const std::filesystem::path File = TempProjectFile();
  Doc.SaveToFile(File);

  TXmlDocument Read;
  Read.LoadFromFile(File);
  std::filesystem::remove(File);
  TGasPathModel Fresh;  // the same panels with fresh forms
  Fresh.Constants().Value = 372925;
  const std::vector<TXmlNode> Nodes = Read.Root().NodeByName("Components").NodesByName("TVyncomp");
  ASSERT_EQ(Nodes.size(), Fresh.B.M.ModelBox().size());
  for (std::size_t i = 0; i < Nodes.size(); ++i) {
    TVyncomp& P = *Fresh.B.M.ModelBox()[i];
    EXPECT_EQ(Nodes[i].AttributeByName("FormClassName"), P.Formclassname);
    P.ReadFromXML(Nodes[i]);
    if (P.Compform()) P.Compform()->AfterLoad();
  }
  EXPECT_TRUE(Fresh.B.Msgs->Messages().empty());
  // A field's element is found by the path a configuration names it with.
  const TVynXmlNode Cfg(Read.Root());
  EXPECT_EQ(Cfg.FindNodebyIDPath("/Components/TVyncomp:Heater/CompForm/INumFld:q", Cfg)
                .ReadString("Value"),
            "2*X");

  EXPECT_EQ(Fresh.Consts->RotAngle(), 90);
  EXPECT_EQ(Fresh.Line->Height, 12);
  EXPECT_EQ(Fresh.Source().Wdes.Value(), 7.0000000000000009);
  EXPECT_EQ(Fresh.Source().Pt.Value(), 300000.00000000006);
  EXPECT_EQ(Fresh.Htr->GetLink(ltOut1)->Station(), 3.5);
  EXPECT_EQ(Fresh.Noz->GetLink(ltIn1)->Station(), 3.5);
  EXPECT_EQ(Fresh.Heater().q.Text(), "2*X");
  EXPECT_EQ(Fresh.Heater().q.Value(), 745850);
  EXPECT_EQ(Fresh.Heater().CalcNr(), 3);
  EXPECT_EQ(Fresh.Heater().Remarks().Text(), "heater\r\nsecond line");
  EXPECT_EQ(Fresh.Nozzle().CompNameText(), "Nozzle <main> & \"exit\"");

  // Written again, the fresh objects give the same document.
  TXmlDocument Again;
  WriteModel(Fresh.B.M, Again);
  EXPECT_EQ(Again.SaveToString(), Doc.SaveToString());

  // And the model read back converges to the same point.
  ASSERT_NO_FATAL_FAILURE(Prepare(Fresh));
  ASSERT_TRUE(Fresh.B.M.CalcNewState(cmSteadyState, false)) << Fresh.B.M.LastErrorMessage;
  EXPECT_NEAR(Fresh.Heater().Exit.Tt, G.Heater().Exit.Tt, 1e-4);
  EXPECT_NEAR(Fresh.Source().Exit.W, G.Source().Exit.W, 1e-6);
}

}  // namespace
}  // namespace vyn::modeltest
