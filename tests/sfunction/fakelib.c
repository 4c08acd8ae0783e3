/*
 * A stand-in for libvyn.so with the 23 functions the simulation block binds: every call is written
 * to a log in memory with its arguments, and the answers follow a small set-up, so that the
 * block's binding, its failures and its stepping can be read off the calls it made.
 *
 * Built twice: libvynfake.so with all 23, libvynfake_noconfigure.so without ConfigureModel.
 * A test loads the same file as the block (dlopen then shares the one copy) to set it up and read
 * the log through the FakeLib functions below.
 */
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "api/vyn_api.h"

#define FAKE_EXPORT __attribute__((visibility("default")))

static int32_t InputCount = 1, OutputCount = 1, FailStep = 0, NaNStep = 0, Quiet = 0;
static int32_t Steps = 0;
static char* Log = NULL;
static size_t LogLength = 0, LogCapacity = 0;

static void Write(const char* Format, ...) {
  char Line[512];
  va_list Args;
  size_t n;
  if (Quiet) return;
  va_start(Args, Format);
  vsnprintf(Line, sizeof Line, Format, Args);
  va_end(Args);
  n = strlen(Line);
  if (LogLength + n + 2 > LogCapacity) {
    size_t Capacity = (LogCapacity + n + 2) * 2;
    char* Grown = (char*)realloc(Log, Capacity);
    if (!Grown) abort();
    Log = Grown;
    LogCapacity = Capacity;
  }
  memcpy(Log + LogLength, Line, n);
  LogLength += n;
  Log[LogLength++] = '\n';
  Log[LogLength] = 0;
}

/* Inputs and outputs of the model, the RunTransientStep call (counted from 1) that answers false
 * and the one after which the outputs hold a NaN (0: none). Clears the step count. */
FAKE_EXPORT void FakeLibSetup(int32_t Inputs, int32_t Outputs, int32_t FailAt, int32_t NaNAt) {
  InputCount = Inputs;
  OutputCount = Outputs;
  FailStep = FailAt;
  NaNStep = NaNAt;
  Steps = 0;
}
FAKE_EXPORT void FakeLibQuiet(int32_t On) { Quiet = On; }
/* The reason GetLastErrorMessage gives from now on (a copy; null or empty: none). */
static char* Reason = NULL;
FAKE_EXPORT void FakeLibReason(const char* Text) {
  free(Reason);
  Reason = NULL;
  if (!Text || !*Text) return;
  Reason = (char*)malloc(strlen(Text) + 1);
  if (!Reason) abort();
  memcpy(Reason, Text, strlen(Text) + 1);
}
FAKE_EXPORT const char* FakeLibLog(void) { return Log ? Log : ""; }
FAKE_EXPORT void FakeLibClearLog(void) {
  LogLength = 0;
  if (Log) Log[0] = 0;
}
/* The log goes with the library when the last handle to it is closed. */
__attribute__((destructor)) static void FreeLog(void) {
  free(Log);
  Log = NULL;
  LogLength = LogCapacity = 0;
}

vyn_bool FreeAll(void) {
  Write("FreeAll()");
  return 1;
}
vyn_bool About(void) {
  Write("About()");
  return 0;
}
vyn_bool CloseModel(vyn_bool NoSaveDialog) {
  Write("CloseModel(%d)", NoSaveDialog);
  return 1;
}
vyn_bool ModelLoaded(vyn_bool ShowInfo, vyn_bool ShowError) {
  Write("ModelLoaded(%d, %d)", ShowInfo, ShowError);
  return 1;
}
/* The name is logged back in UTF-8. */
vyn_bool LoadModel(const uint16_t* FileName, vyn_bool DoShow) {
  char Name[2048];
  size_t o = 0;
  for (; *FileName && o + 5 < sizeof Name; ++FileName) {
    uint32_t c = *FileName;
    if (c >= 0xD800 && c < 0xDC00 && FileName[1] >= 0xDC00 && FileName[1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (FileName[1] - 0xDC00u);
      ++FileName;
    }
    if (c < 0x80) {
      Name[o++] = (char)c;
    } else if (c < 0x800) {
      Name[o++] = (char)(0xC0 | (c >> 6));
      Name[o++] = (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      Name[o++] = (char)(0xE0 | (c >> 12));
      Name[o++] = (char)(0x80 | ((c >> 6) & 0x3F));
      Name[o++] = (char)(0x80 | (c & 0x3F));
    } else {
      Name[o++] = (char)(0xF0 | (c >> 18));
      Name[o++] = (char)(0x80 | ((c >> 12) & 0x3F));
      Name[o++] = (char)(0x80 | ((c >> 6) & 0x3F));
      Name[o++] = (char)(0x80 | (c & 0x3F));
    }
  }
  Name[o] = 0;
  Write("LoadModel(%s, %d)", Name, DoShow);
  return 1;
}
vyn_bool LoadModelAnsi(const char* FileName, vyn_bool DoShow, vyn_bool DoShowProgress) {
  Write("LoadModelAnsi(%s, %d, %d)", FileName, DoShow, DoShowProgress);
  return 1;
}
vyn_bool RunModel(vyn_bool A, vyn_bool B, vyn_bool C, vyn_bool D) {
  Write("RunModel(%d, %d, %d, %d)", A, B, C, D);
  return 1;
}
vyn_bool SaveModel(vyn_bool DoSaveAs) {
  Write("SaveModel(%d)", DoSaveAs);
  return 1;
}
vyn_bool ShowHideModel(vyn_bool Visible) {
  Write("ShowHideModel(%d)", Visible);
  return 1;
}
vyn_bool EditTransControl(void) {
  Write("EditTransControl()");
  return 0;
}
vyn_bool EditIterControl(void) {
  Write("EditIterControl()");
  return 0;
}
vyn_bool SetTransientTimes(double Unused, double EndTime) {
  Write("SetTransientTimes(%.17g, %.17g)", Unused, EndTime);
  return 1;
}
vyn_bool SetInputControlParameterByIndex(int32_t Row, double Value) {
  Write("SetInputControlParameterByIndex(%d, %.17g)", Row, Value);
  return 1;
}
vyn_bool GetInputControlParameterByIndex(int32_t Row, char* Name, double* Value) {
  Write("GetInputControlParameterByIndex(%d)", Row);
  strcpy(Name, "Fake.u");
  *Value = 0;
  return 1;
}
vyn_bool InitTransient(vyn_bool StabilizeDlg, vyn_bool Stabilize, vyn_bool ProgrBox,
                       double TransStepStartTime, double TimeStep) {
  Write("InitTransient(%d, %d, %d, %.17g, %.17g)", StabilizeDlg, Stabilize, ProgrBox,
        TransStepStartTime, TimeStep);
  return 1;
}
vyn_bool RunTransientStep(vyn_bool ProgrBox, double TransStepStartTime, double TimeStep) {
  ++Steps;
  Write("RunTransientStep(%d, %.17g, %.17g)", ProgrBox, TransStepStartTime, TimeStep);
  return Steps != FailStep;
}
vyn_bool GetLastErrorMessage(char* Text, int32_t Size) {
  if (!Text || Size <= 0) return 0;
  *Text = 0;
  if (!Reason) return 0;
  snprintf(Text, (size_t)Size, "%s", Reason);
  return 1;
}
vyn_bool CalculateDesignPoint(vyn_bool Do_Output, vyn_bool AlwaysErrorOutput,
                              vyn_bool NoConfirmOutput) {
  Write("CalculateDesignPoint(%d, %d, %d)", Do_Output, AlwaysErrorOutput, NoConfirmOutput);
  return 1;
}
vyn_bool GetInputControlParameterArraySize(int32_t* Size) {
  Write("GetInputControlParameterArraySize(%d)", *Size);
  *Size = InputCount;
  return 1;
}
vyn_bool GetOutputDataParameterArraySize(int32_t* Size) {
  Write("GetOutputDataParameterArraySize(%d)", *Size);
  *Size = OutputCount;
  return 1;
}
/* The values, refused unless the block is the caller's and long enough. */
vyn_bool SetInputControlArray(const double* Values) {
  const vyn_array_header* H = vyn_array_header_of(Values);
  char Text[400] = "";
  int32_t i;
  if (H->RefCount != VYN_ARRAY_CALLER_OWNED || H->Length < InputCount) {
    Write("SetInputControlArray refused: RefCount %d, Length %d", H->RefCount, H->Length);
    return 0;
  }
  for (i = 0; i < H->Length && strlen(Text) < 300; ++i)
    snprintf(Text + strlen(Text), sizeof Text - strlen(Text), "%s%.17g", i ? ", " : "", Values[i]);
  Write("SetInputControlArray(%s)", Text);
  return 1;
}
vyn_bool GetOutputDataParameterValueByIndex(int32_t Row, double* Value, vyn_bool Scaled) {
  Write("GetOutputDataParameterValueByIndex(%d, %d)", Row, Scaled);
  *Value = 0;
  return 1;
}
/* Output i after the k-th step is 10 k + i. */
vyn_bool GetOutputDataArray(double* Values) {
  const vyn_array_header* H = vyn_array_header_of(Values);
  int32_t i;
  if (H->RefCount != VYN_ARRAY_CALLER_OWNED || H->Length < OutputCount) {
    Write("GetOutputDataArray refused: RefCount %d, Length %d", H->RefCount, H->Length);
    return 0;
  }
  Write("GetOutputDataArray(%d)", H->Length);
  for (i = 0; i < OutputCount; ++i) Values[i] = 10.0 * Steps + i;
  if (NaNStep && Steps == NaNStep) Values[OutputCount - 1] = NAN;
  return 1;
}
#ifndef FAKE_WITHOUT_CONFIGUREMODEL
vyn_bool ConfigureModel(void) {
  Write("ConfigureModel()");
  return 1;
}
#endif
