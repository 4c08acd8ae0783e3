/*
 * Puts text notes on a model panel and lets a dialog edit their size, colour, font and header. The
 * visible controls drive both the preview, refreshed through InitializeControlStates, and the
 * panel, drawn by SetDescrLabelCaption. Size button, colour and font are also held in Temp
 * members, which OKbtnClick writes into three hidden fields; AfterLoad goes the other way, from
 * those fields to the controls, and then redraws the panel. NewStickyNotePanel builds a panel with
 * two tagged labels, and the drawing depends on finding those tags.
 */
#include "app/stickynote.h"

#include <algorithm>
#include <cmath>

#include "app/appdialogs.h"
#include "app/desktopservices.h"
#include "app/envoptionsform.h"
#include "kernel/compbase/kernelutils.h"
#include "model/modelform.h"
#include "model/project/compcatalogue.h"
#include "model/project/complib.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Marks a hidden field with no stored value; AfterLoad then leaves the matching control as it is.
constexpr const char* NoneText = "__NONE__";
constexpr TColor Yellow = 0x00FFFF;
// The size buttons: (height, width) in cells; the last takes Y and X from the fields.
constexpr int SizeButtons[][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}};
// The index just past SizeButtons, so it must grow with that table; the items of NoteSizeButtons
// follow the same order.
constexpr int YXButton = 5;

const std::vector<std::string>& NoteColourNames() {
  static const std::vector<std::string> V = {"clYellow", "clCream",  "clMoneyGreen", "clSkyBlue", "clAqua",
                                             "clLime",   "clFuchsia", "clSilver",     "clWhite",   "clRed"};
  return V;
}

TNumFld& CellsField(TStickyNoteForm& F, TControlBase* Parent, const char* Name, const char* Label) {
  TNumFld& N = F.Add<TNumFld>(Parent, Name);
  N.EditLabel().Caption = Label;
  N.SetDataType(dtInteger);
  N.SetDecimals(0);
  N.SetBounds(1, 100);
  N.SetValue(3);
  N.SetUnitVisible(false);
  return N;
}

}  // namespace

TStickyNoteForm::TStickyNoteForm(TVyncomp* AOwner) : TVynmodelcompform(AOwner) {
  SetCaption("Sticky Note");
  CompName().SetText("Sticky Note");
  for (TControlBase* C : std::initializer_list<TControlBase*>{&IDlabel(), &ID(), &Nr(), &CompUnitsCBoxFld(), &UnitSelectLabel()})
    C->SetVisible(false);
  for (TTabSheet* S : {&General(), &Design(), &OutpTSheet()}) S->SetTabVisible(false);
  // Each control below gets its starting value before its handler. The handlers end in
  // InitializeControlStates, which uses NotePreview and other controls created further down, so an
  // event fired too early would reach controls not made yet.
  const auto Refresh = [this](TControlBase*) { InitializeControlStates(); };

  tsNoteFormat = &Add<TTabSheet>(&PageControl1(), "tsNoteFormat");
  tsNoteFormat->SetCaption("Note Format");
  NoteSizeButtons = &Add<TRadioGrpFld>(tsNoteFormat, "NoteSizeButtons");
  NoteSizeButtons->SetCaption("Note size");
  NoteSizeButtons->SetItems({"1x1", "1x2", "1x3", "2x2", "2x3", "YX"});
  NoteSizeButtons->SetColumns(6);
  NoteSizeButtons->SetItemIndex(0);
  NoteSizeButtons->SetNoSaveWrite(true);  // kept as StoredButtonNrNumFld
  NoteSizeButtons->OnClick = [this](TControlBase*) {
    TempActiveButton = NoteSizeButtons->ItemIndex();
    InitializeControlStates();
  };

  NotePropertiesGroup = &Add<TGroupBox>(tsNoteFormat, "NotePropertiesGroup");
  NotePropertiesGroup->SetCaption("Note properties");
  TLabel& FontLabel = Add<TLabel>(NotePropertiesGroup, "FontLabel");
  FontLabel.SetCaption("Font");
  btnSelectFont = &Add<TStringFld>(NotePropertiesGroup, "btnSelectFont");
  btnSelectFont->SetReadOnly(true);
  btnSelectFont->SetNoSaveWrite(true);
  btnSelectFont->SetHint("Click here to set font");
  FontLabel.FocusControl = btnSelectFont;
  SelectFontButton = &Add<TButton>(NotePropertiesGroup, "SelectFontButton");
  SelectFontButton->SetCaption("Font...");
  SelectFontButton->SetHint("Click here to set new Font");
  SelectFontButton->OnClick = [this](TControlBase*) { SelectFontClick(); };
  TLabel& ColourLabel = Add<TLabel>(NotePropertiesGroup, "ColourLabel");
  ColourLabel.SetCaption("Color");
  BackColour = &Add<TComboBoxFld>(NotePropertiesGroup, "BackColour");
  BackColour->SetStyle(TComboBoxStyle::csDropDownList);
  BackColour->SetItems(NoteColourNames());
  BackColour->SetNoSaveWrite(true);  // kept as BackGroundColorStringFld
  BackColour->SetText("clYellow");
  BackColour->OnChange = [this](TControlBase*) {
    TempBackGroundColorString = BackColour->Text();
    InitializeControlStates();
  };
  ColourLabel.FocusControl = BackColour;
  TLabel& SizeLabel = Add<TLabel>(NotePropertiesGroup, "CustomSizeLabel");
  SizeLabel.SetCaption("Custon note size");
  XNumFld = &CellsField(*this, NotePropertiesGroup, "XNumFld", "x  X");
  YNumFld = &CellsField(*this, NotePropertiesGroup, "YNumFld", "Y");
  XNumFld->OnChange = Refresh;
  YNumFld->OnChange = Refresh;

  HeaderGroup = &Add<TGroupBox>(tsNoteFormat, "HeaderGroup");
  HeaderGroup->SetCaption("Header");
  HeaderRadioGrpFld = &Add<TRadioGrpFld>(HeaderGroup, "HeaderRadioGrpFld");
  HeaderRadioGrpFld->SetCaption("Option");
  HeaderRadioGrpFld->SetItems({"none", "component name", "username", "custom string"});
  HeaderRadioGrpFld->SetColumns(4);
  HeaderRadioGrpFld->SetItemIndex(0);
  HeaderRadioGrpFld->OnClick = Refresh;
  TLabel& CustomLabel = Add<TLabel>(HeaderGroup, "CustomHeaderLabel");
  CustomLabel.SetCaption("Custom header");
  CustomNoteHedaerStringFld = &Add<TStringFld>(HeaderGroup, "CustomNoteHedaerStringFld");
  CustomLabel.FocusControl = CustomNoteHedaerStringFld;
  CustomNoteHedaerStringFld->SetText("Custom string...");
  CustomNoteHedaerStringFld->OnChange = Refresh;

  PreviewGroup = &Add<TGroupBox>(tsNoteFormat, "PreviewGroup");
  PreviewGroup->SetCaption("Preview");
  NotePreview = &Add<TNotePreview>(PreviewGroup, "NotePreview");

  StoredButtonNrNumFld = &Add<TNumFld>(tsNoteFormat, "StoredButtonNrNumFld");
  StoredButtonNrNumFld->SetDataType(dtInteger);
  StoredButtonNrNumFld->SetDecimals(0);
  // The range starts at -1 because that value means no button was stored.
  StoredButtonNrNumFld->SetBounds(-1, 100);
  StoredButtonNrNumFld->SetValue(-1);
  StoredFontStringFld = &Add<TStringFld>(tsNoteFormat, "StoredFontStringFld");
  StoredFontStringFld->SetText(NoneText);
  BackGroundColorStringFld = &Add<TStringFld>(tsNoteFormat, "BackGroundColorStringFld");
  BackGroundColorStringFld->SetText(NoneText);
  for (TControlBase* C : std::initializer_list<TControlBase*>{StoredButtonNrNumFld, StoredFontStringFld, BackGroundColorStringFld})
    C->SetVisible(false);

  // The note text is the base form's remarks page (which the base form shows after the others).
  RemarksTSheet().SetCaption("Note Text");
  Remarks().SetText("Sticky Note");
  Remarks().OnChange = Refresh;

  AboutTabSheet = &Add<TTabSheet>(&PageControl1(), "AboutTabSheet");
  AboutTabSheet->SetCaption("About");
  TLabel& About = Add<TLabel>(AboutTabSheet, "AboutLabel");
  About.SetCaption(
      "A sticky note puts a remark on the model panel. It takes no part in any calculation.\r\n"
      "Choose its size in cells of 70 pixels, its colour, its font and an optional header; "
      "the text is written on the Note Text page.");
  PageControl1().SetActivePage(tsNoteFormat);

  TempBackGroundColorString = BackColour->Text();
  TempActiveButton = 0;
  TempFontString = StickyNoteDefaultFont;
  // This also puts the default font into StoredFontStringFld, so NoneText does not remain there
  // after construction.
  SetFontControls(StringToFont(StickyNoteDefaultFont));
}

void TStickyNoteForm::FormCreate() {
  TVynmodelcompform::FormCreate();
  // The About page goes last, after the note text.
  if (AboutTabSheet->TabVisible()) {
    AboutTabSheet->SetParent(nullptr);
    AboutTabSheet->SetParent(&PageControl1());
  }
  PageControl1().SetActivePage(tsNoteFormat);
  // The numbers of cells are plain counts, not expressions.
  for (TNumFld* N : {XNumFld, YNumFld, StoredButtonNrNumFld}) N->OnExprCheckVariable = nullptr;
  InitializeControlStates();
}

// Keeps three things in step: fReqFont, used for drawing, the name shown to the user, and the full
// font string in the hidden field. Change the font through here rather than by setting fReqFont
// alone.
void TStickyNoteForm::SetFontControls(const TFont& Font) {
  fReqFont = Font;
  btnSelectFont->SetText(Font.Name);
  StoredFontStringFld->SetText(FontToString(Font));
}

void TStickyNoteForm::SelectFontClick() {
  // The dialog works on a copy, so a cancelled choice leaves fReqFont untouched.
  TFont Font = fReqFont;
  if (ExecuteFontDialog(Font)) SetFontControls(Font);
  TempFontString = FontToString(fReqFont);
  InitializeControlStates();
}

// Turns the chosen button into cells. Button 4 is below YXButton and takes the last table row,
// height 2 and width 3; button 5 reads the two fields. No selection (-1) matches neither branch
// and keeps 1 by 1.
void TStickyNoteForm::GetStickyNoteSize(int& Height, int& Width) const {
  const int Button = NoteSizeButtons->ItemIndex();
  Height = Width = 1;
  if (Button >= 0 && Button < YXButton) {
    Height = SizeButtons[Button][0];
    Width = SizeButtons[Button][1];
  } else if (Button == YXButton) {
    const auto Cells = [](TNumFld* F) {
      const double V = F->Value();
      // The finite test comes first because rounding NaN or infinity to an integer gives no
      // defined value. 2.6 becomes 3, while 0.2 rounds to 0 and is raised to 1.
      return std::isfinite(V) ? std::clamp(int(std::lround(V)), 1, 100) : 1;
    };
    Height = Cells(YNumFld);
    Width = Cells(XNumFld);
  }
}

TColor TStickyNoteForm::NoteColor() const {
  TColor C = Yellow;
  // Yellow is named again for the failure case, so the result does not depend on what the call
  // left in C.
  return TryStringToColor(BackColour->Text(), C) ? C : Yellow;
}

std::string TStickyNoteForm::HeaderText() const {
  // The cases follow the order of the items given to HeaderRadioGrpFld; 0 and -1 both mean no
  // header.
  switch (HeaderRadioGrpFld->ItemIndex()) {
    case 1:
      return CompNameText();
    case 2:
      return EnvOptionsForm() ? EnvOptionsForm()->UserNamemaskEdit->Text() : LogonUserName();
    case 3:
      return CustomNoteHedaerStringFld->Text();
    default:
      return {};
  }
}

// Draws the note from the current controls, not from the hidden fields, so AfterLoad must fill the
// controls first. Without an owner there is no panel to draw on and it returns quietly.
void TStickyNoteForm::SetDescrLabelCaption() {
  TVyncomp* Panel = Owner();
  if (!Panel) return;
  TVynLabel *Note = nullptr, *Header = nullptr;
  for (const auto& L : Panel->Labels()) {
    // The first label with each tag counts; later ones with the same tag are ignored.
    if (!Note && L->Tag == StickyNoteLabelTag) Note = L.get();
    if (!Header && L->Tag == StickyNoteHeaderLabelTag) Header = L.get();
  }
  for (const auto& P : Panel->Pictures()) {  // the picture is for the palette only
    P->Left = -1000;
    P->Width = P->Height = 0;
  }
  // Both labels are needed before anything is sized. If one is missing, the panel keeps its size
  // and texts, though its pictures are already hidden.
  if (!Note || !Header) {
    MessageDlg("Sticky note " + CompNameText() + ": the note and header labels (tags 9999 and 9998) of its panel "
               "were not found; the note cannot be drawn.",
               TMsgDlgType::mtError, mbOK, 0);
    return;
  }
  GetStickyNoteSize(SFHeight, SFWidth);
  Panel->Width = SFWidth * StickyNoteCell;
  Panel->Height = SFHeight * StickyNoteCell;
  const std::string Text = Remarks().Text();
  Note->Caption = Text.empty() ? "Sticky Label" : Text;
  Note->Color = NoteColor();
  Note->Font = fReqFont;
  Note->Visible = true;
  Note->Left = 0;
  Note->Width = Panel->Width;
  Note->Top = StickyNoteHeaderHeight;
  // Header and note divide the panel height: the note starts where the header ends and takes the
  // rest.
  Note->Height = Panel->Height - StickyNoteHeaderHeight;
  Header->Caption = HeaderText();
  Header->Left = 0;
  Header->Top = 0;
  Header->Width = Panel->Width;
  Header->Height = StickyNoteHeaderHeight;
}

void TStickyNoteForm::SetPreviewLabel() {
  int H = 1, W = 1;
  GetStickyNoteSize(H, W);
  // The same sizes as on the panel, moved 5 to the right; a change of layout in
  // SetDescrLabelCaption must be made here too.
  NotePreview->HeaderBand = {5, 0, W * StickyNoteCell, StickyNoteHeaderHeight};
  NotePreview->NotePanel = {5, StickyNoteHeaderHeight, W * StickyNoteCell, H * StickyNoteCell - StickyNoteHeaderHeight};
  NotePreview->HeaderText = HeaderText();
  NotePreview->NoteText = Remarks().Text();
  NotePreview->Color = NoteColor();
  NotePreview->Font = fReqFont;
  NotePreview->Changed();
}

// Derives everything from the present values of the controls and keeps no state of its own, so the
// handlers, AfterLoad and FormShow can call it repeatedly. The custom header can be edited only
// with header option 3, the cell fields only with the YX button.
void TStickyNoteForm::InitializeControlStates() {
  TVynmodelcompform::InitializeControlStates();
  const bool YX = NoteSizeButtons->ItemIndex() == YXButton;
  XNumFld->SetEnabled(YX);
  YNumFld->SetEnabled(YX);
  CustomNoteHedaerStringFld->SetEnabled(HeaderRadioGrpFld->ItemIndex() == 3);
  SetPreviewLabel();
}

void TStickyNoteForm::AfterLoad() {
  TVynmodelcompform::AfterLoad();
  const int Button = int(std::lround(StoredButtonNrNumFld->Value()));
  // Only 0 to 5 select a button; -1, or a larger number that the field's range allows, leaves the
  // selection as it was.
  if (Button >= 0 && Button <= YXButton) NoteSizeButtons->SetItemIndex(Button);
  const std::string Colour = BackGroundColorStringFld->Text();
  if (Colour != NoneText) {
    TColor C = Yellow;
    // A colour named by number that the list lacks joins the list, so that it can be shown.
    const std::string Name = TryStringToColor(Colour, C) ? ColorToString(C) : std::string("clYellow");
    // Starts from the fixed list each time, so an extra colour from an earlier load does not stay
    // in it.
    std::vector<std::string> Items = NoteColourNames();
    if (std::find(Items.begin(), Items.end(), Name) == Items.end()) Items.push_back(Name);
    BackColour->SetItems(Items);
    BackColour->SetText(Name);
  }
  if (StoredFontStringFld->Text() != NoneText) SetFontControls(StringToFont(StoredFontStringFld->Text()));
  // Read back only now, when the controls hold the loaded values; OKbtnClick stores these members,
  // not the controls.
  TempBackGroundColorString = BackColour->Text();
  TempFontString = FontToString(fReqFont);
  TempActiveButton = NoteSizeButtons->ItemIndex();
  InitializeControlStates();
  SetDescrLabelCaption();
}

void TStickyNoteForm::FormShow() {
  TVynmodelcompform::FormShow();
  // Taken afresh at each showing, so the members match the controls even if no handler runs before
  // OK.
  TempBackGroundColorString = BackColour->Text();
  TempFontString = FontToString(fReqFont);
  TempActiveButton = NoteSizeButtons->ItemIndex();
  InitializeControlStates();
}

void TStickyNoteForm::OKbtnClick() {
  TVynmodelcompform::OKbtnClick();
  // Without mrOk from the base class, the steps below leave panel and hidden fields alone.
  if (ModalResult() != mrOk) return;
  SetDescrLabelCaption();
  BackGroundColorStringFld->SetText(TempBackGroundColorString);
  StoredFontStringFld->SetText(TempFontString);
  StoredButtonNrNumFld->SetValue(TempActiveButton);
  // Runs after the redraw, because the note may have a new size and now cover a neighbour.
  if (TModelform* M = OwningModelForm()) M->ComponentsOverlapCheck(false);
}

std::unique_ptr<TVyncomp> NewStickyNotePanel(TVyncompOwner* Owner) {
  // The catalogue's settings (kind, placement, no label), then the note's own labels.
  std::unique_ptr<TVyncomp> P = NewCataloguePanel("TStickyNoteForm");
  P->SetOwner(Owner);
  P->Hint = "Sticky note";
  TVynLabel& Note = P->AddLabel();
  Note.Name = "NoteLabel";
  // SetDescrLabelCaption finds the label by this tag, not by its name or position.
  Note.Tag = StickyNoteLabelTag;
  Note.Caption = "Sticky Note";
  Note.Color = Yellow;
  Note.Font = StringToFont(StickyNoteDefaultFont);
  Note.WordWrap = true;
  Note.Transparent = false;
  Note.Top = StickyNoteHeaderHeight;
  Note.Width = StickyNoteCell;
  // Together with the header label this fills one cell, the size of button 0 with which the dialog
  // starts.
  Note.Height = StickyNoteCell - StickyNoteHeaderHeight;
  TVynLabel& Header = P->AddLabel();
  Header.Name = "HeaderLabel";
  Header.Tag = StickyNoteHeaderLabelTag;
  Header.Width = StickyNoteCell;
  Header.Height = StickyNoteHeaderHeight;
  TVynPicture& Picture = P->AddPicture();
  Picture.Name = "NoteImage";
  Picture.Left = Picture.Top = 10;
  Picture.Width = Picture.Height = 50;
  return P;
}

void RegisterAppClasses() {
  // NewStickyNotePanel passes the same string to NewCataloguePanel, so a rename has to cover both.
  VyncompformRegistry().RegisterClass<TStickyNoteForm>("TStickyNoteForm");
  // Notes read from a project look as the palette's note does.
  ComponentPalette().AddPanel(NewStickyNotePanel());
  WindowClassRegistry().RegisterClass<TModelNotesForm>("TModelNotesForm");
}

}  // namespace vyn
