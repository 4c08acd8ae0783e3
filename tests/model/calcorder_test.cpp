// Calculation order of small models built from test components.
#include <functional>

#include <gtest/gtest.h>

#include "modelfixture.h"
#include "outputfixture.h"

namespace vyn::modeltest {
namespace {

using Build = std::function<void(TModelBuilder&)>;

// Gas path pieces: a duct has one inlet and one outlet.
TVyncomp& Duct(TModelBuilder& B, const std::string& Name) {
  return B.Add(Name, "TTestForm", {ltIn1, ltOut1});
}
// Nr ranks the inlets: walks along the gas path start from the lowest number, 0 included.
TVyncomp& Inlet(TModelBuilder& B, const std::string& Name, int Nr) {
  TVyncomp& I = B.Add(Name, "TTestInlet", {ltOut1});
  B.Form<TTestInlet>(I).Number = Nr;
  return I;
}
// Without an outlet, a walk along the gas path ends here.
TVyncomp& Nozzle(TModelBuilder& B, const std::string& Name) {
  return B.Add(Name, "TTestForm", {ltIn1});
}

// Make builds the model in panel order, which some results depend on. Order and Inlets hold names
// separated by blanks, and a component calculated twice is named twice. Cases that must fail leave
// both empty.
struct OrderCase {
  const char* Title;
  Build Make;
  const char* Order;  // expected calculation list
  const char* Inlets;
};

// NumbersShowFirstPosition uses the first two cases by index, so they must keep their places; add
// new ones further down.
const OrderCase OrderCases[] = {
    {"fuel control just before its combustor",
     [](TModelBuilder& B) {
       TVyncomp& I = Inlet(B, "Inlet", 1);
       // Added before the compressor, yet expected after it: a control is placed right before the
       // component it commands, not where it stands on the panel.
       TVyncomp& FC = B.Add("FuelCtrl", "TTestForm", {ltCtrlout});
       TVyncomp& C = Duct(B, "Compressor");
       TVyncomp& Cb = B.Add("Combustor", "TTestForm", {ltIn1, ltOut1, ltCtrlin});
       TVyncomp& N = Nozzle(B, "Nozzle");
       B.Link(I, ltOut1, C, ltIn1, 2);
       B.Link(C, ltOut1, Cb, ltIn1, 3);
       B.Link(Cb, ltOut1, N, ltIn1, 4);
       B.Link(FC, ltCtrlout, Cb, ltCtrlin);
     },
     "Inlet Compressor FuelCtrl Combustor Nozzle", "Inlet"},
    {"recuperator listed after each of its feeders",
     [](TModelBuilder& B) {
       TVyncomp& I = Inlet(B, "Inlet", 1);
       TVyncomp& C = Duct(B, "Compressor");
       // Reached twice. The walk enters at inlet 1 after the compressor and goes on through outlet
       // 1 to combustor and turbine; these lead back to inlet 2, and from there outlet 2 leads to
       // the exhaust. It therefore stands at positions 3 and 6, and the heat exchanger is what
       // lets this loop end.
       TVyncomp& HX = B.Add("Recup", "TTestHX", {ltIn1, ltIn2, ltOut1, ltOut2});
       TVyncomp& Cb = Duct(B, "Combustor");
       TVyncomp& T = Duct(B, "Turbine");
       TVyncomp& N = Nozzle(B, "Exhaust");
       B.Link(I, ltOut1, C, ltIn1, 2);
       B.Link(C, ltOut1, HX, ltIn1, 3);
       B.Link(HX, ltOut1, Cb, ltIn1, 35);
       B.Link(Cb, ltOut1, T, ltIn1, 4);
       B.Link(T, ltOut1, HX, ltIn2, 5);
       B.Link(HX, ltOut2, N, ltIn1, 6);
     },
     "Inlet Compressor Recup Combustor Turbine Recup Exhaust", "Inlet"},
    {"first-priority and unlinked components, each after its control",
     [](TModelBuilder& B) {
       TVyncomp& I = Inlet(B, "Inlet", 1);
       TVyncomp& N = Nozzle(B, "Nozzle");
       TVyncomp& P = B.Add("Propeller", "TTestForm", {ltCtrlin}, ctNoGpLink);
       // Added after the propeller, but has to be calculated before it because of the control
       // link.
       TVyncomp& PC = B.Add("PitchCtrl", "TTestForm", {ltCtrlout});
       TVyncomp& Case = B.Add("CaseCtrl", "TTestForm", {}, ctNoLink);
       // Puts it ahead of everything else, although four components were added earlier. Notes,
       // also unlinked but without this priority, keeps its place after the propeller, and the gas
       // path follows last.
       Case.CalcOrderPriority = copFirst;
       B.Add("Notes", "TTestForm", {}, ctNoLink);
       B.Link(I, ltOut1, N, ltIn1, 2);
       B.Link(PC, ltCtrlout, P, ltCtrlin);
     },
     "CaseCtrl PitchCtrl Propeller Notes Inlet Nozzle", "Inlet"},
    {"inlets by number, then outlet station; equal ones later on the panel first",
     [](TModelBuilder& B) {
       struct {
         const char* Name;
         int Nr;
         double Station;
       } Inlets[] = {{"A", 2, 1}, {"B", 1, 12}, {"C", 1, 2}, {"D", 1, 12}, {"E", 0, 50}};
       // Every inlet gets a nozzle of its own, so the order of the pairs shows the order of the
       // walks. E has number 0 and goes first despite station 50. Of the three with number 1, C
       // leads with station 2; B and D tie at 12, and D wins as the later one. A has number 2 and
       // is last despite station 1.
       for (const auto& In : Inlets) {
         TVyncomp& I = Inlet(B, In.Name, In.Nr);
         TVyncomp& N = Nozzle(B, std::string("n") + In.Name);
         B.Link(I, ltOut1, N, ltIn1, In.Station);
       }
     },
     "E nE C nC D nD B nB A nA", "E C D B A"},
    {"mixer entered from its second path (branch order by station number)",
     [](TModelBuilder& B) {
       TVyncomp& I = Inlet(B, "Inlet", 1);
       TVyncomp& S = B.Add("Splitter", "TTestForm", {ltIn1, ltOut1, ltOut2});
       TVyncomp& Core = Duct(B, "Core");
       TVyncomp& Byp = Duct(B, "Bypass");
       // The bypass reaches inlet 2 first, but the mixer has to wait until the core has been
       // calculated too. It is then listed once, after both feeders.
       TVyncomp& M = B.Add("Mixer", "TTestForm", {ltIn1, ltIn2, ltOut1});
       TVyncomp& N = Nozzle(B, "Nozzle");
       B.Link(I, ltOut1, S, ltIn1, 2);
       B.Link(S, ltOut1, Core, ltIn1, 21);  // 21 > 13: the bypass (outlet 2) goes first
       B.Link(S, ltOut2, Byp, ltIn1, 13);
       B.Link(Core, ltOut1, M, ltIn1, 5);
       B.Link(Byp, ltOut1, M, ltIn2, 16);
       B.Link(M, ltOut1, N, ltIn1, 7);
     },
     "Inlet Splitter Bypass Core Mixer Nozzle", "Inlet"},
    {"branch order by link priority before station number",
     [](TModelBuilder& B) {
       TVyncomp& I = Inlet(B, "Inlet", 1);
       TVyncomp& S = B.Add("Splitter", "TTestForm", {ltIn1, ltOut1, ltOut2});
       TVyncomp& Core = Duct(B, "Core");
       TVyncomp& Byp = Duct(B, "Bypass");
       TVyncomp& M = B.Add("Mixer", "TTestForm", {ltIn1, ltIn2, ltOut1});
       TVyncomp& N = Nozzle(B, "Nozzle");
       B.Link(I, ltOut1, S, ltIn1, 2);
       B.Link(S, ltOut1, Core, ltIn1, 21);
       B.Link(S, ltOut2, Byp, ltIn1, 13);
       B.Link(Core, ltOut1, M, ltIn1, 5);
       B.Link(Byp, ltOut1, M, ltIn2, 16);
       B.Link(M, ltOut1, N, ltIn1, 7);
       // The same network and stations as the case before; only the priorities differ, and they
       // turn the two branches round although 13 is below 21.
       S.GetLink(ltOut1)->SetCalcOrderPriority(copFirst);  // "core first"
       S.GetLink(ltOut2)->SetCalcOrderPriority(copLast);
     },
     "Inlet Splitter Core Bypass Mixer Nozzle", "Inlet"},
    {"mixer whose second feeder is reached by no walk is completed from its first",
     [](TModelBuilder& B) {
       TVyncomp& I = Inlet(B, "Inlet", 1);
       TVyncomp& M = B.Add("Mixer", "TTestForm", {ltIn1, ltIn2, ltOut1});
       TVyncomp& N = Nozzle(B, "Nozzle");
       // Not an inlet, so no walk starts here and it never enters the list. The mixer must not
       // wait for it for ever, and goes ahead with what came through inlet 1.
       TVyncomp& Src = B.Add("Source", "TTestForm", {ltOut1}, ctModelComp);
       B.Link(I, ltOut1, M, ltIn1, 2);
       B.Link(Src, ltOut1, M, ltIn2, 9);
       B.Link(M, ltOut1, N, ltIn1, 3);
     },
     "Inlet Mixer Nozzle", "Inlet"},
    {"recirculation that leaves through the first branch ends as before",
     [](TModelBuilder& B) {
       TVyncomp& I = Inlet(B, "Inlet", 1);
       TVyncomp& M = B.Add("Mixer", "TTestForm", {ltIn1, ltIn2, ltOut1});
       TVyncomp& S = B.Add("Splitter", "TTestForm", {ltIn1, ltOut1, ltOut2});
       TVyncomp& N = Nozzle(B, "Nozzle");
       TVyncomp& R = Duct(B, "Return");
       B.Link(I, ltOut1, M, ltIn1, 2);
       B.Link(M, ltOut1, S, ltIn1, 3);
       B.Link(S, ltOut1, N, ltIn1, 5);  // 5 < 9: the exit branch first
       B.Link(S, ltOut2, R, ltIn1, 9);
       // Closes the loop. The first pass runs out to the nozzle; the return duct then leads into
       // the mixer once more, and the second pass ends at the nozzle. Mixer, splitter and nozzle
       // are thus listed twice.
       B.Link(R, ltOut1, M, ltIn2, 10);
     },
     "Inlet Mixer Splitter Nozzle Return Mixer Splitter Nozzle", "Inlet"},
};

// Needs no members: it only carries the case into the test.
class OrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(OrderTest, CalculationList) {
  const OrderCase& C = GetParam();
  TModelBuilder B;
  C.Make(B);
  // The argument true demands at least one inlet; a model without one would fail here.
  ASSERT_TRUE(B.M.MakeCalculationCompList(true)) << C.Title;
  EXPECT_EQ(B.Order(), C.Order) << C.Title;
  EXPECT_EQ(B.Inlets(), C.Inlets) << C.Title;
  // A correct order must also come about without any warning to the user.
  EXPECT_TRUE(B.Msgs->Messages().empty()) << C.Title;
}

// Test names end in the index of the case, so the title is added to each failure to tell which
// model it was.
INSTANTIATE_TEST_SUITE_P(Models, OrderTest, ::testing::ValuesIn(OrderCases));

// Numbers count from 1. The recuperator stands at 3 and 6 and shows 3, while the exhaust shows 7,
// so the second visit still takes up a number. Controls count as well: the fuel control is 3 and
// its combustor 4.
TEST(CalcOrder, NumbersShowFirstPosition) {
  TModelBuilder B;
  OrderCases[1].Make(B);  // recuperator
  ASSERT_TRUE(B.M.MakeCalculationCompList(true));
  EXPECT_EQ(B.M.FindVyncomp("Recup")->CalcNr(), 3);
  EXPECT_EQ(B.M.FindVyncomp("Exhaust")->CalcNr(), 7);
  TModelBuilder F;
  OrderCases[0].Make(F);  // fuel control
  ASSERT_TRUE(F.M.MakeCalculationCompList(true));
  EXPECT_EQ(F.M.FindVyncomp("FuelCtrl")->CalcNr(), 3);
  EXPECT_EQ(F.M.FindVyncomp("Combustor")->CalcNr(), 4);
}

// Loops that no heat exchanger breaks would have the walk go round for ever.
const OrderCase LoopCases[] = {
    {"closed loop through a mixer",
     [](TModelBuilder& B) {
       TVyncomp& I = Inlet(B, "Inlet", 1);
       TVyncomp& M = B.Add("Mixer", "TTestForm", {ltIn1, ltIn2, ltOut1});
       TVyncomp& A = Duct(B, "A");
       TVyncomp& R = Duct(B, "Return");
       B.Link(I, ltOut1, M, ltIn1, 2);
       B.Link(M, ltOut1, A, ltIn1, 3);
       B.Link(A, ltOut1, R, ltIn1, 4);
       // Mixer, A and Return feed one another and no branch leads out, so no nozzle can end the
       // walk.
       B.Link(R, ltOut1, M, ltIn2, 5);
     },
     "", ""},
    {"loop entered first at a split",
     [](TModelBuilder& B) {
       TVyncomp& I = Inlet(B, "Inlet", 1);
       TVyncomp& M = B.Add("Mixer", "TTestForm", {ltIn1, ltIn2, ltOut1});
       TVyncomp& S = B.Add("Splitter", "TTestForm", {ltIn1, ltOut1, ltOut2});
       TVyncomp& N = Nozzle(B, "Nozzle");
       TVyncomp& R = Duct(B, "Return");
       B.Link(I, ltOut1, M, ltIn1, 2);
       B.Link(M, ltOut1, S, ltIn1, 3);
       B.Link(S, ltOut1, N, ltIn1, 9);  // 9 > 5: the loop branch first, again and again
       // The same components and links as the recirculation that does end; only the stations are
       // changed. With 5 below 9 the return branch is taken before the nozzle, and the walk comes
       // back to the splitter without having left the loop.
       B.Link(S, ltOut2, R, ltIn1, 5);
       B.Link(R, ltOut1, M, ltIn2, 10);
     },
     "", ""},
};

class LoopTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(LoopTest, FailsWithMessage) {
  TModelBuilder B;
  GetParam().Make(B);
  EXPECT_FALSE(B.M.MakeCalculationCompList(true));
  // Checked before the first message is read, and it also shows that the loop is reported once and
  // not on every round.
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  const TMessageRecord& R = B.Msgs->Messages()[0];
  EXPECT_EQ(R.Kind, TMsgDlgType::mtError);
  EXPECT_NE(R.Text.find("Gas path loop without heat exchanger"), std::string::npos) << R.Text;
  // The models have four and five components, so a list shorter than 20 shows that the walk was
  // stopped after a few rounds at most.
  EXPECT_LT(B.M.CalcList.size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(Models, LoopTest, ::testing::ValuesIn(LoopCases));

// The duct has gas path connections but no inlet leads to it, so it is left out even when the call
// succeeds. The same model passes without the demand for an inlet and fails with it.
TEST(CalcOrder, WithoutInlet) {
  TModelBuilder B;
  B.Add("CaseCtrl", "TTestForm", {}, ctNoLink).CalcOrderPriority = copFirst;
  TVyncomp& D = Duct(B, "Duct");
  B.Add("Notes", "TTestForm", {}, ctNoLink);
  (void)D;
  ASSERT_TRUE(B.M.MakeCalculationCompList(false));
  EXPECT_EQ(B.Order(), "CaseCtrl Notes");

  EXPECT_FALSE(B.M.MakeCalculationCompList(true));
  // One message after two calls: the first call, which did not ask for an inlet, was silent.
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(B.Msgs->Messages()[0].Text, "No Inlet component found!");
  EXPECT_EQ(B.Msgs->Messages()[0].HelpCtx, 81325);
}

TEST(CalcOrder, DeletedComponentsStayOut) {
  TModelBuilder B;
  TVyncomp& I = Inlet(B, "Inlet", 1);
  TVyncomp& N = Nozzle(B, "Nozzle");
  B.Link(I, ltOut1, N, ltIn1, 2);
  B.Add("OldNotes", "TTestForm", {}, ctNoLink).Deleted = true;
  // Number 0 would put this inlet ahead of the real one if deleted components were still looked
  // at.
  Inlet(B, "OldInlet", 0).Deleted = true;
  ASSERT_TRUE(B.M.MakeCalculationCompList(true));
  EXPECT_EQ(B.Order(), "Inlet Nozzle");
}

TEST(CalcOrder, MoveUnlinkedComponentToStartOrEnd) {
  TTableFolders Folders;  // the initialisation defines the result tables
  TModelBuilder B;
  B.Add("U1", "TTestForm", {}, ctNoLink);
  B.Add("U2", "TTestForm", {}, ctNoLink);
  TVyncomp& U3 = B.Add("U3", "TTestForm", {}, ctNoLink);
  B.Add("Inlet", "TTestInlet", {ltOut1});
  // Each move initialises the model again, in the new order.
  B.M.Moveupincalculationorder1Click(&U3);
  // The move goes all the way to the start, not up by one place: U1 U2 U3 becomes U3 U1 U2. The
  // inlet is not affected, as the gas path comes after the unlinked components.
  EXPECT_EQ(B.Order(), "U3 U1 U2 Inlet");
  EXPECT_EQ(B.M.CalcMode, cmInit);
  B.M.Movedownincalculationorder1Click(&U3);
  EXPECT_EQ(B.Order(), "U1 U2 U3 Inlet");
  // One initialisation for each of the two moves.
  EXPECT_EQ(B.Form(U3).CalcInitCalls, 2);
}

TEST(PrepareModel, ChecksEveryComponentAndRefusesDuplicateStations) {
  TModelBuilder B;
  TVyncomp& I = B.Add("Inlet", "TTestInlet", {ltOut1});
  TVyncomp& D = B.Add("Duct", "TTestGasPath", {ltIn1, ltOut1});
  TVyncomp& N = B.Add("Nozzle", "TTestGasPath", {ltIn1});
  B.Link(I, ltOut1, D, ltIn1, 2);
  B.Link(D, ltOut1, N, ltIn1, 3);
  // One station name per line. The line with only a blank must not count as a name, and station 3
  // clashes with the nozzle's list below.
  B.Form<TTestGasPath>(D).Stations = "2\r\n3\r\n \r\n";
  B.Form<TTestGasPath>(N).Stations = "3\r\n9";
  EXPECT_FALSE(B.M.PrepareModel(cmInit, true));
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(B.Msgs->Messages()[0].Text,
            "Duplicate station \"3\" found\r\nin component \"Nozzle\",\r\nplease modify the "
            "station name.");
  EXPECT_EQ(B.Msgs->Messages()[0].Kind, TMsgDlgType::mtWarning);
  EXPECT_EQ(B.Form(D).MeasurementCalls, 1);  // measurement lists rebuilt up to cmInit
  EXPECT_EQ(B.Form<TTestGasPath>(D).NameCalls, 2);
  ASSERT_EQ(B.M.ModelPerfParameters.Count(), 3);
  EXPECT_EQ(B.M.ModelPerfParameters[1].Name, "FN");
  // Compares addresses: the parameter points at the model's own total, so it shows the current
  // value without being copied again.
  EXPECT_EQ(B.M.ModelPerfParameters[1].Parameter->Pvalue, &B.M.FNtotal);

  B.Form<TTestGasPath>(N).Stations = " \n9\n";  // blanks are not names
  // Succeeds on the same model that was refused above, so the failed check has left no station
  // names behind.
  EXPECT_TRUE(B.M.PrepareModel(cmDesign, true));
  EXPECT_EQ(B.Form(D).MeasurementCalls, 1);  // not for a design point

  // The stations are fine now, so this refusal can only come from the component's own check.
  B.Form(N).RefuseCheck = true;
  EXPECT_FALSE(B.M.PrepareModel(cmDesign, true));
}

TEST(PrepareModel, ComponentWithoutForm) {
  TModelBuilder B;
  // Made by hand and given straight to the model instead of through the builder, so that it has no
  // form. The model takes over ownership.
  auto P = std::make_unique<TVyncomp>();
  P->SetName("Bare");
  B.M.AddComponent(std::move(P));
  EXPECT_FALSE(B.M.PrepareModel(cmInit, false));
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(B.Msgs->Messages()[0].Text, "Component has no form !");
  EXPECT_EQ(B.Msgs->Messages()[0].HelpCtx, 81322);
}

}  // namespace
}  // namespace vyn::modeltest

namespace vyn::modeltest {
namespace {

// Neighbours hold plain pointers to each other, so removing the middle one of three components
// must clear both sides.
TEST(CalcOrder, RemovedComponentLeavesNoNeighbourPointer) {
  TModelBuilder B;
  TVyncomp& I = Inlet(B, "Inlet", 1);
  TVyncomp& D = Duct(B, "Duct");
  TVyncomp& N = Nozzle(B, "Nozzle");
  B.Link(I, ltOut1, D, ltIn1, 2);
  B.Link(D, ltOut1, N, ltIn1, 3);
  ASSERT_TRUE(B.M.MakeCalculationCompList(true));
  // Ownership comes back to the caller, so the component is still alive here and is destroyed only
  // by the reset below. After that the reference to the duct must not be used.
  std::unique_ptr<TVyncomp> Gone = B.M.RemoveComponent(&D);
  ASSERT_EQ(Gone.get(), &D);
  Gone.reset();
  EXPECT_EQ(I.Cout1, nullptr);
  EXPECT_EQ(N.Cin1, nullptr);
  // Read before the list is built again: the removal itself has to take the component out of it.
  EXPECT_EQ(B.Order(), "Inlet Nozzle");  // the panel left the lists as well
  ASSERT_TRUE(B.M.MakeCalculationCompList(true));
  EXPECT_EQ(B.Order(), "Inlet");  // nothing leads to the nozzle any more
}

}  // namespace
}  // namespace vyn::modeltest
