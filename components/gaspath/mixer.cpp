// The mixer's form, its control states and the "Update to DP" button, states and errors, outputs,
// report lines and what it writes to the project. The calculation is in mixercalc.cpp.
#include "components/gaspath/mixer.h"

#include "components/gaspath/outname.h"
#include "kernel/compbase/kernelutils.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr int MixerHelpContext = 41800;
// Upper limit for the number fields below, so large that in effect only their lower limit of 0
// restricts the input.
constexpr double Huge = 1e300;

}  // namespace

// The order of creation matters here: the group boxes come before the fields placed in them. The
// captions and units given to Ain1, Ain2 and Aintot are only starting values, because
// InitializeControlStates sets them again from the chosen entry kind.
TMixer::TMixer(TVyncomp* AOwner) : TGasiocompform(AOwner) {
  SetCaption("Mixer");
  SetHelpContext(MixerHelpContext);
  SetCompNameText("Mixer");
  ID().SetText("m");

  // Everything the mixer asks for is on its first page.
  General().SetCaption("Design");
  Design().SetTabVisible(false);
  MapTSheet().SetTabVisible(false);
  VoldynTSheet().SetTabVisible(false);
  Ovoldyn().Parent()->SetVisible(false);
  Omapscalefact().Parent()->SetVisible(false);

  // The position in this list is the option number that Option() returns. The switches and tables
  // here and in the calculation use it as a plain index from 0 to 4, so a new or moved item means
  // changing each of them.
  ModelOpt().SetItems({"Specify both entry parameters",
                       "Specify total entry area, static press. ratio",
                       "Specify core entry parameter, static press. ratio",
                       "Specify duct entry parameter, static press. ratio",
                       "Join 2 flows (no conservation of momentum)"});
  ModelOpt().SetHint("Mixer entry 'parameter(s)' can be set to area, velocity or Mach");

  FParameterGbox = &Add<TGroupBox>(&General(), "ParameterGbox");
  FParameterGbox->SetCaption("Parameter");
  FEntryStaticOptionCBoxFld = &Add<TComboBoxFld>(FParameterGbox, "EntryStaticOptionCBoxFld");
  FEntryStaticOptionCBoxFld->SetCustomIDstring("Entry static parameter");
  FEntryStaticOptionCBoxFld->SetStyle(TComboBoxStyle::csDropDownList);
  // EntryKind turns these positions into the static option: 1 is Mach, 2 is velocity, anything
  // else is area. The order must stay the same as there.
  FEntryStaticOptionCBoxFld->SetItems({"Area", "Mach Nr", "Velocity"});
  FEntryStaticOptionCBoxFld->SetItemIndex(0);
  // Attached only after the first item is selected. The handler runs InitializeControlStates,
  // which uses number fields and a button that do not exist yet at this point.
  FEntryStaticOptionCBoxFld->OnChange = [this](TControlBase*) { EntryStaticOptionCBoxFldChange(); };

  FModelDataGbox = &Add<TGroupBox>(&General(), "ModelDataGbox");
  FModelDataGbox->SetCaption("Model data");
  // Makes one number input in the model data box, tagged as a design point case input. The limits
  // are set before the default value, and negative input is outside them.
  auto NumFld = [this](const char* Name, const char* Caption, TParType Kind, double Default) {
    TNumFld& F = Add<TNumFld>(FModelDataGbox, Name);
    F.EditLabel().Caption = Caption;
    F.SetParType(Kind);
    F.SetBounds(0, Huge);
    F.SetValue(Default);
    F.SetTag(TagDPCaseInput);
    return &F;
  };
  // The zero defaults are no usable geometry: Calc stops with a message when either entry area is
  // below 1e-12, so the user must fill in what the option asks for.
  FAin1 = NumFld("Ain1", "Duct entry area", ptArea, 0);
  FAin2 = NumFld("Ain2", "Core entry area", ptArea, 0);
  FAintot = NumFld("Aintot", "Total entry area", ptArea, 0);
  // The default of 1.0 means equal static pressures of duct and core at the design point.
  FPsratio = NumFld("Psratio", "Stat. Press ratio", ptPR, 1.0);
  FPsratio->SetHint("Ps in1(duct) / Ps in2(core)");
  FNoPErrEq = &Add<TCheckFld>(FModelDataGbox, "NoPErrEq");
  FNoPErrEq->SetCaption("Disable Pressure Error Equation");
  FReportPconflict = &Add<TCheckFld>(&General(), "ReportPconflict");
  FReportPconflict->SetCaption("Report mixer pressure conflicts causing reverse flow");
  FReportPconflict->SetChecked(true);
  // It decides what a run reports, not what it calculates (an "Ignore" to the report clears it
  // in the run): no input of the design point, set in configurations and off-design cases.
  FReportPconflict->SetTag(TagConfigAndODCase);
  FUpdateDPinputBitBtn = &Add<TButton>(&General(), "UpdateDPinputBitBtn");
  FUpdateDPinputBitBtn->SetCaption("Update to DP");
  FUpdateDPinputBitBtn->OnClick = [this](TControlBase*) { UpdateDPinputBitBtnClick(); };

  TGroupBox& Out = Add<TGroupBox>(&OutpTSheet(), "OMixerGbox");
  Out.SetCaption("Mixer");
  auto Box = [&](const char* Name, const char* Caption) {
    TCheckFld& C = Add<TCheckFld>(&Out, Name);
    C.SetCaption(Caption);
    return &C;
  };
  FOprs = Box("Oprs", "Psin d/Psin c");
  FOfreact = Box("Ofreact", "React. Forces");
  FOPerr = Box("OPerr", "Press. error");
  FOprt = Box("Oprt", "Ptin c/Ptin d");
}

void TMixer::FormCreate() {
  TGasiocompform::FormCreate();
  Two_gasflows = true;
  // The exit is always calculated in the mixing area: Calc passes ssoArea and Atot to
  // ExitEquilibrium. The inherited exit choice is set to match that.
  ExitStaticOptionCBoxFld().SetItemIndex(ssoArea);
}

// An index of -1 (nothing selected) also gives area, so callers get one of three kinds and can use
// the result to pick from their three-entry tables.
TStaticSpecOption TMixer::EntryKind() const {
  const int i = FEntryStaticOptionCBoxFld->ItemIndex();
  return i == 1 ? ssoMach : i == 2 ? ssoVelocity : ssoArea;
}

// ---- the form's states --------------------------------------------------------------------------

void TMixer::InitializeControlStates() {
  TGasiocompform::InitializeControlStates();
  // The base class has set its own control states by now; what follows refines them for the
  // mixer's option and entry kind. It runs again at each change of the entry kind.
  const int k = Option();
  auto Active = [this](const TControlBase& C) { return ControlActiveForCfgAndCase(C, true); };
  // Must come before EntryKind() is read for the labels below, or Aintot would be labelled and
  // converted as a Mach number or a velocity while option 1 uses it as an area.
  if (k == 1 && FEntryStaticOptionCBoxFld->ItemIndex() != 0)
    FEntryStaticOptionCBoxFld->SetItemIndex(0);  // a total entry area is an area
  const bool ParameterOn = (k == 0 || k == 2 || k == 3) && Active(*FParameterGbox);
  FParameterGbox->SetEnabled(ParameterOn);
  FEntryStaticOptionCBoxFld->SetEnabled(ParameterOn);
  const bool DataOn = k <= 3 && Active(*FModelDataGbox);
  FModelDataGbox->SetEnabled(DataOn);
  FNoPErrEq->SetEnabled(DataOn);
  // One row per option, one column per field. Option 2, for example, enables Ain2 and Psratio and
  // leaves Ain1 and Aintot disabled. WriteToXML and BeforeCheckDeleteInheritedNodesInChildCfgs
  // hold the same assignment in their own tables, so the three must change together.
  const bool Uses[5][4] = {// Ain1, Ain2, Aintot, Psratio by option
                           {true, true, false, false},
                           {false, false, true, true},
                           {false, true, false, true},
                           {true, false, false, true},
                           {false, false, false, false}};
  TNumFld* Fields[4] = {FAin1, FAin2, FAintot, FPsratio};
  // The range test on k comes first in the condition, so the table is not read outside its rows
  // when no option is selected.
  for (int i = 0; i < 4; ++i)
    Fields[i]->SetEnabled(k >= 0 && k <= 4 && Uses[k][i] && DataOn && Active(*Fields[i]));

  struct TLabels {
    const char *Duct, *Core, *Total;
    TParType Kind;
  };
  // Indexed directly with the enum value from EntryKind(), which requires ssoArea, ssoMach and
  // ssoVelocity to be 0, 1 and 2 in this order.
  static const TLabels ByKind[3] = {
      {"Duct entry area", "Core entry area", "Total area", ptArea},
      {"Duct entry Mach", "Core entry Mach", "Exit Mach", ptRatio},
      {"Duct entry velocity", "Core entry velocity", "Exit velocity", ptVelocity}};
  const TLabels& L = ByKind[EntryKind()];
  FAin1->EditLabel().Caption = L.Duct;
  FAin2->EditLabel().Caption = L.Core;
  FAintot->EditLabel().Caption = L.Total;
  // The parameter type decides the unit of the value, so it has to follow the label. Psratio is
  // left out because it is a pressure ratio for each entry kind.
  for (TNumFld* F : {FAin1, FAin2, FAintot}) F->SetParType(L.Kind);

  const TModelform* M = Model();
  const bool DesignKnown = M && M->CalcMode >= cmDesign && M->IsCase();
  const TControlBase* Parent = FUpdateDPinputBitBtn->Parent();
  // The button's present state is part of the condition, so this can only switch it off: a button
  // that is already disabled stays so.
  FUpdateDPinputBitBtn->SetEnabled(FUpdateDPinputBitBtn->Enabled() && DesignKnown &&
                                   (!Parent || Parent->Enabled()));
}

// Takes its values from In1des, In2des and Aintotvaluedes, which the design calculation stores.
// That is why nothing happens before the model has reached design mode.
void TMixer::UpdateDPinputBitBtnClick() {
  const TModelform* M = Model();
  if (!M || M->CalcMode < cmDesign) return;
  const TStaticSpecOption Kind = EntryKind();
  // Picks the same quantity that GetEntryStaticInput would write the field into, so a value copied
  // here has the meaning the field has under the current entry kind.
  auto ByKind = [Kind](const TGasconditions& GC) {
    return Kind == ssoMach ? GC.Mach : Kind == ssoVelocity ? GC.V : GC.A;
  };
  switch (Option()) {
    case 0:
      // In option 0 the ratio is a result: 200 kPa in the duct and 160 kPa in the core give 1.25.
      // A core pressure of practically zero gives 0 instead of a division.
      FPsratio->SetValue(In2des.Ps <= 1e-14 ? 0 : In1des.Ps / In2des.Ps);
      break;
    case 1:
      // Option 1 iterates the split of the total area. With Aintot 1.0 and a split of 0.6 the
      // fields become 0.6 and 0.4. They are plain areas, as this option allows no other kind.
      FAin1->SetValue(In1des.A);
      FAin2->SetValue(In2des.A);
      break;
    case 2:
      FAin1->SetValue(ByKind(In1des));
      break;
    case 3:
      FAin2->SetValue(ByKind(In2des));
      break;
    default:
      return;
  }
  // In option 1 Aintot is the user's own input and must not be overwritten; MomentumBalance does
  // not set Aintotvaluedes for that option either. Option 4 has already returned above.
  if (Option() != 1) FAintot->SetValue(Aintotvaluedes);
}

// ---- states and errors --------------------------------------------------------------------------

bool TMixer::DefineStatesAndErrors(TCalcMode Mode) {
  if (!TGasiocompform::DefineStatesAndErrors(Mode)) return false;
  // Clears the index of an earlier run. Calc writes Perror to the solver only when ierror1 is
  // above 0, so without an error registered below nothing is written.
  ierror1 = 0;
  TModelform* M = Model();
  if (M && Option() <= 3 && !FNoPErrEq->Checked()) M->AddError(ierror1, ShortIDstr(), "Ps ratio");
  return true;
}

bool TMixer::DefineStatesAndErrorsDP(TCalcMode Mode) {
  if (!TGasiocompform::DefineStatesAndErrorsDP(Mode)) return false;
  // The design point has no mixer error: an off-design index must not reach the design errors.
  ierror1 = 0;
  return true;
}

// ---- after a point: entry pressure conflicts ----------------------------------------------------

bool TMixer::CalcNewStateEnd(TCalcMode CalcMode) {
  if (!TGasiocompform::CalcNewStateEnd(CalcMode)) return false;
  if (!FReportPconflict->Checked()) return true;
  // At most one of the two conflicts can hold, since a total pressure is not below the static
  // pressure of the same stream. Duct Ps 210 kPa against core Pt 200 kPa is a duct conflict, with
  // the core flow at risk of reversing. The point still counts as successful: the method returns
  // true after the report.
  if (In1.Ps > In2.Pt)
    ReportConflict(true, In1.Ps, In2.Pt);
  else if (In2.Ps > In1.Pt)
    ReportConflict(false, In2.Ps, In1.Pt);
  return true;
}

// DuctEntry tells which entry has the high static pressure; the reverse flow is then named for the
// other one. Ps and Pt therefore belong to different streams.
void TMixer::ReportConflict(bool DuctEntry, double Ps, double Pt) {
  TModelform* M = Model();
  const char* High = DuctEntry ? "duct" : "core";
  const char* Low = DuctEntry ? "core" : "duct";
  // A run that continues on errors must not wait for an answer, so the conflict goes into the
  // comment of the operating point and no dialog appears.
  if (M && M->Options.ContinueOnError) {
    M->OPointComment = std::string("Ps ") + High + " entry > Pt " + Low + " entry in component " +
                       CompNameText() + "!";
    return;
  }
  const TUnitSystem Us = CompUnitSystem();
  const std::string Unit = ParUnitStr(ptPress, Us);
  auto Pressure = [&](double P) { return ParToStr(ptPress, Us, "", true, P) + " " + Unit; };
  const std::uint16_t Answer =
      CompMessageDlg(std::string("Entry pressure conflict: Ps ") + High + " entry (" +
                         Pressure(Ps) + ")\r" + "larger than Pt " + Low + " entry (" +
                         Pressure(Pt) + ")\r" + "(would cause reverse " + Low + " flow !)" + "\r" +
                         "in " + IDstr() + ".\r" + "Press \"Ignore\" to further ignore this\r" +
                         "and clear the \"Report mixer pressure conflicts\" option.",
                     TMsgDlgType::mtWarning, mbOK | mbIgnore | mbHelp, 85801);
  // Clearing the check box makes CalcNewStateEnd return before its pressure tests, so the
  // following points raise no further message.
  if (Answer == mrIgnore) FReportPconflict->SetChecked(false);
}

// ---- additional output, outputs, report lines ---------------------------------------------------

bool TMixer::CalcAdditionalOutput(TCalcMode Mode, bool Converged) {
  if (!TGasiocompform::CalcAdditionalOutput(Mode, Converged)) return false;
  // Names without a number compare the exit with the duct entry, names ending in 2 with the core
  // entry. Differences are exit minus entry, ratios entry over exit: duct Pt 200 kPa and exit Pt
  // 190 kPa give dPt -10 and PR 1.053.
  dS2 = FS(Out1.Tt, Out1.Pt, Out1.Composition) - FS(In2.Tt, In2.Pt, In2.Composition);
  dTt = Out1.Tt - In1.Tt;
  dTt2 = Out1.Tt - In2.Tt;
  dPt = Out1.Pt - In1.Pt;
  dPt2 = Out1.Pt - In2.Pt;
  // (A mixer that nothing has reached yet has no pressures or temperatures to divide by.)
  PR = Out1.Pt > 0 ? In1.Pt / Out1.Pt : 0;
  PR2 = Out1.Pt > 0 ? In2.Pt / Out1.Pt : 0;
  TR = Out1.Tt > 0 ? In1.Tt / Out1.Tt : 0;
  TR2 = Out1.Tt > 0 ? In2.Tt / Out1.Tt : 0;
  dH = Out1.H - In1.H;
  dH2 = Out1.H - In2.H;
  return true;
}

void TMixer::Set_Station_and_Par_NumberStrings(TOutputTarget OutputTarget) {
  TGasiocompform::Set_Station_and_Par_NumberStrings(OutputTarget);
  // Set after the base class call so that these letters replace whatever it assigned: d marks the
  // duct stream, c the core stream.
  RatioStr1.assign("d");
  InNrStr1.assign("d");
  RatioStr2.assign("c");
  InNrStr2.assign("c");
}

void TMixer::OutputDataTo(TOutputTarget OutPutTarget) {
  TGasiocompform::OutputDataTo(OutPutTarget);
  TModelform* M = Model();
  if (!M) return;
  const TUnitSystem Us = CompUnitSystem();
  const std::string Par = CompParID();
  TOutName Name;
  // Within this method the name Add means this lambda and hides the form's Add<T>, which creates
  // controls. It joins the stem with the component's suffix and passes on the unit system.
  auto Add = [&](std::string_view Stem, double Value, TParType Kind) {
    M->AddToOutput(OutPutTarget, Name(Stem, Par), Value, Kind, Us);
  };
  if (Oa().Checked()) {
    Add("Amtot", Atot, ptArea);
    Add("Amduct", In1.A, ptArea);
    Add("Amcore", In2.A, ptArea);
  }
  if (Omach().Checked()) {
    Add("Mach_mduct", In1.Mach, ptRatio);
    Add("Mach_mcore", In2.Mach, ptRatio);
  }
  if (Ov().Checked()) {
    Add("V_mduct", In1.V, ptVelocity);
    Add("V_mcore", In2.V, ptVelocity);
  }
  // The two ratios run in opposite directions: static is duct over core, total is core over duct.
  // Ps 180 and 200 kPa give 0.9, Pt 200 and 220 kPa give 1.1. Either gives 0 when its divisor is
  // practically zero.
  if (FOprs->Checked()) Add("PRs_d/c", In2.Ps <= 1e-14 ? 0 : In1.Ps / In2.Ps, ptPR);
  if (FOprt->Checked()) Add("PRt_c/d", In1.Pt <= 1e-14 ? 0 : In2.Pt / In1.Pt, ptPR);
  // In options 0 to 3 Fout equals Find plus Finc, because MomentumBalance forms it as their sum.
  if (FOfreact->Checked()) {
    Add("Find", Fin1, ptForce);
    Add("Finc", Fin2, ptForce);
    Add("Fout", Fout, ptForce);
  }
  // Relative, not a pressure: a static pressure ratio of 1.05 against a design ratio of 1.00 gives
  // 0.05. In options 0 to 3 Calc works it out even when the error equation is disabled.
  if (FOPerr->Checked()) Add("Perror", Perror, ptRatio);
}

void TMixer::GeneralDataToLines(TStrings& Lines) {
  TGasiocompform::GeneralDataToLines(Lines);
  // Held as an int because it selects the column in the title tables below, which are in the order
  // area, Mach number, velocity.
  const int Kind = EntryKind();
  auto Field = [&](const char* Caption, const char* Short, const TNumFld& F) {
    TEditToLines(Lines, Caption, Short, F);
  };
  auto Ratio = [&] { Field("Static pressure ratio PRs_d/c", "Psratio", *FPsratio); };
  switch (Option()) {
    case 0: {
      static const char* const Titles[3] = {"Both entry cross areas specified",
                                            "Both entry Mach numbers specified",
                                            "Both entry velocities specified"};
      static const char* const Shorts[3][2] = {
          {"Aind", "Ainc"}, {"Mind", "Minc"}, {"Vind", "Vinc"}};
      Lines.push_back(Titles[Kind]);
      Field(FAin1->EditLabel().Caption.c_str(), Shorts[Kind][0], *FAin1);
      Field(FAin2->EditLabel().Caption.c_str(), Shorts[Kind][1], *FAin2);
      break;
    }
    case 1:
      if (Kind == ssoArea) {
        Lines.push_back("Total entry cross area specified");
        Field(FAintot->EditLabel().Caption.c_str(), "Atinotal", *FAintot);
      }
      Ratio();
      break;
    case 2:
    case 3: {
      // Used as the row index too: false is 0, the duct row, and true is 1, the core row. Option 2
      // gives the core parameter, option 3 the duct parameter.
      const bool Core = Option() == 2;
      static const char* const Titles[2][3] = {
          {"Duct entry cross area specified", "Duct Mach number specified",
           "Duct velocity specified"},
          {"Core entry cross area specified", "Core Mach number specified",
           "Core velocity specified"}};
      static const char* const Shorts[2][3] = {{"Ainduct", "Minduct", "Vinduct"},
                                               {"Aincore", "Mincore", "Vincore"}};
      const TNumFld& F = Core ? *FAin2 : *FAin1;
      Lines.push_back(Titles[Core][Kind]);
      Field(F.EditLabel().Caption.c_str(), Shorts[Core][Kind], F);
      Ratio();
      break;
    }
    default:
      Lines.push_back("Join 2 flows, no state, mass average Pt exit");
      break;
  }
}

void TMixer::StateErrorInfoToLines(TStrings& Lines) {
  TGasiocompform::StateErrorInfoToLines(Lines);
  // Joining two flows has no error equation, so option 4 adds no table at all. With the equation
  // disabled in the other options, the heading and rules still appear, without a row between them.
  if (Option() > 3) return;
  Lines.push_back("");
  Lines.push_back(IDstr());
  Lines.push_back(ReportRule('-'));
  Lines.push_back("Name     Index    Description");
  if (!FNoPErrEq->Checked())
    Lines.push_back(Format("Error 1  %5d    %-s", {ierror1, "static pressure ratio"}));
  Lines.push_back(ReportRule('-'));
}

// ---- the project file ---------------------------------------------------------------------------

void TMixer::WriteToXML(TXmlNode ParentXmlNode) {
  // A new option stores its inputs even where they equal the parent configuration's: they are
  // what the option now means.
  if (ModelOpt().ChangedAfterOK()) {
    // In option 2 a Psratio of 1.0 is written even if the parent configuration also has 1.0, so a
    // later change there does not alter this option's input. Option 4 has no inputs, hence the
    // null pointers that the loop skips.
    const int k = Option();
    TNumFld* Inputs[5][2] = {{FAin1, FAin2},
                             {FAintot, FPsratio},
                             {FAin2, FPsratio},
                             {FAin1, FPsratio},
                             {nullptr, nullptr}};
    if (k >= 0 && k <= 4)
      for (TNumFld* F : Inputs[k])
        if (F) F->SetEnforceXMLchanged(true);
  }
  // The base class does the writing, so the marks have to be set before this call.
  TGasiocompform::WriteToXML(ParentXmlNode);
}

void TMixer::BeforeCheckDeleteInheritedNodesInChildCfgs(TControlBase* Sender, TVynXmlNode ACfgNode,
                                                        bool& AllowDelete,
                                                        const std::string& ANodeCfgIDPath) {
  TGasiocompform::BeforeCheckDeleteInheritedNodesInChildCfgs(Sender, ACfgNode, AllowDelete,
                                                             ANodeCfgIDPath);
  // Only a change of the mixing option makes inputs obsolete, and a refusal by the base class
  // stands.
  if (!AllowDelete || Sender != &ModelOpt()) return;
  // The inputs the new option does not use go from the child configurations, when the user
  // agrees (CheckDeleteDependentNumFld asks, and remembers "No to All").
  const int k = Option();
  // The flag is true for a field the option does not use. Option 2 thus offers Ain1 and Aintot for
  // removal, option 4 all four.
  const std::pair<TNumFld*, bool> Unused[] = {{FAin1, k != 0 && k != 3},
                                              {FAin2, k != 0 && k != 2},
                                              {FAintot, k != 1},
                                              {FPsratio, k != 1 && k != 2 && k != 3}};
  for (const auto& [F, Delete] : Unused)
    if (Delete) CheckDeleteDependentNumFld(*F, ModelOpt(), ACfgNode, AllowDelete);
}

const TPublishedProperties* TMixer::PublishedProperties() const {
  // Built once, at the first call, and then shared by all mixers. This works because the entries
  // refer to accessor functions and not to the fields of one mixer.
  static const TPublishedProperties Props = [this] {
    using T = TMixer;
    // The explicit TGasiocompform:: bypasses the virtual call, which would otherwise enter this
    // method again while its static list is still being built.
    TPublishedProperties P =
        TPublishedProperties::Inherit(this->TGasiocompform::PublishedProperties());
    // The first two names say parameter because Ain1 and Ain2 hold an area, a Mach number or a
    // velocity, depending on the entry kind.
    AddFieldProperty<T>(P, "__DuctParam", &T::Ain1);
    AddFieldProperty<T>(P, "__CoreParam", &T::Ain2);
    AddFieldProperty<T>(P, "__Aintot", &T::Aintot);
    AddFieldProperty<T>(P, "__PsRatio", &T::Psratio);
    return P;
  }();
  return &Props;
}

}  // namespace vyn
