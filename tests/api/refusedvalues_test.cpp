// A value of a project that its field refuses when loading (outside the field's bounds, or no
// number) leaves the field's own value in the model: another engine than the file describes.
// Through the library such a project opens no model, and the load names the file, the component,
// the field and the value; the model itself (as the desktop program loads it) keeps loading and
// names them in one error box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "api/vyn_arp4868.h"
#include "apifixture.h"
#include "kernel/xml/vynxmlnode.h"
#include "model/modelform.h"

namespace vyn::apitest {
namespace {

namespace fs = std::filesystem;

class Refused : public Api {
 protected:
  void SetUp() override {
    Api::SetUp();
    api::ResetModelFileServices();
    Original = ExampleWithMaps("turbojet.xml");
  }
  void TearDown() override {
    d4868terminate();
    Api::TearDown();
  }
  // Text with the first stored value of the field ID replaced by Stored.
  static std::string WithValue(std::string Text, const std::string& ID, const std::string& Stored) {
    const std::size_t Field = Text.find("<INumFld ID=\"" + ID + "\"");
    EXPECT_NE(Field, std::string::npos) << ID;
    const std::size_t Begin = Text.find("<Value>", Field) + 7;
    Text.replace(Begin, Text.find("</Value>", Begin) - Begin, Stored);
    return Text;
  }
  // The example written with the values of the fields given, one after the other; its file name.
  std::string Mutated(std::initializer_list<std::pair<std::string, std::string>> Values) const {
    std::string Text = Original;
    for (const auto& [ID, Stored] : Values) Text = WithValue(Text, ID, Stored);
    const std::string File = (Folder / "turbojet.xml").string();
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Text;
    return File;
  }
  static std::string ErrorMsg() {
    char Buf[2048] = "";
    d4868getErrorMsg(Buf, sizeof Buf);
    return Buf;
  }
  std::string Original;
};

TEST_F(Refused, AValueTheFieldRefusesOpensNoModelAndSaysWhichAndWhere) {
  const int Init = d4868initProg(0, nullptr);
  ASSERT_TRUE(Init == 0 || Init == 1401) << Init;  // once per library
  // The example as it is opens, and its design point is calculated.
  const std::string Good = Mutated({});
  ASSERT_EQ(LoadModelAnsi(Good.c_str(), 0, 0), 1);
  ASSERT_EQ(ModelLoaded(0, 0), 1);
  EXPECT_EQ(CalculateDesignPoint(0, 0, 1), 1);

  struct TCase {
    const char* Field;
    const char* Stored;
    const char* Component;  // how the message names the component (or option form)
  } Cases[] = {
      {"Wfdes", "inf", "Combustor"},        // the combustor's design fuel flow
      {"Wfdes", "-0.42", "Combustor"},
      {"Wfdes", "nan", "Combustor"},        // reads as a number, but is none
      {"Cvjet", "20", "Nozzle"},            // the nozzle's velocity coefficient (at most 10)
      {"Acrcy", "-1", "Iteration"},         // the iteration accuracy
      {"Acrcy", "1e-300", "Iteration"},
      {"Acrcy", "abc", "Iteration"},        // no number, in a field that takes no expression
      {"Mach", "-1e308", "Ambient"},        // the flight Mach number
      // The compressor's design speed: a text that gives no value, found when the model is
      // checked at the load's end (until then it might name a constant of the model).
      {"Ndes", "abc", "Compressor"},
      {"Ndes", "0x10", "Compressor"},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(std::string(c.Field) + " = " + c.Stored);
    const std::string File = Mutated({{c.Field, c.Stored}});
    // The plain interface: the load is answered as before; no model is loaded.
    Log.clear();
    EXPECT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    EXPECT_EQ(ModelLoaded(0, 0), 0);
    char Why[2048] = "";
    EXPECT_EQ(GetLastErrorMessage(Why, sizeof Why), 1);
    EXPECT_NE(std::string(Why).find(std::string("= ") + c.Stored + " refused"), std::string::npos) << Why;
    EXPECT_EQ(CalculateDesignPoint(0, 0, 1), 0);
    bool Named = false;
    for (const std::string& L : Log)
      Named = Named || (L.find(File) != std::string::npos && L.find(c.Component) != std::string::npos &&
                        L.find(std::string("= ") + c.Stored + " refused") != std::string::npos);
    EXPECT_TRUE(Named);
    // The ARP4868 interface: the load's error with the same reason.
    std::vector<std::string> Args = {"-filename", File};
    std::vector<char*> Argv = {Args[0].data(), Args[1].data()};
    EXPECT_EQ(d4868loadModel(2, Argv.data()), -97202);
    const std::string Msg = ErrorMsg();
    EXPECT_EQ(Msg.rfind("-a.202: ", 0), 0u) << Msg;
    EXPECT_NE(Msg.find(c.Component), std::string::npos) << Msg;
    EXPECT_NE(Msg.find(std::string("= ") + c.Stored + " refused"), std::string::npos) << Msg;
    EXPECT_EQ(ModelLoaded(0, 0), 0);
  }
}

TEST_F(Refused, ATableOfNoShapeOpensNoModelAndSaysWhichAndWhere) {
  const int Init = d4868initProg(0, nullptr);
  ASSERT_TRUE(Init == 0 || Init == 1401) << Init;
  // The first stored table of that ID with one of its counts replaced.
  const auto WithCount = [this](const std::string& Grid, const std::string& Count, const std::string& Stored) {
    std::string Text = Original;
    const std::size_t Field = Text.find("<INumFld ID=\"" + Grid + "\"");
    EXPECT_NE(Field, std::string::npos) << Grid;
    const std::size_t Begin = Text.find("<" + Count + ">", Field) + Count.size() + 2;
    Text.replace(Begin, Text.find("</" + Count + ">", Begin) - Begin, Stored);
    const std::string File = (Folder / "turbojet.xml").string();
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Text;
    return File;
  };
  struct TCase {
    const char* Grid;
    const char* Count;
    const char* Component;
  } Cases[] = {
      {"TableNumGrid", "Colcount", "FuelCtrl"},      // the fuel control's schedule (reference model)
      {"TableNumGrid", "Rowcount", "FuelCtrl"},
      {"InputControlGrid", "Colcount", "API"},       // the interface component's inputs (case SS)
      {"InputControlGrid", "Rowcount", "API"},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(std::string(c.Grid) + " " + c.Count + " 0");
    const std::string File = WithCount(c.Grid, c.Count, "0");
    Log.clear();
    EXPECT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    EXPECT_EQ(ModelLoaded(0, 0), 0);
    bool Named = false;
    for (const std::string& L : Log)
      Named = Named || (L.find(File) != std::string::npos && L.find(c.Component) != std::string::npos &&
                        L.find(std::string(c.Grid) + " = ") != std::string::npos && L.find("refused") != std::string::npos);
    EXPECT_TRUE(Named);
    std::vector<std::string> Args = {"-filename", File};
    std::vector<char*> Argv = {Args[0].data(), Args[1].data()};
    EXPECT_EQ(d4868loadModel(2, Argv.data()), -97202);
    const std::string Msg = ErrorMsg();
    EXPECT_NE(Msg.find(c.Grid), std::string::npos) << Msg;
    EXPECT_NE(Msg.find(c.Component), std::string::npos) << Msg;
  }
}

// A table stored in a shape its counts do not make (rows past the count, a row left out, rows out
// of order, a cell past the columns) would fly a schedule other than the file's; one of fewer
// columns or rows than its form reads (one column, titles only) has none to fly. Through the
// library such a project opens no model, the load naming the file, the component and the table in
// the program's words (never the library's); the model as the desktop loads it takes the node and
// lists the table among the values it refused.
TEST_F(Refused, ATableOfAnotherShapeThanStoredOpensNoModelAndIsNamed) {
  const int Init = d4868initProg(0, nullptr);
  ASSERT_TRUE(Init == 0 || Init == 1401) << Init;
  using TDamage = std::function<void(TXmlNode Grid)>;
  const auto Set = [](const char* Name, const char* Text) -> TDamage {
    return [=](TXmlNode G) { G.NodeFindOrCreate(Name).SetValue(Text); };
  };
  const auto SetRow = [](const char* Row, const char* Text) -> TDamage {
    return [=](TXmlNode G) { G.NodeByName("Rows").NodeFindOrCreate(Row).SetValue(Text); };
  };
  const auto Remove = [](const char* Row) -> TDamage {
    return [=](TXmlNode G) { G.NodeByName("Rows").NodeDeleteByName(Row); };
  };
  struct TCase {
    const char* Shape;
    const char* Example;
    const char* Case;  // the case that stores the table, and the project opens on; "": the
                       // reference model's, opened on the case it was saved on
    const char* Comp;  // the component; "": the output options
    const char* Grid;
    TDamage Damage;
    const char* Form;     // how the load names the component
    const char* Refused;  // how it names what of the table it refuses
  };
  // Case TR of the turbojet: its fuel control's schedule of time and fuel flow, five rows with the
  // titles, Row0 to Row4 (Row3 the step to 0.38 kg/s at 1.2 s).
  const TCase Cases[] = {
      {"count below the rows", "turbojet.xml", "TR", "FuelCtrl", "TransGrid", Set("Rowcount", "3"),
       "\"FuelCtrl\"", "Row3 \"1.2;0.3800\""},
      {"a row missing", "turbojet.xml", "TR", "FuelCtrl", "TransGrid", Remove("Row3"), "\"FuelCtrl\"", "Row3"},
      // (the form's table has a Row1 of its own, an empty one)
      {"a row missing in the reference model", "turboshaft.xml", "", "Governor", "GovGrid", Remove("Row1"),
       "\"Governor\"", "Row1"},
      {"a row beyond the count", "turbojet.xml", "TR", "FuelCtrl", "TransGrid", SetRow("Row5", "10;0.3800"),
       "\"FuelCtrl\"", "Row5 \"10;0.3800\""},
      {"rows out of order", "turbojet.xml", "TR", "FuelCtrl", "TransGrid",
       [](TXmlNode G) {
         TXmlNode Rows = G.NodeByName("Rows");
         Rows.NodeDeleteByName("Row1");
         Rows.NodeNew("Row1").SetValue("0.5;0.3000");
       },
       "\"FuelCtrl\"", "Row1"},
      {"a cell beyond the columns", "turbojet.xml", "TR", "FuelCtrl", "TransGrid", SetRow("Row2", "1;0.3000;7"),
       "\"FuelCtrl\"", "Row2 \"1;0.3000;7\""},
      {"one column", "turbojet.xml", "SS", "API", "TransGrid", Set("Colcount", "1"), "\"API\"", "x 1 columns"},
      {"one column", "turboshaft.xml", "", "Governor", "GovGrid", Set("Colcount", "1"), "\"Governor\"",
       "x 1 columns"},
      {"one column", "turboshaft.xml", "", "Governor", "Ndemgrid", Set("Colcount", "1"), "\"Governor\"",
       "x 1 columns"},
      {"one column", "turboshaft.xml", "", "Governor", "PTGovGrid", Set("Colcount", "1"), "\"Governor\"",
       "x 1 columns"},
      {"titles only", "turboshaft.xml", "", "Governor", "GovGrid",
       [](TXmlNode G) {
         G.NodeByName("Rowcount").SetValue("1");
         TXmlNode Rows = G.NodeByName("Rows");
         while (Rows.Elements().size() > 1) Rows.NodeRemove(Rows.Elements().back());
       },
       "\"Governor\"", "1 rows x 5 columns"},
      {"one column", "turboprop.xml", "", "", "CalcColGrid", Set("Colcount", "1"), "Output", "x 1 columns"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Example) + " " + (*C.Comp ? C.Comp : "output options") + " " + C.Grid + ": " +
                 C.Shape);
    TXmlDocument Doc;
    Doc.LoadFromString(ExampleWithMaps(C.Example));
    const TVynXmlNode Root(Doc.Root());
    const TVynXmlNode Node = *C.Case ? TModelform::FindXmlTreeNode(Root, "Case", "ID", C.Case)
                                     : TVynXmlNode(Root.NodeByName("ReferenceModel"));
    ASSERT_TRUE(Node);
    const TVynXmlNode Form =
        *C.Comp ? TVynXmlNode(Node.NodeByName("Components").NodeByAttributeValue("TVyncomp", "ID", C.Comp))
                      .NodeByName("CompForm")
                : Node.NodeByName("Options").NodeByName("OutpOptions");
    const TXmlNode Grid = Form.NodeByName_and_AttributeValue("INumFld", "ID", C.Grid);
    ASSERT_TRUE(Grid);
    C.Damage(Grid);
    if (*C.Case) Root.NodeByName("ProjectTreeView").NodeByName("LastNodeIndexPath").SetValue(Node.GetIndexPath());
    const std::string File = (Folder / C.Example).string();
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Doc.SaveToString();

    // The library: no model, and the reason in the log.
    Log.clear();
    EXPECT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    EXPECT_EQ(ModelLoaded(0, 0), 0);
    bool Named = false;
    for (const std::string& L : Log) {
      Named = Named || (L.find(File) != std::string::npos && L.find(C.Form) != std::string::npos &&
                        L.find(C.Grid) != std::string::npos && L.find(C.Refused) != std::string::npos);
      for (const char* Library : {"vector::", "_M_range_check", "std::"})
        EXPECT_EQ(L.find(Library), std::string::npos) << L;
    }
    EXPECT_TRUE(Named);

    // The desktop's model: the node loads, with the table refused (it keeps the shape of its form)
    // and listed in the load's one error message with the file.
    Log.clear();
    TModelform M;
    EXPECT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError;
    EXPECT_EQ(M.LoadRefusals.size(), 1u);
    if (M.LoadRefusals.empty()) continue;
    const TRefusedValue& R = M.LoadRefusals[0];
    EXPECT_NE(R.Form.find(C.Form), std::string::npos) << R.Text();
    EXPECT_EQ(R.Field, C.Grid) << R.Text();
    EXPECT_NE(R.Value.find(C.Refused), std::string::npos) << R.Text();
    EXPECT_TRUE(Logged("Project file " + File)) << R.Text();
    EXPECT_TRUE(Logged(R.Text()));
  }
}

// Damaged stored texts of a table's counts, a check box, a radio group's or combo box's index,
// and a radio group's index outside its choices, or none where it has a choice from its start
// (either would run as another choice): through the library no model, the load naming the
// component, the field or table and the text; the model as the desktop loads it lists the one
// value it refused.
TEST_F(Refused, DamagedCountsChecksAndChoicesAreNamedWithTheirText) {
  const int Init = d4868initProg(0, nullptr);
  ASSERT_TRUE(Init == 0 || Init == 1401) << Init;
  struct TCase {
    const char* Example;
    const char* Component;  // the first component of that ID holds the field
    const char* Field;      // its ID
    const char* Element;    // the element of the value
    const char* Stored;
    const char* Named;  // how the refusal names the field and the text
  };
  const TCase Cases[] = {
      {"turbojet.xml", "FuelCtrl", "TableNumGrid", "Rowcount", "abc", "TableNumGrid = Rowcount \"abc\""},
      {"turbojet.xml", "FuelCtrl", "TableNumGrid", "Rowcount", "", "TableNumGrid = Rowcount \"\""},
      {"turbojet.xml", "FuelCtrl", "TableNumGrid", "Rowcount", "-1", "TableNumGrid = Rowcount \"-1\""},
      {"turbojet.xml", "FuelCtrl", "TableNumGrid", "Colcount", "1e8", "TableNumGrid = Colcount \"1e8\""},
      {"turbojet.xml", "Compressor", "Deteriorated", "Value", "maybe", "= \"maybe\" refused"},
      {"turbojet.xml", "Compressor", "MapOptionsRadioGrpFld", "ItemIndex", "x", "= \"x\" refused"},
      {"turbojet.xml", "Compressor", "CompUnitsCBoxFld", "ItemIndex", "1.5", "= \"1.5\" refused"},
      {"turboprop_map.xml", "PowerTurbine", "MapOptionsRadioGrpFld", "ItemIndex", "99", "= \"99\" refused"},
      {"turboprop_map.xml", "PowerTurbine", "MapOptionsRadioGrpFld", "ItemIndex", "-2", "= \"-2\" refused"},
      {"turboprop_map.xml", "PowerTurbine", "MapOptionsRadioGrpFld", "ItemIndex", "3", "= \"3\" refused"},
      // None chosen, in a group that has a choice from its start (it once ran as "No Map").
      {"turboprop_map.xml", "PowerTurbine", "MapOptionsRadioGrpFld", "ItemIndex", "-1", "= \"-1\" refused"},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(std::string(c.Example) + " " + c.Component + " " + c.Field + " " + c.Element + " = " + c.Stored);
    std::string Text = ExampleWithMaps(c.Example);
    const std::size_t Comp = Text.find("<TVyncomp ID=\"" + std::string(c.Component) + "\"");
    const std::size_t Field = Text.find("<INumFld ID=\"" + std::string(c.Field) + "\"", Comp);
    ASSERT_NE(Field, std::string::npos);
    const std::string Open = "<" + std::string(c.Element) + ">";
    const std::size_t Begin = Text.find(Open, Field) + Open.size();
    Text.replace(Begin, Text.find("</" + std::string(c.Element) + ">", Begin) - Begin, c.Stored);
    const std::string File = (Folder / c.Example).string();
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Text;

    Log.clear();
    EXPECT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    EXPECT_EQ(ModelLoaded(0, 0), 0);
    bool Named = false;
    for (const std::string& L : Log)
      Named = Named || (L.find(File) != std::string::npos && L.find(c.Component) != std::string::npos &&
                        L.find(c.Named) != std::string::npos);
    EXPECT_TRUE(Named);
    EXPECT_FALSE(Logged("cannot be read"));

    Log.clear();
    TModelform M;
    EXPECT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError;
    ASSERT_EQ(M.LoadRefusals.size(), 1u);
    EXPECT_NE(M.LoadRefusals[0].Text().find(c.Named), std::string::npos) << M.LoadRefusals[0].Text();
    EXPECT_NE(M.LoadRefusals[0].Form.find(c.Component), std::string::npos) << M.LoadRefusals[0].Text();
    EXPECT_TRUE(Logged(M.LoadRefusals[0].Text()));
  }
}

TEST_F(Refused, TheModelKeepsLoadingAndNamesFileComponentFieldAndValueOnce) {
  ASSERT_NE(api::TApiLibrary::Started(), nullptr);  // the classes are registered
  // A refusal in a component and one in an option form.
  const std::string File = Mutated({{"Cvjet", "20"}, {"Acrcy", "-1"}});
  Log.clear();
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError;
  ASSERT_EQ(M.LoadRefusals.size(), 2u);
  // The options are read before the components.
  EXPECT_EQ(M.LoadRefusals[0].Value, "-1");
  EXPECT_EQ(M.LoadRefusals[0].Form, "Iteration Control Options");
  EXPECT_EQ(M.LoadRefusals[1].Value, "20");
  EXPECT_EQ(M.LoadRefusals[1].Form, "Exhaust nozzle \"Nozzle\"");
  EXPECT_EQ(M.LoadRefusals[1].Field, "Velocity coefficient CV");
  // One error message for the load, naming the file and both; no message of a field of its own.
  int Messages = 0;
  for (const std::string& L : Log) {
    if (L.find("Error:") == std::string::npos) continue;
    ++Messages;
    EXPECT_NE(L.find("Project file " + File), std::string::npos) << L;
    EXPECT_NE(L.find(M.LoadRefusals[0].Text()), std::string::npos) << L;
    EXPECT_NE(L.find(M.LoadRefusals[1].Text()), std::string::npos) << L;
  }
  EXPECT_EQ(Messages, 1);
  // The example as it is has nothing refused.
  std::ofstream(File, std::ios::binary | std::ios::trunc) << Original;
  ASSERT_TRUE(M.OpenProjectFile(File)) << M.LastLoadError;
  EXPECT_TRUE(M.LoadRefusals.empty());
}

}  // namespace
}  // namespace vyn::apitest
