// A small field form with every field kind and every container, used by the field form tests and
// kept as the fixture the form renderer is tested on.
#pragma once

#include "numfields/fieldform.h"
#include "numfields/numfld.h"
#include "numfields/simplefields.h"

namespace vyn {

// Builds its whole control tree in the constructor, parents before children: a page control, its
// two pages, then the groups, frame, panel and fields placed on them. Add takes the parent and a
// name, and its result is kept in a public pointer so that tests can reach a control directly.
// Values set here are the starting state; the button on the second page calls the inherited reset.
class TSampleForm : public TFieldForm {
 public:
  TSampleForm() : TFieldForm("SampleForm") {
    SetCaption("Sample component");
    SetHelpContext(81999);
    Pages = &Add<TPageControl>(this, "PageControl1");
    General = &Add<TTabSheet>(Pages, "TabGeneral");
    General->SetCaption("General");
    Options = &Add<TTabSheet>(Pages, "TabOptions");
    Options->SetCaption("Options");
    Pages->SetActivePage(General);

    // General page: a group of design values, a note, a text and a check box.
    DesignGroup = &Add<TGroupBox>(General, "GroupDesign");
    DesignGroup->SetCaption("Design point");
    Wdes = &Add<TNumFld>(DesignGroup, "Wdes");
    Wdes->EditLabel().Caption = "Mass flow";
    Wdes->SetParType(ptMassflow);
    // Bounds go in before the value: a new field has both limits at 0, so 10 would lie outside
    // them, and SetBounds itself moves a value that is out of range.
    Wdes->SetBounds(0, 1000);
    Wdes->SetValue(10);
    Wdes->SetHint("Design mass flow");
    Wdes->SetFontColor(clNavy);
    PRdes = &Add<TNumFld>(DesignGroup, "PRdes");
    PRdes->EditLabel().Caption = "Pressure ratio";
    PRdes->SetParType(ptPR);
    PRdes->SetBounds(1, 50);
    PRdes->SetValue(5);
    Pdes = &Add<TNumFld>(DesignGroup, "Pdes");
    Pdes->EditLabel().Caption = "Exit pressure";
    Pdes->SetParType(ptPress);
    Pdes->SetBounds(0, 1e7);
    // Pressure is held in Pa whatever unit is displayed: 5e5 reads as 5.000 in bar, and the upper
    // bound of 1e7 is 100 bar.
    Pdes->SetValue(5e5);
    Pdes->SetTag(22);
    Note = &Add<TLabel>(DesignGroup, "Label1");
    Note->SetCaption("Design values in SI units");
    NameFld = &Add<TStringFld>(General, "NameFld");
    NameFld->SetCaption("Name");
    NameFld->SetText("HP compressor");
    UseMapFld = &Add<TCheckFld>(General, "UseMapFld");
    UseMapFld->SetCaption("Use map");
    UseMapFld->SetChecked(true);
    Frame = &Add<TFrame>(General, "MapFrame");
    // Added through the frame, which is thus owner as well as parent; the controls outside it are
    // owned by the form.
    FrameScale = &Frame->Add<TNumFld>(Frame, "ScaleFld");
    FrameScale->EditLabel().Caption = "Map scale";
    FrameScale->SetBounds(0, 10);
    FrameScale->SetValue(1);
    FrameCheck = &Frame->Add<TCheckFld>(Frame, "ShowMapFld");
    FrameCheck->SetCaption("Show map");

    // Options page.
    ModeFld = &Add<TRadioGrpFld>(Options, "ModeFld");
    ModeFld->SetCaption("Interpolation");
    ModeFld->SetItems({"Off", "Linear", "Quadratic"});
    // Entries must exist first, as an index past the end falls back to the last one; 1 picks
    // "Linear".
    ModeFld->SetItemIndex(1);
    FuelFld = &Add<TComboBoxFld>(Options, "FuelFld");
    FuelFld->SetItems({"Kerosene", "Diesel", "Natural gas"});
    // A combo box selects nothing when the index names no entry, so this too must follow SetItems.
    FuelFld->SetItemIndex(0);
    NotesFld = &Add<TMemoFld>(Options, "NotesFld");
    NotesFld->SetText("First line\r\nSecond line");
    OutputsFld = &Add<TCheckListBoxFld>(Options, "OutputsFld");
    OutputsFld->SetItems({"Pressures", "Temperatures", "Flows"});
    // Indexes start at 0, so this ticks "Temperatures".
    OutputsFld->SetChecked(1, true);
    DateFld = &Add<TDateTimePickerFld>(Options, "DateFld");
    // Days as a number, with the time of day as the fraction: 36526.0 is midnight on 1 January
    // 2000.
    DateFld->SetDateTime(36526.0);
    Panel = &Add<TPanel>(Options, "Panel1");
    RadioA = &Add<TRadioBtnFld>(Panel, "RadioA");
    RadioA->SetCaption("Single spool");
    RadioA->SetChecked(true);
    RadioB = &Add<TRadioBtnFld>(Panel, "RadioB");
    RadioB->SetCaption("Twin spool");
    ResetBtn = &Add<TButton>(Options, "ResetBtn");
    ResetBtn->SetCaption("Defaults");
    ResetBtn->OnClick = [this](TControlBase*) { ResetToCreateFormState(false); };
  }
  // Without this override the form would report itself as "TFieldForm".
  std::string ClassName() const override { return "TSampleForm"; }

  // These pointers have no initial value until the constructor body assigns them, so nothing may
  // read one before its Add call.
  TPageControl* Pages;
  TTabSheet *General, *Options;
  TGroupBox* DesignGroup;
  TNumFld *Wdes, *PRdes, *Pdes;
  TLabel* Note;
  TStringFld* NameFld;
  TCheckFld* UseMapFld;
  TFrame* Frame;
  TNumFld* FrameScale;
  TCheckFld* FrameCheck;
  TRadioGrpFld* ModeFld;
  TComboBoxFld* FuelFld;
  TMemoFld* NotesFld;
  TCheckListBoxFld* OutputsFld;
  TDateTimePickerFld* DateFld;
  TPanel* Panel;
  TRadioBtnFld *RadioA, *RadioB;
  TButton* ResetBtn;
};

}  // namespace vyn
