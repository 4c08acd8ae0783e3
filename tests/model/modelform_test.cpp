// States and errors, initialisation and resets, look-ups and class registration of the model.
#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "modelfixture.h"
#include "numfields/containers.h"
#include "numfields/numfld.h"
#include "support/xmlnode.h"

namespace vyn::modeltest {
namespace {

// Inlet -> Recup(stream 1) -> Turbine -> Recup(stream 2) -> Exhaust.
struct RecupModel : TModelBuilder {
  TVyncomp *I, *HX, *T, *N;
  RecupModel() {
    I = &Add("Inlet", "TTestInlet", {ltOut1});
    // Two streams pass through this panel: ltIn1 to ltOut1 ahead of the turbine and ltIn2 to
    // ltOut2 behind it. Following the links therefore meets it twice, and the calculation list
    // made from them reads Inlet, Recup, Turbine, Recup, Exhaust. The counts of 2 expected for it
    // in the tests below rest on this.
    HX = &Add("Recup", "TTestHX", {ltIn1, ltIn2, ltOut1, ltOut2});
    T = &Add("Turbine", "TTestForm", {ltIn1, ltOut1});
    N = &Add("Exhaust", "TTestForm", {ltIn1});
    Link(*I, ltOut1, *HX, ltIn1, 2);
    Link(*HX, ltOut1, *T, ltIn1, 3);
    Link(*T, ltOut1, *HX, ltIn2, 4);
    Link(*HX, ltOut2, *N, ltIn1, 5);
  }
};

// States are numbered from 1 in the order of the calculation list. The recuperator's first visit
// takes number 1, the turbine 2 and 3, the recuperator's second visit 4. Number 3 is the turbine's
// second state, which the form calls "state 1" because its own count starts at 0.
TEST(StatesAndErrors, ComponentListedTwiceIsAskedTwice) {
  RecupModel B;
  ASSERT_TRUE(B.M.MakeCalculationCompList(true));
  B.Form(*B.HX).StatesToAdd = 1;
  B.Form(*B.HX).ErrorsToAdd = 1;
  B.Form(*B.T).StatesToAdd = 2;
  B.Form(*B.T).ErrorsToAdd = 2;
  B.M.Shafts.push_back(std::make_unique<TShaft>(7, "S", 1000, 1));
  // Both flags are raised beforehand so that the check after the definition proves they were
  // cleared, and does not merely find them at a default.
  B.M.Shafts[0]->FreePwr = B.M.Shafts[0]->TurbineDrive = true;
  ASSERT_TRUE(B.M.DefineStatesAndErrors(cmSteadyState, stODstates));
  EXPECT_EQ(B.Form(*B.HX).DefineCalls, 2);
  EXPECT_EQ(B.Form(*B.HX).DefineDPCalls, 0);
  EXPECT_EQ(B.M.Nstates, 4);
  EXPECT_EQ(B.M.Nerrors, 4);
  EXPECT_EQ(B.M.StateCompID(2), "Turbine");
  EXPECT_EQ(B.M.StateDescription(3), "state 1");
  EXPECT_EQ(B.M.ErrorCompID(4), "Recup");
  EXPECT_TRUE(B.M.OD_States_and_Errors_Defined);
  EXPECT_FALSE(B.M.DP_States_and_Errors_Defined);
  EXPECT_EQ(B.M.Shafts[0]->istate, 0);
  EXPECT_FALSE(B.M.Shafts[0]->FreePwr || B.M.Shafts[0]->TurbineDrive);

  // The same components are now asked through their design point method, and the flag of the
  // off-design set drops as that of the design set rises. Code that needs one set cannot rely on
  // it after the other has been defined.
  ASSERT_TRUE(B.M.DefineStatesAndErrors(cmDesign, stDPstates));
  EXPECT_EQ(B.Form(*B.HX).DefineDPCalls, 2);
  EXPECT_EQ(B.M.Nstates, 4);  // counted afresh
  EXPECT_TRUE(B.M.DP_States_and_Errors_Defined);
  EXPECT_FALSE(B.M.OD_States_and_Errors_Defined);
}

// 48 states from the turbine and 3 from the exhaust make 51, one above the maximum. The errors are
// raised to the same number, so that the limit is what fails here and not a difference between the
// two counts.
TEST(StatesAndErrors, MoreThanFiftyStates) {
  RecupModel B;
  ASSERT_TRUE(B.M.MakeCalculationCompList(true));
  B.Form(*B.T).StatesToAdd = 48;
  B.Form(*B.T).ErrorsToAdd = 48;
  B.Form(*B.N).StatesToAdd = 3;
  B.Form(*B.N).ErrorsToAdd = 3;
  EXPECT_FALSE(B.M.DefineStatesAndErrors(cmSteadyState, stODstates));
  EXPECT_EQ(B.M.Nstates, 51);
  EXPECT_EQ(B.M.SimError(), seStateErrordef);
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(B.Msgs->Messages()[0].Text, "Number of states (=51) exceeds maximum (=50)");
  EXPECT_EQ(B.Msgs->Messages()[0].Kind, TMsgDlgType::mtError);
  EXPECT_EQ(B.Msgs->Messages()[0].Buttons, mbOK);
  EXPECT_EQ(B.Msgs->Messages()[0].HelpCtx, 0);
  // The tables keep the first fifty; the 51st is counted only.
  EXPECT_EQ(B.M.StateCompID(48), "Turbine");
  // The exhaust registers numbers 49, 50 and 51. Number 50 is its second, hence "state 1" when
  // counted from 0.
  EXPECT_EQ(B.M.StateCompID(50), "Exhaust");
  EXPECT_EQ(B.M.StateDescription(50), "state 1");
  EXPECT_EQ(B.M.ErrorDescription(50), "error 1");
  EXPECT_FALSE(B.M.OD_States_and_Errors_Defined);
}

// Calls the model directly, without components or a definition run. The number handed out goes on
// counting past the table's end, to 120 here, so a caller must not take it as proof of an entry.
// Errors have a count of their own, which starts at 1 although 120 states exist.
TEST(StatesAndErrors, AddStateBeyondTheTableHandsOutTheCountOnly) {
  TModelform M;
  int Nr = 0;
  for (int i = 1; i <= 120; ++i) M.AddState(Nr, "C", "s" + std::to_string(i));
  EXPECT_EQ(Nr, 120);
  EXPECT_EQ(M.Nstates, 120);
  EXPECT_EQ(M.StateDescription(50), "s50");
  for (int i = 1; i <= 60; ++i) M.AddError(Nr, "C", "e");
  EXPECT_EQ(Nr, 60);
  M.ClearStates_and_Errors();
  EXPECT_EQ(M.Nstates, 0);
  // Clearing wipes the texts as well. Resetting the count alone would leave "s50" readable here.
  EXPECT_EQ(M.StateDescription(50), "");
}

TEST(StatesAndErrors, UnequalCountsAndRefusal) {
  RecupModel B;
  ASSERT_TRUE(B.M.MakeCalculationCompList(true));
  B.Form(*B.T).StatesToAdd = 3;
  B.Form(*B.T).ErrorsToAdd = 2;
  EXPECT_FALSE(B.M.DefineStatesAndErrors(cmSteadyState, stODstates));
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(B.Msgs->Messages()[0].Text,
            "Nstates(=3) <> Nerrors(=2)\r\nModel configuration inconsistent !");
  EXPECT_EQ(B.Msgs->Messages()[0].HelpCtx, 81402);
  // Unequal counts are told by the message alone and leave the error kind at seNone. Too many
  // states, or a component's refusal as in the next step, set seStateErrordef. A caller must
  // therefore look at the returned value, not at the kind.
  EXPECT_EQ(B.M.SimError(), seNone);

  B.Form(*B.T).RefuseDefine = true;
  EXPECT_FALSE(B.M.DefineStatesAndErrors(cmDesign, stDPstates));
  EXPECT_EQ(B.M.SimError(), seStateErrordef);
}

TEST(CalcInit, ResetsModelInitialisesComponentsAndChecksBleeds) {
  RecupModel B;
  ASSERT_TRUE(B.M.MakeCalculationCompList(true));
  // The transfer function, the shaft "old" and the error kind seIter are leftovers of an earlier
  // run. Initialising has to remove them before the components add their own, or the model would
  // hold two shafts afterwards.
  B.M.TransFunctions.push_back(std::make_unique<TFirstOrder>());
  B.M.Shafts.push_back(std::make_unique<TShaft>(0, "old", 1, 1));
  B.Form(*B.T).ShaftID = "LP";
  // The turbine stands once in the calculation list, so its CalcInit creates each bleed once.
  // Given to the recuperator, which is initialised twice, the same numbers would be created twice.
  B.Form(*B.T).BleedNrs = {1, 2};
  B.M.Options.tstartdef = 2.5;
  B.M.SetSimerror(seIter);
  ASSERT_TRUE(B.M.CalcInit());
  EXPECT_TRUE(B.M.TransFunctions.empty());
  ASSERT_EQ(B.M.Shafts.size(), 1u);
  EXPECT_EQ(B.M.Shafts[0]->ID, "LP");
  EXPECT_EQ(B.M.Bleeds.size(), 2u);
  EXPECT_EQ(B.Form(*B.HX).CalcInitCalls, 2);
  EXPECT_EQ(B.Form(*B.HX).ResetCompCalls, 2);
  EXPECT_EQ(B.M.CalcMode, cmInit);
  EXPECT_EQ(B.M.StatusText(), "Initialized");
  EXPECT_EQ(B.M.SimError(), seNone);
  EXPECT_EQ(B.M.TransTime, 2.5);
  EXPECT_TRUE(B.M.AtDesignPoint);
  // The name list has one entry for each component, not for each visit: four names against five
  // places in the calculation list. It is indexed from 0, so entry 1 is the recuperator.
  ASSERT_EQ(B.M.CNameList.size(), 4u);
  EXPECT_EQ(B.M.CNameList[1].Name, "Recup");

  // The turbine creates bleeds 1 and 2 again and the exhaust adds a second 2, so 2 is the number
  // the message has to name. No component refuses here; the check of the finished bleed list is
  // what fails the initialisation.
  B.Form(*B.N).BleedNrs = {2};
  EXPECT_FALSE(B.M.CalcInit());
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(B.Msgs->Messages()[0].Text, "Duplicate bleed nr. 2");
  EXPECT_EQ(B.Msgs->Messages()[0].HelpCtx, 86204);

  B.Form(*B.N).BleedNrs.clear();
  B.Form(*B.T).RefuseInit = true;
  EXPECT_FALSE(B.M.CalcInit());
  EXPECT_EQ(B.M.SimError(), seInit);

  // An input that does not read (a formula typed "30)") fails the initialisation naming the
  // component, as the other protocol steps do; nothing escapes to the caller.
  B.Form(*B.T).RefuseInit = false;
  B.Form(*B.T).InitError = "Missing opening bracket";
  // Messages of the failures above are still in the list, so the new one is counted relative to
  // them. Ok starts as true so that a call that throws before assigning it also fails the check
  // for false.
  const std::size_t Before = B.Msgs->Messages().size();
  bool Ok = true;
  EXPECT_NO_THROW(Ok = B.M.CalcInit());
  EXPECT_FALSE(Ok);
  EXPECT_EQ(B.M.SimError(), seInit);
  ASSERT_EQ(B.Msgs->Messages().size(), Before + 1);
  EXPECT_EQ(B.Msgs->Messages().back().Text,
            "Missing opening bracket exception in CalcInit method of\r\n" + B.T->CompIDstr());
  EXPECT_EQ(B.Msgs->Messages().back().Kind, TMsgDlgType::mtError);
}

TEST(CheckAndPrepare, LinksTouchingPointsAndPrepares) {
  // Two panels side by side whose points lie on each other; a panel that covers another (marked
  // red) links to nothing.
  TModelBuilder B;
  TVyncomp& Red = B.Add("Red", "TTestForm", {});
  TVyncomp& I = B.Add("Inlet", "TTestInlet", {});
  TVyncomp& N = B.Add("Nozzle", "TTestForm", {});
  TVyncomp& Under = B.Add("Under", "TTestForm", {});
  I.Left = 0;
  // Across the panel this outlet lies at 0 + 70 = 70 and the nozzle's inlet at 75 + 0 = 75. The
  // two are expected to link although they are 5 apart, so the points need not coincide exactly.
  I.AddLink(ltOut1, 70, 30).SetStation(2);
  N.Left = 75;
  N.AddLink(ltIn1, 0, 30).SetStation(2);
  // Red lies on Under, below the other two; its outlet reaches up onto the nozzle's inlet too, and
  // it is tried first.
  Red.Left = Under.Left = 5;
  Red.Top = Under.Top = 200;
  // The outlet comes to 5 + 65 = 70 across and 200 - 170 = 30 down, as near to the nozzle's inlet
  // as the right partner is. Position alone would let it take that inlet; being marked red is what
  // prevents it.
  Red.AddLink(ltOut1, 65, -170);
  N.CreateCompLab();
  B.M.Options.CalcColumns = {{"Ratio", "-", "0.000", "", ""}};
  bool Redefined = false;
  // Storing the argument instead of a plain true checks two things at once: that the callback was
  // called, and that it was told to redefine the tables in any case.
  B.M.OnEnsureOutputTablesDefined = [&](bool Always) { Redefined = Always; };
  ASSERT_TRUE(B.M.Check_and_Prepare_Model(cmInit, false, true));
  EXPECT_EQ(I.Cout1, &N);
  EXPECT_EQ(N.Cin1, &I);
  EXPECT_FALSE(Red.GetLink(ltOut1)->Linked);
  EXPECT_EQ(Red.Color, 0x0000FF);
  EXPECT_EQ(B.Order(), "Inlet Nozzle");
  EXPECT_EQ(B.M.StatusText(), "Checked");
  EXPECT_TRUE(B.M.FirstSeriesPoint);
  EXPECT_TRUE(Redefined);
  EXPECT_EQ(N.CompLab()->Caption, "2");
  ASSERT_EQ(B.M.CalculatedParameters.Count(), 1);
  const TParameter& P = *B.M.CalculatedParameters[0].Parameter;
  EXPECT_EQ(P.Name, "Ratio");
  EXPECT_EQ(P.CustomFormat, "0.000");
  // The parameter points at the model's own column value and holds no copy, so a recalculated
  // column shows through it at once. Column values are counted from 1, while the parameter list is
  // indexed from 0.
  EXPECT_EQ(P.Pvalue, &B.M.FixedCalcColValues(1));

  // While a model is loading nothing is re-linked.
  B.M.Loading = true;
  // The panels have not moved since they were joined above, so it is the Loading flag, not their
  // position, that leaves the nozzle's inlet unlinked after the new attempt.
  B.M.UnlinkAll();
  B.M.TryAlllinks();
  EXPECT_FALSE(N.GetLink(ltIn1)->Linked);
}

TEST(CalcInit, OverlappingPanelsAreMarkedAndRefused) {
  RecupModel B;
  ASSERT_TRUE(B.M.MakeCalculationCompList(true));
  // The builder sets panels 100 apart, with the recuperator at 100 and the turbine at 200. Moving
  // the turbine to 130 makes it overlap the recuperator and no other panel, which gives exactly
  // one message. The overlap is found before any component is initialised, as the count of 0 at
  // the end shows.
  B.T->Left = B.HX->Left + 30;
  EXPECT_FALSE(B.M.CalcInit());
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(B.Msgs->Messages()[0].Text,
            "Components\r\n\r\nRecup\r\nand\r\nTurbine\r\n\r\nare overlapping in model panel.");
  EXPECT_EQ(B.HX->Color, 0x0000FF);
  EXPECT_EQ(B.T->Color, 0x0000FF);
  EXPECT_EQ(B.Form(*B.HX).CalcInitCalls, 0);
}

// Counts how often the model asks for ambient conditions or a return to design. With AmbOk set to
// false it refuses the conditions, and that call is counted too.
class FakeFlightConditions : public IFlightConditions {
 public:
  bool AmbOk = true;
  int AmbCalls = 0, Resets = 0;
  bool CalcInit() override { return true; }
  bool SetAmbConditions(TCalcMode, double) override {
    ++AmbCalls;
    return AmbOk;
  }
  void ResetToDesign() override { ++Resets; }
  TAmbConditions Amb, DesignAmb;
  const TAmbConditions& AmbConditions() const override { return Amb; }
  const TAmbConditions& DesignAmbConditions() const override { return DesignAmb; }
};

TEST(ResetGlobalModelParameters, StartOfEveryEvaluation) {
  RecupModel B;
  ASSERT_TRUE(B.M.MakeCalculationCompList(true));
  FakeFlightConditions Fly;
  B.M.FlightConditions = &Fly;
  // With this option on, the design evaluation sends the flight conditions back to design while
  // the steady state one leaves them alone: Resets stays 0 after the first call and becomes 1
  // after the second.
  B.M.Options.ModelAutoResetToDesign = true;
  B.M.Shafts.push_back(std::make_unique<TShaft>(0, "S", 1000, 1));
  B.M.Shafts[0]->Pabsorbed = 5e6;
  B.M.Shafts[0]->Speed_is_Set = true;
  B.M.Bleeds.push_back(std::make_unique<TBleed>(nullptr, 1, btWconst, 1, 0, 0));
  B.M.Bleeds[0]->Fwused = 0.7;
  B.M.FNtotal = B.M.Wftotal = B.M.TotalDSpill = 3;

  B.M.CalcMode = cmSteadyState;
  ASSERT_TRUE(B.M.ResetGlobalModelParameters(cmSteadyState));
  EXPECT_EQ(B.M.Shafts[0]->Pabsorbed, 0);
  EXPECT_FALSE(B.M.Shafts[0]->Speed_is_Set);
  // All three totals were set to 3, so a single one that is not cleared would make this sum 3.
  EXPECT_EQ(B.M.FNtotal + B.M.Wftotal + B.M.TotalDSpill, 0);
  EXPECT_EQ(B.Form(*B.HX).CalculationResetCalls, 2);
  EXPECT_EQ(B.M.Bleeds[0]->Fwused, 0.7);  // used bleed fractions are checked at the design point
  EXPECT_EQ(Fly.Resets, 0);

  B.M.CalcMode = cmDesign;
  ASSERT_TRUE(B.M.ResetGlobalModelParameters(cmDesign));
  EXPECT_EQ(B.M.Bleeds[0]->Fwused, 0);
  EXPECT_EQ(Fly.Resets, 1);
  EXPECT_EQ(Fly.AmbCalls, 2);

  ASSERT_TRUE(B.M.ResetGlobalModelParameters(cmGenerateABCD));
  EXPECT_EQ(Fly.AmbCalls, 2);  // the state-space model keeps its conditions
  // A refusal by the flight conditions has to come back as the result of the reset, so that an
  // evaluation does not go on with conditions that were not set.
  Fly.AmbOk = false;
  EXPECT_FALSE(B.M.ResetGlobalModelParameters(cmSteadyState));
}

TEST(Lookups, ComponentFormsPanelsAndLineLinks) {
  TModelBuilder B;
  TVyncomp& A = B.Add("HPC", "TTestForm", {});
  TVyncomp& C = B.Add("Comb", "TTestForm", {});
  // The form's name text now differs from the panel's name in case and in the blanks around it.
  // FindVyncompform compares the text, ignoring both; FindVyncomp further down compares the
  // panel's name exactly and so finds "HPC" but not "hpc".
  B.Form(A).SetCompNameText("  hpc ");
  B.Add("LineLink1", "", {}, ctLineLink);
  EXPECT_EQ(B.M.FindVyncompform("HPC"), A.Compform());
  EXPECT_EQ(B.M.FindVyncompform("Hpc"), A.Compform());
  EXPECT_EQ(B.M.FindVyncompform(" HPC"), nullptr);  // the sought name is not trimmed
  // The second argument names a form to leave out of the search, so a component can ask whether
  // another one bears its name without finding itself.
  EXPECT_EQ(B.M.FindVyncompform("HPC", A.Compform()), nullptr);
  EXPECT_EQ(B.M.FindVyncompform_by_Fld_Value("compname", "COMB"), C.Compform());
  EXPECT_EQ(B.M.FindVyncompform_by_Fld_Value("NoSuchField", "COMB"), nullptr);
  B.Form(C).ID().SetText(" core ");
  EXPECT_EQ(B.M.FindVyncompform_by_Fld_Value("ID", "CORE"), C.Compform());
  EXPECT_EQ(B.M.FindVyncompform_by_Fld_Value("Nr", "0"), nullptr);  // not a text field

  EXPECT_EQ(B.M.FindVyncomp("HPC"), &A);
  EXPECT_EQ(B.M.FindVyncomp("hpc"), nullptr);
  EXPECT_EQ(B.M.FindVyncomp("HPC", &A), nullptr);
  EXPECT_NE(B.M.FindLineLink("LineLink1"), nullptr);
  EXPECT_EQ(B.M.FindLineLink("linelink1"), nullptr);
  EXPECT_EQ(B.M.FindLineLink("HPC"), nullptr);
}

TEST(Lookups, UniqueLineLinkNames) {
  TModelBuilder B;
  B.Add("LineLink1", "", {}, ctLineLink);
  B.Add("LineLink2", "", {}, ctLineLink);
  TVyncomp& New = B.Add("", "", {}, ctLineLink);
  ASSERT_TRUE(B.M.AssignUniqueLineLinkName(New));
  EXPECT_EQ(New.Name(), "LineLink3");

  // A name used by a component below the focused project node is taken as well.
  TXmlDocument Doc;
  Doc.LoadFromString((
      "<Project><ReferenceModel><Components><TVyncomp ID=\"LineLink4\"/></Components>"
      "</ReferenceModel></Project>"));
  B.M.SetFocusedXmlNode(Doc.Root().NodeByName("ReferenceModel"));
  // The panels use numbers 1 to 3 by now, the third through the assignment above, and the project
  // node uses 4. Without a look into the node the answer would be LineLink4.
  TVyncomp& Next = B.Add("", "", {}, ctLineLink);
  ASSERT_TRUE(B.M.AssignUniqueLineLinkName(Next));
  EXPECT_EQ(Next.Name(), "LineLink5");
}

TEST(Lookups, CaseTypeOfFocusedNode) {
  TXmlDocument Doc;
  Doc.LoadFromString((
      "<Project><ReferenceModel><Config ID=\"c\">"
      "<Case ID=\"1\" Mode=\"Design\"/><Case ID=\"2\" Mode=\"Design Series\"/>"
      "<Case ID=\"3\" Mode=\"Steady-State\"/><Case ID=\"4\" Mode=\"St.St. Series\"/>"
      "<Case ID=\"5\" Mode=\"Transient\"/><Case ID=\"6\" Mode=\"steady-state\"/>"
      "<Case ID=\"7\"/></Config></ReferenceModel></Project>"));
  TModelform M;
  EXPECT_EQ(M.GetCaseType(), ctpNone);  // nothing focused
  TVynXmlNode Config = Doc.Root().NodeByName("ReferenceModel").NodeByName("Config");
  M.SetFocusedXmlNode(Config);
  EXPECT_EQ(M.GetCaseType(), ctpNone);
  // The last two are ctpNone for different reasons: the sixth case writes its mode in lower case
  // and the comparison is case-sensitive, and the seventh has no Mode attribute.
  const TCaseType Expected[] = {ctpDesign,     ctpDesSeries, ctpSteadyState, ctpStStSeries,
                                ctpTransient,  ctpNone,      ctpNone};
  int i = 0;
  for (TXmlNode Case : Config.Elements()) {
    M.SetFocusedXmlNode(Case);
    EXPECT_EQ(M.GetCaseType(), Expected[i]) << Case.AttributeByName("Mode");
    ++i;
  }
  // Without this count the test would also pass if the loop met no case at all.
  EXPECT_EQ(i, 7);
}

TEST(Lookups, CalcModeString) {
  TModelform M;
  EXPECT_EQ(M.CalcModeString(), "DesignPoint");
  // While this flag is set the text is "DesignPoint", in one word, whatever the mode. It has to be
  // cleared before CalcMode decides, and cmDesign then reads "Design Point" with a blank. Modes
  // without a text of their own give an empty string.
  M.AtDesignPoint = false;
  const std::pair<TCalcMode, const char*> Cases[] = {
      {cmDesign, "Design Point"},   {cmSteadyState, "Steady State"},
      {cmStStSeries, "Steady State"}, {cmTransient, "Transient"},
      {cmTransInitStSt, "Trans.Init.St.St"}, {cmDesSeries, ""}, {cmInit, ""}};
  for (auto [Mode, Text] : Cases) {
    M.CalcMode = Mode;
    EXPECT_EQ(M.CalcModeString(), Text);
  }
}

TEST(Lookups, ComponentNamesConstantsAndClasses) {
  TModelBuilder B;
  TVyncomp& A = B.Add("A", "TTestForm", {});
  B.Form(A).SetCompNameText(std::string(48, 'x') + "\xC3\xA9\xC3\xA9yz");  // 52 characters
  B.Add("Gone", "TTestForm", {}).Deleted = true;
  TVyncomp& K = B.Add("Consts", "TTestConstants", {}, ctNoLink);
  B.Form<TTestConstants>(K).Known = "PI2";
  B.Form<TTestConstants>(K).Value = 6.28;
  B.Add("Inlet", "TTestInlet", {});

  TCompNameList Names;
  EXPECT_EQ(B.M.GetComponentNames(Names), 3);
  // The name is cut to 50 characters, not bytes: 48 letters and two accented ones, which take two
  // bytes each in UTF-8, make 52 bytes. A cut at 50 bytes would lose the second accented letter.
  EXPECT_EQ(Names[0].Name, std::string(48, 'x') + "\xC3\xA9\xC3\xA9");
  EXPECT_EQ(Names[0].Form, A.Compform());

  double v = 0;
  EXPECT_TRUE(B.M.GetGlobalConstantValue("PI2", v));
  EXPECT_EQ(v, 6.28);
  EXPECT_FALSE(B.M.GetGlobalConstantValue("E", v));

  // With false the class must match exactly, which leaves component A. With true derived classes
  // count as well, which adds the constants and the inlet. The deleted panel is left out both
  // times, though its form is of the class sought.
  EXPECT_EQ(B.M.GetComponentNames_from_class<TTestForm>(Names, false), 1);
  EXPECT_EQ(B.M.GetComponentNames_from_class<TTestForm>(Names, true), 3);
  EXPECT_EQ(B.M.GetComponentNames_from_class<TTestInlet>(Names, false), 1);
  EXPECT_EQ(Names[0].Name, "Inlet");
}

TEST(Lookups, ParentConfigurationComponents) {
  TXmlDocument Doc;
  Doc.LoadFromString((
      "<Project><ReferenceModel><Components><TVyncomp ID=\"HPC\" CompType=\"ctModelComp\"/>"
      "</Components><Config ID=\"c\"/></ReferenceModel></Project>"));
  TModelBuilder B;
  TVyncomp& H = B.Add("HPC", "TTestForm", {});
  TVyncomp& L = B.Add("LPC", "TTestForm", {});
  EXPECT_FALSE(B.M.CompHasParentVyncomponent(H));
  // From the focused configuration the search goes to the components of the node above it. HPC is
  // listed there and LPC is not. Before a node was focused the answer was false even for HPC.
  B.M.SetFocusedXmlNode(Doc.Root().NodeByName("ReferenceModel").NodeByName("Config"));
  EXPECT_TRUE(B.M.CompHasParentVyncomponent(H));
  EXPECT_FALSE(B.M.CompHasParentVyncomponent(L));
}

TEST(Registration, ModelClassesResolveByNameAndBasesDoNot) {
  RegisterModelClasses();
  ASSERT_TRUE(WindowClassRegistry().IsRegistered("TModelform"));
  // The look-up ignores case but returns the name as it was registered, so the result can be
  // compared or stored in one spelling.
  EXPECT_EQ(WindowClassRegistry().RegisteredName("tmodelFORM"), "TModelform");
  std::unique_ptr<TWindowClass> W = WindowClassRegistry().Create("TModelform");
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->ClassName(), "TModelform");
  EXPECT_NE(dynamic_cast<TModelform*>(W.get()), nullptr);

  for (std::string_view Base :
       {"THeatExchangerform", "TVynmodelcompform", "TGasioductform", "TInpCtrlForm",
        "TEqCtrlForm"}) {
    EXPECT_FALSE(VyncompformRegistry().IsRegistered(Base)) << Base;
    EXPECT_FALSE(WindowClassRegistry().IsRegistered(Base)) << Base;
  }
  // A window class never makes a component form.
  EXPECT_FALSE(VyncompformRegistry().IsRegistered("TModelform"));
  // The program's dynamic recuperator (THXrecupDynForm) is among them: the library loads it too.
  EXPECT_EQ(RegisteredComponentFormClassNames.size(), 71u);
  // The sizes of both name lists are fixed here, so adding or removing a class name means changing
  // the number as well.
  EXPECT_EQ(RegisteredWindowClassNames.size(), 10u);
  // Whatever is registered of the lists is registered in the right registry.
  for (std::string_view N : RegisteredComponentFormClassNames)
    EXPECT_FALSE(WindowClassRegistry().IsRegistered(N)) << N;
  for (std::string_view N : RegisteredWindowClassNames)
    EXPECT_FALSE(VyncompformRegistry().IsRegistered(N)) << N;
  // The model window is no longer missing; the classes of the layers above still are.
  const std::vector<std::string_view> Missing = MissingClassRegistrations();
  EXPECT_EQ(std::count(Missing.begin(), Missing.end(), "TModelform"), 0);
  // Whether TInlet is registered depends on what is built into the test program, so the expected
  // count is taken from the registry: 0 missing if it is there, 1 if not.
  EXPECT_EQ(std::count(Missing.begin(), Missing.end(), "TInlet"),
            VyncompformRegistry().IsRegistered("TInlet") ? 0 : 1);
}

}  // namespace
}  // namespace vyn::modeltest

namespace vyn::modeltest {
namespace {

TEST(Resets, DeteriorationValuesOfGasPathComponents) {
  TModelBuilder B;
  TVyncomp& G = B.Add("Duct", "TTestGasPath", {});
  TVyncomp& Other = B.Add("Ctrl", "TTestForm", {});
  // Gives a form two number fields, one inside the group MapModGbox and one outside it. Both
  // components get the same pair, so that different results can come only from the group or from
  // the kind of component. The range of -100 to 100 admits the values 3 and 4 as well as the 0 of
  // the reset.
  auto AddModifiers = [](TVyncompform& F) {
    TGroupBox& Box = F.Add<TGroupBox>(nullptr, "MapModGbox");
    TNumFld& In = F.Add<TNumFld>(&Box, "dWcperc");
    TNumFld& Out = F.Add<TNumFld>(nullptr, "Elsewhere");
    for (TNumFld* N : {&In, &Out}) {
      N->SetMin(-100);
      N->SetMax(100);
    }
    In.SetValue(3);
    Out.SetValue(4);
    return std::pair<TNumFld*, TNumFld*>(&In, &Out);
  };
  auto [GIn, GOut] = AddModifiers(*G.Compform());
  auto [OIn, OOut] = AddModifiers(*Other.Compform());
  ASSERT_EQ(OIn->Value(), 3);
  EXPECT_TRUE(B.M.ResetDeteriorationValues());
  EXPECT_EQ(GIn->Value(), 0);
  EXPECT_EQ(GOut->Value(), 4);  // not in the group
  EXPECT_EQ(OIn->Value(), 3);   // not a gas path component
  (void)OOut;
}

}  // namespace
}  // namespace vyn::modeltest

namespace vyn::modeltest {
namespace {

TEST(Lookups, FirstComponentOfAClass) {
  TModelBuilder B;
  // The deleted inlet is added before the live one, so a search that did not skip deleted panels
  // would return it first.
  B.Add("Gone", "TTestInlet", {}).Deleted = true;
  B.Add("Duct", "TTestGasPath", {});
  TVyncomp& I = B.Add("Inlet", "TTestInlet", {});
  EXPECT_EQ(B.M.Find1stComponentbyClass<TTestInlet>(), I.Compform());
  // The class sought may also be an interface. The result is then the interface part of the form,
  // hence the cast on the expected side.
  EXPECT_EQ(B.M.Find1stComponentbyClass<IGasPathForm>(),
            dynamic_cast<IGasPathForm*>(B.M.FindVyncomp("Duct")->Compform()));
  EXPECT_EQ(B.M.Find1stComponentbyClass<TTestHX>(), nullptr);
}

TEST(Reports, StatesAndErrorsNeedAnInitialisedModel) {
  RecupModel B;
  ASSERT_TRUE(B.M.MakeCalculationCompList(true));
  B.M.ShowStatesandErrors();
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(B.Msgs->Messages()[0].Text, "Must Initialize model for States and Errors Report!");
  EXPECT_EQ(B.Msgs->Messages()[0].HelpCtx, 81323);
  EXPECT_TRUE(B.M.ReportLines.empty());

  // One state needs one error to go with it, since unequal counts fail the definition. Defining
  // them is enough for the report; CalcInit is not called here.
  B.Form(*B.T).StatesToAdd = B.Form(*B.T).ErrorsToAdd = 1;
  ASSERT_TRUE(B.M.DefineStatesAndErrors(cmSteadyState, stODstates));
  B.M.ReportLines = {"old", "lines"};
  B.M.ShowStatesandErrors();  // auto clear: the report starts afresh
  ASSERT_FALSE(B.M.ReportLines.empty());
  ASSERT_GE(B.M.ReportLines.size(), 2u);
  EXPECT_EQ(B.M.ReportLines[1], "STATES AND ERRORS INFORMATION");
  // Still the one message from the first attempt: the second report was written without a
  // complaint.
  EXPECT_EQ(B.Msgs->Messages().size(), 1u);
}

TEST(Reports, OperatingPointText) {
  TModelform M;
  EXPECT_THROW(M.WriteOPointString("x", true), Vynexception);  // nothing open
  std::ostringstream Out;
  M.OPointText = &Out;
  M.WriteOPointString("N1 ", false);
  // The flag tells whether the next text begins a line. It is false after a text written without a
  // line end and true again once the line is closed.
  EXPECT_FALSE(M.OPointText_BOL);
  M.WriteOPointString("98.5", true);
  EXPECT_TRUE(M.OPointText_BOL);
  EXPECT_EQ(Out.str(), "N1 98.5\n");
  // Puts the stream into a failed state. The write has to raise an error then, as it does with no
  // stream at all, because a stream by itself would drop the text silently.
  Out.setstate(std::ios::badbit);
  EXPECT_THROW(M.WriteOPointString("y", true), Vynexception);
}

}  // namespace
}  // namespace vyn::modeltest
