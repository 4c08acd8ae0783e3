// The scheduled equation control: its four kinds of scheduled quantity (an output parameter, a
// property made a state, a determinate relation, a design property solved at the design point),
// on the toy engine whose T4 = 300 + 1000 Wf feeds the schedules.
#include "components/controls/eqctrlsched.h"
#include "eqctrlfixture.h"

namespace vyn::eqtest {
namespace {

struct TSchedModel : TEqCtrlModel {
  TTestInputCtrl* Fuel;
  TPropForm* Prop;
  TFreeStateForm* Free;
  TSchedEqCtrlForm* Sched;
  explicit TSchedModel(const char* Class = "TSchedEqCtrlForm") {
    Fuel = &AddFuelControlAndEngine(1.0);
    Prop = &Add<TPropForm>("Prop", "TPropForm");
    Free = &Add<TFreeStateForm>("Free", "TFreeStateForm");
    Free->StateOffDesign = false;
    Sched = &Add<TSchedEqCtrlForm>("Sched", Class);
    if (Sched->ExpressionGroupBox().Visible()) Sched->ExpressionFld().SetText("T4/100");
  }
  // The scheduled quantity: "Kx" (or "Kxdes" at the design point as well) of Prop.
  void PropertyMode(bool State, bool Determinate, bool DesignProperty) {
    Sched->SchedCompPropRadioBtnFld().SetChecked(true);
    Sched->SchedCompSelectComboBoxFld().SetText("prop");  // names match without case
    Sched->SchedCompPropSelectComboBoxFld().SetText("Kx : Double");
    Sched->MakePropStateCheckFld().SetChecked(State);
    Sched->NoErrorCheckFld().SetChecked(Determinate);
    if (DesignProperty) Sched->SchedCompDesPropSelectComboBoxFld().SetText("Kxdes : Double");
  }
};

TEST(ScheduledEquationControl, StatesAndErrorsOfEachKind) {
  struct TRow {
    const char* What;
    bool Property, State, Determinate, DesignProperty, Active;
    int ODstates, ODerrors, DPstates, DPerrors;
  } Rows[] = {
      {"output parameter", false, false, false, false, true, 0, 1, 0, 0},
      {"property is state", true, true, false, false, true, 1, 1, 0, 0},
      {"determinate relation", true, false, true, false, true, 0, 0, 0, 0},
      {"design property", true, true, false, true, true, 1, 1, 1, 1},
      {"design property, inactive", true, true, false, true, false, 0, 0, 0, 0},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.What);
    TSchedModel m;
    if (R.Property) m.PropertyMode(R.State, R.Determinate, R.DesignProperty);
    m.Sched->ActiveCheckFld().SetChecked(R.Active);
    ASSERT_TRUE(m.M.Check_and_Prepare_Model(cmDesign, false, false));
    ASSERT_TRUE(m.M.CalcInit());
    m.M.DefineStatesAndErrors(cmInit, stDPstates);
    EXPECT_EQ(m.M.Nstates, R.DPstates);
    EXPECT_EQ(m.M.Nerrors, R.DPerrors);
    m.M.DefineStatesAndErrors(cmDesign, stODstates);
    EXPECT_EQ(m.M.Nstates, R.ODstates);
    EXPECT_EQ(m.M.Nerrors, R.ODerrors);
    EXPECT_EQ(m.Sched->istate > 0, R.ODstates == 1);
  }
}

// Y = T4/100 by an expression and by a 1-D table over T4: the property follows it off design.
TEST(ScheduledEquationControl, PropertyIsStateFollowsTheScheduleFromTheDesignReference) {
  for (const char* Class : {"TEqSchedForm", "TTable1DSchedForm"}) {
    SCOPED_TRACE(Class);
    TSchedModel m(Class);
    if (std::string(Class) == "TTable1DSchedForm") {
      TNumGrid& T = m.Sched->TableNumGrid();
      T.SetRowCount(3);
      T.SetDValues(0, 1, 1000);
      T.SetDValues(1, 1, 10);
      T.SetDValues(0, 2, 2000);
      T.SetDValues(1, 2, 20);
      m.Sched->TableInputComboBox().SetText("T4");
      EXPECT_EQ(m.Sched->ExpressionFld().Text(), "TABLEOUT");
    }
    m.PropertyMode(true, false, false);
    ASSERT_TRUE(m.Design());
    EXPECT_DOUBLE_EQ(m.Sched->Input1valdes, 13);  // the schedule at the design point (T4 1300)
    m.Fuel->Input1().SetValue(1.5);                 // T4 1800
    ASSERT_TRUE(m.SteadyState());
    EXPECT_NEAR(m.Prop->Kx, 18, 1e-7);
    EXPECT_NEAR(m.M.State(m.Sched->istate), 18.0 / 13.0, 1e-9);
    EXPECT_NEAR(m.Sched->Input1().Value(), 18, 1e-7);  // the actual value of the quantity
  }
}

TEST(ScheduledEquationControl, DeterminateRelationSetsThePropertyWithoutEquation) {
  TSchedModel m;
  m.PropertyMode(false, true, false);
  ASSERT_TRUE(m.Design());
  EXPECT_EQ(m.M.Nstates, 0);
  m.Fuel->Input1().SetValue(1.5);
  ASSERT_TRUE(m.SteadyState());
  EXPECT_DOUBLE_EQ(m.Prop->Kx, 18);
  EXPECT_DOUBLE_EQ(m.Output("Z"), 3 * 18.0);
}

// The design property is iterated at the design point, scaled by its value before the iteration
// (1 for a value of 0), until it equals the schedule there: T4/1000 = 1.3.
TEST(ScheduledEquationControl, DesignPropertyIsSolvedAtTheDesignPoint) {
  for (double Start : {1.5, 0.0}) {
    SCOPED_TRACE(Start);
    TSchedModel m;
    m.PropertyMode(true, false, true);
    m.Sched->ExpressionFld().SetText("T4/1000");
    m.Prop->Kxdes->SetValue(Start);
    ASSERT_TRUE(m.Design());
    EXPECT_NEAR(m.Prop->Kxdes->Value(), 1.3, 1e-7);
    EXPECT_DOUBLE_EQ(m.Sched->StateParDesValue, 1.3);  // the off-design reference
    EXPECT_TRUE(m.Sched->StateParDesValueAssigned);
    TStrings Lines;
    m.M.DefineStatesAndErrors(cmDesign, stDPstates);
    m.Sched->StateErrorDPInfoToLines(Lines);
    ASSERT_EQ(Lines.size(), 7u);
    EXPECT_EQ(Lines[4].substr(0, 13), "StateDP      ");
  }
}

// A design property that names nothing the component publishes (a typing error, or the published
// name with its leading underscores) is refused naming it, before the solver would meet the
// singular Jacobian of a state without effect.
TEST(ScheduledEquationControl, DesignPropertyThatNamesNothingIsRefused) {
  for (const char* Name : {"Kxdez : Double", "__Kxdes : Double"}) {
    SCOPED_TRACE(Name);
    TSchedModel m;
    m.PropertyMode(true, false, true);
    m.Sched->SchedCompDesPropSelectComboBoxFld().SetText(Name);
    EXPECT_FALSE(m.M.CalcDesign("Design Point", false, false, true));
    EXPECT_TRUE(m.Told(std::string("Property ") + Name + " of ")) << m.B.Msgs->Messages().back().Text;
    EXPECT_FALSE(m.Told("Could not calculate inverse Jacobian"));
  }
}

TEST(ScheduledEquationControl, OutputParameterIsDrivenByAFreeStateElsewhere) {
  TSchedModel m;
  m.Free->StateOffDesign = true;  // u = s Udes, Y = 3u + 1
  m.Sched->SchedParSelectComboBoxFld().SetText("y");
  m.Sched->ExpressionFld().SetText("T4/100");
  ASSERT_TRUE(m.Design());
  EXPECT_DOUBLE_EQ(m.Sched->Input1valdes, 13);  // no design-point equation: the reference
  EXPECT_EQ(m.Sched->ierror, 1);
  m.Fuel->Input1().SetValue(1.5);
  ASSERT_TRUE(m.SteadyState());
  EXPECT_NEAR(m.Output("Y"), 18, 1e-7);
  EXPECT_NEAR(m.Free->U, 17.0 / 3.0, 1e-7);
  // A driver's value replaces the schedule.
  m.Sched->ScheduleValue().SetValue(25);
  EXPECT_EQ(m.Sched->GetModelValue(), 25);
}

// A global output the options leave out ("FN", the toy engine's thrust) is scheduled all the same:
// the model computes it at every evaluation.
TEST(ScheduledEquationControl, GlobalOutputLeftOutOfTheOutputsIsScheduled) {
  TSchedModel m;
  m.Free->StateOffDesign = true;  // the off-design state the control's error pairs with
  m.M.Options.Output.Ofn = false;
  m.Sched->SchedParSelectComboBoxFld().SetText("fn");
  ASSERT_TRUE(m.Design());
  ASSERT_LT(m.M.OutputDataArrayIndex("FN"), 0);
  double FN = 0;  // in the unit the output would show
  ASSERT_TRUE(m.Sched->GetScheduleParValue(FN));
  EXPECT_DOUBLE_EQ(FN * ParScale(ptForce, m.M.ModelUnitSystem()), TToyEngineForm::Kf * std::sqrt(1.0));
  m.M.Options.Output.Ofn = true;  // as the output shows it
  m.M.GetOutputDataArrays(false);
  EXPECT_EQ(m.Output("FN"), FN);
}

TEST(ScheduledEquationControl, WhatCannotBeScheduledFailsTheEvaluation) {
  struct TRow {
    const char* What;
    bool Property;
    const char* Component;
    const char* PropertyName;
    const char* Told;
  } Rows[] = {
      {"unknown output parameter", false, "", "", "Invalid scheduled value (NAN)"},
      {"property without component", true, "", "Kx : Double",
       "Property or Property component not specified in"},
      // (the list shows published names without their leading underscore)
      {"unknown property", true, "prop", "_Kx : Double", "Property _Kx : Double of "},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.What);
    TSchedModel m;
    m.Free->StateOffDesign = true;
    m.Sched->SchedParSelectComboBoxFld().SetText("NoSuchOutput");
    if (R.Property) {
      m.PropertyMode(true, false, false);
      m.Free->StateOffDesign = false;
    }
    if (R.Property) {
      m.Sched->SchedCompSelectComboBoxFld().SetText(R.Component);
      m.Sched->SchedCompPropSelectComboBoxFld().SetText(R.PropertyName);
    }
    EXPECT_FALSE(m.M.CalcDesign("Design Point", false, false, true) &&
                 m.M.CalcSteadyState(false, false));
    EXPECT_TRUE(m.Told(R.Told)) << m.B.Msgs->Messages().back().Text;
  }
}

// Switched off with "Property is State" and "Always create error equation": the error is kept
// and, holding no state of its own, it is driven by "Corresponding state nr. for deactivation".
TEST(ScheduledEquationControl, InactivePropertyStateWithAlwaysCreatedErrorUsesTheDeactivateState) {
  TSchedModel m;
  m.M.Options.AdvancedCompOptions = true;
  m.Free->StateOffDesign = true;
  m.PropertyMode(true, false, false);
  m.Sched->ActiveCheckFld().SetChecked(false);
  m.Sched->AlwaysCreateErrorVar().SetChecked(true);
  m.Sched->DeactivateState().SetValue(1);
  ASSERT_TRUE(m.Design());
  EXPECT_EQ(m.M.Nstates, 1);
  EXPECT_EQ(m.Sched->istate, -1);
  ASSERT_EQ(m.Sched->ierror, 1);
  ASSERT_TRUE(m.SteadyState());
  EXPECT_NEAR(m.M.State(1), 1, 1e-12);  // the free state is held at its design value
}

}  // namespace
}  // namespace vyn::eqtest
