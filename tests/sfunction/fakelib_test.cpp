// The block against the fake library: its configuration file, the binding and every failure of
// the start and of a step (log, stop request, no further steps), and the steps it asks of the
// library at fixed and irregular times, repeats and steps back.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "blockfixture.h"
#include "sfunction/sfunconfig.h"

namespace vyn::sfuntest {
namespace {

// The fake library, loaded as the block loads it (one shared copy).
struct TFake {
  void* Handle = nullptr;
  void (*Setup)(int32_t, int32_t, int32_t, int32_t) = nullptr;
  const char* (*Log)() = nullptr;
  void (*ClearLog)() = nullptr;
  void (*Reason)(const char*) = nullptr;

  explicit TFake(const char* File) {
    ::setenv("VYN_LIBRARY", File, 1);
    Handle = dlopen(File, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(Handle, nullptr) << dlerror();
    Setup = reinterpret_cast<decltype(Setup)>(dlsym(Handle, "FakeLibSetup"));
    Log = reinterpret_cast<decltype(Log)>(dlsym(Handle, "FakeLibLog"));
    ClearLog = reinterpret_cast<decltype(ClearLog)>(dlsym(Handle, "FakeLibClearLog"));
    Reason = reinterpret_cast<decltype(Reason)>(dlsym(Handle, "FakeLibReason"));
    ClearLog();
    Reason(nullptr);
  }
  ~TFake() {
    Reason(nullptr);
    dlclose(Handle);
  }
  std::string Calls() const { return Log(); }
  // The (start, length) of every RunTransientStep call.
  std::vector<std::pair<double, double>> Steps() const {
    std::vector<std::pair<double, double>> Out;
    std::istringstream In(Calls());
    std::string Line;
    while (std::getline(In, Line)) {
      double Start = 0, Length = 0;
      int Box = 0;
      if (std::sscanf(Line.c_str(), "RunTransientStep(%d, %lf, %lf)", &Box, &Start, &Length) == 3)
        Out.emplace_back(Start, Length);
    }
    return Out;
  }
};

using sfun::ReadConfigFile;
using sfun::TSfunConfig;

TSfunConfig ConfigOf(const std::string& Text) {
  std::FILE* F = fmemopen(const_cast<char*>(Text.data()), Text.size(), "r");
  TSfunConfig C = ReadConfigFile(F);
  std::fclose(F);
  return C;
}

TEST(BlockConfig, SettingLines) {
  struct TCase {
    std::string Text;
    int In, Out;
    std::string Model;
  };
  const std::string Long(600, 'x');
  const TCase Cases[] = {
      {"INPUT_0_WIDTH = 3 # note\n", 3, 0, ""},
      {"INPUT_0_WIDTH=3\n", 3, 0, ""},
      {"\t INPUT_0_WIDTH\t=\t3#note", 3, 0, ""},
      {"input_0_width = 3\n", 0, 0, ""},                     // keys are case-sensitive
      {"INPUT_0_WIDTH 3\n", 0, 0, ""},                       // no "="
      {"INPUT_0_WIDTH =\n", 0, 0, ""},                       // nothing after it
      {"# INPUT_0_WIDTH = 3\n-INPUT_0_WIDTH = 3\n", 0, 0, ""},
      {"INPUT_0_WIDTH = 3x\nOUTPUT_0_WIDTH = x3\n", 3, 0, ""},  // leading digits only
      {"OUTPUT_0_WIDTH = 2\nOUTPUT_0_WIDTH = 5\r\n", 0, 5, ""},  // the last one holds
      {"OUTPUT_0_WIDTH = 99999999999999999999\n", 0, 2147483647, ""},
      {"VYNMDLFILENAME = /my models/a.xml\n", 0, 0, "/my"},  // cut at a blank
      // A quoted name is one name, blanks and "#" included; an unclosed quote reads as before.
      {"VYNMDLFILENAME = \"my models/a #1.xml\" # note\n", 0, 0, "my models/a #1.xml"},
      {"VYNMDLFILENAME=\"a.xml\"\n", 0, 0, "a.xml"},
      {"VYNMDLFILENAME = \"my models/a.xml\n", 0, 0, "\"my"},
      {"VYNMDLFILENAME=#a.xml#b\n", 0, 0, "#a.xml"},         // the first character always counts
      {"VYNMDLFILENAME = " + Long + "\n", 0, 0, Long.substr(0, 494)},  // the line's first piece
      // A line longer than 511 characters is read in pieces, each parsed as a line.
      {"#" + std::string(510, '-') + "INPUT_0_WIDTH = 7\n", 7, 0, ""},
      {"UNKNOWN = 1\nOUTPUT_0_WIDTH = 4 INPUT_0_WIDTH = 9\n", 0, 4, ""},
  };
  for (const TCase& c : Cases) {
    const TSfunConfig C = ConfigOf(c.Text);
    EXPECT_EQ(C.InputWidth, c.In) << c.Text;
    EXPECT_EQ(C.OutputWidth, c.Out) << c.Text;
    EXPECT_EQ(C.ModelFileName, c.Model) << c.Text;
  }
  // At most 510 characters of the name are kept.
  std::string Name(520, 'n');
  std::string Line = "VYNMDLFILENAME=" + Name;
  TSfunConfig C;
  sfun::ReadConfigLine(Line.c_str(), C);
  EXPECT_EQ(C.ModelFileName, Name.substr(0, 510));
}

// Starts the block on the fake library with the configuration Cfg; the block's log after
// terminating.
struct TFakeRun {
  TBlockFolder Folder;
  TFake Fake;
  explicit TFakeRun(const std::string& Cfg, const char* Library = VYN_FAKE_LIBRARY)
      : Fake(Library) {
    Folder.Config(Cfg);
    Fake.Setup(2, 3, 0, 0);
  }
};

TEST(BlockConfig, PortsDeclaredFromTheFile) {
  TFakeRun R("INPUT_0_WIDTH = 2\nOUTPUT_0_WIDTH = 3\nVYNMDLFILENAME = m.xml\n");
  simhost::TSimHost& H = Host();
  ASSERT_TRUE(H.InitializeSizes());
  H.InitializeSampleTimes();
  const SimStruct& S = H.S;
  EXPECT_EQ(S.NumInputPorts, 1);
  EXPECT_EQ(S.InputPortWidth, 2);
  EXPECT_EQ(S.InputDirectFeedThrough, 1);
  EXPECT_EQ(S.NumOutputPorts, 1);
  EXPECT_EQ(S.OutputPortWidth, 3);
  EXPECT_EQ(S.NumSampleTimes, 1);
  EXPECT_EQ(S.SampleTime, -1.0);
  EXPECT_EQ(S.OffsetTime, 0.0);
  EXPECT_EQ(S.NumContStates + S.NumDiscStates + S.NumRWork + S.NumIWork + S.NumPWork, 0);
  EXPECT_EQ(S.Options, 0x20000002u);
  // Dialog parameters are refused.
  EXPECT_FALSE(H.InitializeSizes(1));
  EXPECT_EQ(H.S.NumExpectedParams, 0);
}

TEST(BlockConfig, NonAsciiModelNameReachesTheLibrary) {
  TFakeRun R("INPUT_0_WIDTH = 2\nOUTPUT_0_WIDTH = 3\nVYNMDLFILENAME = Mod\xC3\xA8le_\xE2\x82\xAC_\xF0\x9D\x84\x9E.xml\n");
  simhost::TSimHost& H = Host();
  ASSERT_TRUE(H.Open());
  H.Terminate();
  EXPECT_NE(R.Fake.Calls().find("LoadModel(Mod\xC3\xA8le_\xE2\x82\xAC_\xF0\x9D\x84\x9E.xml, 0)\n"),
            std::string::npos)
      << R.Fake.Calls();
}

TEST(BlockConfig, QuotedModelNameWithBlanksReachesTheLibrary) {
  TFakeRun R("INPUT_0_WIDTH = 2\nOUTPUT_0_WIDTH = 3\nVYNMDLFILENAME = \"my models/m.xml\"\n");
  simhost::TSimHost& H = Host();
  ASSERT_TRUE(H.Open());
  H.Terminate();
  EXPECT_NE(R.Fake.Calls().find("LoadModel(my models/m.xml, 0)\n"), std::string::npos)
      << R.Fake.Calls();
}

// A width beyond what any model has is refused while the block declares its shape, before the
// host sizes its ports by it.
TEST(BlockConfig, PortsWiderThanAnyModelAreRefused) {
  struct TCase {
    std::string Cfg;
    const char* Message;
  } Cases[] = {
      {"INPUT_0_WIDTH = 10001\nOUTPUT_0_WIDTH = 3\n", "Unsupported width of input port\n"},
      {"INPUT_0_WIDTH = 2\nOUTPUT_0_WIDTH = 10001\n",
       "VynAPI_mdlOutputs: nOutputValues > MAXDASIZE\n"},
  };
  for (const TCase& c : Cases) {
    TFakeRun R(c.Cfg + "VYNMDLFILENAME = m.xml\n");
    simhost::TSimHost& H = Host();
    EXPECT_FALSE(H.Open()) << c.Cfg;
    EXPECT_EQ(H.StopMessage(), c.Message);
    EXPECT_LE(H.InputValues.size() + H.OutputValues.size(), 3u) << c.Cfg;
    H.Terminate();
    EXPECT_EQ(R.Fake.Calls().find("LoadModel"), std::string::npos) << "never started";
  }
}

// A configuration name that stands for no file to read (a FIFO nobody writes to, a link to a
// device without end) stops the block at once with the reason, instead of blocking the host or
// reading for ever; a start that is tried all the same logs the reason before its own failure.
TEST(BlockConfig, ConfigurationThatIsNoFileStopsTheBlock) {
  struct TCase {
    const char* Name;
    std::function<void(const fs::path&)> Make;
    const char* Kind;
  } Cases[] = {
      {"FIFO", [](const fs::path& F) { ASSERT_EQ(::mkfifo(F.c_str(), 0600), 0); },
       "a FIFO (named pipe)"},
      {"link to /dev/zero", [](const fs::path& F) { fs::create_symlink("/dev/zero", F); },
       "a character device"},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    TFakeRun R("");
    fs::remove(R.Folder.Dir / "VynAPI.cfg");
    c.Make(R.Folder.Dir / "VynAPI.cfg");
    simhost::TSimHost& H = Host();
    EXPECT_FALSE(H.InitializeSizes());
    const std::string Reason = std::string("Failed to read cfg file: \"VynAPI.cfg\" is no regular file but ") +
                               c.Kind + ": it cannot be read\n";
    EXPECT_EQ(H.StopMessage(), Reason);
    EXPECT_EQ(H.S.InputPortWidth, 0);
    EXPECT_EQ(H.S.OutputPortWidth, 0);
    H.Start();
    H.Terminate();
    EXPECT_EQ(R.Folder.Log(), "Simulation started at *\n" + Reason +
                                  "Failed to initialise from cfg file\nSimulation stopped at *\n\n");
    EXPECT_EQ(R.Fake.Calls().find("LoadModel"), std::string::npos) << "never started";
  }
}

TEST(BlockStart, FailuresStopTheSimulation) {
  struct TCase {
    const char* Name;
    std::string Cfg;
    const char* Library;
    int Inputs, Outputs;  // the model's
    std::string Log;      // between "started" and "stopped"
    std::string Message;  // the stop request's
  };
  const std::string Model = "VYNMDLFILENAME = m.xml\n";
  const std::string Ports = Model + "INPUT_0_WIDTH = 2\n";
  const std::string Start = "Failed to initialise from cfg file\n";
  const std::string InCount = "VynAPI_mdlStart: #InputParametersModel != #SimulinkInputPortWidth";
  const std::string OutCount =
      "VynAPI_mdlStart: #OutputParametersModel != #SimulinkOutputPortWidth";
  const TCase Cases[] = {
      {"no model file", "INPUT_0_WIDTH = 2\nOUTPUT_0_WIDTH = 3\n", VYN_FAKE_LIBRARY, 2, 3, Start,
       Start},
      {"input width 0", Model + "OUTPUT_0_WIDTH = 3\n", VYN_FAKE_LIBRARY, 2, 3,
       "Unsupported width of input port\n", "Unsupported width of input port\n"},
      {"output width 0", Ports, VYN_FAKE_LIBRARY, 2, 3, "Unsupported width of output port\n",
       "Unsupported width of output port\n"},
      {"output width 128", Ports + "OUTPUT_0_WIDTH = 128\n", VYN_FAKE_LIBRARY, 2, 128,
       "VynAPI_mdlOutputs: nOutputValues > MAXDASIZE\n",
       "VynAPI_mdlOutputs: nOutputValues > MAXDASIZE\n"},
      {"no ConfigureModel", Ports + "OUTPUT_0_WIDTH = 3\n", VYN_FAKE_LIBRARY_NOCONFIGURE, 2, 3,
       "Function ConfigureModel not found in DLL\nFailed to load the DLL\n",
       "Failed to load the DLL\n"},
      // (the log line ends with its line break, the stop message has none)
      {"input count", Ports + "OUTPUT_0_WIDTH = 3\n", VYN_FAKE_LIBRARY, 1, 3, InCount + "\n", InCount},
      {"output count", Ports + "OUTPUT_0_WIDTH = 3\n", VYN_FAKE_LIBRARY, 2, 4, OutCount + "\n",
       OutCount},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    TFakeRun R(c.Cfg, c.Library);
    R.Fake.Setup(c.Inputs, c.Outputs, 0, 0);
    simhost::TSimHost& H = Host();
    EXPECT_FALSE(H.Open());
    EXPECT_EQ(H.StopMessage(), c.Message);
    H.Outputs(0.0);  // not ready: nothing happens
    H.Terminate();
    EXPECT_EQ(R.Folder.Log(), "Simulation started at *\n" + c.Log + "Simulation stopped at *\n\n");
    EXPECT_EQ(R.Fake.Calls().find("RunTransientStep"), std::string::npos) << R.Fake.Calls();
  }
}

TEST(BlockStart, MissingLibrary) {
  TFakeRun R("VYNMDLFILENAME = m.xml\nINPUT_0_WIDTH = 2\nOUTPUT_0_WIDTH = 3\n");
  ::setenv("VYN_LIBRARY", "/nonexistent/libvyn.so", 1);
  simhost::TSimHost& H = Host();
  EXPECT_FALSE(H.Open());
  H.Terminate();
  const std::string Log = R.Folder.Log();
  EXPECT_NE(Log.find("/nonexistent/libvyn.so: "), std::string::npos) << Log;
  // The wrappers of the terminate find nothing bound and say so.
  EXPECT_NE(Log.find("Failed to load DLL\nFailed to load the DLL\n"
                     "Initialisation of CloseModel was not completed properly\n"
                     "Initialisation of FreeAll was not completed properly\n"
                     "Simulation stopped at *\n"),
            std::string::npos)
      << Log;
}

// A successful run, then one whose configuration file is gone: the second start fails before
// binding, and its terminate touches neither the first run's block nor its unloaded library.
TEST(BlockStart, RunAfterRunWithoutConfiguration) {
  {
    TFakeRun R("VYNMDLFILENAME = m.xml\nINPUT_0_WIDTH = 2\nOUTPUT_0_WIDTH = 3\n");
    simhost::TSimHost& H = Host();
    ASSERT_TRUE(H.Open());
    H.Outputs(0.0);
    H.Terminate();
    EXPECT_EQ(R.Folder.Log(), "Simulation started at *\nFinished initialization, calculation "
                              "started at *\nSimulation stopped at *\n\n");
    EXPECT_EQ(R.Fake.Calls(),
              "LoadModel(m.xml, 0)\nModelLoaded(0, 0)\nConfigureModel()\n"
              "CalculateDesignPoint(1, 1, 1)\nInitTransient(0, 0, 0, 0, 0.20000000000000001)\n"
              "GetInputControlParameterArraySize(-1)\nGetOutputDataParameterArraySize(-1)\n"
              "SetInputControlArray(0, 0)\nRunTransientStep(0, 0, 0.00020000000000000001)\n"
              "GetOutputDataArray(3)\nCloseModel(1)\nFreeAll()\n");
  }
  TBlockFolder Folder;  // no VynAPI.cfg
  simhost::TSimHost& H = Host();
  ASSERT_TRUE(H.InitializeSizes());
  EXPECT_EQ(H.S.InputPortWidth, 0);
  EXPECT_EQ(H.S.OutputPortWidth, 0);
  H.InitializeSampleTimes();
  H.Start();
  EXPECT_TRUE(H.StopRequested());
  H.Terminate();
  EXPECT_EQ(Folder.Log(), "Simulation started at *\nFailed to initialise from cfg file\n"
                          "Simulation stopped at *\n\n");
}

TEST(BlockSteps, StepFailuresAndNonFiniteValues) {
  struct TCase {
    const char* Name;
    int FailStep, NaNStep;
    double BadInput;
    int Calls;
    std::string Log;
  };
  const TCase Cases[] = {
      {"step refused", 3, 0, 0, 3,
       "Failed to calculate transient step at t = 0.200000!\n---> Model terminated!\n"},
      {"NaN output", 0, 2, 0, 2, "Output 3 of the model is not a finite number at t = 0.100000!\n"},
      {"infinite input", 0, 0, HUGE_VAL, 3, "Input 2 is not a finite number at t = 0.200000!\n"},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    TFakeRun R("VYNMDLFILENAME = m.xml\nINPUT_0_WIDTH = 2\nOUTPUT_0_WIDTH = 3\n");
    R.Fake.Setup(2, 3, c.FailStep, c.NaNStep);
    simhost::TSimHost& H = Host();
    ASSERT_TRUE(H.Open());
    const int Calls = H.RunFixedStep(0, 1, 0.1, [&](double t, std::vector<double>& u) {
      if (t > 0.15 && c.BadInput != 0) u[1] = c.BadInput;
    }, nullptr);
    EXPECT_EQ(Calls, c.Calls);
    EXPECT_TRUE(H.StopRequested());
    EXPECT_EQ(H.StopMessage(), c.Log);
    H.Outputs(0.5);  // not ready any more: no step
    H.Terminate();
    EXPECT_EQ(R.Folder.Log(), "Simulation started at *\nFinished initialization, calculation "
                              "started at *\n" + c.Log + "Simulation stopped at *\n\n");
    EXPECT_LE(R.Fake.Steps().size(), 3u);
  }
}

// A step the library refuses as too large for a free power shaft stops the block with a message
// that leads with what the host must do: the shaft and the stable time step the refusal names,
// from the step's start; the block's log holds the library's whole reason, however long. Any
// other reason follows the block's own failure text, cut where the host's message ends. (The stop
// message ended "...would swing further at every st": the step to take was cut off at the
// host's 255 bytes, and the log's copy of the reason too.)
TEST(BlockSteps, AStepRefusedAsTooLargeLeadsTheStopMessageWithTheStepToTake) {
  const std::string Swing =
      "The time step of 0.1 s is too large for free power shaft PT 2 of inertia 0.5 kg m2: its "
      "speed would swing further at every step (measured at this point, a step of 0.1 s "
      "multiplies a deviation by -1.531, where -0.5 is the least accepted" +
      std::string(1800, '.') +
      "); a stable time step here is 0.0743 s\\x0D\\x0Aat time 0.100 s: the step is not taken; "
      "the transient may go on from there with the stable time step named";
  const std::string Failed =
      "Failed to calculate transient step at t = 0.200000!\n---> Model terminated!\n";
  const struct {
    std::string Reason, Lead;
  } Cases[] = {
      {"RunTransientStep: The calculation failed (Component calculation error): " + Swing +
           "; its outputs are no values (NaN)",
       "Time step too large for free power shaft PT 2 at t = 0.100000: take a time step of "
       "0.0743 s from there (the whole reason is in VynAPI_log.txt)\n"},
      {"RunTransientStep: The calculation failed (Iteration error): " + std::string(600, 'i'), ""},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Reason.substr(0, 80));
    TFakeRun R("VYNMDLFILENAME = m.xml\nINPUT_0_WIDTH = 2\nOUTPUT_0_WIDTH = 3\n");
    R.Fake.Setup(2, 3, 3, 0);
    R.Fake.Reason(c.Reason.c_str());
    simhost::TSimHost& H = Host();
    ASSERT_TRUE(H.Open());
    EXPECT_EQ(H.RunFixedStep(0, 1, 0.1, {}, nullptr), 3);
    EXPECT_TRUE(H.StopRequested());
    const std::string Stop = H.StopMessage();
    H.Terminate();
    EXPECT_EQ(Stop, (c.Lead + Failed + c.Reason).substr(0, SIMHOST_MESSAGE_MAX));
    EXPECT_EQ(R.Folder.Log(), "Simulation started at *\nFinished initialization, calculation "
                              "started at *\n" + Failed + c.Reason + "\nSimulation stopped at *\n\n");
  }
}

TEST(BlockSteps, FixedStepFromZero) {
  TFakeRun R("VYNMDLFILENAME = m.xml\nINPUT_0_WIDTH = 2\nOUTPUT_0_WIDTH = 3\n");
  simhost::TSimHost& H = Host();
  ASSERT_TRUE(H.Open());
  const double h = 0.05;
  std::vector<double> Seen;
  H.RunFixedStep(0, 0.25, h, [](double t, std::vector<double>& u) { u = {t, -t}; },
                 [&](double, const std::vector<double>& y) { Seen.push_back(y[1]); });
  H.Terminate();
  const auto Steps = R.Fake.Steps();
  ASSERT_EQ(Steps.size(), 6u);
  const double First = 0.2 / 1000;
  EXPECT_EQ(Steps[0], std::make_pair(0.0, First));
  EXPECT_EQ(Steps[1], std::make_pair(0.0, h - First));
  for (std::size_t k = 2; k < Steps.size(); ++k) {
    EXPECT_DOUBLE_EQ(Steps[k].first, (k - 1) * h) << k;
    EXPECT_DOUBLE_EQ(Steps[k].second, h) << k;
  }
  // Each output call returned the outputs of its own step (output 1 after step k: 10 k + 1).
  EXPECT_EQ(Seen, (std::vector<double>{11, 21, 31, 41, 51, 61}));
  EXPECT_NE(R.Fake.Calls().find("SetInputControlArray(0.25, -0.25)\n"), std::string::npos);
}

TEST(BlockSteps, RepeatsStepsBackAndLateStart) {
  // Repeated times and a step back between minor steps take no step: a repeat returns the last
  // computed outputs, a step back those of the last major step.
  {
    TFakeRun R("VYNMDLFILENAME = m.xml\nINPUT_0_WIDTH = 2\nOUTPUT_0_WIDTH = 3\n");
    simhost::TSimHost& H = Host();
    ASSERT_TRUE(H.Open());
    struct TCall {
      double t;
      bool Major;
      double y0;  // output 0 expected after the call
    };
    const TCall Calls[] = {{0.0, true, 10},   {0.1, true, 20},  {0.1, false, 20},
                           {0.1 + 1e-11, false, 20},            {0.15, false, 30},
                           {0.12, false, 20},  {0.15, false, 30}, {0.2, true, 40},
                           {0.2, true, 40}};
    for (const TCall& c : Calls) {
      H.Outputs(c.t, c.Major);
      EXPECT_EQ(H.OutputValues[0], c.y0) << c.t;
    }
    H.Terminate();
    const auto Steps = R.Fake.Steps();
    ASSERT_EQ(Steps.size(), 4u);
    EXPECT_EQ(Steps[2], std::make_pair(0.1, 0.15 - 0.1));
    EXPECT_EQ(Steps[3], std::make_pair(0.15, 0.2 - 0.15));
  }
  // A run that starts at 0.5 covers [0, 0.5] once.
  {
    TFakeRun R("VYNMDLFILENAME = m.xml\nINPUT_0_WIDTH = 2\nOUTPUT_0_WIDTH = 3\n");
    simhost::TSimHost& H = Host();
    ASSERT_TRUE(H.Open());
    H.RunFixedStep(0.5, 0.8, 0.1, nullptr, nullptr);
    H.Terminate();
    const auto Steps = R.Fake.Steps();
    ASSERT_EQ(Steps.size(), 4u);
    EXPECT_EQ(Steps[0], std::make_pair(0.0, 0.5));
    double End = 0;
    for (const auto& [Start, Length] : Steps) {
      EXPECT_DOUBLE_EQ(Start, End);
      End = Start + Length;
    }
    EXPECT_DOUBLE_EQ(End, 0.8);
  }
}

}  // namespace
}  // namespace vyn::sfuntest
