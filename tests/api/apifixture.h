// The fixture of the tests that call the plain exports as a C caller does: a fresh library for each
// test, the lag test model's files in a folder of the test's own, and the message log taken line by
// line (printed when the test failed).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "api/apilibrary.h"
#include "api/vyn_api.h"
#include "api/vyn_arp4868.h"
#include "apitestmodel.h"
#include "app/allclasses.h"
#include "kernel/xml/vynxmlnode.h"
#include "model/modelform.h"
#include "support/xmlnode.h"

namespace vyn::apitest {

class Api : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeAll();
    InstallTestModelFiles();
    api::ApiLog().OnLine = [this](const std::string& Line) { Log.push_back(Line); };
    Folder = std::filesystem::temp_directory_path() / ("vyn-api-" + std::to_string(getpid()));
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override {
    if (HasFailure())
      for (const std::string& L : Log) std::printf("log: %s\n", L.c_str());
    FreeAll();
    api::ApiLog().OnLine = nullptr;
    std::filesystem::remove_all(Folder);
  }

  std::string ModelFile(const std::string& Name, double U0, bool WithInterface = true) {
    const std::string File = (Folder / Name).string();
    std::ofstream(File) << TestModelHeader << (WithInterface ? "" : " without interface")
                        << "\nu=" << U0 << "\n";
    return File;
  }
  TApiTestModel* Load(double U0 = 0, bool WithInterface = true) {
    EXPECT_EQ(LoadModelAnsi(ModelFile("lag.vyntest", U0, WithInterface).c_str(), 0, 0), 1);
    return Current();
  }
  static TApiTestModel* Current() {
    api::TApiLibrary* Lib = api::TApiLibrary::Started();
    return Lib ? dynamic_cast<TApiTestModel*>(Lib->Model()) : nullptr;
  }
  // The text of an example project; its maps are copied into the test's folder (once), beside
  // where the test writes the project.
  std::string ExampleWithMaps(const char* Name) {
    const std::filesystem::path Examples = std::filesystem::path(VYN_SOURCE_DIR) / "examples";
    std::ifstream In(Examples / Name, std::ios::binary);
    std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    if (!std::filesystem::exists(Folder / "maps"))
      std::filesystem::copy(Examples / "maps", Folder / "maps", std::filesystem::copy_options::recursive);
    return Text;
  }
  // The text of an example project (its maps beside it) that opens on its case CaseID.
  std::string ExampleOnCase(const char* Name, const char* CaseID) {
    TXmlDocument Doc;
    Doc.LoadFromString(ExampleWithMaps(Name));
    const TVynXmlNode Root(Doc.Root());
    const TVynXmlNode Case = TModelform::FindXmlTreeNode(Root, "Case", "ID", CaseID);
    EXPECT_TRUE(Case) << Name << " has no case " << CaseID;
    Root.NodeByName("ProjectTreeView").NodeByName("LastNodeIndexPath").SetValue(Case.GetIndexPath());
    return Doc.SaveToString();
  }
  // Every output value of the model, as GetOutputValues hands them out.
  static std::vector<double> ModelOutputs() {
    int32_t n = 0;
    EXPECT_EQ(GetOutputValuesArraySize(&n), 1);
    double* Block = vyn_array_new(n);
    EXPECT_EQ(GetOutputValues(Block), 1);
    std::vector<double> V(Block, Block + n);
    vyn_array_free(Block);
    return V;
  }
  // The model's output names, as GetOutputNames hands them out.
  static std::vector<std::string> OutputNames() {
    int32_t n = 0;
    EXPECT_EQ(GetOutputValuesArraySize(&n), 1);
    std::vector<std::string> Store(std::size_t(n), std::string(VYN_API_TEXT_MAX + 1, '\0'));
    std::vector<char*> Names;
    for (std::string& S : Store) Names.push_back(S.data());
    EXPECT_EQ(GetOutputNames(Names.data(), n), 1);
    for (std::string& S : Store) S.resize(std::char_traits<char>::length(S.c_str()));
    return Store;
  }
  // The outputs of the last point that hold no number, by name; empty when there are none. A
  // station's density and viscosity are not computed where the point leaves its statics out.
  static std::string RunResultNaNs() {
    const std::vector<double> Values = ModelOutputs();
    const std::vector<std::string> Names = OutputNames();
    std::string NaNs;
    for (std::size_t i = 0; i < Values.size() && i < Names.size(); ++i)
      if (!std::isfinite(Values[i]) && !Names[i].starts_with("Rho") && !Names[i].starts_with("Mu"))
        NaNs += Names[i] + " ";
    return Values.empty() ? "no outputs" : NaNs;
  }
  // d4868loadModel of File ("-filename File"); its status.
  static int32_t ArpLoadModel(const std::string& File) {
    std::string Option = "-filename", Name = File;
    char* Argv[] = {Option.data(), Name.data()};
    return d4868loadModel(2, Argv);
  }
  // The message of the last ARP4868 status.
  static std::string ArpErrorMsg() {
    char Buf[4096] = "";
    d4868getErrorMsg(Buf, sizeof Buf);
    return Buf;
  }
  bool Logged(const std::string& Text) const {
    for (const std::string& L : Log)
      if (L.find(Text) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path Folder;
  std::vector<std::string> Log;
};

// The fixture of the tests that open the program's own projects through the library: every
// component class registered as the program registers them, the library's project services, and
// the examples' maps in the test's folder, where the test writes its project.
class ApiProject : public Api {
 protected:
  void SetUp() override {
    Api::SetUp();
    api::ResetModelFileServices();
    InitKernel();
    RegisterAllClasses();
    std::filesystem::copy(std::filesystem::path(VYN_SOURCE_DIR) / "examples/maps", Folder / "maps",
                          std::filesystem::copy_options::recursive);
  }
};

}  // namespace vyn::apitest
