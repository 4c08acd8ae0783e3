/*
 * Drives libvyn.so as a host program does: loaded by file name with dlopen, functions bound by
 * name, no display, no Qt.
 *
 *   test_api_dlopen LIBRARY              the frame: exports, the single-instance refusal, calls
 *                                        without a model, releasing twice
 *   test_api_dlopen LIBRARY MODEL --arp4868 GOLDEN
 *                                        an ARP4868 session, its call log against GOLDEN
 *   test_api_dlopen LIBRARY MODEL [--save-fails]
 *                                        a whole run: load a copy of MODEL, configure, design
 *                                        point, steady state, InitTransient, ten rounds of
 *                                        set/step/get, the steady-state table as text, save, close
 *   test_api_dlopen LIBRARY TURBOJET --turbojet
 *                                        the example turbojet through the ARP4868 interface:
 *                                        the design point and an off-design point at a flight
 *                                        Mach number set by name, checked against the stated
 *                                        design and the ram drag of the standard atmosphere; a
 *                                        point that cannot be solved is an error without values
 *   test_api_dlopen LIBRARY PROJECT --example
 *                                        an example project as shipped: it opens on the case
 *                                        the library runs, its steady state, which RunModel
 *                                        runs to numbers; with an input of the API interface
 *                                        component, a point that cannot be solved fails with
 *                                        no values, and the case's own point runs again
 *   test_api_dlopen LIBRARY TURBOJET --turbojet-failures
 *                                        the example turbojet where points fail: loads of
 *                                        nothing, no values before the first calculation, no
 *                                        transient from a failed point, failed steps that move
 *                                        nothing
 *   test_api_dlopen LIBRARY TURBOJET --turbojet-reads
 *                                        what every getter, evaluation and data list answers
 *                                        before initialisation, without a model, before a
 *                                        point, after a converged and after a failed one
 *   test_api_dlopen LIBRARY TURBOJET --turbojet-scales
 *                                        units and scales of the interface component's outputs,
 *                                        and no transient from a steady state that failed early
 *   test_api_dlopen LIBRARY TURBOSHAFT --refused-step
 *                                        the example turboshaft on its transient case, stepped
 *                                        at 0.02 s to 1.4 s, a step of 1 s there refused, then
 *                                        0.02 s steps on: each answers the point of the same
 *                                        steps without the refused one
 *   test_api_dlopen LIBRARY MODEL --threads
 *                                        two threads that each load MODEL and run it, again and
 *                                        again, at the same time: the library serialises their
 *                                        calls (run under the address sanitizer it finds nothing)
 *
 * A copy of MODEL takes the maps/ folder beside it along (the maps a project names lie there).
 *
 * The runtime folder (where the desktop program would listen) is a fresh one in /tmp, short
 * enough for a socket path wherever the build is; the library's message log goes there too and is
 * shown when a check fails.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "api/vyn_api.h"
#include "api/vyn_arp4868.h"

static int Failures = 0;

#define CHECK(Cond)                                                      \
  do {                                                                   \
    if (!(Cond)) {                                                       \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #Cond); \
      ++Failures;                                                        \
    }                                                                    \
  } while (0)

static void* Lib;

static void* Bind(const char* Name) {
  void* F = dlsym(Lib, Name);
  if (!F) {
    fprintf(stderr, "export %s missing: %s\n", Name, dlerror());
    exit(2);
  }
  return F;
}
#define BIND(Name) VYN_API_FN(Name) p##Name = (VYN_API_FN(Name))Bind(#Name)

static const char* const Exports[] = {
    "ModelLoaded", "FreeAll", "About", "ProgramInfo", "GetLastErrorMessage", "LoadModel",
    "LoadModelAnsi", "CloseModel",
    "SaveModel", "ShowHideModel", "ShowConvergenceMonitor", "EditTransControl", "EditIterControl",
    "ConfigureModel", "InitializeModel", "ResetODinputtoDP", "CalculateDesignPoint",
    "CalculateSteadyStatePoint", "RunModel", "SetTransientTimes", "InitTransient",
    "RunTransientStep", "SetInputControlParameterByIndex", "GetInputControlParameterByIndex",
    "GetInputControlParameterArraySize", "GetOutputDataParameterArraySize",
    "GetOutputDataParameterValueByIndex", "SetInputControlArray", "GetOutputDataArray",
    "GetInputDataListSize", "GetOutputDataListSize", "GetInputDataList", "GetOutputDataList",
    "GetOutputValuesArraySize", "GetOutputValues", "GetOutputScales", "GetOutputNames",
    "GetOutputUnits", "GetOutputFormats", "GetStStTableSize", "GetStStTable"};

static int QtFound = 0;
static int FindQt(struct dl_phdr_info* Info, size_t Size, void* Data) {
  (void)Size;
  (void)Data;
  if (Info->dlpi_name && strstr(Info->dlpi_name, "libQt")) QtFound = 1;
  return 0;
}

static int LogHas(const char* Text) {
  FILE* F = fopen(getenv("VYN_API_LOG"), "r");
  char Line[4096];
  int Found = 0;
  if (!F) return 0;
  while (!Found && fgets(Line, sizeof Line, F)) Found = strstr(Line, Text) != NULL;
  fclose(F);
  return Found;
}

/* A socket listening where the desktop program listens. */
static int ListenAsProgram(void) {
  struct sockaddr_un Addr;
  int Fd = socket(AF_UNIX, SOCK_STREAM, 0);
  memset(&Addr, 0, sizeof Addr);
  Addr.sun_family = AF_UNIX;
  snprintf(Addr.sun_path, sizeof Addr.sun_path, "%s/Ynd.Vyn.Program", getenv("XDG_RUNTIME_DIR"));
  unlink(Addr.sun_path);
  if (bind(Fd, (struct sockaddr*)&Addr, sizeof Addr) != 0 || listen(Fd, 4) != 0) {
    perror("listen");
    exit(2);
  }
  return Fd;
}

static void Frame(void) {
  BIND(ModelLoaded);
  BIND(FreeAll);
  BIND(ProgramInfo);
  BIND(LoadModelAnsi);
  BIND(CloseModel);
  BIND(SaveModel);
  BIND(InitTransient);
  BIND(GetOutputValuesArraySize);
  BIND(GetStStTableSize);
  BIND(GetOutputDataArray);
  BIND(ShowHideModel);
  char Name[VYN_API_INFO_TEXT_MAX + 1], Version[VYN_API_INFO_TEXT_MAX + 1];
  int32_t n = -7, Len = -7;
  size_t k;

  for (k = 0; k < sizeof Exports / sizeof Exports[0]; ++k) Bind(Exports[k]);
  /* The core inside stays hidden. */
  CHECK(dlsym(Lib, "_ZN3vyn10InitKernelEv") == NULL);

  /* Loaded while the desktop program ran: every function refuses, touching nothing. */
  CHECK(pProgramInfo(Name, Version) == 0);
  CHECK(pLoadModelAnsi("/nonexistent/model.xml", 0, 0) == 0);
  CHECK(LogHas("Vyn API cannot be used while Vyn.exe is running!"));
  /* Released and started again once the program has ended. */
  CHECK(pFreeAll() == 1);
  CHECK(pProgramInfo(Name, Version) == 1);
  CHECK(strlen(Name) > 0 && strlen(Version) > 0);

  /* Without a model. */
  CHECK(pModelLoaded(0, 0) == 0);
  CHECK(pCloseModel(0) == 0);
  CHECK(pSaveModel(0) == 0);
  CHECK(pShowHideModel(0) == 0);
  CHECK(pInitTransient(0, 0, 0, 0.0, 0.2) == 0);
  CHECK(pGetOutputValuesArraySize(&n) == 0 && n == -999);
  CHECK(pGetStStTableSize(&n, &Len) == 0 && n == 0 && Len == 0);
  {
    double* Out = vyn_array_new(3);
    CHECK(pGetOutputDataArray(Out) == 0);
    vyn_array_free(Out);
  }
  CHECK(LogHas("No Model loaded"));
  /* A file that cannot be opened: the call succeeds, no model is loaded. */
  CHECK(pLoadModelAnsi("/nonexistent/model.xml", 0, 0) == 1);
  CHECK(pModelLoaded(0, 0) == 0);
  CHECK(LogHas("/nonexistent/model.xml"));

  CHECK(pFreeAll() == 1);
  CHECK(pFreeAll() == 1);
}

/* FileName widened to UTF-16 (the test paths are ASCII). */
static void Widen(const char* FileName, uint16_t* Wide, size_t Size) {
  size_t i;
  for (i = 0; FileName[i] && i + 1 < Size; ++i) Wide[i] = (uint16_t)(unsigned char)FileName[i];
  Wide[i] = 0;
}

/* Copies the project file Model, and the maps/ folder beside it when there is one, into Folder;
 * Copy receives the copy's file name. */
static void CopyProject(const char* Model, const char* Folder, char* Copy, size_t Size) {
  char Command[4200], Dir[1024];
  const char* Base = strrchr(Model, '/');
  snprintf(Copy, Size, "%s/%s", Folder, Base ? Base + 1 : Model);
  snprintf(Dir, sizeof Dir, "%.*s", Base ? (int)(Base - Model) : 1, Base ? Model : ".");
  snprintf(Command, sizeof Command, "cp '%s' '%s' && if [ -d '%s/maps' ]; then cp -r '%s/maps' '%s/'; fi",
           Model, Copy, Dir, Dir, Folder);
  if (system(Command) != 0) exit(2);
}

static int RowNamesNoOutput(int32_t Row);

static void Run(const char* Model, int SaveFails) {
  BIND(ModelLoaded);
  BIND(FreeAll);
  BIND(LoadModel);
  BIND(ConfigureModel);
  BIND(CalculateDesignPoint);
  BIND(CalculateSteadyStatePoint);
  BIND(InitTransient);
  BIND(RunTransientStep);
  BIND(GetInputControlParameterArraySize);
  BIND(GetOutputDataParameterArraySize);
  BIND(GetInputControlParameterByIndex);
  BIND(SetInputControlArray);
  BIND(GetOutputDataArray);
  BIND(GetStStTableSize);
  BIND(GetStStTable);
  BIND(SaveModel);
  BIND(CloseModel);
  char Copy[1024];
  uint16_t Wide[1024];
  int32_t nIn = -1, nOut = -1, nLines = 0, LineLen = 0, i, j, Round;
  double *In, *Out;
  char InputName[VYN_API_INPUT_NAME_MAX + 1];

  /* The run saves: it works on a copy. */
  CopyProject(Model, getenv("XDG_RUNTIME_DIR"), Copy, sizeof Copy);
  Widen(Copy, Wide, sizeof Wide / sizeof Wide[0]);

  CHECK(pLoadModel(Wide, 0) == 1);
  CHECK(pModelLoaded(0, 1) == 1);
  CHECK(pConfigureModel() == 1);
  CHECK(pCalculateDesignPoint(1, 1, 1) == 1);
  CHECK(pCalculateSteadyStatePoint(0, 1) == 1);
  CHECK(pGetInputControlParameterArraySize(&nIn) == 1 && nIn >= 1);
  CHECK(pGetOutputDataParameterArraySize(&nOut) == 1 && nOut >= 1);
  if (nIn < 1 || nOut < 1) return;
  CHECK(pInitTransient(0, 0, 0, 0.0, 0.1) == 1);

  In = vyn_array_new(nIn);
  Out = vyn_array_new(nOut);
  for (i = 0; i < nIn; ++i) CHECK(pGetInputControlParameterByIndex(i + 1, InputName, &In[i]) == 1);
  for (Round = 0; Round < 10; ++Round) {
    if (Round == 5) /* a step of every input */
      for (i = 0; i < nIn; ++i) In[i] = In[i] != 0 ? In[i] * 1.05 : 0.5;
    CHECK(pSetInputControlArray(In) == 1);
    CHECK(pRunTransientStep(0, 0.1 * Round, 0.1) == 1);
    CHECK(pGetOutputDataArray(Out) == 1);
    printf("t = %.1f:", 0.1 * Round);
    for (j = 0; j < nOut; ++j) {
      /* (a row whose name the model does not output has no value) */
      CHECK(isfinite(Out[j]) || (isnan(Out[j]) && RowNamesNoOutput(j + 1)));
      printf(" %.10g", Out[j]);
    }
    printf("\n");
  }
  /* The blocks are the caller's: header untouched. */
  CHECK(vyn_array_header_of(In)->RefCount == -1 && vyn_array_header_of(In)->Length == nIn);
  CHECK(vyn_array_header_of(Out)->RefCount == -1 && vyn_array_header_of(Out)->Length == nOut);
  vyn_array_free(In);
  vyn_array_free(Out);

  CHECK(pGetStStTableSize(&nLines, &LineLen) == 1 && nLines >= 5 && LineLen > 1);
  if (nLines > 0 && LineLen > 0) {
    char** Lines = (char**)calloc((size_t)nLines, sizeof(char*));
    for (i = 0; i < nLines; ++i) Lines[i] = (char*)malloc((size_t)LineLen);
    CHECK(pGetStStTable(Lines, nLines, LineLen) == 1);
    for (i = 0; i < nLines; ++i) {
      CHECK(strlen(Lines[i]) < (size_t)LineLen);
      printf("%s\n", Lines[i]);
      free(Lines[i]);
    }
    free(Lines);
  }

  CHECK(pSaveModel(0) == (SaveFails ? 0 : 1));
  CHECK(pCloseModel(1) == 1);
  CHECK(pModelLoaded(0, 0) == 0);
  CHECK(pFreeAll() == 1);
  CHECK(pFreeAll() == 1);
}

/* The ARP4868 interface: a session on a copy of MODEL in the runtime folder (the working folder,
 * so the call log names no absolute path), its call log compared with GOLDEN byte for byte. */
static void Arp4868(const char* Model, const char* Golden, const char* Runtime) {
  BIND(d4868initProg);
  BIND(d4868defineDataList);
  BIND(d4868setDataListD);
  BIND(d4868setD);
  BIND(d4868getDataListD);
  BIND(d4868getDataListI);
  BIND(d4868evalFunctionI);
  BIND(d4868evalFunctionS);
  BIND(d4868getErrorMsg);
  BIND(d4868terminate);
  BIND(ConfigureModel);
  BIND(CalculateDesignPoint);
  BIND(CalculateSteadyStatePoint);
  BIND(GetOutputValuesArraySize);
  BIND(GetOutputValues);
  BIND(GetOutputNames);
  char Command[2300];
  const char* Names[] = {"y_lag", "u_lag", "gone"};
  char* Argv[] = {"-createlog", "calls", "-loadmodel", "lag.vyntest"};
  int32_t IdD = 0, IdI = 0, IdX = 7, Count = 0, Nr = 0, Iv[3];
  double In[1] = {0.5}, Dv[3], *All;
  char Text[101], Msg[6];
  snprintf(Command, sizeof Command, "cp '%s' '%s/lag.vyntest'", Model, Runtime);
  CHECK(system(Command) == 0);
  CHECK(chdir(Runtime) == 0);
  CHECK(pd4868initProg(4, Argv) == 0);
  CHECK(pd4868defineDataList((char**)Names, 3, "d", &IdD) == 0 && IdD == 1000);
  CHECK(pd4868defineDataList((char**)Names, 3, "I", &IdI) == 0 && IdI == 1001);
  CHECK(pd4868defineDataList((char**)Names, 3, "X", &IdX) == -302 && IdX == 0);
  CHECK(pd4868getErrorMsg(Msg, 6) == 0 && strcmp(Msg, "Error") == 0);
  CHECK(pd4868setDataListD(999, 1, In) == 0);
  CHECK(pd4868setD("Lag1.u", 1.5) == 0);
  CHECK(pd4868setD("u", 0.5) == 0);
  CHECK(pConfigureModel() == 1);
  CHECK(pCalculateDesignPoint(1, 1, 1) == 1);
  CHECK(pCalculateSteadyStatePoint(0, 1) == 1);
  CHECK(pd4868getDataListD(IdD, 3, Dv) == 0);
  CHECK(pd4868getDataListI(IdI, 3, Iv) == 0);
  CHECK(Dv[1] == 0.5 && Iv[1] == 0 && Dv[2] == -999.0 && Iv[2] == -999);
  CHECK(pGetOutputValuesArraySize(&Count) == 1 && Count > 0);
  All = vyn_array_new(Count);
  CHECK(All && pGetOutputValues(All) == 1);
  {
    /* The list holds the same numbers as the plain export. */
    char** Out = calloc((size_t)Count, sizeof(char*));
    int k, Matched = 0;
    for (k = 0; k < Count; ++k) Out[k] = calloc(VYN_API_TEXT_MAX + 1, 1);
    CHECK(pGetOutputNames(Out, Count) == 1);
    for (k = 0; k < Count; ++k) {
      if (strcmp(Out[k], "y_lag") == 0) Matched += All[k] == Dv[0];
      if (strcmp(Out[k], "u_lag") == 0) Matched += All[k] == Dv[1];
      free(Out[k]);
    }
    free(Out);
    CHECK(Matched == 2);
  }
  vyn_array_free(All);
  CHECK(pd4868evalFunctionI("ExecFunction VYNGetNrOfComponents", &Nr) == 0 && Nr == 3);
  CHECK(pd4868evalFunctionS("ExecFunction GetStStTable 100 noHeader", Text, sizeof Text) == 0);
  CHECK(strlen(Text) <= 100 && strlen(Text) > 0);
  /* Without the title and date lines: the text starts with the column titles. */
  CHECK(strstr(Text, "OUTPUT TABLE") == NULL && Text[0] != '=');
  CHECK(pd4868terminate() == 0);
  CHECK(pd4868terminate() == 0);
  snprintf(Command, sizeof Command, "cmp '%s' '%s/calls.log'", Golden, Runtime);
  CHECK(system(Command) == 0);
}

/* The example turbojet: opened by a name relative to the working folder, which then changes (its
 * maps must still be found beside the project), driven through the ARP4868 interface. */
static void Turbojet(const char* Model, const char* Runtime) {
  BIND(d4868initProg);
  BIND(d4868defineDataList);
  BIND(d4868getDataListD);
  BIND(d4868setD);
  BIND(d4868run);
  BIND(d4868getUnits);
  BIND(d4868terminate);
  BIND(CalculateDesignPoint);
  enum { FN, FG, RD, WF, W, OPR, TSFC, N };
  const char* Names[N] = {"FN", "FG", "RD", "WF", "W", "OPR", "TSFC"};
  char Copy[1024], Project[1100], Elsewhere[1100];
  char* Argv[] = {"-loadmodel", Project};
  int32_t Id = 0;
  double Dp[N], Od[N], Newton = 0;
  char Unit[16];
  /* ISA sea level: speed of sound 340.294 m/s. */
  const double Mach = 0.3, a0 = 340.294;
  snprintf(Project, sizeof Project, "%s/project", Runtime);
  snprintf(Elsewhere, sizeof Elsewhere, "%s/elsewhere", Runtime);
  if (mkdir(Project, 0700) != 0 || mkdir(Elsewhere, 0700) != 0) exit(2);
  CopyProject(Model, Project, Copy, sizeof Copy);
  CHECK(chdir(Runtime) == 0);
  snprintf(Project, sizeof Project, "project/%s", strrchr(Copy, '/') + 1);
  CHECK(pd4868initProg(2, Argv) == 0);
  CHECK(chdir(Elsewhere) == 0);

  CHECK(pd4868defineDataList((char**)Names, N, "D", &Id) == 0 && Id == 1000);
  /* The design point the example states: sea level static, 20 kg/s of air, 0.42 kg/s of fuel,
   * a compressor pressure ratio of 8 behind an inlet without loss. */
  CHECK(pCalculateDesignPoint(0, 0, 1) == 1);
  CHECK(pd4868getDataListD(Id, N, Dp) == 0);
  printf("design point:     FN %.6g  FG %.6g  RD %.6g  WF %.6g  W %.6g  OPR %.6g\n", Dp[FN],
         Dp[FG], Dp[RD], Dp[WF], Dp[W], Dp[OPR]);
  CHECK(fabs(Dp[W] - 20) < 1e-9 * 20);
  CHECK(fabs(Dp[WF] - 0.42) < 1e-9);
  CHECK(fabs(Dp[OPR] - 8) < 1e-6 * 8);
  CHECK(Dp[RD] == 0 && Dp[FN] == Dp[FG] && Dp[FN] > 0);
  /* Forces in the unit the model outputs them. */
  CHECK(pd4868getUnits("RD", Unit, sizeof Unit) == 0);
  Newton = strcmp(Unit, "[kN]") == 0 || strcmp(Unit, "kN") == 0 ? 1000
           : strcmp(Unit, "[N]") == 0 || strcmp(Unit, "N") == 0 ? 1 : 0;
  CHECK(Newton > 0);

  /* Off design at Mach 0.3, the input set by its name: the ram drag is the air's momentum at the
   * flight speed, W M a0, and the net thrust what is left of the gross thrust. */
  CHECK(pd4868setD("AmbientConditions.Mach", Mach) == 0);
  CHECK(pd4868run() == 0);
  CHECK(pd4868getDataListD(Id, N, Od) == 0);
  printf("off design M %.1f: FN %.6g  FG %.6g  RD %.6g  WF %.6g  W %.6g  OPR %.6g\n", Mach,
         Od[FN], Od[FG], Od[RD], Od[WF], Od[W], Od[OPR]);
  CHECK(fabs(Od[RD] * Newton - Od[W] * Mach * a0) < 2e-3 * Od[RD] * Newton);
  CHECK(fabs(Od[FN] - (Od[FG] - Od[RD])) < 1e-9 * Od[FG]);
  CHECK(fabs(Od[WF] - 0.32) < 1e-9); /* the fuel control holds the case's part-power fuel flow */
  CHECK(Od[FN] < Dp[FN]);
  /* The specific fuel consumption is the fuel flow per net thrust at both points (in whatever
   * units: the factor is the same). */
  CHECK(fabs(Od[TSFC] * Od[FN] / Od[WF] - Dp[TSFC] * Dp[FN] / Dp[WF]) <
        1e-9 * Dp[TSFC] * Dp[FN] / Dp[WF]);

  /* Mach 30 cannot be solved: the run is an error that says why, and the list holds no values
   * of the diverged iteration; a point that can be solved has them again. */
  {
    BIND(d4868getErrorMsg);
    BIND(RunModel);
    BIND(GetOutputValuesArraySize);
    BIND(GetOutputValues);
    char Msg[512] = "";
    double Bad[N];
    int32_t Count = 0, k;
    CHECK(pd4868setD("AmbientConditions.Mach", 30) == 0);
    CHECK(pd4868run() == -1903);
    CHECK(pd4868getErrorMsg(Msg, sizeof Msg) == 0);
    printf("Mach 30: %s\n", Msg);
    CHECK(strncmp(Msg, "Error -1903: The calculation failed", 35) == 0);
    CHECK(pd4868getDataListD(Id, N, Bad) == 507);
    for (k = 0; k < N; ++k) CHECK(isnan(Bad[k]));
    CHECK(pRunModel(0, 0, 0, 0) == 0);
    CHECK(pGetOutputValuesArraySize(&Count) == 1 && Count > 0);
    if (Count > 0) {
      double* All = vyn_array_new(Count);
      CHECK(pGetOutputValues(All) == 1);
      for (k = 0; k < Count; ++k) CHECK(isnan(All[k]));
      vyn_array_free(All);
    }
    CHECK(pd4868setD("AmbientConditions.Mach", Mach) == 0);
    CHECK(pd4868run() == 0);
    CHECK(pd4868getDataListD(Id, N, Bad) == 0);
    CHECK(fabs(Bad[FN] - Od[FN]) < 1e-6 * Od[FN]);
  }
  CHECK(pd4868terminate() == 0);
  CHECK(chdir(Runtime) == 0);
}

/* The output Name of the model's output array Values (Count values); NaN when there is none. */
static double OutputNamed(char** Names, const double* Values, int32_t Count, const char* Name) {
  int32_t k;
  for (k = 0; k < Count; ++k)
    if (strcmp(Names[k], Name) == 0) return Values[k];
  return NAN;
}

/* An example project through the plain exports, as a program runs it: loaded, configured, and
 * run as it opens (no case chosen by the caller). */
static void Example(const char* Model) {
  BIND(LoadModelAnsi);
  BIND(ModelLoaded);
  BIND(ConfigureModel);
  BIND(RunModel);
  BIND(GetOutputValuesArraySize);
  BIND(GetOutputValues);
  BIND(GetOutputNames);
  BIND(GetInputControlParameterArraySize);
  BIND(GetInputControlParameterByIndex);
  BIND(SetInputControlParameterByIndex);
  BIND(CloseModel);
  BIND(FreeAll);
  char Copy[1024], InputName[VYN_API_INPUT_NAME_MAX + 1], **Names;
  int32_t Count = 0, nIn = 0, k;
  double *Values, *Failed, Input = 0;
  /* What every example outputs: the fuel flow and the first spool's speed, and its thrust or
   * shaft power. */
  const char* Main[] = {"WF", "N1"};

  CopyProject(Model, getenv("XDG_RUNTIME_DIR"), Copy, sizeof Copy);
  CHECK(pLoadModelAnsi(Copy, 0, 0) == 1);
  CHECK(pModelLoaded(0, 1) == 1);
  CHECK(pConfigureModel() == 1);
  CHECK(pRunModel(0, 0, 0, 0) == 1);
  CHECK(!LogHas("Please select Case type first!"));
  CHECK(pGetOutputValuesArraySize(&Count) == 1 && Count > 0);
  if (Count <= 0) return;
  Values = vyn_array_new(Count);
  Failed = vyn_array_new(Count);
  Names = (char**)calloc((size_t)Count, sizeof(char*));
  for (k = 0; k < Count; ++k) Names[k] = (char*)calloc(VYN_API_TEXT_MAX + 1, 1);
  CHECK(pGetOutputValues(Values) == 1);
  CHECK(pGetOutputNames(Names, Count) == 1);
  for (k = 0; k < 2; ++k) {
    const double V = OutputNamed(Names, Values, Count, Main[k]);
    printf("%s: %s = %.6g\n", Model, Main[k], V);
    CHECK(isfinite(V) && V > 0);
  }
  {
    const double Fn = OutputNamed(Names, Values, Count, "FN");
    const double Pw = OutputNamed(Names, Values, Count, "PWshaft");
    CHECK((isfinite(Fn) && Fn > 0) || (isfinite(Pw) && Pw > 0));
  }

  /* A flight Mach number of 30 as the first API input cannot be solved: the run says so and no
   * output is a value; the input's own value runs to the same point again. */
  if (pGetInputControlParameterArraySize(&nIn) == 1 && nIn >= 1 &&
      pGetInputControlParameterByIndex(1, InputName, &Input) == 1 && strstr(InputName, "Mach")) {
    CHECK(pSetInputControlParameterByIndex(1, 30) == 1);
    CHECK(pRunModel(0, 0, 0, 0) == 0);
    CHECK(pGetOutputValues(Failed) == 1);
    for (k = 0; k < Count; ++k) CHECK(isnan(Failed[k]));
    CHECK(pSetInputControlParameterByIndex(1, Input) == 1);
    CHECK(pRunModel(0, 0, 0, 0) == 1);
    CHECK(pGetOutputValues(Failed) == 1);
    for (k = 0; k < 2; ++k) {
      const double V = OutputNamed(Names, Values, Count, Main[k]);
      CHECK(fabs(OutputNamed(Names, Failed, Count, Main[k]) - V) < 1e-6 * fabs(V));
    }
  }
  for (k = 0; k < Count; ++k) free(Names[k]);
  free(Names);
  vyn_array_free(Values);
  vyn_array_free(Failed);
  CHECK(pCloseModel(1) == 1);
  CHECK(pFreeAll() == 1);
}

/* The index of the output Name in the model's output arrays; -1 when there is none. */
static int OutputIndex(const char* Name) {
  BIND(GetOutputValuesArraySize);
  BIND(GetOutputNames);
  int32_t Count = 0, k, Found = -1;
  char** Names;
  if (!pGetOutputValuesArraySize(&Count) || Count <= 0) return -1;
  Names = calloc((size_t)Count, sizeof(char*));
  for (k = 0; k < Count; ++k) Names[k] = calloc(VYN_API_TEXT_MAX + 1, 1);
  if (pGetOutputNames(Names, Count))
    for (k = 0; k < Count && Found < 0; ++k)
      if (strcmp(Names[k], Name) == 0) Found = k;
  for (k = 0; k < Count; ++k) free(Names[k]);
  free(Names);
  return Found;
}

/* Whether output row Row of the interface component is enabled and names no output of the
 * model. */
static int RowNamesNoOutput(int32_t Row) {
  BIND(GetOutputDataListSize);
  BIND(GetOutputDataList);
  int32_t Count = 0, Longest = 0, k, NoOutput = 0;
  char **Names, **Units;
  double* Values;
  int32_t* Rows;
  if (!pGetOutputDataListSize(&Count, &Longest) || Count <= 0) return 0;
  Names = calloc((size_t)Count, sizeof(char*));
  Units = calloc((size_t)Count, sizeof(char*));
  Values = calloc((size_t)Count, sizeof(double));
  Rows = calloc((size_t)Count, sizeof(int32_t));
  for (k = 0; k < Count; ++k) {
    Names[k] = calloc(VYN_API_TEXT_MAX + 1, 1);
    Units[k] = calloc(VYN_API_TEXT_MAX + 1, 1);
  }
  if (pGetOutputDataList(Names, Values, Units, Rows, Count))
    for (k = 0; k < Count; ++k)
      if (Rows[k] == Row) NoOutput = OutputIndex(Names[k]) < 0;
  for (k = 0; k < Count; ++k) {
    free(Names[k]);
    free(Units[k]);
  }
  free(Names);
  free(Units);
  free(Values);
  free(Rows);
  return NoOutput;
}

/* The model's output Name (index I) as GetOutputValues hands it out. */
static double OutputValue(int I) {
  BIND(GetOutputValuesArraySize);
  BIND(GetOutputValues);
  int32_t Count = 0;
  double V = -12345, *All;
  if (I < 0 || !pGetOutputValuesArraySize(&Count) || I >= Count) return V;
  All = vyn_array_new(Count);
  if (pGetOutputValues(All)) V = All[I];
  vyn_array_free(All);
  return V;
}

/* Whether every output value and every value of the interface component reads NaN. */
static int NoValuesAnywhere(int32_t ListId, int32_t ListSize) {
  BIND(GetOutputValuesArraySize);
  BIND(GetOutputValues);
  BIND(GetOutputDataParameterArraySize);
  BIND(GetOutputDataArray);
  BIND(d4868getD);
  BIND(d4868getDataListD);
  int32_t Count = 0, Rows = 0, k;
  int NaN = 1;
  double Fn = 0, List[16], *All, *Out;
  if (!pGetOutputValuesArraySize(&Count) || Count <= 0 || !pGetOutputDataParameterArraySize(&Rows) ||
      Rows <= 0 || ListSize > 16)
    return 0;
  All = vyn_array_new(Count);
  Out = vyn_array_new(Rows);
  NaN = pGetOutputValues(All) == 1 && pGetOutputDataArray(Out) == 1;
  for (k = 0; NaN && k < Count; ++k) NaN = isnan(All[k]);
  for (k = 0; NaN && k < Rows; ++k) NaN = isnan(Out[k]);
  NaN = NaN && pd4868getD("FN", &Fn) == 904 && isnan(Fn);
  NaN = NaN && pd4868getDataListD(ListId, ListSize, List) == 507;
  for (k = 0; NaN && k < ListSize; ++k) NaN = isnan(List[k]);
  vyn_array_free(All);
  vyn_array_free(Out);
  return NaN;
}

/* The example turbojet where points fail, as a host program meets it: what each call answers. */
static void TurbojetFailures(const char* Model, const char* Runtime) {
  BIND(d4868initProg);
  BIND(d4868loadModel);
  BIND(d4868getErrorMsg);
  BIND(d4868defineDataList);
  BIND(d4868setD);
  BIND(d4868terminate);
  BIND(ModelLoaded);
  BIND(ConfigureModel);
  BIND(CalculateDesignPoint);
  BIND(CalculateSteadyStatePoint);
  BIND(SetTransientTimes);
  BIND(InitTransient);
  BIND(RunTransientStep);
  const char* ListNames[] = {"FN", "W", "WF"};
  char Copy[1024], NotXml[1100], Msg[1024];
  int32_t Id = 0, k;
  int N1;
  double Start, Before, After;
  FILE* F;
  CopyProject(Model, Runtime, Copy, sizeof Copy);
  snprintf(NotXml, sizeof NotXml, "%s/notxml.xml", Runtime);
  F = fopen(NotXml, "w");
  if (!F) exit(2);
  fputs("this is no project\n", F);
  fclose(F);
  CHECK(pd4868initProg(0, NULL) == 0);

  /* Loads of nothing: an error with its reason (a device is not read: /dev/zero never ends). */
  {
    struct {
      const char* Args[2];
      int32_t Status;
      const char* Said;
    } Loads[] = {
        {{"-filename", "/nonexistent/engine.xml"}, -97202, "not found"},
        {{"-filename", "/dev/zero"}, -97202, "is no regular file"},
        {{"-filename", NotXml}, -97202, "notxml.xml"},
        {{"-filename", ""}, -97202, "no file name"},
        {{"-file", Copy}, -97203, "Unknown option \"-file\""},
    };
    for (k = 0; k < (int32_t)(sizeof Loads / sizeof Loads[0]); ++k) {
      char* Argv[2] = {(char*)Loads[k].Args[0], (char*)Loads[k].Args[1]};
      const int32_t Status = pd4868loadModel(2, Argv);
      Msg[0] = 0;
      CHECK(pd4868getErrorMsg(Msg, sizeof Msg) == 0);
      printf("load %s %s: %d %s\n", Argv[0], Argv[1], Status, Msg);
      CHECK(Status == Loads[k].Status);
      CHECK(strstr(Msg, Loads[k].Said) != NULL);
      CHECK(strncmp(Msg, "-a.20", 5) == 0);
      CHECK(pModelLoaded(0, 0) == 0);
    }
  }
  {
    char* Argv[2] = {"-filename", Copy};
    CHECK(pd4868loadModel(2, Argv) == 0);
  }
  CHECK(pModelLoaded(0, 0) == 1);
  CHECK(pd4868defineDataList((char**)ListNames, 3, "D", &Id) == 0);

  /* Loaded, nothing calculated yet: no values, not zeros. */
  CHECK(NoValuesAnywhere(Id, 3));
  CHECK(pConfigureModel() == 1);
  CHECK(pCalculateDesignPoint(0, 0, 1) == 1);
  CHECK(!NoValuesAnywhere(Id, 3));
  /* What a station of the design point has: its specific heat; density and viscosity where its
   * static conditions are calculated, NaN where they are not; never 0. */
  {
    const char* Station[] = {"Cp3", "Cp4", "Cp5", "Cp41", "Rho1", "Rho2", "Rho3", "Rho4", "Rho5",
                             "Mu1", "Mu2", "Mu3", "Mu4", "Mu5", "HS8"};
    for (k = 0; k < (int32_t)(sizeof Station / sizeof Station[0]); ++k) {
      const int I = OutputIndex(Station[k]);
      const double V = OutputValue(I);
      printf("design point %s = %g\n", Station[k], V);
      CHECK(I >= 0);
      CHECK(V != 0);
      if (Station[k][0] == 'C') CHECK(isfinite(V) && V > 900 && V < 1400); /* J/(kg K) */
    }
  }

  /* A transient cannot start from a point that did not converge. */
  CHECK(pd4868setD("AmbientConditions.Mach", 30) == 0);
  CHECK(pCalculateSteadyStatePoint(0, 0) == 0);
  CHECK(NoValuesAnywhere(Id, 3));
  CHECK(pInitTransient(0, 0, 0, 0.0, 0.1) == 0);
  CHECK(NoValuesAnywhere(Id, 3));
  CHECK(LogHas("InitTransient: The calculation failed"));

  /* Failed steps move nothing: at constant fuel flow and flight speed the engine stays at the
   * steady state it started from, before and after two steps that fail. */
  N1 = OutputIndex("N1");
  CHECK(N1 >= 0);
  CHECK(pd4868setD("AmbientConditions.Mach", 0.3) == 0);
  CHECK(pCalculateSteadyStatePoint(0, 0) == 1);
  Start = OutputValue(N1);
  printf("steady state at Mach 0.3: N1 %.6g\n", Start);
  /* A start beyond the end of transients is refused, and changes nothing: the steady state stays
   * readable and the next start with sound times starts from it. */
  CHECK(pSetTransientTimes(0, 5.0) == 1);
  CHECK(pInitTransient(0, 0, 0, 10.0, 0.1) == 0);
  CHECK(LogHas("exceeds end time"));
  CHECK(OutputValue(N1) == Start);
  CHECK(pInitTransient(0, 0, 0, 0.0, 0.1) == 1);
  for (k = 0; k < 3; ++k) CHECK(pRunTransientStep(0, 0.1 * k, 0.1) == 1);
  Before = OutputValue(N1);
  CHECK(fabs(Before - Start) < 1e-3 * Start);
  CHECK(pd4868setD("AmbientConditions.Mach", 30) == 0);
  for (k = 3; k < 5; ++k) {
    CHECK(pRunTransientStep(0, 0.1 * k, 0.1) == 0);
    CHECK(NoValuesAnywhere(Id, 3));
  }
  CHECK(pd4868setD("AmbientConditions.Mach", 0.3) == 0);
  for (k = 5; k < 8; ++k) {
    CHECK(pRunTransientStep(0, 0.1 * k, 0.1) == 1);
    After = OutputValue(N1);
    printf("t = %.1f after the failed steps: N1 %.6g\n", 0.1 * k, After);
    CHECK(fabs(After - Start) < 1e-3 * Start);
  }
  CHECK(pd4868terminate() == 0);
}

/* ---- what a host reads: the value of the point it asked for, or no number ---------------------- */

static int LogCount(const char* Text) {
  FILE* F = fopen(getenv("VYN_API_LOG"), "r");
  char Line[4096];
  int n = 0;
  if (!F) return 0;
  while (fgets(Line, sizeof Line, F)) n += strstr(Line, Text) != NULL;
  fclose(F);
  return n;
}

/* The getters of a read, each into a variable that holds garbage before the call. */
enum TGetter {
  GetD, GetF, GetI, ListD, ListF, ListI, EvalI, EvalF, EvalD, EvalS, EntryD, EntryI, ArraySize,
  ValidName, Units, PlainRowValue, PlainRowScaled, PlainInput, PlainOutputCount, PlainOutputs
};
/* What the variable must hold after the call: no number (NaN, -999 for integers, an empty text),
 * the stated -999 of the interface, or the point's value. */
enum TExpect { NoNumber, Minus999, PointValue };

typedef struct {
  enum TGetter Getter;
  const char* Arg; /* name, command, names of a list ("FN,WF") or row ("1") */
  int32_t Status;  /* the answer (ARP4868 status, or the plain export's 0/1) */
  enum TExpect Expect;
} TRead;

/* d4868getD of Name (the value a list must hold). */
static double PointValueOf(const char* Name) {
  BIND(d4868getD);
  double V = NAN;
  return pd4868getD(Name, &V) == 0 ? V : NAN;
}

/* Carries out Read; Got receives the value as a double (a text: its length, NaN when empty). */
static int32_t DoRead(const TRead* Read, double* Got, double* Want) {
  BIND(d4868getD);
  BIND(d4868getF);
  BIND(d4868getI);
  BIND(d4868defineDataList);
  BIND(d4868getDataListD);
  BIND(d4868getDataListF);
  BIND(d4868getDataListI);
  BIND(d4868evalFunctionI);
  BIND(d4868evalFunctionF);
  BIND(d4868evalFunctionD);
  BIND(d4868evalFunctionS);
  BIND(d4868getD1Dentry);
  BIND(d4868getI1Dentry);
  BIND(d4868getArraySize1D);
  BIND(d4868isValidParamName);
  BIND(d4868getUnits);
  BIND(GetOutputDataParameterValueByIndex);
  BIND(GetInputControlParameterByIndex);
  BIND(GetOutputValuesArraySize);
  BIND(GetOutputValues);
  double D = 2.4e232, Dv[2] = {2.4e232, 2.4e232};
  float F = 2.4e32f, Fv[2] = {2.4e32f, 2.4e32f};
  int32_t I = 123456789, Iv[2] = {123456789, 123456789}, Id = 0, Status = 0;
  char S[64], Copy[64], *Names[2], Name[VYN_API_INPUT_NAME_MAX + 1];
  memset(S, 'x', sizeof S);
  *Want = NAN;
  switch (Read->Getter) {
    case GetD: Status = pd4868getD(Read->Arg, &D); *Got = D; break;
    case GetF: Status = pd4868getF(Read->Arg, &F); *Got = F; break;
    case GetI: Status = pd4868getI(Read->Arg, &I); *Got = I; break;
    case ListD: case ListF: case ListI: {
      /* A list of two names defined now and read at once. */
      snprintf(Copy, sizeof Copy, "%s", Read->Arg);
      Names[0] = strtok(Copy, ",");
      Names[1] = strtok(NULL, ",");
      /* (read also when no list was defined: the answer is then the definition's) */
      if (Read->Getter == ListD) {
        Status = pd4868defineDataList(Names, 2, "D", &Id);
        I = pd4868getDataListD(Id, 2, Dv);
        *Got = Dv[0] + Dv[1];
      } else if (Read->Getter == ListF) {
        Status = pd4868defineDataList(Names, 2, "F", &Id);
        I = pd4868getDataListF(Id, 2, Fv);
        *Got = (double)Fv[0] + Fv[1];
      } else {
        Status = pd4868defineDataList(Names, 2, "I", &Id);
        I = pd4868getDataListI(Id, 2, Iv);
        *Got = Iv[0] == -999 && Iv[1] == -999 ? -999 : (double)Iv[0] + Iv[1];
      }
      if (Status == 0) Status = I;
      /* Both values of the point (as the list's type holds them). */
      if (Read->Getter == ListD) *Want = PointValueOf(Names[0]) + PointValueOf(Names[1]);
      if (Read->Getter == ListF)
        *Want = (double)(float)PointValueOf(Names[0]) + (float)PointValueOf(Names[1]);
      if (Read->Getter == ListI)
        *Want = (double)lrint(PointValueOf(Names[0])) + lrint(PointValueOf(Names[1]));
      break;
    }
    case EvalI: Status = pd4868evalFunctionI(Read->Arg, &I); *Got = I; break;
    case EvalF: Status = pd4868evalFunctionF(Read->Arg, &F); *Got = F; break;
    case EvalD: Status = pd4868evalFunctionD(Read->Arg, &D); *Got = D; break;
    case EvalS:
      Status = pd4868evalFunctionS(Read->Arg, S, sizeof S);
      *Got = memchr(S, 0, sizeof S) && S[0] ? (double)strlen(S) : NAN;
      break;
    case EntryD: Status = pd4868getD1Dentry(Read->Arg, 0, &D); *Got = D; break;
    case EntryI: Status = pd4868getI1Dentry(Read->Arg, 0, &I); *Got = I; break;
    case ArraySize: Status = pd4868getArraySize1D(Read->Arg, &I); *Got = I; break;
    case ValidName: Status = pd4868isValidParamName(Read->Arg, &I); *Got = I == 0 ? -999 : I; break;
    case Units:
      Status = pd4868getUnits(Read->Arg, S, sizeof S);
      *Got = memchr(S, 0, sizeof S) && strcmp(S, "UNDEF") == 0 ? -999 : NAN;
      break;
    case PlainRowValue: case PlainRowScaled:
      Status = pGetOutputDataParameterValueByIndex(atoi(Read->Arg), &D, Read->Getter == PlainRowScaled);
      *Got = D;
      break;
    case PlainInput:
      Status = pGetInputControlParameterByIndex(atoi(Read->Arg), Name, &D);
      *Got = D;
      break;
    case PlainOutputCount: Status = pGetOutputValuesArraySize(&I); *Got = I; break;
    case PlainOutputs: {
      double* All = vyn_array_new(3);
      Status = pGetOutputValues(All);
      *Got = isnan(All[0]) && isnan(All[1]) && isnan(All[2]) ? NAN : 0;
      vyn_array_free(All);
      break;
    }
  }
  return Status;
}

static int Integer(enum TGetter G) {
  return G == GetI || G == ListI || G == EvalI || G == EntryI || G == ArraySize || G == ValidName ||
         G == PlainOutputCount;
}

static void CheckReads(const char* Stage, const TRead* Reads, size_t Count) {
  size_t k;
  for (k = 0; k < Count; ++k) {
    const TRead* R = &Reads[k];
    double Got = 0, Want = NAN;
    const int32_t Status = DoRead(R, &Got, &Want);
    int Ok = Status == R->Status;
    if (R->Expect == NoNumber) Ok = Ok && (Integer(R->Getter) ? Got == -999 : isnan(Got));
    if (R->Expect == Minus999) Ok = Ok && Got == -999;
    if (R->Expect == PointValue)
      Ok = Ok && isfinite(Got) && (isnan(Want) || fabs(Got - Want) <= 1e-12 * fabs(Want));
    if (!Ok) {
      fprintf(stderr, "%s: read %d (%s): status %d (expected %d), value %.10g (expected %s %.10g)\n",
              Stage, (int)R->Getter, R->Arg, Status, R->Status, Got,
              R->Expect == NoNumber ? "no number" : R->Expect == Minus999 ? "-999" : "the point's",
              Want);
      ++Failures;
    }
  }
}
#define CHECK_READS(Stage, Reads) CheckReads(Stage, Reads, sizeof Reads / sizeof Reads[0])

/* Evaluations, data lists and getters of the example turbojet before the library is initialised,
 * without a model, with a model but no point, and after a converged run. */
static void TurbojetReads(const char* Model, const char* Runtime) {
  BIND(d4868initProg);
  BIND(d4868loadModel);
  BIND(d4868parseString);
  BIND(d4868setD);
  BIND(d4868run);
  BIND(d4868terminate);
  char Copy[1024];
  char* Load[2] = {"-filename", Copy};
  static const TRead BeforeInit[] = {
      {GetD, "FN", -901, NoNumber},
      {GetI, "WF", -901, NoNumber},
      {ListD, "FN,WF", -301, NoNumber},
      {EvalI, "ExecFunction VYNGetNrOfComponents", -97901, NoNumber},
      {EvalS, "ExecFunction VYNGetComponentNames", -97901, NoNumber},
      {EntryD, "FN", -1101, NoNumber},
      {ArraySize, "FN", -401, Minus999},
      {Units, "FN", -1301, NoNumber},
  };
  static const TRead NoModel[] = {
      {GetD, "FN", -902, NoNumber},
      {GetF, "FN", -902, NoNumber},
      {GetI, "FN", -902, NoNumber},
      {ListD, "FN,WF", -303, NoNumber},
      {EntryD, "FN", 1101, Minus999},
      {EntryI, "FN", 1101, Minus999},
      {ArraySize, "FN", 0, Minus999},
      {ValidName, "FN", -1502, Minus999},
      {Units, "FN", 0, Minus999}, /* no name is an output: "UNDEF" */
      {PlainRowValue, "1", 0, NoNumber},
      {PlainInput, "1", 0, NoNumber},
      {PlainOutputCount, "", 0, NoNumber},
      {PlainOutputs, "", 0, NoNumber},
  };
  static const TRead NoPoint[] = {
      {GetD, "FN", 904, NoNumber},
      {GetD, "NoSuchOutput", 903, Minus999},
      {ListD, "FN,WF", 507, NoNumber},
      {ListI, "FN,WF", 507, NoNumber},
      /* Commands that fail answer their own status; results of another kind are errors. */
      {EvalI, "ExecFunction NoSuchFunction", -1804, NoNumber},
      {EvalD, "ExecFunction NoSuchFunction", -1804, NoNumber},
      {EvalS, "ExecFunction NoSuchFunction", -1804, NoNumber},
      {EvalI, "Run VYNGetNrOfComponents", -1805, NoNumber},
      {EvalF, "ExecFunction", -1803, NoNumber},
      {EvalI, "ExecProcedure __dummy_procedure1__", -97902, NoNumber},
      {EvalD, "ExecFunction VYNGetNrOfComponents", -97903, NoNumber},
      {EvalF, "ExecFunction VYNGetNrOfComponents", -97903, NoNumber},
      {EvalS, "ExecFunction VYNGetNrOfComponents", -97903, NoNumber},
      {EvalI, "ExecFunction VYNGetComponentNames", -97903, NoNumber},
      {EvalI, "ExecFunction VYNGetNrOfComponents", 0, PointValue},
      {EvalS, "ExecFunction VYNGetComponentNames", 0, PointValue},
      {PlainRowValue, "99", 0, NoNumber},
      {PlainRowScaled, "1", 1, NoNumber}, /* no point: its value is none */
  };
  /* After a converged run: lists defined now hold the point's values at once. */
  static const TRead Converged[] = {
      {GetD, "FN", 0, PointValue},
      {ListD, "FN,WF", 0, PointValue},
      {ListF, "FN,W", 0, PointValue},
      {ListI, "OPR,W", 0, PointValue},
      {PlainRowValue, "1", 1, PointValue},
  };
  /* After a point that failed: lists defined now have no values either. */
  static const TRead Failed[] = {
      {GetD, "FN", 904, NoNumber},
      {ListD, "FN,WF", 507, NoNumber},
      {ListI, "OPR,W", 507, NoNumber},
      {PlainRowValue, "1", 1, NoNumber},
  };

  CopyProject(Model, Runtime, Copy, sizeof Copy);
  CHECK_READS("before d4868initProg", BeforeInit);
  CHECK(pd4868initProg(0, NULL) == 0);
  CHECK_READS("no model", NoModel);
  CHECK(pd4868loadModel(2, Load) == 0);
  CHECK_READS("no point", NoPoint);
  CHECK(pd4868parseString("ExecFunction NoSuchFunction") == -1804);
  CHECK(pd4868run() == 0);
  CHECK_READS("converged", Converged);
  CHECK(pd4868setD("AmbientConditions.Mach", 30) == 0);
  CHECK(pd4868run() == -1903);
  CHECK_READS("failed", Failed);
  CHECK(pd4868terminate() == 0);
}

/* The output rows of the example's API interface component: unit and scale of each from the model
 * before the first point of a run, also where the project stored none, and no value scaled by a
 * scale that is none. A transient does not start from a steady state that failed before its
 * iteration. */
static void TurbojetScalesAndTransient(const char* Model, const char* Runtime) {
  BIND(LoadModelAnsi);
  BIND(RunModel);
  BIND(GetLastErrorMessage);
  BIND(CalculateSteadyStatePoint);
  BIND(InitTransient);
  BIND(SetInputControlParameterByIndex);
  BIND(GetOutputDataParameterArraySize);
  BIND(GetOutputDataParameterValueByIndex);
  BIND(GetOutputDataList);
  BIND(GetOutputScales);
  BIND(GetOutputUnits);
  BIND(GetOutputValuesArraySize);
  BIND(CloseModel);
  BIND(FreeAll);
  enum { Rows = 7 }; /* FN, FG, RD, WF, W, OPR, TSFC */
  char Copy[1024], Command[2400], *Names[Rows], *Units[Rows], **AllUnits;
  double Values[Rows], V = 0, Scaled = 0, *Scales;
  int32_t RowNr[Rows], n = 0, Count = 0, k;
  const double BadMach[] = {-5, -0.5, 1e300};
  for (k = 0; k < Rows; ++k) {
    Names[k] = calloc(VYN_API_TEXT_MAX + 1, 1);
    Units[k] = calloc(VYN_API_TEXT_MAX + 1, 1);
  }
  CopyProject(Model, Runtime, Copy, sizeof Copy);

  /* As shipped: every row has its unit before any calculation. */
  CHECK(pLoadModelAnsi(Copy, 0, 0) == 1);
  CHECK(pGetOutputDataParameterArraySize(&n) == 1 && n == Rows);
  CHECK(pGetOutputDataList(Names, Values, Units, RowNr, Rows) == 1);
  CHECK(strcmp(Names[0], "FN") == 0 && strcmp(Units[0], "[kN]") == 0);
  for (k = 0; k < Rows; ++k) CHECK(Units[k][0] != 0);
  CHECK(pCloseModel(1) == 1);

  /* Stored without units and scales (scale 0), and the last row naming no output: the run
   * refuses that row by name, the host reads the reason and no value. */
  snprintf(Command, sizeof Command, "%s.sed", Copy);
  {
    FILE* F = fopen(Command, "w");
    if (!F) exit(2);
    fputs("/ID=\"OutputControlGrid\"/,/<\\/INumFld>/ {\n"
          "  s#<Row\\([1-9]\\)>\\([^;]*;[^;]*;[^;]*;[^;]*\\);[^;]*;[^<]*<#<Row\\1>\\2;;0<#\n"
          "  s#;TRUE;TSFC;#;TRUE;NoSuchOutput;#\n"
          "}\n",
          F);
    fclose(F);
  }
  snprintf(Command, sizeof Command, "sed -i -f '%s.sed' '%s'", Copy, Copy);
  CHECK(system(Command) == 0);
  CHECK(pLoadModelAnsi(Copy, 0, 0) == 1);
  CHECK(pGetOutputDataList(Names, Values, Units, RowNr, Rows) == 1);
  CHECK(Units[0][0] == 0 && strcmp(Names[Rows - 1], "NoSuchOutput") == 0);
  CHECK(pRunModel(0, 0, 0, 0) == 0);
  {
    char Reason[512] = "";
    CHECK(pGetLastErrorMessage(Reason, sizeof Reason) == 1);
    printf("refused: %s\n", Reason);
    CHECK(strstr(Reason, "RunModel: The calculation failed") == Reason);
    CHECK(strstr(Reason, "Output row 7 names \"NoSuchOutput\"") != NULL);
    /* Cut to the room given, never beyond it. */
    memset(Reason, 'x', sizeof Reason);
    CHECK(pGetLastErrorMessage(Reason, 12) == 1 && strlen(Reason) == 11);
    CHECK(Reason[12] == 'x');
  }
  CHECK(pGetOutputDataList(Names, Values, Units, RowNr, Rows) == 1);
  for (k = 0; k < Rows; ++k) CHECK(isnan(Values[k]));
  /* The row disabled, the run goes. */
  snprintf(Command, sizeof Command, "%s.sed", Copy);
  {
    FILE* F = fopen(Command, "w");
    if (!F) exit(2);
    fputs("s#;TRUE;NoSuchOutput;#;FALSE;NoSuchOutput;#\n", F);
    fclose(F);
  }
  snprintf(Command, sizeof Command, "sed -i -f '%s.sed' '%s'", Copy, Copy);
  CHECK(system(Command) == 0);
  CHECK(pLoadModelAnsi(Copy, 0, 0) == 1);
  CHECK(pRunModel(0, 0, 0, 0) == 1);
  CHECK(pGetOutputDataList(Names, Values, Units, RowNr, Rows) == 1);
  CHECK(pGetOutputValuesArraySize(&Count) == 1 && Count > 0);
  Scales = vyn_array_new(Count);
  AllUnits = calloc((size_t)Count, sizeof(char*));
  for (k = 0; k < Count; ++k) AllUnits[k] = calloc(VYN_API_TEXT_MAX + 1, 1);
  CHECK(pGetOutputScales(Scales) == 1 && pGetOutputUnits(AllUnits, Count) == 1);
  for (k = 0; k + 1 < Rows; ++k) {
    const int I = OutputIndex(Names[k]);
    CHECK(I >= 0);
    if (I < 0) continue;
    /* The model's unit and scale, the value scaled by it. */
    CHECK(strcmp(Units[k], AllUnits[I]) == 0);
    CHECK(pGetOutputDataParameterValueByIndex(k + 1, &V, 0) == 1 && isfinite(V));
    CHECK(pGetOutputDataParameterValueByIndex(k + 1, &Scaled, 1) == 1);
    CHECK(Scaled == V * Scales[I]);
    printf("%s = %g %s = %g (SI)\n", Names[k], V, Units[k], Scaled);
  }
  /* The net thrust in kN, in N scaled. */
  CHECK(strcmp(Units[0], "[kN]") == 0);
  CHECK(pGetOutputDataParameterValueByIndex(1, &V, 0) == 1 &&
        pGetOutputDataParameterValueByIndex(1, &Scaled, 1) == 1 && fabs(Scaled - 1000 * V) <= 1e-12 * Scaled);
  /* A row naming no output has no scale: nothing is scaled by its 0. */
  Scaled = 7;
  CHECK(Units[Rows - 1][0] == 0);
  CHECK(pGetOutputDataParameterValueByIndex(Rows, &Scaled, 1) == 0 && isnan(Scaled));
  CHECK(LogHas("output row 7 (NoSuchOutput) has no scale"));

  /* A steady state that fails before its iteration (a flight Mach number out of range, or one
   * that makes the total pressure no number) leaves no point a transient could start from. */
  for (k = 0; k < 3; ++k) {
    const int Refusals = LogCount("A transient cannot start from a point that did not converge");
    CHECK(pSetInputControlParameterByIndex(1, 0) == 1);
    CHECK(pCalculateSteadyStatePoint(0, 0) == 1);
    CHECK(pSetInputControlParameterByIndex(1, BadMach[k]) == 1);
    CHECK(pCalculateSteadyStatePoint(0, 0) == 0);
    CHECK(pInitTransient(0, 0, 0, 0.0, 0.1) == 0);
    CHECK(LogCount("A transient cannot start from a point that did not converge") > Refusals);
  }
  CHECK(pSetInputControlParameterByIndex(1, 0) == 1);
  CHECK(pCalculateSteadyStatePoint(0, 0) == 1);
  CHECK(pInitTransient(0, 0, 0, 0.0, 0.1) == 1);

  for (k = 0; k < Count; ++k) free(AllUnits[k]);
  free(AllUnits);
  vyn_array_free(Scales);
  for (k = 0; k < Rows; ++k) {
    free(Names[k]);
    free(Units[k]);
  }
  CHECK(pCloseModel(1) == 1);
  CHECK(pFreeAll() == 1);
}

/* Two threads that each load the model and run it, many times over, at the same time. */
static const char* ThreadModel;

static void* RunInThread(void* Unused) {
  BIND(LoadModelAnsi);
  BIND(ConfigureModel);
  BIND(CalculateDesignPoint);
  BIND(InitTransient);
  BIND(SetInputControlArray);
  BIND(RunTransientStep);
  BIND(GetOutputDataArray);
  BIND(GetOutputDataParameterArraySize);
  BIND(GetStStTableSize);
  BIND(CloseModel);
  int Round, k;
  int32_t nOut = 0, Lines = 0, Longest = 0;
  double* In = vyn_array_new(2);
  double* Out = vyn_array_new(8);
  (void)Unused;
  for (Round = 0; Round < 8; ++Round) {
    /* The other thread may close this thread's model at any point between two calls: the
     * answers are whatever they are, the library must only stay sound. */
    pLoadModelAnsi(ThreadModel, 0, 0);
    pConfigureModel();
    pCalculateDesignPoint(1, 1, 1);
    pInitTransient(0, 0, 0, 0.0, 0.1);
    for (k = 0; k < 5; ++k) {
      In[0] = 0.1 * k;
      pSetInputControlArray(In);
      pRunTransientStep(0, 0.1 * k, 0.1);
      pGetOutputDataParameterArraySize(&nOut);
      pGetOutputDataArray(Out);
    }
    pGetStStTableSize(&Lines, &Longest);
    pCloseModel(1);
  }
  vyn_array_free(In);
  vyn_array_free(Out);
  return NULL;
}

static void Threads(const char* Model) {
  BIND(FreeAll);
  BIND(ModelLoaded);
  pthread_t A, B;
  ThreadModel = Model;
  CHECK(pthread_create(&A, NULL, RunInThread, NULL) == 0);
  CHECK(pthread_create(&B, NULL, RunInThread, NULL) == 0);
  CHECK(pthread_join(A, NULL) == 0);
  CHECK(pthread_join(B, NULL) == 0);
  CHECK(pModelLoaded(0, 0) == 0);
  CHECK(pFreeAll() == 1);
}

/* ---- a refused step moves nothing --------------------------------------------------------- */

enum { RefusedStepPoints = 30 };

/* The turboshaft's transient stepped at 0.02 s from 0 up to 1.4 s, then (Refuse) a step of 1 s
 * from 1.4 s, then RefusedStepPoints steps of 0.02 s from 1.4 s on: what each of those answers,
 * with N1, N2 and WF of its point. */
static void SteppedTurboshaft(const char* Copy, int Refuse, int* Answers, double (*Values)[3]) {
  BIND(LoadModelAnsi);
  BIND(CalculateDesignPoint);
  BIND(InitTransient);
  BIND(RunTransientStep);
  const char* Names[3] = {"N1", "N2", "WF"};
  int Index[3], k;
  CHECK(pLoadModelAnsi(Copy, 0, 0) == 1);
  CHECK(pCalculateDesignPoint(0, 0, 1) == 1);
  CHECK(pInitTransient(0, 0, 0, 0.0, 0.02) == 1);
  for (k = 0; k < 3; ++k) {
    Index[k] = OutputIndex(Names[k]);
    CHECK(Index[k] >= 0);
  }
  for (k = 0; k < 70; ++k) CHECK(pRunTransientStep(0, 0.02 * k, 0.02) == 1);
  if (Refuse) {
    const int Before = LogCount("is too large for free power shaft 2");
    CHECK(pRunTransientStep(0, 1.4, 1.0) == 0);
    CHECK(LogCount("is too large for free power shaft 2") > Before);
  }
  for (k = 0; k < RefusedStepPoints; ++k) {
    int v;
    Answers[k] = pRunTransientStep(0, 0.02 * (70 + k), 0.02);
    for (v = 0; v < 3; ++v) Values[k][v] = OutputValue(Index[v]);
  }
}

static void RefusedStep(const char* Model, const char* Runtime) {
  char Copy[1024], Command[2200];
  int Straight[RefusedStepPoints], Retried[RefusedStepPoints], k, v;
  double StraightValues[RefusedStepPoints][3], RetriedValues[RefusedStepPoints][3];
  CopyProject(Model, Runtime, Copy, sizeof Copy);
  /* Opening on its transient case (the fifth element of its configuration). */
  snprintf(Command, sizeof Command,
           "sed -i 's|<LastNodeIndexPath>[^<]*<|<LastNodeIndexPath>.1.3.7.4<|' '%s'", Copy);
  if (system(Command) != 0) exit(2);
  SteppedTurboshaft(Copy, 0, Straight, StraightValues);
  SteppedTurboshaft(Copy, 1, Retried, RetriedValues);
  for (k = 0; k < RefusedStepPoints; ++k) {
    printf("t = %.2f  straight %d N1 %.2f N2 %.2f WF %.5f  after the refused step %d N1 %.2f "
           "N2 %.2f WF %.5f\n",
           0.02 * (70 + k), Straight[k], StraightValues[k][0], StraightValues[k][1],
           StraightValues[k][2], Retried[k], RetriedValues[k][0], RetriedValues[k][1],
           RetriedValues[k][2]);
    CHECK(Straight[k] == 1);
    CHECK(Retried[k] == 1);
    for (v = 0; v < 3; ++v)
      CHECK(fabs(RetriedValues[k][v] - StraightValues[k][v]) <=
            1e-3 * fabs(StraightValues[k][v]));
  }
}

int main(int argc, char** argv) {
  char Runtime[] = "/tmp/vyn-api-XXXXXX";
  char Remove[64], Log[64];
  int Program = -1;
  if (argc < 2) {
    fprintf(stderr, "usage: %s LIBRARY [MODEL [--save-fails]]\n", argv[0]);
    return 2;
  }
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  if (!mkdtemp(Runtime)) return 2; /* mode 0700 */
  setenv("XDG_RUNTIME_DIR", Runtime, 1);
  snprintf(Log, sizeof Log, "%s/vyn_api.log", Runtime);
  setenv("VYN_API_LOG", Log, 1);

  if (argc == 2) Program = ListenAsProgram();
  Lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!Lib) {
    fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  if (Program >= 0) {
    char Path[200];
    close(Program);
    snprintf(Path, sizeof Path, "%s/Ynd.Vyn.Program", Runtime);
    unlink(Path);
    Frame();
  } else if (argc > 3 && strcmp(argv[3], "--threads") == 0) {
    Threads(argv[2]);
  } else if (argc > 3 && strcmp(argv[3], "--example") == 0) {
    Example(argv[2]);
  } else if (argc > 3 && strcmp(argv[3], "--turbojet") == 0) {
    Turbojet(argv[2], Runtime);
  } else if (argc > 3 && strcmp(argv[3], "--turbojet-failures") == 0) {
    TurbojetFailures(argv[2], Runtime);
  } else if (argc > 3 && strcmp(argv[3], "--refused-step") == 0) {
    RefusedStep(argv[2], Runtime);
  } else if (argc > 3 && strcmp(argv[3], "--turbojet-reads") == 0) {
    TurbojetReads(argv[2], Runtime);
  } else if (argc > 3 && strcmp(argv[3], "--turbojet-scales") == 0) {
    TurbojetScalesAndTransient(argv[2], Runtime);
  } else if (argc > 4 && strcmp(argv[3], "--arp4868") == 0) {
    Arp4868(argv[2], argv[4], Runtime);
  } else {
    Run(argv[2], argc > 3 && strcmp(argv[3], "--save-fails") == 0);
  }

  dl_iterate_phdr(FindQt, NULL);
  CHECK(!QtFound);
  CHECK(dlclose(Lib) == 0);
  if (Failures) {
    char Show[80];
    snprintf(Show, sizeof Show, "cat '%s' >&2", Log);
    if (system(Show) != 0) fprintf(stderr, "no message log\n");
  }
  snprintf(Remove, sizeof Remove, "rm -rf '%s'", Runtime);
  if (system(Remove) != 0) fprintf(stderr, "%s failed\n", Remove);
  if (Failures) fprintf(stderr, "%d check(s) failed\n", Failures);
  return Failures ? 1 : 0;
}
