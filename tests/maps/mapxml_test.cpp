// Maps stored in the project XML: the exact element text, round trips of every map class through a
// saved project, and what the reader accepts and refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "map_fixture.h"

namespace vyn::test {
namespace {

// The first element of that name below N (depth first).
TXmlNode Find(const TXmlNode& N, const char* Name) { return N.FindNode(Name); }

// Pins the stored form down to the character, first for a one-input table, then for a cross table.
// Projects already saved depend on it, so a change here means that the reader has to cope with
// both forms.
TEST(MapXml, ElementTextOfTablesAndHeader) {
  TScopedHeadlessMessages Msgs;
  TXmlDocument Doc("TMap");

  TMap1in_1out M1(TMaptype::mtXY, nullptr, {"K"}, "", "Curve");
  // The blank at the end of the code and those around the title are dropped in the XML. This
  // matters for the code, as the XML reader refuses "99 " (see ReaderAcceptsAndRefuses).
  M1.MapCodeStr = "99 ";
  M1.Description = "  Loss curve ";
  M1.RNI[1] = 0.1;
  M1.f_RNI[1] = 0.9;
  const double In[3] = {1, 2, 3}, Out[3] = {10, 20, 40};
  for (int k = 1; k <= 3; ++k) {
    M1.InC1[k] = In[k - 1];
    M1.OutC1[k] = Out[k - 1];
  }
  M1.Nrows = 3;
  ASSERT_TRUE(M1.WriteToXML(Doc.Root()));
  EXPECT_EQ(Doc.Root().AttributeByName("MapCodeStr"), "99");
  EXPECT_EQ(Doc.Root().ReadString("Description"), "Loss curve");
  // Count gives the numbers, not the pairs: RNI and f in turn for two pairs. The second pair was
  // not set above and shows a new map's 1 and 1.
  EXPECT_EQ(Find(Doc.Root(), "Count").Value(), "4");
  EXPECT_EQ(Find(Doc.Root(), "Values").Value(), "0.1;0.9;1;1");
  const TXmlNode T = Doc.Root().NodeByName("Table");
  // A one-input table has this fixed ID, while a cross table carries its keyword, "Z" below.
  EXPECT_EQ(T.AttributeByName("ID"), "MapTable");
  EXPECT_EQ(T.AttributeByName("Nrows"), "3");
  // A row break is stored as the ten visible characters shown here, not as a real CR and LF. Rows
  // but the last also end with a semicolon before it.
  EXPECT_EQ(T.ReadString("Tablevals"), "1;10;&#13;&#10;2;20;&#13;&#10;3;40&#13;&#10;");
  // In the file the row breaks stand escaped.
  EXPECT_NE(Doc.SaveToString(false).find("3;40&amp;#13;&amp;#10;</Tablevals>"), std::string::npos);

  TXmlDocument Doc2("TMap");
  TMap2in_1out M2(TMaptype::mtGen2in1out, nullptr, {"Z"}, "", "Table");
  // Each cell is the function of its column x and row y: for x = 1 and y = 20 it is 10 * 0.3 + 0.1
  // = 3.1, the first value of the second row in the text.
  FillGrid(M2, {1, 2, 3}, {10, 20}, [](double x, double y) { return (y - 10) * 0.3 + x / 10; });
  ASSERT_TRUE(M2.WriteToXML(Doc2.Root()));
  const TXmlNode C = Doc2.Root().NodeByName("CrossTable");
  EXPECT_EQ(C.AttributeByName("ID"), "Z");
  EXPECT_EQ(C.AttributeByName("Xdim"), "3");
  EXPECT_EQ(C.AttributeByName("Ydim"), "2");
  EXPECT_EQ(C.ReadString("Xvals"), "1;2;3&#13;&#10;");
  EXPECT_EQ(C.ReadString("Yvals"), "10;20&#13;&#10;");
  EXPECT_EQ(C.ReadString("Tablevals"), "0.1;0.2;0.3;&#13;&#10;3.1;3.2;3.3&#13;&#10;");

  // Writing again into the same element replaces the texts and keeps one element per table.
  M2.Ctable1[1][1] = 7;
  // C was fetched before this second write and is used again after it. That it shows the new 7
  // proves that the element was changed in place.
  M2.WriteToXML(Doc2.Root());
  EXPECT_EQ(Doc2.Root().NodesByName("CrossTable").size(), 1u);
  EXPECT_EQ(Doc2.Root().NodesByName("Reynolds").size(), 1u);
  EXPECT_EQ(C.ReadString("Tablevals").substr(0, 2), "7;");
  EXPECT_TRUE(Msgs->Messages().empty());
}

// Builds a loaded map of one class with values that only an exact number text keeps.
struct TClassCase {
  const char* Class;
  std::function<std::unique_ptr<TMap>(IMapOwner*)> Make;
};

// Fills a map through a chain of casts. A class passes each test that fits it, so a derived map
// gets the data of its base classes first and its own arrays last; the order of the blocks matters
// because later ones use tables filled earlier.
std::unique_ptr<TMap> MakeFilled(TMapClass Class, IMapOwner* Owner) {
  std::vector<std::string> Keys{"Mass Flow", "Efficiency", "Pressure Ratio"};
  std::unique_ptr<TMap> M = Class->Create(TMaptype::mtGen2in1out, Owner, Keys, "", "Map");
  M->MapCodeStr = "99";
  // The ampersand and the angle brackets have to survive being escaped and read back.
  M->Description = "Map of class " + std::string(Class->Name) + " & <more>";
  M->RNI[1] = 1.0 / 3.0;
  M->f_RNI[1] = 0.9125;
  if (auto* M1 = dynamic_cast<TMap1in_1out*>(M.get())) {
    for (int k = 1; k <= 4; ++k) {
      M1->InC1[k] = k / 3.0;
      // Large values with a tiny fraction, such as -24999999.99999 for k = 1, which a number text
      // of few digits would round off.
      M1->OutC1[k] = -2.5e7 * k + 1e-5;
    }
    M1->Nrows = 4;
    M1->MapLoaded = true;
    return M;
  }
  // Not tested for null: a class that is no TMap1in_1out has to derive from TMap2in_1out to be
  // used here.
  auto* M2 = dynamic_cast<TMap2in_1out*>(M.get());
  FillGrid(*M2, {0.0, 0.3, 0.7, 1.0}, {0.5, 0.9, 1.1},
           [](double x, double y) { return 1 + x / 7.0 + y * y / 3.0; });
  if (auto* M3 = dynamic_cast<TMap2in_2out*>(M.get()))
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 4; ++c) M3->Ctable2[r][c] = 0.8 + r / 1e3 + c / 1e7;
  if (auto* M3 = dynamic_cast<TMap2in_3out*>(M.get()))
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 4; ++c) M3->Ctable3[r][c] = 1.5 + r + c / 9.0;
  if (auto* C = dynamic_cast<TCompressorMap*>(M.get()))
    for (int r = 1; r <= 3; ++r) {
      // Takes column 4, the last of the grid, from tables 1 and 3, so both must have been filled
      // by the blocks above.
      C->Wc_stall[r] = C->Ctable1[r][4] + 0.01 / 3;
      C->PR_stall[r] = C->Ctable3[r][4];
    }
  if (auto* T = dynamic_cast<TTurbineMap*>(M.get())) {
    for (int r = 1; r <= 3; ++r) {
      T->PRmin_vals[r] = 1.1 + r / 3.0;
      T->PRmax_vals[r] = 3.0 + r / 7.0;
    }
    // Has to come after both limits are set, since the pressure ratios in Ctable3 are worked out
    // from them.
    T->CalcPRtable();
  }
  if (auto* P = dynamic_cast<TPropellerMap*>(M.get()))
    for (int r = 1; r <= 3; ++r) {
      P->Cp_static[r] = 0.05 * r + 1e-9;
      P->CfCp_static[r] = 2.0 / r;
    }
  return M;
}

// Takes each class along the whole way: fill, store in a project, save to text, load, find the
// class by its stored name, create it and read it. Msgs is not cleared in between, so one message
// from any class fails the test from there on.
TEST(MapXml, EveryClassRoundTripsThroughASavedProject) {
  TScopedHeadlessMessages Msgs;
  TTestOwner Owner;
  for (TMapClass Class : {&TMap1in_1outClass, &TMap2in_1outClass, &TInletMapClass,
                          &TCdAfterBodyMapClass, &TMap2in_2outClass, &TMap2in_3outClass,
                          &TTurbCompMapClass, &TCompressorMapClass, &TTurbineMapClass,
                          &TPropellerMapClass}) {
    SCOPED_TRACE(Class->Name);
    std::unique_ptr<TMap> M = MakeFilled(Class, &Owner);
    EXPECT_EQ(M->ClassName(), Class->Name);
    TXmlDocument Project("Project");
    TXmlNode Comp = Project.Root().NodeNew("CompForm");
    // Saving takes two steps, first into the map's own XML and then from there into the project's
    // element, and they are done in this order.
    M->SaveMapToLocalModelXml();
    M->WriteMapToXml(Comp, "Map", true);

    // Saved and loaded as a project file would be; the stored class name gives the class.
    TXmlDocument Loaded;
    // Goes through real project text, so escaping and parsing are tested along with the map code.
    Loaded.LoadFromString(Project.SaveToString());
    const TXmlNode E = Loaded.Root().NodeByName("CompForm").NodeByName("TMap");
    TMapClass Stored = FindMapClass(E.AttributeByName("ClassName"));
    // Stops here on failure, as FindMapClass gives nullptr for an unknown name and Stored is used
    // in the next statement.
    ASSERT_EQ(Stored, Class);
    std::unique_ptr<TMap> R = Stored->Create(TMaptype::mtGen2in1out, &Owner,
                                             {"Mass Flow", "Efficiency", "Pressure Ratio"}, "", "Map");
    // Written as "Map" and read as "map": upper and lower case in the ID must make no difference.
    R->ReadMapFromXml(Loaded.Root().NodeByName("CompForm"), "map");
    EXPECT_TRUE(R->MapLoaded);
    EXPECT_TRUE(Msgs->Messages().empty());
    EXPECT_EQ(R->Description, M->Description);
    EXPECT_EQ(R->RNI[1], 1.0 / 3.0);
    EXPECT_EQ(R->f_RNI[1], 0.9125);

    // What is read writes back exactly as written: every value came back to the last bit.
    TXmlDocument Again("TMap");
    R->WriteToXML(Again.Root());
    TXmlDocument First("TMap");
    M->WriteToXML(First.Root());
    // Comparing the two texts covers the arrays of the class at hand without naming them. The few
    // checks after it look at values directly, in case the writer left something out of both
    // texts.
    EXPECT_EQ(Again.SaveToString(), First.SaveToString());
    if (auto* C = dynamic_cast<TCompressorMap*>(R.get())) {
      EXPECT_EQ(C->Wc_stall[2], dynamic_cast<TCompressorMap&>(*M).Wc_stall[2]);
    }
    // The turbine's pressure ratios are derived from its limits after reading.
    if (auto* T = dynamic_cast<TTurbineMap*>(R.get())) {
      // Row 3 has the limits 1.1 + 3 / 3 = 2.1 and 3 + 3 / 7 = 3.42857. Column 2 has x = 0.3, so
      // the ratio lies 0.3 of the way between them, at about 2.49857.
      EXPECT_DOUBLE_EQ(T->Ctable3[3][2], 2.1 + 0.3 * (3.0 + 3 / 7.0 - 2.1));
    }
    if (auto* P = dynamic_cast<TPropellerMap*>(R.get())) {
      EXPECT_EQ(P->Cp_static[3], 0.05 * 3 + 1e-9);
    }
  }
  // The lookup ignores case too, and a name it does not know gives nullptr rather than some
  // default class.
  EXPECT_EQ(FindMapClass("tcompressormap"), &TCompressorMapClass);
  EXPECT_EQ(FindMapClass("TNoSuchMap"), nullptr);
}

// A "TMap" element around Body, read into a one-input (Kind 1) or two-input map with two outputs.
struct TReadCase {
  const char* Name;
  // Chooses the map that reads the text: 1 makes a TMap1in_1out, any other value a TMap2in_2out
  // with the tables "Z" and "Z2".
  int Kind;
  std::string Xml;
  // What ReadFromXML must return. It is kept apart from Loaded because a map of size 0 x 0 reads
  // without error and still counts as not loaded.
  bool Result;
  bool Loaded;
  int HelpCtx;           // of the message, -1 for none
  const char* Fragment;  // in the message
};

const char* const kReynolds = "<Reynolds><Count>4</Count><Values>0.1;0.9;1;1</Values></Reynolds>";
const char* const kTable1 =
    "<Table ID=\"MapTable\" Nrows=\"3\"><Tablevals>1;10;&amp;#13;&amp;#10;2;20;&amp;#13;&amp;#10;3;40&amp;#13;&amp;#10;</Tablevals></Table>";
std::string Cross(const char* ID, const char* Xdim, const char* Ydim, const char* Vals) {
  // The inputs are fixed at three x and two y values whatever sizes are passed, so other sizes
  // produce a contradiction on purpose.
  return std::string("<CrossTable ID=\"") + ID + "\" Xdim=\"" + Xdim + "\" Ydim=\"" + Ydim +
         "\"><Xvals>1;2;3</Xvals><Yvals>10;20</Yvals><Tablevals>" + Vals + "</Tablevals></CrossTable>";
}
std::string MapXml(const std::string& Code, const std::string& Body) {
  return "<TMap MapCodeStr=\"" + Code + "\"><Description>Test</Description>" + Body + "</TMap>";
}

TEST(MapXml, ReaderAcceptsAndRefuses) {
  // Six values with a stored row break in the middle. Other cases give the same six without a
  // break, as the reader needs just the numbers in their order.
  const std::string Ok6 = "1;2;3;&amp;#13;&amp;#10;4;5;6";
  // The XML reader has rules of its own compared with the text file: the code must be "99" without
  // a blank, table values may have decimal commas, and a later table may be absent. A later table
  // of another size is refused, where the text file gives a warning and adapts it. Sizes are
  // judged before values, so 41 columns are reported although the value text is empty.
  const TReadCase Cases[] = {
      {"one input", 1, MapXml("99", std::string(kReynolds) + kTable1), true, true, -1, ""},
      {"code with blank", 1, MapXml("99 ", kTable1), false, false, 81205,
       "Invalid first line map code string: \"99 \"\r\nin XML file \"\"\r(should be an integer usually 99)"},
      {"code 099", 1, MapXml("099", kTable1), false, false, 81205, "\"099\""},
      {"names in other cases", 2,
       MapXml("99", "<crosstable ID=\"Z\" XDIM=\"3\" ydim=\"2\"><XVALS>1;2;3</XVALS><yvals>10;20</yvals>"
                    "<TABLEVALS>1;2;3;4;5;6</TABLEVALS></crosstable><CrossTable ID=\"z2\" Xdim=\"3\" "
                    "Ydim=\"2\"><tablevals>1;2;3;4;5;6</tablevals></CrossTable>"),
       true, true, -1, ""},
      {"decimal commas", 2, MapXml("99", Cross("Z", "3", "2", "1,5;2;3;4;5;6")), true, true, -1, ""},
      {"pairs short", 1,
       MapXml("99", "<Table Nrows=\"3\"><Tablevals>1;10;2;20;3</Tablevals></Table>"), false, false,
       0, "Not enough values in table \r\nXML file"},
      {"pair no number", 1, MapXml("99", "<Table Nrows=\"2\"><Tablevals>1;10;2;x</Tablevals></Table>"),
       false, false, 0, "Parsing string to float in table"},
      {"too many rows", 1, MapXml("99", "<Table Nrows=\"151\"><Tablevals></Tablevals></Table>"), false,
       false, 0, "Nr of table rows (=\"151\") invalid"},
      {"Reynolds count 3", 2,
       MapXml("99", "<Reynolds><Count>3</Count><Values>0.1;0.9;1</Values></Reynolds>" +
                        Cross("Z", "3", "2", Ok6.c_str())),
       false, false, 0, "Not enough parameters in Reynolds index \r\ndata array in XML file"},
      {"Reynolds count differs", 2,
       MapXml("99", "<Reynolds><Count>4</Count><Values>0.1;0.9;1</Values></Reynolds>"), false, false,
       0, "Not enough parameters in Reynolds index"},
      {"Reynolds value", 2,
       MapXml("99", "<Reynolds><Count>4</Count><Values>0.1;abc;1;1</Values></Reynolds>"), false,
       false, 0, "Parsing string to float in Reynolds index"},
      {"values one short", 2, MapXml("99", Cross("Z", "3", "2", "1;2;3;4;5")), false, false, 0,
       "Not enough parameters in \"Function Values\" table \r\nin crosstable XML file"},
      {"value not finite", 2, MapXml("99", Cross("Z", "3", "2", "1;2;3;4;nan;6")), false, false, 0,
       "Parsing string to float in \"Function Values\" table"},
      {"inputs short", 2,
       MapXml("99", "<CrossTable ID=\"Z\" Xdim=\"3\" Ydim=\"2\"><Xvals>1;2</Xvals></CrossTable>"),
       false, false, 0, "Not enough parameters in \"X (Argument) Values\" array"},
      {"41 columns", 2, MapXml("99", Cross("Z", "41", "2", "")), false, false, 0,
       "Nr of crosstable columns (=\"41\") invalid (0 to 40 allowed) in crosstable \"Z\""},
      {"rows no count", 2, MapXml("99", Cross("Z", "3", "2x", "")), false, false, 0,
       "Nr of crosstable rows (=\"2x\") invalid"},
      {"rows without columns", 2, MapXml("99", Cross("Z", "0", "2", "")), false, false, 0,
       "Nr of crosstable columns (=0) invalid/wrong map format"},
      {"second table of another size", 2,
       MapXml("99", Cross("Z", "3", "2", Ok6.c_str()) + Cross("Z2", "2", "2", "1;2;3;4")), false,
       false, 0, "Crosstable \"Z2\" has 2 rows and 2 columns, the map 2 rows and 3 columns"},
      {"second table missing", 2, MapXml("99", Cross("Z", "3", "2", Ok6.c_str())), true, true, -1, ""},
      {"empty map", 2, MapXml("99", "<CrossTable ID=\"Z\" Xdim=\"0\" Ydim=\"0\"/>"), true, false, -1, ""},
  };
  for (const TReadCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new collector per case, so that the demand for exactly one message counts this case alone.
    TScopedHeadlessMessages Msgs;
    TXmlDocument Doc;
    Doc.LoadFromString(C.Xml);
    std::unique_ptr<TMap> M;
    if (C.Kind == 1)
      M = std::make_unique<TMap1in_1out>(TMaptype::mtXY, nullptr, std::vector<std::string>{"K"}, "", "M");
    else
      M = std::make_unique<TMap2in_2out>(TMaptype::mtGen2in2out, nullptr,
                                         std::vector<std::string>{"Z", "Z2"}, "", "M");
    EXPECT_EQ(M->ReadFromXML(Doc.Root()), C.Result);
    EXPECT_EQ(M->MapLoaded, C.Loaded);
    if (C.HelpCtx < 0) {
      EXPECT_TRUE(Msgs->Messages().empty());
    } else {
      ASSERT_EQ(Msgs->Messages().size(), 1u);
      EXPECT_EQ(Msgs->Messages()[0].HelpCtx, C.HelpCtx);
      EXPECT_NE(Msgs->Messages()[0].Text.find(C.Fragment), std::string::npos)
          << Msgs->Messages()[0].Text;
    }
    // The accepted two-output cases are written to share these results: rows for 10 and 20, and 6
    // as the sixth value, which is row 2, column 3.
    if (C.Result && C.Loaded && C.Kind == 2) {
      const auto& M2 = dynamic_cast<const TMap2in_2out&>(*M);
      EXPECT_EQ(M2.Nrows, 2);
      EXPECT_EQ(M2.Ncols, 3);
      EXPECT_EQ(M2.Yin[2], 20.0);
      EXPECT_EQ(M2.Ctable1[2][3], 6.0);
    }
  }
}

TEST(MapXml, ReynoldsDataStayWithoutTheirElement) {
  TScopedHeadlessMessages Msgs;
  TXmlDocument Doc;
  Doc.LoadFromString(MapXml("99", kTable1));
  TMap1in_1out New(TMaptype::mtXY, nullptr, {"K"}, "", "M");
  ASSERT_TRUE(New.ReadFromXML(Doc.Root()));
  // The points lie below, between and above the inputs 0.1 and 1 of a new map. Its factors are
  // both 1, so no correction may appear anywhere.
  for (double x : {0.01, 0.5, 3.0}) EXPECT_EQ(New.ReynoldsFactor(x), 1.0);
  TMap1in_1out Old(TMaptype::mtXY, nullptr, {"K"}, "", "M");
  // Values unlike the defaults, so it shows whether reading an XML without the element resets
  // them. It must not.
  Old.RNI[1] = 0.2;
  Old.f_RNI[1] = 0.8;
  ASSERT_TRUE(Old.ReadFromXML(Doc.Root()));
  EXPECT_EQ(Old.RNI[1], 0.2);
  EXPECT_EQ(Old.f_RNI[1], 0.8);
  // A pair count that does not fit leaves Nrows as stored and the map unloaded.
  Doc.LoadFromString(MapXml("99", "<Table Nrows=\"3\"><Tablevals>1;2;3;4;5</Tablevals></Table>"));
  // Three rows need six numbers and five are given. The map had been loaded just before, so this
  // also shows that a failed read takes that state back.
  EXPECT_FALSE(Old.ReadFromXML(Doc.Root()));
  EXPECT_EQ(Old.Nrows, 3);
  EXPECT_FALSE(Old.MapLoaded);
}

TEST(MapXml, AStoredMapThatDoesNotReadIsSavedAsStored) {
  TScopedHeadlessMessages Msgs;
  TTestOwner Owner;
  TXmlDocument Project;
  // The sixth table value is "x", so the table cannot be read although the rest of the element is
  // in order.
  Project.LoadFromString("<Comp><TMap ID=\"Map\" ClassName=\"TMap2in_1out\" NoMSND=\"\" MapCodeStr=\"99\">"
                         "<Description>Hand edited</Description>" +
                         Cross("Z", "3", "2", "1;2;3;4;5;x") + "</TMap></Comp>");
  // Taken before the map touches the project, as the yardstick for what must still be there after
  // saving.
  const std::string Stored = Project.Root().NodeByName("TMap").WriteToString();
  TMap2in_1out M(TMaptype::mtGen2in1out, &Owner, {"Z"}, "", "M");
  M.ReadMapFromXml(Project.Root(), "Map");
  EXPECT_FALSE(M.MapLoaded);
  ASSERT_EQ(Msgs->Messages().size(), 1u);  // the reader said what is wrong
  // The form's OK and the project save keep it as stored, without a second message.
  M.SaveMapToLocalModelXml();
  M.WriteMapToXml(Project.Root(), "Map", true);
  // The text still contains the "x", which no table of numbers could have produced: the element
  // was passed on as it stood and not written anew from the map.
  EXPECT_EQ(Project.Root().NodeByName("TMap").WriteToString(), Stored);
  EXPECT_EQ(Msgs->Messages().size(), 1u);
  // Once cleared by the user it is gone as before.
  M.ClearMapData();
  M.SaveMapToLocalModelXml();
  M.WriteMapToXml(Project.Root(), "Map", true);
  // The save removes the old element from the project instead of leaving it or writing an empty
  // one; asking for it then gives a null node.
  EXPECT_TRUE(Project.Root().NodeByName("TMap").IsNull());
}

}  // namespace
}  // namespace vyn::test
