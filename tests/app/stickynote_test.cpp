// The sticky note: its panel's size and labels for every size choice, the header options, the
// preview, and a save and reload that keeps how every note looks.
#include <gtest/gtest.h>

#include "app/envoptionsform.h"
#include "app/stickynote.h"
#include "kernel/compbase/kernelutils.h"
#include "support/registry.h"
#include "support/xmlnode.h"
#include "tests/app/appfixture.h"

namespace vyn {
namespace {

using apptest::TScopedHome;

// Stands up a complete note for a test. Panel owns the component; Form is only a typed view of the
// form that belongs to it, and stays null if the created form is of another class, which NewNote
// asserts against.
struct TNote {
  TNote() : Panel(NewStickyNotePanel()) {
    RegisterAppClasses();
    EXPECT_TRUE(Panel->CompformCreate());
    Form = dynamic_cast<TStickyNoteForm*>(Panel->Compform());
  }
  // Returns the first label with this tag. Throwing when there is none lets the test fail with an
  // exception instead of reading through a null pointer.
  const TVynLabel& Label(int Tag) const {
    for (const auto& L : Panel->Labels())
      if (L->Tag == Tag) return *L;
    throw std::logic_error("no label");
  }
  const TVynLabel& Note() const { return Label(StickyNoteLabelTag); }
  const TVynLabel& Header() const { return Label(StickyNoteHeaderLabelTag); }
  std::unique_ptr<TVyncomp> Panel;
  TStickyNoteForm* Form = nullptr;
};

TEST(StickyNote, NewNote) {
  TScopedHome Home;
  TNote N;
  ASSERT_NE(N.Form, nullptr);
  EXPECT_EQ(N.Form->CompNameText(), "Sticky Note");
  N.Form->SetDescrLabelCaption();
  EXPECT_EQ(N.Panel->Width, 70);
  EXPECT_EQ(N.Panel->Height, 70);
  EXPECT_EQ(N.Note().Caption, "Sticky Note");
  EXPECT_EQ(N.Note().Color, 0x00FFFFu);  // yellow
  EXPECT_EQ(N.Note().Font.Name, "Segoe Print");
  EXPECT_EQ(N.Note().Font.Size, 8);
  EXPECT_EQ(N.Note().Font.Style, FontStyleSet(fsBold));
  EXPECT_EQ(N.Note().Font.Color, clNavy);
  EXPECT_EQ(N.Header().Caption, "");
  EXPECT_EQ(N.Panel->Pictures()[0]->Left, -1000);  // the palette picture is put out of sight
  EXPECT_FALSE(N.Form->General().TabVisible());
  EXPECT_FALSE(N.Form->ID().Visible());
}

TEST(StickyNote, SizesAndText) {
  TScopedHome Home;
  struct TCase {
    int Button, X, Y, Width, Height;
  };
  // Each step is 70 pixels. Buttons 0 to 4 ignore X and Y: button 4 gives 3 x 70 by 2 x 70 = 210 x
  // 140 although both fields hold 3. Button 5 takes the fields, so 4 and 1 give 280 x 70. No
  // selection (-1) falls back to one step each way.
  const TCase Cases[] = {{0, 3, 3, 70, 70},   {1, 3, 3, 140, 70},  {2, 3, 3, 210, 70},
                         {3, 3, 3, 140, 140}, {4, 3, 3, 210, 140}, {5, 4, 1, 280, 70},
                         {-1, 3, 3, 70, 70}};
  for (const TCase& C : Cases) {
    // A new note for each case, so no size is carried over from the case before.
    TNote N;
    N.Form->NoteSizeButtons->SetItemIndex(C.Button);
    N.Form->XNumFld->SetValue(C.X);
    N.Form->YNumFld->SetValue(C.Y);
    N.Form->InitializeControlStates();
    N.Form->SetDescrLabelCaption();
    EXPECT_EQ(N.Panel->Width, C.Width) << C.Button;
    EXPECT_EQ(N.Panel->Height, C.Height) << C.Button;
    EXPECT_EQ(N.Note().Width, C.Width);
    EXPECT_EQ(N.Note().Top, 16);
    EXPECT_EQ(N.Note().Height, C.Height - 16);  // "2x3": 124 below the 16-pixel band
    EXPECT_EQ(N.Form->NotePreview->NotePanel.Height, C.Height - 16);
    EXPECT_EQ(N.Form->NotePreview->HeaderBand.Width, C.Width);
  }
  TNote N;
  // Empty remarks fall back to a text that differs from the "Sticky Note" a new note starts with.
  N.Form->Remarks().SetText("");
  N.Form->SetDescrLabelCaption();
  EXPECT_EQ(N.Note().Caption, "Sticky Label");
}

TEST(StickyNote, HeaderOptions) {
  TScopedHome Home;
  TJzRegistry Reg, Machine;
  apptest::OnApplicationKey(Reg);
  Machine.SetAppRootKey(TRegistryHive::rhLocalMachine);
  TEnvOptionsForm Env(Reg, Machine);
  SetEnvOptionsForm(&Env);
  TNote N;
  N.Form->SetCompNameText("Fuel notes");
  // Indexed by the radio item: no header, the component's name, the user's name, the custom text,
  // here still at its initial value.
  const char* Expected[] = {"", "Fuel notes", "Jane", "Custom string..."};
  for (int i = 0; i < 4; ++i) {
    Env.UserNamemaskEdit->SetText("Jane");
    N.Form->HeaderRadioGrpFld->SetItemIndex(i);
    EXPECT_EQ(N.Form->CustomNoteHedaerStringFld->Enabled(), i == 3);
    // The preview has to follow the selection at once, before SetDescrLabelCaption is called for
    // the panel.
    EXPECT_EQ(N.Form->NotePreview->HeaderText, Expected[i]);
    N.Form->SetDescrLabelCaption();
    EXPECT_EQ(N.Header().Caption, Expected[i]);
  }
  // The user name at the time of drawing.
  N.Form->HeaderRadioGrpFld->SetItemIndex(2);
  // The item was selected while the name was still Jane, so a name stored at selection would show
  // up below.
  Env.UserNamemaskEdit->SetText("Joe");
  N.Form->SetDescrLabelCaption();
  EXPECT_EQ(N.Header().Caption, "Joe");
  // Env is local to this test, so its registered pointer must be cleared before it is destroyed.
  SetEnvOptionsForm(nullptr);
}

TEST(StickyNote, ReloadKeepsTheLook) {
  TScopedHome Home;
  // Declared outside the block so that the XML outlives the first note, and the second has nothing
  // else to take its look from.
  TXmlDocument Doc("Component");
  {
    TNote N;
    // Plays the user while ShowModal runs, so it must be set before that call.
    Home.Presenter.OnShow = [](TFieldForm& F) {
      auto& S = dynamic_cast<TStickyNoteForm&>(F);
      S.NoteSizeButtons->SetItemIndex(4);
      S.BackColour->SetText("clAqua");
      S.BackColour->Change();
      S.SetFontControls(StringToFont("Arial,10,I,0,clBlack,1"));
      S.TempFontString = FontToString(S.fReqFont);
      S.HeaderRadioGrpFld->SetItemIndex(3);
      S.CustomNoteHedaerStringFld->SetText("Read me");
      S.Remarks().SetText("Check the bleed\r\nschedule");
    };
    ASSERT_EQ(N.Form->ShowModal(), mrOk);
    EXPECT_EQ(N.Panel->Width, 210);
    // The red byte is the lowest, so aqua, full blue and green, is 0xFFFF00.
    EXPECT_EQ(N.Note().Color, 0xFFFF00u);
    N.Form->WriteToXML(Doc.Root());
  }
  TNote R;
  ASSERT_TRUE(R.Form->ReadFromXML(Doc.Root(), false));
  // The test makes no SetDescrLabelCaption call after this: loading alone must restore size,
  // colours, font and captions.
  R.Form->AfterLoad();
  EXPECT_EQ(R.Panel->Width, 210);
  EXPECT_EQ(R.Panel->Height, 140);
  EXPECT_EQ(R.Note().Height, 124);
  EXPECT_EQ(R.Note().Color, 0xFFFF00u);
  EXPECT_EQ(R.Note().Font.Name, "Arial");
  EXPECT_EQ(R.Note().Font.Size, 10);
  EXPECT_EQ(R.Note().Font.Style, FontStyleSet(fsItalic));
  EXPECT_EQ(R.Note().Caption, "Check the bleed\r\nschedule");
  EXPECT_EQ(R.Header().Caption, "Read me");
  EXPECT_EQ(R.Form->BackColour->Text(), "clAqua");
}

TEST(StickyNote, PanelWithoutItsLabels) {
  TScopedHome Home;
  RegisterAppClasses();
  // A bare component instead of NewStickyNotePanel, so the form finds no labels to fill. It must
  // then report that and leave the width at 90 instead of resizing to 70.
  TVyncomp Panel;
  Panel.Formclassname = "TStickyNoteForm";
  ASSERT_TRUE(Panel.CompformCreate());
  Panel.Width = 90;
  Panel.Compform()->SetDescrLabelCaption();
  EXPECT_EQ(Panel.Width, 90);
  EXPECT_TRUE(apptest::Said(*Home.Messages, "labels (tags 9999 and 9998)"));
}

}  // namespace
}  // namespace vyn
