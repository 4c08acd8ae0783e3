// Model files of older program versions (".mdl"): one model without configurations or cases in the
// legacy binary stream, and their conversion to a project when opened.
//
// File layout, in order: the stream signature; the version text ("Vyn " + file version); the model
// window's left, top, width and height, PosSizeEndCode; the number of component panels; a list of
// the panels, each a component record followed by its data form's field stream; ComplistEndCode;
// then the flight conditions, the iteration, transient, general, thermodynamic and output options
// (each a form's field stream closed by its section code); for files of versions 9 and 10 only the
// model notes; the steady-state and the transient graph settings; Model70EndCode.
//
// A component record is the panel as a root component: class name and component name as short
// strings, its published properties by name (name, then a typed value), an empty name, then its
// connection points, pictures and design labels the same way (the calculation-number label is not
// stored; the reader makes it anew), then an empty name. A reader passes over a property it does not
// know by the type of its value.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/envoptionsform.h"
#include "kernel/compbase/vyncomp.h"
#include "support/progress.h"
#include "support/stream.h"

namespace vyn {

class TMainFrm;
class TModelWindow;
class TModelform;

// The section codes of the model file.
inline constexpr TStreamCode PosSizeEndCode{0x0F, 0x0F, 0x0F, 0x0F};
inline constexpr TStreamCode ComplistEndCode{'_', '_', '_', '_'};
inline constexpr TStreamCode FcondEndCode{0x19, 0x19, 0x19, 0x19};
inline constexpr TStreamCode IteroptEndCode{'#', '#', '#', '#'};
inline constexpr TStreamCode TransoptEndCode{'-', '-', '-', '-'};
inline constexpr TStreamCode GenoptEndCode{'7', '7', '7', '7'};
inline constexpr TStreamCode ThermodynOptEndCode{'8', '8', '8', '8'};
inline constexpr TStreamCode OutpoptEndCode{'A', 'A', 'A', 'A'};
inline constexpr TStreamCode MnotesEndCode{'B', 'B', 'B', 'B'};
inline constexpr TStreamCode StStGroptEndCode{'K', 'K', 'K', 'K'};
inline constexpr TStreamCode TransGroptEndCode{'U', 'U', 'U', 'U'};
inline constexpr TStreamCode Model70EndCode{'F', 'F', 'F', 'F'};

inline constexpr std::string_view OldestLegacyModelVersion = "Vyn 7.0";
// The version range whose files carry the model notes section: from 9.0.0.0, below 11.0.0.0.
inline constexpr std::string_view LegacyNotesFromVersion = "Vyn 9.0.0.0";
inline constexpr std::string_view LegacyNotesBelowVersion = "Vyn 11.0.0.0";

inline constexpr int LegacyVersionHelpContext = 81303;
inline constexpr int LegacyReadHelpContext = 81304;
inline constexpr int LegacySectionHelpContext = 81305;
inline constexpr int LegacyMdlOldHelpContext = 81321;

// ---- the component record
void WriteVyncompToStream(TWriter& Writer, const TVyncomp& Panel);
// The panel of the next record, made for Owner. EReadError for a record that is not a panel or is
// cut off or malformed.
std::unique_ptr<TVyncomp> ReadVyncompFromStream(TReader& Reader, TVyncompOwner* Owner);

// ---- a loaded panel takes its look from the palette
// The edge a connection point sits at, judged against a panel of that size: 1 top, 2 right,
// 3 bottom, 4 left (tested in that order); 0 when at none.
int LinkIconSide(const TVynLink& Link, int PanelWidth, int PanelHeight);
// Quarter turns clockwise from the template to the loaded panel: from the template's last
// connection point and the loaded panel's first one of the same type. 0 when either has none;
// an error "Invalid Link Icon position" when a point is at no edge.
int TemplateQuarterTurns(const TVyncomp& Template, const TVyncomp& Loaded);
// Hint, priorities and configuration type, the connection points and the picture (turned like the
// panel) of the palette panel. The points become the palette panel's, in its order: each the loaded
// one of its kind (the last, which the panel uses, where the file stores several) or the palette's
// own where the file stores none. The loaded points of a kind the palette panel has none of, and
// the others of a kind stored more than once, are left out (a project holds a component's points
// of its class only, and the next open would not have them): their descriptions are returned.
std::vector<std::string> CopyTemplateAppearance(const TVyncomp& Template, TVyncomp& Loaded);

// ---- writing
struct TLegacyWindowRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};
// "Vyn " + the program's file version.
std::string LegacyModelVersionText();
// The whole model file onto Out. EReadError (or the stream's failure) when writing fails.
void WriteLegacyModel(std::ostream& Out, TModelform& Model, std::string_view VersionText,
                      const TLegacyWindowRect& Rect);
// Writes the file through a temporary file in the same folder that replaces FileName only once it
// is complete: a failed save leaves the previous file as it was. False, with Error, on failure.
bool WriteLegacyModelFile(const std::string& FileName, TModelform& Model, std::string_view VersionText,
                          const TLegacyWindowRect& Rect, std::string& Error);

// What a model file cannot hold of Model and its project, one text each, none when it holds all:
// the project's other configurations and cases; for a case, its case type (opened, a model file is
// the reference model of a new project, which has none) and the case inputs its case controls
// drive, which a reference model does not take; the maps embedded in the project; the notes; the
// project's security marking and its encryption.
std::vector<std::string> LegacyModelOmissions(TModelform& Model);
// The warning of a save of Model into the model file FileName that left something out (each named
// on a line of its own); empty when nothing was.
std::string LegacyModelOmissionsWarning(const std::string& FileName, TModelform& Model);

// What saving asks of the program around the model window; unset, the step is left out (the
// file dialog counts as cancelled).
struct TLegacySaveServices {
  std::function<bool(const TFileDialogProperties& Props, std::string& FileName)> OnSelectSaveFile;
  // The report editor's offer to save its own pending changes.
  std::function<void()> OnCheckFileSave;
};
// Saves the window's model as a model file (the project file name with the extension ".mdl").
// A ".MDLOLD" file is never overwritten: the user is told the new name and asked where to save.
// An untitled model goes through the save dialog. The model is marked unchanged only after a
// successful write. False when nothing was saved.
bool SaveModel(TModelWindow& Window, const TLegacySaveServices& Services = {});
bool SaveModelAs(TModelWindow& Window, const std::string& AProjectFileName, const TLegacySaveServices& Services = {});
bool SaveModelAsDlg(TModelWindow& Window, const TLegacySaveServices& Services = {});

// ---- reading
// What reading needs of the program around the model: the environment option that warns when the
// data of an older form is upgraded, the progress box (null: no progress, no cancel), the desktop
// the window is kept on, and the palette panel of a form class (unset: the standard catalogue).
struct TLegacyReadContext {
  bool WarnUpgrade = false;
  TProgressBox* Progress = nullptr;
  int DesktopWidth = 1920, DesktopHeight = 1080;
  std::function<const TVyncomp*(const std::string& FormClassName)> FindTemplate;
};
enum class TLegacyReadResult {
  lrOk,       // read whole
  lrRefused,  // nothing usable: the file cannot be opened, is no model file or its version is refused
  lrAborted,  // cancelled in the progress box while the components and sections were read
  lrPartial,  // reading broke off (message 81304): Model holds what was read
};
// Reads a model file into Model (a fresh one); Rect holds the window's place on entry and the
// stored one, kept on the desktop, after. Caption names the window in the section messages.
TLegacyReadResult ReadLegacyModelFile(const std::string& Filename, TModelform& Model, TLegacyWindowRect& Rect,
                                      const std::string& Caption, const TLegacyReadContext& Context);

// Reads a model file into ModelForm. True when read whole. False when it could not: with
// ModelForm reset when nothing usable was read (not a model file, version refused, cancelled:
// Aborted set for a cancel while the components and sections are read), or with ModelForm kept
// holding what was read when reading broke off later (message 81304); such a model is never
// taken as converted.
bool ReadModelFromFileStream(TMainFrm& Main, const std::string& Filename, bool& Aborted,
                             std::unique_ptr<TModelWindow>& ModelForm, bool DoShow);

// After a complete read: the model becomes the reference model of a new project document, which is
// selected, and the log notes the conversion ("Converted <date time> by <user>"). The window's
// form also gives the window the document and the log line.
void ConvertLegacyModelToProject(TModelform& Model, const std::string& UserNameID);
void ConvertLegacyModelToProject(TModelWindow& Window, const std::string& UserNameID);

// Whether the file starts with the legacy stream's signature.
bool IsLegacyModelFile(const std::string& FileName);
// Reads a model file into a fresh Model and converts it, for a program without windows (the
// shared library): true only when read whole; a read that broke off counts as failed. Messages go
// through the message service.
bool OpenLegacyModelFile(const std::string& FileName, TModelform& Model, const std::string& UserNameID);

}  // namespace vyn
