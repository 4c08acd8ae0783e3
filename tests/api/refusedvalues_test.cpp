// A value of a project that its field refuses when loading (outside the field's bounds, or no
// number) leaves the field's own value in the model: another engine than the file describes.
// Through the library such a project opens no model, and the load names the file, the component,
// the field and the value; the model itself (as the desktop program loads it) keeps loading and
// names them in one error box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "api/vyn_arp4868.h"
#include "apifixture.h"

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
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(std::string(c.Field) + " = " + c.Stored);
    const std::string File = Mutated({{c.Field, c.Stored}});
    // The plain interface: the load is answered as before; no model is loaded.
    Log.clear();
    EXPECT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
    EXPECT_EQ(ModelLoaded(0, 0), 0);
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
