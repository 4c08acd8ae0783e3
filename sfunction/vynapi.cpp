// VynAPI.so: one model of Vyn as a block of a time-stepping simulation (see simhost.h for the
// callbacks and the block structure).
//
// The plug-in links none of Vyn's libraries. At the start of every simulation it loads libvyn.so
// with dlopen (an absolute file name may be given in the environment variable VYN_LIBRARY), binds
// the 23 functions it knows by name with their prototypes from api/vyn_api.h (and the library's
// last error message where it has one), loads the model named in "VynAPI.cfg", runs its design
// point and starts a transient; every output call then advances the transient by the time the
// simulation advanced. Everything it does and every failure goes to "VynAPI_log.txt" in the
// current folder, one flushed line at a time, each failure's text whole with the library's
// reason, and the same text to the host's stop message, which the host cuts after 255 bytes: a
// step the library refused as too large for a free power shaft leads it with what the host must
// do, the shaft and the step to take. The plug-in's state is global: one block per loaded
// plug-in, called from one thread.
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "api/vyn_api.h"
#include "sfunction/sfunconfig.h"
#include "sfunction/simhost.h"

#define VYN_SFUN_EXPORT extern "C" __attribute__((visibility("default")))

namespace vyn::sfun {
namespace {

constexpr const char* ConfigFileName = "VynAPI.cfg";
constexpr const char* LogFileName = "VynAPI_log.txt";
constexpr const char* DefaultLibraryName = "libvyn.so";
// Smaller time differences count as no advance of time.
constexpr double TimeResolution = 1e-10;
// The first step at time 0 is the default time step divided by this.
constexpr double FirstStepDivisor = 1000;
// The most outputs the block offers.
constexpr int MaxOutputs = 127;
// The widest port the block declares: far more inputs than a model's interface component holds.
// A wider port comes from a mistyped configuration, for which the host and the block would
// allocate for nothing.
constexpr int MaxPortWidth = 10000;
// The block's options word (host-defined bits).
constexpr unsigned BlockOptions = 0x20000002u;

// ---- the library's functions, in the order they are bound

#define VYN_SFUN_FUNCTIONS(X)                                                                  \
  X(FreeAll) X(About) X(CloseModel) X(ModelLoaded) X(LoadModel) X(LoadModelAnsi) X(RunModel)   \
  X(SaveModel) X(ShowHideModel) X(EditTransControl) X(EditIterControl) X(SetTransientTimes)    \
  X(SetInputControlParameterByIndex) X(GetInputControlParameterByIndex) X(InitTransient)      \
  X(RunTransientStep) X(CalculateDesignPoint) X(GetInputControlParameterArraySize)            \
  X(GetOutputDataParameterArraySize) X(SetInputControlArray)                                  \
  X(GetOutputDataParameterValueByIndex) X(GetOutputDataArray) X(ConfigureModel)

enum TFunction : int {
#define VYN_SFUN_ENUM(Name) fn##Name,
  VYN_SFUN_FUNCTIONS(VYN_SFUN_ENUM)
#undef VYN_SFUN_ENUM
      FunctionCount
};

const char* const FunctionNames[FunctionCount] = {
#define VYN_SFUN_NAME(Name) #Name,
    VYN_SFUN_FUNCTIONS(VYN_SFUN_NAME)
#undef VYN_SFUN_NAME
};

// ---- the plug-in's state

struct TLibrary {
  void* Handle = nullptr;
  bool Bound = false;
  SimStruct* Block = nullptr;  // for failures reported by the wrappers
  void* Functions[FunctionCount] = {};
  // GetLastErrorMessage, bound when the library has it (it is no requirement): the reason a
  // call failed, for the host's stop message.
  VYN_API_FN(GetLastErrorMessage) LastErrorMessage = nullptr;
};

struct TPlugin {
  TSfunConfig Config;
  int InputCount = -1;
  int OutputCount = -1;
  double DefaultTimeStep = 0.2;
  double LastTime = -1.0;          // the last time the model was computed for
  double PendingFirstStep = 0.0;   // length of the first step at 0, still to be taken off
  std::vector<double> PrevInputs, PrevOutputs, MajorInputs, MajorOutputs;
  std::FILE* Log = nullptr;
  bool Ready = false;
};

TLibrary Lib;
TPlugin P;

// ---- log and failures

void WriteLog(const char* Text) {
  if (!P.Log) return;
  std::fputs(Text, P.Log);
  std::fflush(P.Log);
}

// The calendar time as ctime writes it (with its line break).
std::string CalendarTime() {
  const std::time_t Now = std::time(nullptr);
  char Buffer[64];
  if (!ctime_r(&Now, Buffer)) return "?\n";
  return Buffer;
}

void WriteLogAt(const char* Prefix) { WriteLog((Prefix + CalendarTime()).c_str()); }

// Logs Text whole, asks the host to stop with Lead followed by Text as the message (cut where
// the host's message ends), and leaves the block not ready. The log line ends with its line break
// also where the message has none, so the next line of the log stands on a line of its own.
int Fail(SimStruct* S, const std::string& Text, const std::string& Lead = {}) {
  WriteLog((Text.empty() || Text.back() == '\n' ? Text : Text + "\n").c_str());
  if (S) {
    S->StopRequested = 1;
    std::snprintf(S->StopMessage, sizeof S->StopMessage, "%s", (Lead + Text).c_str());
  }
  P.Ready = false;
  return 0;
}

// The time t as the block's failure texts write it.
std::string TimeText(double t) {
  char Text[64];
  std::snprintf(Text, sizeof Text, "%lf", t);
  return Text;
}

// Why the configuration file was not read, as a log line.
std::string ConfigProblemText() { return "Failed to read cfg file: " + P.Config.Problem + "\n"; }

// ---- the library

const char* LibraryFileName() {
  const char* Name = std::getenv("VYN_LIBRARY");
  return Name && *Name ? Name : DefaultLibraryName;
}

int UnbindLibrary() {
  if (Lib.Handle) dlclose(Lib.Handle);
  // The addresses die with the library: a later wrapper must not call them.
  Lib.Handle = nullptr;
  Lib.Bound = false;
  for (void*& F : Lib.Functions) F = nullptr;
  Lib.LastErrorMessage = nullptr;
  return 1;
}

int BindLibrary(SimStruct* S, const char* FileName) {
  if (Lib.Handle) UnbindLibrary();  // still bound from a run that was not terminated
  Lib.Block = S;
  Lib.Handle = dlopen(FileName, RTLD_NOW | RTLD_LOCAL);
  if (!Lib.Handle) {
    const char* Why = dlerror();
    WriteLog((std::string(FileName) + ": " + (Why ? Why : "cannot be loaded") + "\n").c_str());
    return Fail(S, "Failed to load DLL\n");
  }
  Lib.Bound = true;
  for (int i = 0; i < FunctionCount; ++i) {
    Lib.Functions[i] = dlsym(Lib.Handle, FunctionNames[i]);
    if (!Lib.Functions[i])
      return Fail(S, std::string("Function ") + FunctionNames[i] + " not found in DLL\n");
  }
  Lib.LastErrorMessage =
      reinterpret_cast<VYN_API_FN(GetLastErrorMessage)>(dlsym(Lib.Handle, "GetLastErrorMessage"));
  return 1;
}

// The library's reason for the call that just failed, whole, as a line of its own; empty when it
// gives none. (The library cuts a message after 2000 bytes; a byte it escapes takes four.)
std::string LibraryReason() {
  std::vector<char> Text(8192, '\0');
  if (!Lib.Bound || !Lib.LastErrorMessage ||
      !Lib.LastErrorMessage(Text.data(), static_cast<int32_t>(Text.size())))
    return {};
  return std::string(Text.data()) + "\n";
}

// What the host must do where the library refused a step as too large for a free power shaft,
// as the first line of the stop message: the shaft and the stable time step the refusal names
// (api/vyn_api.h: "... too large for free power shaft <shaft> of inertia ...; a stable time step
// here is <step> s"), from the step's start. Empty for any other failure.
std::string StepRefusalLead(const std::string& Reason, double Start) {
  const std::string ShaftAt = "too large for free power shaft ", ShaftEnd = " of inertia ";
  const std::string StepAt = "; a stable time step here is ";
  const std::size_t Shaft = Reason.find(ShaftAt), Step = Reason.find(StepAt);
  if (Shaft == std::string::npos || Step == std::string::npos) return {};
  const std::size_t From = Shaft + ShaftAt.size(), To = Reason.find(ShaftEnd, From);
  const std::size_t Value = Step + StepAt.size(), ValueEnd = Reason.find(" s", Value);
  if (To == std::string::npos || ValueEnd == std::string::npos || ValueEnd == Value) return {};
  return "Time step too large for free power shaft " + Reason.substr(From, To - From) +
         " at t = " + TimeText(Start) + ": take a time step of " +
         Reason.substr(Value, ValueEnd - Value) + " s from there (the whole reason is in " +
         LogFileName + ")\n";
}

// Calls bound function I of type Fn with Args; without it, a failure when a block is known, and
// a false (zero) result.
template <TFunction I, typename R, typename... A>
R CallGuarded(R (*)(A...), std::type_identity_t<A>... Args) {
  if (Lib.Bound && Lib.Functions[I])
    return reinterpret_cast<R (*)(A...)>(Lib.Functions[I])(Args...);
  if (Lib.Block)
    Fail(Lib.Block, std::string("Initialisation of ") + FunctionNames[I] +
                        " was not completed properly\n");
  return R{};
}

// Guarded call of the library function Name with the prototype of api/vyn_api.h.
#define VYN_GUARDED(Name, ...) CallGuarded<fn##Name>(VYN_API_FN(Name){} __VA_OPT__(, ) __VA_ARGS__)

// Copies n values into an array block for the library.
bool PutInputArray(const double* Values, int n) {
  double* Block = vyn_array_new(n);
  if (!Block) return false;
  std::memcpy(Block, Values, sizeof(double) * static_cast<std::size_t>(n));
  const bool Done = VYN_GUARDED(SetInputControlArray, Block) != 0;
  vyn_array_free(Block);
  return Done;
}

// Reads the model's outputs into Values (n of them, which go into the block first); the number
// of values read, or -1 when the library refused. The count comes back as the block's 32-bit
// element count, held to n.
int GetOutputArray(double* Values, int n) {
  double* Block = vyn_array_new(n);
  if (!Block) return -1;
  std::memcpy(Block, Values, sizeof(double) * static_cast<std::size_t>(n));
  int m = -1;
  if (VYN_GUARDED(GetOutputDataArray, Block)) {
    m = vyn_array_header_of(Block)->Length;
    if (m < 0) m = 0;
    if (m > n) m = n;
    std::memcpy(Values, Block, sizeof(double) * static_cast<std::size_t>(m));
  }
  vyn_array_free(Block);
  return m;
}

// UTF-8 to UTF-16 into Wide (Size units with the terminator); a byte that does not start a valid
// sequence becomes U+FFFD, so a damaged name reaches the library as a name that cannot be opened.
void Utf8ToUtf16(const std::string& Text, uint16_t* Wide, std::size_t Size) {
  std::size_t o = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(Text.data());
  const std::size_t n = Text.size();
  for (std::size_t i = 0; i < n && o + 2 < Size;) {
    unsigned c = s[i];
    int More = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    char32_t Code = More == 0 ? c : More == 1 ? c & 0x1F : More == 2 ? c & 0x0F : c & 0x07;
    bool Valid = More >= 0 && i + static_cast<std::size_t>(More) < n;
    for (int k = 1; Valid && k <= More; ++k) {
      const unsigned b = s[i + static_cast<std::size_t>(k)];
      Valid = (b & 0xC0) == 0x80;
      Code = (Code << 6) | (b & 0x3F);
    }
    static constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};
    if (Valid) Valid = Code >= Least[More] && Code <= 0x10FFFF && (Code < 0xD800 || Code > 0xDFFF);
    if (!Valid) {
      Wide[o++] = 0xFFFD;
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(More) + 1;
    if (Code >= 0x10000) {
      Code -= 0x10000;
      Wide[o++] = static_cast<uint16_t>(0xD800 + (Code >> 10));
      Wide[o++] = static_cast<uint16_t>(0xDC00 + (Code & 0x3FF));
    } else {
      Wide[o++] = static_cast<uint16_t>(Code);
    }
  }
  Wide[o] = 0;
}

// The element of Values that is not a finite number, or -1.
int NonFinite(const double* Values, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(Values[i])) return i;
  return -1;
}

void KeepMajorStep(const SimStruct* S, const double* u, const double* y) {
  if (!S->MajorTimeStep) return;
  std::copy(u, u + P.InputCount, P.MajorInputs.begin());
  std::copy(y, y + P.OutputCount, P.MajorOutputs.begin());
}

}  // namespace
}  // namespace vyn::sfun

using namespace vyn::sfun;

VYN_SFUN_EXPORT void mdlInitializeSizes(SimStruct* S) {
  P.Config = ReadConfig(ConfigFileName);
  // A configuration that is no file to read (a FIFO, a device) stops the block with the reason;
  // it declares no ports.
  if (!P.Config.Problem.empty()) Fail(S, ConfigProblemText());
  S->NumExpectedParams = 0;
  if (S->NumDialogParams != S->NumExpectedParams) return;  // the host reports the mismatch
  S->NumContStates = 0;
  S->NumDiscStates = 0;
  S->NumInputPorts = 1;
  S->InputPortWidth = P.Config.InputWidth;
  S->InputDirectFeedThrough = 1;
  S->InputContiguous = 1;
  S->NumOutputPorts = 1;
  S->OutputPortWidth = P.Config.OutputWidth;
  // Widths no model has are refused before the host sizes its ports by them.
  if (P.Config.InputWidth > MaxPortWidth) {
    S->InputPortWidth = 0;
    Fail(S, "Unsupported width of input port\n");
  }
  if (P.Config.OutputWidth > MaxPortWidth) {
    S->OutputPortWidth = 0;
    Fail(S, "VynAPI_mdlOutputs: nOutputValues > MAXDASIZE\n");
  }
  S->NumSampleTimes = 1;
  S->NumRWork = S->NumIWork = S->NumPWork = S->NumModes = S->NumNonsampledZCs = 0;
  S->Options = BlockOptions;
}

VYN_SFUN_EXPORT void mdlInitializeSampleTimes(SimStruct* S) {
  S->SampleTime = SIMHOST_INHERITED_SAMPLE_TIME;
  S->OffsetTime = 0.0;
}

VYN_SFUN_EXPORT void mdlStart(SimStruct* S) {
  P.Ready = false;
  if (P.Log) std::fclose(P.Log);  // a run that was not terminated
  P.Log = std::fopen(LogFileName, "w");
  WriteLogAt("Simulation started at ");
  if (P.Config.ModelFileName.empty()) {
    // The reason first, when the file was there but could not be read.
    Fail(S, (P.Config.Problem.empty() ? std::string() : ConfigProblemText()) +
                "Failed to initialise from cfg file\n");
    return;
  }
  P.InputCount = S->InputPortWidth;
  if (P.InputCount < 1 || P.InputCount > MaxPortWidth) {
    Fail(S, "Unsupported width of input port\n");
    return;
  }
  P.OutputCount = S->OutputPortWidth;
  if (P.OutputCount < 1) {
    Fail(S, "Unsupported width of output port\n");
    return;
  }
  if (P.OutputCount > MaxOutputs) {
    Fail(S, "VynAPI_mdlOutputs: nOutputValues > MAXDASIZE\n");
    return;
  }
  P.LastTime = -1.0;
  P.PendingFirstStep = 0.0;
  try {
    P.PrevInputs.assign(static_cast<std::size_t>(P.InputCount), 0.0);
    P.PrevOutputs.assign(static_cast<std::size_t>(P.OutputCount), 0.0);
    P.MajorInputs.assign(static_cast<std::size_t>(P.InputCount), 0.0);
    P.MajorOutputs.assign(static_cast<std::size_t>(P.OutputCount), 0.0);
  } catch (const std::bad_alloc&) {
    Fail(S, "Failed to allocate memory\n");
    return;
  }
  uint16_t WideName[1024];
  Utf8ToUtf16(P.Config.ModelFileName, WideName, sizeof WideName / sizeof WideName[0]);
  if (BindLibrary(S, LibraryFileName()) != 1) {
    Fail(S, "Failed to load the DLL\n");
    return;
  }
  // The library answers true also when the file could not be opened (ask it then), and false
  // when the call itself failed (it refused to start while the desktop program runs, or raised an
  // error); either way it says why.
  if (!VYN_GUARDED(LoadModel, WideName, 0) || !VYN_GUARDED(ModelLoaded, 0, 0)) {
    Fail(S, "Failed to load model file " + P.Config.ModelFileName + "\n" + LibraryReason());
    return;
  }
  VYN_GUARDED(ConfigureModel);
  // A model whose design point or transient start fails cannot give one step: the start stops
  // with the library's reason (a missing map, a refused output row), not at the first step.
  if (!VYN_GUARDED(CalculateDesignPoint, 1, 1, 1)) {
    Fail(S, "Failed to calculate the design point!\n" + LibraryReason());
    return;
  }
  if (!VYN_GUARDED(InitTransient, 0, 0, 0, 0.0, P.DefaultTimeStep)) {
    Fail(S, "Failed to initialise the transient!\n" + LibraryReason());
    return;
  }
  int32_t Count = -1;
  VYN_GUARDED(GetInputControlParameterArraySize, &Count);
  if (Count != P.InputCount) {
    Fail(S, "VynAPI_mdlStart: #InputParametersModel != #SimulinkInputPortWidth");
    return;
  }
  Count = -1;
  VYN_GUARDED(GetOutputDataParameterArraySize, &Count);
  if (Count != P.OutputCount) {
    Fail(S, "VynAPI_mdlStart: #OutputParametersModel != #SimulinkOutputPortWidth");
    return;
  }
  WriteLogAt("Finished initialization, calculation started at ");
  P.Ready = true;
}

VYN_SFUN_EXPORT void mdlOutputs(SimStruct* S, int /*Tid*/) {
  if (!P.Ready) return;
  const double t = S->Time;
  const double* u = S->Input;
  double* y = S->Output;
  const std::size_t nOut = static_cast<std::size_t>(P.OutputCount);
  if (t < P.LastTime) {  // the solver went back: the last major step's outputs
    std::copy(P.MajorOutputs.begin(), P.MajorOutputs.end(), y);
    KeepMajorStep(S, u, y);
    return;
  }
  double Start = 0.0, Length = 0.0;
  if (P.LastTime + 1.0 < TimeResolution) {  // the first call
    if (t < TimeResolution) {
      Length = P.DefaultTimeStep / FirstStepDivisor;
      P.PendingFirstStep = Length;
      P.LastTime = 0.0;
    } else {
      // A run that starts later: the first step covers [0, t], the next one starts at t.
      Length = t;
      P.LastTime = t;
    }
  } else {
    const double d = t - P.LastTime;
    if (d < TimeResolution) {  // no advance: the last computed outputs
      std::copy(P.PrevOutputs.begin(), P.PrevOutputs.end(), y);
      KeepMajorStep(S, u, y);
      return;
    }
    Length = d;
    if (P.PendingFirstStep > TimeResolution && d > P.PendingFirstStep) {
      Length = d - P.PendingFirstStep;
      P.PendingFirstStep = 0.0;
    }
    Start = P.LastTime;
    P.LastTime = t;
  }
  char Text[160];
  if (const int i = NonFinite(u, P.InputCount); i >= 0) {
    std::snprintf(Text, sizeof Text, "Input %d is not a finite number at t = %f!\n", i + 1, t);
    Fail(S, Text);
    return;
  }
  if (!PutInputArray(u, P.InputCount)) {
    Fail(S, "Failed to copy input parameter array to dll!\n");
    return;
  }
  if (!VYN_GUARDED(RunTransientStep, 0, Start, Length)) {
    const std::string Reason = LibraryReason();
    Fail(S,
         "Failed to calculate transient step at t = " + TimeText(t) +
             "!\n---> Model terminated!\n" + Reason,
         StepRefusalLead(Reason, Start));
    return;
  }
  if (GetOutputArray(y, P.OutputCount) < 0) {
    Fail(S, "Failed to retrieve the output array!\n" + LibraryReason());
    return;
  }
  if (const int i = NonFinite(y, P.OutputCount); i >= 0) {
    std::snprintf(Text, sizeof Text, "Output %d of the model is not a finite number at t = %f!\n",
                  i + 1, t);
    Fail(S, Text);
    return;
  }
  std::copy(u, u + P.InputCount, P.PrevInputs.begin());
  std::copy(y, y + nOut, P.PrevOutputs.begin());
  KeepMajorStep(S, u, y);
}

VYN_SFUN_EXPORT void mdlTerminate(SimStruct* /*S*/) {
  P.PrevInputs = {};
  P.PrevOutputs = {};
  P.MajorInputs = {};
  P.MajorOutputs = {};
  VYN_GUARDED(CloseModel, 1);
  VYN_GUARDED(FreeAll);
  UnbindLibrary();
  if (P.Log) {
    WriteLogAt("Simulation stopped at ");
    WriteLog("\n");
    std::fclose(P.Log);
    P.Log = nullptr;
  }
  P.Ready = false;
  // The block structure belongs to the host and may be gone before the next run.
  Lib.Block = nullptr;
}
