/*
 * Pins down the helpers of the component base: finding a control in its owner's list, deciding
 * whether an input control is active, visible or enabled, choosing a free file name, turning fonts
 * into text and back, copying a palette panel and splitting text. The control tests build small
 * forms in memory, change one property at a time and ask the rule again, so the order of
 * statements within a test matters. The file name tests work on real files in a temporary
 * directory that is made and removed around each test. Where an error message is expected, a
 * scoped recorder has to exist before the call so that its list can be read afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/compbase/kernelutils.h"
#include "kernel/compbase/vyncomp.h"
#include "numfields/fieldform.h"
#include "support/messages.h"

namespace vyn {
namespace {

// A numeric field in a group box on a form.
struct TFormFixture {
  // Has to stay the first member: members are initialised in declaration order, and the two
  // references below are bound to controls that Form creates and owns.
  TFieldForm Form;
  TGroupBox& Group = Form.Add<TGroupBox>(&Form, "Group");
  TNumFld& Field = Form.Add<TNumFld>(&Group, "Field");
  TFormFixture() {
    Form.SetVisible(false);  // forms of the model are not on show while the rule is asked
    // Tag 1 with a black font is the neutral start: such a field is active in a configuration with
    // the options off, so a later refusal comes from what the test changed.
    Field.SetTag(1);
    Field.SetFontColor(clBlack);
  }
};

TEST(IndexOfComponent, PositionAmongTheOwnedControls) {
  TFormFixture f;
  TFrame& Frame = f.Form.Add<TFrame>(&f.Group, "Frame");
  TNumFld& InFrame = Frame.Add<TNumFld>(&Frame, "InFrame");
  // The form's buttons come first, in creation order.
  const int First = IndexOfComponent(f.Form, &f.Group);
  // The position is not a fixed number, because the form already owns its buttons. A result of -1
  // must stop the test here, since the cast to size_t on the next line would turn it into a huge
  // index.
  ASSERT_GE(First, 0);
  EXPECT_EQ(f.Form.Components()[std::size_t(First)].get(), &f.Group);
  EXPECT_EQ(IndexOfComponent(f.Form, &f.Field), First + 1);
  // Frame lies inside Group but was created through the form, so it follows Field in the form's
  // list. Creation order and owner decide the position, not nesting.
  EXPECT_EQ(IndexOfComponent(f.Form, &Frame), First + 2);
  // Owned by the frame, not by the form; nothing at all.
  EXPECT_EQ(IndexOfComponent(f.Form, &InFrame), -1);
  // Positions start at 0 for each owner, so the same control is 0 in Frame and -1 in the form; the
  // search does not descend into owned frames.
  EXPECT_EQ(IndexOfComponent(Frame, &InFrame), 0);
  EXPECT_EQ(IndexOfComponent(Frame, nullptr), -1);
}

TEST(InputControlActiveForCfgAndCase, TagTable) {
  enum Where { Cfg, DPCase, ODCase };
  struct Case {
    int Tag;
    TColor Color;
    Where Place;
    // Rows are filled by position, and two swapped booleans would still compile. The last of the
    // four is the expected answer.
    bool IncludeTag0, CaseInputInConfigs, ODInputInDPCases, Expected;
  };
  const TColor navy = CaseFontColor(stDP), od = CaseFontColor(stOD);
  // Several rows differ in one column to show what a single option does: tag 22 in a design-point
  // case turns from false to true with ODInputInDPCases, and tag 15 in a configuration does so
  // with CaseInputInConfigs. Tag -1 stays false with the three options on, and tag 9 stays true
  // with them off.
  const Case cases[] = {
      {9, clBlack, Cfg, false, false, false, true},
      {9, clBlack, DPCase, false, false, false, true},
      {9, clBlack, ODCase, false, false, false, true},
      {-1, clBlack, Cfg, true, true, true, false},
      {-1, clBlack, DPCase, true, true, true, false},
      {-1, clBlack, ODCase, true, true, true, false},
      {0, od, Cfg, false, false, false, false},
      {0, od, ODCase, true, false, false, true},
      {0, clBlack, Cfg, true, false, false, true},
      {4, clBlack, Cfg, false, false, false, true},
      {4, clBlack, ODCase, false, false, false, false},
      {5, clBlack, DPCase, false, false, false, true},
      {10, clBlack, Cfg, false, false, false, true},
      {10, clBlack, ODCase, false, false, false, false},
      {11, navy, DPCase, false, false, false, true},
      {11, navy, ODCase, false, false, true, false},
      {11, navy, Cfg, false, false, false, true},  // in design-point work
      {22, od, ODCase, false, false, false, true},
      {22, od, DPCase, false, false, false, false},
      {22, od, DPCase, false, false, true, true},
      {15, clBlack, Cfg, false, false, false, false},
      {15, clBlack, Cfg, false, true, false, true},
      {15, clBlack, ODCase, false, true, true, false},
      {33, clBlack, DPCase, false, false, false, true},
      {33, clBlack, ODCase, false, false, false, true},
      {33, clBlack, Cfg, false, false, false, false},
      {34, clBlack, Cfg, false, false, false, true},
      {34, clBlack, ODCase, false, false, false, true},
      {34, clBlack, DPCase, false, false, false, false},
  };
  for (const Case& c : cases) {
    // A fresh form for each row keeps the tag and colour of one row from reaching the next.
    TFormFixture f;
    f.Field.SetTag(c.Tag);
    f.Field.SetFontColor(c.Color);
    // Configuration rows are asked with stDP. This matters for tag 11 in navy, which is active
    // here, while the next test shows a field in that colour locked in a configuration under stOD.
    const TSimulationType sim = c.Place == ODCase ? stOD : stDP;
    EXPECT_EQ(InputControlActiveForCfgAndCase(f.Field, c.IncludeTag0, true, c.Place != Cfg,
                                              c.CaseInputInConfigs, c.ODInputInDPCases, sim),
              c.Expected)
        << "Tag " << c.Tag << " place " << c.Place;
  }
}

TEST(InputControlActiveForCfgAndCase, LockedWhenHiddenInactiveOrDesignInputOffDesign) {
  TFormFixture f;
  EXPECT_TRUE(InputControlActiveForCfgAndCase(f.Field, false, true, false, false, false, stOD));
  EXPECT_FALSE(InputControlActiveForCfgAndCase(f.Field, false, false, false, false, false, stOD));
  f.Field.SetFontColor(CaseFontColor(stDP));  // a design input, in off-design work
  EXPECT_FALSE(InputControlActiveForCfgAndCase(f.Field, false, true, false, false, false, stOD));
  // The colour is the field's own: a negative value shown in its negative colour stays a
  // design input.
  f.Field.SetValue(-1);
  EXPECT_FALSE(InputControlActiveForCfgAndCase(f.Field, false, true, false, false, false, stOD));
  EXPECT_TRUE(InputControlActiveForCfgAndCase(f.Field, false, true, false, false, false, stDP));
  // Back to black first: the design colour alone already gives false under stOD, so the hidden
  // group could not be seen as the cause.
  f.Field.SetFontColor(clBlack);
  f.Group.SetVisible(false);
  EXPECT_FALSE(InputControlActiveForCfgAndCase(f.Field, false, true, false, false, false, stOD));
  f.Field.SetTag(9);  // always editable, even where it cannot be seen
  EXPECT_TRUE(InputControlActiveForCfgAndCase(f.Field, false, false, true, false, false, stOD));

  // Other controls than fields follow the same rule (a check box, a whole design page).
  TFieldForm form;
  TPageControl& pages = form.Add<TPageControl>(&form, "Pages");
  TTabSheet& design = form.Add<TTabSheet>(&pages, "Design");
  design.SetTag(11);
  TCheckFld& check = form.Add<TCheckFld>(&design, "Check");
  check.SetTag(22);
  EXPECT_TRUE(InputControlActiveForCfgAndCase(design, false, true, true, false, false, stDP));
  EXPECT_FALSE(InputControlActiveForCfgAndCase(design, false, true, true, false, false, stOD));
  // The check box answers by its own tag 22, although the sheet around it, with tag 11, is locked
  // under the same arguments. A container's tag is not passed down.
  EXPECT_TRUE(InputControlActiveForCfgAndCase(check, false, true, true, false, false, stOD));
}

TEST(InputControlVisible, ContainersAndTabSheets) {
  TFieldForm form;
  // The form stays hidden throughout, yet the field counts as visible below, so the form's own
  // state must not enter the answer.
  form.SetVisible(false);
  TPageControl& pages = form.Add<TPageControl>(&form, "Pages");
  TTabSheet& sheet = form.Add<TTabSheet>(&pages, "Sheet");
  TGroupBox& group = form.Add<TGroupBox>(&sheet, "Group");
  TStringFld& field = form.Add<TStringFld>(&group, "Field");
  field.SetTag(1);
  EXPECT_TRUE(InputControlVisible(field));
  field.SetVisible(false);
  EXPECT_FALSE(InputControlVisible(field));
  // This tag outweighs the field's own hidden state. Both are put back before the containers are
  // tried, so that each later false has one cause.
  field.SetTag(TagCountsAsVisible);
  EXPECT_TRUE(InputControlVisible(field));
  field.SetVisible(true);
  field.SetTag(1);
  // A hidden tab hides the sheet itself and also the field two levels down, so the rule has to
  // climb past the group.
  sheet.SetTabVisible(false);
  EXPECT_FALSE(InputControlVisible(field));
  EXPECT_FALSE(InputControlVisible(sheet));
  sheet.SetTabVisible(true);
  pages.SetVisible(false);  // the page control above a tab sheet is not examined
  EXPECT_TRUE(InputControlVisible(field));
  group.SetVisible(false);
  EXPECT_FALSE(InputControlVisible(field));
  TStringFld loose("Loose");  // no container: as if placed on a form
  EXPECT_TRUE(InputControlVisible(loose));
}

TEST(InputNumFldControlEnabled, FieldAndContainersUpToControl) {
  TFormFixture f;
  EXPECT_TRUE(InputNumFldControlEnabled(f.Field, f.Group));
  f.Form.SetEnabled(false);  // above Control: not examined
  EXPECT_TRUE(InputNumFldControlEnabled(f.Field, f.Group));
  // Control itself is included in the check: with only the form disabled, the answer is true up to
  // Group and false up to Form.
  EXPECT_FALSE(InputNumFldControlEnabled(f.Field, f.Form));
  f.Group.SetEnabled(false);
  EXPECT_FALSE(InputNumFldControlEnabled(f.Field, f.Group));
  // The flag wins even though both the group and the form are disabled at this point.
  f.Field.SetControllableIfDisabled(true);
  EXPECT_TRUE(InputNumFldControlEnabled(f.Field, f.Form));
}

class GetUniqueFileNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = std::filesystem::temp_directory_path() /
           ("vyn_unique_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before TearDown may have left files here, and a leftover Tab_StSt0.db would
    // shift the first expected number from 0 to 1.
    std::filesystem::remove_all(FDir);
    std::filesystem::create_directories(FDir);
  }
  void TearDown() override { std::filesystem::remove_all(FDir); }
  // The temporary stream closes at the end of the statement, so the empty file is on disk before
  // the name search looks for it.
  void Touch(const std::string& Name) { std::ofstream(FDir / Name) << ""; }
  std::filesystem::path FDir;
};

TEST_F(GetUniqueFileNameTest, SkipsExistingNames) {
  const std::string prefix = (FDir / "Tab_").string();
  // Only the last part of the second argument is used: "/elsewhere/StSt" gives StSt, then the
  // first free number and the extension follow. The prefix is joined as plain text, so it may end
  // in the start of a file name.
  EXPECT_EQ(GetUniqueFileName(prefix, "/elsewhere/StSt", ".db", "table"), prefix + "StSt0.db");
  for (int n = 0; n <= 3; ++n) Touch("Tab_StSt" + std::to_string(n) + ".db");
  EXPECT_EQ(GetUniqueFileName(prefix, "/elsewhere/StSt", ".db", "table"), prefix + "StSt4.db");
}

TEST_F(GetUniqueFileNameTest, AllNamesTakenGivesEmptyNameAndAnError) {
  // Numbers run from 0 to 999, so these thousand files leave no candidate.
  for (int n = 0; n <= 999; ++n) Touch("T" + std::to_string(n) + ".db");
  TScopedHeadlessMessages messages;
  EXPECT_EQ(GetUniqueFileName(FDir.string() + "/", "T", ".db", "output table"), "");
  ASSERT_EQ(messages->Messages().size(), 1u);
  EXPECT_EQ(messages->Messages()[0].Kind, TMsgDlgType::mtError);
  EXPECT_EQ(messages->Messages()[0].Text, "Could not create unique filename based on T in " +
                                              FDir.string() + "/ for output table");
}

TEST(FontText, RoundTripAndDefaults) {
  TFont arial;
  arial.Name = "Arial";
  arial.Size = 10;
  arial.Style = FontStyleSet(fsBold) | FontStyleSet(fsItalic);
  arial.Color = clBlack;
  // The items are name, size, style letters, pitch, colour and character set. Pitch 0 and
  // character set 1 were not set above; they come from a default TFont.
  EXPECT_EQ(FontToString(arial), "Arial,10,BI,0,clBlack,1");
  EXPECT_EQ(StringToFont(FontToString(arial)), arial);

  TFont all = arial;
  all.Style = FontStyleSet(fsBold) | FontStyleSet(fsItalic) | FontStyleSet(fsUnderline) |
              FontStyleSet(fsStrikeOut);
  all.Pitch = fpFixed;
  // A colour without a name is written as $ and eight hex digits, which the reader must accept as
  // well.
  all.Color = 0x00123456;
  all.Charset = 238;
  EXPECT_EQ(FontToString(all), "Arial,10,BIUS,2,$00123456,238");
  EXPECT_EQ(StringToFont(FontToString(all)), all);

  // A semicolon separates as a comma does, outer blanks are dropped while the one inside the name
  // stays, and items left out keep their defaults.
  const TFont courier = StringToFont(" Courier New ; 12");
  const TFont defaults;
  EXPECT_EQ(courier.Name, "Courier New");
  EXPECT_EQ(courier.Size, 12);
  EXPECT_EQ(courier.Style, defaults.Style);
  EXPECT_EQ(courier.Color, defaults.Color);
  EXPECT_EQ(courier.Charset, defaults.Charset);
}

TEST(FontText, UnreadableItemsKeepTheDefaults) {
  const TFont defaults;
  // Each item is judged alone: "big" leaves the size at its default without stopping the rest, and
  // in "xbsu" the x is skipped while b, s and u count in lower case. Items after the sixth have no
  // effect.
  const TFont f = StringToFont("Arial,big,xbsu,?,clNoSuchColour,x,ignored,also");
  EXPECT_EQ(f.Name, "Arial");
  EXPECT_EQ(f.Size, defaults.Size);
  EXPECT_EQ(f.Style, FontStyleSet(fsBold) | FontStyleSet(fsStrikeOut) | FontStyleSet(fsUnderline));
  EXPECT_EQ(f.Pitch, defaults.Pitch);
  EXPECT_EQ(f.Color, defaults.Color);
  EXPECT_EQ(f.Charset, defaults.Charset);
  EXPECT_EQ(StringToFont("Arial,10,,0,clwindowtext").Color, clWindowText);
  EXPECT_EQ(StringToFont("Arial,10,,0,255").Color, 255);
  EXPECT_EQ(StringToFont("Arial,10,,0,$FF000008").Color, clWindowText);
  EXPECT_EQ(StringToFont(""), defaults);
}

TEST(CloneComponent, PalettePanelBecomesAnUnnamedPanelWithItsOwnChildren) {
  // A compressor icon of a palette: 70 x 140, inlet 25, outlet 3, a control input, a picture and
  // the label that shows the component name.
  TVyncomp icon;
  icon.SetName("Vyncompressoricon");
  icon.Hint = "Compressor";
  icon.Left = 8;
  icon.Top = 16;
  icon.Height = 140;
  icon.Formclassname = "TComprForm";
  icon.ModelConfigType = ctCfgConfig;
  icon.ModelCompGroup = "Turbo";
  icon.NoSaveLE = true;
  icon.CalcOrderPriority = copFirst;
  icon.AddLink(ltIn1, 0, 60).SetStation(25);
  TVynLink& out = icon.AddLink(ltOut1, 60, 60);
  out.SetStation(3);
  // Differs from the panel's own copFirst, so a copy that mixed up the two priorities would fail
  // below.
  out.SetCalcOrderPriority(copLast);
  icon.AddLink(ltCtrlin, 30, 0).Visible = false;
  TVynPicture& pic = icon.AddPicture();
  pic.Name = "Image1";
  pic.Width = 50;
  pic.BitmapWidth = pic.BitmapHeight = 2;
  pic.Pixels = {1, 2, 3, 4};
  TVynLabel& lab = icon.AddLabel();
  lab.Name = "Label1";
  lab.Tag = 1;
  lab.Caption = "Comp";

  const std::unique_ptr<TVyncomp> c = CloneComponent(icon, true);
  EXPECT_EQ(c->Name(), "");
  EXPECT_EQ(c->Hint, "Compressor");
  EXPECT_EQ(std::vector<int>({c->Left, c->Top, c->Width, c->Height, c->Wold, c->Hold}),
            std::vector<int>({8, 16, 70, 140, 70, 140}));
  EXPECT_EQ(c->Formclassname, "TComprForm");
  EXPECT_EQ(c->ModelConfigType, ctCfgConfig);
  EXPECT_EQ(c->ModelCompGroup, "Turbo");
  EXPECT_TRUE(c->NoSaveLE);
  EXPECT_EQ(c->CalcOrderPriority, copFirst);
  EXPECT_EQ(c->Compform(), nullptr);
  // Stops the test on a wrong count, because the loop indexes both lists up to 2.
  ASSERT_EQ(c->Links().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const TVynLink& a = *icon.Links()[i];
    const TVynLink& b = *c->Links()[i];
    EXPECT_NE(&a, &b);
    EXPECT_EQ(b.Parent(), c.get());
    EXPECT_EQ(b.Ltype(), a.Ltype());
    EXPECT_EQ(b.Station(), a.Station());
    EXPECT_EQ(b.CalcOrderPriority(), a.CalcOrderPriority());
    EXPECT_EQ(std::vector<int>({b.Left, b.Top, b.Width, b.Height}),
              std::vector<int>({a.Left, a.Top, a.Width, a.Height}));
    EXPECT_EQ(b.Visible, a.Visible);
  }
  ASSERT_EQ(c->Pictures().size(), 1u);
  EXPECT_NE(c->Pictures()[0].get(), &pic);
  EXPECT_EQ(c->Pictures()[0]->Name, "");
  EXPECT_EQ(c->Pictures()[0]->Pixels, pic.Pixels);
  ASSERT_EQ(c->Labels().size(), 1u);
  EXPECT_EQ(c->Labels()[0]->Name, "");
  // The tag survives although the name is cleared, so a label in a clone can be told by its tag
  // but not by its name.
  EXPECT_EQ(c->Labels()[0]->Tag, 1);
  EXPECT_EQ(c->Labels()[0]->Caption, "Comp");

  // The clone's points are its own: linking them leaves the palette panel alone.
  TVyncomp inlet;
  // Makes the two link points meet: the clone is at 8, 16 with its inlet at 0, 60, giving 8, 76;
  // the other panel is at -52, 16 with its outlet at 60, 60, giving 8, 76 too.
  inlet.Left = c->Left - 60;
  inlet.Top = c->Top;
  inlet.AddLink(ltOut1, 60, 60);
  bool modified = false;
  inlet.TryLinkwithComp(*c, modified);
  EXPECT_TRUE(c->GetLink(ltIn1)->Linked);
  // The icon has the same position as the clone, so a link object shared by both would show up as
  // linked here.
  EXPECT_FALSE(icon.GetLink(ltIn1)->Linked);

  // Without children the panel's own fields are still copied, as the form class name shows.
  const std::unique_ptr<TVyncomp> bare = CloneComponent(icon, false);
  EXPECT_TRUE(bare->Links().empty());
  EXPECT_TRUE(bare->Pictures().empty());
  EXPECT_TRUE(bare->Labels().empty());
  EXPECT_EQ(bare->Formclassname, "TComprForm");
}

TEST(ExtractSubstr, MovesPastTheDelimiter) {
  // Positions count from 1 and the call moves pos on. In this text of 7 characters the first comma
  // is the third, so pos becomes 4; after the last item it is 8, one past the end, and a further
  // call gives an empty string.
  int pos = 1;
  EXPECT_EQ(ExtractSubstr("ab,cd;e", pos, ",;"), "ab");
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(ExtractSubstr("ab,cd;e", pos, ",;"), "cd");
  EXPECT_EQ(ExtractSubstr("ab,cd;e", pos, ",;"), "e");
  EXPECT_EQ(pos, 8);
  EXPECT_EQ(ExtractSubstr("ab,cd;e", pos, ",;"), "");
}

}  // namespace
}  // namespace vyn
