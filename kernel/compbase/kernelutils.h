// Kernel utility routines shared by the model window, the component forms and the program:
// the editability rule of input controls in configurations and cases, unique file names, and
// fonts written as text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kernel/thermo/vyntypes.h"
#include "numfields/containers.h"
#include "numfields/numfld.h"

namespace vyn {

class TVyncomp;

// ---- editability of input controls -------------------------------------------------------------

// What an input control's Tag says about where it may be edited. Values below 12 not listed here
// are configuration input; 12 and above are case input.
inline constexpr int TagNeverEditable = -1;
inline constexpr int TagOnRequest = 0;          // only when the caller includes tag-0 controls
inline constexpr int TagNotInCase = 4;
inline constexpr int TagCountsAsVisible = 8;    // counts as visible even when hidden
inline constexpr int TagAlwaysEditable = 9;
inline constexpr int TagDPCaseInput = 11;       // CaseTagID(stDP), shown in navy
inline constexpr int TagODCaseInput = 22;       // CaseTagID(stOD)
inline constexpr int TagFirstCaseInput = 12;
inline constexpr int TagAnyCase = 33;
inline constexpr int TagConfigAndODCase = 34;
// The tags of an input of the off-design cases only: the design point reads none of them.
constexpr bool IsOffDesignInputTag(int Tag) { return Tag == TagODCaseInput || Tag == TagConfigAndODCase; }

// The rules read the controls of a form as they are: a control's Tag, font colour, visibility and
// enabled state, the tab sheets (by whether their tab is shown) and the form at the top of the
// parent chain.

// True when the field may be controlled while disabled, or when the field and every container up
// to and including Control (the field itself or one of its containers) are enabled.
bool InputNumFldControlEnabled(const TNumFld& Fld, const TControlBase& Control);

// Whether the control is on show: a tab sheet by its tab, any other control by its visibility (or
// Tag 8); a control on a form or on a tab sheet needs nothing more (the page control above a tab
// sheet is not examined); otherwise its container must pass the same test. A control without a
// container counts as placed on a form.
bool InputControlVisible(const TControlBase& Control);

// Whether the control may be edited in the selected configuration or case. Active is the caller's
// own visibility test; CaseInputInConfigs and ODInputInDPCases are the environment options "Allow
// Case input in configurations" and "Allow OD input in DP cases". The font colour is the field's
// own (a numeric field's colour apart from its negative-value colour).
bool InputControlActiveForCfgAndCase(const TControlBase& Control, bool IncludeTag0, bool Active,
                                     bool IsCase, bool CaseInputInConfigs, bool ODInputInDPCases,
                                     TSimulationType SimulationType);

// ---- cloning panels ----------------------------------------------------------------------------

// A copy of a component panel, the way palette panels become model panels: every published setting
// of the panel (its name excepted, so the clone is unnamed) and, with CopyChildren, a copy of each
// connection point, picture and label in order (unnamed too), with the points' published settings
// (type, station, priority, place, size, visibility, colours). Nothing else is taken over: the
// clone has no form, no calculation-number label, no links, no neighbours and rotation 0; Wold and
// Hold are its size. The caller gives the clone its owner and place.
std::unique_ptr<TVyncomp> CloneComponent(const TVyncomp& Component, bool CopyChildren);

// ---- ownership -------------------------------------------------------------------------------

// Position of Component among the controls Owner owns, in creation order; -1 when Owner does not
// own it (a control only placed in it, or one of another form, included).
int IndexOfComponent(const TOwnerControl& Owner, const TControlBase* Component);

// ---- files -----------------------------------------------------------------------------------

// The first of Prefix + (file name part of FileName) + N + Extension, N = 0 .. 999, that names no
// existing file. When all exist, an error box says so and the result is empty (callers treat an
// empty name as failure).
std::string GetUniqueFileName(const std::string& Prefix, const std::string& FileName,
                              const std::string& Extension, const std::string& Description);

// ---- colours and fonts as text ---------------------------------------------------------------

// "clBlack", "clNavy", "clWindowText" ... for the named colours, otherwise "$" + eight upper-case
// hexadecimal digits.
std::string ColorToString(TColor Color);
// A colour name (without case) or a number (decimal, "$"/"0x" hexadecimal, optionally signed).
bool TryStringToColor(std::string_view S, TColor& Color);

// TFont and its styles: numfields/controlbase.h.

// "B", "I", "U", "S" for the styles present, in that order.
std::string FontStylesToString(TFontStyles Styles);
// Each of the letters B, I, U, S present anywhere in S (without case) sets its style.
TFontStyles StringToFontStyles(std::string_view S);

// "name,size,styles,pitch,colour,charset", for example "Arial,10,BI,0,clBlack,1".
std::string FontToString(const TFont& Font);
// The inverse of FontToString. Items are separated by ',' or ';' and trimmed; a missing or
// unreadable item keeps the default font's value (a colour text that is neither a name nor a
// number too); items after the sixth are ignored.
TFont StringToFont(std::string_view S);

// The text of Values from the 1-based position Pos up to the next character of Delimiters; Pos
// moves past that delimiter (or past the end).
std::string ExtractSubstr(std::string_view Values, int& Pos, std::string_view Delimiters);

}  // namespace vyn
