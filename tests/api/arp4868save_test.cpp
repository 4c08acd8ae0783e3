// d4868saveModel through the library as a C caller calls it, with the library's own project reader
// and writer: the project file written under its own name or the name given, and a save that
// fails reported with its reason, naming the file, while the model keeps its name and file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/vyn_api.h"
#include "api/vyn_arp4868.h"
#include "apifixture.h"
#include "model/project/complib.h"
#include "numfields/simplefields.h"

namespace vyn::apitest {
namespace {

namespace fs = std::filesystem;

class ArpSave : public Api {
 protected:
  void SetUp() override {
    Api::SetUp();
    api::ResetModelFileServices();
  }
  void TearDown() override {
    d4868terminate();
    Api::TearDown();
  }
  static std::string Read(const fs::path& P) {
    std::ifstream In(P, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  static int Call(int32_t (*F)(int32_t, char**), std::vector<std::string> Args) {
    std::vector<char*> P;
    for (std::string& A : Args) P.push_back(A.data());
    return F(static_cast<int32_t>(P.size()), P.data());
  }
  static std::string ErrorMsg() {
    char Buf[1024] = "";
    d4868getErrorMsg(Buf, sizeof Buf);
    return Buf;
  }
};

TEST_F(ArpSave, WritesTheNameGivenAndReportsAFailure) {
  ASSERT_NE(api::TApiLibrary::Started(), nullptr);  // the classes are registered
  const fs::path Project = Folder / "engine.xml";
  {
    TModelform M;
    PlacePaletteComponent(M, "TInlet", "Inlet1", 10, 100);
    M.ProjectFileName = Project.string();
    M.SaveProjectToNewXML();
    ASSERT_TRUE(M.SaveProjectAs(Project.string())) << M.LastSaveError;
  }
  const int Init = d4868initProg(0, nullptr);
  ASSERT_TRUE(Init == 0 || Init == 1401) << Init;  // once per library
  ASSERT_EQ(Call(d4868loadModel, {"-filename", Project.string()}), 0);
  TModelform* M = api::TApiLibrary::Started()->Model();
  ASSERT_NE(M, nullptr) << (Log.empty() ? "" : Log.back());

  // Under its own name: the file it was opened from, no second file beside it.
  std::ofstream(Project, std::ios::trunc) << "overwritten";
  EXPECT_EQ(d4868saveModel(0, nullptr), 0) << ErrorMsg();
  EXPECT_NE(Read(Project).find("<ReferenceModel"), std::string::npos);
  EXPECT_FALSE(fs::exists(Folder / "engine.mxl"));

  // Under the name given, which the model keeps.
  const fs::path Copy = Folder / "copy.xml";
  EXPECT_EQ(Call(d4868saveModel, {"-saveas", Copy.string()}), 0) << ErrorMsg();
  EXPECT_NE(Read(Copy).find("<ReferenceModel"), std::string::npos);
  EXPECT_FALSE(fs::exists(Folder / "copy.mxl"));
  EXPECT_EQ(M->ProjectFileName, Copy.string());

  // A name that cannot be written: the error status with the reason, and the old name stays.
  const fs::path Bad = Folder / "no such folder" / "x.xml";
  EXPECT_EQ(Call(d4868saveModel, {"-saveas", Bad.string()}), -97401);
  const std::string Msg = ErrorMsg();
  EXPECT_EQ(Msg.rfind("-a.401: Failed to save the model!", 0), 0u) << Msg;
  EXPECT_NE(Msg.find(Bad.string()), std::string::npos) << Msg;
  EXPECT_EQ(M->ProjectFileName, Copy.string());
  // Under the name of a model file of an older version: the message names that model file.
  const fs::path BadModel = Folder / "no such folder" / "x.mdl";
  EXPECT_EQ(Call(d4868saveModel, {"-saveas", BadModel.string()}), -97401);
  EXPECT_NE(ErrorMsg().find("Saving model file " + BadModel.string() + " failed"),
            std::string::npos)
      << ErrorMsg();
  EXPECT_EQ(M->ProjectFileName, Copy.string());
  std::ofstream(Copy, std::ios::trunc) << "overwritten";
  EXPECT_EQ(d4868saveModel(0, nullptr), 0) << ErrorMsg();
  EXPECT_NE(Read(Copy).find("<ReferenceModel"), std::string::npos);
  EXPECT_FALSE(fs::exists(Bad));
}

// "-saveas" under a name ending in ".mdl" writes the model file of the older format: the library
// reads it back and computes from it what it computed from the project; the model takes the name.
// The kept original of an upgrade (".mdlold") is never written.
TEST_F(ArpSave, SaveAsModelFileReadsBackToTheSameRun) {
  ASSERT_NE(api::TApiLibrary::Started(), nullptr);  // the classes are registered
  const fs::path Project = Folder / "turboshaft.xml";
  std::ofstream(Project, std::ios::binary) << ExampleWithMaps("turboshaft.xml");
  const int Init = d4868initProg(0, nullptr);
  ASSERT_TRUE(Init == 0 || Init == 1401) << Init;  // once per library
  // The design point and the steady state of the case the project opens on, every output.
  const auto Run = [](std::vector<std::string>& Names) {
    TModelform* M = api::TApiLibrary::Started()->Model();
    EXPECT_NE(M, nullptr);
    if (!M) return std::vector<double>{};
    EXPECT_EQ(::CalculateDesignPoint(0, 0, 1), 1);
    EXPECT_EQ(::CalculateSteadyStatePoint(0, 0), 1);
    Names.assign(M->OutputDataNames.begin(), M->OutputDataNames.end());
    return std::vector<double>(M->OutputDataValues.begin(), M->OutputDataValues.end());
  };
  ASSERT_EQ(Call(d4868loadModel, {"-filename", Project.string()}), 0);
  std::vector<std::string> Names;
  const std::vector<double> Values = Run(Names);
  ASSERT_GT(Values.size(), 10u);

  const fs::path Copy = Folder / "copy.mdl";
  // Saved from its case: the warning names the case type, which a model file does not hold.
  ASSERT_EQ(Call(d4868saveModel, {"-saveas", Copy.string()}), 97403) << ErrorMsg();
  EXPECT_NE(ErrorMsg().find("the case type \"Steady-State\" of case \"SeaLevel : SS\""), std::string::npos)
      << ErrorMsg();
  EXPECT_EQ(Read(Copy).substr(0, 4), "TPF0");
  EXPECT_EQ(api::TApiLibrary::Started()->Model()->ProjectFileName, Copy.string());
  const fs::path Kept = Folder / "copy.mdlold";
  std::ofstream(Kept) << "kept";
  EXPECT_EQ(Call(d4868saveModel, {"-saveas", Kept.string()}), -97401);
  EXPECT_NE(ErrorMsg().find(Kept.string()), std::string::npos) << ErrorMsg();
  EXPECT_EQ(Read(Kept), "kept");
  EXPECT_EQ(api::TApiLibrary::Started()->Model()->ProjectFileName, Copy.string());

  ASSERT_EQ(d4868closeModel(0, nullptr), 0);
  ASSERT_EQ(Call(d4868loadModel, {"-filename", Copy.string()}), 0);
  std::vector<std::string> BackNames;
  const std::vector<double> Back = Run(BackNames);
  ASSERT_EQ(BackNames, Names);
  int Compared = 0;
  for (std::size_t i = 0; i < Values.size(); ++i) {
    if (std::isnan(Values[i])) {  // an output the model does not compute
      EXPECT_TRUE(std::isnan(Back[i])) << Names[i];
      continue;
    }
    EXPECT_NEAR(Back[i], Values[i], 1e-9 * std::abs(Values[i])) << Names[i];
    ++Compared;
  }
  EXPECT_GT(Compared, 10);
}

// Saved into a subfolder, in either format, the model in memory and the file written still reach
// the maps the project names beside itself ("maps/fancore.map"); a save that fails leaves the
// names as they were.
TEST_F(ArpSave, SaveAsIntoASubfolderKeepsReachingTheMaps) {
  ASSERT_NE(api::TApiLibrary::Started(), nullptr);  // the classes are registered
  const fs::path Project = Folder / "turbofan.xml";
  std::ofstream(Project, std::ios::binary) << ExampleWithMaps("turbofan.xml");
  fs::create_directories(Folder / "sub");
  const int Init = d4868initProg(0, nullptr);
  ASSERT_TRUE(Init == 0 || Init == 1401) << Init;  // once per library
  const auto FanMap = [] {
    TModelform* M = api::TApiLibrary::Started()->Model();
    TVyncompform* Fan = M ? M->FindVyncompform("Fan") : nullptr;
    auto* F = Fan ? dynamic_cast<TStringFld*>(Fan->FindStoredFld("Map1ControlFrame.MapFileNameFld")) : nullptr;
    return F ? F->Text() : std::string("(no field)");
  };
  for (const char* Name : {"sub/x.mdl", "sub/y.xml"}) {
    SCOPED_TRACE(Name);
    ASSERT_EQ(Call(d4868loadModel, {"-filename", Project.string()}), 0);
    ASSERT_EQ(FanMap(), "maps/fancore.map");
    const fs::path Saved = Folder / Name;
    const int R = Call(d4868saveModel, {"-saveas", Saved.string()});
    EXPECT_TRUE(R == 0 || R == 97403) << ErrorMsg();  // a model file may not hold all
    EXPECT_EQ(FanMap(), (Folder / "maps" / "fancore.map").string());
    EXPECT_EQ(::CalculateDesignPoint(0, 0, 1), 1) << "the model saved";
    ASSERT_EQ(Call(d4868loadModel, {"-filename", Saved.string()}), 0);
    EXPECT_EQ(::CalculateDesignPoint(0, 0, 1), 1) << "the file written";
  }
  ASSERT_EQ(Call(d4868loadModel, {"-filename", Project.string()}), 0);
  EXPECT_EQ(Call(d4868saveModel, {"-saveas", (Folder / "no such folder" / "x.mdl").string()}), -97401);
  EXPECT_EQ(FanMap(), "maps/fancore.map");
  EXPECT_EQ(::CalculateDesignPoint(0, 0, 1), 1);
}

// "-saveas" into a folder beside the project's: the turbojet's API component keeps writing its
// output file ("Vynoutput.txt") beside the project saved, never into the original's folder, while
// its maps are still reached, in the model and from the file written.
TEST_F(ArpSave, SaveAsIntoASiblingFolderKeepsTheOutputFileBesideTheCopy) {
  ASSERT_NE(api::TApiLibrary::Started(), nullptr);  // the classes are registered
  const fs::path Mine = Folder / "mine", Other = Folder / "other";
  const std::string Text = ExampleWithMaps("turbojet.xml");
  fs::create_directories(Other);
  fs::create_directories(Mine);
  fs::copy(Folder / "maps", Mine / "maps", fs::copy_options::recursive);
  std::ofstream(Mine / "turbojet.xml", std::ios::binary) << Text;
  const int Init = d4868initProg(0, nullptr);
  ASSERT_TRUE(Init == 0 || Init == 1401) << Init;  // once per library
  ASSERT_EQ(Call(d4868loadModel, {"-filename", (Mine / "turbojet.xml").string()}), 0);
  const fs::path Saved = Mine / ".." / "other" / "x.xml";
  ASSERT_EQ(Call(d4868saveModel, {"-saveas", Saved.string()}), 0) << ErrorMsg();
  const std::string Written = Read(Other / "x.xml");
  EXPECT_NE(Written.find("<Value>Vynoutput.txt</Value>"), std::string::npos);
  EXPECT_EQ(Written.find((Mine / "Vynoutput.txt").string()), std::string::npos);
  EXPECT_NE(Written.find("<Value>" + (Mine / "maps" / "compressor.map").string() + "</Value>"),
            std::string::npos);
  EXPECT_EQ(::CalculateDesignPoint(0, 0, 1), 1) << "the model saved";
  ASSERT_EQ(Call(d4868loadModel, {"-filename", (Other / "x.xml").string()}), 0);
  EXPECT_EQ(::CalculateDesignPoint(0, 0, 1), 1) << "the file written";
}

// Every example saved as a model file and read back by a fresh library: saved from the reference
// model the design point and the steady state are those of the project within 1e-9, and the save
// warns of the configurations and cases it left out; saved from the case the project opens on, the
// warning also names the case type (and the case input a case control drives), which a model
// file cannot hold.
TEST_F(ArpSave, EveryExampleReadsBackFromAModelFile) {
  ASSERT_NE(api::TApiLibrary::Started(), nullptr);  // the classes are registered
  struct TOutputs {
    std::vector<std::string> Names;
    std::vector<double> Values;  // the design point's, then the steady state's
  };
  // A fresh library that loads File, on its reference model when asked.
  const auto Load = [&](const fs::path& File, bool OnReferenceModel) {
    d4868terminate();
    FreeAll();
    const int Init = d4868initProg(0, nullptr);
    EXPECT_TRUE(Init == 0 || Init == 1401) << Init;  // once per loaded library
    EXPECT_EQ(Call(d4868loadModel, {"-filename", File.string()}), 0) << ErrorMsg();
    TModelform* M = api::TApiLibrary::Started()->Model();
    if (M && OnReferenceModel) {
      EXPECT_TRUE(M->SelectXmlNode(M->RefModelNode()));
    }
    return M;
  };
  // The design point's outputs, then the steady state's, of the model loaded.
  const auto Calculate = [] {
    TOutputs O;
    TModelform* M = api::TApiLibrary::Started()->Model();
    for (bool Design : {true, false}) {
      const bool Ok = M && (Design ? ::CalculateDesignPoint(0, 0, 1) : ::CalculateSteadyStatePoint(0, 0));
      EXPECT_TRUE(Ok) << (Design ? "design point" : "steady state");
      if (!Ok) continue;
      for (std::size_t i = 0; i < M->OutputDataNames.size(); ++i) {
        O.Names.push_back((Design ? "DP " : "SS ") + M->OutputDataNames[i]);
        O.Values.push_back(M->OutputDataValues[i]);
      }
    }
    return O;
  };
  const auto Equal = [](const TOutputs& A, const TOutputs& B) {
    if (A.Names != B.Names || A.Values.empty()) return false;
    for (std::size_t i = 0; i < A.Values.size(); ++i)
      if (!(std::isnan(A.Values[i]) && std::isnan(B.Values[i])) &&
          !(std::abs(A.Values[i] - B.Values[i]) <= 1e-9 * std::abs(A.Values[i])))
        return false;
    return true;
  };
  struct TCase {
    const char* Example;
    const char* CaseNode;      // the node the project opens on
    const char* CaseInput;     // what the warning names of a case control's case input, if any
  };
  const TCase Cases[] = {
      {"turbojet", "SeaLevel : SS", "\"Mach\" of \"Ambient Conditions\" as input of case control \"API\""},
      {"turbofan", "SeaLevel : SS", nullptr},      {"mixedturbofan", "SeaLevel : SS", nullptr},
      {"turboprop", "Cruise : SS", nullptr},       {"turboprop_map", "Cruise : SS", nullptr},
      {"turboshaft", "SeaLevel : SS", nullptr},    {"recupturboshaft", "SeaLevel : SS", nullptr},
  };
  for (const TCase& C : Cases) {
    const fs::path Project = Folder / (std::string(C.Example) + ".xml");
    std::ofstream(Project, std::ios::binary) << ExampleWithMaps(Project.filename().c_str());
    for (bool FromReference : {true, false}) {
      SCOPED_TRACE(std::string(C.Example) + (FromReference ? " from its reference model" : " from its case"));
      ASSERT_TRUE(Load(Project, FromReference));
      const fs::path File = Folder / (std::string(C.Example) + ".mdl");
      ASSERT_EQ(Call(d4868saveModel, {"-saveas", File.string()}), 97403) << ErrorMsg();
      const std::string Warning = ErrorMsg();
      const TOutputs Expected = Calculate();
      ASSERT_FALSE(Expected.Values.empty());
      EXPECT_NE(Warning.find("the configurations and cases \""), std::string::npos) << Warning;
      const std::string CaseType = "the case type \"Steady-State\" of case \"" + std::string(C.CaseNode) + "\"";
      if (FromReference) {
        EXPECT_EQ(Warning.find("case type"), std::string::npos) << Warning;
        ASSERT_TRUE(Load(File, false));
        EXPECT_TRUE(Equal(Calculate(), Expected));
      } else {
        EXPECT_NE(Warning.find(CaseType), std::string::npos) << Warning;
        EXPECT_EQ(Warning.find(C.CaseInput ? C.CaseInput : "as input of case control") != std::string::npos,
                  C.CaseInput != nullptr)
            << Warning;
      }
    }
  }
}

}  // namespace
}  // namespace vyn::apitest
