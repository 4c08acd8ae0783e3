// The scheduled equation control and its three form variants: a model quantity follows a schedule
// given by an expression, a 1-D table or a 2-D map of other model outputs.
//
// The scheduled quantity is either an output parameter of the model (the control adds one error
// and needs a free state elsewhere) or a published property of a component. In the property case
// the control can make the property a solver state of its own ("Property is State": one state and
// one error), or set it straight from the schedule ("Determinate relation": no equation at all).
// With a design property chosen as well, the schedule is also solved at the design point, with a
// design-point state and error of its own.
//
// The property is bound by the rule of every control that drives a number by name
// (TDrivenProperty): the off-design property must be one an off-design run reads and does not
// compute, the design property one the design point reads; a value past the property's range, or
// a point that never read the value written, fails by name.
//
// Output names and component names are matched without regard to case, as control expressions
// match them. Names are resolved once per run or point; an evaluation reads and writes through the
// resolved output index and property accessors.
#pragma once

#include <string>

#include "components/controls/eqctrl.h"
#include "model/drivenprop.h"

namespace vyn {

class TSchedEqCtrlForm : public TEqCtrlForm {
 public:
  explicit TSchedEqCtrlForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TSchedEqCtrlForm"; }

  // ---- run-time fields
  TVyncompform* SchedComp = nullptr;  // the component whose property is scheduled
  int istate = -1;                    // index of the control's own state; -1: none
  double StateParDesValue = 1;        // scale of the property state
  bool StateParDesValueAssigned = false, ErrorParDesValueAssigned = false;

  // ---- controls
  TGroupBox& SchedParGroupBox() const { return *FSchedParGroupBox; }
  TRadioBtnFld& SchedOutParRadioBtnFld() const { return *FSchedOutParRadioBtnFld; }
  TRadioBtnFld& SchedCompPropRadioBtnFld() const { return *FSchedCompPropRadioBtnFld; }
  TComboBoxFld& SchedParSelectComboBoxFld() const { return *FSchedParSelectComboBoxFld; }
  TComboBoxFld& SchedCompSelectComboBoxFld() const { return *FSchedCompSelectComboBoxFld; }
  TComboBoxFld& SchedCompPropSelectComboBoxFld() const { return *FSchedCompPropSelectComboBoxFld; }
  TComboBoxFld& SchedCompDesPropSelectComboBoxFld() const {
    return *FSchedCompDesPropSelectComboBoxFld;
  }
  TCheckFld& MakePropStateCheckFld() const { return *FMakePropStateCheckFld; }
  TLabel& UnitLabel() const { return *FUnitLabel; }

  // The actual value of the scheduled quantity: the output parameter (false when it is unknown or
  // not a number; Value is then NaN), or the component's off-design property in modes beyond the
  // design series and its design property otherwise (a property the component does not publish
  // reads 0).
  bool GetScheduleParValue(double& Value);
  // "Component property" is chosen.
  bool PropertyMode() const { return FSchedCompPropRadioBtnFld->Checked(); }

  // ---- overridden
  void InitializeControlStates() override;
  bool CalcStart(TCalcMode CalcMode) override;
  bool CalcInit() override;
  bool DefineStatesAndErrors(TCalcMode Mode) override;
  bool DefineStatesAndErrorsDP(TCalcMode Mode) override;
  bool CalcNewStateStart(TCalcMode CalcMode) override;
  bool CalcListEnd(TCalcMode Mode) override;
  // A point whose evaluations never read the value written into the scheduled property.
  std::string LimitDecidedPoint() override;
  // The schedule, not the control's input value, gives what the quantity is held to.
  std::string PropUnusedWhy(const std::string& PropName) const override;
  void GeneralDataToLines(TStrings& Lines) override;
  void DesignDataToLines(TStrings& /*Lines*/) override {}
  void StateErrorDPInfoToLines(TStrings& Lines) override;
  void SetDesignInput() override;
  void SetOffDesignInput(TCalcMode Mode, int Col, double& Value, double& DesValue,
                         TNumFld& NumFld) override;
  // With a design property the design point solves the schedule too: it reads the expression.
  bool DesignPointReads(const TControlBase& Field) const override;
  // The values the scheduled properties write (off design and at the design point), while the
  // control is active in property mode.
  bool DrivesValue(const TValueAt& V) const override;
  std::string SharedDriveFault() const override;
  double GetModelValue() override;
  void CalcEquationError(TEqCtrlForm* Sender, double& E) override;
  void CalcDummyError() override;
  void InsertStateInfoToLines(TStrings& Lines) override;
  void SetScheduleValueCaption() override;

  // ---- handlers
  void FormCreate() override;
  void SchedOutParRadioBtnFldClick();
  void SchedParSelectComboBoxFldChange() { SetScheduleValueCaption(); }
  void SchedCompSelectComboBoxFldChange();
  void SchedCompPropSelectComboBoxFldChange() { SetScheduleValueCaption(); }
  void SchedCompDesPropSelectComboBoxFldChange() { SetScheduleValueCaption(); }
  void MakePropStateCheckFldClick();

 protected:
  // SchedComp and its two property accessors, by the names on the form (property mode only).
  void ResolveSchedComp();
  // The form of a variant scheduled by one source alone: the expression names it and is hidden,
  // the other source's page is hidden.
  void ScheduleBySingleSource(const char* Expression, TTabSheet& Source, TTabSheet& Unused,
                              const char* PageCaption);

 private:
  // The off-design property text and its state: written from the state or the schedule.
  void SetScheduledProperty(double Value);

  TGroupBox* FSchedParGroupBox;
  TRadioBtnFld* FSchedOutParRadioBtnFld;
  TRadioBtnFld* FSchedCompPropRadioBtnFld;
  TComboBoxFld* FSchedParSelectComboBoxFld;
  TComboBoxFld* FSchedCompSelectComboBoxFld;
  TComboBoxFld* FSchedCompPropSelectComboBoxFld;
  TComboBoxFld* FSchedCompDesPropSelectComboBoxFld;
  TCheckFld* FMakePropStateCheckFld;
  TLabel* FUnitLabel;
  TLabel* FODLabel;
  TLabel* FDPLabel;

  // The off-design and the design property of SchedComp, and why each could not be bound.
  TDrivenProperty FOD{*this}, FDP{*this};
  std::string FODFault, FDPFault;
  int FSchedParIndex = -1;  // where the scheduled output was found (TModelform::NamedOutputValue)
};

// The same control with only the expression on its form.
class TEqSchedForm : public TSchedEqCtrlForm {
 public:
  explicit TEqSchedForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TEqSchedForm"; }
};

// The same control scheduled by the 2-D map alone (the expression is "MAPOUT").
class TMapSchedForm : public TSchedEqCtrlForm {
 public:
  explicit TMapSchedForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TMapSchedForm"; }
};

// The same control scheduled by the 1-D table alone (the expression is "TABLEOUT").
class TTable1DSchedForm : public TSchedEqCtrlForm {
 public:
  explicit TTable1DSchedForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TTable1DSchedForm"; }
};

}  // namespace vyn
