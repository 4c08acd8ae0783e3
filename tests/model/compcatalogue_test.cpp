// The component catalogue: the standard palette panels projects are read and written with.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "model/modelform.h"
#include "model/project/compcatalogue.h"
#include "model/project/complib.h"
#include "support/strutils.h"

namespace vyn::modeltest {
namespace {

TEST(ComponentCatalogue, CompressorPanelHasItsLinksAndStations) {
  // Projects spell the class "TComprform", the icon table "TComprForm": both find the panel.
  const TVyncomp* P = ComponentPalette().FindPanel("TComprform");
  // The test stops here if the class is not found, since the later checks go through P and would
  // read a null pointer.
  ASSERT_NE(P, nullptr);
  // Comparing pointers shows that both spellings lead to the same palette panel, not to two panels
  // that merely look alike.
  EXPECT_EQ(P, ComponentPalette().FindPanel("TComprForm"));
  EXPECT_EQ(P->Width, 70);
  EXPECT_EQ(P->Height, 70);
  EXPECT_EQ(P->CompType, ctModelComp);
  EXPECT_EQ(P->ModelConfigType, ctCfgConfig);
  EXPECT_EQ(P->HelpContext, 41200);
  EXPECT_EQ(P->Hint, "Compressor");
  // The loop below indexes the first three links, so a different count has to end the test before
  // it.
  ASSERT_EQ(P->Links().size(), 3u);
  struct {
    TLinktype Type;
    double Station;
    TLinkLoc Edge;
  } const Expected[] = {{ltIn1, 25, llLeft}, {ltOut1, 3, llRight}, {ltCtrlin, 0, llTop}};
  // Links are compared by position: the i-th link of the panel must match the i-th row of
  // Expected, so reordering the links in the catalogue fails here even if each one is right.
  for (std::size_t i = 0; i < 3; ++i) {
    const TVynLink& L = *P->Links()[i];
    SCOPED_TRACE(std::string(EnumName(Expected[i].Type)));
    EXPECT_EQ(L.Ltype(), Expected[i].Type);
    EXPECT_EQ(L.Station(), Expected[i].Station);
    EXPECT_EQ(L.LinkLoc(), Expected[i].Edge);
    EXPECT_EQ(L.CalcOrderPriority(), copLast);
  }
  // The compressor's outlet meets a combustor's inlet when the two panels stand side by side.
  const TVyncomp* Burner = ComponentPalette().FindPanel("TCombustor");
  ASSERT_NE(Burner, nullptr);
  EXPECT_EQ(P->GetLink(ltOut1)->Top, Burner->GetLink(ltIn1)->Top);
  ASSERT_EQ(P->Pictures().size(), 1u);
  EXPECT_EQ(P->Pictures()[0]->BitmapWidth, 50);
  // One entry is stored for each pixel, 50 x 50 = 2500, so the picture is smaller than the 70 x 70
  // panel it belongs to.
  EXPECT_EQ(P->Pictures()[0]->Pixels.size(), 50u * 50u);
}

TEST(ComponentCatalogue, EveryEntryBuildsWithPointsOnItsEdges) {
  std::set<std::string> Classes;
  std::set<int> Palettes;
  for (const TCatalogueEntry& E : ComponentCatalogue()) {
    SCOPED_TRACE(std::string(E.IconName));
    const auto P = NewCataloguePanel(E);
    Palettes.insert(E.Palette);
    if (!E.FormClass.empty()) {
      // Names are put in upper case first because look-ups ignore case: two entries differing only
      // in case would compete for the same class. insert().second is false when the name is
      // already in the set. Entries without a form class are left out, as a second empty name
      // would count as a repeat.
      EXPECT_TRUE(Classes.insert(UpperCase(E.FormClass)).second) << "twice";
    }
    for (const auto& L : P->Links()) {
      const TLinktype T = L->Ltype();
      // Inlets enter from the left, outlets leave to the right, controls come from above and go
      // out below: the arrows and station labels follow the edge.
      const TLinkLoc Edge = (T == ltIn1 || T == ltIn2)     ? llLeft
                            : (T == ltOut1 || T == ltOut2) ? llRight
                            : T == ltCtrlin                ? llTop
                            : T == ltCtrlout               ? llBottom
                                                           : L->LinkLoc();
      // A link type outside the six named above is compared with its own edge, so this check
      // passes for it wherever it sits.
      EXPECT_EQ(L->LinkLoc(), Edge) << EnumName(T);
      EXPECT_GE(L->Left, 0);
      EXPECT_LE(L->Left + L->Width, P->Width);
      EXPECT_GE(L->Top, 0);
      EXPECT_LE(L->Top + L->Height, P->Height);
    }
  }
  // The set holds each palette number once, so a standard palette without a single entry makes it
  // too small.
  EXPECT_EQ(Palettes.size(), std::size_t(StdPaletteCount));
}

TEST(ComponentCatalogue, FlagsOfTheTable) {
  // The class name is given in lower case on purpose: building a panel by name ignores case, as
  // the palette look-up does.
  const auto Manual = NewCataloguePanel("tmanualcasectrlform");
  ASSERT_NE(Manual, nullptr);
  EXPECT_EQ(Manual->CompType, ctNoLink);
  EXPECT_TRUE(Manual->AllowOnlyOneComp);
  EXPECT_EQ(Manual->ModelConfigType, ctCfgCase);
  EXPECT_EQ(Manual->CalcOrderPriority, copFirst);
  EXPECT_TRUE(Manual->NoSaveLE);
  EXPECT_EQ(Manual->ModelCompGroup, "CaseComponents");
  EXPECT_TRUE(Manual->Links().empty());

  const auto Fan = NewCataloguePanel("TFan");
  EXPECT_EQ(Fan->Height, 140);
  // The fan's first outlet is copFirst, while the three links of the compressor are copLast, so
  // the priority is a property of the link and not the same for all.
  EXPECT_EQ(Fan->GetLink(ltOut1)->CalcOrderPriority(), copFirst);
  EXPECT_EQ(Fan->GetLink(ltOut2)->Station(), 13);
  // Top counts downwards from the panel's upper edge, so the smaller value is the higher link.
  EXPECT_LT(Fan->GetLink(ltOut2)->Top, Fan->GetLink(ltOut1)->Top);  // bypass above the core

  EXPECT_FALSE(NewCataloguePanel("TSSInlet")->Visible);
  EXPECT_TRUE(NewCataloguePanel("TThrustCtrlForm")->DeprecatedComp);
  EXPECT_EQ(NewCataloguePanel("TConstExprForm")->ModelConfigType, ctCfgNone);
  EXPECT_TRUE(NewCataloguePanel("TStickyNoteForm")->NoComponentLabelCreate);
  EXPECT_EQ(NewCataloguePanel("TSTOVLLFNozzleForm")->GetLink(ltCtrlin)->Station(), 2.5);
  // An unknown class name gives null and no exception; exceptions are for entries that exist but
  // cannot be read.
  EXPECT_EQ(NewCataloguePanel("TNoSuchForm"), nullptr);

  const auto Bar = NewLinkbarPanel();
  EXPECT_EQ(Bar->CompType, ctLineLink);
  EXPECT_EQ(Bar->Width, 10);
  EXPECT_EQ(Bar->Height, 70);
  ASSERT_EQ(Bar->Links().size(), 2u);
  EXPECT_EQ(Bar->Links()[1]->Top, 60);
  EXPECT_EQ(ComponentPalette().LineLinkPanel().Height, 70);
}

TEST(ComponentCatalogue, PaletteCaptionsIgnoreCase) {
  EXPECT_EQ(StdPaletteIndex("gas path"), 0);
  EXPECT_EQ(StdPaletteIndex("Input/Output"), 10);
  // The whole caption has to match: "Gas" is only the start of "Gas path" and gives -1.
  EXPECT_EQ(StdPaletteIndex("Gas"), -1);
  EXPECT_FALSE(StdPalettes[8].Note.empty());  // the STOVL palette's remark
}

TEST(ComponentCatalogue, MalformedEntriesAreNamed) {
  // The rows break, in turn, a flag (Q), a link type (ltIn9), a station that is no number (two),
  // the form class, the palette number (12) and the links text, which is left empty where other
  // rows write "none".
  const TCatalogueEntry Bad[] = {
      {0, "BadFlag", "TX", "", 0, "ctNoLink, Q", "none", TIconArt::None, ""},
      {0, "BadLink", "TX", "", 0, "", "ltIn9 2", TIconArt::None, ""},
      {0, "BadStation", "TX", "", 0, "", "ltIn1 two", TIconArt::None, ""},
      {0, "NoClass", "", "", 0, "", "none", TIconArt::None, ""},
      {12, "NoPalette", "TX", "", 0, "", "none", TIconArt::None, ""},
      {0, "NoLinks", "TX", "", 0, "", "", TIconArt::None, ""},
  };
  for (const TCatalogueEntry& E : Bad) {
    try {
      NewCataloguePanel(E);
      // Reached only when nothing was thrown. The failure is recorded and the loop goes on, so one
      // run shows every row that was wrongly accepted.
      ADD_FAILURE() << E.IconName << " accepted";
    } catch (const std::invalid_argument& X) {
      // The message must contain the entry's icon name, such as BadStation, so that whoever edits
      // the table can find the row at fault.
      EXPECT_NE(std::string(X.what()).find(E.IconName), std::string::npos) << X.what();
    }
  }
}

// Every component form class a project may name has its palette panel, so projects holding it can
// be read and written; only the abstract bases have none.
TEST(ComponentCatalogue, EveryComponentClassHasAPanel) {
  for (std::string_view Name : RegisteredComponentFormClassNames)
    if (!IsBaseFormClass(Name)) {
      // EXPECT and not ASSERT, so that one run names every class that lacks a panel.
      EXPECT_NE(ComponentPalette().FindPanel(Name), nullptr) << Name;
    }
}

}  // namespace
}  // namespace vyn::modeltest
