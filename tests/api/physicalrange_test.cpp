// Runs whose answer would lie outside what an engine can do, through the library on the example
// projects as a caller runs them: fuel beyond what the air can burn, and a free power shaft
// loaded until it stops. Each fails (false, the reason logged naming where) and hands out no
// value from beyond the limit.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "api/vyn_arp4868.h"
#include "apifixture.h"
#include "model/modelform.h"
#include "model/output/outpdmod.h"
#include "support/xmlnode.h"

namespace vyn::apitest {
namespace {

class PhysicalRange : public Api {
 protected:
  void SetUp() override {
    Api::SetUp();
    api::ResetModelFileServices();
  }
  // The example opening on its case CaseID, with the first value after the text After that
  // follows the element Comp of the reference model replaced by Value; its file name.
  std::string Written(const char* Example, const char* CaseID, const std::string& Comp,
                      const std::string& After, const std::string& From, const std::string& To) {
    return Written(Example, CaseID, Comp, {{After, From, To}});
  }
  // The same with several values replaced, each {After, From, To}.
  std::string Written(const char* Example, const char* CaseID, const std::string& Comp,
                      const std::vector<std::array<std::string, 3>>& Edits) {
    TXmlDocument Doc;
    Doc.LoadFromString(ExampleWithMaps(Example));
    const TVynXmlNode Root(Doc.Root());
    const TVynXmlNode Case = TModelform::FindXmlTreeNode(Root, "Case", "ID", CaseID);
    EXPECT_TRUE(Case) << CaseID;
    Root.NodeByName("ProjectTreeView").NodeByName("LastNodeIndexPath").SetValue(Case.GetIndexPath());
    std::string Text = Doc.SaveToString();
    const std::size_t C = Text.find(Comp);
    for (const auto& [After, From, To] : Edits) {
      const std::size_t A = Text.find(After, C);
      const std::size_t At = Text.find(From, A);
      EXPECT_TRUE(C != std::string::npos && A != std::string::npos && At != std::string::npos)
          << Comp << " " << After << " " << From;
      if (At != std::string::npos) Text.replace(At, From.size(), To);
    }
    const std::string File = (Folder / Example).string();
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Text;
    return File;
  }
  // Every output of the model by name, as GetOutputNames and GetOutputValues hand them out.
  static double Output(const std::string& Name) {
    const std::vector<std::string> Store = OutputNames();
    const std::vector<double> Values = ModelOutputs();
    double Value = NAN;
    bool Found = false;
    for (std::size_t i = 0; i < Store.size() && i < Values.size() && !Found; ++i)
      if (Store[i] == Name) {
        Value = Values[i];
        Found = true;
      }
    EXPECT_TRUE(Found) << "no output " << Name;
    return Value;
  }
};

// The turboprop's design point at the combustor's design fuel flow: 0.12 kg/s gives its design
// thrust. The stoichiometric fuel flow of its combustor's entry air (about 6 kg/s at a fuel-air
// ratio of 0.068) is 0.41 kg/s: 0.5 kg/s (and 120, grams typed for kilograms) is fuel the air
// cannot burn. Such
// a point once went on at the richest mixture's temperature with all the fuel's mass in the exit
// flow (FN 13.95 and 191.5 kN against 8.88): the mass it made up carried energy nobody gave it.
TEST_F(PhysicalRange, FuelBeyondWhatTheAirCanBurnFailsThePoint) {
  const std::string Comp = "<TVyncomp ID=\"Combustor\"", Field = "<INumFld ID=\"Wfdes\"",
                    Stored = "<Value>0.12</Value>";
  ASSERT_EQ(LoadModelAnsi(Written("turboprop.xml", "DP", Comp, Field, Stored, Stored).c_str(), 0, 0), 1);
  ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
  EXPECT_NEAR(Output("FN"), 8.88, 0.01);
  const double FAR = Output("FAR4");
  EXPECT_GT(FAR, 0.015);
  for (const char* Wf : {"0.5", "120"}) {
    SCOPED_TRACE(Wf);
    const std::string File =
        Written("turboprop.xml", "DP", Comp, Field, Stored, "<Value>" + std::string(Wf) + "</Value>");
    ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    Log.clear();
    EXPECT_EQ(CalculateDesignPoint(0, 0, 1), 0);
    // The combustor, both flows and both fuel-air ratios.
    EXPECT_TRUE(Logged("Fuel flow Wf " + std::string(Wf) + " kg/s exceeds the stoichiometric fuel flow 0.4"));
    EXPECT_TRUE(Logged("Combustor"));
    EXPECT_TRUE(Logged("the stoichiometric one 0.06"));
    EXPECT_TRUE(std::isnan(Output("FN")));
    EXPECT_TRUE(std::isnan(Output("TT4")));
  }
}

// The turbojet's compressor with its corrected flow deteriorated by -100 %: it delivers no air,
// and the steady state fails at the combustor naming that flow (it once blamed the fuel flow for
// exceeding a stoichiometric fuel flow of 0 kg/s, at a fuel-air ratio of 0), on one line in the
// log and in the ARP4868 message alike.
TEST_F(PhysicalRange, NoAirIntoTheCombustorIsNamed) {
  const std::string File =
      Written("turbojet.xml", "SS", "<TVyncomp ID=\"Compressor\"",
              {{"<INumFld ID=\"Deteriorated\"", "<Value>False</Value>", "<Value>True</Value>"},
               {"<INumFld ID=\"dWcperc\"", "<Value>0</Value>", "<Value>-100</Value>"}});
  const int Init = d4868initProg(0, nullptr);
  ASSERT_TRUE(Init == 0 || Init == 1401) << Init;
  ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
  ASSERT_EQ(ConfigureModel(), 1);
  ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);  // the deterioration counts off design
  Log.clear();
  EXPECT_EQ(CalculateSteadyStatePoint(0, 0), 0);
  const std::string Said = "The gas flow into the combustor is 0 kg/s (zero or negative) in Nr. 5 Component: "
                           "Combustor. There is no air to burn the fuel flow Wf ";
  EXPECT_TRUE(Logged(Said));
  EXPECT_FALSE(Logged("exceeds the stoichiometric"));
  char Why[2048] = "";
  EXPECT_EQ(GetLastErrorMessage(Why, sizeof Why), 1);
  EXPECT_NE(std::string(Why).find(Said), std::string::npos) << Why;
  EXPECT_TRUE(std::isnan(Output("FN")));
  ASSERT_EQ(ArpLoadModel(File), 0);
  ASSERT_EQ(ConfigureModel(), 1);
  EXPECT_EQ(d4868run(), -1903);
  const std::string Msg = ArpErrorMsg();
  EXPECT_NE(Msg.find(Said), std::string::npos) << Msg;
  d4868terminate();
}

// The governed turboshaft's transient (case TR) with its load schedule ending at 3000 kW, 2.5
// times the design load, or at 1e9 kW: the power turbine cannot carry it and its free shaft
// slows to a stop. The run fails there, naming the shaft and the time, and no row shows a speed
// below zero. (It once went on: at 3000 kW the shaft turned backwards at -608 rpm; at 1e9 kW the
// step redone shorter took the torque the failed iteration had left at a trial speed below zero,
// none, and held the shaft at 101 % under 1e9 kW; both answered success.)
TEST_F(PhysicalRange, AFreeShaftThatStopsEndsTheTransient) {
  for (const char* Load : {"3000", "1e9"}) {
    SCOPED_TRACE(Load);
    const std::string File =
        Written("turboshaft.xml", "TR", "<TVyncomp ID=\"Load\"", "<INumFld ID=\"TransGrid\"",
                "<Row4>20;0;900.00</Row4>", "<Row4>20;0;" + std::string(Load) + "</Row4>");
    ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    Log.clear();
    EXPECT_EQ(RunModel(0, 0, 0, 0), 0);
    EXPECT_TRUE(Logged("Error: Free power shaft 2 stops: its speed falls from "));
    EXPECT_TRUE(Logged(" s: the transient ends."));
    TModelform* M = api::TApiLibrary::Started()->Model();
    ASSERT_TRUE(M);
    TVynTable& T = M->OutputDataModule->TransOutputTable;
    ASSERT_TRUE(T.Active() || T.Open());
    const int Time = T.FindField("Time"), N2 = T.FindField("N2");
    ASSERT_GE(N2, 0);
    int Rows = 0;
    double Last = 0;
    for (T.First(); !T.Eof(); T.Next(), ++Rows) {
      EXPECT_GT(T.AsFloat(N2), 0) << "at " << T.AsFloat(Time);
      Last = T.AsFloat(Time);
    }
    EXPECT_GT(Rows, 10);
    EXPECT_LT(Last, 19.9);  // ended before the schedule's end
    EXPECT_TRUE(std::isnan(Output("N2")));
  }
}

}  // namespace
}  // namespace vyn::apitest
