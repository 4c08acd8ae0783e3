// The propeller's form: type, diameter and pitch, the design and map fields, the Mach number
// effect, the outputs, the control states of the three types and the published properties. The
// calculation is in propellercalc.cpp.
#include "components/turbo/propeller.h"

#include "kernel/compbase/kernelutils.h"
#include "maps/maphnd.h"
#include "model/modelform.h"

namespace vyn {

namespace {

constexpr int PropellerHelpContext = 113000;
constexpr double Huge = 1e300;

}  // namespace

TPropellerForm::TPropellerForm(TVyncomp* AOwner) : TTurbcompform(AOwner) {
  SetCaption("Propeller");
  SetHelpContext(PropellerHelpContext);
  SetCompNameText("Propeller");
  ID().SetText("pr");
  auto Ratio = [this](TControlBase* Parent, const char* Name, const char* Caption, double Default,
                      double Min, double Max) -> TNumFld& {
    TNumFld& F = AddNumFld(Parent, Name, Caption, ptRatio, Default, Min, Max);
    F.SetCustomUnitStr("[-]");
    return F;
  };

  // ---- General
  FPropTypeRGFld = &Add<TRadioGrpFld>(&General(), "PropTypeRGFld");
  FPropTypeRGFld->SetCaption("Propeller type");
  FPropTypeRGFld->SetItems({"Prescribed efficiency", "Map / fixed pitch ", "Map / pitch control"});
  FPropTypeRGFld->SetItemIndex(ptyPrescribedEta);
  FPropTypeRGFld->SetTag(TagNotInCase);
  FDprop = &AddNumFld(&General(), "Dprop", "Propeller diameter", ptLength, 3.0, 0, 10);
  FDprop->SetTag(TagNotInCase);
  FPropPitchAngle = &AddNumFld(&General(), "PropPitchAngle", "Propeller Pitch\r\n(Beta) Angle",
                               ptAngle, 0, -Huge, Huge);
  FPropPitchAngle->SetTag(TagODCaseInput);
  ShaftID().SetCustomIDstring("Shaft");
  FUsePBctrllabel = &Add<TLabel>(&General(), "UsePBctrllabel");
  FUsePBctrllabel->SetCaption("Use Propeller Pitch control component ('Prop Ctrl')");
  FUsePBctrllabel->SetVisible(false);
  // The speed follows the shaft at the design gear ratio: no speed option, no user speed.
  ModelOpt().SetVisible(false);
  Nuserspec().SetVisible(false);
  GearRatioNumFld().SetVisible(false);
  ExitStaticGroupBox().SetVisible(false);
  PolytropicCheckFld().SetVisible(false);
  Oetapoly().SetVisible(false);
  MapOptionsRadioGrpFld().SetVisible(false);

  // ---- Design
  ETAdes().EditLabel().Caption = "Propeller efficiency";
  ETAdes().SetValue(0.8);
  Ndes().EditLabel().Caption = "Design prop speed";
  Ndes().SetValue(1500);
  // Every design point computes it from the design speeds: read-only, so that nothing typed there
  // is dropped without a word, and greyed as a value the user does not give (kept so by
  // InitializeControlStates, which opens what the node lets the user edit).
  DesGearRatioNumFld().SetReadOnly(true);
  DesGearRatioNumFld().SetEnabled(false);
  FJdes = &Ratio(&Design(), "Jdes", "Advance ratio, J", 0, -Huge, Huge);
  FJdes->SetReadOnly(true);
  FJhintLabel = &Add<TLabel>(&Design(), "JhintLabel");
  FJhintLabel->SetCaption("(determined with ambient flight speed)");
  FCPWdes = &Ratio(&Design(), "CPWdes", "Power coeff Cpw", 0.3, -Huge, Huge);
  FCPWdes->SetTag(TagDPCaseInput);
  FPropPitchAngledes = &AddNumFld(&Design(), "PropPitchAngledes", "Propeller Pitch (Beta) Angle",
                                  ptAngle, 40, -Huge, Huge);
  FPropPitchAngledes->SetTag(TagDPCaseInput);
  FCTstdes = &Ratio(&Design(), "CTstdes", "Static thrust coeff Ct", 0.2, -Huge, Huge);
  FCTstdes->SetTag(TagDPCaseInput);
  FJthreshold = &Ratio(&Design(), "Jthreshold", "Static thrust Advance ratio threshold", 0.2,
                       0.001, Huge);
  FEtades_static = &Ratio(&Design(), "Etades_static", "Static propeller efficiency", 0.8, -Huge, 1);
  FEtades_static->SetTag(TagDPCaseInput);
  FDesPropOptionRadioGrpFld = &Add<TRadioGrpFld>(&Design(), "DesPropOptionRadioGrpFld");
  FDesPropOptionRadioGrpFld->SetCaption("Specify");
  FDesPropOptionRadioGrpFld->SetItems({"Efficiency", "Using map"});
  FDesPropOptionRadioGrpFld->SetItemIndex(0);
  FDesPropOptionRadioGrpFld->SetVisible(false);

  // ---- Map
  Betamapdes().EditLabel().Caption = "Design BetaMap value";
  Ncmapdes().EditLabel().Caption = "Map design Pitch angle (PropBeta)";
  Ncmapdes().SetParType(ptAngle);
  Ncmapdes().SetCustomUnitStr("");
  Ncmapdes().SetValue(40);
  FSetAmbCondDPLabel = &Add<TLabel>(&MapTSheet(), "SetAmbCondDPLabel");
  FSetAmbCondDPLabel->SetCaption(
      "Note: for iteration stability, make sure that design ambient conditions correspond to "
      "selected map DP (as air speed depends on J and N)");
  FMachEffectGroupBox = &Add<TGroupBox>(&MapTSheet(), "MachEffectGroupBox");
  FMachEffectGroupBox->SetCaption(
      "Flight Mach nr. effect on efficiency                    ( dEta=  -a . (Ma-Ma_crit)^2  )");
  FEtacorr_Machcrit = &Ratio(FMachEffectGroupBox, "Etacorr_Machcrit", "Ma_crit", 0, -Huge, 10);
  FEtacorr_a = &Ratio(FMachEffectGroupBox, "Etacorr_a", "a", 0, -Huge, 10);

  // ---- Output
  TGroupBox& Box = Add<TGroupBox>(&OutpTSheet(), "OPropellerGbox");
  Box.SetCaption("Propeller");
  auto Check = [&](const char* Name, const char* Caption) {
    TCheckFld& C = Add<TCheckFld>(&Box, Name);
    C.SetCaption(Caption);
    return &C;
  };
  FOJ = Check("OJ", "J");
  FOpropPitchAngle = Check("OpropPitchAngle", "Prop beta");
  FOCPW = Check("OCPW", "Cpw");
  FOFNprop = Check("OFNprop", "Thrust");
  FOct = Check("Oct", "Ct");
  FOstaticct = Check("Ostaticct", "Fstat+Ct/Cpw");

  Map = std::make_unique<TPropellerMap>(
      TMaptype::mtPropeller, this,
      std::vector<std::string>{"Advance Ratio", "Efficiency", "Power Coefficient"},
      Map1ControlFrame().MapFileNameFld().Text(), "Vyn Propeller Map");

  FPropTypeRGFld->OnClick = [this](TControlBase*) { PropTypeRGFldClick(); };
  FDesPropOptionRadioGrpFld->OnClick = [this](TControlBase*) { DesPropOptionRadioGrpFldClick(); };
}

TPropellerMap& TPropellerForm::PropellerMap() const { return static_cast<TPropellerMap&>(*Map); }

// ---- handlers -----------------------------------------------------------------------------------

void TPropellerForm::FormCreate() {
  TTurbcompform::FormCreate();
  iSFppangle = 2;
  iSFj = 3;
  iSFcpw = 5;
  GearRatio = 1.0;
}

void TPropellerForm::FormShow() {
  TTurbcompform::FormShow();
  ModelOpt().SetVisible(false);
  const std::string Par = CompParID();
  Map1ControlFrame().InitializeMapControlFrame(
      this, Map.get(),
      TParnames{"BetaMap" + Par, "PropBeta" + Par, "Jcorr" + Par, "Eta" + Par, "CPW" + Par},
      TParnames{"BetaMap", "PropBeta", "J", "Eta", "CPW"}, "Propeller map",
      TParTypes{ptRatio, ptAngle, ptRatio, ptRatio, ptRatio}, &Betamapdes(), &Ncmapdes(), true,
      true);
}

void TPropellerForm::PropTypeRGFldClick() {
  if (Showing()) InitializeControlStates();
}

void TPropellerForm::DesPropOptionRadioGrpFldClick() {
  if (Showing()) InitializeControlStates();
}

// ---- control states -----------------------------------------------------------------------------

void TPropellerForm::InitializeControlStates() {
  TTurbcompform::InitializeControlStates();
  const TPropellerType Type = PropType();
  const bool UsesMap = Type != ptyPrescribedEta;
  FUsePBctrllabel->SetVisible(Type == ptyMapPitchControl);
  MapTSheet().SetTabVisible(UsesMap);
  for (TControlBase* C : std::initializer_list<TControlBase*>{
           FPropPitchAngle, FPropPitchAngledes, FJthreshold, FCPWdes, FJdes, FJhintLabel, FCTstdes})
    C->SetVisible(UsesMap);
  // The control input takes the pitch control; the base has set it for its vane angle control.
  SetControlLinkVisible(Type == ptyMapPitchControl);
  // The base opens what the node lets the user edit; the design gear ratio is the design point's.
  DesGearRatioNumFld().SetEnabled(false);
}

// ---- published properties -----------------------------------------------------------------------

std::string TPropellerForm::PropUnusedWhy(const std::string& PropName) const {
  if ((PropName == "_SFj" || PropName == "_SFcpw" || PropName == "_SFppa") && !Map)
    return "there is no map";
  if ((PropName == "_SFj" || PropName == "_SFcpw" || PropName == "_SFppa" ||
       PropName == "_SFeta") &&
      PropType() == ptyPrescribedEta)
    return "its efficiency is prescribed (no map is read)";
  // Advance ratio and pitch angle are the map's inputs: their factors count only where the map is
  // looked up off design (power coefficient and efficiency factors scale what it last gave).
  if (PropName == "_SFj" || PropName == "_SFppa")
    if (std::string Why = ODMapsUnreadWhy(); !Why.empty()) return Why;
  // The propeller's map gives power coefficient and efficiency over advance ratio and pitch: the
  // turbomachines' names of its factors name these (the same numbers) under other names.
  if (PropName == "_SFwc" || PropName == "_SFnc" || PropName == "_SFpr")
    return "the propeller's map keeps under that name its factor of advance ratio, pitch angle or "
           "power coefficient, offered as SFj, SFppa and SFcpw";
  // Its map's factors scale also under "No scaling" (the turbomachines' rule does not hold here).
  if (PropName.compare(0, 3, "_SF") == 0) return TGasiocompform::PropUnusedWhy(PropName);
  // Every pass sets the gear ratio from the design speeds.
  if (PropName == "_GearRatio") return "the propeller always runs at its design gear ratio";
  return TTurbcompform::PropUnusedWhy(PropName);
}

const TPublishedProperties* TPropellerForm::PublishedProperties() const {
  static const TPublishedProperties Props = [this] {
    using T = TPropellerForm;
    TPublishedProperties P =
        TPublishedProperties::Inherit(this->TTurbcompform::PublishedProperties());
    AddFieldProperty<T>(P, "__Ndes", &T::Ndes);
    AddFieldProperty<T>(P, "__ETAdes", &T::ETAdes);
    AddFieldProperty<T>(P, "__CPWdes", &T::CPWdes);
    auto MapOf = [](const T& F) -> TMap& {
      if (!F.Map) throw Vynexception("No map (for its scale factors) in " + F.IDstr());
      return *F.Map;
    };
    AddScaleFactorProperty<T>(P, "_SFj", MapOf, &T::iSFj);
    AddScaleFactorProperty<T>(P, "_SFcpw", MapOf, &T::iSFcpw);
    AddScaleFactorProperty<T>(P, "_SFppa", MapOf, &T::iSFppangle);
    return P;
  }();
  return &Props;
}

}  // namespace vyn
