// The block end to end on the example turbojet: our host runs the block over libvyn.so for 2 s
// with a fuel flow step at 1 s, and the block's outputs are checked against the library driven
// directly with the steps the block must ask for, and against the engine's steady state before
// the step and its response after it; the block's log is compared with its golden file. And the
// block over a library that refuses to start.
#include <sys/socket.h>
#include <sys/un.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "api/vyn_api.h"
#include "app/allclasses.h"
#include "blockfixture.h"
#include "components/controls/apiinterfacecomp.h"
#include "kernel/compbase/singleinstance.h"
#include "kernel/thermo/vyntypes.h"
#include "model/modelform.h"
#include "model/options/outpopt.h"
#include "numfields/numfld.h"
#include "numfields/simplefields.h"
#include "model/project/complib.h"
#include "support/messages.h"
#include "tests/common/watchdog.h"

namespace vyn::sfuntest {
namespace {

const std::string Examples = std::string(VYN_SOURCE_DIR) + "/examples";

// An example project with its API interface component in the case CaseID driving Driven (the
// component and the field), with the outputs Names and the series Series of the driven field
// (time, value; none when empty), saved to File through the project code with that case as the
// node the project opens on; Prepare readies the model's outputs first. Empty when done, else
// why not.
std::string WriteWithInterface(const fs::path& File, const char* Example, const char* CaseID,
                               std::array<const char*, 2> Driven,
                               std::array<const char*, 2> Names,
                               const std::function<std::string(TModelform&)>& Prepare = {},
                               const std::vector<std::array<double, 2>>& Series = {}) {
  InitKernel();
  RegisterAllClasses();
  TScopedHeadlessMessages Quiet;
  TModelform M;
  if (!M.OpenProjectFile(Examples + "/" + Example)) return M.LastLoadError;
  const TVynXmlNode Case = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", CaseID);
  if (!Case || !M.SelectXmlNode(Case))
    return std::string("case ") + CaseID + " not loaded: " + M.LastLoadError;
  if (Prepare)
    if (std::string Why = Prepare(M); !Why.empty()) return Why;
  // The example's own interface component takes the block's rows (a model has one); placed clear
  // of the engine, whose connection points it would otherwise meet, where there is none.
  auto* C = dynamic_cast<TAPIInterfaceCompForm*>(M.FindVyncompform("API"));
  if (!C) C = dynamic_cast<TAPIInterfaceCompForm*>(
              PlacePaletteComponent(M, "TAPIInterfaceCompForm", "API", 40, 600).Compform());
  if (!C) return "no interface component";
  if (!C->SetCaseCtrlPar(1, Driven[0], Driven[1], true)) return "input not set";
  if (!Series.empty()) {
    TTimeSeriesGrid& G = C->TransGrid();
    G.SetRowCount(int(Series.size()) + 1);
    for (std::size_t r = 0; r < Series.size(); ++r) {
      G.SetDValues(0, int(r) + 1, Series[r][0]);
      G.SetDValues(2, int(r) + 1, Series[r][1]);
    }
    C->TransEnable().SetChecked(true);
  }
  TNumGrid& O = C->OutputControlGrid();
  O.SetRowCount(3);
  for (int Row = 1; Row <= 2; ++Row) {
    O.SetCells(TAPIInterfaceCompForm::ocParameter, Row, Names[Row - 1]);
    O.SetCheckedStatus(TAPIInterfaceCompForm::ocEnabled, Row, true);
  }
  M.SetChangeStatus(true, ctModel);
  if (!M.SaveCfg()) return std::string("case ") + CaseID + " not saved";
  M.ProjectFileName = File.string();
  if (!M.SaveProjectDataToXML()) return "project data not settled";
  M.ProjectXmlDoc.SaveToFile(File.string());
  return {};
}

// examples/turbojet.xml with its API interface component in the steady-state case "SS" driving the
// fuel control's fuel flow (outputs: net thrust and the spool speed, or the two names given).
std::string WriteTurbojetWithInterface(const fs::path& File,
                                       std::array<const char*, 2> Names = {"FN", "N1"}) {
  return WriteWithInterface(File, "turbojet.xml", "SS", {"FuelCtrl", "Input1"}, Names,
                            [](TModelform& M) -> std::string {
                              // Net thrust and the spool speed among the model's outputs.
                              M.OutpOptions->Ofn->SetChecked(true);
                              auto* Speed = dynamic_cast<TCheckFld*>(
                                  M.FindVyncompform("Compressor")->FindNumFld("Onrpm"));
                              if (!Speed) return "no speed output";
                              Speed->SetChecked(true);
                              return {};
                            });
}

// libvyn.so bound by name, as a host program binds it.
struct TLibrary {
  void* Handle = nullptr;
  explicit TLibrary(const char* File) : Handle(dlopen(File, RTLD_NOW | RTLD_LOCAL)) {}
  ~TLibrary() {
    if (Handle) dlclose(Handle);
  }
  template <typename Fn>
  Fn Get(const char* Name) const {
    auto F = reinterpret_cast<Fn>(dlsym(Handle, Name));
    if (!F) ADD_FAILURE() << Name << " missing";
    return F;
  }
};
#define VYN_BIND(Lib, Name) auto p##Name = Lib.Get<VYN_API_FN(Name)>(#Name)

struct TSample {
  double t;
  std::vector<double> y;
};

TEST(BlockTurbojet, FuelStepEqualsTheLibraryDrivenDirectly) {
  TBlockFolder Folder;
  // Map files are named relative to the project; the project lies in the current folder.
  fs::create_directory_symlink(Examples + "/maps", Folder.Dir / "maps");
  ASSERT_EQ(WriteTurbojetWithInterface(Folder.Dir / "turbojet.xml"), "");
  Folder.Config("INPUT_0_WIDTH = 1    # fuel flow\nOUTPUT_0_WIDTH = 2   # thrust, speed\n"
                "VYNMDLFILENAME = turbojet.xml\n");
  ::setenv("VYN_LIBRARY", VYN_LIBRARY_FILE, 1);
  ::setenv("VYN_API_LOG", (Folder.Dir / "library.log").c_str(), 1);

  const double h = 0.05, StepTime = 1.0, Wf0 = 0.42, Wf1 = 0.46;
  const auto Fuel = [&](double t) { return t < StepTime - 1e-9 ? Wf0 : Wf1; };
  std::vector<TSample> Block;
  simhost::TSimHost& H = Host();
  ASSERT_TRUE(H.Open()) << H.StopMessage() << ReadFile(Folder.Dir / "library.log");
  H.RunFixedStep(0, 2, h, [&](double t, std::vector<double>& u) { u[0] = Fuel(t); },
                 [&](double t, const std::vector<double>& y) { Block.push_back({t, y}); });
  EXPECT_FALSE(H.StopRequested()) << H.StopMessage() << ReadFile(Folder.Dir / "library.log");
  H.Terminate();
  ASSERT_EQ(Block.size(), 41u);
  EXPECT_EQ(Folder.Log(), ReadFile(fs::path(VYN_SOURCE_DIR) / "tests/sfunction/turbojet_log.golden"));

  // The library directly: the first step of 0.2 s / 1000 at 0, the next one from 0 to the
  // second time less that, then from each time to the next.
  TLibrary Lib(VYN_LIBRARY_FILE);
  ASSERT_NE(Lib.Handle, nullptr) << dlerror();
  VYN_BIND(Lib, LoadModelAnsi);
  VYN_BIND(Lib, ConfigureModel);
  VYN_BIND(Lib, CalculateDesignPoint);
  VYN_BIND(Lib, InitTransient);
  VYN_BIND(Lib, SetInputControlArray);
  VYN_BIND(Lib, RunTransientStep);
  VYN_BIND(Lib, GetOutputDataArray);
  VYN_BIND(Lib, CloseModel);
  VYN_BIND(Lib, FreeAll);
  ASSERT_TRUE(pLoadModelAnsi("turbojet.xml", 0, 0));
  ASSERT_TRUE(pConfigureModel());
  ASSERT_TRUE(pCalculateDesignPoint(1, 1, 1));
  double* u = vyn_array_new(1);
  double* y = vyn_array_new(2);
  // The design point of the steady-state case is at the interface's outputs at once.
  ASSERT_TRUE(pGetOutputDataArray(y));
  EXPECT_GT(y[0], 0);
  EXPECT_NEAR(y[1], 16540, 16540 * 1e-4);
  ASSERT_TRUE(pInitTransient(0, 0, 0, 0.0, 0.2));
  const double First = 0.2 / 1000;
  for (std::size_t k = 0; k < Block.size(); ++k) {
    const double t = Block[k].t;
    const double Start = k < 2 ? 0.0 : Block[k - 1].t;
    const double Length = k == 0 ? First : k == 1 ? t - First : t - Block[k - 1].t;
    u[0] = Fuel(t);
    ASSERT_TRUE(pSetInputControlArray(u));
    ASSERT_TRUE(pRunTransientStep(0, Start, Length)) << t;
    ASSERT_TRUE(pGetOutputDataArray(y));
    EXPECT_EQ(Block[k].y[0], y[0]) << "thrust at " << t;
    EXPECT_EQ(Block[k].y[1], y[1]) << "speed at " << t;
  }
  vyn_array_free(u);
  vyn_array_free(y);
  pCloseModel(1);
  pFreeAll();

  // Before the step the engine stays at its steady state, the design point (design fuel flow):
  // the spool turns at its design speed. After the step thrust and speed rise.
  const TSample& Steady = Block[0];
  ASSERT_GT(Steady.y[0], 0);
  EXPECT_NEAR(Steady.y[1], 16540, 16540 * 1e-4);
  for (const TSample& s : Block) {
    if (s.t < StepTime - 1e-9) {
      EXPECT_NEAR(s.y[0], Steady.y[0], 1e-6 * Steady.y[0]) << s.t;
      EXPECT_NEAR(s.y[1], Steady.y[1], 1e-6 * Steady.y[1]) << s.t;
    }
  }
  const TSample& End = Block.back();
  EXPECT_GT(End.y[0], Steady.y[0] * 1.02);
  EXPECT_GT(End.y[1], Steady.y[1]);
  for (std::size_t k = 22; k < Block.size(); ++k) EXPECT_GE(Block[k].y[1], Block[k - 1].y[1]) << k;
}

// The block under hosts whose clocks and steps the model's time loop may not serve: every run
// returns (a watchdog ends the test program after 20 s), going through or stopped with the
// library's refusal naming the step. (A host whose clock starts at 1.7e9 s, an epoch clock,
// stepping 1e-4 s, where doubles lie 2.4e-7 s apart, or at 1e5 s stepping 1e-9 s: the block's
// second step never returned.)
TEST(BlockTurbojet, AHostsClockAndStepGoThroughOrAreRefusedByName) {
  const struct {
    double T0, h;
    const char* Refusal;  // empty: the run goes through
  } Rows[] = {
      {0, 1e-5, ""},
      // (The host's steps are the differences of its times, rounded there.)
      {1.7e9, 1e-4, "s is below the smallest step of 0.000238419 s at time 1700000000"},
      {1e5, 1e-9, "s is below the smallest step of 1.45519E-8 s at time 100000"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.T0);
    TBlockFolder Folder;
    fs::create_directory_symlink(Examples + "/maps", Folder.Dir / "maps");
    ASSERT_EQ(WriteTurbojetWithInterface(Folder.Dir / "turbojet.xml"), "");
    Folder.Config("INPUT_0_WIDTH = 1\nOUTPUT_0_WIDTH = 2\nVYNMDLFILENAME = turbojet.xml\n");
    ::setenv("VYN_LIBRARY", VYN_LIBRARY_FILE, 1);
    ::setenv("VYN_API_LOG", (Folder.Dir / "library.log").c_str(), 1);
    simhost::TSimHost& H = Host();
    ASSERT_TRUE(H.Open()) << H.StopMessage();
    const int Calls = test::Returns("the host's run from " + std::to_string(R.T0) + " s", [&] {
      return H.RunFixedStep(
          R.T0, R.T0 + 5 * R.h, R.h, [](double, std::vector<double>& u) { u[0] = 0.42; }, {});
    });
    const bool Stopped = H.StopRequested();
    const std::string Stop = H.StopMessage();
    H.Terminate();
    if (!*R.Refusal) {
      EXPECT_FALSE(Stopped) << Stop;
      EXPECT_EQ(Calls, 6);
      continue;
    }
    EXPECT_TRUE(Stopped);
    EXPECT_EQ(Stop.rfind("Failed to calculate transient step at t = ", 0), 0u) << Stop;
    EXPECT_NE(Stop.find(R.Refusal), std::string::npos) << Stop;
  }
}

// The block's settings for the turboshaft written into Folder (one input, the Mach number; two
// outputs), our library, and its log in Folder.
void UseTurboshaftBlock(const TBlockFolder& Folder) {
  Folder.Config("INPUT_0_WIDTH = 1\nOUTPUT_0_WIDTH = 2\nVYNMDLFILENAME = turboshaft.xml\n");
  ::setenv("VYN_LIBRARY", VYN_LIBRARY_FILE, 1);
  ::setenv("VYN_API_LOG", (Folder.Dir / "library.log").c_str(), 1);
}

// A host's clock past the end of the case: the turboshaft saved on its transient case with the
// interface's series of the flight Mach number (0) ending at 20 s, run by our host for 30 s at
// 0.05 s. Every step goes through, and the engine holds the point its last
// inputs gave it at 20 s. (The block stopped at 20.05 s: "Time step start (=20.050) lies beyond
// the end of the transient at time 20.000", "Model terminated".)
TEST(BlockTurboshaft, ASimulationLongerThanTheCaseRunsToItsEnd) {
  TBlockFolder Folder;
  fs::create_directory_symlink(Examples + "/maps", Folder.Dir / "maps");
  ASSERT_EQ(WriteWithInterface(Folder.Dir / "turboshaft.xml", "turboshaft.xml", "TR",
                               {"Ambient Conditions", "Mach"}, {"N2", "WF"}, {},
                               {{{0, 0}}, {{20, 0}}}),
            "");
  UseTurboshaftBlock(Folder);
  simhost::TSimHost& H = Host();
  ASSERT_TRUE(H.Open()) << H.StopMessage() << ReadFile(Folder.Dir / "library.log");
  std::vector<TSample> Block;
  const int Calls = H.RunFixedStep(
      0, 30, 0.05, [](double, std::vector<double>& u) { u[0] = 0; },
      [&](double t, const std::vector<double>& y) { Block.push_back({t, y}); });
  const bool Stopped = H.StopRequested();
  const std::string Stop = H.StopMessage();
  H.Terminate();
  EXPECT_FALSE(Stopped) << Stop;
  EXPECT_EQ(Calls, 601);
  ASSERT_EQ(Block.size(), 601u);
  EXPECT_NEAR(Block.back().t, 30, 1e-9);
  const TSample& At20 = Block[400];
  ASSERT_NEAR(At20.t, 20, 1e-9);
  EXPECT_NEAR(At20.y[0], 20000, 1000);  // the power turbine at its governed speed
  for (std::size_t k = 400; k < Block.size(); ++k)
    for (int i = 0; i < 2; ++i)
      EXPECT_NEAR(Block[k].y[i], At20.y[i], 1e-3 * std::abs(At20.y[i])) << i << " at " << Block[k].t;
}

// A host's step too large for the turboshaft's power turbine stops the block, its message leading
// with the shaft and the stable step the library's refusal names from the time the step starts
// at, the block's log holding the whole refusal; the simulation run again at the step named goes
// through to 15 s, and the governor holds the power turbine at its 20 000 rpm. (The message once
// led with the block's own failure text and the library's, and was cut before the step named:
// "...would swing further at every st".) With the inertia 100 times smaller, 0.005 kg m2, 0.02 s is too large (stable below
// some 0.0075 s): the block stops at its second step, at 0 s, where the slope was measured (it
// named the step's end). With the inertia as shipped, 2 s is too large (stable below some 0.9 s;
// steps of 1.5 to 4 s answered success, the speeds they led to 11 to 20 % low): the step from
// 2 s, which the library left short for its next call to finish, is finished there by the steps
// the check names at 2 s, and the block stops at the step from 4 s, the one that call was asked
// for, named at the point it starts from.
TEST(BlockTurboshaft, AStepTooLargeStopsNamingAStepThatRuns) {
  const struct {
    double Divisor, Step;
    int Steps;
    const char* Inertia;
    const char* At;
    const char* Start;  // of the step refused
    double Low, High;   // where the step named lies (0.5 s ran and settled, 1 s swung further)
  } Rows[] = {{100, 0.02, 2, "0.005 kg m2", "s at time 0.000 s", "0.000000", 0.005, 0.01},
              {1, 2, 4, "0.5 kg m2", "s at time 4.000 s", "4.000000", 0.5, 1}};
  for (const auto& R : Rows) {
    SCOPED_TRACE("inertia / " + std::to_string(R.Divisor));
    TBlockFolder Folder;
    fs::create_directory_symlink(Examples + "/maps", Folder.Dir / "maps");
    ASSERT_EQ(WriteWithInterface(Folder.Dir / "turboshaft.xml", "turboshaft.xml", "TR",
                                 {"Ambient Conditions", "Mach"}, {"N2", "WF"},
                                 [&](TModelform& M) -> std::string {
                                   auto* I = dynamic_cast<TNumFld*>(
                                       M.FindVyncompform("Power turbine")->FindNumFld("Ispinert"));
                                   if (!I) return "no inertia";
                                   I->SetValue(I->Value() / R.Divisor);
                                   return {};
                                 },
                                 {{{0, 0}}, {{20, 0}}}),
              "");
    UseTurboshaftBlock(Folder);
    simhost::TSimHost& H = Host();
    const auto Zero = [](double, std::vector<double>& u) { u[0] = 0; };
    ASSERT_TRUE(H.Open()) << H.StopMessage();
    EXPECT_EQ(H.RunFixedStep(0, 100 * R.Step, R.Step, Zero, {}), R.Steps);
    const std::string Stop = H.StopMessage();
    H.Terminate();
    // The host's stop message leads with what to do: the shaft, and the step to take from the
    // time the refused step started at.
    const std::string Lead = "Time step too large for free power shaft 2 at t = " +
                             std::string(R.Start) + ": take a time step of ";
    ASSERT_EQ(Stop.substr(0, Lead.size()), Lead) << Stop;
    const double Named = std::stod(Stop.substr(Lead.size()));
    EXPECT_GT(Named, R.Low);
    EXPECT_LT(Named, R.High);
    // The block's log holds the library's whole refusal, the same step named in it.
    const std::string Log = ReadFile(Folder.Dir / "VynAPI_log.txt");
    for (const std::string& Part :
         {"s is too large for free power shaft 2 of inertia " + std::string(R.Inertia),
          "; a stable time step here is " + Stop.substr(Lead.size(), Stop.find(' ', Lead.size()) -
                                                                         Lead.size()) + " s",
          std::string(R.At), std::string("the transient may go on from there with the stable "
                                         "time step named; its outputs are no values (NaN)\n")})
      EXPECT_NE(Log.find(Part), std::string::npos) << Part << "\n" << Log;
    ASSERT_TRUE(H.Open()) << H.StopMessage();
    std::vector<double> N2;
    H.RunFixedStep(0, 15, Named, Zero,
                   [&](double, const std::vector<double>& y) { N2.push_back(y[0]); });
    const bool Stopped = H.StopRequested();
    const std::string Why = H.StopMessage();
    H.Terminate();
    EXPECT_FALSE(Stopped) << Why;
    ASSERT_FALSE(N2.empty());
    EXPECT_NEAR(N2.back(), 20000, 10);
  }
}

// A model whose design point fails stops the block at its start, with the library's reason in the
// host's stop message and the block's log, not at its first step with a step's failure.
TEST(BlockTurbojet, ADesignPointThatFailsStopsTheStartWithItsReason) {
  struct TCase {
    const char* What;
    bool Maps;
    std::array<const char*, 2> Names;
    const char* Reason;
  };
  const TCase Cases[] = {
      {"a missing map", false, {"FN", "N1"}, "maps/"},
      {"an output row naming no output", true, {"FN", "FGX"},
       "Output row 2 names \"FGX\", which the model does not output"},
      {"an output name in other letter case", true, {"fn", "N1"}, "(it outputs \"FN\")"},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.What);
    TBlockFolder Folder;
    if (c.Maps) fs::create_directory_symlink(Examples + "/maps", Folder.Dir / "maps");
    ASSERT_EQ(WriteTurbojetWithInterface(Folder.Dir / "turbojet.xml", c.Names), "");
    Folder.Config("INPUT_0_WIDTH = 1\nOUTPUT_0_WIDTH = 2\nVYNMDLFILENAME = turbojet.xml\n");
    ::setenv("VYN_LIBRARY", VYN_LIBRARY_FILE, 1);
    ::setenv("VYN_API_LOG", (Folder.Dir / "library.log").c_str(), 1);
    simhost::TSimHost& H = Host();
    EXPECT_FALSE(H.Open());
    H.Outputs(0.0);  // not ready: no step
    H.Terminate();
    const std::string Stop = H.StopMessage();
    EXPECT_EQ(Stop.rfind("Failed to calculate the design point!\nCalculateDesignPoint: The "
                         "calculation failed",
                         0),
              0u)
        << Stop;
    EXPECT_NE(Stop.find(c.Reason), std::string::npos) << Stop;
    const std::string Log = Folder.Log();
    EXPECT_EQ(Log.find("calculation started"), std::string::npos) << Log;
    EXPECT_NE(Log.find(c.Reason), std::string::npos) << Log;
  }
}

// A model the library opens none from (the compressor's design speed stored as a text that gives
// no value): the block stops at its start with the library's reason, naming the component, the
// field and the text, not with the words of a library that refused to start.
TEST(BlockLibrary, AModelTheLibraryCannotOpenStopsTheStartWithItsReason) {
  TBlockFolder Folder;
  fs::create_directory_symlink(Examples + "/maps", Folder.Dir / "maps");
  const fs::path File = Folder.Dir / "turbojet.xml";
  ASSERT_EQ(WriteTurbojetWithInterface(File), "");
  std::string Text = ReadFile(File);
  const std::size_t Field = Text.find("<INumFld ID=\"Ndes\"", Text.find("<TVyncomp ID=\"Compressor\""));
  ASSERT_NE(Field, std::string::npos);
  const std::size_t Begin = Text.find("<Value>", Field) + 7;
  Text.replace(Begin, Text.find("</Value>", Begin) - Begin, "abc");
  WriteFile(File, Text);
  Folder.Config("INPUT_0_WIDTH = 1\nOUTPUT_0_WIDTH = 2\nVYNMDLFILENAME = turbojet.xml\n");
  ::setenv("VYN_LIBRARY", VYN_LIBRARY_FILE, 1);
  ::setenv("VYN_API_LOG", (Folder.Dir / "library.log").c_str(), 1);
  simhost::TSimHost& H = Host();
  EXPECT_FALSE(H.Open());
  H.Terminate();
  const std::string Stop = H.StopMessage();
  EXPECT_EQ(Stop.rfind("Failed to load model file turbojet.xml\nCannot open the model: ", 0), 0u) << Stop;
  EXPECT_NE(Stop.find("Design rotor speed = abc refused (no number"), std::string::npos) << Stop;
  EXPECT_EQ(Stop.find("Vyn.exe"), std::string::npos) << Stop;
  EXPECT_NE(Folder.Log().find(Stop), std::string::npos) << Folder.Log();
}

// The library refuses to start while the desktop program runs: the block stops at its start with
// the library's reason, not with a mismatch of port widths that follows from it.
TEST(BlockLibrary, ARefusingLibraryStopsTheStartWithItsReason) {
  TBlockFolder Folder;
  Folder.Config("INPUT_0_WIDTH = 1\nOUTPUT_0_WIDTH = 2\nVYNMDLFILENAME = turbojet.xml\n");
  ::setenv("VYN_LIBRARY", VYN_LIBRARY_FILE, 1);
  ::setenv("VYN_API_LOG", (Folder.Dir / "library.log").c_str(), 1);
  // Where the desktop program listens, in a runtime folder of the test's own (a short path).
  char Run[] = "/tmp/vyn-run-XXXXXX";
  ASSERT_NE(::mkdtemp(Run), nullptr);
  const char* Was = std::getenv("XDG_RUNTIME_DIR");
  const std::string Old = Was ? Was : "";
  ::setenv("XDG_RUNTIME_DIR", Run, 1);
  const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un Addr{};
  Addr.sun_family = AF_UNIX;
  std::snprintf(Addr.sun_path, sizeof Addr.sun_path, "%s", SingleInstanceSocketPath().c_str());
  ASSERT_EQ(::bind(Fd, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr), 0);
  ASSERT_EQ(::listen(Fd, 2), 0);

  simhost::TSimHost& H = Host();
  EXPECT_FALSE(H.Open());
  H.Terminate();
  ::close(Fd);
  fs::remove_all(Run);
  if (Was)
    ::setenv("XDG_RUNTIME_DIR", Old.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");

  const std::string Refusal =
      "Failed to load model file turbojet.xml\nVyn API cannot be used while Vyn.exe is running! "
      "Please close Vyn.exe before using the Vyn API!\n";
  EXPECT_EQ(H.StopMessage(), Refusal);
  EXPECT_EQ(Folder.Log(), "Simulation started at *\n" + Refusal + "Simulation stopped at *\n\n");
}

}  // namespace
}  // namespace vyn::sfuntest
