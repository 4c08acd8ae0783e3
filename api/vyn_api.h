/*
 * vyn_api.h - the plain programming interface of libvyn.so.
 *
 * libvyn.so holds Vyn's calculation core without any display: another program loads one model
 * (a project file), configures it for unattended use, sets inputs, runs design, steady-state and
 * transient calculations and reads outputs through the functions declared here. Load it with
 * dlopen("libvyn.so", RTLD_NOW) and bind the functions by name with dlsym, or link against it.
 *
 * Conventions of every function:
 * - C calling convention, undecorated names.
 * - Booleans (vyn_bool) are one byte: 0 is false, any other value true; results are 0 or 1.
 * - Integers are 32-bit signed, reals 64-bit IEEE doubles. Times are in seconds.
 * - Texts are NUL-terminated UTF-8, except the UTF-16 file name of LoadModel.
 * - Text results are copied into buffers the caller provides. Where a function takes no buffer
 *   size, the buffer must hold the documented maximum plus the terminator (VYN_API_TEXT_MAX and
 *   the other limits below); the library never writes more than that and cuts a longer text at a
 *   character boundary.
 * - Arrays of doubles that a function reads or fills as a whole are array blocks (see
 *   vyn_array_header): the caller owns the block and passes the address of its first double.
 * - Nothing the library allocates is handed to the caller, and nothing the caller passes is kept
 *   after the call returns.
 * - The library has one model at a time, the one the last LoadModel or LoadModelAnsi opened.
 *   Every function that works on the model answers false (or does nothing) when none is loaded.
 * - One process-wide lock serialises the functions: each holds it for its whole call, so calls
 *   made from several threads at once are carried out one after the other (a second thread
 *   waits) and cannot corrupt the library's memory. The library still has one model for the whole
 *   process: threads that load models of their own close each other's, so a program drives the
 *   library from one thread at a time. The library starts no threads.
 * - A calculation that failed answers false, also in batch mode, and its reason is logged. Until a
 *   later calculation succeeds no output value of a point is handed out: every output value
 *   reads NaN (GetOutputDataArray, GetOutputDataParameterValueByIndex, GetOutputDataList,
 *   GetOutputValues). The same holds for a model just loaded, until its first calculation
 *   succeeds. An output that is not a finite number reads as NaN or infinity, never 0; an output
 *   the point does not compute (a station's density where its static conditions are not
 *   calculated) reads NaN.
 * - Failures are answered with a false (or zero) result. A getter that fails leaves no number
 *   where a success would have written one: a real reads NaN, an integer -999, a single text
 *   buffer an empty text (its first byte the terminator); arrays of text buffers keep what they
 *   held. It writes no more entries than a success would: the rows or outputs there are, at most
 *   the block's length or Size (without a model or interface component: every element of an
 *   array block, no entry of a data list).
 * - What the desktop program would show in a message box goes to the library's message log, one
 *   line per message: standard error, or the file named by the environment variable VYN_API_LOG
 *   (appended to); GetLastErrorMessage hands the last error out. Bytes that are no UTF-8 text and
 *   control characters are written as \xNN, characters that show nothing (such as a byte-order
 *   mark) as \uNNNN, and a message is cut after 2000 bytes. Questions are answered with the
 *   dialog's default button; nothing ever waits for a person.
 * - The library never shows a window. Functions whose only purpose is a window (About, showing
 *   the model or the convergence monitor, the option dialogs, saving under a name chosen in a
 *   dialog) answer false and log that no window can be shown; hiding answers true.
 * - While the desktop program of the same user runs when the library is loaded, the library
 *   refuses to start: it logs "Vyn API cannot be used while Vyn.exe is running!..." and every
 *   function answers false (or does nothing) until the library is unloaded.
 *
 * Typical order: LoadModelAnsi (or LoadModel), ConfigureModel, CalculateDesignPoint,
 * InitTransient, then per step SetInputControlArray, RunTransientStep, GetOutputDataArray;
 * finally SaveModel if wanted, CloseModel and FreeAll before unloading the library.
 */
#ifndef VYN_API_H
#define VYN_API_H

#include <stdint.h>
#include <stdlib.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(VYN_API_BUILDING)
#define VYN_API __attribute__((visibility("default")))
#else
#define VYN_API
#endif

/* One-byte boolean: 0 false, anything else true. */
typedef uint8_t vyn_bool;

/* Longest output name, unit or format text (and input unit text), in bytes without the
 * terminator: buffers of GetOutputNames, GetOutputUnits, GetOutputFormats and the unit arrays of
 * the data lists hold VYN_API_TEXT_MAX + 1 bytes. */
#define VYN_API_TEXT_MAX 40
/* Longest input name ("Component.Parameter"), in bytes without the terminator:
 * GetInputControlParameterByIndex writes at most VYN_API_INPUT_NAME_MAX + 1 bytes. */
#define VYN_API_INPUT_NAME_MAX 255
/* Longest text of ProgramInfo, in bytes without the terminator. */
#define VYN_API_INFO_TEXT_MAX 63

/*
 * Array block: a 32-bit reference count, a 32-bit element count, then the doubles. The caller
 * allocates it, sets RefCount to VYN_ARRAY_CALLER_OWNED (-1) and Length to the number of doubles,
 * and passes the address of the first double. The library reads or writes only the doubles, and
 * never more than Length of them; it neither changes nor frees the block. A block with another
 * reference count is refused untouched; one with fewer doubles than the function needs is refused
 * too (false: a getter leaves NaN in it, a setter takes nothing from it).
 */
typedef struct vyn_array_header {
  int32_t RefCount;
  int32_t Length;
} vyn_array_header;

#define VYN_ARRAY_CALLER_OWNED (-1)

/* The header of the block whose first double is at Values. */
static inline vyn_array_header* vyn_array_header_of(const double* Values) {
  return (vyn_array_header*)((char*)(Values) - sizeof(vyn_array_header));
}
/* A new block of Length doubles set to 0 (NULL when out of memory); free it with vyn_array_free. */
static inline double* vyn_array_new(int32_t Length) {
  vyn_array_header* H;
  if (Length < 0) return NULL;
  H = (vyn_array_header*)calloc(1, sizeof(vyn_array_header) + (size_t)Length * sizeof(double));
  if (!H) return NULL;
  H->RefCount = VYN_ARRAY_CALLER_OWNED;
  H->Length = Length;
  return (double*)(H + 1);
}
static inline void vyn_array_free(double* Values) {
  if (Values) free(vyn_array_header_of(Values));
}

/* The pointer type of a function of this interface, for binding it with dlsym:
 *   VYN_API_FN(LoadModelAnsi) Load = (VYN_API_FN(LoadModelAnsi))dlsym(Lib, "LoadModelAnsi"); */
#ifdef __cplusplus
#define VYN_API_FN(Name) decltype(&Name)
#else
#define VYN_API_FN(Name) __typeof__(&Name)
#endif

/* ---- the library and the model's life cycle ------------------------------------------------ */

/* Whether a model is loaded. ShowInfo logs "A Model is loaded" or "No Model loaded" as an
 * information; otherwise ShowError logs "No Model loaded" as an error when there is none. */
VYN_API vyn_bool ModelLoaded(vyn_bool ShowInfo, vyn_bool ShowError);
/* Closes the model and releases everything the library holds; call before unloading the library.
 * A second call releases nothing again and answers true. A later call of another function starts
 * the library afresh. */
VYN_API vyn_bool FreeAll(void);
/* The about box cannot be shown by the library: logs the program's name and version and answers
 * false. */
VYN_API vyn_bool About(void);
/* Copies the program's name and version (each at most VYN_API_INFO_TEXT_MAX bytes). True. */
VYN_API vyn_bool ProgramInfo(char* Name, char* Version);
/* The last error message the library logged, as its log line gives it (a calculation that failed:
 * "<function>: The calculation failed ...: <reason>; ..."; a file LoadModel opened no model from:
 * why; a call that raised an error: "Exception in API function <function>! <reason>"), cut to
 * Size - 1 bytes at a character boundary. False, an empty text, when there is none since the last
 * load or calculation began. A library that refused to start (the desktop program runs) gives that
 * refusal. A host shows it where a call answered false or no model was loaded. */
VYN_API vyn_bool GetLastErrorMessage(char* Text, int32_t Size);
/* Closes the loaded model (without saving) and opens the project file FileName (UTF-16). The
 * answer is true whether or not the file could be opened (its messages are logged); ask
 * ModelLoaded whether a model is loaded now. A file that is missing, no regular file or no
 * project opens no model, and neither does a project holding a value that its field refuses
 * (outside the field's bounds, or no number: also a stored text that gives no value where the
 * model's check reads it, a design speed): such a model would differ from the file. The log
 * names the file and each component, field and value refused, and GetLastErrorMessage why no
 * model was opened. DoShow cannot be honoured (logged). */
VYN_API vyn_bool LoadModel(const uint16_t* FileName, vyn_bool DoShow);
/* As LoadModel with a UTF-8 file name; DoShowProgress is accepted and has no window to show. */
VYN_API vyn_bool LoadModelAnsi(const char* FileName, vyn_bool DoShow, vyn_bool DoShowProgress);
/* Sets the general option "No model save dialogs on exit/changing nodes" to NoSaveDialog and
 * closes the model. The library never saves on closing (changes not saved with SaveModel are
 * dropped, logged). True after the close; false without a model. */
VYN_API vyn_bool CloseModel(vyn_bool NoSaveDialog);
/* Saves the model into its project file. True when it was saved; false without a model, when the
 * save failed (the previous file stays as it was) and for DoSaveAs (a file dialog cannot be
 * shown). */
VYN_API vyn_bool SaveModel(vyn_bool DoSaveAs);
/* Showing cannot be done (false, logged); hiding answers true. False without a model. */
VYN_API vyn_bool ShowHideModel(vyn_bool Visible);
VYN_API vyn_bool ShowConvergenceMonitor(vyn_bool Visible);
/* The transient and iteration option dialogs cannot be shown: false, logged. */
VYN_API vyn_bool EditTransControl(void);
VYN_API vyn_bool EditIterControl(void);
/* Sets the model's options for unattended use: no table pop-ups, confirmations, debug output or
 * save dialogs; errors logged in the report; batch mode ("ContinueOnError"); output only at the
 * regular time steps. True, also without a model (then "No Model loaded" is logged). */
VYN_API vyn_bool ConfigureModel(void);
/* The model's "Init" action. Nothing without a model. */
VYN_API void InitializeModel(void);
/* Resets all off-design input to the design values by calculating the design point again; with
 * DoConfirm the question is logged and answered with its default (OK). Nothing without a model. */
VYN_API void ResetODinputtoDP(vyn_bool DoConfirm);

/* ---- calculations and transient stepping ------------------------------------------------------ */

/* The design point ("Design Point"); true when it converged. After every calculation that
 * succeeded the API interface component's outputs are those of the point calculated. */
VYN_API vyn_bool CalculateDesignPoint(vyn_bool Do_Output, vyn_bool AlwaysErrorOutput,
                                      vyn_bool NoConfirmOutput);
/* One steady-state point (the design point first when there is none); true when it converged. */
VYN_API vyn_bool CalculateSteadyStatePoint(vyn_bool ProgrBox, vyn_bool TableOutput);
/* The calculation of the case type selected in the model's project tree. True when it ran to its
 * end and every point converged; false when no case type is selected, when the run stopped before
 * its first point (a check, an information or a question ended it: a design point series without
 * an active input row, a series table of titles only), when a point failed (also in batch mode,
 * where a series or transient goes on to its end) or when the run raised an error ("Exception in
 * API function RunModel!"). */
VYN_API vyn_bool RunModel(vyn_bool ShowStartTimeDlg, vyn_bool ShowStabilizeDlg,
                          vyn_bool DoStabilize, vyn_bool ShowProgrBox);
/* Resets the transient time to the model's start time and, when EndTime > 0, makes EndTime the
 * end of transients. The first argument has no effect. False without a model or for an end time
 * that is not a finite number. */
VYN_API vyn_bool SetTransientTimes(double Unused, double EndTime);
/* Prepares a stepwise transient starting at TransStepStartTime with steps of TimeStep (the design
 * point and a steady state first when they are missing). True when the transient is ready; false
 * (the reason logged, the outputs NaN) when the last point calculated did not converge: a
 * transient starts from a solution only. Times it cannot start from are refused (false, logged)
 * before anything is calculated, and the last point and its outputs stay as they were: a start
 * that is not a finite number or does not lie before the end time of the transient options
 * (SetTransientTimes), a step that is not a positive finite number or is below the smallest step
 * (1e-9 s; at large times a thousand times the spacing of doubles there, such as 2.4e-4 s at
 * 1.7e9 s, so that a time plus a step is a later time). The clock is the caller's: the end of the
 * selected case's input series bounds neither the start nor the steps, and the number of steps is
 * not bounded (a step of 1e-5 s on a transient case of 20 s is accepted). */
VYN_API vyn_bool InitTransient(vyn_bool StabilizeDlg, vyn_bool Stabilize, vyn_bool ProgrBox,
                               double TransStepStartTime, double TimeStep);
/* Solves the model at TransStepStartTime and advances its dynamic states to
 * TransStepStartTime + TimeStep; the outputs read afterwards are those at TransStepStartTime.
 * The caller chooses the start and the step freely at every call: they are compared neither with
 * the last step nor with any end. The point is solved from the dynamic states the model holds
 * (those the last step advanced them to), also when the start lies before the last point or
 * beyond the step's end, with the step they were advanced by (the step asked where none was yet),
 * so that it is the same point whatever step is asked from it; past the end of the case's input
 * series the inputs hold their last row, as a table look-up beyond its end holds.
 * True when the point converged; false when it failed (in batch mode the time is advanced all the
 * same and the table row says so; the outputs read NaN) or the transient cannot go on (a free power
 * shaft whose speed step would swing, or stop it, names the shaft; the steps refused at the point a
 * step starts from are exactly those longer than the longest step accepted there, found from below,
 * which keeps a margin to a swing that grows; the refusal names that step less a tenth ("...too
 * large for free power shaft <shaft> of inertia ...; a stable time step here is <step> s"), the
 * same whatever step was refused and accepted when asked for next, with what was measured for the
 * step refused, and says that the step is not taken: the next call may go on from that point with
 * the step named; a step whose stability cannot be measured there is refused naming why). That
 * limit is the point's as it stands: it is found again where anything the point's equations take
 * changed since, its time (the start the call asks for), its dynamic states, or any input however
 * it was set (SetInputControlParameterByIndex, SetInputControlArray, the ARP4868 setters, a
 * series row of the case). A step that failed moves no
 * dynamic state: shaft speeds and every other history stay where the last converged step left them,
 * and the next step starts there. The step is the caller's: a step the solver shortened goes back
 * to TimeStep, not to the step InitTransient was given. Refused (false, logged) before anything is
 * calculated, the last point, its outputs and the dynamic states staying as they were, are only
 * times no step can be computed at: a start that is not a finite number, a step that is not a
 * positive finite number or is below the smallest step the time can resolve at that start (as
 * InitTransient). Also false without a transient started (InitTransient, or a run of a transient
 * case). */
VYN_API vyn_bool RunTransientStep(vyn_bool ProgrBox, double TransStepStartTime, double TimeStep);

/* ---- inputs and outputs of the model's API interface component --------------------------------
 * Row is the grid row, 1 for the first parameter; element i of an array is row i + 1. Functions
 * of this group answer false (logging why) when there is no model, when the model has no API
 * interface component, for a row outside the grid, and for input values that are not finite.
 * A calculation refuses an enabled output row whose parameter the model does not output (names
 * compared with their case), naming the row and the name; such a row has no value: it reads NaN,
 * never 0. An input value set (here or through the ARP4868 setters) is an edit of the case: it marks
 * the model changed, and SaveModel stores it. */

/* A row whose "Active" box is not checked takes the value too (as SetInputControlArray writes
 * every row); the log notes that a run reads it only once the row is switched on. */
VYN_API vyn_bool SetInputControlParameterByIndex(int32_t Row, double Value);
/* Name: component name, ".", parameter (at most VYN_API_INPUT_NAME_MAX bytes). */
VYN_API vyn_bool GetInputControlParameterByIndex(int32_t Row, char* Name, double* Value);
VYN_API vyn_bool GetInputControlParameterArraySize(int32_t* Size);
VYN_API vyn_bool GetOutputDataParameterArraySize(int32_t* Size);
/* The output value of the row (NaN after a failed calculation); multiplied by its scale factor
 * when Scaled. */
VYN_API vyn_bool GetOutputDataParameterValueByIndex(int32_t Row, double* Value, vyn_bool Scaled);
/* Array block with at least one double per input row: every input row takes its element. */
VYN_API vyn_bool SetInputControlArray(const double* Values);
/* Array block with at least one double per output row: every output row's value (0 for rows not
 * enabled) goes to its element; elements beyond the rows are left alone. */
VYN_API vyn_bool GetOutputDataArray(double* Values);
/* Active input rows: Count, and (when MaxNameLength is not NULL) the longest input name + 1, or
 * -1 when there is none. Input names are the letters and digits of the component name, ".", and
 * the parameter ("HPComp1.PR"). */
VYN_API vyn_bool GetInputDataListSize(int32_t* Count, int32_t* MaxNameLength);
/* Enabled output rows: Count, and the longest output name + 1 (0 when there is none). */
VYN_API vyn_bool GetOutputDataListSize(int32_t* Count, int32_t* MaxNameLength);
/* For each active input row, in grid order: name, value, unit and row number at consecutive
 * positions of the four arrays. Names: buffers of the length GetInputDataListSize reports; units:
 * VYN_API_TEXT_MAX + 1 bytes. False when Size is below the number of rows (no text is written). */
VYN_API vyn_bool GetInputDataList(char** Names, double* Values, char** Units, int32_t* Rows,
                                  int32_t Size);
/* The same for each enabled output row: name, value, unit and row number. */
VYN_API vyn_bool GetOutputDataList(char** Names, double* Values, char** Units, int32_t* Rows,
                                   int32_t Size);

/* ---- the model's complete output arrays --------------------------------------------------------
 * Every output parameter of the model, in the same order in all five arrays. False without a
 * model. */

VYN_API vyn_bool GetOutputValuesArraySize(int32_t* Size);
/* Array blocks with at least that many doubles. */
VYN_API vyn_bool GetOutputValues(double* Values);
VYN_API vyn_bool GetOutputScales(double* Values);
/* Size buffers of VYN_API_TEXT_MAX + 1 bytes each. False, nothing copied, when Size is below the
 * number of outputs ("paramList size (%d) smaller than OutputDataNames (%d)" logged). */
VYN_API vyn_bool GetOutputNames(char** Names, int32_t Size);
VYN_API vyn_bool GetOutputUnits(char** Units, int32_t Size);
VYN_API vyn_bool GetOutputFormats(char** Formats, int32_t Size);

/* ---- the steady-state output table as text ------------------------------------------------------ */

/* The number of lines of the table's text report and its longest line + 1 (both 0, false, when
 * the table has no data). */
VYN_API vyn_bool GetStStTableSize(int32_t* LineCount, int32_t* MaxLineLength);
/* Copies line j of the report into Lines[j]. False, nothing copied, when the report fails, when
 * LineCount is below the number of lines or when a line and its terminator do not fit
 * BufferSize. */
VYN_API vyn_bool GetStStTable(char** Lines, int32_t LineCount, int32_t BufferSize);

#ifdef __cplusplus
}
#endif

#endif /* VYN_API_H */
