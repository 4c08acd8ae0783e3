// The stepwise transient a host simulation drives (InitTransient, then RunTransientStep at each of
// its steps) against the run of the same transient case (RunModel), on the example projects: at
// every step both give the same point, or both fail naming why. A step answers success only for
// a point whose equations hold at its time, with the dynamic states carried on from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "apifixture.h"
#include "components/controls/apiinterfacecomp.h"
#include "components/controls/loadctrl.h"
#include "examples/exampleprojects.h"
#include "model/modelform.h"
#include "model/project/complib.h"
#include "model/project/storedforms.h"
#include "model/transientsource.h"
#include "numfields/simplefields.h"
#include "numfields/storedvalues.h"
#include "model/output/outpdmod.h"
#include "support/numtext.h"
#include "support/xmlnode.h"
#include "tests/common/watchdog.h"

namespace vyn::apitest {
namespace {

using TRow = std::map<std::string, double>;

// An example project run on its case TR, with the inertia of each free power turbine divided by
// InertiaDivisor.
struct TExampleCase {
  const char* Example;
  double InertiaDivisor;
};

class TransientStep : public Api {
 protected:
  void SetUp() override {
    Api::SetUp();
    api::ResetModelFileServices();
  }
  // The example's text on its case TR, with the inertia of every free power turbine (with
  // EveryShaft of every turbine's shaft) divided by InertiaDivisor.
  std::string OnCaseTR(const char* Example, double InertiaDivisor, bool EveryShaft) {
    std::string Text = ExampleOnCase(Example, "TR");
    if (InertiaDivisor != 1) {
      // Each turbine's fields: the inertia, then whether its shaft is a free power shaft.
      const std::string Inertia = "<INumFld ID=\"Ispinert\"", Free = "<INumFld ID=\"FreePower\"";
      int Changed = 0;
      for (std::size_t At = Text.find(Inertia); At != std::string::npos;
           At = Text.find(Inertia, At + 1)) {
        const std::size_t FreeAt = Text.find(Free, At);
        const std::size_t NextInertia = Text.find(Inertia, At + 1);
        if (!EveryShaft && (FreeAt == std::string::npos || FreeAt > NextInertia ||
                            Text.compare(Text.find("<Value>", FreeAt), 11, "<Value>True") != 0))
          continue;
        const std::size_t V = Text.find("<Value>", At) + 7, E = Text.find("</Value>", V);
        const double I = std::stod(Text.substr(V, E - V)) / InertiaDivisor;
        Text.replace(V, E - V, std::to_string(I));
        ++Changed;
      }
      EXPECT_GT(Changed, 0) << Example << " has no free power turbine";
    }
    return Text;
  }
  std::string WrittenAs(const std::string& Name, const std::string& Text) {
    const std::string File = (Folder / Name).string();
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Text;
    return File;
  }
  // The example opening on its case TR, with the inertia of every free power turbine (with
  // EveryShaft of every turbine's shaft) divided by InertiaDivisor; its file name.
  std::string Written(const char* Example, double InertiaDivisor, bool EveryShaft = false) {
    return WrittenAs(Example, OnCaseTR(Example, InertiaDivisor, EveryShaft));
  }
  // examples/turboshaft.xml on its case TR with its power turbine's governor putting out nothing
  // ("None"): the gas generator keeps its fuel flow and the power turbine runs free at its load,
  // its speed settling, slowly, where the load's power meets the turbine's (49 460 rpm). With the
  // power turbine's inertia divided by InertiaDivisor and, with SeriesEnd, the load series' last
  // row (900 kW from 20 s on) moved to that time, so that a run of the case goes on to there.
  // With LoadByHost the load's series is switched off in the case: its power is the field's
  // value, which the test sets as a host sets an input.
  std::string WrittenUngoverned(double InertiaDivisor = 1, double SeriesEnd = 0,
                                bool LoadByHost = false) {
    std::string Text = OnCaseTR("turboshaft.xml", InertiaDivisor, false);
    const std::size_t At = Text.find("<INumFld ID=\"PTGovOpt\" ClassName=\"TRadioGrpFld\">");
    EXPECT_NE(At, std::string::npos);
    const std::size_t V = Text.find("<ItemIndex>", At) + 11, E = Text.find("</ItemIndex>", V);
    Text.replace(V, E - V, "0");
    if (LoadByHost) {
      const std::size_t Series =
          Text.find("<INumFld ID=\"TransEnable\"", Text.find("<Case ID=\"TR\""));
      const std::size_t On = Text.find("<Value>True</Value>", Series);
      EXPECT_LT(On, Text.find("</INumFld>", Series));
      Text.replace(On, 19, "<Value>False</Value>");
    }
    if (SeriesEnd > 0) {
      const std::string Last = "<Row4>20;0;900.00</Row4>";
      const std::size_t Row = Text.find(Last);
      EXPECT_NE(Row, std::string::npos);
      Text.replace(Row, Last.size(), "<Row4>" + FloatToStr(SeriesEnd) + ";0;900.00</Row4>");
    }
    return WrittenAs("turboshaft_ungoverned.xml", Text);
  }
  static TModelform& Model() { return *api::TApiLibrary::Started()->Model(); }
  // Every output of the last point by name.
  static TRow Outputs() {
    const std::vector<std::string> Names = OutputNames();
    const std::vector<double> Values = ModelOutputs();
    TRow Row;
    for (std::size_t i = 0; i < Names.size() && i < Values.size(); ++i) Row[Names[i]] = Values[i];
    return Row;
  }

  void ExpectStepsAsRun(const TExampleCase& C);
  struct TRun {
    std::vector<double> Times;
    std::vector<TRow> Rows;
    std::string Failure;  // what the log said of the failure; empty when it went through
    double FailedAt = NAN;
    double Step = 0;
  };
  // The log's lines that name a failure, from line From on.
  std::string Errors(std::size_t From) const {
    std::string Text;
    for (std::size_t i = From; i < Log.size(); ++i)
      if (Log[i].find("Error: ") != std::string::npos) Text += Log[i] + "\n";
    return Text;
  }
  // The step a refusal names; NaN when it names none.
  static double NamedStep(const std::string& Failure) {
    const std::string Here = "; a stable time step here is ";
    const std::size_t At = Failure.find(Here);
    return At == std::string::npos ? NAN : std::stod(Failure.substr(At + Here.size()));
  }
  // Steps of h from 0 until Until, as a host takes them.
  static std::vector<std::pair<double, double>> Steady(double h, double Until) {
    std::vector<std::pair<double, double>> Steps;
    for (int i = 0; i * h < Until - h / 2; ++i) Steps.push_back({i * h, h});
    return Steps;
  }
  // File loaded afresh, InitTransient at 0 with the first step's length, then the host's steps
  // (start, length), each answered with success: the model at the time the last one goes to.
  double StepTo(const std::string& File, const std::vector<std::pair<double, double>>& Steps) {
    EXPECT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    EXPECT_EQ(CalculateDesignPoint(0, 0, 1), 1);
    EXPECT_EQ(InitTransient(0, 0, 0, 0, Steps.front().second), 1);
    for (const auto& [t, h] : Steps) {
      const std::size_t From = Log.size();
      EXPECT_EQ(RunTransientStep(0, t, h), 1) << t << " s, " << h << " s\n" << Errors(From);
    }
    return Steps.back().first + Steps.back().second;
  }
  // Steps of h from t0 (the time the model stands at) for Duration, the check of a free power
  // shaft's step off: whether the power turbine settles at Speed, its speed within Band of it at
  // every point of the run's last quarter. (The check is on again after it.)
  bool SettlesUnchecked(double t0, double h, double Duration, double Speed, double Band) {
    Model().CheckFreeShaftStepsOn = false;
    bool Settles = true;
    for (double t = t0; t < t0 + Duration - h / 2 && Settles; t += h) {
      if (RunTransientStep(0, t, h) != 1) {
        Settles = false;
        break;
      }
      if (t > t0 + 0.75 * Duration) Settles = std::abs(Outputs().at("N2") - Speed) <= Band;
    }
    Model().CheckFreeShaftStepsOn = true;
    return Settles;
  }

  // The whole transient of the file's case, from the steady state at its start, with a row at
  // every step of the case (none at the steps a struggling solver shortens); the steps taken
  // StepDivisor times shorter than the case's.
  TRun RunWhole(const std::string& File, double Tmax, double StepDivisor = 1,
                bool Stabilize = false) {
    TRun R;
    EXPECT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    EXPECT_EQ(CalculateDesignPoint(0, 0, 1), 1);
    EXPECT_EQ(CalculateSteadyStatePoint(0, 0), 1);
    TModelform& M = Model();
    M.Options.Output.dtoutput = M.Options.dtdef;
    R.Step = M.Options.dtdef /= StepDivisor;
    M.Options.Output.ShowDecreasedTimeSteps = false;
    M.Options.Tmax = Tmax;
    const std::size_t From = Log.size();
    TVynTable& T = M.OutputDataModule->TransOutputTable;
    const int Before = T.Active() || T.Open() ? T.RecordCount() : 0;
    if (RunModel(0, 0, Stabilize, 0) != 1) R.Failure = Errors(From);
    EXPECT_TRUE(T.Active() || T.Open());
    const int Time = T.FindField("Time");
    int Row = 0;
    for (T.First(); !T.Eof(); T.Next()) {
      if (Row++ < Before || T.IsNull(Time)) continue;  // an earlier run's row, a break row
      TRow Row;
      for (int f = 0; f < T.FieldCount(); ++f)
        if (f != Time && !T.IsNull(f)) Row[T.FieldName(f)] = T.AsFloat(f);
      R.Times.push_back(T.AsFloat(Time));
      R.Rows.push_back(std::move(Row));
    }
    return R;
  }
  // The same transient stepped as a host does, at the times of the whole run's rows and on
  // (after a failure) to Until; stops at the first step that fails. InitTransient is given
  // InitStep (0: Step).
  TRun RunStepwise(const std::string& File, double Start, double Step, double Until,
                   double InitStep = 0) {
    TRun R;
    R.Step = Step;
    EXPECT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    EXPECT_EQ(CalculateDesignPoint(0, 0, 1), 1);
    EXPECT_EQ(InitTransient(0, 0, 0, Start, InitStep > 0 ? InitStep : Step), 1);
    for (int i = 0;; ++i) {
      const double t = Start + i * Step;
      if (t > Until + Step / 1000) break;
      const std::size_t From = Log.size();
      if (RunTransientStep(0, t, Step) != 1) {
        R.Failure = Errors(From);
        R.FailedAt = t;
        break;
      }
      R.Times.push_back(t);
      R.Rows.push_back(Outputs());
    }
    return R;
  }
};

// The same values within the iteration's accuracy (both converge within it, from the same states
// and inputs).
void ExpectSamePoint(const TRow& Whole, const TRow& Stepped, double t) {
  int Compared = 0;
  for (const auto& [Name, V] : Stepped) {
    const auto W = Whole.find(Name);
    if (W == Whole.end() || !std::isfinite(W->second)) continue;
    ++Compared;
    EXPECT_NEAR(V, W->second, 1e-3 * std::max(1.0, std::abs(W->second)))
        << Name << " at " << t << " s";
  }
  EXPECT_GT(Compared, 3) << "at " << t << " s";
}

void ExpectSameTransient(const auto& Whole, const auto& Stepped) {
  // Every point the run wrote, the steps gave, the same; where the run stopped at a failure the
  // steps stop too, at the same step, for the same reason.
  const std::size_t n = std::min(Whole.Times.size(), Stepped.Times.size());
  for (std::size_t i = 0; i < n; ++i) {
    ASSERT_NEAR(Stepped.Times[i], Whole.Times[i], 1e-9);
    ExpectSamePoint(Whole.Rows[i], Stepped.Rows[i], Whole.Times[i]);
  }
  if (Whole.Failure.empty()) {
    EXPECT_EQ(Stepped.Failure, "");
    EXPECT_EQ(Stepped.Times.size(), Whole.Times.size());
    return;
  }
  ASSERT_NE(Stepped.Failure, "") << "the run failed:\n" << Whole.Failure;
  // The run writes the point before the one it could not step to; the steps fail at that step.
  EXPECT_EQ(Stepped.Times.size() + 1, Whole.Times.size());
  // Both name the same shaft (or component) and time.
  const std::size_t Why = Whole.Failure.find("Error: ") + 7;
  const std::string Reason = Whole.Failure.substr(Why, Whole.Failure.find('\n', Why) - Why);
  EXPECT_NE(Stepped.Failure.find(Reason), std::string::npos)
      << "run: " << Whole.Failure << "steps: " << Stepped.Failure;
}

// examples/turboshaft.xml, case TR, with its power turbine's inertia 0.001, 0.005 and 0.01 kg m2
// instead of 0.5: at steps of 0.02 s the explicit speed step swings further at every step (by
// some -24, -3.5 and -1.4 times: the governor's gain and the load's slope take part, not only the
// inertia). The run fails at the first step it would take so, naming the shaft, its inertia, the
// step and a stable step; the host's steps fail at the same step, naming it alike, and
// every step before it answers the run's point; a host that goes on calling gets the same
// failure. (At 0.005 kg m2 the run and every step once answered success while the power
// turbine swung between 15 129 and 26 242 rpm for all 20 s, at 0.01 kg m2 in a limit cycle of
// +-1 100 rpm; at 0.001 kg m2 until the shaft turned backwards.) The stable step named
// goes with the inertia, some 0.007 s at 0.005 kg m2 (1.4 s per kg m2), whatever the step: at
// 0.05 s, too large from the first step on, it once named 7.51E-5 s, measured only after the
// speed had swung unchecked.
TEST_F(TransientStep, AnUnstableSpeedStepFailsNamingTheShaftAndTheStableStep) {
  const struct {
    double Divisor, Step;
    const char* Named;
  } Rows[] = {
      {500, 0.02,
       "The time step of 0.02 s is too large for free power shaft 2 of inertia 0.001 kg m2"},
      {100, 0.02,
       "The time step of 0.02 s is too large for free power shaft 2 of inertia 0.005 kg m2"},
      {50, 0.02,
       "The time step of 0.02 s is too large for free power shaft 2 of inertia 0.01 kg m2"},
      {100, 0.05,
       "The time step of 0.05 s is too large for free power shaft 2 of inertia 0.005 kg m2"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE("inertia / " + std::to_string(R.Divisor) + ", step " + std::to_string(R.Step));
    const std::string File = Written("turboshaft.xml", R.Divisor);
    const TRun Whole = RunWhole(File, 1e20, 0.02 / R.Step);  // the case steps 0.02 s
    ASSERT_NEAR(Whole.Step, R.Step, 1e-12);
    ASSERT_NE(Whole.Failure.find(R.Named), std::string::npos) << Whole.Failure;
    const TRun Stepped = RunStepwise(File, 0, R.Step, Whole.Times.back() + R.Step);
    EXPECT_NE(Stepped.Failure.find("RunTransientStep: The calculation failed"), std::string::npos);
    const double Stable = 1.4 * 0.5 / R.Divisor;
    for (const std::string& Failure : {Whole.Failure, Stepped.Failure}) {
      EXPECT_NE(Failure.find(R.Named), std::string::npos) << Failure;
      const std::string Here = "; a stable time step here is ";
      const std::size_t At = Failure.find(Here);
      ASSERT_NE(At, std::string::npos) << Failure;
      EXPECT_NEAR(std::stod(Failure.substr(At + Here.size())), Stable, Stable / 3) << Failure;
    }
    ExpectSameTransient(Whole, Stepped);
    // Nothing swung before: the power turbine stayed within a few percent of the governor's
    // 20 000 rpm at every point answered.
    for (const TRun* Run : {&Whole, &Stepped})
      for (std::size_t i = 0; i < Run->Rows.size(); ++i)
        EXPECT_NEAR(Run->Rows[i].at("N2"), 20000, 1000) << Run->Times[i];
    // A host that goes on calling gets the same failure at every later step: nothing goes on
    // from the speed the refused step would have reached.
    for (int i = 1; i <= 5; ++i) {
      const double t = Stepped.FailedAt + i * R.Step;
      const std::size_t From = Log.size();
      EXPECT_EQ(RunTransientStep(0, t, R.Step), 0) << t << " s";
      EXPECT_NE(Errors(From).find(R.Named), std::string::npos) << t;
    }
  }
}

// The stable step a refusal names is one that runs, whatever the step refused: the turboshaft's
// power turbine of 0.005 kg m2 refused at 2 s, 0.05 s and 0.02 s names about the same step each
// time (each one checked from where the refused step began),
// and stepped at it through its case (the load falls from 1200 to 900 kW at 1 s) every step is
// accepted and the governor brings the power turbine back to its 20 000 rpm, where it stays
// within the solver's accuracy. (The step named went with the step refused, 0.00696 s after 2 s,
// 0.00818 s after 0.05 s: the slope it comes from was measured with the step refused, the rest
// of the model following the speed within it by its own implicit step. A step named that way
// could itself be refused, naming yet another.)
TEST_F(TransientStep, TheStableStepNamedRunsWhateverTheStepRefused) {
  const std::string File = Written("turboshaft.xml", 100);
  std::vector<double> Named;
  for (const double Step : {2.0, 0.05, 0.02}) {
    ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
    ASSERT_EQ(InitTransient(0, 0, 0, 0, Step), 1);
    const std::size_t From = Log.size();
    EXPECT_EQ(RunTransientStep(0, 0, Step), 0) << Step;
    const std::string Failure = Errors(From);
    const std::string Here = "; a stable time step here is ";
    const std::size_t At = Failure.find(Here);
    ASSERT_NE(At, std::string::npos) << Failure;
    Named.push_back(std::stod(Failure.substr(At + Here.size())));
    EXPECT_NEAR(Named.back(), Named.front(), 0.1 * Named.front()) << Step << " s: " << Failure;
  }
  const double h = Named.back();
  ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
  ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
  ASSERT_EQ(InitTransient(0, 0, 0, 0, h), 1);
  double Low = 1e9, High = 0, Swing = 0, Previous = NAN;
  for (int i = 0; i * h < 15; ++i) {
    const double t = i * h;
    const std::size_t From = Log.size();
    ASSERT_EQ(RunTransientStep(0, t, h), 1) << t << " s\n" << Errors(From);
    const double N2 = Outputs().at("N2");
    if (t > 14) {
      Low = std::min(Low, N2);
      High = std::max(High, N2);
      Swing = std::max(Swing, std::abs(N2 - Previous));
    }
    Previous = N2;
  }
  EXPECT_NEAR(Low, 20000, 10);
  EXPECT_NEAR(High, 20000, 10);
  EXPECT_LT(Swing, 5);
}

// The turboshaft with its power turbine's inertia as shipped (0.5 kg m2), 10 and 100 times
// smaller, stepped by a host at 0.02 s through its case (the load falls from 1200 to 900 kW at
// 1.2 s), with a step three times the stable one tried at 1.4 s: every step a refusal names,
// taken at once from the same time, runs, and the host goes on with it to 15 s with no further
// refusal, the governor bringing the power turbine back to its 20 000 rpm. (With the inertia 10
// times smaller 0.0996 s was refused naming 0.11 s, and 0.11 s naming 0.112 s: the steps were
// named from the point as the refused step had solved it, not as the named step solves it.)
TEST_F(TransientStep, EveryStepARefusalNamesRunsAndSettles) {
  const std::string Here = "; a stable time step here is ";
  for (const double Divisor : {1.0, 10.0, 100.0}) {
    SCOPED_TRACE("inertia / " + std::to_string(Divisor));
    ASSERT_EQ(LoadModelAnsi(Written("turboshaft.xml", Divisor).c_str(), 0, 0), 1);
    ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
    ASSERT_EQ(InitTransient(0, 0, 0, 0, 0.02), 1);
    double h = 0.02, t = 0, Low = 1e9, High = 0;
    int Refusals = 0;
    bool Tried = false;
    while (t < 15) {
      double Step = h;
      if (!Tried && t > 1.4 - 1e-9) {
        Tried = true;
        const TShaft* Power = Model().Shafts.back().get();
        ASSERT_GT(Power->StableStep(), 0);
        Step = 3 * Power->StableStep();
      }
      const std::size_t From = Log.size();
      if (RunTransientStep(0, t, Step) == 1) {
        ASSERT_EQ(Step, h) << "a step three times the stable one went through at " << t << " s";
        const double N2 = Outputs().at("N2");
        if (t > 14) {
          Low = std::min(Low, N2);
          High = std::max(High, N2);
        }
        t += Step;
        continue;
      }
      // Refused: the step it names, taken from the same time.
      const std::string Failure = Errors(From);
      const std::size_t At = Failure.find(Here);
      ASSERT_NE(At, std::string::npos) << t << " s: " << Failure;
      // Of the host's own steps only the first may be refused (0.02 s, too long for the lightest
      // rotor): none after a step named.
      if (Step == h) {
        ASSERT_LE(++Refusals, 1) << t << " s: " << Failure;
      }
      const double Named = std::stod(Failure.substr(At + Here.size()));
      ASSERT_LT(Named, Step) << t << " s: " << Failure;
      const std::size_t Retry = Log.size();
      ASSERT_EQ(RunTransientStep(0, t, Named), 1) << t << " s, " << Named << " s\n" << Errors(Retry);
      h = std::min(h, Named);
      t += Named;
    }
    EXPECT_NEAR(Low, 20000, 10);
    EXPECT_NEAR(High, 20000, 10);
  }
}

// The turboshaft's case (the load falls from 1200 to 900 kW between 1 and 1.2 s) with its power
// turbine's inertia as shipped, 10 and 100 times smaller, stepped by a host (at a step well below
// the power turbine's stable step) to a start time, where a step of each length of a scan is
// asked for. The steps refused are those above one step, the stable step of that point: every
// refusal names it with its margin (a tenth below), whatever step was refused, and every step at
// or below it is accepted. Each step accepted, and the step named, is followed by the host's
// steps: the power turbine's speed stays within a few percent of the straight run's and settles
// where that settles. (Steps of 1.5 to 4 s answered success with the inertia as shipped, their
// next points 11 % low in speed and 24 % high in fuel flow; refusing 1 s named 0.696 s, 6 s
// 0.0064 s; with the inertia /10 a step named was refused at once, naming a step 30 times
// shorter.)
TEST_F(TransientStep, AStepIsRefusedExactlyAboveTheStableStepOfItsPoint) {
  const std::string Here = "; a stable time step here is ";
  // The file, the host's step, the end, the start times and what the scan's steps are multiplied
  // by. (The lightest rotor takes many more steps: from one start time alone. Without its
  // governor the power turbine settles in minutes, and steps of tens of seconds swing it.)
  struct TVariant {
    double Divisor;  // of the power turbine's inertia; 0: as shipped, without its governor
    double h, End;
    std::vector<double> From;
    double Scale;
  };
  const TVariant Variants[] = {{1, 0.02, 10, {1.1, 4.0}, 1},
                               {10, 0.02, 10, {1.1, 4.0}, 0.1},
                               {100, 0.005, 10, {1.1}, 0.01},
                               {0, 0.5, 400, {60, 120}, 25}};
  for (const TVariant& V : Variants) {
    SCOPED_TRACE(V.Divisor > 0 ? "inertia / " + std::to_string(V.Divisor) : "no governor");
    const std::string File =
        V.Divisor > 0 ? Written("turboshaft.xml", V.Divisor) : WrittenUngoverned();
    const double h = V.h, End = V.End;
    // Stepped at h from 0 to Until; the power turbine's speed at each point.
    std::map<double, double> Straight;
    const auto Start = [&](double Until, std::map<double, double>* N2) {
      ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
      ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
      ASSERT_EQ(InitTransient(0, 0, 0, 0, h), 1);
      for (int i = 0; i * h < Until - h / 2; ++i) {
        const std::size_t From = Log.size();
        ASSERT_EQ(RunTransientStep(0, i * h, h), 1) << i * h << " s\n" << Errors(From);
        if (N2) (*N2)[i * h] = Outputs().at("N2");
      }
    };
    Start(End + h, &Straight);
    const auto StraightAt = [&](double t) {
      const auto Above = Straight.lower_bound(t);
      const auto Below = std::prev(Above);
      return Below->second +
             (Above->second - Below->second) * (t - Below->first) / (Above->first - Below->first);
    };
    // From t0 after Step (accepted): the host's steps to the end.
    const auto ExpectFollows = [&](double t0, double Step) {
      SCOPED_TRACE("after a step of " + std::to_string(Step) + " s at " + std::to_string(t0));
      double N2 = NAN;
      for (double t = t0 + Step; t < End; t += h) {
        const std::size_t From = Log.size();
        ASSERT_EQ(RunTransientStep(0, t, h), 1) << t << " s\n" << Errors(From);
        N2 = Outputs().at("N2");
        ASSERT_NEAR(N2, StraightAt(t), 0.05 * StraightAt(t)) << t << " s";
      }
      EXPECT_NEAR(N2, Straight.rbegin()->second, 20);
    };
    for (const double t0 : V.From) {
      SCOPED_TRACE("from " + std::to_string(t0) + " s");
      double Accepted = 0, Refused = 1e9;
      std::vector<double> Named;
      bool Followed = false;
      Start(t0, nullptr);
      if (HasFatalFailure()) return;
      // Longest first: a step refused leaves the host at t0; the first accepted is followed,
      // the others are taken from t0 again.
      for (const double Factor : {20.0, 2.0, 1.2, 0.5}) {
        const double Step = Factor * V.Scale;
        if (Followed) Start(t0, nullptr);
        const std::size_t From = Log.size();
        if (RunTransientStep(0, t0, Step) == 1) {
          Accepted = std::max(Accepted, Step);
          ExpectFollows(t0, Step);
          Followed = true;
          continue;
        }
        const std::string Failure = Errors(From);
        const std::size_t At = Failure.find(Here);
        ASSERT_NE(At, std::string::npos) << Step << " s: " << Failure;
        EXPECT_NE(Failure.find("at time " + FormatFloat("0.000", t0) + " s"), std::string::npos)
            << Failure;
        Named.push_back(std::stod(Failure.substr(At + Here.size())));
        Refused = std::min(Refused, Step);
      }
      // One limit: every step refused is above every step accepted, and each refusal names it
      // with its margin.
      ASSERT_FALSE(Named.empty());
      EXPECT_LT(Accepted, Refused);
      for (const double N : Named) {
        EXPECT_NEAR(N, Named.front(), 0.01 * Named.front()) << "named at " << Refused;
        EXPECT_LE(Accepted, N / 0.9 * 1.01);
        EXPECT_GE(Refused, N / 0.9 * 0.99);
      }
      // The step named is accepted and followed like every other.
      Start(t0, nullptr);
      const std::size_t From = Log.size();
      ASSERT_EQ(RunTransientStep(0, t0, Named.front()), 1) << Errors(From);
      ExpectFollows(t0, Named.front());
    }
  }
}

// The turboshaft with no governor on its power turbine, stepped by a host to 600 s at each step of
// a scan, taking the step a refusal names from the time refused on: at no step accepted does a
// swing of the power turbine's speed grow: no change of the speed that alternates from one step
// to the next exceeds the one before at two steps running, and the speed settles. (Steps of 20 s
// were accepted at every point while the alternation grew for seven steps, dying out only after
// some 50; steps of 22 and 24 s were accepted once and refused at the next point. The power
// turbine swings with its gas generator's fuel control too, by about -0.84 a step at 14 s: a
// swing of the fuel control's own, the same with the power turbine's speed held, which dies out.
// Set off by the power turbine's acceleration after the load step, it shows one alternating
// change larger than the one before, the engine's slow settling beneath it, and no more.)
TEST_F(TransientStep, NoStepAcceptedLetsTheSpeedSwingGrowWithoutAGovernor) {
  const std::string Here = "; a stable time step here is ";
  const std::string File = WrittenUngoverned();
  for (const double Asked : {5.0, 12.0, 20.0, 22.0, 24.0, 40.0}) {
    SCOPED_TRACE("step " + std::to_string(Asked) + " s");
    ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
    // (Solved finely: the changes compared near the end are a fraction of an rpm.)
    Model().Options.IterOptions.Acrcy = 1e-6;
    ASSERT_EQ(InitTransient(0, 0, 0, 0, Asked), 1);
    double h = Asked, t = 0, Previous = NAN, Change = NAN;
    int Accepted = 0, Growing = 0;
    while (t < 600) {
      std::size_t From = Log.size();
      if (RunTransientStep(0, t, h) != 1) {
        const std::string Failure = Errors(From);
        const std::size_t At = Failure.find(Here);
        ASSERT_NE(At, std::string::npos) << t << " s: " << Failure;
        const double Named = std::stod(Failure.substr(At + Here.size()));
        ASSERT_LT(Named, h) << t << " s: " << Failure;
        h = Named;
        Change = NAN;  // (a change over another step is not compared)
        Growing = 0;
        From = Log.size();
        ASSERT_EQ(RunTransientStep(0, t, h), 1) << t << " s, " << h << " s\n" << Errors(From);
      }
      ++Accepted;
      const double N2 = Outputs().at("N2");
      const double Now = N2 - Previous;
      // (A change of a few rpm before the speed first moves is no swing.)
      const bool Grows =
          Change * Now < 0 && std::abs(Change) > 10 && std::abs(Now) > std::abs(Change);
      Growing = Grows ? Growing + 1 : 0;
      EXPECT_LT(Growing, 2) << "grows at " << t << " s, step " << h << " s: " << Change
                            << " then " << Now;
      Previous = N2;
      Change = Now;
      t += h;
    }
    EXPECT_GT(Accepted, 10);
    EXPECT_LT(std::abs(Change), 2) << "still moving at 600 s, step " << h << " s";
  }
}

// The model's own run of the turboshaft's case at a fixed step, with its power turbine's inertia
// as shipped, 10 and 100 times smaller: a step too large is refused naming a stable step, and the
// run at that step, or at any shorter one, runs to the end, the governor bringing the power
// turbine back to its 20 000 rpm, where it stays. (At 0.45 s the run was refused at 2.25 s
// between steps of 0.40 s and 0.50 s that ran and settled; with the inertia /10 0.045 s and
// 0.06 s were refused between steps that ran.)
TEST_F(TransientStep, TheRunAtTheStableStepNamedOrBelowRunsAndSettles) {
  const std::string Here = "; a stable time step here is ";
  for (const double Divisor : {1.0, 10.0, 100.0}) {
    SCOPED_TRACE("inertia / " + std::to_string(Divisor));
    const std::string File = Written("turboshaft.xml", Divisor);
    const double End = 12;
    const TRun Refused = RunWhole(File, End, 0.02 / (2 / Divisor));  // the case steps 0.02 s
    const std::size_t At = Refused.Failure.find(Here);
    ASSERT_NE(At, std::string::npos) << Refused.Failure;
    const double Named = std::stod(Refused.Failure.substr(At + Here.size()));
    // (The lightest rotor's runs take thousands of steps: the step named alone.)
    const std::vector<double> Steps =
        Divisor > 50 ? std::vector<double>{Named}
                     : std::vector<double>{Named, 0.5 / Divisor, 0.45 / Divisor, 0.4 / Divisor};
    for (const double Step : Steps) {
      ASSERT_LE(Step, Named);
      SCOPED_TRACE("step " + std::to_string(Step));
      const TRun Run = RunWhole(File, End, 0.02 / Step);
      EXPECT_EQ(Run.Failure, "");
      ASSERT_FALSE(Run.Times.empty());
      EXPECT_GT(Run.Times.back(), End - 0.05);
      for (std::size_t i = Run.Rows.size() - 3; i < Run.Rows.size(); ++i)
        EXPECT_NEAR(Run.Rows[i].at("N2"), 20000, 10) << Run.Times[i];
    }
  }
}

// Every example's transient case, as shipped and with each free power shaft's inertia 100 times
// smaller: the host's steps give the run's points, or fail where it does.
void TransientStep::ExpectStepsAsRun(const TExampleCase& C) {
  SCOPED_TRACE(std::string(C.Example) + " inertia / " + std::to_string(C.InertiaDivisor));
  const std::string File = Written(C.Example, C.InertiaDivisor);
  const TRun Whole = RunWhole(File, 1e20);
  ASSERT_FALSE(Whole.Times.empty()) << Whole.Failure;
  const TRun Stepped =
      RunStepwise(File, Whole.Times.front(), Whole.Step,
                  Whole.Failure.empty() ? Whole.Times.back() : Whole.Times.back() + Whole.Step);
  ExpectSameTransient(Whole, Stepped);
}

TEST_F(TransientStep, EveryExampleStepsAsItsRun) {
  // The turboshaft's power turbine of 0.005 kg m2 is too light for the step of 0.02 s: the run
  // and the steps stop at their first step, which would swing its speed further. (Before that was
  // refused, any difference between two points grew some 1.5 times a step: the steps once read
  // the schedules at the caller's times (1.02 s) and not at the times the steps had added up to
  // (1.0200000000000005 s), as the run does: 1e-11 rpm apart at 1.02 s, 0.4 rpm at 2.18 s and
  // thousands of rpm from 2.4 s on.)
  const TExampleCase Cases[] = {
      {"turbojet.xml", 1},          {"turbofan.xml", 1},      {"mixedturbofan.xml", 1},
      {"turboshaft.xml", 1},        {"turboshaft.xml", 100},  {"recupturboshaft.xml", 1},
      {"recupturboshaft.xml", 100}, {"turboprop.xml", 1},     {"turboprop.xml", 100},
      {"turboprop_map.xml", 1},     {"turboprop_map.xml", 100},
  };
  for (const TExampleCase& C : Cases) ExpectStepsAsRun(C);
}

// Every example's transient case stepped by a host at the case's step, with a step refused or
// failed in between: a step too large for a free power turbine (three times the stable step it
// measured, refused by name), and one
// whose iteration cannot converge (no accuracy it can reach, at most 2 Jacobians, the step halved
// after each: the solver shortens the step and goes back before it gives up). The host then takes
// the steps it took without them, from the same time: each answers success with the point of the
// steps taken straight, and none is refused. (After a step of 1 s the turboshaft's next steps
// answered N1 2.5 % and the fuel flow 2.9 % low, the first of them refused as too large for the
// power turbine, naming 0.756 s as stable: the refused step had left its point, solved with the
// step of 1 s, and the slopes it measured there.)
TEST_F(TransientStep, AStepRefusedOrFailedMovesNothing) {
  const int Before = 70, After = 25;  // steps before the refusal, and after it
  std::vector<std::string> Refusing;   // the examples a step too large is refused in
  for (const examples::TExampleFile& E : examples::ExampleFiles()) {
    SCOPED_TRACE(E.FileName);
    const std::string File = Written(E.FileName, 1);
    // The straight steps; Between (0: none) is called before step Before.
    const auto Steps = [&](const std::function<void(double t, double h)>& Between) {
      std::vector<TRow> Rows;
      EXPECT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
      EXPECT_EQ(CalculateDesignPoint(0, 0, 1), 1);
      const double h = Model().Options.dtdef;
      EXPECT_EQ(InitTransient(0, 0, 0, 0, h), 1);
      for (int i = 0; i < Before + After; ++i) {
        if (i == Before && Between) Between(i * h, h);
        const std::size_t From = Log.size();
        EXPECT_EQ(RunTransientStep(0, i * h, h), 1) << i * h << " s\n" << Errors(From);
        Rows.push_back(Outputs());
      }
      return Rows;
    };
    const std::vector<TRow> Straight = Steps({});
    const double h = Model().Options.dtdef;
    // Three times the longest stable step the free power shafts measured (none without one).
    double TooLarge = 0;
    for (const auto& S : Model().Shafts) TooLarge = std::max(TooLarge, 3 * S->StableStep());
    const struct {
      const char* What;
      std::function<void(double t, double h)> Between;
    } Variants[] = {
        {"a step too large",
         [&](double t, double) {
           if (!(TooLarge > 0)) return;
           Refusing.push_back(E.FileName);
           const std::size_t From = Log.size();
           EXPECT_EQ(RunTransientStep(0, t, TooLarge), 0);
           EXPECT_NE(Errors(From).find("is too large for free power shaft"), std::string::npos)
               << Errors(From);
           // Measured at the point the step starts from, and named there.
           if (std::string(E.FileName) == "turboshaft.xml") {
             EXPECT_NE(Errors(From).find("at time 1.400 s"), std::string::npos) << Errors(From);
           }
         }},
        {"a step that fails",
         [&](double t, double Step) {
           TIteroptionsCore& O = Model().Options.IterOptions;
           const TIteroptionsCore Kept = O;
           O.Acrcy = 0;
           O.Njacmax = 2;
           O.Halvedtjacobians = 1;
           const std::size_t From = Log.size();
           EXPECT_EQ(RunTransientStep(0, t, Step), 0);
           EXPECT_NE(Errors(From), "");
           O = Kept;
         }},
    };
    for (const auto& V : Variants) {
      SCOPED_TRACE(V.What);
      const std::vector<TRow> Retried = Steps(V.Between);
      ASSERT_EQ(Retried.size(), Straight.size());
      for (std::size_t i = Before; i < Straight.size(); ++i)
        ExpectSamePoint(Straight[i], Retried[i], double(i) * h);
    }
  }
  // (The others' free power shafts measured no slope that limits their step.)
  EXPECT_NE(std::find(Refusing.begin(), Refusing.end(), "turboshaft.xml"), Refusing.end());
}

// A time step the time loop cannot take, or none at all: InitTransient refuses it by name before
// anything is calculated and keeps the model's own step, so that the run of the turbojet's
// transient after it returns. A host's step that no run of the case could finish is the host's:
// InitTransient takes it, and the run of the case with it as its step is refused by name. (It
// once answered success on 1e-9 s and the run of the 8 s transient that followed would have
// taken 8e9 steps, some months.) A project file that stores such a step is refused when its
// transient is run.
TEST_F(TransientStep, AStepNoRunCanFinishIsRefusedByName) {
  const std::string File = Written("turbojet.xml", 1);
  ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
  ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
  const double Step = Model().Options.dtdef;
  const struct {
    double Step;
    const char* Named;
  } Refused[] = {
      {1e-12, "The time step of 1E-12 s is below the smallest step of 1E-9 s"},
      {0, "Time step must be a positive number (0)"},
      {-0.02, "Time step must be a positive number (-0.02)"},
      {NAN, "Time step must be a positive number (NAN)"},
      {INFINITY, "Time step must be a positive number (INF)"},
  };
  for (const auto& R : Refused) {
    const std::size_t From = Log.size();
    ASSERT_EQ(InitTransient(0, 0, 0, 0, R.Step), 0) << R.Step;
    EXPECT_NE(Errors(From).find(R.Named), std::string::npos) << Errors(From);
    EXPECT_EQ(Model().Options.dtdef, Step);
  }
  // The case's transient runs to its end with its own step.
  EXPECT_EQ(RunModel(0, 0, 1, 0), 1);
  EXPECT_GT(Model().TransTime, 8);
  const struct {
    double Step;
    const char* Named;
  } HostSteps[] = {{1e-7, "The default time step of 1E-7 s takes 80000000 steps from start time "
                          "0.000 to end time 8.000"},
                   {1e-9, "The default time step of 1E-9 s takes 8000000000 steps from start "
                          "time 0.000 to end time 8.000"}};
  for (const auto& H : HostSteps) {
    ASSERT_EQ(CalculateSteadyStatePoint(0, 0), 1);  // after the run refused
    ASSERT_EQ(InitTransient(0, 0, 0, 0, H.Step), 1) << H.Step;
    ASSERT_EQ(RunTransientStep(0, 0, H.Step), 1) << H.Step;
    const std::size_t From = Log.size();
    EXPECT_EQ(RunModel(0, 0, 1, 0), 0);
    EXPECT_NE(Errors(From).find(H.Named), std::string::npos) << Errors(From);
  }

  // The project stores a step of 1e-9 s: its run is refused before the first point. (A run that
  // went on is cancelled through its progress box once it has asked it far more often than the
  // whole run at its own step does.)
  std::string Text = ExampleWithMaps("turbojet.xml");
  const std::string Field = "<INumFld ID=\"dtdef\"";
  for (std::size_t At = Text.find(Field); At != std::string::npos; At = Text.find(Field, At + 1)) {
    const std::size_t V = Text.find("<Value>", At) + 7;
    Text.replace(V, Text.find("</Value>", V) - V, "1E-9");
  }
  std::ofstream((Folder / "tiny.xml").string(), std::ios::binary | std::ios::trunc) << Text;
  ASSERT_EQ(LoadModelAnsi((Folder / "tiny.xml").string().c_str(), 0, 0), 1);
  ASSERT_EQ(Model().Options.dtdef, 1e-9);
  ASSERT_TRUE(Model().SelectXmlNode(
      TModelform::FindXmlTreeNode(Model().RefModelNode(), "Case", "ID", "TR")));
  int Checks = 0;
  Model().ModelProgressBox.OnProcessMessages = [&] {
    if (++Checks > 20000) Model().ModelProgressBox.CancelBtnClick();
  };
  const std::size_t From = Log.size();
  EXPECT_EQ(RunModel(0, 0, 1, 0), 0);
  Model().ModelProgressBox.OnProcessMessages = nullptr;
  EXPECT_NE(Errors(From).find("The default time step of 1E-9 s takes 8000000000 steps from "
                              "start time 0.000 to end time 8.000"),
            std::string::npos)
      << Errors(From);
}

// Every example's transient, stabilised at its start, with the inertia of every shaft 10 and 100
// times smaller, at the case's own step: it runs as the same transient does at a tenth of that
// step (the rotor speeds, the fuel flow, the thrust or shaft power at every row within five times
// the solver's accuracy: the implicit step of the gas generators differs by that much over the
// input ramps), or it fails naming the free power shaft whose explicit speed step would swing,
// its inertia, the step and a stable step: never a swing of the step's own making
// answered with success.
TEST_F(TransientStep, EveryExampleWithLighterRotorsRunsAsAtATenthOfItsStepOrFailsByName) {
  int Failed = 0;
  for (const examples::TExampleFile& E : examples::ExampleFiles())
    for (const double Divisor : {10.0, 100.0}) {
      SCOPED_TRACE(std::string(E.FileName) + ", every inertia / " + std::to_string(Divisor));
      const std::string File = Written(E.FileName, Divisor, true);
      const TRun Whole = RunWhole(File, 1e20, 1, true);
      if (!Whole.Failure.empty()) {
        EXPECT_NE(Whole.Failure.find("is too large for free power shaft"), std::string::npos)
            << Whole.Failure;
        EXPECT_NE(Whole.Failure.find("; a stable time step here is"),
                  std::string::npos);
        ++Failed;
        continue;
      }
      const TRun Fine = RunWhole(File, 1e20, 10, true);
      ASSERT_EQ(Fine.Failure, "");
      // (The run at the case's step writes one row more, a step beyond the end.)
      ASSERT_GE(Whole.Times.back() + 1e-6, Fine.Times.back());
      std::size_t j = 0;
      for (std::size_t i = 0; i < Whole.Times.size() && Whole.Times[i] < Fine.Times.back() + 1e-6;
           ++i) {
        const double t = Whole.Times[i];
        while (j < Fine.Times.size() && Fine.Times[j] < t - 1e-6) ++j;
        ASSERT_NEAR(Fine.Times[j], t, 1e-6);
        for (const char* Name : {"N1", "N2", "N3", "WF", "FN", "PWshaft"}) {
          const auto W = Whole.Rows[i].find(Name), F = Fine.Rows[j].find(Name);
          if (W == Whole.Rows[i].end() || F == Fine.Rows[j].end()) continue;
          EXPECT_NEAR(W->second, F->second, 5e-3 * std::max(1.0, std::abs(F->second)))
              << Name << " at " << t << " s";
        }
      }
    }
  // The turboshaft's power turbine, its governor and load, at a hundredth of their inertia.
  EXPECT_EQ(Failed, 1);
}

// Stepwise calls with times the time loop cannot serve, and a host's times and steps that only
// its own clock bounds: every call returns (a watchdog ends the test program, naming the call,
// after 20 s), answering success or refusing by name, and a refusal changes nothing the next call
// goes on from. (InitTransient at 1.7e9 s with steps of 1e-4 s, where doubles lie 2.4e-7 s
// apart, answered success, and the first step never returned; so did a step of 1e-10 s after a
// run. A host's step of 1e-5 s was refused for the 2 000 000 steps a run of the 20 s case would
// take; steps going back, or starting beyond the end of the case's input series, were refused.)
TEST_F(TransientStep, EveryStepwiseCallReturnsWithAnAnswerOrARefusalByName) {
  struct TCall {
    // "InitTransient", "RunTransientStep", "RunModel" (times unused) or "SetTransientTimes"
    // (Step: the end time)
    const char* Export;
    double Start, Step;
    int Answer;
    const char* Named = "";  // a refusal names this
  };
  const struct {
    const char* Example;
    const char* Case;
    std::vector<TCall> Calls;
  } Rows[] = {
      {"turbojet.xml", "SS",
       {{"InitTransient", 1.7e9, 1e-4, 0,
         "The time step of 0.0001 s is below the smallest step of 0.000238419 s at time "
         "1700000000.0001 (numbers that large lie 2.38419E-7 apart)"},
        {"InitTransient", 1e5, 1e-9, 0,
         "The time step of 1E-9 s is below the smallest step of 1.45519E-8 s at time 100000.000"},
        {"InitTransient", 1.7e9, 1e-3, 1},
        {"RunTransientStep", 1.7e9, 1e-3, 1},
        {"RunTransientStep", 1.7e9 + 1e-3, 1e-4, 0,
         "The time step of 0.0001 s is below the smallest step of 0.000238419 s"},
        {"RunTransientStep", 1.7e9 + 1e-3, 1e-3, 1}}},
      // After the run of the case: its 8 s, its last point at 8 s.
      {"turbojet.xml", "TR",
       {{"RunModel", 0, 0, 1},
        {"RunTransientStep", 1e9, 1e-10, 0,
         "The time step of 1E-10 s is below the smallest step of 0.000119209 s at time "
         "1000000000.000"},
        {"RunTransientStep", 8, 1e-10, 0,
         "The time step of 1E-10 s is below the smallest step of 1E-9 s"},
        {"RunTransientStep", 1e9, 0.02, 1},
        {"RunTransientStep", 2, 0.02, 1},
        {"RunTransientStep", 8, 0.02, 1}}},
      // The host's clock: starts before the last point, before the transient's start and far
      // beyond the case's end of 8 s run from the states the model holds. Only the options' end
      // bounds the start of a transient.
      {"turbojet.xml", "TR",
       {{"SetTransientTimes", 0, 5, 1},
        {"InitTransient", 9, 0.02, 0, "Start time (=9.000) exceeds end time 5.000"},
        {"SetTransientTimes", 0, 1e20, 1},
        {"InitTransient", 9, 0.02, 1},
        {"InitTransient", 0, 0.02, 1},
        {"RunTransientStep", 0, 0.02, 1},
        {"RunTransientStep", 0.02, 0.02, 1},
        {"RunTransientStep", 0.01, 0.02, 1},
        {"RunTransientStep", -0.02, 0.02, 1},
        {"RunTransientStep", 100, 0.02, 1},
        {"RunTransientStep", 0.04, 0.02, 1},
        {"RunTransientStep", 8.01, 0.02, 1},
        {"RunTransientStep", 8.03, 0.02, 1},
        {"RunTransientStep", NAN, 0.02, 0, "Start time/point is not a number (NAN)"},
        {"RunTransientStep", INFINITY, 0.02, 0, "Start time/point is not a number (INF)"}}},
      // The host steps as it likes; the run of the case keeps its bound.
      {"turboshaft.xml", "TR",
       {{"InitTransient", 0, 1e-5, 1},
        {"RunTransientStep", 0, 1e-5, 1},
        {"RunTransientStep", 1e-5, 1e-5, 1},
        {"RunModel", 0, 0, 0,
         "The default time step of 1E-5 s takes 2000000 steps from start time 0.000 to end "
         "time 20.000: more than the 1000000 steps a run may take"}}},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(std::string(R.Example) + " " + R.Case);
    ASSERT_EQ(LoadModelAnsi(Written(R.Example, 1).c_str(), 0, 0), 1);
    ASSERT_TRUE(Model().SelectXmlNode(
        TModelform::FindXmlTreeNode(Model().RefModelNode(), "Case", "ID", R.Case)));
    ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
    for (const TCall& C : R.Calls) {
      const std::string Call = std::string(C.Export) + "(" + FloatToStr(C.Start) + ", " +
                               FloatToStr(C.Step) + ")";
      const std::size_t From = Log.size();
      const int Answer = test::Returns(Call, [&] {
        const std::string_view E = C.Export;
        return E == "InitTransient"       ? InitTransient(0, 0, 0, C.Start, C.Step)
               : E == "RunModel"          ? RunModel(0, 0, 1, 0)
               : E == "SetTransientTimes" ? SetTransientTimes(C.Start, C.Step)
                                          : RunTransientStep(0, C.Start, C.Step);
      });
      EXPECT_EQ(Answer, C.Answer) << Call << "\n" << Errors(From);
      if (*C.Named) {
        EXPECT_NE(Errors(From).find(C.Named), std::string::npos) << Call << "\n" << Errors(From);
      }
    }
  }
}

// The host's clock is the host's: the turboshaft on its transient case, whose load series ends
// at 20 s (1200 kW, 900 kW from 1.2 s on), stepped at 0.05 s to 30 s. Every step answers
// success; past 20 s the load holds its last row, and the table's rows go on to 30 s with the
// engine as it stood at 20 s (the load step has long settled). A step that starts before the
// last point runs too, from the states the model holds. (The steps past 20 s were refused as
// lying beyond the end of the transient, and one before the last point as going back.)
TEST_F(TransientStep, AHostStepsPastTheCasesEndWithItsLastInputsAndBackInTime) {
  ASSERT_EQ(LoadModelAnsi(Written("turboshaft.xml", 1).c_str(), 0, 0), 1);
  ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
  ASSERT_EQ(InitTransient(0, 0, 0, 0, 0.05), 1);
  auto* Load = dynamic_cast<TLoadCtrlForm*>(Model().FindVyncompform("Load"));
  ASSERT_NE(Load, nullptr);
  TRow At20;
  for (int i = 0; i <= 600; ++i) {
    const double t = i * 0.05;
    const std::size_t From = Log.size();
    ASSERT_EQ(RunTransientStep(0, t, 0.05), 1) << t << " s\n" << Errors(From);
    if (i == 10) {
      EXPECT_NEAR(Load->LoadPower, 1200e3, 1e-6 * 1200e3) << t;
    }
    if (i < 400) continue;
    EXPECT_NEAR(Load->LoadPower, 900e3, 1e-6 * 900e3) << t;
    const TRow Row = Outputs();
    if (i == 400) At20 = Row;
    for (const char* Name : {"N1", "N2", "WF"}) {
      ASSERT_EQ(Row.count(Name), 1u) << Name;
      EXPECT_NEAR(Row.at(Name), At20.at(Name), 1e-3 * At20.at(Name)) << Name << " at " << t;
    }
  }
  // The table's rows: one every 0.05 s, the last at 30 s.
  TVynTable& T = Model().OutputDataModule->TransOutputTable;
  const int Time = T.FindField("Time");
  ASSERT_GE(Time, 0);
  T.Last();
  EXPECT_NEAR(T.AsFloat(Time), 30, 1e-9);
  // Back before the last point: solved at 12 s from the speeds of 30 s, with the load of 12 s.
  const std::size_t From = Log.size();
  EXPECT_EQ(RunTransientStep(0, 12, 0.05), 1) << Errors(From);
  EXPECT_NEAR(Load->LoadPower, 900e3, 1e-6 * 900e3);
  EXPECT_EQ(RunTransientStep(0, 0.5, 0.05), 1) << Errors(From);
  EXPECT_NEAR(Load->LoadPower, 1200e3, 1e-6 * 1200e3);
  EXPECT_EQ(RunTransientStep(0, 0.55, 0.05), 1) << Errors(From);
}

// A host's step is the step it passes: the turboshaft's power turbine of 0.005 kg m2, whose
// explicit speed step is stable below about 0.0075 s, stepped at 0.005 s after InitTransient with
// 0.02 s, through the load step of its case at 1 s, gives the points of the case's run at
// 0.005 s. (Every fourth step once failed, naming "The time step of 0.02 s": on the grid of
// InitTransient's step the time went back to that step.)
TEST_F(TransientStep, AHostsStepIsTheStepItPasses) {
  const std::string File = Written("turboshaft.xml", 100);
  const TRun Whole = RunWhole(File, 2, 4);
  ASSERT_EQ(Whole.Failure, "");
  ASSERT_NEAR(Whole.Step, 0.005, 1e-12);
  const TRun Stepped = RunStepwise(File, 0, 0.005, Whole.Times.back(), 0.02);
  // The run writes a row every 0.02 s, at every fourth of its points.
  TRun AtRows = Stepped;
  AtRows.Times.clear();
  AtRows.Rows.clear();
  for (std::size_t i = 0; i < Stepped.Times.size(); i += 4) {
    AtRows.Times.push_back(Stepped.Times[i]);
    AtRows.Rows.push_back(Stepped.Rows[i]);
  }
  ExpectSameTransient(Whole, AtRows);
}

// The turboshaft without its governor, its power turbine's inertia a tenth (0.05 kg m2), stepped
// by a host at 0.02 s to 1.1 s and once by 1.3 s: at 2.4 s (a point solved with the step of
// 1.3 s), and again after two steps of the step named there, a scan of steps from 0.02 s to 5 s,
// each from the same point. Every refusal names the same step, and that step runs from there at
// once; the steps refused are exactly those above one limit, the step named with its tenth
// (every step accepted lies below every step refused, within the hundredth the limit is known
// to). (At 2.4 s 1.3 s was refused naming 1.17 s, 1.17 s naming 0.000856 s; 0.02 s was
// accepted, 0.05 s and 0.2 s refused, 0.4 to 1.15 s accepted, 1.2 s refused, 1.25 s accepted:
// the measure compared two multipliers equal to their last digits, and its search halved to
// nothing where it did not hold.)
TEST_F(TransientStep, AtAPointTheStepsRefusedAreExactlyThoseAboveTheStepNamed) {
  const std::string File = WrittenUngoverned(10);
  std::vector<std::pair<double, double>> Path = Steady(0.02, 1.1);
  Path.push_back({1.1, 1.3});
  const std::vector<double> Scan = {5, 2.556, 2, 1.3, 1.25, 1.2, 1.17, 1.15, 0.4, 0.2, 0.05, 0.02};
  for (int Point = 0; Point < 2; ++Point) {
    const double t0 = StepTo(File, Path);
    SCOPED_TRACE("from " + std::to_string(t0) + " s");
    if (HasFailure()) return;
    double Accepted = 0, Refused = INFINITY, Named = NAN;
    for (const double Step : Scan) {  // longest first: a refusal leaves the host at t0
      const std::size_t From = Log.size();
      if (RunTransientStep(0, t0, Step) == 1) {
        Accepted = std::max(Accepted, Step);
        StepTo(File, Path);
        continue;
      }
      const std::string Failure = Errors(From);
      Refused = std::min(Refused, Step);
      EXPECT_NE(Failure.find("s at time " + FormatFloat("0.000", t0) + " s"), std::string::npos)
          << Failure;
      const double N = NamedStep(Failure);
      ASSERT_TRUE(std::isfinite(N)) << Step << " s: " << Failure;
      if (std::isnan(Named)) Named = N;
      EXPECT_EQ(N, Named) << Step << " s: " << Failure;
      // The step named runs from there at once.
      const std::size_t Retry = Log.size();
      ASSERT_EQ(RunTransientStep(0, t0, N), 1) << N << " s after " << Step << " s\n"
                                               << Errors(Retry);
      StepTo(File, Path);
    }
    ASSERT_TRUE(std::isfinite(Named)) << "nothing refused";
    EXPECT_LT(Accepted, Refused);
    EXPECT_LE(Accepted, Named / 0.9 * 1.01);
    EXPECT_GE(Refused, Named / 0.9 * 0.995);
    // On from a point reached by two steps of the step named there.
    Path.push_back({t0, Named});
    Path.push_back({t0 + Named, Named});
  }
}

// The step a refusal names is at least half the longest step that settles from the point it is
// refused at (the check errs short by twice at most), and the same whatever steps led there: the
// turboshaft as shipped after 0.02 s (or 0.5 s) steps to 5 s, whose power turbine settles at its
// governor's 20 000 rpm stepped at 0.5 and 0.75 s with the check off; without its governor after
// 0.5 s steps to 60 s and after 1 s (or 10 s) steps to 300 s, settling at 49 460 rpm stepped at 8
// and 12.9 s. (The steps named were 0.257 s, 3.7 s and 3.7 s: where a swing of the gas
// generator's fuel control, the same with the power turbine's speed held within a quarter of a
// percent, crossed -0.5; the power turbine's own swing keeps that margin up to 0.83 s and
// 15.7 s. At 5 s a host that stepped 0.5 s from the start took 0.5 s on with no swing.)
TEST_F(TransientStep, TheStepNamedIsAtLeastHalfTheLongestStepThatSettles) {
  const struct {
    bool Governed;
    double h, Other, t0;           // the host's steps to t0 (Other: another host's, 0: none)
    std::vector<double> Settling;  // steps tried with the check off, shortest first
    double Duration, Speed, Band;  // what settling is
  } Rows[] = {{true, 0.02, 0.5, 5, {0.5, 0.75}, 15, 20000, 15},
              {false, 0.5, 0, 60, {8, 12.9}, 300, 49460, 20},
              {false, 1, 10, 300, {8, 12.9}, 300, 49460, 20}};
  for (const auto& R : Rows) {
    SCOPED_TRACE(std::string(R.Governed ? "governed" : "no governor") + " at " +
                 std::to_string(R.t0) + " s");
    const std::string File = R.Governed ? Written("turboshaft.xml", 1) : WrittenUngoverned();
    double Longest = 0;
    for (const double Step : R.Settling) {
      StepTo(File, Steady(R.h, R.t0));
      if (SettlesUnchecked(R.t0, Step, R.Duration, R.Speed, R.Band)) Longest = Step;
    }
    ASSERT_GE(Longest, R.Settling.front()) << "settles at no step tried";
    StepTo(File, Steady(R.h, R.t0));
    const std::size_t From = Log.size();
    ASSERT_EQ(RunTransientStep(0, R.t0, 4 * Longest), 0) << 4 * Longest << " s";
    const std::string Failure = Errors(From);
    const double Named = NamedStep(Failure);
    ASSERT_TRUE(std::isfinite(Named)) << Failure;
    EXPECT_GE(Named, Longest / 2) << Failure;
    const std::size_t Retry = Log.size();
    EXPECT_EQ(RunTransientStep(0, R.t0, Named), 1) << Errors(Retry);
    if (R.Other == 0) continue;
    StepTo(File, Steady(R.Other, R.t0));
    const std::size_t Again = Log.size();
    ASSERT_EQ(RunTransientStep(0, R.t0, 4 * Longest), 0);
    EXPECT_NEAR(NamedStep(Errors(Again)), Named, 0.02 * Named) << Errors(Again);
  }
}

// The same through the model's own run, without the governor and with the load series going on
// to 700 s: from 0 s at 8 s (a step that settles with the check off, the power turbine at
// 49 460 rpm from 300 s on), and on from 300 s, where a run of 1 s steps stopped, at 40 s. Each
// run goes through and settles, or is refused naming a step of at least 4 s, which then runs
// through and settles. (At 8 s the run was refused at 0 s naming 3.23 s, and at 300 s it named
// 3.7 s.)
TEST_F(TransientStep, TheModelsOwnRunNamesAtLeastHalfTheStepThatSettles) {
  const std::string File = WrittenUngoverned(1, 700);
  // The case run from Start (0, or where a run of 1 s steps to Start stopped) to 700 s at Step:
  // what failed, and the power turbine's speed at its last row.
  const auto Run = [&](double Start, double Step, std::string& Failure) {
    EXPECT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    EXPECT_EQ(CalculateDesignPoint(0, 0, 1), 1);
    TModelform& M = Model();
    M.Options.Output.ShowDecreasedTimeSteps = false;
    M.Options.tstartdef = 0;
    if (Start > 0) {
      M.Options.dtdef = M.Options.Output.dtoutput = 1;
      M.Options.Tmax = Start;
      EXPECT_EQ(RunModel(0, 0, 1, 0), 1);
      M.Options.tstartdef = M.TransTime;
    }
    M.Options.dtdef = M.Options.Output.dtoutput = Step;
    M.Options.Tmax = 700;
    const std::size_t From = Log.size();
    Failure = RunModel(0, 0, Start == 0, 0) == 1 ? "" : Errors(From);
    return Outputs().at("N2");
  };
  for (const auto& [Start, Step] : {std::pair{0.0, 8.0}, std::pair{300.0, 40.0}}) {
    SCOPED_TRACE("from " + std::to_string(Start) + " s at " + std::to_string(Step) + " s");
    std::string Failure;
    double N2 = Run(Start, Step, Failure);
    if (!Failure.empty()) {
      const double Named = NamedStep(Failure);
      ASSERT_TRUE(std::isfinite(Named)) << Failure;
      EXPECT_GE(Named, 4) << Failure;
      N2 = Run(Start, Named, Failure);
      EXPECT_EQ(Failure, "");
    }
    EXPECT_NEAR(N2, 49460, 20);
  }
}

// What a refusal says is what the check measured for the step refused: the turboshaft without
// its governor, stepped from its steady state at 5, 20, 40 and 80 s. A step refused prints the
// multiplier measured for it, says its speed would swing further at every step only where that
// multiplier is below -1, and says so of no step that settles with the check off. (Each was
// refused naming 3.23 s, printing -1.09, -7.36, -15.7 and -32.4 worked back from that step as
// 1 - 1.5 dt / (3.23 / 0.9), all said to swing further at every step, 5 s settling.)
TEST_F(TransientStep, ARefusalPrintsWhatWasMeasuredForTheStepRefused) {
  const std::string File = WrittenUngoverned();
  int Refused = 0;
  for (const double Step : {5.0, 20.0, 40.0, 80.0}) {
    SCOPED_TRACE("step " + std::to_string(Step) + " s");
    ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
    ASSERT_EQ(InitTransient(0, 0, 0, 0, Step), 1);
    const std::size_t From = Log.size();
    if (RunTransientStep(0, 0, Step) == 1) continue;
    ++Refused;
    const std::string Failure = Errors(From);
    // The multiplier printed for the step refused: where it is refused as longer than a shorter
    // step that swings, what the step itself measured ("the step of ... s itself ...").
    const std::size_t Itself = Failure.find("the step of " + FloatToStr(Step) + " s itself");
    const std::size_t At =
        Failure.find("a deviation by ", Itself == std::string::npos ? 0 : Itself);
    ASSERT_NE(At, std::string::npos) << Failure;
    const double Measured = std::stod(Failure.substr(At + 15));
    const bool Further = Failure.find("would swing further at every step") != std::string::npos;
    EXPECT_EQ(Further, Measured < -1) << Failure;
    const double Named = NamedStep(Failure);
    EXPECT_GT(std::abs(Measured - (1 - 1.5 * Step / (Named / 0.9))), 0.05) << Failure;
    if (!Further) continue;
    ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
    ASSERT_EQ(InitTransient(0, 0, 0, 0, Step), 1);
    EXPECT_FALSE(SettlesUnchecked(0, Step, 600, 49460, 20)) << Failure;
  }
  EXPECT_GT(Refused, 0);
}


// The limit belongs to the point as it stands: the turboshaft without its governor, the load's
// series switched off so that the host drives the load's power, stepped at 0.5 s to 60 s, where
// a step of 100 s is refused. With the load halved at that point, the step named for the old
// load is decided as a fresh check of the point with the halved load decides it, the step then
// named runs at once, and whatever is accepted lands, once settled, within 2 % of 0.5 s steps
// with the halved load. (The step named for the old load, 86.4 s, was accepted with the load
// halved, by the limit kept for the old load: the power turbine at 19 649 rpm where 0.5 s steps
// give 57 710 rpm, and the next call refused. A fresh check of that point refuses 86.4 s, naming
// 5.96 s.)
TEST_F(TransientStep, AnInputSetAtAPointFindsItsLimitAgain) {
  const std::string File = WrittenUngoverned(1, 0, true);
  const auto Halve = [] {
    auto* Load = dynamic_cast<TLoadCtrlForm*>(Model().FindVyncompform("Load"));
    ASSERT_NE(Load, nullptr);
    Load->Input2().SetValue(Load->Input2().Value() / 2);
  };
  const double End = 600;
  // Steps of h from t on to End, each step a refusal names taken from where it was refused; the
  // power turbine's speed at the last point.
  const auto GoOn = [&](double t, double h) -> double {
    double N2 = NAN;
    while (t < End - h / 2) {
      std::size_t From = Log.size();
      if (RunTransientStep(0, t, h) != 1) {
        const std::string Failure = Errors(From);
        const double Named = NamedStep(Failure);
        EXPECT_TRUE(std::isfinite(Named)) << t << " s: " << Failure;
        if (!std::isfinite(Named)) return NAN;
        h = Named;
        From = Log.size();
        EXPECT_EQ(RunTransientStep(0, t, h), 1) << t << " s, " << h << " s\n" << Errors(From);
      }
      N2 = Outputs().at("N2");
      t += h;
    }
    return N2;
  };
  // With the old load to 60 s, the load halved there.
  const auto To60Halved = [&] {
    StepTo(File, Steady(0.5, 60));
    Halve();
  };

  StepTo(File, Steady(0.5, 60));
  std::size_t From = Log.size();
  ASSERT_EQ(RunTransientStep(0, 60, 100), 0);
  const double OldNamed = NamedStep(Errors(From));
  ASSERT_TRUE(std::isfinite(OldNamed)) << Errors(From);
  Halve();
  From = Log.size();
  const int After = RunTransientStep(0, 60, OldNamed);
  const std::string AfterWhy = Errors(From);

  To60Halved();
  From = Log.size();
  const int Fresh = RunTransientStep(0, 60, OldNamed);
  const std::string FreshWhy = Errors(From);
  EXPECT_EQ(After, Fresh) << "after the refusal:\n" << AfterWhy << "fresh:\n" << FreshWhy;
  if (Fresh != 1) {
    EXPECT_EQ(NamedStep(AfterWhy), NamedStep(FreshWhy)) << AfterWhy << FreshWhy;
    ASSERT_LT(NamedStep(FreshWhy), OldNamed) << FreshWhy;
  }

  // What the 0.5 s steps with the halved load settle at.
  To60Halved();
  const double Settled = GoOn(60, 0.5);
  const double Before = Outputs().at("N2");
  ASSERT_TRUE(std::isfinite(Settled));
  // Whatever is accepted after the refusal: the step itself, or the one named then.
  StepTo(File, Steady(0.5, 60));
  From = Log.size();
  ASSERT_EQ(RunTransientStep(0, 60, 100), 0);
  Halve();
  From = Log.size();
  double h = OldNamed;
  if (RunTransientStep(0, 60, h) != 1) {
    h = NamedStep(Errors(From));
    ASSERT_TRUE(std::isfinite(h)) << Errors(From);
    From = Log.size();
    ASSERT_EQ(RunTransientStep(0, 60, h), 1) << "the step named at once\n" << Errors(From);
  }
  const double N2 = GoOn(60 + h, h);
  EXPECT_NEAR(N2, Settled, 0.02 * Settled) << "steps of " << h << " s (0.5 s: " << Before << ")";
}

// At a point a host reaches by a call at another time than the last step's end, the steps refused
// are every step above one limit: the turboshaft as shipped, stepped at 0.02 s to 5.02 s, then
// asked for a step from 7 s. Of 0.9, 1.5, 2, 3, 4 and 5 s the steps refused are those above one
// step; every refusal names the same step, which runs at once; each step accepted, the step named
// too, is followed by steps of its length to 20 s, where the governor holds the power turbine at
// its 20 000 rpm. (0.9 s and 1.5 s were refused, 2, 3 and 4 s accepted, 5 s refused: each step
// asked solved the point with itself and its search began there. After the 2 s step the call at
// 9 s answered N1 29 513 rpm, 0.5 s steps 27 880 rpm, and the call at 11 s was refused.)
TEST_F(TransientStep, AtAPointAHostJumpsToTheStepsRefusedAreThoseAboveOneLimit) {
  const std::string File = Written("turboshaft.xml", 1);
  const auto To502 = [&] { StepTo(File, Steady(0.02, 5.02)); };
  // Steps of h from t on to 20 s: each accepted, the power turbine back at 20 000 rpm.
  const auto Settles = [&](double t, double h) {
    SCOPED_TRACE("steps of " + std::to_string(h) + " s");
    double N2 = NAN;
    for (; t < 20; t += h) {
      const std::size_t From = Log.size();
      ASSERT_EQ(RunTransientStep(0, t, h), 1) << t << " s\n" << Errors(From);
      N2 = Outputs().at("N2");
    }
    EXPECT_NEAR(N2, 20000, 20);
  };
  double Accepted = 0, Refused = INFINITY, Named = NAN;
  for (const double Step : {5.0, 4.0, 3.0, 2.0, 1.5, 0.9}) {
    SCOPED_TRACE("step " + std::to_string(Step) + " s");
    To502();
    const std::size_t From = Log.size();
    if (RunTransientStep(0, 7, Step) == 1) {
      Accepted = std::max(Accepted, Step);
      Settles(7 + Step, Step);
      continue;
    }
    Refused = std::min(Refused, Step);
    const std::string Failure = Errors(From);
    const double N = NamedStep(Failure);
    ASSERT_TRUE(std::isfinite(N)) << Failure;
    // The refusal says the step is not taken, and that the transient may go on with the step
    // named. (It said "the transient ends".)
    EXPECT_NE(Failure.find("s at time 7.000 s: the step is not taken; the transient may go on "
                           "from there with the stable time step named"),
              std::string::npos)
        << Failure;
    if (std::isnan(Named)) Named = N;
    EXPECT_EQ(N, Named) << Failure;
    const std::size_t Retry = Log.size();
    ASSERT_EQ(RunTransientStep(0, 7, N), 1) << N << " s at once\n" << Errors(Retry);
  }
  EXPECT_LT(Accepted, Refused);
  if (std::isfinite(Named)) {
    EXPECT_LE(Accepted, Named / 0.9 * 1.01);
    EXPECT_GE(Refused, Named / 0.9 * 0.99);
    To502();
    ASSERT_EQ(RunTransientStep(0, 7, Named), 1);
    Settles(7 + Named, Named);
  }
}


// What a point of a transient is made from is every input its equations read, however it was
// set: on every example, at a point of its transient case, with an interface component for a
// host's inputs, each stored field (each cell of a table's last row) of every component, of the
// ambient conditions and of every option set that the run neither computes nor drives, changed as
// an edit of the project would change it, gives the point another source, and put back, the same
// again. (The step limit kept for a point was keyed on its time, step, states and
// histories only: an input set at the point left the limit of the old input in force.)
TEST_F(TransientStep, EveryInputOfEveryExampleCountsInWhatItsPointIsMadeFrom) {
  // Field changed in what a save stores of it, as an edit of the project would change it: the
  // last value of the element a save writes for it (a number scaled, a truth or a choice's index
  // flipped, a text lengthened; of a table, cell Part of its last row), read back. False when it
  // has no such part. (A value outside the field's bounds is refused there: it changes nothing,
  // and is not counted.)
  const auto Change = [](TControlBase& Field, std::size_t Part) {
    TXmlDocument Doc("Held");
    TXmlNode E = Doc.Root().NodeNew("Field");
    Field.AsNumFld()->WriteToXML(E);
    while (E.HasChildElements()) E = E.Elements().back();
    const auto Changed = [&](const std::string& V) -> std::string {
      char* End = nullptr;
      const double X = std::strtod(V.c_str(), &End);
      if (E.Name() == "ItemIndex") return V == "0" ? "1" : "0";
      if (V == "True" || V == "False") return V == "True" ? "False" : "True";
      if (!V.empty() && *End == 0) return FloatToStr(X == 0 ? 0.5 : X * 0.97);
      return V + "1";
    };
    if (E.Parent().Name() == "Rows") {
      std::vector<std::string> Cells(1);
      for (const char Ch : E.Value()) {
        if (Ch == ';')
          Cells.emplace_back();
        else
          Cells.back() += Ch;
      }
      if (Part >= Cells.size()) return false;
      Cells[Part] = Changed(Cells[Part]);
      std::string Row;
      for (std::size_t c = 0; c < Cells.size(); ++c) Row += (c ? ";" : "") + Cells[c];
      E.SetValue(Row);
    } else {
      if (Part > 0) return false;
      E.SetValue(Changed(E.Value()));
    }
    const TQuietHandlers Quiet;
    try {
      Field.AsNumFld()->ReadFromXML(Doc.Root().Elements().front());
    } catch (const std::exception&) {
      // A value the field refuses (a choice of a list that offers none) is none it stores.
    }
    return true;
  };
  for (const examples::TExampleFile& E : examples::ExampleFiles()) {
    SCOPED_TRACE(E.FileName);
    ASSERT_EQ(LoadModelAnsi(Written(E.FileName, 1).c_str(), 0, 0), 1);
    ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
    TModelform& M = Model();
    const double h = M.Options.dtdef;
    ASSERT_EQ(InitTransient(0, 0, 0, 0, h), 1);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(RunTransientStep(0, i * h, h), 1) << i * h;
    // The host's inputs too: an interface component with a row of the flight Mach number, placed
    // clear of the engine (the examples' transient cases hold none).
    if (!M.FindVyncompform("API")) {
      auto* Api = dynamic_cast<TAPIInterfaceCompForm*>(
          PlacePaletteComponent(M, "TAPIInterfaceCompForm", "API", 40, 900).Compform());
      ASSERT_NE(Api, nullptr);
      ASSERT_TRUE(Api->SetCaseCtrlPar(1, "Ambient Conditions", "Mach", true));
    }
    int Counted = 0;
    ForEachStoredForm(M, [&](TFieldForm* Form, TVyncomp* P, std::string_view Set, bool) {
      if (!Form) return;
      const std::string Name = P ? P->Name() : std::string(Set);
      ForEachStoredField(*Form, [&](TControlBase& C, const std::string& ID) {
        if (StoredFieldText(C).empty() || M.RunComputes(*Form, C) || M.RunDrives(*Form, C))
          return;
        SCOPED_TRACE(Name + " " + ID);
        // The field as it is, and a radio button's fellows, which checking it unchecks.
        std::vector<TControlBase*> Put{&C};
        if (dynamic_cast<TRadioBtnFld*>(&C))
          ForEachStoredField(*Form, [&](TControlBase& Other, const std::string&) {
            if (&Other != &C && Other.Parent() == C.Parent() &&
                dynamic_cast<TRadioBtnFld*>(&Other))
              Put.push_back(&Other);
          });
        TXmlDocument Held("Held");
        for (TControlBase* P : Put) P->AsNumFld()->WriteToXML(Held.Root().NodeNew("Field"));
        const std::string Stored = StoredInputText(C);
        const std::uint64_t Source = TransientInputsSource(M);
        for (std::size_t Part = 0; Change(C, Part); ++Part) {
          if (StoredInputText(C) != Stored) {
            ++Counted;
            EXPECT_NE(TransientInputsSource(M), Source)
                << "part " << Part << " changed, yet the point is the same";
          }
          {
            const TQuietHandlers Quiet;
            const std::vector<TXmlNode> Els = Held.Root().Elements();
            for (std::size_t i = 0; i < Put.size(); ++i) Put[i]->AsNumFld()->ReadFromXML(Els[i]);
          }
          EXPECT_EQ(TransientInputsSource(M), Source) << "put back, yet the point is another";
        }
      });
    });
    EXPECT_GT(Counted, 100);
  }
}

}  // namespace
}  // namespace vyn::apitest
