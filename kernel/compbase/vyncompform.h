// The base form of every model component: its common controls, its calculation protocol, its data
// report and access to its published values by name.
//
// A component form is a field form created by its panel (TVyncomp::CompformCreate), which owns it;
// the form reaches its neighbours through the panel's links.
//
// The calculation protocol is a set of virtual operations with a default here (nearly all do
// nothing and report success), so a component overrides only what it needs and calls the
// inherited operation first. The model calls them in its calculation order: per evaluation
// CalculationReset, CalcListBegin, Calc + CalcEnd per component, CalcModelGlobalParameterSums,
// OutputDataTo + OutputDataToArraysEnd, the three additional-output steps, CalcListEnd; around the
// points BeforeRunSimulation, CheckComponent, AddMeasurementsAndConditions, CalcStart, ResetComp,
// CalcInit, DefineStatesAndErrors(DP), CalcNewStateStart/Begin/End, StepTime and InitTransient in
// transients, CalcFinish, CalcFinally and CalcSimulationFinish. A False result fails the phase.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/thermo/parameter.h"
#include "kernel/thermo/vyntypes.h"
#include "numfields/fieldform.h"
#include "numfields/numfld.h"
#include "numfields/simplefields.h"
#include "support/classregistry.h"
#include "support/xmlnode.h"

namespace vyn {

class TVyncomp;
class TVyncompform;

using TStrings = std::vector<std::string>;

// ---- measurements and conditions ----------------------------------------------------------------

// Parameters by name, owned by the list (a string list with owned objects).
class TParameterList {
 public:
  struct TItem {
    std::string Name;
    std::unique_ptr<TParameter> Parameter;
  };
  void Add(std::string AName, std::unique_ptr<TParameter> AParameter);
  // Index of the first entry of that name (exact), -1 when none.
  int IndexOf(std::string_view AName) const;
  TParameter* Find(std::string_view AName) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  const TItem& operator[](int Index) const { return FItems[static_cast<std::size_t>(Index)]; }
  // Frees every parameter.
  void Clear() { FItems.clear(); }

 private:
  std::vector<TItem> FItems;
};

// ---- published values by name -------------------------------------------------------------------

enum class TPropKind { pkInteger, pkEnumeration, pkFloat };

// One published property of a component class. Off-design values are named with one leading "_",
// design-point values with two ("__Wdes").
struct TPublishedProperty {
  std::string Name;
  TPropKind Kind = TPropKind::pkFloat;
  std::string TypeName;  // "Double", "Integer", or the enumeration's type name
  // Floating-point properties only.
  std::function<double(const TVyncompform&)> Get;
  std::function<void(TVyncompform&, double)> Set;
  // The numeric field the property stands for, read as its value and written inside its limits;
  // empty for a property of another kind.
  std::function<TNumFld&(const TVyncompform&)> Field;
  // A value the component computes at every evaluation (an exit condition): it reads as a
  // result, but a value written into it does not hold through the next evaluation.
  bool Computed = false;
  // Where the calculation reads the value (TReadWatch): the field it stands for, a map's scale
  // factor, a value the component keeps; empty for a property nothing reads by the watch.
  std::function<const void*(const TVyncompform&)> ReadKey{};
};

// One number of a form as the components that drive numbers reach it, under whichever name: the
// form, the place the number is written (a numeric field, a map's scale factor, a member of the
// component, a table's cell) and the stored control that holds it (null where none does). Two
// names that write one place are one value, and a control stands for every value it holds.
struct TValueAt {
  const TFieldForm* Form = nullptr;
  const void* At = nullptr;
  const TControlBase* Holder = nullptr;
  // A field of Form: the value it holds.
  static TValueAt OfField(const TFieldForm& AForm, const TControlBase& Field) {
    return {&AForm, &Field, &Field};
  }
  // Whether writing one writes the other: one place, or one is the control that holds the other.
  bool Meets(const TValueAt& O) const {
    return Form && Form == O.Form && At && O.At && (At == O.At || At == O.Holder || Holder == O.At);
  }
};

// The published properties of one form class in declaration order, its ancestors' first. Each
// class builds its table once, starting from its parent's (Inherit).
class TPublishedProperties {
 public:
  TPublishedProperties() = default;
  static TPublishedProperties Inherit(const TPublishedProperties* Parent) {
    return Parent ? *Parent : TPublishedProperties();
  }

  // A double member of the form class.
  template <class TForm>
  TPublishedProperties& AddFloat(std::string Name, double TForm::*Member,
                                 std::string TypeName = "Double") {
    TPublishedProperty p{std::move(Name), TPropKind::pkFloat, std::move(TypeName), {}, {}, {}};
    p.Get = [Member](const TVyncompform& F) { return static_cast<const TForm&>(F).*Member; };
    p.Set = [Member](TVyncompform& F, double V) { static_cast<TForm&>(F).*Member = V; };
    // The component's reads of the member tell the watch where they count.
    p.ReadKey = [Member](const TVyncompform& F) -> const void* {
      return &(static_cast<const TForm&>(F).*Member);
    };
    FItems.push_back(std::move(p));
    return *this;
  }
  // A floating-point property with a getter and a setter.
  // Field: the numeric field Set writes, where it writes one.
  TPublishedProperties& AddFloat(std::string Name, std::function<double(const TVyncompform&)> Get,
                                 std::function<void(TVyncompform&, double)> Set,
                                 std::string TypeName = "Double",
                                 std::function<TNumFld&(const TVyncompform&)> Field = {});
  // A floating-point property that stands for a numeric field of the form.
  TPublishedProperties& AddField(std::string Name,
                                 std::function<TNumFld&(const TVyncompform&)> Field);
  // Integer and enumeration properties are listed; their values are not reached by name.
  TPublishedProperties& AddOrdinal(std::string Name, TPropKind Kind, std::string TypeName);

  // Marks the property of that name as one the component computes (TPublishedProperty::Computed).
  TPublishedProperties& MarkComputed(std::string_view Name);
  // Gives the property of that name the place its readers name to the watch (ReadKey), where it
  // stands for no field.
  TPublishedProperties& ReadAt(std::string_view Name,
                               std::function<const void*(const TVyncompform&)> Key);

  const std::vector<TPublishedProperty>& Items() const { return FItems; }
  // The property named exactly so; null when none.
  const TPublishedProperty* Find(std::string_view Name) const;

 private:
  std::vector<TPublishedProperty> FItems;
};

// ---- the form -------------------------------------------------------------------------------------

class TVyncompform : public TFieldForm {
 public:
  explicit TVyncompform(TVyncomp* AOwner);
  ~TVyncompform() override;

  std::string ClassName() const override { return "TVyncompform"; }
  // The panel owning the form; null for a form made without one.
  TVyncomp* Owner() const { return FOwner; }

  // ---- fields of the form
  TCalcMode ComponentCalcMode = cmNone;
  bool Calculated = false;
  TParameterList CompPerfParameters;
  TParameterList Conditions;
  std::string ErrorWarningText;
  int ErrorWarningHelpContext = 0;
  int OutputDataArrayFirst = 0;
  int OutputDataArrayLast = 0;

  // ---- common controls (owned by the form; descendants add theirs to these pages or new ones)
  TPanel& TopPanel() const { return *FTopPanel; }
  TStringFld& CompName() const { return *FCompName; }
  TLabel& IDlabel() const { return *FIDlabel; }
  TStringFld& ID() const { return *FID; }
  TNumFld& Nr() const { return *FNr; }
  TPageControl& PageControl1() const { return *FPageControl1; }
  TTabSheet& General() const { return *FGeneral; }
  TRadioGrpFld& ModelOpt() const { return *FModelOpt; }
  TTabSheet& Design() const { return *FDesign; }
  TRadioGrpFld& DownStrCalcPriorityRGrpFld() const { return *FDownStrCalcPriorityRGrpFld; }
  TTabSheet& DeteriorationTSheet() const { return *FDeteriorationTSheet; }
  TCheckFld& Deteriorated() const { return *FDeteriorated; }
  TTabSheet& OutpTSheet() const { return *FOutpTSheet; }
  TGroupBox& Onamesgbox() const { return *FOnamesgbox; }
  TCheckFld& Ocompnrs() const { return *FOcompnrs; }
  TTabSheet& RemarksTSheet() const { return *FRemarksTSheet; }
  TMemoFld& Remarks() const { return *FRemarks; }

  // ---- identification
  // The panel's short ID, that is the component name.
  std::string ShortIDstr() const;
  // The component name (the CompName text).
  const std::string& CompNameText() const { return FCompName->Text(); }
  void SetCompNameText(std::string Value) { FCompName->SetText(std::move(Value)); }
  // The calculation number, rounded.
  int CalcNr() const;
  // "Nr. " + calculation number + " Component: " + name.
  std::string IDstr() const override;
  // The form as messages name it to the user: its caption and the component's name ("Combustor
  // "Burner""), the caption alone when the name says no more.
  std::string ShownName() const override;
  // Whether any output check box of the Output page is checked (the output names group aside).
  bool OutPutSelected() const;

  // ---- the calculation protocol, in slot order
  virtual void InitializeControlStates() {}
  virtual void SetDescrLabelCaption();
  // Whether the calculation reads the property under the form's present settings: PropUnusedWhy
  // says nothing against it.
  bool PropActive(const std::string& PropName) const { return PropUnusedWhy(PropName).empty(); }
  // Why the property of that name ("_X") cannot move the calculation under the form's present
  // settings: it is not read ("deterioration is off"), or what is read of it changes nothing ("no
  // water is injected off design"); empty when it can, or when the form cannot tell (a run still
  // finds an unread one out: a driven value no evaluation read fails the point).
  virtual std::string PropUnusedWhy(const std::string& /*PropName*/) const { return {}; }
  virtual void SetDeterioration(TCalcMode /*CalcMode*/) {}
  virtual void SaveDeterioration() { FDeteriorated->SetChecked(true); }
  virtual void AfterLoad();
  virtual void AfterModelLoad() {}
  virtual void ResetComp() {}
  virtual std::string CompParID();
  virtual void CalculationReset() { Calculated = false; }
  virtual bool CalcInit();
  virtual bool DefineStatesAndErrors(TCalcMode /*Mode*/) { return true; }
  virtual bool DefineStatesAndErrorsDP(TCalcMode /*Mode*/) { return true; }
  virtual bool SetStateFromData() { return true; }
  virtual void BeforeRunSimulation() {}
  virtual bool CalcStart(TCalcMode /*CalcMode*/) { return true; }
  virtual bool CalcNewStateStart(TCalcMode /*CalcMode*/) { return true; }
  virtual bool CalcNewStateBegin(TCalcMode /*CalcMode*/) { return true; }
  virtual bool CalcNewStateEnd(TCalcMode /*CalcMode*/) { return true; }
  virtual bool CalcFinish(TCalcMode /*CalcMode*/) { return true; }
  virtual bool CalcFinally(TCalcMode /*CalcMode*/) { return true; }
  virtual bool CalcSimulationFinish() { return true; }
  virtual bool Calc(TCalcMode Mode);
  virtual bool CalcEnd(TCalcMode /*Mode*/) { return true; }
  virtual bool CalcListBegin(TCalcMode /*Mode*/) { return true; }
  virtual bool CalcListEnd(TCalcMode /*Mode*/) { return true; }
  virtual bool CalcModelGlobalParameterSums(TCalcMode /*Mode*/) { return true; }
  virtual bool CalcAdditionalOutput(TCalcMode /*Mode*/, bool /*Converged*/) { return true; }
  // What a limit decided in the last pass in place of the component's own equations (a map value
  // the calculation could not take and held at a bound), with the value it replaced, or what else
  // keeps the converged point from being the model's as set (a value a control drives that no
  // evaluation of the point read); empty when the equations decided everything. A point whose
  // errors vanish only through such a held value is no solution of the model: the solver fails
  // it with this text. Asked once a point, after it converged.
  virtual std::string LimitDecidedPoint() { return {}; }
  virtual bool CalcAdditionalOutputEnd(TCalcMode /*Mode*/, bool /*Converged*/) { return true; }
  virtual bool CalcAdditionalParsEnd(TCalcMode /*Mode*/, bool /*Converged*/) { return true; }
  virtual void OutputDataTo(TOutputTarget /*OutPutTarget*/) {}
  virtual bool OutputDataToArraysEnd() { return true; }
  virtual void GeneralDataToLines(TStrings& Lines);
  virtual void DesignDataToLines(TStrings& Lines);
  virtual void DeteriorationDataToLines(TStrings& Lines);
  virtual void TransientDataToLines(TStrings& /*Lines*/) {}
  virtual void FormDataToLines(TStrings& Lines);
  virtual bool CheckComponent(TCalcMode Mode);
  virtual void StateErrorInfoToLines(TStrings& /*Lines*/) {}
  virtual void StateErrorDPInfoToLines(TStrings& /*Lines*/) {}
  virtual void AddMeasurementsAndConditions() {}
  virtual void WriteOPointText(TCalcMode /*CalcMode*/) {}
  virtual void UpdateVyncomponentState() { InitializeControlStates(); }
  // Fills the combo field with GetPropertyList and selects the entry equal to its saved text.
  virtual void GetProperties_into_ComboBox(TComboBoxFld& AComboBox, const std::string& PropKeyStr);
  virtual bool ValidateInputData() { return true; }
  virtual bool CheckAllowCompInCfg(bool /*DoMessage*/) { return true; }
  // Why the type of the focused case does not let the component run there (a case control made
  // for some case types only), naming the component, the case and its type; empty where it runs.
  // Placing the component, a change of the case type and a load of the case all apply it.
  virtual std::string CaseTypeRefusal() { return {}; }
  virtual bool HasLink(TLinktype ALinkType);
  virtual bool CheckLinkForOutput(TLinktype ALinkType, TGasioLinkPar aglp);
  // After an accepted time step. What it moves on (a value the next steps start from) lives in
  // the model's dynamic elements: a step that fails or is refused puts those back, with the
  // shafts, and the step is taken again from there.
  virtual bool StepTime(double /*dt*/) { return true; }
  // A False result must end the transient run: the component could not take up the stabilised
  // state it would be stepped from.
  virtual bool InitTransient() { return true; }

  // ---- services
  // Appends a measurement under AName bound to AValue (which must live as long as the form).
  void AddMeasurement(const std::string& AName, double& AValue, TParType APartype,
                      TUnitSystem AUnitSystem);
  // Empties both parameter lists, freeing their objects (the model does so before it asks for
  // them again).
  void ClearParametersAndConditions();
  // Error ID of every numeric field of the form: its own ID + " in " + IDstr.
  void SetNumFldErrorIDstrings();
  // The first numeric field of the form whose label caption is exactly ACaption; null when none.
  TNumFld* FindNumFldByCaption(const std::string& ACaption) const;
  // The form of the neighbour at the panel's link of that type; null when none.
  TVyncompform* OtherModelCompform(TLinktype OtherMLink) const;

  // ---- published values by name
  // The class's published properties; null for a class without type information. Descendants
  // that publish values override this with a table built on their parent's.
  virtual const TPublishedProperties* PublishedProperties() const;
  // "Name : Type" of every property whose name begins with the key (once) and that PropActive
  // accepts; DrivableOnly keeps only the numbers a control can drive (PropNotDrivable; design
  // values for the key "__").
  void GetPropertyList(TStrings& AList, const std::string& PropKeyStr, bool DrivableOnly = false);
  // Why a value a control writes into the property would not drive the calculation: no number it
  // can set, a design value written off design (an off-design run must leave the design point as
  // it was), a value the component computes at every evaluation, or one the calculation does not
  // read under the present settings (PropUnusedWhy); empty when a control can drive it. Design:
  // the control writes at the design point, where design values are what it drives.
  virtual std::string PropNotDrivable(const TPublishedProperty& P, bool Design = false) const;
  // This component writes Field of Form (a component's form or the flight conditions') in every
  // run under its present settings: a component that drives fields by their names (a case
  // control, a fuel mixer) says so here; the model asks DrivesValue, which answers through it.
  virtual bool DrivesField(const TFieldForm& /*Form*/, const TControlBase& /*Field*/) const {
    return false;
  }
  // The value the property P of this form writes (TValueAt): the field it stands for; else the
  // place its setter writes, as its readers name it (a map's scale factor, a member, a cell); else
  // the property itself. A component that keeps a property's value in a control of its own says
  // which holds it.
  virtual TValueAt ValueOf(const TPublishedProperty& P) const;
  // Whether this component drives the value V in every run under its present settings, whatever
  // name it reaches it by: the one question the rule of one driver per value asks, for the run's
  // start, the drivers' lists and the run's record alike. A component that drives fields answers
  // for the control that holds V (DrivesField); one that drives a number by name answers for the
  // value the name writes (TValueAt::Meets).
  virtual bool DrivesValue(const TValueAt& V) const {
    return V.Form && V.Holder && DrivesField(*V.Form, *V.Holder);
  }
  // Why Value, driven into the property by a control during a run, fails a check the component
  // makes of the same value entered by the user (beyond its field's range); empty when it passes.
  virtual std::string DrivenValueFault(const TPublishedProperty& /*P*/, double /*Value*/) const {
    return {};
  }
  // The property named exactly PropName; an off-design spelling ("_X") also finds a design-point
  // property "__X" that has no "des" in its name. Null when none.
  const TPublishedProperty* GetProperty(const std::string& PropName) const;
  // "X : Double" -> "_X"; a name containing "des" (in any case) gets a second "_" ("__Xdes").
  static std::string GetPropNameFromStr(const std::string& APropNameStr);
  // The number property that a property text ("X : Double") names and that can be read and set;
  // null when the form has none of that name, or it is no number or cannot be set. Controls that
  // drive a property resolve it with this once per run and refuse a name that reaches nothing.
  const TPublishedProperty* SettableFloatProperty(const std::string& PropText) const;
  double GetPropertyValue(const std::string& PropName) const;
  void SetPropertyValue(const std::string& PropName, double Value);

  // ---- handlers
  // Runs once the form is complete (the panel calls it right after constructing the form).
  void FormCreate() override;
  void FormShow() override;
  void OKbtnClick() override;
  // A close with OK needs valid input; then the field form commits or restores the values.
  bool FormClose() override;
  // What the component derives from its fields (its panel's link points) follows them again.
  void FoundPutBack() override { InitializeControlStates(); }
  bool FormCloseQuery();
  // Leaving a page: a numeric field being edited must hold a valid value, a grid must pass its
  // check.
  void PageControl1Changing(bool& AllowChange);
  void ModelOptClick();
  void IDChange();
  void NrChange();

 private:
  TVyncomp* FOwner;
  TPanel* FTopPanel;
  TStringFld* FCompName;
  TLabel* FIDlabel;
  TStringFld* FID;
  TNumFld* FNr;
  TPageControl* FPageControl1;
  TTabSheet* FGeneral;
  TRadioGrpFld* FModelOpt;
  TTabSheet* FDesign;
  TRadioGrpFld* FDownStrCalcPriorityRGrpFld;
  TTabSheet* FDeteriorationTSheet;
  TCheckFld* FDeteriorated;
  TTabSheet* FOutpTSheet;
  TGroupBox* FOnamesgbox;
  TCheckFld* FOcompnrs;
  TTabSheet* FRemarksTSheet;
  TMemoFld* FRemarks;
};

// Component form classes by name: panels create their forms from the class name a model stores.
// Look-up ignores case; the registered spelling is the one written.
using TVyncompformRegistry = TClassRegistry<TVyncompform, TVyncomp*>;
// The program-wide registry; holds TVyncompform itself on first use.
TVyncompformRegistry& VyncompformRegistry();

// A line of 80 copies of C, the rule of the data reports.
std::string ReportRule(char C);

}  // namespace vyn
