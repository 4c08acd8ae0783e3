// The gas path base's map: prepared for a run by its map control frame (a file map read again
// from the project's folder), known to the model as the form's map, kept in the project when
// local, and its scale factors published by name.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "gaspathfixture.h"

namespace vyn::gaspathtest {
namespace {

// A duct with a standard map: z = 100 y + x over x = 1..4, y = 10, 20, 30.
class TMapDuct : public TTestDuct {
 public:
  explicit TMapDuct(TVyncomp* AOwner) : TTestDuct(AOwner) {
    Map = std::make_unique<TMap2in_1out>(TMaptype::mtGen2in1out, this,
                                         std::vector<std::string>{"Effectiveness"}, "",
                                         "Test map");
  }
  std::string ClassName() const override { return "TMapDuct"; }
  bool UseStdMap() override { return true; }
};

constexpr const char* MapText =
    "99 Test map\r\n"
    "Reynolds: RNI=0.20 f=0.97 RNI=2.00 f=1.00\r\n"
    "Effectiveness\r\n"
    "    4.005       1.0 2.0 3.0 4.0\r\n"
    "   10.0  1001.0 1002.0 1003.0 1004.0\r\n"
    "   20.0  2001.0 2002.0 2003.0 2004.0\r\n"
    "   30.0  3001.0 3002.0 3003.0 3004.0\r\n";

struct TMapModel : TGasPathModel {
  std::filesystem::path Dir = std::filesystem::temp_directory_path() /
                              ("vyn_gaspath_map_" + std::to_string(::getpid()));
  TVyncomp& Panel = [this]() -> TVyncomp& {
    VyncompformRegistry().RegisterClass<TMapDuct>("TMapDuct");
    return Add("HX", "TMapDuct", {ltIn1, ltOut1});
  }();
  TMapDuct& Comp = Form<TMapDuct>(Panel);
  TMapModel() {
    std::filesystem::create_directories(Dir);
    std::ofstream(Dir / "hx.map", std::ios::binary) << MapText;
    M.ProjectFileName = (Dir / "project.mxl").string();
    Comp.Map1ControlFrame().SetMapFileNameText("hx.map");  // relative to the project's folder
  }
  ~TMapModel() {
    std::error_code Ec;
    std::filesystem::remove_all(Dir, Ec);
  }
  TMap2in_1out& Map() { return dynamic_cast<TMap2in_1out&>(*Comp.Map); }
};

TEST(GasPathMap, TheFramePreparesTheMapFromTheProjectFolder) {
  TMapModel G;
  G.Comp.Map1ControlFrame().SetQuadraticInterpolation(true);
  ASSERT_TRUE(G.Comp.InitMaps());
  ASSERT_TRUE(G.Map().MapLoaded);
  EXPECT_EQ(G.Map().InterpolationType, TInterpolationType::itQuadratic);
  double Z = 0;
  G.Map().InterpolationType = TInterpolationType::itLinear;
  ASSERT_TRUE(G.Map().Out1(2.5, 15, "HX", Z));
  EXPECT_DOUBLE_EQ(Z, 1502.5);
  // The map asks its owner, the component, which answers from its model.
  EXPECT_EQ(G.Map().CompForm, static_cast<IMapOwner*>(&G.Comp));
  EXPECT_EQ(G.Comp.MapOwnerProjectFolder(), G.Dir.string() + "/");
  EXPECT_EQ(G.Comp.MapOwnerModelForm(), &G.M);
  // The model's view: one frame with its map, prepared by the model-wide operation too.
  const TMapList Maps = G.Comp.GetMapList();
  ASSERT_EQ(Maps.size(), 1u);
  EXPECT_EQ(Maps[0].FrameName, "Map1ControlFrame");
  EXPECT_EQ(Maps[0].Map, static_cast<IModelMap*>(G.Comp.Map.get()));
  G.Map().MapLoaded = false;
  EXPECT_TRUE(G.M.InitMaps());
  EXPECT_TRUE(G.Map().MapLoaded);
}

TEST(GasPathMap, AMissingMapFileStopsTheRun) {
  TMapModel G;
  std::filesystem::remove(G.Dir / "hx.map");
  EXPECT_FALSE(G.Comp.InitMaps());
  EXPECT_FALSE(G.Msgs->Messages().empty());
}

TEST(GasPathMap, ALocalMapIsKeptInTheProject) {
  TMapModel G;
  ASSERT_TRUE(G.Comp.InitMaps());
  G.Map().SaveMapToLocalModelXml();
  G.Comp.Map1ControlFrame().MapLocalRadioBtnFld().SetChecked(true);
  TXmlDocument Doc("CompForm");
  G.Comp.WriteToXML(Doc.Root());
  TXmlNode Element = Doc.Root().NodeByName("TMap");
  ASSERT_FALSE(Element.IsNull());
  EXPECT_EQ(Element.AttributeByName("ID"), "Map");

  TMapDuct& Other = G.Form<TMapDuct>(G.Add("HX2", "TMapDuct", {ltIn1, ltOut1}));
  ASSERT_TRUE(Other.ReadFromXML(Doc.Root(), false));
  ASSERT_TRUE(Other.InitMaps());
  double Z = 0;
  ASSERT_TRUE(dynamic_cast<TMap2in_1out&>(*Other.Map).Out1(4, 30, "HX2", Z));
  EXPECT_DOUBLE_EQ(Z, 3004);
}

TEST(GasPathMap, ScaleFactorsByNameOnlyWithAMap) {
  TMapModel G;
  G.Comp.SetPropertyValue("SFeta", 0.98);
  G.Comp.SetPropertyValue("SFwc", 1.05);
  EXPECT_EQ(G.Map().SF[4], 0.98);
  EXPECT_EQ(G.Map().SF[3], 1.05);
  EXPECT_EQ(G.Comp.GetPropertyValue("SFeta"), 0.98);
  G.Comp.SetPropertyValue("Ttout", 450);
  EXPECT_EQ(G.Comp.Out1.Tt, 450);
  TStrings Names;
  G.Comp.GetPropertyList(Names, "_");
  EXPECT_NE(std::find(Names.begin(), Names.end(), "SFeta : Double"), Names.end());
  // Without a map the factors are not offered, and reaching them anyway names the component.
  TTestDuct& Plain = G.Form<TTestDuct>(G.Add("Plain", "TTestDuct", {ltIn1, ltOut1}));
  Names.clear();
  Plain.GetPropertyList(Names, "_");
  EXPECT_EQ(Names, (TStrings{"Ttout : Double", "Ptout : Double", "Wout : Double",
                             "Wcout : Double", "Vout : Double", "Aout : Double",
                             "Machout : Double"}));
  EXPECT_THROW(Plain.GetSFEta(), Vynexception);
}

}  // namespace
}  // namespace vyn::gaspathtest
