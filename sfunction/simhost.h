/*
 * simhost.h - the block structure and callbacks shared by the VynAPI plug-in and the simulation
 * host that drives it.
 *
 * The plug-in (VynAPI.so) runs one model as a block of a time-stepping simulation: one input port
 * of doubles (the model's inputs), one output port of doubles (the model's outputs), one sample
 * time. The host loads the plug-in with dlopen, binds the five callbacks below by name and calls
 * them in a simulation's order:
 *
 *   mdlInitializeSizes       the plug-in declares the block's shape into the structure
 *   mdlInitializeSampleTimes the plug-in declares its sample time
 *   mdlStart                 once, before the first output call
 *   mdlOutputs               at every time the solver visits, major and minor steps alike
 *   mdlTerminate             once at the end, also after a stop request or a failed start
 *
 * The host owns the structure and the port arrays; the plug-in reads the input array, writes the
 * output array and asks the host to stop through StopRequested and StopMessage. Plain C, so that
 * hosts in any language can lay the structure out.
 */
#ifndef VYN_SIMHOST_H
#define VYN_SIMHOST_H

#ifdef __cplusplus
extern "C" {
#endif

/* A width the host has not fixed yet. */
#define SIMHOST_WIDTH_UNSET (-1)
/* A sample time taken over from the block that feeds this one. */
#define SIMHOST_INHERITED_SAMPLE_TIME (-1.0)
/* Longest stop message, in bytes without the terminator. */
#define SIMHOST_MESSAGE_MAX 255

typedef struct SimStruct {
  /* ---- declared by the plug-in in mdlInitializeSizes */
  int NumExpectedParams;    /* dialog parameters the block takes */
  int NumContStates;
  int NumDiscStates;
  int NumInputPorts;
  int InputPortWidth;       /* port 0 */
  int InputDirectFeedThrough;
  int InputContiguous;      /* the input arrives as one array of doubles */
  int NumOutputPorts;
  int OutputPortWidth;      /* port 0 */
  int NumSampleTimes;
  int NumRWork, NumIWork, NumPWork, NumModes, NumNonsampledZCs;
  unsigned int Options;     /* the plug-in's options word */
  /* ---- declared by the plug-in in mdlInitializeSampleTimes */
  double SampleTime;
  double OffsetTime;

  /* ---- given by the host */
  int NumDialogParams;      /* dialog parameters the block was given */
  const double* Input;      /* InputPortWidth values, valid during mdlOutputs */
  double* Output;           /* OutputPortWidth values, kept by the host between calls */
  double Time;              /* the present simulation time [s] */
  int MajorTimeStep;        /* nonzero at a major time step, 0 at a minor one */

  /* ---- set by the plug-in to end the simulation */
  int StopRequested;
  char StopMessage[SIMHOST_MESSAGE_MAX + 1];
} SimStruct;

/* The callbacks a plug-in exports (C linkage, these names). */
typedef void (*SimInitializeSizesFn)(SimStruct* S);
typedef void (*SimInitializeSampleTimesFn)(SimStruct* S);
typedef void (*SimStartFn)(SimStruct* S);
typedef void (*SimOutputsFn)(SimStruct* S, int Tid);
typedef void (*SimTerminateFn)(SimStruct* S);

#ifdef __cplusplus
}
#endif

#endif /* VYN_SIMHOST_H */
