#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/compbase/vyncalclist.h"
#include "kernel/compbase/vyncomp.h"
#include "kernel/compbase/vyncompform.h"
#include "support/messages.h"

namespace vyn {
namespace {

// No panel creates this form, so FormCreate is called by hand before the name and number are set.
// The caller owns the result and has to keep it alive while a calculation list holds its raw
// pointer.
std::unique_ptr<TVyncompform> BareForm(const std::string& Name, int Nr) {
  auto f = std::make_unique<TVyncompform>(nullptr);
  f->FormCreate();
  f->CompName().SetText(Name);
  f->Nr().SetValue(Nr);
  return f;
}

// ---- the protocol, driven by a small model ------------------------------------------------------

// A component that records each protocol call and otherwise behaves as the base.
class TRecordingForm : public TVyncompform {
 public:
  // The log is kept by reference, so it has to be declared before the form and outlive it.
  TRecordingForm(std::vector<std::string>& Log) : TVyncompform(nullptr), FLog(Log) {}
  void ResetComp() override { FLog.push_back("ResetComp"); }
  // Note returns true, so the base version is still reached and its result is the one returned.
  // The call is logged first and therefore shows up even if the base refuses.
  bool CalcInit() override { return Note("CalcInit") && TVyncompform::CalcInit(); }
  bool DefineStatesAndErrors(TCalcMode M) override { return Note("DefineStatesAndErrors") && TVyncompform::DefineStatesAndErrors(M); }
  bool DefineStatesAndErrorsDP(TCalcMode M) override { return Note("DefineStatesAndErrorsDP") && TVyncompform::DefineStatesAndErrorsDP(M); }
  void BeforeRunSimulation() override { FLog.push_back("BeforeRunSimulation"); }
  bool CheckComponent(TCalcMode M) override { return Note("CheckComponent") && TVyncompform::CheckComponent(M); }
  void AddMeasurementsAndConditions() override { FLog.push_back("AddMeasurementsAndConditions"); }
  bool CalcStart(TCalcMode) override { return Note("CalcStart"); }
  bool CalcNewStateStart(TCalcMode) override { return Note("CalcNewStateStart"); }
  bool CalcNewStateBegin(TCalcMode) override { return Note("CalcNewStateBegin"); }
  bool CalcNewStateEnd(TCalcMode) override { return Note("CalcNewStateEnd"); }
  void CalculationReset() override { FLog.push_back("CalculationReset"); TVyncompform::CalculationReset(); }
  bool CalcListBegin(TCalcMode) override { return Note("CalcListBegin"); }
  bool Calc(TCalcMode M) override { return Note("Calc") && TVyncompform::Calc(M); }
  bool CalcEnd(TCalcMode) override { return Note("CalcEnd"); }
  bool CalcModelGlobalParameterSums(TCalcMode) override { return Note("Sums"); }
  void OutputDataTo(TOutputTarget) override { FLog.push_back("OutputDataTo"); }
  bool OutputDataToArraysEnd() override { return Note("OutputDataToArraysEnd"); }
  // The flag is written into the log because this operation runs twice for a point, once inside an
  // evaluation and once after the solution; without it the two entries would look the same.
  bool CalcAdditionalOutput(TCalcMode, bool C) override { return Note(C ? "AddOutput(conv)" : "AddOutput"); }
  bool CalcAdditionalOutputEnd(TCalcMode, bool) override { return Note("AddOutputEnd"); }
  bool CalcAdditionalParsEnd(TCalcMode, bool) override { return Note("AddParsEnd"); }
  bool CalcListEnd(TCalcMode) override { return Note("CalcListEnd"); }
  bool StepTime(double) override { return Note("StepTime"); }
  bool InitTransient() override { return Note("InitTransient"); }
  bool CalcFinish(TCalcMode) override { return Note("CalcFinish"); }
  bool CalcFinally(TCalcMode) override { return Note("CalcFinally"); }
  bool CalcSimulationFinish() override { return Note("CalcSimulationFinish"); }

 private:
  bool Note(const char* S) {
    FLog.push_back(S);
    return true;
  }
  std::vector<std::string>& FLog;
};

// The phases of a run in the model's order: a point with a fixed number of evaluations per
// solution. Returns false at the first failing phase.
struct TTestModel {
  TVyncompCalcList List;
  // Stands for the number of iterations a solver would need. Each call of Point runs this many
  // evaluations, so two runs with the default make four.
  int Evaluations = 2;

  // One operating point: start the state, evaluate, end the state, then one more output pass with
  // the converged flag set. The first failing step skips the rest of the point.
  bool Point(TCalcMode Mode) {
    if (!List.CalcNewStateStart(Mode) || !List.CalcNewStateBegin(Mode)) return false;
    for (int i = 0; i < Evaluations; ++i)
      if (!List.Evaluate(Mode)) return false;
    return List.CalcNewStateEnd(Mode) && List.CalcAdditionalPars(Mode, true);
  }
  // A refused component check leaves at once. Any later failure only clears ok, which skips the
  // remaining phases but still reaches CalcFinally and CalcSimulationFinish, so the components can
  // close what they opened.
  bool Run(TCalcMode Mode, bool Initialise) {
    List.BeforeRunSimulation();
    if (!List.CheckComponents(Mode)) return false;
    // Relies on the order of the TCalcMode values: modes up to cmInit add the measurements in
    // every run, later ones only when the run initialises.
    if (Mode <= cmInit || Initialise) List.AddMeasurementsAndConditions();
    bool ok = List.CalcStart(Mode);
    if (ok && Initialise) {
      List.ResetComps();
      // The last argument selects the design point version of the definitions,
      // DefineStatesAndErrorsDP in the forms, for a design run.
      ok = List.CalcInit() && List.DefineStatesAndErrors(Mode, Mode == cmDesign);
    }
    ok = ok && Point(Mode) && List.CalcFinish(Mode);
    List.CalcFinally(Mode);
    List.CalcSimulationFinish();
    return ok;
  }
  // A transient from a stabilised steady state, then Steps time steps.
  bool Transient(int Steps) {
    // Solves one steady point, steps the time once and then tells the components that the
    // transient begins. Every further step is a point followed by a time step, so 3 steps make 4
    // calls of StepTime. The closing calls are made after a failure too.
    List.BeforeRunSimulation();
    bool ok = List.CalcStart(cmTransInitStSt) && Point(cmTransInitStSt) && List.StepTime(0.01) &&
              List.InitTransient();
    for (int i = 0; ok && i < Steps; ++i) ok = Point(cmTransient) && List.StepTime(0.01);
    ok = ok && List.CalcFinish(cmTransient);
    List.CalcFinally(cmTransient);
    List.CalcSimulationFinish();
    return ok;
  }
};

TEST(VyncompformProtocol, BareComponentsRunDesignAndOffDesign) {
  TScopedHeadlessMessages msgs;
  auto a = BareForm("Inlet", 1), b = BareForm("Compressor", 2);
  TTestModel m;
  m.List.Forms = {a.get(), b.get()};
  int evaluations = 0;
  TCalcMode mode = cmDesign;
  // Runs once in each evaluation, after the components are calculated. It captures mode by
  // reference, so the assignment before the second run is enough to change what it expects.
  m.List.OnDeriveGlobals = [&] {
    ++evaluations;
    // Every component was calculated in this evaluation, in the mode of the run.
    EXPECT_TRUE(a->Calculated && b->Calculated);
    EXPECT_EQ(b->ComponentCalcMode, mode);
  };

  EXPECT_TRUE(m.Run(cmDesign, true));
  EXPECT_EQ(a->ComponentCalcMode, cmDesign);
  mode = cmSteadyState;
  EXPECT_TRUE(m.Run(cmSteadyState, true));
  EXPECT_EQ(b->ComponentCalcMode, cmSteadyState);
  // Two runs of one point each, with two evaluations per point.
  EXPECT_EQ(evaluations, 4);
  // The hook compares with a single mode, but a transient passes through two, cmTransInitStSt and
  // then cmTransient, so it is taken off first.
  m.List.OnDeriveGlobals = nullptr;
  EXPECT_TRUE(m.Transient(3));
  EXPECT_EQ(a->ComponentCalcMode, cmTransient);
  EXPECT_EQ(m.List.Simerror, seNone);
  EXPECT_TRUE(msgs->Messages().empty());

  // Calculated is cleared at the start of every evaluation.
  a->CalcInit();
  EXPECT_EQ(a->ComponentCalcMode, cmInit);
  a->CalculationReset();
  EXPECT_FALSE(a->Calculated);
}

TEST(VyncompformProtocol, OrderOfPhases) {
  TScopedHeadlessMessages msgs;
  std::vector<std::string> log;
  TRecordingForm f(log);
  TTestModel m;
  // With one evaluation the inner sequence appears just once in the log and can be compared as a
  // whole.
  m.Evaluations = 1;
  m.List.Forms = {&f};
  ASSERT_TRUE(m.Run(cmDesign, true));
  const std::vector<std::string> evaluation = {"CalculationReset", "CalcListBegin", "Calc", "CalcEnd", "Sums",
                                               "OutputDataTo", "OutputDataToArraysEnd", "AddOutput",
                                               "AddOutputEnd", "AddParsEnd", "CalcListEnd"};
  // The calls before the first evaluation. The measurements are added before CalcStart, and
  // ResetComp comes before CalcInit, so a component starts its initialisation from a reset state.
  std::vector<std::string> expected = {"BeforeRunSimulation", "CheckComponent", "AddMeasurementsAndConditions",
                                       "CalcStart", "ResetComp", "CalcInit", "DefineStatesAndErrorsDP",
                                       "CalcNewStateStart", "CalcNewStateBegin"};
  expected.insert(expected.end(), evaluation.begin(), evaluation.end());
  for (const char* s : {"CalcNewStateEnd", "AddOutput(conv)", "AddOutputEnd", "AddParsEnd", "CalcFinish",
                        "CalcFinally", "CalcSimulationFinish"})
    expected.push_back(s);
  EXPECT_EQ(log, expected);

  log.clear();
  ASSERT_TRUE(m.Run(cmSteadyState, true));
  // Entry 6 follows CalcInit. A run away from the design point differs there: the ordinary
  // definitions are asked for instead of the DP ones.
  EXPECT_EQ(log[6], "DefineStatesAndErrors");
}

// Components that fail or raise in chosen operations.
class TFailingForm : public TVyncompform {
 public:
  using TVyncompform::TVyncompform;
  // Each value makes a single operation fail, except DefineFalse, which refuses both versions of
  // the state definitions.
  enum TWhat { None, InitTransientFalse, CalcVyn, CalcEndError, FinallyError, OutputRefused, InitFalse,
              DefineFalse };
  TWhat What = None;
  int FinallyCalls = 0, InitTransientCalls = 0;
  bool CalcInit() override { return What != InitFalse && TVyncompform::CalcInit(); }
  // The base calculation runs first, so the exception comes from a component that has already done
  // the base's work.
  bool Calc(TCalcMode M) override {
    TVyncompform::Calc(M);
    if (What == CalcVyn) throw Vynexception("Compressor surge at design point");
    return true;
  }
  bool CalcEnd(TCalcMode) override {
    // A general exception, unlike the Vynexception above: the list is expected to wrap its text
    // with the method and the component, where a Vynexception is shown as it is.
    if (What == CalcEndError) throw std::runtime_error("Range error");
    return true;
  }
  bool CalcFinally(TCalcMode) override {
    // Counted before the throw, so a call that fails is still seen to have arrived.
    ++FinallyCalls;
    if (What == FinallyError) throw std::runtime_error("closing failed");
    return true;
  }
  // Refuses by returning false instead of raising. The text and help context have to be set before
  // that, since they are what the message shows.
  bool CalcAdditionalOutput(TCalcMode, bool) override {
    if (What != OutputRefused) return true;
    ErrorWarningText = "Map limits exceeded";
    ErrorWarningHelpContext = 4711;
    return false;
  }
  bool InitTransient() override {
    ++InitTransientCalls;
    return What != InitTransientFalse;
  }
  bool DefineStatesAndErrorsDP(TCalcMode) override { return What != DefineFalse; }
  bool DefineStatesAndErrors(TCalcMode) override { return What != DefineFalse; }
};

struct TFailFixture {
  // The forms are declared before M, so they are built before their pointers go into the list and
  // destroyed after the list is gone.
  std::unique_ptr<TFailingForm> A = Make("A", 1), B = Make("B", 2), C = Make("C", 3);
  TTestModel M;
  // The order here is the order of the walk: a failure in B leaves A already handled and C not yet
  // reached, which is what the tests below look for.
  TFailFixture() { M.List.Forms = {A.get(), B.get(), C.get()}; }
  // Does the work of BareForm for the failing class. It is static because the member initialisers
  // above call it.
  static std::unique_ptr<TFailingForm> Make(const char* Name, int Nr) {
    auto f = std::make_unique<TFailingForm>(nullptr);
    f->FormCreate();
    f->CompName().SetText(Name);
    f->Nr().SetValue(Nr);
    return f;
  }
};

TEST(VyncompformProtocol, FailedInitTransientFailsTheRun) {
  TScopedHeadlessMessages msgs;
  TFailFixture x;
  x.B->What = TFailingForm::InitTransientFalse;
  EXPECT_FALSE(x.M.Transient(2));
  // B's refusal makes InitTransient of the list return false, so Transient skips the time steps
  // and goes straight to the closing calls.
  EXPECT_EQ(x.M.List.Simerror, seInit);
  EXPECT_EQ(x.C->InitTransientCalls, 0);  // the first False ends the walk
  EXPECT_NE(x.A->ComponentCalcMode, cmTransient);  // never stepped as a transient
  EXPECT_EQ(x.A->FinallyCalls, 1);
}

TEST(VyncompformProtocol, FailureKindsGoToTheModelsStoreLatestFirst) {
  TScopedHeadlessMessages msgs;
  TFailFixture x;
  // Both sets of states refused: a state/error definition error either way.
  x.B->What = TFailingForm::DefineFalse;
  // The flag selects the DP version here and the ordinary one further down, and both refusals must
  // be stored as the same kind.
  EXPECT_FALSE(x.M.List.DefineStatesAndErrors(cmDesign, true));
  EXPECT_EQ(x.M.List.Simerror, seStateErrordef);
  // Unhooked, the list keeps the latest kind, as the model does.
  x.B->What = TFailingForm::CalcVyn;
  EXPECT_FALSE(x.M.List.Evaluate(cmSteadyState));
  EXPECT_EQ(x.M.List.Simerror, seCompCalc);
  // Hooked, the model's store is the only one.
  std::vector<TSimulationError> store;
  // Cleared before the hook is set, so the last check of this test can show that a hooked list
  // leaves its own field alone.
  x.M.List.Simerror = seNone;
  x.M.List.OnSetSimerror = [&](TSimulationError k) { store.push_back(k); };
  x.B->What = TFailingForm::DefineFalse;
  EXPECT_FALSE(x.M.List.DefineStatesAndErrors(cmSteadyState, false));
  x.B->What = TFailingForm::CalcVyn;
  EXPECT_FALSE(x.M.List.Evaluate(cmSteadyState));
  EXPECT_EQ(store, (std::vector<TSimulationError>{seStateErrordef, seCompCalc}));
  EXPECT_EQ(x.M.List.Simerror, seNone);
}

TEST(VyncompformProtocol, FailureKindsAndMessages) {
  {
    TScopedHeadlessMessages msgs;
    TFailFixture x;
    // Each block has its own message collector and fixture, so no message or stored error of one
    // case can reach the next.
    x.B->What = TFailingForm::InitFalse;
    EXPECT_FALSE(x.M.Run(cmDesign, true));
    EXPECT_EQ(x.M.List.Simerror, seInit);
  }
  {
    // A calculation exception is shown with its own message alone.
    TScopedHeadlessMessages msgs;
    TFailFixture x;
    x.B->What = TFailingForm::CalcVyn;
    EXPECT_FALSE(x.M.List.Evaluate(cmDesign));
    EXPECT_EQ(x.M.List.Simerror, seCompCalc);
    ASSERT_EQ(msgs->Messages().size(), 1u);
    EXPECT_EQ(msgs->Messages()[0].Text, "Compressor surge at design point");
    EXPECT_EQ(msgs->Messages()[0].HelpCtx, 81407);
    // The exception in B ends the walk, so C is not calculated in this evaluation.
    EXPECT_FALSE(x.C->Calculated);
  }
  {
    TScopedHeadlessMessages msgs;
    TFailFixture x;
    x.A->What = TFailingForm::CalcEndError;
    EXPECT_FALSE(x.M.List.Evaluate(cmSteadyState));
    EXPECT_EQ(x.M.List.Simerror, seCalcEnd);
    ASSERT_EQ(msgs->Messages().size(), 1u);
    // The wrapped form: the text of the exception, the name of the method and, after a CR LF, the
    // IDstr of the component.
    EXPECT_EQ(msgs->Messages()[0].Text, "Range error exception in CalcEnd method of\r\nNr. 1 Component: A");
  }
  {
    // CalcFinally reaches everybody; the error is shown and the walk goes on.
    TScopedHeadlessMessages msgs;
    TFailFixture x;
    x.A->What = TFailingForm::FinallyError;
    x.M.List.CalcFinally(cmDesign);
    EXPECT_EQ(x.C->FinallyCalls, 1);
    ASSERT_EQ(msgs->Messages().size(), 1u);
    EXPECT_EQ(msgs->Messages()[0].Text, "Exception in Nr. 1 Component: A. Message: closing failed");
  }
  {
    // Refused output: shown with OK and Abort; Abort ends the pass.
    TScopedHeadlessMessages msgs;
    TFailFixture x;
    // Both A and B refuse, yet only one message appears, because the queued Abort answers the one
    // for A and B is not asked any more.
    x.A->What = x.B->What = TFailingForm::OutputRefused;
    msgs->QueueAnswer(mrAbort);
    EXPECT_FALSE(x.M.List.CalcAdditionalPars(cmSteadyState, true));
    EXPECT_EQ(x.M.List.Simerror, seOutput);
    ASSERT_EQ(msgs->Messages().size(), 1u);
    EXPECT_EQ(msgs->Messages()[0].Text, "Map limits exceeded");
    EXPECT_EQ(msgs->Messages()[0].Buttons, mbOK | mbAbort);
    EXPECT_EQ(msgs->Messages()[0].HelpCtx, 4711);
    // OK goes on to the next component; in batch mode nothing is shown.
    msgs->Clear();
    // No answer is queued now, so the walk passes both A and B and shows two messages. Going on
    // does not turn the result into a success.
    EXPECT_FALSE(x.M.List.CalcAdditionalPars(cmSteadyState, true));
    EXPECT_EQ(msgs->Messages().size(), 2u);
    msgs->Clear();
    // Batch mode drops the messages only; the pass still returns false, so the caller learns of
    // the refusal.
    x.M.List.ContinueOnError = true;
    EXPECT_FALSE(x.M.List.CalcAdditionalPars(cmSteadyState, true));
    EXPECT_TRUE(msgs->Messages().empty());
  }
}

// ---- identification, outputs suffix and report ------------------------------------------------

TEST(Vyncompform, CompParID) {
  struct Case {
    const char* id;
    bool ocompnrs;
    const char* expected;
  };
  // The ID wins when it is more than blanks, and blanks around it are cut: " hp " gives "_hp".
  // Otherwise the number is used, here "_7", but only if the check box is on; with neither, the
  // suffix is empty.
  for (const Case c : {Case{" hp ", true, "_hp"}, Case{"hp", false, "_hp"}, Case{"", true, "_7"},
                       Case{"  ", true, "_7"}, Case{"", false, ""}}) {
    auto f = BareForm("HPC", 7);
    f->ID().SetText(c.id);
    f->Ocompnrs().SetChecked(c.ocompnrs);
    EXPECT_EQ(f->CompParID(), c.expected) << "'" << c.id << "' " << c.ocompnrs;
  }
  auto f = BareForm("HPC", 7);
  EXPECT_TRUE(f->Ocompnrs().Checked());  // "Add comp. nrs." is checked on a new form
  EXPECT_EQ(f->IDstr(), "Nr. 7 Component: HPC");
}

TEST(Vyncompform, ReportOfABareComponent) {
  auto f = BareForm("HPC", 3);
  TStrings lines;
  f->FormDataToLines(lines);
  // Rules of exactly 80 characters, compared literally, so a change of the report's width shows up
  // here.
  const std::string eq(80, '='), dash(80, '-');
  // A section without data still prints its title and both rules, while remarks and deterioration
  // are left out entirely when there are none.
  EXPECT_EQ(lines, (TStrings{"Nr. 3 Component: HPC", eq, "General Data:", dash, dash, " ",
                             "Design Point Data:", dash, dash}));

  // With remarks, deterioration and a panel with stations.
  TScopedHeadlessMessages msgs;
  TVyncomp panel;
  panel.AddLink(ltIn1, 0, 30).SetStation(2);
  panel.AddLink(ltOut1, 60, 30).SetStation(3);
  panel.Formclassname = "TVyncompform";
  // The panel creates the form from its class name, and the form finds its stations through the
  // panel's link points. That is why this report lists stations and the first one cannot.
  ASSERT_TRUE(panel.CompformCreate());
  TVyncompform& g = *panel.Compform();
  g.CompName().SetText("HPC");
  g.Nr().SetValue(3);
  g.Remarks().SetLines({"first", "second"});
  g.SaveDeterioration();
  lines.clear();
  g.FormDataToLines(lines);
  EXPECT_EQ(lines, (TStrings{"Nr. 3 Component: HPC  Station nrs.: ltIn1: 2  ltOut1: 3  ", eq, " ",
                             "Remarks:", dash, "first", "second", dash, "General Data:", dash, dash,
                             " ", "Design Point Data:", dash, dash, " ", "Deterioration Data:",
                             dash, dash}));
}

// ---- published values by name ------------------------------------------------------------------

class TPropForm : public TVyncompform {
 public:
  using TVyncompform::TVyncompform;
  double FPR = 1.5, FPRdes = 4.5, FMapDesN = 0.9, FWdes = 20;
  bool HideWdes = false;
  const TPublishedProperties* PublishedProperties() const override {
    // Built on the first call and kept for the rest of the program, so the returned pointer stays
    // valid. It starts from the base's table, and a leading "_" or "__" in a name decides which
    // list the value belongs to.
    static const TPublishedProperties props =
        TPublishedProperties::Inherit(TVyncompform::PublishedProperties())
            .AddFloat("_PR", &TPropForm::FPR)
            .AddFloat("__PRdes", &TPropForm::FPRdes)
            .AddOrdinal("_Count", TPropKind::pkInteger, "Integer")
            .AddFloat("__MapDesN", &TPropForm::FMapDesN)
            .AddFloat("__Wdes", &TPropForm::FWdes, "Single");
    return &props;
  }
  // Any text returned here is a reason to leave the property out of the combo box; an empty string
  // keeps it.
  std::string PropUnusedWhy(const std::string& PropName) const override {
    return HideWdes && PropName == "__Wdes" ? "hidden" : "";
  }
};

class TNoTypeInfoForm : public TVyncompform {
 public:
  using TVyncompform::TVyncompform;
  // Without a table GetPropertyList has nothing to walk and must raise an error instead of
  // returning an empty list.
  const TPublishedProperties* PublishedProperties() const override { return nullptr; }
};

TEST(VyncompformProperties, ListsByKey) {
  TPropForm f(nullptr);
  TStrings off, des;
  f.GetPropertyList(off, "_");
  f.GetPropertyList(des, "__");
  // Names with two underscores also begin with one, yet they do not appear under the key "_". The
  // key is cut off, and the type name follows after " : ".
  EXPECT_EQ(off, (TStrings{"PR : Double", "Count : Integer"}));
  EXPECT_EQ(des, (TStrings{"PRdes : Double", "MapDesN : Double", "Wdes : Single"}));
  f.HideWdes = true;
  TComboBoxFld combo("PropCombo");
  combo.SetStyle(TComboBoxStyle::csDropDownList);
  // The saved text is what the refill selects again. MapDesN is then at index 1, the second of the
  // two entries left after Wdes is hidden.
  combo.SetSavedText("MapDesN : Double");
  f.GetProperties_into_ComboBox(combo, "__");
  EXPECT_EQ(combo.Items(), (TStrings{"PRdes : Double", "MapDesN : Double"}));
  EXPECT_EQ(combo.ItemIndex(), 1);
  EXPECT_EQ(combo.Text(), "MapDesN : Double");
  combo.SetSavedText("Wdes : Single");  // no longer offered
  f.GetProperties_into_ComboBox(combo, "__");
  EXPECT_EQ(combo.ItemIndex(), -1);

  TNoTypeInfoForm n(nullptr);
  TStrings none;
  try {
    n.GetPropertyList(none, "_");
    FAIL() << "no error raised";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Invalid type information");
  }
}

TEST(VyncompformProperties, NamesFromListEntries) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The part from the first blank on is dropped, so " PR" leaves nothing. Names containing "des"
  // or "Des" get two underscores, other names one, and "-x" comes back as it is.
  for (const Case c : {Case{"Wdes : Double", "__Wdes"}, Case{"PR : Double", "_PR"}, Case{"PR", "_PR"},
                       Case{"MapDesN : Double", "__MapDesN"}, Case{"", ""}, Case{" PR", ""},
                       Case{"-x", "-x"}})
    EXPECT_EQ(TVyncompform::GetPropNameFromStr(c.in), c.out) << c.in;
}

TEST(VyncompformProperties, GetAndSetByName) {
  TPropForm f(nullptr);
  // Takes an entry as the combo box shows it and turns it back into the published name, here
  // "_PR", before looking it up. The type part may be missing, as with "PRdes" below.
  EXPECT_EQ(f.GetPropertyValue("PR : Double"), 1.5);
  EXPECT_EQ(f.GetPropertyValue("PRdes : Double"), 4.5);
  EXPECT_EQ(f.GetPropertyValue("MapDesN : Double"), 0.9);
  EXPECT_EQ(f.GetPropertyValue("PRdes"), 4.5);
  f.SetPropertyValue("PR : Double", 2.25);
  f.SetPropertyValue("PRdes", 6);
  EXPECT_EQ(f.FPR, 2.25);
  EXPECT_EQ(f.FPRdes, 6);
  // Unknown names and non-floating properties: 0 and no effect.
  EXPECT_EQ(f.GetPropertyValue("Nothing : Double"), 0);
  f.SetPropertyValue("Nothing", 3);
  // Count is published, but as an integer. Only floating values are read or written this way, so
  // it behaves like an unknown name.
  EXPECT_EQ(f.GetPropertyValue("Count : Integer"), 0);
  f.SetPropertyValue("Count", 3);
  // GetProperty takes the full published name with its underscores, unlike the calls above, which
  // work on list entries.
  EXPECT_EQ(f.GetProperty(""), nullptr);
  EXPECT_NE(f.GetProperty("_PR"), nullptr);
  EXPECT_EQ(f.GetProperty("_pr"), nullptr);  // exact names only
}

// ---- links, priorities and station output ---------------------------------------------------------

TEST(Vyncompform, DownstreamPriorities) {
  TScopedHeadlessMessages msgs;
  TVyncomp p;
  p.AddLink(ltIn1, 0, 30);
  p.AddLink(ltOut1, 60, 20);
  p.AddLink(ltOut2, 60, 40);
  p.Formclassname = "TVyncompform";
  ASSERT_TRUE(p.CompformCreate());
  TVyncompform& f = *p.Compform();
  // Hidden (the base): priorities stay as they are.
  EXPECT_TRUE(f.CheckComponent(cmDesign));
  EXPECT_EQ(p.GetLink(ltOut1)->CalcOrderPriority(), copNone);
  // The visibility of the group is the switch: CheckComponent sets the priorities of the two exits
  // only when the group is shown. On a new form the first exit comes first.
  f.DownStrCalcPriorityRGrpFld().SetVisible(true);
  EXPECT_TRUE(f.CheckComponent(cmDesign));
  EXPECT_EQ(p.GetLink(ltOut1)->CalcOrderPriority(), copFirst);
  EXPECT_EQ(p.GetLink(ltOut2)->CalcOrderPriority(), copLast);
  f.DownStrCalcPriorityRGrpFld().SetItemIndex(1);  // duct first
  // A changed choice takes effect at the next component check, not at the click, so the check has
  // to run again.
  f.CheckComponent(cmDesign);
  EXPECT_EQ(p.GetLink(ltOut1)->CalcOrderPriority(), copLast);
  EXPECT_EQ(p.GetLink(ltOut2)->CalcOrderPriority(), copFirst);
}

// Outputs the pressure group of one station point per output pass.
class TStationOutputForm : public TVyncompform {
 public:
  using TVyncompform::TVyncompform;
  std::string ClassName() const override { return "TStationOutputForm"; }
  // The link point this form asks for. It is set by the test, so the same class can stand on
  // either side of the station.
  TLinktype Side = ltNone;
  int Outputs = 0;
  void OutputDataTo(TOutputTarget) override {
    // CheckLinkForOutput both asks and claims: true means that this form is the one to write the
    // group, and later askers at the same station are refused.
    if (CheckLinkForOutput(Side, glpPt)) ++Outputs;
  }
};

// Panel a's exit joined to panel b's entry, both with forms of FormClass: one station.
void JoinAtStation(TVyncomp& a, TVyncomp& b, const std::string& FormClass) {
  a.AddLink(ltOut1, 60, 30);
  b.AddLink(ltIn1, 0, 30);
  a.Formclassname = b.Formclassname = FormClass;
  // Both forms are created before the points are linked, and SetModelLinks runs last, since it
  // reads the finished links. The ASSERT macros leave only this function, so callers check
  // HasFatalFailure themselves.
  ASSERT_TRUE(a.CompformCreate() && b.CompformCreate());
  bool changed;
  a.GetLink(ltOut1)->SetLinked(*b.GetLink(ltIn1), changed);
  ASSERT_TRUE(a.SetModelLinks(true) && b.SetModelLinks(true));
}

TEST(Vyncompform, SharedStationIsOutputInEveryEvaluation) {
  TScopedHeadlessMessages msgs;
  VyncompformRegistry().RegisterClass<TStationOutputForm>("TStationOutputForm");
  TVyncomp a, b;
  JoinAtStation(a, b, "TStationOutputForm");
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  // A cast of a reference throws if the panel made a form of another class, which ends the test
  // here instead of working on the wrong type.
  auto& fa = dynamic_cast<TStationOutputForm&>(*a.Compform());
  auto& fb = dynamic_cast<TStationOutputForm&>(*b.Compform());
  fa.Side = ltOut1;
  fb.Side = ltIn1;
  TVyncompCalcList List;
  List.Forms = {&fa, &fb};
  // The claims must be cleared between evaluations. If they were not, fa would stop at one output;
  // as it is, it writes once per pass and fb, second in the list, gets no turn.
  for (int Evaluation = 1; Evaluation <= 3; ++Evaluation) {
    ASSERT_TRUE(List.Evaluate(cmSteadyState));
    EXPECT_EQ(fa.Outputs, Evaluation);
    EXPECT_EQ(fb.Outputs, 0);
  }
}

TEST(Vyncompform, StationParametersOutputOnce) {
  TScopedHeadlessMessages msgs;
  TVyncomp a, b;
  a.SetName("A");
  b.SetName("B");
  JoinAtStation(a, b, "TVyncompform");
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  EXPECT_TRUE(a.Compform()->CheckLinkForOutput(ltOut1, glpPt));
  EXPECT_FALSE(b.Compform()->CheckLinkForOutput(ltIn1, glpPt));
  EXPECT_FALSE(a.Compform()->CheckLinkForOutput(ltOut1, glpPt));
  EXPECT_TRUE(b.Compform()->CheckLinkForOutput(ltIn1, glpTt));  // another group
  // Cleared on both panels before the order of asking is turned round. Now b asks first and gets
  // the output, which shows that the first to ask wins and not a fixed side.
  a.ClearLinksgioOutputsDoneStatus();
  b.ClearLinksgioOutputsDoneStatus();
  EXPECT_TRUE(b.Compform()->CheckLinkForOutput(ltIn1, glpPt));
  EXPECT_FALSE(a.Compform()->CheckLinkForOutput(ltOut1, glpPt));
  EXPECT_FALSE(a.Compform()->CheckLinkForOutput(ltIn1, glpPt));  // no such point

  // The same station reached through a drawn connection line is output once too.
  TVyncomp line, c;
  // A line is a component without a form, with two points of type ltLine: the first is joined to a
  // and the second to c.
  line.CompType = ctLineLink;
  line.AddLink(ltLine, 0, 0);
  line.AddLink(ltLine, 40, 0);
  c.AddLink(ltIn1, 0, 30);
  c.Formclassname = "TVyncompform";
  ASSERT_TRUE(c.CompformCreate());
  // The exit is still linked to b and has to be freed before it can be joined to the line.
  a.GetLink(ltOut1)->Unlink();
  bool changed;
  a.GetLink(ltOut1)->SetLinked(*line.Links()[0], changed);
  line.Links()[1]->SetLinked(*c.GetLink(ltIn1), changed);
  ASSERT_TRUE(a.SetModelLinks(true) && c.SetModelLinks(true));
  // The model link skips the line: a sees the component at the far end as its neighbour, so both
  // share one station as if they were joined directly.
  EXPECT_EQ(a.Cout1, &c);
  a.ClearLinksgioOutputsDoneStatus();
  EXPECT_TRUE(c.Compform()->CheckLinkForOutput(ltIn1, glpPt));
  EXPECT_FALSE(a.Compform()->CheckLinkForOutput(ltOut1, glpPt));

  EXPECT_TRUE(a.Compform()->HasLink(ltOut1));
  EXPECT_FALSE(a.Compform()->HasLink(ltIn1));
  EXPECT_EQ(a.Compform()->OtherModelCompform(ltOut1), c.Compform());
  // A point that does not exist gives null, not an error.
  EXPECT_EQ(a.Compform()->OtherModelCompform(ltOut2), nullptr);
}

// ---- form life ------------------------------------------------------------------------------------

class TOptionsForm : public TVyncompform {
 public:
  explicit TOptionsForm(TVyncomp* AOwner) : TVyncompform(AOwner) {
    // The items are set in the constructor, so they are there when the form is created, and the
    // option group is shown because of them. The bare form at the end of the next test has none.
    ModelOpt().SetItems({"Map", "Constant efficiency"});
    // A page of its own, added after the base pages: Output and Remarks still end the row.
    Add<TTabSheet>(&PageControl1(), "ExtraSheet");
  }
  // Counts how often the form is asked to bring its controls into line with the chosen options.
  int InitCalls = 0;
  bool Valid = true;
  void InitializeControlStates() override { ++InitCalls; }
  bool ValidateInputData() override { return Valid; }
};

TEST(Vyncompform, CreationShowAndClose) {
  TScopedHeadlessMessages msgs;
  VyncompformRegistry().RegisterClass<TOptionsForm>("TOptionsForm");
  TVyncomp p;
  // Written in lower case on purpose: the registry finds the class regardless of case, and
  // Formclass then holds the registered spelling.
  p.Formclassname = "toptionsform";
  TVynLabel& descr = p.AddLabel();
  // The label with this tag receives the component's name when the form is closed with OK.
  descr.Tag = 1;
  ASSERT_TRUE(p.CompformCreate());
  EXPECT_EQ(p.Formclass, "TOptionsForm");
  auto& f = static_cast<TOptionsForm&>(*p.Compform());
  EXPECT_TRUE(f.ModelOpt().Visible());
  EXPECT_EQ(f.ModelOpt().ItemIndex(), 0);
  // Output second-last, Remarks last; the Deterioration tab is hidden.
  const auto pages = f.PageControl1().Pages();
  // The page with the hidden tab is still part of this list, so the count and the indices include
  // it.
  ASSERT_EQ(pages.size(), 6u);
  EXPECT_EQ(pages[3]->Name(), "ExtraSheet");
  EXPECT_EQ(pages[4]->Name(), "OutpTSheet");
  EXPECT_EQ(pages[5]->Name(), "RemarksTSheet");
  EXPECT_EQ(f.PageControl1().ActivePage(), &f.General());
  EXPECT_FALSE(f.DeteriorationTSheet().TabVisible());
  EXPECT_EQ(f.Design().Tag(), 11);

  // Option clicks reach InitializeControlStates only while the form is shown.
  f.ModelOpt().SetItemIndex(1);
  EXPECT_EQ(f.InitCalls, 0);
  // Takes the place of the screen: ShowModal runs OnShow while the form counts as shown, then
  // closes with the queued answer. Nothing is queued for the first showing, and it ends with mrOk.
  THeadlessFormPresenter presenter;
  SetFormPresenter(&presenter);
  presenter.OnShow = [&](TFieldForm&) {
    EXPECT_EQ(f.InitCalls, 1);  // on showing
    f.ModelOpt().SetItemIndex(0);
    EXPECT_EQ(f.InitCalls, 2);
    f.CompName().SetText("Fan");
  };
  f.Nr().SetValue(4);
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(descr.Caption, "Fan");  // OK shows the name on the panel
  // Asks for the control states directly, with the form closed, so the count goes from 2 to 3.
  f.UpdateVyncomponentState();
  EXPECT_EQ(f.InitCalls, 3);
  EXPECT_EQ(p.ShortIDstr(), "Fan");
  EXPECT_EQ(p.CompIDstr(), "Nr. 4 Component: Fan");
  EXPECT_EQ(p.CalcNr(), 4);
  // Error IDs follow the number at once, the name after loading.
  EXPECT_EQ(f.Nr().ErrorIDstring, "Calc.Nr. in Nr. 4 Component: Comp. Name");
  f.AfterLoad();
  EXPECT_EQ(f.Nr().ErrorIDstring, "Calc.Nr. in Nr. 4 Component: Fan");
  // The caption has to match in full; without the final dot nothing is found and the result is
  // null.
  EXPECT_EQ(f.FindNumFldByCaption("Calc.Nr."), &f.Nr());
  EXPECT_EQ(f.FindNumFldByCaption("Calc.Nr"), nullptr);

  // Invalid input keeps the form open on OK; Cancel closes it and restores the values.
  f.Valid = false;
  presenter.OnShow = [&](TFieldForm&) {
    f.CompName().SetText("Changed");
    EXPECT_FALSE(f.CloseWith(mrOk));
  };
  // CloseWith(mrOk) is refused because ValidateInputData returns false, so this answer is what
  // closes the form. Cancel puts back the values from before the showing, hence "Fan" again.
  presenter.QueueAnswer(mrCancel);
  EXPECT_EQ(f.ShowModal(), mrCancel);
  EXPECT_EQ(f.CompName().Text(), "Fan");
  // The presenter is a local variable, so it must be unset before the test ends, or later tests
  // would reach a destroyed object.
  SetFormPresenter(nullptr);

  // A form without option items hides the group.
  auto bare = BareForm("X", 1);
  EXPECT_FALSE(bare->ModelOpt().Visible());
}

TEST(Vyncompform, OutputSelectionAndEditing) {
  TScopedHeadlessMessages msgs;
  TVyncomp p;
  EXPECT_EQ(p.EditForm("CompName"), mrNone);
  EXPECT_EQ(msgs->Messages().back().Text, "Component has no form !");
  p.Formclassname = "TVyncompform";
  ASSERT_TRUE(p.CompformCreate());
  TVyncompform& f = *p.Compform();
  // "Add comp. nrs." sits in the output names group and does not count.
  EXPECT_FALSE(f.OutPutSelected());
  // One check box sits on the output page and one inside a group box on it, because OutPutSelected
  // has to look at both levels.
  TCheckFld& direct = f.Add<TCheckFld>(&f.OutpTSheet(), "Opt");
  TGroupBox& box = f.Add<TGroupBox>(&f.OutpTSheet(), "StationBox");
  TCheckFld& inBox = f.Add<TCheckFld>(&box, "Ott");
  EXPECT_FALSE(f.OutPutSelected());
  inBox.SetChecked(true);
  EXPECT_TRUE(f.OutPutSelected());
  // Cleared again so that the box directly on the page is alone in deciding the next result.
  inBox.SetChecked(false);
  direct.SetChecked(true);
  EXPECT_TRUE(f.OutPutSelected());

  // A page change waits for a valid value in the numeric field being edited.
  TNumFld& value = f.Add<TNumFld>(&f.General(), "Wdes");
  // Sets the range that makes 500 invalid further down; the check applies only while validation is
  // switched on.
  value.SetBounds(0, 100);
  value.SetValidate(true);
  f.SetActiveControl(&value);
  // Starts as false, so the first call has to set it to true itself and cannot pass by leaving it
  // alone.
  bool allow = false;
  f.PageControl1Changing(allow);
  EXPECT_TRUE(allow);
  value.SetText("500");
  f.PageControl1Changing(allow);
  EXPECT_FALSE(allow);
  // The field still holds 500, but it is no longer the one being edited, so it does not hold the
  // page back.
  f.SetActiveControl(&direct);
  f.PageControl1Changing(allow);
  EXPECT_TRUE(allow);

  // Editing shows the form with the field focused.
  THeadlessFormPresenter presenter;
  SetFormPresenter(&presenter);
  presenter.QueueAnswer(mrCancel);
  EXPECT_EQ(p.EditForm("ID"), mrCancel);
  EXPECT_EQ(presenter.Shown().back(), "Vyn component form");
  SetFormPresenter(nullptr);
}

TEST(Vyncompform, MeasurementsAndRegistry) {
  auto f = BareForm("HPC", 1);
  double pr = 12, w = 30;
  // The list keeps the address of the variable, not its value, as the check on Pvalue shows. The
  // variable has to live as long as the entry, and later changes to it are seen through the list.
  f->AddMeasurement("PR", pr, ptPR, usSI);
  f->AddMeasurement("W", w, ptMassflow, usImperial);
  ASSERT_EQ(f->CompPerfParameters.Count(), 2);
  EXPECT_EQ(f->CompPerfParameters.IndexOf("W"), 1);
  EXPECT_EQ(f->CompPerfParameters.Find("PR")->Pvalue, &pr);
  EXPECT_EQ(f->CompPerfParameters.Find("W")->UnitSystem, usImperial);
  f->ClearParametersAndConditions();
  EXPECT_EQ(f->CompPerfParameters.Count(), 0);

  // Lookup ignores case and returns the name as it was registered.
  EXPECT_EQ(VyncompformRegistry().RegisteredName("TVYNCOMPFORM"), "TVyncompform");
  EXPECT_EQ(VyncompformRegistry().Create("tvyncompform", nullptr)->ClassName(), "TVyncompform");
}

TEST(Vyncompform, FieldsInXml) {
  auto f = BareForm("HPC", 5);
  f->ID().SetText("hp");
  // The values written here differ from those of a new form, where the box is checked, for
  // example. A field that is not read back therefore shows up below instead of passing with its
  // default.
  f->Ocompnrs().SetChecked(false);
  f->Remarks().SetLines({"line 1", "line 2"});
  f->DownStrCalcPriorityRGrpFld().SetItemIndex(1);
  TXmlDocument doc("CompForm");
  f->WriteToXML(doc.Root());
  // Each field is a node of its own, found by the name of the control in its ID attribute.
  // Renaming a control therefore changes the stored format.
  TXmlNode name = doc.Root().NodeByAttributeValue("INumFld", "ID", "CompName");
  ASSERT_FALSE(name.IsNull());
  EXPECT_EQ(name.AttributeByName("ClassName"), "TStringFld");
  EXPECT_EQ(name.ReadString("Value"), "HPC");

  // Starts with an empty name and number 0, so everything checked afterwards has to come from the
  // document.
  auto g = BareForm("", 0);
  ASSERT_TRUE(g->ReadFromXML(doc.Root(), true));
  EXPECT_EQ(g->IDstr(), "Nr. 5 Component: HPC");
  EXPECT_EQ(g->CompParID(), "_hp");
  EXPECT_FALSE(g->Ocompnrs().Checked());
  EXPECT_EQ(g->Remarks().Lines(), (TStrings{"line 1", "line 2"}));
  EXPECT_EQ(g->DownStrCalcPriorityRGrpFld().ItemIndex(), 1);
}

}  // namespace
}  // namespace vyn

namespace vyn {
namespace {

TEST(VyncompformPages, LeavingAPageNeedsAValidFieldBeingEdited) {
  TScopedHeadlessMessages Msgs;
  auto F = BareForm("Duct", 3);
  TPageControl& Pages = F->PageControl1();
  ASSERT_EQ(Pages.ActivePage(), &F->General());
  // Only the field being edited is checked on a page change, so the number field has to be made
  // the active one first.
  F->SetActiveControl(&F->Nr());
  F->Nr().SetText("2.5.5");  // no number: refused when the field is left
  // This time the change goes through the page control itself and not through the handler, which
  // shows that the two are connected. A refused change leaves the old page active.
  EXPECT_FALSE(Pages.ChangeActivePage(&F->Design()));
  EXPECT_EQ(Pages.ActivePage(), &F->General());
  F->Nr().SetText("4");
  EXPECT_TRUE(Pages.ChangeActivePage(&F->Design()));
  EXPECT_EQ(Pages.ActivePage(), &F->Design());
}

}  // namespace
}  // namespace vyn
