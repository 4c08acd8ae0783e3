/*
 * vyn_arp4868.h - the ARP4868 engine-performance programming interface of libvyn.so.
 *
 * Every function (except d4868writeStrToLog) returns a 32-bit status: 0 success, negative an
 * error, positive a warning (the call did its work, or nothing harmful, and explains why). The
 * text of the last status is read with d4868getErrorMsg directly after the call. d4868initProg
 * must come first; every other call before it answers its "called prior to" error. Each call is
 * written as one line into the call log (d4868activateLog, or "-createlog" of d4868initProg);
 * reals in the log carry two decimals and a '.'.
 *
 * The library has no display: the functions that would show a window keep a visibility flag, and
 * the modal forms a command would show answer Cancel. Texts are NUL-terminated 8-bit; a buffer
 * size of 0 or less receives nothing. The functions share the process-wide lock of vyn_api.h:
 * calls from several threads are carried out one after the other; the call state (status, last
 * message, log) is the library's, so a program calls from one thread at a time.
 *
 * d4868loadModel answers -97202 when no model could be loaded (a missing file, no regular file,
 * no project, or a project holding a value that its field refuses), the reason in its message, and
 * -97203 for an option it does not know (nothing is loaded, the loaded model stays).
 *
 * d4868saveModel with "-saveas" and a name ending in ".mdl" writes a model file of the older
 * format, which holds one model: the file names it holds (maps, input and output files) are
 * given anew for its folder. A model file that leaves out part of the model or its project (the
 * other configurations and cases, the case type of a case and the case inputs its case controls
 * drive, maps embedded in the project, expressions, notes, the security marking and encryption)
 * is saved with the warning 97403 naming each. A save that fails answers -97401 with the reason;
 * the model keeps its name and file names.
 *
 * A run that failed (d4868run, also a batch run with a failed point) answers -1903 with its
 * reason. Until a later calculation succeeds the output getters hand out no values: doubles and
 * floats read NaN, integers -999, and the status is a warning (507 for the data lists, 904 for
 * d4868getI/F/D). The same holds for a model just loaded, until its first calculation succeeds.
 * A name that is no output of the model reads -999 with the warning 903; a name that is no input
 * of the API interface component sets nothing and answers the warning 2104.
 */
#ifndef VYN_ARP4868_H
#define VYN_ARP4868_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(VYN_API_BUILDING)
#define VYN_ARP __attribute__((visibility("default")))
#else
#define VYN_ARP
#endif

/* Longest text d4868programInfo writes into each of its buffers, without the terminator. */
#define VYN_ARP4868_INFO_MAX 63

/* ---- frame, log and messages ---- */
VYN_ARP int32_t d4868initProg(int32_t argc, char** argv);
VYN_ARP int32_t d4868terminate(void);
VYN_ARP int32_t d4868activateLog(const char* fileName);
VYN_ARP int32_t d4868closeLog(void);
VYN_ARP int32_t d4868writeStrToLog(const char* text);
VYN_ARP int32_t d4868getErrorMsg(char* errorMessage, int32_t buffSize);
VYN_ARP int32_t d4868getSeverityMax(int32_t* severityMax);

/* ---- the model ---- */
VYN_ARP int32_t d4868loadModel(int32_t argc, char** argv);
VYN_ARP int32_t d4868closeModel(int32_t argc, char** argv);
VYN_ARP int32_t d4868saveModel(int32_t argc, char** argv);
VYN_ARP int32_t d4868showModel(int32_t argc, char** argv);
VYN_ARP int32_t d4868run(void);
VYN_ARP int32_t d4868programInfo(char* name, char* version);

/* ---- data lists (999: the API interface component's inputs; defined lists from 1000) ---- */
VYN_ARP int32_t d4868defineDataList(char** paramList, int32_t arraySize, const char* dataType,
                                    int32_t* listID);
VYN_ARP int32_t d4868getDataListD(int32_t listID, int32_t size, double* values);
VYN_ARP int32_t d4868getDataListF(int32_t listID, int32_t size, float* values);
VYN_ARP int32_t d4868getDataListI(int32_t listID, int32_t size, int32_t* values);
VYN_ARP int32_t d4868setDataListD(int32_t listID, int32_t size, const double* values);
VYN_ARP int32_t d4868setDataListF(int32_t listID, int32_t size, const float* values);
VYN_ARP int32_t d4868setDataListI(int32_t listID, int32_t size, const int32_t* values);
VYN_ARP int32_t d4868getInputDataListSize(int32_t* size, int32_t* maxNameLength);
VYN_ARP int32_t d4868getInputDataList(char** paramList, int32_t size, char* dataType,
                                      int32_t* listID);

/* ---- parameters ---- */
VYN_ARP int32_t d4868getI(const char* name, int32_t* value);
VYN_ARP int32_t d4868getF(const char* name, float* value);
VYN_ARP int32_t d4868getD(const char* name, double* value);
VYN_ARP int32_t d4868setI(const char* name, int32_t value);
VYN_ARP int32_t d4868setF(const char* name, float value);
VYN_ARP int32_t d4868setD(const char* name, double value);
VYN_ARP int32_t d4868getUnits(const char* name, char* units, int32_t buffSize);
VYN_ARP int32_t d4868getDataType(const char* name, char* dataType, int32_t buffSize);
VYN_ARP int32_t d4868getDescription(const char* name, char* description, int32_t buffSize);
VYN_ARP int32_t d4868isValidParamName(const char* name, int32_t* valid);
VYN_ARP int32_t d4868getArraySize1D(const char* name, int32_t* numX);
VYN_ARP int32_t d4868getArraySize2D(const char* name, int32_t* numX, int32_t* numY);
VYN_ARP int32_t d4868getArraySize3D(const char* name, int32_t* numX, int32_t* numY,
                                    int32_t* numZ);

/* ---- command strings ---- */
VYN_ARP int32_t d4868parseString(const char* command);
VYN_ARP int32_t d4868evalFunctionI(const char* command, int32_t* value);
VYN_ARP int32_t d4868evalFunctionF(const char* command, float* value);
VYN_ARP int32_t d4868evalFunctionD(const char* command, double* value);
VYN_ARP int32_t d4868evalFunctionS(const char* command, char* value, int32_t buffSize);

/* ---- not supported: each logs its call and answers its warning ---- */
VYN_ARP int32_t d4868getS(const char* name, char* value, int32_t buffSize);
VYN_ARP int32_t d4868getI1D(const char* name, int32_t* values, int32_t size);
VYN_ARP int32_t d4868getF1D(const char* name, float* values, int32_t size);
VYN_ARP int32_t d4868getD1D(const char* name, double* values, int32_t size);
VYN_ARP int32_t d4868getI1Dentry(const char* name, int32_t i, int32_t* value);
VYN_ARP int32_t d4868getF1Dentry(const char* name, int32_t i, float* value);
VYN_ARP int32_t d4868getD1Dentry(const char* name, int32_t i, double* value);
VYN_ARP int32_t d4868getI2Dentry(const char* name, int32_t i, int32_t j, int32_t* value);
VYN_ARP int32_t d4868getF2Dentry(const char* name, int32_t i, int32_t j, float* value);
VYN_ARP int32_t d4868getD2Dentry(const char* name, int32_t i, int32_t j, double* value);
VYN_ARP int32_t d4868getI3Dentry(const char* name, int32_t i, int32_t j, int32_t k,
                                 int32_t* value);
VYN_ARP int32_t d4868getF3Dentry(const char* name, int32_t i, int32_t j, int32_t k, float* value);
VYN_ARP int32_t d4868getD3Dentry(const char* name, int32_t i, int32_t j, int32_t k,
                                 double* value);
VYN_ARP int32_t d4868getS1Dentry(const char* name, int32_t i, char* value, int32_t buffSize);
VYN_ARP int32_t d4868getS2Dentry(const char* name, int32_t i, int32_t j, char* value);
VYN_ARP int32_t d4868setS(const char* name, const char* value);
VYN_ARP int32_t d4868setI1D(const char* name, const int32_t* values, int32_t size);
VYN_ARP int32_t d4868setF1D(const char* name, const float* values, int32_t size);
VYN_ARP int32_t d4868setD1D(const char* name, const double* values, int32_t size);
VYN_ARP int32_t d4868setI1Dentry(const char* name, int32_t i, int32_t value);
VYN_ARP int32_t d4868setI2Dentry(const char* name, int32_t i, int32_t j, int32_t value);
VYN_ARP int32_t d4868setI3Dentry(const char* name, int32_t i, int32_t j, int32_t k,
                                 int32_t value);
VYN_ARP int32_t d4868setF1Dentry(const char* name, int32_t i, float value);
VYN_ARP int32_t d4868setF2Dentry(const char* name, int32_t i, int32_t j, float value);
VYN_ARP int32_t d4868setF3Dentry(const char* name, int32_t i, int32_t j, int32_t k, float value);
VYN_ARP int32_t d4868setD1Dentry(const char* name, int32_t i, double value);
VYN_ARP int32_t d4868setD2Dentry(const char* name, int32_t i, int32_t j, double value);
VYN_ARP int32_t d4868setD3Dentry(const char* name, int32_t i, int32_t j, int32_t k,
                                 double value);
VYN_ARP int32_t d4868setS1Dentry(const char* name, int32_t i, const char* value);
VYN_ARP int32_t d4868setS2Dentry(const char* name, int32_t i, int32_t j, const char* value);
VYN_ARP int32_t d4868parseEfile(const char* fileName);
VYN_ARP int32_t d4868parseFile(const char* fileName);

#ifdef __cplusplus
}
#endif

#endif /* VYN_ARP4868_H */
