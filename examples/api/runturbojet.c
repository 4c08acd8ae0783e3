/*
 * Runs the example turbojet through libvyn.so, as a program of your own would: the library is
 * loaded by name, the project opened, the design point calculated and then a few steady states
 * at flight Mach numbers (the input of the project's API interface component), each printed
 * from the outputs the component names.
 *
 *   vyn_api_example [LIBRARY [PROJECT]]     (defaults: libvyn.so, turbojet.xml)
 *
 * Build your own the same way: cc -I<vyn>/api myprogram.c -ldl
 */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

#include "api/vyn_api.h"

static void* Lib;

static void* Bind(const char* Name) {
  void* F = dlsym(Lib, Name);
  if (!F) {
    fprintf(stderr, "libvyn has no function %s\n", Name);
    exit(2);
  }
  return F;
}
#define BIND(Name) VYN_API_FN(Name) Name##Fn = (VYN_API_FN(Name))Bind(#Name)

int main(int argc, char** argv) {
  const char* Library = argc > 1 ? argv[1] : "libvyn.so";
  const char* Project = argc > 2 ? argv[2] : "turbojet.xml";
  const double MachNumbers[] = {0.0, 0.2, 0.4, 0.6, 0.8};
  int32_t nIn = 0, nOut = 0, i, k, Rows[64];
  char InputName[VYN_API_INPUT_NAME_MAX + 1], *Names[64], *Units[64];
  double Input = 0, Values[64], *Out;
  int Result = 0;

  Lib = dlopen(Library, RTLD_NOW | RTLD_LOCAL);
  if (!Lib) {
    fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  {
    BIND(LoadModelAnsi);
    BIND(ModelLoaded);
    BIND(ConfigureModel);
    BIND(CalculateDesignPoint);
    BIND(CalculateSteadyStatePoint);
    BIND(GetInputControlParameterArraySize);
    BIND(GetInputControlParameterByIndex);
    BIND(SetInputControlParameterByIndex);
    BIND(GetOutputDataListSize);
    BIND(GetOutputDataList);
    BIND(GetOutputDataArray);
    BIND(CloseModel);
    BIND(FreeAll);

    LoadModelAnsiFn(Project, 0, 0);
    if (!ModelLoadedFn(0, 1)) {
      fprintf(stderr, "%s could not be opened (see the library's message log)\n", Project);
      return 1;
    }
    ConfigureModelFn();
    if (!GetInputControlParameterArraySizeFn(&nIn) || nIn < 1 ||
        !GetInputControlParameterByIndexFn(1, InputName, &Input) ||
        !GetOutputDataListSizeFn(&nOut, NULL) || nOut < 1 || nOut > 64) {
      fprintf(stderr, "%s has no API interface component with inputs and outputs\n", Project);
      return 1;
    }
    for (i = 0; i < nOut; ++i) {
      Names[i] = calloc(VYN_API_TEXT_MAX + 1, 1);
      Units[i] = calloc(VYN_API_TEXT_MAX + 1, 1);
    }
    Out = vyn_array_new(nOut);

    if (!CalculateDesignPointFn(0, 0, 1) || !GetOutputDataListFn(Names, Values, Units, Rows, nOut)) {
      fprintf(stderr, "the design point did not converge\n");
      Result = 1;
    } else {
      printf("%s: design point calculated; steady states at %s\n\n%8s", Project, InputName,
             "Input");
      for (i = 0; i < nOut; ++i) printf(" %12s", Names[i]);
      printf("\n%8s", "");
      for (i = 0; i < nOut; ++i) printf(" %12s", Units[i]);
      printf("\n");
      for (k = 0; k < (int)(sizeof MachNumbers / sizeof MachNumbers[0]); ++k) {
        SetInputControlParameterByIndexFn(1, MachNumbers[k]);
        if (!CalculateSteadyStatePointFn(0, 0) || !GetOutputDataArrayFn(Out)) {
          printf("%8.2f  did not converge\n", MachNumbers[k]);
          Result = 1;
          continue;
        }
        printf("%8.2f", MachNumbers[k]);
        for (i = 0; i < nOut; ++i) printf(" %12.6g", Out[Rows[i] - 1]);
        printf("\n");
      }
    }
    vyn_array_free(Out);
    for (i = 0; i < nOut; ++i) {
      free(Names[i]);
      free(Units[i]);
    }
    CloseModelFn(1);
    FreeAllFn();
  }
  dlclose(Lib);
  return Result;
}
