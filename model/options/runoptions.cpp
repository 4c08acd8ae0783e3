#include "model/options/runoptions.h"

#include <limits>

namespace vyn {

namespace {
constexpr double MaxDouble = 1.7e308;
const char* const RevertVisibleHint = "Revert all now visible controls on the form to Vyn default values.";
}  // namespace

// ---- iteration control ----------------------------------------------------------------------------

TIteroptions::TIteroptions(TModelform* AModel) : TModelOptionForm("Iteroptions", AModel, crcIterOptions) {
  SetCaption("Iteration Control Options");
  SetHelpContext(25042);

  Acrcy = &AddNum(this, "Acrcy", "Accuracy (max. relative error)", ptNone, 1e-06, 0.5, 0.001);
  Acrcy->SetCustomFormat("0.0#####");
  Acrcy->SetDecimals(6);
  JACdev = &AddNum(this, "JACdev", "Rel. state pert. for Jacobian calc.", ptNone, 1e-06, 0.5, 0.001);
  JACdev->SetCustomFormat("0.0#####");
  JACdev->SetDecimals(6);
  JACdev->SetHint("Keep at or below the accuracy");
  Fconvtest = &AddNum(this, "Fconvtest", "Convergence test factor", ptCount, 0, 1, 0.9);
  PVRco = &AddNum(this, "PVRco", "State correction step factor", ptCount, 0, 100000, 1);
  StateCorrLimit = &AddNum(this, "StateCorrLimit", "Rel. state variable corr. limit", ptCount, 0, 1, 0.05);
  ijac_pvrdecrease = &AddNum(this, "ijac_pvrdecrease", "Decrease PVR after", ptCount, 1, 100, 4);
  Add<TLabel>(this, "ijac_pvrdecreaseLabel").SetCaption("unsuccessful Jac. updates");

  OscilCtrlGroup = &Add<TGroupBox>(this, "OscilCtrlGroup");
  OscilCtrlGroup->SetCaption("Oscillation control");
  OscilCtrl = &AddCheck(OscilCtrlGroup, "OscilCtrl", "Automatic", false);
  OscilCtrl->SetHint("Adjust state step size automatically to minimize oscillation");
  OscilCtrl->OnClick = [this](TControlBase*) { OscilCtrlClick(); };
  OscilCtrlMS = &AddCheck(OscilCtrlGroup, "OscilCtrlMS", "Multiple states", false);
  OscilCtrlMS->SetHint("Use oscillation detection on multiple states simultaneously");
  OscilCtrlMS->SetEnabled(false);

  Njacmax = &AddNum(this, "Njacmax", "Max. nr of Jacobian calc.", ptCount, 1, 20000, 50);
  Fnstepmax = &AddNum(this, "Fnstepmax", "Iteration step limit factor", ptCount, 1, 32767, 50);
  Fnstepmax->SetHint("Max. nr. of iter. steps = limit factor * nr. of states");
  NBroydenmax = &AddNum(this, "NBroydenmax", "Max. nr. of Broyden updates", ptCount, 0, 2000, 0);
  Halvedtjacobians = &AddNum(this, "Halvedtjacobians", "Halve timestep after every", ptCount, 1, 100000, 10);
  Add<TLabel>(this, "HalvedtjacobiansLabel").SetCaption("Jacobian calculations");
  HalvedTimestepmaintaintime = &AddNum(this, "HalvedTimestepmaintaintime",
                                       "Maintain smaller timestep at least during next", ptTime, 0, 1e9, 0.1);
  HalvedTimestepmaintaintime->SetCustomUnitStr("[s]");
  cfShowProgrBox = &AddCheck(this, "cfShowProgrBox", "Show iteration progress indicator", true);

  AddRevertButtons(rbDefault | rbParent, "Revert iteration settings to default");
}

void TIteroptions::OscilCtrlClick() { OscilCtrlMS->SetEnabled(OscilCtrl->Checked()); }

void TIteroptions::FormShow() {
  TModelOptionForm::FormShow();
  OscilCtrlClick();
}

void TIteroptions::OKbtnClick() {
  TFieldForm::OKbtnClick();
  if (Model() && Model()->OnResetConvergenceGrid) Model()->OnResetConvergenceGrid();
}

void TIteroptions::UpdateCoreOptions(TModelCoreOptions& Options) {
  TIteroptionsCore& O = Options.IterOptions;
  O.Acrcy = Acrcy->Value();
  O.JACdev = JACdev->Value();
  O.Fconvtest = Fconvtest->Value();
  O.PVRco = PVRco->Value();
  O.StateCorrLimit = StateCorrLimit->Value();
  O.ijac_pvrdecrease = ijac_pvrdecrease->Value();
  O.OscilCtrl = OscilCtrl->Checked();
  O.OscilCtrlMS = OscilCtrlMS->Checked();
  O.Njacmax = Njacmax->Value();
  O.Fnstepmax = Fnstepmax->Value();
  O.NBroydenmax = NBroydenmax->Value();
  O.Halvedtjacobians = Halvedtjacobians->Value();
  O.HalvedTimestepmaintaintime = HalvedTimestepmaintaintime->Value();
  O.cfShowProgrBox = cfShowProgrBox->Checked();
}

// ---- series and transients ------------------------------------------------------------------------

TTransoptions::TTransoptions(TModelform* AModel) : TModelOptionForm("Transoptions", AModel, crcTransOptions) {
  SetCaption("Series / Transient control options");
  SetHelpContext(25043);

  dtdef = &AddNum(this, "dtdef", "Simulation step", ptTime, 1e-09, MaxDouble, 0.05);
  Tmax = &AddNum(this, "Tmax", "Maximum point/time", ptTime, -MaxDouble, MaxDouble, 1e20);
  dtoutput = &AddNum(this, "dtoutput", "Output interval", ptTime, -MaxDouble, MaxDouble, 0.2);
  tstartdef = &AddNum(this, "tstartdef", "Default start point/time", ptTime, -MaxDouble, MaxDouble, 0);
  ShowDecreasedTimeSteps = &AddCheck(this, "ShowDecreasedTimeSteps", "Output at adapted points/timesteps", true);
  AlwaysDefStartTimeCheckFld =
      &AddCheck(this, "AlwaysDefStartTimeCheckFld", "Always start at default start point/time", false);
  AlwaysDefStartTimeCheckFld->OnClick = [this](TControlBase*) { InitializeControlStates(); };
  ShowStartTimeDlgCheckFld = &AddCheck(this, "ShowStartTimeDlgCheckFld", "Show start point/time dialog", true);
  ContinueOnError = &AddCheck(this, "ContinueOnError",
                              "Batch mode; continue without user \r\nresponse (report error in output table)", false);
  ContinueOnError->SetHint("On error continue without user interaction");
  ResetDesignOnerror = &AddCheck(this, "ResetDesignOnerror", "Reset state to Design after error", true);
  ResetStateGroup = &Add<TGroupBox>(this, "ResetStateGroup");
  ResetStateGroup->SetCaption("Reset state on each step");
  DPstateResetCheckFld = &AddCheck(ResetStateGroup, "DPstateResetCheckFld", "Design point series", false);

  AddRevertButtons(rbDefault | rbParent, RevertVisibleHint);
  InitializeControlStates();
}

void TTransoptions::InitializeControlStates() {
  if (!AlwaysDefStartTimeCheckFld->Checked()) ShowStartTimeDlgCheckFld->SetChecked(true);
  ShowStartTimeDlgCheckFld->SetEnabled(AlwaysDefStartTimeCheckFld->Checked());
}

void TTransoptions::FormShow() {
  TModelOptionForm::FormShow();
  InitializeControlStates();
}

void TTransoptions::UpdateCoreOptions(TModelCoreOptions& Options) {
  Options.dtdef = dtdef->Value();
  Options.Tmax = Tmax->Value();
  Options.Output.dtoutput = dtoutput->Value();
  Options.tstartdef = tstartdef->Value();
  Options.Output.ShowDecreasedTimeSteps = ShowDecreasedTimeSteps->Checked();
  Options.AlwaysDefStartTime = AlwaysDefStartTimeCheckFld->Checked();
  Options.ShowStartTimeDlg = ShowStartTimeDlgCheckFld->Checked();
  Options.ContinueOnError = ContinueOnError->Checked();
  Options.ResetDesignOnerror = ResetDesignOnerror->Checked();
  Options.DPstateReset = DPstateResetCheckFld->Checked();
}

// ---- gas model ------------------------------------------------------------------------------------

TThermoDynOptionsForm::TThermoDynOptionsForm(TModelform* AModel)
    : TModelOptionForm("ThermoDynOptionsForm", AModel, crcThermoDynOptions) {
  SetCaption("Thermodynamic Options");
  SetHelpContext(25045);
  RealGas = &AddCheck(this, "RealGas", "Real gas effects map correction", true);
  AddRevertButtons(rbDefault | rbParent, RevertVisibleHint);
}

void TThermoDynOptionsForm::UpdateCoreOptions(TModelCoreOptions& Options) { Options.RealGas = RealGas->Checked(); }

}  // namespace vyn
