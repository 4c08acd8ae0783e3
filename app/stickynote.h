// The sticky note: a model component without calculation, a coloured note on the model panel with
// an optional header line, for remarks next to the model's components.
//
// The note draws itself by sizing its panel in cells of 70 pixels and restyling two labels of the
// panel: the note text (the label with Tag 9999) and the header (Tag 9998). Everything it shows is
// kept in fields saved with the component (the chosen size, font and colour as text), so a
// project reloads with the same notes.
#pragma once

#include <memory>
#include <string>

#include "kernel/compbase/vyncomp.h"
#include "model/vynmodelcompf.h"
#include "numfields/numfld.h"
#include "numfields/simplefields.h"

namespace vyn {

inline constexpr int StickyNoteLabelTag = 9999;
inline constexpr int StickyNoteHeaderLabelTag = 9998;
inline constexpr int StickyNoteCell = 70;       // pixels per size cell
inline constexpr int StickyNoteHeaderHeight = 16;
inline constexpr const char* StickyNoteDefaultFont = "Segoe Print,8,B,0,clNavy,0";

// The preview of the note on the "Note Format" page: the header band above the note, as the
// panel will show it. Drawn by the form window; the form fills it.
class TNotePreview : public TControlBase {
 public:
  using TControlBase::TControlBase;
  std::string ClassName() const override { return "TNotePreview"; }
  struct TRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
  };
  TRect HeaderBand, NotePanel;
  std::string HeaderText, NoteText;
  TColor Color = 0x00FFFF;
  TFont Font;
  // Called by the form after changing the above.
  void Changed() { ViewChanged(); }
};

class TStickyNoteForm : public TVynmodelcompform {
 public:
  explicit TStickyNoteForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TStickyNoteForm"; }

  TTabSheet* tsNoteFormat;
  TRadioGrpFld* NoteSizeButtons;  // "1x1", "1x2", "1x3", "2x2", "2x3", "YX"
  TGroupBox* NotePropertiesGroup;
  TStringFld* btnSelectFont;      // the font's name, read only
  TButton* SelectFontButton;
  TComboBoxFld* BackColour;       // colour names
  TNumFld *XNumFld, *YNumFld;
  TGroupBox* HeaderGroup;
  TRadioGrpFld* HeaderRadioGrpFld;  // "none", "component name", "username", "custom string"
  TStringFld* CustomNoteHedaerStringFld;
  TGroupBox* PreviewGroup;
  TNotePreview* NotePreview;
  TNumFld* StoredButtonNrNumFld;
  TStringFld *StoredFontStringFld, *BackGroundColorStringFld;
  TTabSheet* AboutTabSheet;

  // The note font and the edited values before OK.
  TFont fReqFont;
  std::string TempFontString, TempBackGroundColorString;
  int TempActiveButton = 0;
  int SFWidth = -1, SFHeight = -1;  // the size in cells, as last drawn

  // The size in cells (height, width) of the chosen size button; no choice gives 1 x 1.
  void GetStickyNoteSize(int& Height, int& Width) const;
  // The header text of the chosen header option (the user name of the environment options now).
  std::string HeaderText() const;
  TColor NoteColor() const;

  void InitializeControlStates() override;
  // Draws the note on its panel: size, note text, colour, font and header.
  void SetDescrLabelCaption() override;
  void AfterLoad() override;
  void GeneralDataToLines(TStrings&) override {}
  void DesignDataToLines(TStrings&) override {}
  void SetPreviewLabel();
  void SetFontControls(const TFont& Font);
  // Either font button: the font dialog, starting with the note font.
  void SelectFontClick();

  void FormCreate() override;
  void FormShow() override;
  void OKbtnClick() override;
};

// A palette panel of the note as the "Auxiliary" palette offers it: 70 x 70, the note label
// (Tag 9999: "Sticky Note", yellow, navy "Segoe Print" bold, word wrap), the header label (Tag
// 9998) and the palette picture; form class "TStickyNoteForm", no calculation-number label.
std::unique_ptr<TVyncomp> NewStickyNotePanel(TVyncompOwner* Owner = nullptr);

// Registers the classes of this layer by name: the sticky note's form and the project notes
// window. Call once at start-up, after RegisterModelClasses.
void RegisterAppClasses();

}  // namespace vyn
