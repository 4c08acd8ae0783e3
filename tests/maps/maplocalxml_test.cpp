// Maps stored in the project: the map's own document and its element under the component.
#include <gtest/gtest.h>

#include "map_fixture.h"

namespace vyn::test {
namespace {

// A two-input map whose element content is just its title, enough to follow what is copied where.
class TTitleMap : public TMap2in_1out {
 public:
  TTitleMap(IMapOwner* Owner) : TMap2in_1out(TMaptype::mtGen2in1out, Owner, {"Z"}, "", "Title map") {}
  bool WriteToXML(TXmlNode N) override {
    N.SetAttribute("MapCodeStr", "99");
    N.WriteString("Description", Description);
    return true;
  }
  bool ReadFromXML(TXmlNode N) override {
    Description = N.ReadString("Description");
    ReadCalls++;
    MapLoaded = true;
    return true;
  }
  int ReadCalls = 0;
};

class TLocalXml : public ::testing::Test {
 protected:
  TLocalXml() : Doc("Project"), M(&Owner) {}
  TXmlNode Comp() { return Doc.Root(); }
  TScopedHeadlessMessages Msgs;
  TTestOwner Owner;
  TXmlDocument Doc;
  TTitleMap M;
};

TEST_F(TLocalXml, LocalMapReplacesItsElementAndIsReadBack) {
  // A stale element one level down, found by ID without regard to case.
  TXmlNode Old = Comp().NodeNew("Sub").NodeNew("tmap");
  Old.SetAttribute("ID", "MAP");
  Old.WriteString("Leftover", "x");
  M.Description = "HPC map";
  M.MapLoaded = true;
  M.SaveMapToLocalModelXml();
  M.WriteMapToXml(Comp(), "Map", true);
  ASSERT_EQ(Comp().NodeByName("Sub").ElementCount(), 1);
  const TXmlNode E = Comp().NodeByName("Sub").NodeByName("TMap");
  EXPECT_EQ(E.ReadString("Description"), "HPC map");
  EXPECT_TRUE(E.NodeByName("Leftover").IsNull());
  EXPECT_EQ(E.AttributeByName("ClassName"), "TMap2in_1out");
  EXPECT_EQ(E.AttributeByName("ID"), "Map");
  EXPECT_TRUE(E.HasAttribute("NoMSND"));
  EXPECT_EQ(E.AttributeByName("NoMSND"), "");
  EXPECT_EQ(E.AttributeByName("MapCodeStr"), "99");

  // None there yet: a new direct child.
  M.WriteMapToXml(Comp(), "CtrlMap", true);
  EXPECT_EQ(Comp().NodeByAttributeValue("TMap", "ID", "CtrlMap").ReadString("Description"), "HPC map");

  // Reading takes only a direct child, copies it into the map's own document and loads from it.
  TTitleMap R(&Owner);
  R.ReadMapFromXml(Comp(), "map");
  EXPECT_EQ(R.ReadCalls, 0);
  EXPECT_EQ(R.MapXmlDoc, nullptr);
  R.ReadMapFromXml(Comp(), "ctrlmap");
  EXPECT_EQ(R.ReadCalls, 1);
  EXPECT_EQ(R.Description, "HPC map");
  ASSERT_NE(R.MapXmlDoc, nullptr);
  EXPECT_EQ(R.MapXmlDoc->Root().AttributeByName("ID"), "CtrlMap");
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST_F(TLocalXml, MapElementIsFoundBelowAnyDepth) {
  // A component element nested far deeper than a file may be (code can build one) holding a stale
  // map element at its bottom: the search walks down without recursion.
  TXmlNode N = Comp();
  for (int i = 0; i < 20000; ++i) N = N.NodeNew("Sub");
  N.NodeNew("TMap").SetAttribute("ID", "Map");
  M.Description = "HPC map";
  M.MapLoaded = true;
  M.SaveMapToLocalModelXml();
  M.WriteMapToXml(Comp(), "Map", true);
  EXPECT_EQ(N.NodeByName("TMap").ReadString("Description"), "HPC map");
  EXPECT_TRUE(Comp().NodeByName("TMap").IsNull());  // the element found, not a new one
}

TEST_F(TLocalXml, FileOrUnloadedMapsLeaveNoElement) {
  auto AddElement = [&] {
    TXmlNode E = Comp().NodeNew("TMap");
    E.SetAttribute("ID", "Map");
  };
  // A file map removes a stale element and, even holding a document, adds none.
  M.MapLoaded = true;
  M.SaveMapToLocalModelXml();
  AddElement();
  M.WriteMapToXml(Comp(), "Map", false);
  EXPECT_EQ(Comp().ElementCount(), 0);
  M.WriteMapToXml(Comp(), "Map", false);
  EXPECT_EQ(Comp().ElementCount(), 0);

  // A local map without a document changes nothing.
  AddElement();
  TTitleMap Empty(&Owner);
  Empty.WriteMapToXml(Comp(), "Map", true);
  EXPECT_EQ(Comp().ElementCount(), 1);
  EXPECT_TRUE(Msgs->Messages().empty());

  // A local map that is not loaded: the message, and the element goes.
  M.MapLoaded = false;
  M.WriteMapToXml(Comp(), "Map", true);
  EXPECT_EQ(Comp().ElementCount(), 0);
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text,
            "Cannot write map to xml in component Compressor HPC,\r\nno map loaded");
}

TEST_F(TLocalXml, AssignCopiesTheDocumentOnly) {
  M.Description = "source";
  M.MapLoaded = true;
  M.SaveMapToLocalModelXml();
  TTitleMap T(&Owner);
  T.Nrows = 3;
  T.Assign(M);
  ASSERT_NE(T.MapXmlDoc, nullptr);
  EXPECT_NE(T.MapXmlDoc.get(), M.MapXmlDoc.get());
  EXPECT_EQ(T.MapXmlDoc->Root().ReadString("Description"), "source");
  EXPECT_TRUE(T.MapLoaded);
  EXPECT_EQ(T.Description, "");  // loaded from the document later
  M.Description = "changed";
  M.SaveMapToLocalModelXml();
  EXPECT_EQ(T.MapXmlDoc->Root().ReadString("Description"), "source");

  // From a map without a document: the target's goes, its tables stay.
  TTitleMap NoDoc(&Owner);
  T.Assign(NoDoc);
  EXPECT_EQ(T.MapXmlDoc, nullptr);
  EXPECT_EQ(T.Nrows, 3);

  T.Assign(M);
  T.ClearMapData();
  EXPECT_EQ(T.MapXmlDoc, nullptr);
}

}  // namespace
}  // namespace vyn::test
