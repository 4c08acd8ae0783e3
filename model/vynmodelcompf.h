// The base form of every component that lives in a model: gas path components, controls and the
// other model components derive from it.
//
// It binds the component protocol of TVyncompform to the model that holds the component's panel:
// the model's unit system (or the component's own, "Units"), which inputs may be edited in the
// focused configuration or case, propagation of a changed input to child configurations, the
// design-point input marking (navy), unique names and IDs on OK, the component's map frames, and
// the entered input kept aside while a case control runs and put back after the run.
//
// The form knows its model through its panel, which the model owns; a form on a panel that is not
// in a model (a palette panel, a copy not yet placed) has no model and leaves the model's services
// alone.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "kernel/compbase/vyncomp.h"
#include "kernel/compbase/vyncompform.h"
#include "kernel/thermo/vyntypes.h"
#include "model/modelintf.h"
#include "kernel/xml/vynxmlnode.h"
#include "model/mapintf.h"
#include "support/messages.h"

namespace vyn {

class TModelform;

// The model holding the form's panel; null for a form without panel or a panel outside a model.
TModelform* ModelOf(const TVyncompform& Form);

// A numeric input of a form for case controls: its name (or title) and the field.
struct TInputNumFldItem {
  std::string Text;
  TNumFld* Fld = nullptr;
};
using TInputNumFldList = std::vector<TInputNumFldItem>;

// A map of the form with the name of the frame that controls it.
struct TMapListItem {
  std::string FrameName;
  IModelMap* Map = nullptr;
};
using TMapList = std::vector<TMapListItem>;

class TVynmodelcompform : public TVyncompform, public ITableOutputForm {
 public:
  explicit TVynmodelcompform(TVyncomp* AOwner);
  std::string ClassName() const override { return "TVynmodelcompform"; }

  // The model window holding the component; null while the panel is in none. Components ask at
  // every evaluation, so the answer is kept while the panel stays with the same owner.
  TModelform* OwningModelForm() const {
    const TVyncompOwner* PanelOwner = Owner() ? Owner()->Owner() : nullptr;
    if (PanelOwner != FOwnerSeen) {
      FOwnerSeen = PanelOwner;
      FOwningModelForm = ModelOf(*this);
    }
    return FOwningModelForm;
  }

  // ---- fields
  bool DesignPointInputChanged = false;
  bool IgnoreDeprecatedCompMessage = false;
  std::string DeprecatedCompString;  // the recommended replacement of a deprecated component

  // ---- controls
  TCheckFld& NoAutoDesResetCheckFld() const { return *FNoAutoDesResetCheckFld; }
  TComboBoxFld& CompUnitsCBoxFld() const { return *FCompUnitsCBoxFld; }
  TLabel& UnitSelectLabel() const { return *FUnitSelectLabel; }
  TLabel& DeprecatedCompLabel() const { return *FDeprecatedCompLabel; }
  // Hidden page of fields kept only so that older projects read; its fields are never written.
  TTabSheet& BackwCompatibleControlsTabSheet() const { return *FBackwCompatibleControlsTabSheet; }

  // ---- new virtual operations, in slot order
  // A field wrote a value into the project that differs from the stored one: child
  // configurations and cases holding their own value of it are offered the change.
  virtual void NumFldXmlWriteValueChanged(TControlBase* Sender, TXmlNode Node);
  virtual bool UseDesignMaps() { return false; }
  virtual void BeforeCheckDeleteInheritedNodesInChildCfgs(TControlBase* /*Sender*/,
                                                          TVynXmlNode /*ACfgNode*/,
                                                          bool& /*AllowDelete*/,
                                                          const std::string& /*ANodeCfgIDPath*/) {}
  virtual void AfterDeleteInheritedNodesInChildCfgs(TControlBase* /*Sender*/) {}
  virtual void InitializeMapControls() {}
  // Prepares the component's maps for a run; false stops the run.
  virtual bool InitMaps() { return true; }
  // Another component was added to the model.
  virtual void OtherCompAfterLoad() {}
  // After every result-table row written.
  void PostTableOutput() override {}
  virtual TUnitSystem CompUnitSystem();
  virtual void SetUnits();
  // The model's message path: logged, and silent in batch mode (answer 0). Without a model the
  // message goes to the message service directly.
  virtual std::uint16_t CompMessageDlg(const std::string& Msg, TMsgDlgType DlgType,
                                       TMsgDlgButtons Buttons, int HelpCtx);
  virtual bool ControlActive(const TControlBase& AControl);
  virtual bool ControlActiveForCfgAndCase(const TControlBase& AControl, bool IncludeTag0);
  virtual void EnableDisableControlsbyCaseTypeandCfg();
  virtual int GetInputNumFldList(TInputNumFldList& AStringList, bool EditLabelsInsteadOfNames);
  virtual void CompCaseTypeCheck() {}
  virtual void CompCaseTypeChanged(bool AlwaysEnforceXMLchanged, bool& AbortCaseChange);
  // Asked before the model is written into the focused node; false stops the writing.
  virtual bool BeforeWriteToXmlCheck() { return true; }
  // The load lets the form's show and OK derive what its window shows (TModelform::
  // DeriveShownValues); a form whose OK changes what a run does beyond its own fields says no.
  virtual bool DerivesShownValuesAtLoad() const { return true; }
  virtual TMapList GetMapList();

  // ---- overridden
  // A control on the pages that the model's selected node does not let the user edit
  // (ControlActiveForCfgAndCase), as the form and the model stand now.
  bool LocksInput(const TControlBase& Control) const override;
  void InitializeControlStates() override;
  void AfterLoad() override;
  void AfterModelLoad() override;
  std::string CompParID() override;
  bool CalcInit() override;
  bool CalcFinish(TCalcMode CalcMode) override;
  bool CalcFinally(TCalcMode CalcMode) override;
  bool Calc(TCalcMode Mode) override;
  void GeneralDataToLines(TStrings& Lines) override;
  void Assign(const TControlBase& Source) override;

  // ---- operations
  // The model resets input to design automatically and this component's "No Auto-reset to
  // design" box is hidden or unchecked. Components call it at the design point.
  bool AutoResetToDesign() const;
  // Whether a design point gives the off-design input Field its design value: where this
  // component resets to design automatically, and, whatever the general option says, where Field
  // is a case input the node cannot take (the reference model or a configuration, unless the
  // environment allows case input there). Nobody can enter such a field in that node, so what it
  // holds there is no one's choice: left alone, the node's own off-design point would run on a
  // value from before its design (a geared fan at the gear ratio of a new one) and its new cases
  // would inherit it. The component's "No Auto-reset to design" box keeps it out of both.
  bool ResetsToDesign(const TControlBase& Field) const;
  // At the design point: Field takes Value where ResetsToDesign(Field) says so (written only when
  // it differs, as a field re-formats its text on every write). What a reset writes is the run's,
  // as everything the component's calculation writes into its own input is (TLoadedValues): no
  // change of the user's, stored by no save of the node and never offered to its children, which
  // keep their own values. A case added after it takes it as its own.
  void ResetInputToDesign(TNumFld& Field, double Value);
  // The value of DPfld in the design modes (cmDesign, cmDesSeries), of ODfld in every other mode.
  static TVariant GetInputFldValue(TCalcMode Mode, INumFld& DPfld, INumFld& ODfld);
  static double GetInputFldValue(TCalcMode Mode, TNumFld& DPfld, TNumFld& ODfld);
  // The form a component name stands for in the inputs other components drive: the model's
  // flight conditions under "Ambient Conditions", else the component form of that name. Null when
  // there is none; Label gets the name messages use for it.
  TFieldForm* GetInputFormFromModel(const std::string& CompName, std::string* Label = nullptr) const;
  // The numeric field NumInpName of the component named CompName ("Ambient Conditions": the
  // flight conditions); AnInputForm gets the form. Null when either is missing (after a message
  // with ReportMissing; empty names give null silently).
  TNumFld* GetNumFldFromModelForm(const std::string& CompName, const std::string& NumInpName,
                                  TFieldForm*& AnInputForm, bool ReportMissing = true);
  std::string GetNumFldTitleFromName(const std::string& CompName, const std::string& NumInpName);
  // "/Components/TVyncomp:<name>/CompForm/INumFld:<field>": where the field's value is stored in
  // a configuration.
  std::string GetNumFldCfgXmlPath(const TControlBase& ANumFld) const;
  // A value the calculation finds for a field the form shows (a design load, a pressure drop):
  // the field takes it. While the form computes the field (RunComputes) the value is no change of
  // the user's and no save stores it; kept as an input under another setting, it is the user's.
  // A value a table or a control gives the field in a run is driven (RunDrives).
  void SetRunResult(TNumFld& Field, double Value);
  // The same for the input a run gives a point (a series or transient table's), which the field
  // shows within its range; and for a text a run writes.
  void SetRunInput(TNumFld& Field, double Value);
  void SetRunResult(TStringFld& Field, const std::string& Text);
  // Field (of any form of the model) takes what Write puts into it as the run's value. Inside a
  // run every field tells the run's record itself; this records the write where no run is in
  // progress. Whether the value is the component's own or driven the model decides from where it
  // comes (TModelform::RunWriteKind).
  template <class TWrite>
  void RunWrites(TControlBase& Field, TWrite&& Write) {
    RunWriteBegins(Field);
    struct TEnds {
      TVynmodelcompform& F;
      TControlBase& Field;
      ~TEnds() { F.RunWriteEnds(Field); }  // also when the write fails half-way
    } Ends{*this, Field};
    Write();
  }
  // The calculation of this component computes Field under the form's present settings: it
  // shows a result, not an input (a design value the design point finds). The place in the
  // calculation order (Nr) is always the run's.
  virtual bool RunComputes(const TControlBase& Field) const;
  // Whether the design point reads Field: every stored field but off-design input (tagged so) and
  // what the run computes. A component whose design point reads a field of another kind, or
  // leaves one out, says so.
  virtual bool DesignPointReads(const TControlBase& Field) const;
  // A run writes Field under the present settings with a value from elsewhere: a component of
  // the model drives it (DrivesField), or, as a component adds, its own series or transient
  // table, the solver's free state or a control it reads. A driven value is never the user's.
  virtual bool RunDrives(const TControlBase& Field) const;
  // Why the calculation reads no control on the component's control input link under its present
  // settings (a fixed area nozzle, a coolant not externally controlled): a control linked there
  // moves nothing. Empty when it reads one.
  virtual std::string ControlInputUnusedWhy() const { return {}; }
  // The stored control a published property of this form writes: the numeric field it stands
  // for, or what a component names for a property of its own (a table's cell); null for one that
  // writes none.
  virtual const TControlBase* PropertyHolder(const TPublishedProperty& P) const;
  // The value P writes, held by its PropertyHolder where the property names no field.
  TValueAt ValueOf(const TPublishedProperty& P) const override;
  // Writes Value into the property P of Form in a run: a value this component drives there
  // (DrivesField) is the run's, as SetRunResult takes it.
  void SetDrivenProperty(TVyncompform& Form, const TPublishedProperty& P, double Value);
  // The value that the property named in Box ("Name : Type") writes in Form (ValueOf); one of no
  // form when it names none.
  static TValueAt DrivenPropertyValue(const TVyncompform& Form, const TComboBoxFld& Box);
  // The component of the model other than this one that drives the value V in every run under its
  // present settings, by whichever name (TModelform::ComponentDriver): a value takes one driver.
  // Null when none does.
  const TVyncompform* OtherDriverOf(const TValueAt& V) const;
  // The same for Field of Form (a component's form or the flight conditions'), and for the
  // property P of Form.
  const TVyncompform* OtherDriverOf(const TFieldForm& Form, const TControlBase& Field) const;
  const TVyncompform* OtherDriverOf(const TVyncompform& Form, const TPublishedProperty& P) const;
  // The fault of a value this component drives, named so ("Property X : Double of <component>"),
  // that Other drives as well; empty without Other.
  std::string SecondDriverFault(const std::string& Named, const TVyncompform* Other) const;
  // Takes out of Items (the "Name : Type" entries of Form's property list) every name another
  // component drives: a driver's list offers no value a second driver would fight over.
  void DropDrivenElsewhere(const TVyncompform& Form, TStrings& Items) const;
  // That node below the focused project-tree node; null without one.
  TVynXmlNode GetNumFldXmlNode(const TControlBase& ANumFld) const;
  // Propagation of a field that another field depends on (ADependOnNumFld) to child
  // configurations; an answer No or No to All clears AllowDelete.
  void CheckDeleteDependentNumFld(const TControlBase& ACheckNumFld,
                                  const TControlBase& ADependOnNumFld, TVynXmlNode ACfgNode,
                                  bool& AllowDelete);
  // Fills the combo box with the sorted names of the model's components of class T (also of
  // classes derived from it with AlsoChildClasses).
  template <class T>
  void SetComboBoxList_with_CnameList_and_class(TComboBoxFld& AComboBox, bool AlsoChildClasses,
                                                bool IfSingleItemMakeDefault, bool AddToList,
                                                bool OmitSelf);

  // Trapezoidal integral of UserFunc over [t_start, t_stop] in seven refinement stages (64
  // intervals at the end). DivisionRepeatCount is accepted and not used. Raises Vynexception
  // naming the component when the integral is not a finite number.
  template <class TFunc>
  void TrapIntegral(double t_start, double t_stop, int DivisionRepeatCount, TFunc&& UserFunc,
                    double& IntegralResult) const;

  // Empties every map control frame of the form, so that the maps are read afresh with the form.
  void ClearMaps();

  // Entered input kept aside while a case control drives the component: KeepEnteredInput when a
  // run has started (the model calls it once every component started, before the first point,
  // whose values a case control writes) and CalcFinally puts it back. Fields with Tag2 = 1 take
  // no part.
  void KeepEnteredInput();
  void CopyDesignValuesToRefValues();
  void CopyValuesToRefValues();
  void CopyDesignRefValuesToValues();
  void CopyRefValuesToValues();

  // ---- handlers
  void FormCreate() override;
  void FormShow() override;
  void OKbtnClick() override;
  bool FormClose() override;
  void CompUnitsCBoxFldChange();
  // Unknown names in a field's expression: the model's global constants; anything else is taken
  // as a variable without value.
  void NumFldExprCheckVariable(TCustomParser* Sender, const std::string& Sname, bool& CheckOK,
                               bool& VarIsNull);

 protected:
  // The map control frames among the form's frames, in form order.
  std::vector<IMapControlFrame*> MapControlFrames() const;
  // Every numeric field the form owns (frames' fields included).
  std::vector<TNumFld*> AllNumFlds() const;

 private:
  // Around a run's write into Field (RunWrites): what it held before, what the run wrote.
  void RunWriteBegins(TControlBase& Field);
  void RunWriteEnds(TControlBase& Field);
  void EnableDisableWinControlbyCaseTypeandCfg(TControlBase& AWinControl, bool Enable);
  // The copies act while a case control runs, originals are kept and no reset is enforced.
  bool PreservingEnteredInput() const;
  bool IsDesignField(const TNumFld& F) const;
  void MarkInputChanged();
  [[noreturn]] void TrapIntegralFailure() const;
  void FillComboBoxWithComponentNames(TComboBoxFld& AComboBox,
                                      const std::function<bool(const TVyncompform&)>& OfClass,
                                      bool IfSingleItemMakeDefault, bool AddToList, bool OmitSelf);

  mutable const TVyncompOwner* FOwnerSeen = nullptr;
  // KeepEnteredInput kept the entered input of this run aside: CalcFinally puts back only that.
  bool FEnteredInputKept = false;
  mutable TModelform* FOwningModelForm = nullptr;
  TCheckFld* FNoAutoDesResetCheckFld;
  TComboBoxFld* FCompUnitsCBoxFld;
  TLabel* FUnitSelectLabel;
  TLabel* FDeprecatedCompLabel;
  TTabSheet* FBackwCompatibleControlsTabSheet;
};

// ---- templates ----------------------------------------------------------------------------------

template <class T>
void TVynmodelcompform::SetComboBoxList_with_CnameList_and_class(TComboBoxFld& AComboBox,
                                                                 bool AlsoChildClasses,
                                                                 bool IfSingleItemMakeDefault,
                                                                 bool AddToList, bool OmitSelf) {
  FillComboBoxWithComponentNames(
      AComboBox,
      [AlsoChildClasses](const TVyncompform& F) {
        return AlsoChildClasses ? dynamic_cast<const T*>(&F) != nullptr
                                : typeid(F) == typeid(T);
      },
      IfSingleItemMakeDefault, AddToList, OmitSelf);
}

template <class TFunc>
void TVynmodelcompform::TrapIntegral(double t_start, double t_stop, int /*DivisionRepeatCount*/,
                                     TFunc&& UserFunc, double& IntegralResult) const {
  const double Span = t_stop - t_start;
  double S = 0.5 * Span * (UserFunc(t_start) + UserFunc(t_stop));
  int Intervals = 1;  // intervals of the previous stage
  for (int Stage = 2; Stage <= 7; ++Stage) {
    const double h = Span / Intervals;
    double Sum = 0;
    for (int j = 0; j < Intervals; ++j) Sum += UserFunc(t_start + (j + 0.5) * h);
    S = 0.5 * (S + Span * Sum / Intervals);
    Intervals *= 2;
  }
  if (!std::isfinite(S)) TrapIntegralFailure();
  IntegralResult = S;
}

}  // namespace vyn
