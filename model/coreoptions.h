// The settings of the option forms that the calculation core reads: output, iteration and the
// model-wide core options, kept in step with the forms' fields and read by preparation, reset,
// evaluation and the solver at each use.
#pragma once

#include <string>
#include <vector>

#include "kernel/thermo/vyntypes.h"
#include "model/abcdmodel.h"
#include "model/modeltypes.h"
#include "model/output/outputtypes.h"
#include "support/numtext.h"

namespace vyn {

// A calculated output column of the output options (a row of their grid): name, custom unit
// text, custom format.
struct TCalcColumnDef {
  std::string Name;
  std::string Unit;
  std::string Format;
  // ---- output data arrays and result tables (model/output) ----
  std::string Expression;  // grid column 2
  std::string Status;      // grid column 0: empty, "OK" or "invalid" (the output module sets it)
};

// ---- output data arrays and result tables (model/output) ------------------------------------------
// The settings of the output, project, general and transient options that the output arrays and the
// result tables read. The option forms keep them in step with their fields; the table definition
// writes the two table names back (the project options show them).
struct TOutputCoreOptions {
  // Output options, page "System Performance": the global outputs.
  bool Ofg = false, Ord = false, Ofn = false, Owf = false, Ow = false, Oopr = false, Oa0 = false,
       Oa1 = false, Oatot = false, Otsfc = false, Oinstalled = false, ODspill = false,
       ODaftbody = false, Opwshaft = false, Opwshaftsfc = false;
  // Page "Gas Composition".
  bool GC_FAR = false;
  int M_or_V = 0;                           // 0 "Mass%", 1 "Vol%"
  std::array<bool, GasCount> SpecieSelected{};  // TGas order
  // Page "Output Tables".
  bool DPTableOutConfirm = false, DesignOutput = true, DtableAuto = true,
       InitDPTableOutConfirm = false, TransTableAuto = true, StartSeriesAddCheckFld = false,
       SSTabOutConfirm = false, SStableAuto = true, StStComment = false,
       StStSeriesComment = false, DesignComment = true, TransientComment = false,
       TableClearSaveAsConfirmCheckFld = true;
  // Transient options.
  double dtoutput = 0.2;                // s, output interval
  bool ShowDecreasedTimeSteps = true;   // rows at every reduced step while it is maintained
  // Project options, "Save output tables".
  bool SaveOutpTables = false;
  std::string SaveStStOutpTableName, SaveTransOutpTableName;
  // General options, "If changed, show Save Dialog for" and row deletion.
  bool ShowStStTableSaveDlg = true, ShowTransTableSaveDlg = true, ConfirmTableRowDel = false;
};

// The iteration options ("Iteration Control Options") as the solver reads them at each use; the
// options form keeps them in step with its fields. Counts are kept as the form's numbers and
// rounded where they are used.
struct TIteroptionsCore {
  double Acrcy = 0.001;             // converged when every |error| <= Acrcy
  double JACdev = 0.001;            // relative state perturbation for a Jacobian column
  double Fconvtest = 0.9;           // required decrease of the squared error per Newton step
  double PVRco = 1;                 // factor on every state correction
  double StateCorrLimit = 0.05;     // largest correction of one state per step
  double ijac_pvrdecrease = 4;      // Jacobians before the step factor decreases
  bool OscilCtrl = false;           // automatic oscillation control
  bool OscilCtrlMS = false;         // ... also when the largest error moves to another error
  double Njacmax = 50;              // Jacobians per point
  double Fnstepmax = 50;            // steps per point = factor x number of states
  double NBroydenmax = 0;           // Broyden updates per Jacobian (0: none)
  double Halvedtjacobians = 10;     // transients: halve the step after every so many Jacobians
  double HalvedTimestepmaintaintime = 0.1;  // s
  bool cfShowProgrBox = true;       // show the simulation progress box during runs
};

// Settings of the option forms that preparation, reset, evaluation and solver read. The option
// forms keep them in step with their fields.
struct TModelCoreOptions {
  bool WarnIfNotLinked = true;          // general options: "warn if not linked"
  bool WarnDuplParName = true;          // output options: warn for duplicate output names
  double tstartdef = 0;                 // transient options: default start time, s
  bool ModelAutoResetToDesign = false;  // general option "AutoDesReset": reset off-design input
                                        // to design at design points (the model's
                                        // ModelAutoResetToDesign() adds the case rules)
  TUnitSystem ModelUnitSystem = usSI;   // general options: "Model unit system"
  std::vector<TCalcColumnDef> CalcColumns;  // output options: calculated columns
  TIteroptionsCore IterOptions;
  // Transient options.
  double dtdef = 0.05;                  // default time step, s
  bool ContinueOnError = false;         // "Batch mode": errors are logged, no dialog waits
  // Output options (page "Debug" and the report).
  bool JacobianDebug = false, StatesDebug = false;
  bool LogErrorsinTextReport = true, AutoErrorLogPopup = true, ReportAutoClear = true;
  bool StStOutput = true;               // steady-state rows are written
  std::string SecurityMarking;          // project's security marking, empty for none
  // ---- output data arrays and result tables (model/output) ----
  TOutputCoreOptions Output;

  // ==== read by the component bases ==========================================================
  int OutpParamID = 0;                  // output options "Derive parameter ID from": 0 component
                                        // ID (calculation number), 1 component name
  bool PreserveOrgInputData = true;     // general options: "Set controlled values back to
                                        // original after simulation run"
  bool WarnForDeprecatedComps = true;   // general options
  bool WarnOnDeleteEmbedMap = true;     // general options: "Warn on deleting embedded map"
  bool CalcMapSFsinDPcases = false;     // general options: map scaling in design point cases
  bool ConfirmGridRowDel = false;       // general options: "Confirm Grid Row Delete"
  bool PropChangesToChilds = true;      // project options: "Propagate changes to child configs
                                        // and cases"
  // Environment options (program-wide; the program keeps every model's copy in step).
  bool CaseInputInConfigs = false;          // "Allow Case input in configurations"
  bool ODInputInDPCases = false;            // "Allow OD input in DP cases"
  bool DeleteUnusedTransientInputs = true;  // "Delete unused series/transient input data"
  // ==== end of the component bases' options ==================================================

  // ---- run drivers and transients ------------------------------------------------------------
  // General options.
  bool ConfirmDPpriortoDP = true;       // ask before a run computes the missing design point
  bool AutoInitOD = false;              // "AutoInitODCheckFld": initialise off-design at every DP
  // Environment option "Use case management features".
  bool UseCaseMgmnT = false;
  // Output options.
  bool AutoReport = false;              // operating point report after every point
  bool DebugOutput = false;             // rows of failed points (comment names the failure)
  bool DebugOutputConfirm = false;      // ... after "Output last error results ?"
  bool AddBreakAfterInitDesignBeforeStSt = false;
  // The comment of a table row: node part and user part ("Add case node number/name to
  // comment", "Add user specified text to comment", "User specified comment": 0 the text below,
  // 1 date and time).
  bool AddCaseNodeToComment = false;
  bool AddUserTextToComment = false;
  int UserCommentKind = 0;
  std::string UserCommentText;
  bool ShowNodeIndex = false;           // project option "Show node index"
  // Transient options.
  double Tmax = 1e20;                   // end of a run, s (or point)
  bool AlwaysDefStartTime = false;      // "Always start at default start point/time"
  bool ShowStartTimeDlg = false;        // "Show start point/time dialog"
  bool ResetDesignOnerror = false;      // "Reset state to Design after error"
  bool DPstateReset = false;            // design-point series: off-design init at every point

  // ==== Kept in step by the option forms of model/options (TGenOptions, TTransoptions, ==========
  // ==== TThermoDynOptionsForm, TOutputOptions, TProjectOptions) ===================================
  // The forms fill Output, the component bases' and the run drivers' options above too; these are
  // the rest. The general options' "Auto reset OD input to DP" is ModelAutoResetToDesign above:
  // read it through TModelform::ModelAutoResetToDesign(), which weighs the case type and
  // EnforceResetODtoDP.
  // General options ("GenOptions").
  bool ReinitModelCaseTypeChanged = true;
  bool DPreset = false;                 // "Reset (change) DP input to DP iteration end result"
  bool DPresetConfirm = true;           // "Confirm DP input reset"
  // Thermodynamic options ("ThermoDynOptions").
  bool RealGas = true;                  // real gas effects in the map correction parameters
  // Output options ("OutpOptions"), the operating point report.
  struct TReportCore {
    bool ReportAppend = false, NoEmptyComps = true, ConfirmSaveOnexit = true;
    bool StationTable = true, CompOutput = false, CalcExpr = true, GlobalPerf = true, AmbCond = true;
    bool ChemEqCalc = true;             // stop on and report chemical-equilibrium errors
  } Report;
  // Project options (the project's "Options").
  bool ConfirmPropChanges = true, WarnInconsistentMapData = true;
  bool AdvancedCompOptions = false;     // "Show advanced model equation controls options"
  bool EncryptOnSave = false, UseDefPass = false;
  bool AutoCfgSave = false, AutoCaseSave = false;
  std::string ProjectName;
  // ==== end of the option forms' block ===========================================================

  // ==== operating point report and linear state-space model ==================================
  // (The sections of the operating point report are Report above; AutoReport says when the run
  // drivers write one.) Whether and how steady-state points are linearised, read at every
  // evaluation and generation.
  TABCDOptions ABCD;
  // ==== end of the report and linear model options ===========================================
};

}  // namespace vyn
