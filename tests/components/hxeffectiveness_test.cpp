// An effectiveness above 1 in the heat exchangers: it would move more heat than the two entries
// allow, so that the cold stream leaves hotter than the hot one enters. The off-design field
// refuses it, typed or read from a file; a model that gives it off design (the default relation
// scaled to a design effectiveness near 1 at part load, or a value that reached the calculation
// past the field) fails the point by the component's name; the intercooler's design point refuses
// a given design effectiveness above 1 as the recuperator's does. Points that pass are checked by
// the energy balance: the heat the cold stream takes is the heat the hot one gives, at most the
// largest heat flux of the entries, and the cold exit is no hotter than the hot entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "hxfixture.h"
#include "nearref.h"
#include "numfields/loadrefusals.h"
#include "turboshaftexample.h"

namespace vyn::gaspathtest {
namespace {

// An effectiveness field of the form given Outside (a value beyond 0 to 1), typed and read back
// from the form's stored state.
void ExpectFieldRefuses(THeatExchangerform& F, TNumFld& Eff, const std::string& Outside,
                        const THeadlessMessageService& Msgs) {
  Eff.SetValue(0.9);
  Eff.SetText(Outside);
  Eff.UpdateValue(true);
  EXPECT_FALSE(Eff.IsValid);  // the form is not left with it
  ASSERT_FALSE(Msgs.Messages().empty());
  const std::string Said = Msgs.Messages().back().Text;
  EXPECT_EQ(Said.rfind("Value of Effectiveness (=", 0), 0u) << Said;
  EXPECT_NE(Said.find("and 1"), std::string::npos) << Said;
  Eff.SetText("1");
  Eff.UpdateValue(true);
  EXPECT_TRUE(Eff.IsValid);
  EXPECT_EQ(Eff.Value(), 1);

  // Stored outside: the read refuses it by form, field and value, and the field keeps its value.
  TXmlDocument Doc("CompForm");
  F.WriteToXML(Doc.Root());
  TXmlNode Stored = Doc.Root().NodeByAttributeValue("INumFld", "ID", Eff.Name());
  ASSERT_FALSE(Stored.IsNull());
  Stored.NodeByName("Value").SetValue(Outside);
  std::vector<TRefusedValue> Refused;
  {
    TRefusedValueCollector Collect(Refused);
    F.ReadFromXML(Doc.Root(), false);
  }
  ASSERT_EQ(Refused.size(), 1u);
  EXPECT_EQ(Refused[0].Field, "Effectiveness");
  EXPECT_EQ(Refused[0].Value, Outside);
  EXPECT_NE(Refused[0].Form.find(F.ShownName()), std::string::npos) << Refused[0].Text();
  EXPECT_EQ(Eff.Value(), 1);
}

TEST(HeatExchanger, OffDesignEffectivenessAboveOneIsRefusedTypedOrStored) {
  {
    SCOPED_TRACE("recuperator");
    TRecupModel G;
    ExpectFieldRefuses(G.Recup, G.Recup.EffNumFld(), "1.3", *G.Msgs);
  }
  {
    SCOPED_TRACE("intercooler");
    TIntCoolModel G;
    ExpectFieldRefuses(G.IC, G.IC.EffNumFld(), "1.3", *G.Msgs);
  }
}

TEST(HeatExchanger, DesignEffectivenessOutsideZeroToOneIsRefusedTypedOrStored) {
  // As the off-design field: a file holding -0.1 or 1.3 loads with the value refused by name, not
  // kept for the design point to stumble on.
  for (const char* Outside : {"-0.1", "1.3"}) {
    SCOPED_TRACE(Outside);
    {
      SCOPED_TRACE("recuperator");
      TRecupModel G;
      ExpectFieldRefuses(G.Recup, G.Recup.EffdesNumFld(), Outside, *G.Msgs);
    }
    {
      SCOPED_TRACE("intercooler");
      TIntCoolModel G;
      ExpectFieldRefuses(G.IC, G.IC.EffdesNumFld(), Outside, *G.Msgs);
    }
  }
}

TEST(HeatExchanger, OffDesignEffectivenessAboveOneFailsThePointByName) {
  // A formula giving 1.3: the field checks it only when it is left, a calculation reads it
  // quietly. No point converges on it; the refusal names the component and the value.
  const std::string Held = "Effectiveness held at 1 in ";
  {
    SCOPED_TRACE("recuperator");
    TRecupModel G;
    G.Recup.QdesspecRGrpFld().SetItemIndex(3);
    G.Recup.EffdesNumFld().SetValue(0.8);
    G.Recup.Qdes().SetValue(-2e6);
    ASSERT_TRUE(G.Design()) << G.LastMessage();
    G.Recup.EffNumFld().SetText("0.65*2");
    EXPECT_FALSE(G.SteadyState());
    EXPECT_TRUE(Said(*G.Msgs, Held + G.Recup.IDstr() + ": the off-design model \"Fixed "
                                     "effectiveness\" gives 1.3,"))
        << G.LastMessage();
    // At 1 the largest heat flux passes, and the point holds by its own equations.
    G.Recup.EffNumFld().SetValue(1);
    ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
    EXPECT_TRUE(Near(G.Q1Stream(), G.Qmax(), 1e-6));
    EXPECT_NEAR(G.Q1Stream() + G.Q2Stream(), 0, 1e-6 * G.Q1Stream());
  }
  {
    SCOPED_TRACE("intercooler");
    TIntCoolModel G;
    G.WaterCooled();
    G.IC.Qdes().SetValue(80e3);
    ASSERT_TRUE(G.DesignPoint()) << G.LastMessage();
    G.IC.WCoolantFld().SetValue(2);
    G.IC.TinCoolantFld().SetValue(300);
    G.IC.EffNumFld().SetText("0.65*2");
    EXPECT_FALSE(G.SteadyState());
    EXPECT_TRUE(Said(*G.Msgs, Held + G.IC.IDstr() + ": the off-design model \"Fixed "
                                 "effectiveness\" gives 1.3,"))
        << G.LastMessage();
    G.IC.EffNumFld().SetValue(0.5);
    ASSERT_TRUE(G.SteadyState()) << G.LastMessage();
    // The coolant (2 kg/s x 4000 J/(kg K)) is the smaller rate: half of what brings it to 400 K.
    EXPECT_TRUE(Near(G.IC.Out2.Tt, 350, 1e-9));
  }
}

TEST(Intercooler, GivenDesignEffectivenessAboveOneIsRefused) {
  // 1.3 of the coolant's largest heat flux would take it to 430 K behind gas entering at 400 K.
  TIntCoolModel G;
  G.WaterCooled();
  G.IC.QdesspecRGrpFld().SetItemIndex(3);
  // A formula: the field, which takes no more than 1, checks it only when it is left.
  G.IC.EffdesNumFld().SetText("0.65*2");
  EXPECT_FALSE(G.DesignPoint());
  EXPECT_TRUE(Said(*G.Msgs, "(Eff cannot be >1;")) << G.LastMessage();
  EXPECT_NE(G.LastMessage().find(G.IC.IDstr()), std::string::npos) << G.LastMessage();
  G.IC.EffdesNumFld().SetValue(1);
  ASSERT_TRUE(G.DesignPoint()) << G.LastMessage();
  EXPECT_TRUE(Near(G.IC.Out2.Tt, 400, 1e-9));
}

// A heat exchanger of the fixtures above with its design point and its off-design point.
struct TExchanger {
  std::unique_ptr<THXModel> Model;
  THeatExchangerform* F = nullptr;
  std::function<bool()> Design, OffDesign;
  double WrongWayQdes = 0;  // a design heat flux from the colder stream to the hotter one, W
};

TExchanger Exchanger(bool Recuperator) {
  TExchanger X;
  if (Recuperator) {
    auto G = std::make_unique<TRecupModel>();
    TRecupModel* R = G.get();
    X.F = &R->Recup;
    X.Design = [R] { return R->Design(); };
    X.OffDesign = [R] { return R->SteadyState(); };
    X.WrongWayQdes = 2e6;  // flow 1 is the colder one
    X.Model = std::move(G);
  } else {
    auto G = std::make_unique<TIntCoolModel>();
    TIntCoolModel* C = G.get();
    C->WaterCooled();
    X.F = &C->IC;
    X.Design = [C] { return C->DesignPoint(); };
    X.OffDesign = [C] {
      C->IC.WCoolantFld().SetValue(2);
      C->IC.TinCoolantFld().SetValue(300);
      return C->SteadyState();
    };
    X.WrongWayQdes = -80e3;  // flow 1 (the gas) is the hotter one
    X.Model = std::move(G);
  }
  return X;
}

// Heat went only from the hotter stream to the colder one: neither changed the other way, and the
// colder one leaves no hotter than the hotter one enters (no losses in the fixtures).
void ExpectHeatOnlyFromHotToCold(const THeatExchangerform& F) {
  constexpr double TolK = 1e-6;
  const bool OneHot = F.In1.Tt > F.In2.Tt;
  const TGasconditions &HotIn = OneHot ? F.In1 : F.In2, &HotOut = OneHot ? F.Out1 : F.Out2;
  const TGasconditions &ColdIn = OneHot ? F.In2 : F.In1, &ColdOut = OneHot ? F.Out2 : F.Out1;
  EXPECT_LE(HotOut.Tt, HotIn.Tt + TolK);
  EXPECT_GE(ColdOut.Tt, ColdIn.Tt - TolK);
  EXPECT_LE(ColdOut.Tt, HotIn.Tt + TolK);
}

// The exchanger ran at effectiveness E: the hotter stream gave E of the largest heat flux.
void ExpectRunAt(const THeatExchangerform& F, double E) {
  EXPECT_EQ(F.Eff, E);
  const TGasconditions &HotIn = F.In1.Tt > F.In2.Tt ? F.In1 : F.In2,
                       &HotOut = F.In1.Tt > F.In2.Tt ? F.Out1 : F.Out2;
  const double Qmax = std::abs(F.Qhxmaxstst);
  EXPECT_GT(Qmax, 0);
  EXPECT_NEAR(HotIn.W * (HotIn.H - HotOut.H), E * Qmax, 1e-6 * Qmax);
}

TEST(HeatExchanger, HeatFlowsOnlyFromTheHotterStream) {
  // An effectiveness below 0 moves heat from the colder stream to the hotter one: given at the
  // design point, or a design heat flux of the wrong sign, it is refused by the component and the
  // field; off design a value that reached the calculation past the field fails the point by name.
  // 0 and 1, the ends, run with heat from hot to cold only.
  for (const bool Recuperator : {true, false}) {
    SCOPED_TRACE(Recuperator ? "recuperator" : "intercooler");
    for (const double E : {-0.1, 0.0, 1.0}) {
      SCOPED_TRACE(E);
      {
        SCOPED_TRACE("given at the design point");
        TExchanger X = Exchanger(Recuperator);
        X.F->QdesspecRGrpFld().SetItemIndex(3);
        // Below 0 a formula, which reaches the design point past the field.
        if (E < 0)
          X.F->EffdesNumFld().SetText("-0.05*2");
        else
          X.F->EffdesNumFld().SetValue(E);
        X.F->Qdes().SetValue(-X.WrongWayQdes);
        const bool Ok = X.Design();
        const std::string Said = X.Model->LastMessage();
        if (E < 0) {
          EXPECT_FALSE(Ok);
          EXPECT_NE(Said.find("Effectiveness (= "), std::string::npos) << Said;
          EXPECT_NE(Said.find("(Eff cannot be <0;"), std::string::npos) << Said;
          EXPECT_NE(Said.find(X.F->IDstr()), std::string::npos) << Said;
        } else {
          ASSERT_TRUE(Ok) << Said;
          ExpectRunAt(*X.F, E);
          ExpectHeatOnlyFromHotToCold(*X.F);
        }
      }
      {
        SCOPED_TRACE("off design");
        TExchanger X = Exchanger(Recuperator);
        // The recuperator's design at about 0.6 of its largest heat flux: its heat flux states
        // reach either end from there within the iteration's step limit (from 0.3 they do not
        // reach 1).
        X.F->Qdes().SetValue(-X.WrongWayQdes);
        ASSERT_TRUE(X.Design()) << X.Model->LastMessage();
        // Below 0 a formula: the field checks it only when it is left, a calculation reads it
        // quietly. (A plain number set as text is taken only when the field is left.)
        if (E < 0)
          X.F->EffNumFld().SetText("-0.05*2");
        else
          X.F->EffNumFld().SetValue(E);
        const bool Ok = X.OffDesign();
        const std::string Said = X.Model->LastMessage();
        if (E < 0) {
          EXPECT_FALSE(Ok);
          EXPECT_NE(Said.find("Effectiveness held at 0 in " + X.F->IDstr() +
                              ": the off-design model \"Fixed effectiveness\" gives -0.1,"),
                    std::string::npos)
              << Said;
        } else {
          ASSERT_TRUE(Ok) << Said;
          ExpectRunAt(*X.F, E);
          ExpectHeatOnlyFromHotToCold(*X.F);
        }
      }
    }
    SCOPED_TRACE("a design heat flux of the wrong sign");
    TExchanger X = Exchanger(Recuperator);
    X.F->Qdes().SetValue(X.WrongWayQdes);
    EXPECT_FALSE(X.Design());
    const std::string Said = X.Model->LastMessage();
    EXPECT_NE(Said.find("Heat flux (= "), std::string::npos) << Said;
    EXPECT_NE(Said.find("(Eff cannot be <0;"), std::string::npos) << Said;
    EXPECT_NE(Said.find(X.F->IDstr()), std::string::npos) << Said;
  }
}

TEST(HeatExchanger, EveryExchangersFieldTakesAnEffectivenessFrom0To1) {
  // The range that the user's entry, a stored value and a case control driving the field are
  // each refused by, off design and at the design point, over every class of the registry with
  // an effectiveness.
  THXModel Every;
  int Exchangers = 0;
  for (const std::string& Class : VyncompformRegistry().Names()) {
    THeatExchangerform* HX = nullptr;
    try {
      HX = dynamic_cast<THeatExchangerform*>(Every.Add("C" + Class, Class, {}).Compform());
    } catch (const std::exception&) {
      continue;  // a class that cannot stand alone on a panel
    }
    if (!HX) continue;
    SCOPED_TRACE(Class);
    ++Exchangers;
    for (const TNumFld* Eff : {&HX->EffNumFld(), &HX->EffdesNumFld()}) {
      SCOPED_TRACE(Eff->Name());
      EXPECT_EQ(Eff->Min(), 0);
      EXPECT_EQ(Eff->Max(), 1);
    }
  }
  EXPECT_GE(Exchangers, 3);  // the recuperators and the intercooler
}

TEST(HeatExchanger, NoStreamLeavesBeyondTheOtherStreamsEntry) {
  // The largest heat flux follows the stream of the smaller W.Cp at the entries; with Cp changing
  // over the span the other stream may hold less. Swept over flow ratios on both sides of 1 at
  // effectiveness 0.9 to 1, off design and at the design point: a point that passes has each exit
  // within the other stream's entry; one that does not names the limit.
  constexpr double TolK = 1e-3;
  int Passed = 0, Refused = 0;
  auto Check = [&](bool Ok, const std::string& Said, const TGasconditions& In1,
                   const TGasconditions& Out1, const TGasconditions& In2,
                   const TGasconditions& Out2, bool Design) {
    if (!Ok) {
      ++Refused;
      EXPECT_NE(Said.find(Design ? "Heat exchanger design heat flux of " : "Heat flux held in "),
                std::string::npos)
          << Said;
      return;
    }
    ++Passed;
    // Each exit lies between the two entries.
    const double Lo = std::min(In1.Tt, In2.Tt) - TolK, Hi = std::max(In1.Tt, In2.Tt) + TolK;
    EXPECT_GE(Out1.Tt, Lo);
    EXPECT_LE(Out1.Tt, Hi);
    EXPECT_GE(Out2.Tt, Lo);
    EXPECT_LE(Out2.Tt, Hi);
  };
  const double Effs[] = {0.9, 0.95, 0.98, 1.0};
  for (const double Wh : {7.2, 7.4, 7.6, 7.8, 8.0, 8.4, 8.8}) {  // cold flow 8 kg/s
    for (const double E : Effs) {
      SCOPED_TRACE("recuperator, hot flow " + std::to_string(Wh) + " kg/s, eff " +
                   std::to_string(E));
      TRecupModel G;
      G.Recup.QdesspecRGrpFld().SetItemIndex(3);
      G.Recup.EffdesNumFld().SetValue(0.8);
      G.Recup.Qdes().SetValue(-2e6);
      ASSERT_TRUE(G.Design()) << G.LastMessage();
      G.Hot.W = Wh;
      G.Recup.EffNumFld().SetValue(E);
      const bool Ok = G.SteadyState();
      const THXForm& R = G.Recup;
      Check(Ok, G.LastMessage(), R.In1, R.Out1, R.In2, R.Out2, false);
      TRecupModel D;
      D.Hot.W = Wh;
      D.Recup.QdesspecRGrpFld().SetItemIndex(3);
      D.Recup.EffdesNumFld().SetValue(E);
      D.Recup.Qdes().SetValue(-2e6);
      const bool DOk = D.Design();
      Check(DOk, D.LastMessage(), D.Recup.In1, D.Recup.Out1, D.Recup.In2, D.Recup.Out2, true);
    }
  }
  // Water of about 4.2 kJ/(kg K) at 300 K against 10 kg/s of air at 400 K: equal rates near
  // 2.4 kg/s of water.
  for (const double Wc : {2.2, 2.3, 2.4, 2.45, 2.5, 2.6, 2.8}) {
    for (const double E : Effs) {
      SCOPED_TRACE("intercooler, coolant " + std::to_string(Wc) + " kg/s, eff " +
                   std::to_string(E));
      TIntCoolModel G;
      G.IC.Qdes().SetValue(80e3);
      ASSERT_TRUE(G.DesignPoint()) << G.LastMessage();
      G.IC.WCoolantFld().SetValue(Wc);
      G.IC.TinCoolantFld().SetValue(300);
      G.IC.EffNumFld().SetValue(E);
      const bool Ok = G.SteadyState();
      Check(Ok, G.LastMessage(), G.IC.In1, G.IC.Out1, G.IC.In2, G.IC.Out2, false);
      TIntCoolModel D;
      D.IC.WdesCoolantFld().SetValue(Wc);
      D.IC.QdesspecRGrpFld().SetItemIndex(3);
      D.IC.EffdesNumFld().SetValue(E);
      const bool DOk = D.DesignPoint();
      Check(DOk, D.LastMessage(), D.IC.In1, D.IC.Out1, D.IC.In2, D.IC.Out2, true);
    }
  }
  // Both sides of the limit were met.
  EXPECT_GT(Passed, 0);
  EXPECT_GT(Refused, 0);
}

}  // namespace
}  // namespace vyn::gaspathtest

namespace vyn::turboshaft {
namespace {

using gaspathtest::MaxHeatFlux;
using gaspathtest::Near;

TEST(RecupTurboshaftExample, DefaultRelationNearOneAtPartLoadNeverPassesOne) {
  // Design effectiveness 0.99 on the default relation (0.5 m3, primary surface): at part load the
  // flow per volume falls and the relation, scaled to 0.99 at design, rises past 1 (1.0045 at
  // 0.025 kg/s of fuel).
  TRecupExampleModel G;
  ASSERT_TRUE(G.Loaded) << G.Why;
  THXForm& R = *G.E.Recuperator;
  R.ModelOpt().SetItemIndex(2);
  R.HXVolumeNumFld().SetValue(0.5);
  R.EffdesNumFld().SetValue(0.99);
  ASSERT_TRUE(G.Design()) << G.LastMessage();
  int Failed = 0;
  for (double Wf : {0.05, 0.035, 0.025}) {
    SCOPED_TRACE(Wf);
    if (!G.SteadyState(Wf)) {
      // Refused by the component's name, with the value its relation gave.
      ++Failed;
      const std::string Said = G.LastMessage();
      EXPECT_NE(Said.find("Effectiveness held at 1 in " + R.IDstr() +
                          ": the off-design model \"Default effectiveness relation\" gives 1.00"),
                std::string::npos)
          << Said;
      continue;
    }
    // Flow 1 the power turbine exhaust (hot), flow 2 the compressor delivery (cold).
    const double Given = R.In1.W * (R.In1.H - R.Out1.H), Taken = R.In2.W * (R.Out2.H - R.In2.H);
    EXPECT_TRUE(Near(Taken, Given, 1e-6));
    EXPECT_LE(Taken / MaxHeatFlux(R.In2, R.In1), 1 + 1e-9);
    EXPECT_LE(R.Out2.Tt, R.In1.Tt);
    EXPECT_LE(R.Eff, 1);
  }
  // The lowest fuel flow has no solution below 1.
  EXPECT_GE(Failed, 1);
}

TEST(RecupTurboshaftExample, StoredEffectivenessAboveOneIsNamedAtLoad) {
  std::ifstream In(std::string(VYN_SOURCE_DIR) + "/examples/recupturboshaft.xml", std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  std::string S = Text.str();
  const std::string Field = "<INumFld ID=\"EffNumFld\" ClassName=\"TNumFld\">";
  const std::size_t At = S.find(Field);
  ASSERT_NE(At, std::string::npos);
  const std::size_t Value = S.find("<Value>0.8</Value>", At);
  ASSERT_LT(Value - At, Field.size() + 30);
  S.replace(Value, 18, "<Value>1.3</Value>");
  const std::filesystem::path Dir =
      std::filesystem::temp_directory_path() / ("vyn_hxeff_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  const std::string File = (Dir / "recupturboshaft.xml").string();
  std::ofstream(File, std::ios::binary) << S;

  RegisterTurboshaftClasses();
  TExampleModel G;
  G.M.OpenProjectFile(File);
  std::filesystem::remove_all(Dir);
  ASSERT_EQ(G.M.LoadRefusals.size(), 1u);
  const TRefusedValue& R = G.M.LoadRefusals[0];
  EXPECT_NE(R.Form.find("Recuperator"), std::string::npos) << R.Text();
  EXPECT_EQ(R.Field, "Effectiveness");
  EXPECT_EQ(R.Value, "1.3");
  const auto* Rec = dynamic_cast<THXForm*>(G.M.FindVyncompform("Recuperator"));
  ASSERT_NE(Rec, nullptr);
  EXPECT_LE(Rec->EffNumFld().Value(), 1);
}

}  // namespace
}  // namespace vyn::turboshaft
