// The base form of every model component: its common controls, its calculation protocol, its data
// report and access to its published values by name.
//
// A component form is created by its panel (TVyncomp::CompformCreate), which owns it; the form
// reaches its neighbours through the panel's links.
//
// The calculation protocol is a set of virtual operations with a default here (nearly all do
// nothing and report success), so a component overrides only what it needs and calls the
// inherited operation first. The model calls them in the order and by the rules of
// vyncalclist.h.
//
// The common controls (CompName, ID, Nr, ModelOpt, DownStrCalcPriorityRGrpFld, Deteriorated,
// Ocompnrs, Remarks and the five pages) are reached through accessors of the same names. They hold
// their state in the small value objects below, which offer the parts of the field interface this
// form relies on, until the form is built on the generic field form.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/thermo/parameter.h"
#include "kernel/thermo/vyntypes.h"
#include "support/classregistry.h"
#include "support/xmlnode.h"

namespace vyn {

class TVyncomp;
class TVyncompform;

using TStrings = std::vector<std::string>;

// ---- the common controls' state ----------------------------------------------------------------

struct TCompFormControl {
  std::string Name;
  std::string Caption;
  std::string Hint;
  int Tag = 0;
  bool Visible = true;
  bool Enabled = true;
};
struct TCompFormPage : TCompFormControl {
  bool TabVisible = true;
  int PageIndex = 0;
};
struct TCompFormText : TCompFormControl {
  std::string FText;
  const std::string& Text() const { return FText; }
  void SetText(std::string Value);
  std::function<void()> OnChange;
};
struct TCompFormNumber : TCompFormControl {
  double FValue = 0;
  double Min = -32768, Max = 32767;
  // Names the field and its component in range messages.
  std::string ErrorIDstring;
  double Value() const { return FValue; }
  void SetValue(double V);
  std::function<void()> OnChange;
};
struct TCompFormCheck : TCompFormControl {
  bool FChecked = false;
  bool Checked() const { return FChecked; }
  void SetChecked(bool V) { FChecked = V; }
};
struct TCompFormRadioGroup : TCompFormControl {
  TStrings FItems;
  int FItemIndex = -1;
  const TStrings& Items() const { return FItems; }
  void SetItems(TStrings V);
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int V);
  std::function<void()> OnClick;
};
struct TCompFormMemo : TCompFormControl {
  TStrings FLines;
  const TStrings& Lines() const { return FLines; }
  void SetLines(TStrings V) { FLines = std::move(V); }
};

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
    TPublishedProperty p{std::move(Name), TPropKind::pkFloat, std::move(TypeName), {}, {}};
    p.Get = [Member](const TVyncompform& F) { return static_cast<const TForm&>(F).*Member; };
    p.Set = [Member](TVyncompform& F, double V) { static_cast<TForm&>(F).*Member = V; };
    FItems.push_back(std::move(p));
    return *this;
  }
  // A floating-point property with a getter and a setter.
  TPublishedProperties& AddFloat(std::string Name, std::function<double(const TVyncompform&)> Get,
                                 std::function<void(TVyncompform&, double)> Set,
                                 std::string TypeName = "Double");
  // Integer and enumeration properties are listed; their values are not reached by name.
  TPublishedProperties& AddOrdinal(std::string Name, TPropKind Kind, std::string TypeName);

  const std::vector<TPublishedProperty>& Items() const { return FItems; }
  // The property named exactly so; null when none.
  const TPublishedProperty* Find(std::string_view Name) const;

 private:
  std::vector<TPublishedProperty> FItems;
};

// ---- the form -------------------------------------------------------------------------------------

class TVyncompform {
 public:
  explicit TVyncompform(TVyncomp* AOwner);
  virtual ~TVyncompform();
  TVyncompform(const TVyncompform&) = delete;
  TVyncompform& operator=(const TVyncompform&) = delete;

  virtual std::string ClassName() const { return "TVyncompform"; }
  // The panel owning the form; null for a form made without one.
  TVyncomp* Owner() const { return FOwner; }
  const std::string& Caption() const { return FCaption; }
  // Whether the form's window is on show (handlers that update controls run only then).
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }

  // ---- fields of the form
  TCalcMode ComponentCalcMode = cmNone;
  bool Calculated = false;
  TParameterList CompPerfParameters;
  TParameterList Conditions;
  std::string ErrorWarningText;
  int ErrorWarningHelpContext = 0;
  int OutputDataArrayFirst = 0;
  int OutputDataArrayLast = 0;

  // ---- common controls
  TCompFormText& CompName() { return FCompName; }
  TCompFormControl& IDlabel() { return FIDlabel; }
  TCompFormText& ID() { return FID; }
  TCompFormNumber& Nr() { return FNr; }
  TCompFormPage& General() { return FGeneral; }
  TCompFormRadioGroup& ModelOpt() { return FModelOpt; }
  TCompFormPage& Design() { return FDesign; }
  TCompFormRadioGroup& DownStrCalcPriorityRGrpFld() { return FDownStrCalcPriorityRGrpFld; }
  TCompFormPage& DeteriorationTSheet() { return FDeteriorationTSheet; }
  TCompFormCheck& Deteriorated() { return FDeteriorated; }
  TCompFormPage& OutpTSheet() { return FOutpTSheet; }
  TCompFormControl& Onamesgbox() { return FOnamesgbox; }
  TCompFormCheck& Ocompnrs() { return FOcompnrs; }
  TCompFormPage& RemarksTSheet() { return FRemarksTSheet; }
  TCompFormMemo& Remarks() { return FRemarks; }
  const TCompFormText& CompName() const { return FCompName; }
  const TCompFormText& ID() const { return FID; }
  const TCompFormNumber& Nr() const { return FNr; }
  const TCompFormCheck& Ocompnrs() const { return FOcompnrs; }
  // The pages in tab order.
  std::vector<TCompFormPage*> Pages();

  // ---- identification
  // The panel's short ID, that is the component name.
  std::string ShortIDstr() const;
  // The component name (the CompName text).
  const std::string& CompNameText() const { return FCompName.Text(); }
  void SetCompNameText(std::string Value) { FCompName.SetText(std::move(Value)); }
  // The calculation number, rounded.
  int CalcNr() const;
  // "Nr. " + calculation number + " Component: " + name.
  virtual std::string IDstr() const;

  // ---- the calculation protocol, in slot order
  virtual void InitializeControlStates() {}
  virtual void SetDescrLabelCaption();
  virtual bool PropActive(const std::string& /*PropName*/) { return true; }
  virtual void SetDeterioration(TCalcMode /*CalcMode*/) {}
  virtual void SaveDeterioration() { FDeteriorated.SetChecked(true); }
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
  // Fills Items with GetPropertyList; ItemIndex selects the entry equal to SavedText (-1 when
  // none).
  virtual void GetProperties_into_ComboBox(TStrings& Items, int& ItemIndex,
                                           const std::string& SavedText,
                                           const std::string& PropKeyStr);
  virtual bool ValidateInputData() { return true; }
  virtual bool CheckAllowCompInCfg(bool /*DoMessage*/) { return true; }
  virtual bool HasLink(TLinktype ALinkType);
  virtual bool CheckLinkForOutput(TLinktype ALinkType, TGasioLinkPar aglp);
  virtual bool StepTime(double /*dt*/) { return true; }
  virtual bool InitTransient() { return true; }

  // ---- services
  // Appends a measurement under AName bound to AValue (which must live as long as the form).
  void AddMeasurement(const std::string& AName, double& AValue, TParType APartype,
                      TUnitSystem AUnitSystem);
  // Empties both parameter lists, freeing their objects (the model does so before it asks for
  // them again).
  void ClearParametersAndConditions();
  // The form of the neighbour at the panel's link of that type; null when none.
  TVyncompform* OtherModelCompform(TLinktype OtherMLink) const;

  // ---- published values by name
  // The class's published properties; null for a class without type information. Descendants
  // that publish values override this with a table built on their parent's.
  virtual const TPublishedProperties* PublishedProperties() const;
  void GetPropertyList(TStrings& AList, const std::string& PropKeyStr);
  const TPublishedProperty* GetProperty(const std::string& PropName) const;
  // "X : Double" -> "_X"; a name containing "des" (in any case) gets a second "_" ("__Xdes").
  static std::string GetPropNameFromStr(const std::string& APropNameStr);
  double GetPropertyValue(const std::string& PropName) const;
  void SetPropertyValue(const std::string& PropName, double Value);

  // ---- handlers
  // Runs once the form is complete (the panel calls it right after constructing the form).
  virtual void FormCreate();
  void FormShow();
  void ModelOptClick();
  void IDChange();
  void NrChange();
  void OKbtnClick();
  // Whether a close with that result may happen: a close with OK needs valid input.
  bool FormCloseQuery(bool ModalResultOK);

  // ---- persistence of the form's own data inside its "CompForm" element
  virtual void WriteToXML(TXmlNode CompFormNode);
  virtual void ReadFromXML(TXmlNode CompFormNode);

 protected:
  void SetNumFldErrorIDstrings();

 private:
  TVyncomp* FOwner;
  std::string FCaption = "Vyn component form";
  bool FVisible = false;
  TCompFormText FCompName, FID;
  TCompFormControl FIDlabel, FOnamesgbox;
  TCompFormNumber FNr;
  TCompFormPage FGeneral, FDesign, FDeteriorationTSheet, FOutpTSheet, FRemarksTSheet;
  TCompFormRadioGroup FModelOpt, FDownStrCalcPriorityRGrpFld;
  TCompFormCheck FDeteriorated, FOcompnrs;
  TCompFormMemo FRemarks;
};

// Component form classes by name: panels create their forms from the class name a model stores.
// Look-up ignores case; the registered spelling is the one written.
using TVyncompformRegistry = TClassRegistry<TVyncompform, TVyncomp*>;
// The program-wide registry; holds TVyncompform itself on first use.
TVyncompformRegistry& VyncompformRegistry();

// A line of 80 copies of C, the rule of the data reports.
std::string ReportRule(char C);

}  // namespace vyn
