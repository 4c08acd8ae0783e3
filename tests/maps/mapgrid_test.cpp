// Maps of grid cells: created on demand for a cell, freed by row, stored as one "TMapGrid" element.
#include <gtest/gtest.h>

#include "maps/mapgrid.h"
#include "map_fixture.h"
#include "numfields/fieldform.h"

namespace vyn::test {
namespace {

struct TScheduleForm : TFieldForm {
  TScheduleForm() : TFieldForm("PowerSchedule") {
    Grid = &Add<TNumGrid>(this, "SchedMapsNumGrid");
    Frame = &Add<TMapControlFrame>(this, "MapControlFrame1");
    Grid->SetColCount(3);
    // The cells from column 1 on name maps.
    for (int c = 1; c < 3; ++c) Grid->Columns()[c].SetStringCol(true);
    Grid->SetRowCount(3);  // one title row, two data rows
  }
  TNumGrid* Grid;
  TMapControlFrame* Frame;
};

class TMapGrid : public ::testing::Test {
 protected:
  TMapGrid() { Form.Frame->OwningModelCompForm = &Owner; }
  ~TMapGrid() override {
    TMap *A = nullptr, *B = nullptr;
    Free2DMapGridMaps(*Form.Grid, -1, A, B);
  }
  TMap* Cell(int c, int r) { return static_cast<TMap*>(Form.Grid->Objects(c, r)); }
  // Gives the cell a loaded map whose table tells it apart.
  TMap2in_1out* Fill(int c, int r, double Tag) {
    TMap2in_1out* M = Get2DMapFromAGrid(*Form.Grid, *Form.Frame, nullptr, "Power Schedule Map",
                                        "Schedule", c, r, true, false);
    FillGrid(*M, {0.0, 1.0}, {0.0, 1.0}, [Tag](double x, double y) { return Tag + x + y; });
    M->MapCodeStr = "99";
    return M;
  }
  TScopedHeadlessMessages Msgs;
  TTestOwner Owner;
  TScheduleForm Form;
};

TEST_F(TMapGrid, CellMapsOnDemand) {
  TNumGrid& G = *Form.Grid;
  TMapControlFrame& F = *Form.Frame;
  F.MapFileNameFld().SetText("old.map");
  // No text, no forcing: no map, and the frame is cleared.
  EXPECT_EQ(Get2DMapFromAGrid(G, F, nullptr, "Power Schedule Map", "Schedule", 1, 1, false, false),
            nullptr);
  EXPECT_EQ(F.Map, nullptr);
  EXPECT_EQ(F.MapFileNameFld().Text(), "");
  // Forcing makes one; column 0 means column 1.
  TMap2in_1out* M = Get2DMapFromAGrid(G, F, nullptr, "Power Schedule Map", "Schedule", 0, 1, true, false);
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(Cell(1, 1), M);
  EXPECT_EQ(F.Map, M);
  EXPECT_EQ(M->Keyword1, "Schedule");
  EXPECT_EQ(M->Maptype, TMaptype::mtGen2in1out);
  EXPECT_EQ(M->NameStr, "Power Schedule Map");
  // The cell's map is kept while the cell names it.
  G.SetCells(1, 1, "sched.map");
  EXPECT_EQ(Get2DMapFromAGrid(G, F, nullptr, "Power Schedule Map", "Schedule", 1, 1, false, false), M);
  EXPECT_EQ(F.MapFileNameFld().Text(), "sched.map");
  // A number clears the cell when numbers do.
  G.SetCells(1, 1, "2.5");
  EXPECT_EQ(Get2DMapFromAGrid(G, F, nullptr, "Power Schedule Map", "Schedule", 1, 1, false, true),
            nullptr);
  EXPECT_EQ(Cell(1, 1), nullptr);
  // Outside the grid there is no cell to hold a map.
  EXPECT_EQ(Get2DMapFromAGrid(G, F, nullptr, "Power Schedule Map", "Schedule", 9, 1, true, false),
            nullptr);
  // The turbomachinery variants take the first three keywords.
  TCompressorMap* C = GetCompressorMapFromAGrid(G, F, nullptr, "Compressor Map",
                                                {"Mass Flow", "Efficiency", "Pressure Ratio", "x"},
                                                2, 2, true, false);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->Keyword3, "Pressure Ratio");
  EXPECT_EQ(C->Maptype, TMaptype::mtCompressor);
  // A cell map of another class is replaced by one of the asked class.
  G.SetCells(2, 2, "turbine.map");
  TTurbineMap* T = GetTurbineMapFromAGrid(G, F, nullptr, "Turbine Map", {"Mass Flow", "Efficiency", ""},
                                          2, 2, false, false);
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(Cell(2, 2), static_cast<TMap*>(T));
}

TEST_F(TMapGrid, StoredInTheProjectAndReadBack) {
  Fill(1, 1, 10);
  Fill(2, 2, 20);
  Get2DMapFromAGrid(*Form.Grid, *Form.Frame, nullptr, "Power Schedule Map", "Schedule", 2, 1, true,
                    false);  // not loaded: not stored
  std::unique_ptr<TXmlDocument> GridDoc;
  SaveMapGridToLocalModelXml(GridDoc, *Form.Grid, TMaptype::mtGen2in1out, &TMap2in_1outClass);
  ASSERT_EQ(GridDoc->Root().NodesByName("TGridMap").size(), 2u);

  TXmlDocument Project("Project");
  TXmlNode Comp = Project.Root().NodeNew("CompForm");
  WriteMapGridToXml(Comp, *Form.Grid, TMaptype::mtGen2in1out, &TMap2in_1outClass, GridDoc.get(), true);
  const TXmlNode E = Comp.NodeByName("TMapGrid");
  EXPECT_EQ(E.AttributeByName("ID"), "SchedMapsNumGrid");
  EXPECT_EQ(E.AttributeByName("ClassName"), "TMap2in_1out");
  EXPECT_EQ(E.AttributeByName("MapType"), "mtGen2in1out");
  EXPECT_TRUE(E.HasAttribute("NoMSND"));
  const TXmlNode Second = E.NodesByName("TGridMap")[1];
  EXPECT_EQ(Second.AttributeByName("Col"), "2");
  EXPECT_EQ(Second.AttributeByName("Row"), "2");
  EXPECT_EQ(Second.AttributeByName("MapCodeStr"), "99");

  // Read into a smaller grid of a new form: widened to the stored cells, maps restored.
  TXmlDocument Loaded;
  Loaded.LoadFromString(Project.SaveToString());
  TScheduleForm Other;
  Other.Grid->SetColCount(2);
  Other.Grid->SetRowCount(2);
  std::unique_ptr<TXmlDocument> OtherDoc;
  ReadMapGridFromXml(Loaded.Root().NodeByName("CompForm"), OtherDoc, *Other.Grid, &Owner,
                     {"Schedule"}, TMaptype::mtGen2in1out, &TMap2in_1outClass, "Power Schedule Map");
  EXPECT_EQ(Other.Grid->ColCount(), 3);
  EXPECT_EQ(Other.Grid->RowCount(), 3);
  auto* R = dynamic_cast<TMap2in_1out*>(static_cast<TMap*>(Other.Grid->Objects(2, 2)));
  ASSERT_NE(R, nullptr);
  EXPECT_TRUE(R->MapLoaded);
  EXPECT_EQ(R->Ctable1[2][2], 22.0);
  EXPECT_EQ(Other.Grid->Cells(2, 2), "Power Schedule Map");
  EXPECT_EQ(Other.Grid->Objects(2, 1), nullptr);
  EXPECT_TRUE(Msgs->Messages().empty());

  // In "Local" mode the frame's cell map takes its element from the map-grid document.
  Other.Frame->OwningModelCompForm = &Owner;
  Other.Frame->MapLocalRadioBtnFld().SetChecked(true);
  Other.Grid->SetCells(1, 1, "Power Schedule Map");
  TMap2in_1out* L = Get2DMapFromAGrid(*Other.Grid, *Other.Frame, OtherDoc.get(), "Power Schedule Map",
                                      "Schedule", 1, 1, false, false);
  ASSERT_NE(L, nullptr);
  ASSERT_TRUE(Other.Frame->LoadMap(false));
  EXPECT_EQ(L->Ctable1[1][1], 10.0);
  TMap *A = nullptr, *B = nullptr;
  Free2DMapGridMaps(*Other.Grid, -1, A, B);

  // "File" mode: the element goes, and stays gone.
  WriteMapGridToXml(Comp, *Form.Grid, TMaptype::mtGen2in1out, &TMap2in_1outClass, GridDoc.get(), false);
  WriteMapGridToXml(Comp, *Form.Grid, TMaptype::mtGen2in1out, &TMap2in_1outClass, GridDoc.get(), false);
  EXPECT_TRUE(Comp.NodeByName("TMapGrid").IsNull());
}

TEST_F(TMapGrid, DamagedCellPlacesAreIgnored) {
  TXmlDocument Project;
  Project.LoadFromString(
      "<Comp><TMapGrid ID=\"SchedMapsNumGrid\"><TGridMap Col=\"0\" Row=\"1\"/><TGridMap Row=\"1\"/>"
      "<TGridMap Col=\"1\" Row=\"0\"/><TGridMap Col=\"1\" Row=\"999999999\"/></TMapGrid></Comp>");
  std::unique_ptr<TXmlDocument> Doc;
  ReadMapGridFromXml(Project.Root(), Doc, *Form.Grid, &Owner, {"Schedule"}, TMaptype::mtGen2in1out,
                     &TMap2in_1outClass, "Power Schedule Map");
  EXPECT_EQ(Msgs->Messages().size(), 4u);
  EXPECT_EQ(Form.Grid->RowCount(), 3);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Form.Grid->Objects(c, r), nullptr);
}

TEST_F(TMapGrid, FreeingByRow) {
  Fill(1, 1, 1);
  Fill(2, 1, 2);
  TMap2in_1out* Keep = Fill(1, 2, 3);
  TMap* Current = Keep;
  TMap* FrameMap = Keep;
  Free2DMapGridMaps(*Form.Grid, 1, Current, FrameMap);
  EXPECT_EQ(Cell(1, 1), nullptr);
  EXPECT_EQ(Cell(2, 1), nullptr);
  EXPECT_EQ(Cell(1, 2), Keep);
  EXPECT_EQ(Current, nullptr);
  EXPECT_EQ(FrameMap, nullptr);
  // All data rows: the title row is not touched.
  TMap1in_1out TitleRowObject(TMaptype::mtXY, nullptr, {"K"}, "", "not a cell map");
  Form.Grid->SetObjects(1, 0, static_cast<TMap*>(&TitleRowObject));
  Free2DMapGridMaps(*Form.Grid, -1, Current, FrameMap);
  EXPECT_EQ(Cell(1, 2), nullptr);
  EXPECT_EQ(Form.Grid->Objects(1, 0), static_cast<TMap*>(&TitleRowObject));
  Form.Grid->SetObjects(1, 0, nullptr);
}

}  // namespace
}  // namespace vyn::test
