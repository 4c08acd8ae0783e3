#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/xml/vynxmlnode.h"

namespace vyn {
namespace {

// A reference model with two components; a configuration below it that stores one changed field
// of the compressor and one field of its own; a case below that storing another changed field.
constexpr const char* ProjectXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Project>
  <ReferenceModel ID="Ref">
    <Components>
      <TVyncomp ID="HPC" CompType="ctModelComp" FormClassName="TComprform">
        <CompForm>
          <INumFld ID="PR"><Value>3</Value></INumFld>
          <INumFld ID="Eta"><Value>0,85</Value></INumFld>
        </CompForm>
      </TVyncomp>
      <TVyncomp ID="Duct1" CompType="ctLineLink"/>
    </Components>
    <GenOptions><Title>Demo</Title><Flag>True</Flag><Bad>maybe</Bad></GenOptions>
    <Config ID="Cfg1">
      <!-- changed against the reference model -->
      <Components>
        <TVyncomp ID="HPC" CompType="ctModelComp">
          <CompForm>
            <INumFld ID="Eta"><Value>0.9</Value></INumFld>
            <INumFld ID="NewOnly"><Value>1</Value></INumFld>
          </CompForm>
        </TVyncomp>
      </Components>
      <Case ID="DP">
        <Components>
          <TVyncomp ID="HPC" CompType="ctModelComp">
            <CompForm><INumFld ID="PR"><Value>4</Value></INumFld></CompForm>
          </TVyncomp>
        </Components>
      </Case>
    </Config>
  </ReferenceModel>
</Project>
)";

class ProjectTree : public ::testing::Test {
 protected:
  void SetUp() override { FDoc.LoadFromString(ProjectXml); }

  TVynXmlNode Ref() { return TVynXmlNode(FDoc.Root()).RefModelRoot(); }
  TVynXmlNode Cfg1() { return Ref().NodeByName("Config"); }
  TVynXmlNode Case() { return Cfg1().NodeByName("Case"); }
  static TVynXmlNode Field(TVynXmlNode Cfg, std::string_view ID) {
    return Cfg.FindNodebyIDPath("/Components/TVyncomp:HPC/CompForm/INumFld:" + std::string(ID), Cfg);
  }

  TXmlDocument FDoc;
};

TEST_F(ProjectTree, ConfigurationNodesAndRoots) {
  ASSERT_TRUE(Ref());
  EXPECT_TRUE(Ref().IsCfgNode());
  EXPECT_TRUE(Case().IsCfgNode());
  EXPECT_FALSE(TVynXmlNode(FDoc.Root()).IsCfgNode());
  EXPECT_TRUE(Ref().HasChildConfigNode());
  EXPECT_FALSE(Cfg1().HasChildConfigNode());  // only a "Case"

  const TVynXmlNode eta = Field(Cfg1(), "Eta");
  ASSERT_TRUE(eta);
  EXPECT_EQ(eta.CfgRootNode(), Cfg1());
  EXPECT_EQ(Case().CfgRootNode(), Case());
  EXPECT_FALSE(TVynXmlNode(FDoc.Root()).CfgRootNode());
  EXPECT_EQ(eta.RefModelRoot(), Ref());

  // Configuration nodes are recognised by their exact names.
  TXmlDocument lower;
  lower.LoadFromString("<Project><referencemodel><config/></referencemodel></Project>");
  const TVynXmlNode rm(lower.Root().Nodes(0));
  EXPECT_FALSE(rm.IsCfgNode());
  EXPECT_FALSE(rm.HasChildConfigNode());
}

TEST_F(ProjectTree, IDPaths) {
  const TVynXmlNode eta = Field(Cfg1(), "Eta");
  const TVynXmlNode comp = eta.Parent().Parent();
  EXPECT_EQ(comp.GetCfgIDPath(), "/Components/TVyncomp:HPC");
  EXPECT_EQ(eta.GetCfgIDPath(), "/Components/TVyncomp:HPC/CompForm/INumFld:Eta");
  EXPECT_EQ(Cfg1().GetCfgIDPath(), "");
  // From a node that is not above: up to and including the root element.
  EXPECT_EQ(comp.GetIDPath(Case()),
            "/Project/ReferenceModel:Ref/Config:Cfg1/Components/TVyncomp:HPC");

  // The last step is compared without case, the steps leading to it with case.
  EXPECT_EQ(Cfg1().FindNodebyIDPath("/Components/TVyncomp:HPC/CompForm/INumFld:ETA", Cfg1()), eta);
  EXPECT_FALSE(Cfg1().FindNodebyIDPath("/Components/TVyncomp:hpc/CompForm/INumFld:Eta", Cfg1()));
  EXPECT_FALSE(Cfg1().FindNodebyIDPath("/Components/TVyncomp:HPC/CompForm/INumFld:PR", Cfg1()));
  EXPECT_EQ(Cfg1().FindNodebyIDPath("", Cfg1()), Cfg1());
  // The excluded child is not searched.
  EXPECT_FALSE(Ref().FindNodebyIDPath("/Config:Cfg1", Ref(), Cfg1()));
  EXPECT_EQ(Ref().FindNodebyIDPath("/Config:Cfg1", Ref()), Cfg1());
  // Paths from a node that is not above the one searched run up to the root element; the steps
  // leading to the node are compared with case there too.
  EXPECT_EQ(Cfg1().FindNodebyIDPath("/Project/ReferenceModel:Ref/Config:Cfg1/Components/TVyncomp:hpc",
                                    Case()),
            comp);
  EXPECT_FALSE(Cfg1().FindNodebyIDPath("/Project/ReferenceModel:REF/Config:Cfg1/Components/TVyncomp:HPC",
                                       Case()));
}

TEST_F(ProjectTree, AncestorSubNodeFindsTheInheritedVersion) {
  const TVynXmlNode refEta = Field(Ref(), "Eta");
  const TVynXmlNode refPR = Field(Ref(), "PR");
  ASSERT_TRUE(refEta);
  EXPECT_EQ(Field(Cfg1(), "Eta").AncestorSubNode(), refEta);
  EXPECT_EQ(TVynXmlNode(Field(Cfg1(), "Eta").NodeByName("Value")).AncestorSubNode(),
            refEta.NodeByName("Value"));
  // Only the configuration has it.
  ASSERT_TRUE(Field(Cfg1(), "NewOnly"));
  EXPECT_FALSE(Field(Cfg1(), "NewOnly").AncestorSubNode());
  // The case's field is not in its parent configuration: the reference model's is found.
  EXPECT_EQ(Field(Case(), "PR").AncestorSubNode(), refPR);
  // The reference model inherits from nothing.
  EXPECT_FALSE(refPR.AncestorSubNode());
}

TEST_F(ProjectTree, IndexPaths) {
  // Elements only count: neither the indentation text, the element values nor the comment in the
  // configuration; the root element's step is 1, where it stands behind the declaration.
  const TVynXmlNode root(FDoc.Root());
  EXPECT_EQ(root.GetIndexPath(), ".1");
  EXPECT_EQ(Ref().IndexPath(), ".1.0");
  EXPECT_EQ(Cfg1().IndexPath(), ".1.0.2");
  EXPECT_EQ(Case().IndexPath(), ".1.0.2.1");
  EXPECT_EQ(Field(Ref(), "Eta").IndexPath(), ".1.0.0.0.0.1");

  const TVynXmlNode doc(FDoc.DocumentNode());
  EXPECT_EQ(doc.FindNodeByIndexPath(".1.0.2"), Cfg1());
  EXPECT_EQ(root.FindNodeByIndexPath(".1.0.2.1"), Case());
  EXPECT_EQ(Ref().FindNodeByIndexPath(".1.0.0.0.0.1"), Field(Ref(), "Eta"));
  for (const char* bad : {"1.0.2", "", ".1.0.9", ".1.x", ".1.0.02", ".1..0", ".1.0."})
    EXPECT_FALSE(doc.FindNodeByIndexPath(bad)) << bad;
  EXPECT_FALSE(Cfg1().FindNodeByIndexPath(".1.0.0"));  // not below the configuration
  EXPECT_FALSE(Cfg1().FindNodeByIndexPath(".1.0.2"));  // the node itself
  // Files written before counted every node but text at the top: ".0" for a root without a
  // declaration, ".2" behind a declaration and a comment. The step names the root all the same.
  EXPECT_EQ(doc.FindNodeByIndexPath(".0.0.2"), Cfg1());
  EXPECT_EQ(doc.FindNodeByIndexPath(".2.0.2"), Cfg1());

  // Every element is found again by its own path.
  std::function<void(TXmlNode)> check = [&](TXmlNode n) {
    EXPECT_EQ(doc.FindNodeByIndexPath(TVynXmlNode(n).IndexPath()), n) << n.Name();
    for (TXmlNode c : n.Elements()) check(c);
  };
  check(root);

  // Without the declaration, and with a comment and a processing instruction before the root,
  // every element keeps its path.
  std::string Bare = ProjectXml;
  Bare.erase(0, Bare.find('\n') + 1);
  TXmlDocument Other;
  Other.LoadFromString("<!-- saved by hand -->\n<?note x?>\n" + Bare);
  const TVynXmlNode OtherCase =
      TVynXmlNode(Other.Root()).RefModelRoot().NodeByName("Config").NodeByName("Case");
  EXPECT_EQ(OtherCase.IndexPath(), ".1.0.2.1");
  EXPECT_EQ(TVynXmlNode(Other.DocumentNode()).FindNodeByIndexPath(".1.0.2.1"), OtherCase);
}

TEST_F(ProjectTree, Searches) {
  const TVynXmlNode comps = Ref().NodeByName("Components");
  // No attribute to match: the first element of the name.
  EXPECT_EQ(comps.NodeByName_and_AttributeValue("tvyncomp", "", "x").AttributeByName("ID"), "HPC");
  EXPECT_EQ(comps.NodeByName_and_AttributeValue("TVyncomp", "ID", "duct1").AttributeByName("ID"),
            "Duct1");
  // An element without the attribute matches only when allowed.
  EXPECT_FALSE(comps.NodeByName_and_AttributeValue("TVyncomp", "FormClassName", "TDuct"));
  EXPECT_EQ(comps.NodeByName_and_AttributeValue("TVyncomp", "FormClassName", "TDuct", false, true)
                .AttributeByName("ID"),
            "Duct1");
  // Depth first through non-matching children.
  EXPECT_EQ(Ref().NodeByName_and_AttributeValue("INumFld", "ID", "Eta", true),
            Field(Ref(), "Eta"));
  EXPECT_FALSE(Ref().NodeByName_and_AttributeValue("INumFld", "ID", "Eta", false));
  EXPECT_EQ(comps.NodeBy2AttributesAnd2Values("TVyncomp", "ID", "Duct1", "CompType", "ctlinelink"),
            comps.Nodes(1));
  EXPECT_FALSE(comps.NodeBy2AttributesAnd2Values("TVyncomp", "ID", "Duct1", "CompType", "ctModelComp"));

  // The attribute must be there; with recursion depth first, without only direct children.
  EXPECT_EQ(Ref().NodeByAttributeValue("inumfld", "id", "ETA", true), Field(Ref(), "Eta"));
  EXPECT_FALSE(Ref().NodeByAttributeValue("INumFld", "ID", "Eta", false));
  EXPECT_FALSE(comps.NodeByAttributeValue("TVyncomp", "FormClassName", "", true));
  EXPECT_FALSE(comps.NodeByAttributeValue("TVyncomp", "", "", true));
  EXPECT_EQ(Ref().NodeByAttributeValue("Config", "ID", "cfg1", false), Cfg1());
  EXPECT_EQ(comps.NodeByAttributeValue("TVyncomp", "ID", "Duct1"), comps.Nodes(1));

  std::vector<TXmlNode> list{TXmlNode()};
  Ref().FindNodes_by_Name_and_AttributeValue("TVyncomp", "ID", "HPC", list);
  ASSERT_EQ(list.size(), 3u);  // reference model, configuration, case: in document order
  EXPECT_EQ(TVynXmlNode(list[0]).CfgRootNode(), Ref());
  EXPECT_EQ(TVynXmlNode(list[2]).CfgRootNode(), Case());

  EXPECT_TRUE(Ref().HasChildVynComponent("Duct1"));
  EXPECT_FALSE(Cfg1().HasChildVynComponent("Duct1"));

  TVynXmlNode opts = Ref().NodeByName("GenOptions");
  EXPECT_EQ(opts.NodeNew_withIDattr("Extra", "X1").AttributeByName("ID"), "X1");
  opts.TryDeleteNodeByName("extra");
  opts.TryDeleteNodeByName("Missing");
  EXPECT_FALSE(opts.NodeByName("Extra"));
}

TEST_F(ProjectTree, ParentComponentsAndFormClasses) {
  EXPECT_TRUE(Case().HasParentVynComponent("Duct1", ctLineLink));  // two levels up
  EXPECT_FALSE(Case().HasParentVynComponent("Duct1", ctModelComp));
  EXPECT_TRUE(Case().HasParentVynComponent("HPC", ctModelComp));
  EXPECT_FALSE(Ref().HasParentVynComponent("HPC", ctModelComp));

  EXPECT_EQ(Ref().VyncompXmlNodeByFormClassNameFromCfg("tcomprform", false).AttributeByName("ID"),
            "HPC");
  EXPECT_FALSE(Cfg1().VyncompXmlNodeByFormClassNameFromCfg("TComprform", true));
  // From the project root's reference model down through the configurations.
  TVynXmlNode caseComp = Case().NodeByName("Components").Nodes(0);
  caseComp.SetAttribute("FormClassName", "TCaseOnly");
  EXPECT_EQ(Ref().VyncompXmlNodeByFormClassNameFromCfg("TCaseOnly", true), caseComp);
  EXPECT_FALSE(Ref().VyncompXmlNodeByFormClassNameFromCfg("TCaseOnly", false));
  try {
    TVynXmlNode(FDoc.Root()).VyncompXmlNodeByFormClassNameFromCfg("TComprform", true);
    FAIL() << "no error on a node that is not a configuration node";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "VyncompByFormClassNameFromCfg called fron invalid Xml node");
  }
}

TEST_F(ProjectTree, TypedReads) {
  const TVynXmlNode opts = Ref().NodeByName("GenOptions");
  const TVynXmlNode eta = Field(Ref(), "Eta");
  EXPECT_DOUBLE_EQ(eta.ValueFromNodeAsFloatDef("Value", -1), 0.85);  // either separator
  EXPECT_DOUBLE_EQ(opts.ValueFromNodeAsFloatDef("Title", -1), -1);    // not a number
  EXPECT_DOUBLE_EQ(opts.ValueFromNodeAsFloatDef("Missing", -1), -1);
  EXPECT_EQ(opts.ValueFromNodeAsStringDef("title", "x"), "Demo");
  EXPECT_EQ(opts.ValueFromNodeAsStringDef("Missing", "x"), "x");
  EXPECT_TRUE(opts.ValueFromNodeAsBoolDef("Flag", false));
  EXPECT_TRUE(opts.ValueFromNodeAsBoolDef("Bad", true));
  EXPECT_FALSE(opts.ValueFromNodeAsBoolDef("Missing", false));
  EXPECT_EQ(CfgReadComponent_ids[crcAmbConditions], "AmbConditions");
  EXPECT_EQ(CfgReadComponent_ids[crcTransGraphSets], "TransGraphSets");
}

TEST(VynXmlNodeCompare, ReorderedComponentsCompareEqual) {
  TXmlDocument a, b;
  a.LoadFromString(R"(<Components>
      <TVyncomp ID="A" CompType="ctModelComp"><Left>10</Left></TVyncomp>
      <TVyncomp ID="B" CompType="ctModelComp"><Left>20</Left></TVyncomp></Components>)");
  b.LoadFromString(R"(<Components>
      <TVyncomp ID="b" CompType="CTMODELCOMP"><Left>20</Left></TVyncomp>
      <TVyncomp ID="A" CompType="ctModelComp"><Left>10</Left></TVyncomp></Components>)");
  const TVynXmlNode ra(a.Root()), rb(b.Root());
  EXPECT_TRUE(ra.IsEqualToJz(rb, XmlCompareSet({xcRecursive, xcChildNames})));
  EXPECT_TRUE(ra.IsEqualToJz(rb, xcAll));

  // A changed value is reported by its node.
  TVynXmlNode(b.Root().Nodes(0)).NodeByName("Left").SetValue("21");
  std::vector<TXmlNode> mismatches;
  EXPECT_FALSE(ra.IsEqualToJz(rb, xcAll, &mismatches));
  // Found as a differing child value and again as a differing node.
  ASSERT_EQ(mismatches.size(), 2u);
  for (const TXmlNode& n : mismatches) EXPECT_EQ(n, a.Root().Nodes(1).NodeByName("Left"));
  mismatches.clear();
  EXPECT_FALSE(ra.IsEqualToJz(rb, XmlCompareSet({xcRecursive, xcNodeValue}), &mismatches));
  ASSERT_EQ(mismatches.size(), 1u);
  EXPECT_EQ(mismatches[0], a.Root().Nodes(1).NodeByName("Left"));
  // ... but not when values are not compared.
  EXPECT_TRUE(ra.IsEqualToJz(rb, XmlCompareSet({xcRecursive, xcChildNames, xcNodeName})));

  // A child the other lacks counts under xcChildNames only.
  b.Root().Nodes(0).Delete();
  mismatches.clear();
  EXPECT_FALSE(ra.IsEqualToJz(rb, XmlCompareSet({xcChildNames}), &mismatches));
  ASSERT_EQ(mismatches.size(), 1u);
  EXPECT_EQ(mismatches[0].AttributeByName("ID"), "B");
  EXPECT_TRUE(ra.IsEqualToJz(rb, XmlCompareSet({xcNodeName})));
  EXPECT_FALSE(ra.IsEqualToJz(TXmlNode(), xcAll));
}

TEST(VynXmlNodeCompare, AttributesOfTheNodeItself) {
  TXmlDocument a, b;
  a.LoadFromString(R"(<F ID="x" Unit="K"/>)");
  b.LoadFromString(R"(<f id="X" unit="k" Extra="1"/>)");
  const TVynXmlNode ra(a.Root()), rb(b.Root());
  EXPECT_TRUE(ra.IsEqualToJz(rb, XmlCompareSet({xcNodeName, xcAttribNames, xcAttribValues})));
  EXPECT_FALSE(ra.IsEqualToJz(rb, XmlCompareSet({xcAttribCount})));
  EXPECT_FALSE(rb.IsEqualToJz(ra, XmlCompareSet({xcAttribNames})));  // "Extra" is missing in a
}

TEST(VynXmlNodeCompare, SiblingsWithoutIDPairInOrder) {
  // Each pair: two texts and whether they compare equal under xcAll.
  const struct {
    const char *A, *B;
    bool Equal;
  } Cases[] = {
      {"<r><a>1</a><a>2</a></r>", "<r><a>1</a><a>2</a></r>", true},
      {"<r><a>1</a><a>2</a><a>3</a></r>", "<r><a>1</a><a>2</a><a>3</a></r>", true},
      {"<r><a>1</a><a>2</a></r>", "<r><a>2</a><a>1</a></r>", false},
      {"<r><a>1</a><a>2</a></r>", "<r><a>1</a></r>", false},  // the second has no partner
      {"<r><a><b>1</b></a><a><b>2</b></a></r>", "<r><a><b>1</b></a><a><b>2</b></a></r>", true},
      {"<r><a ID='x'>1</a><a>2</a></r>", "<r><a>2</a><a ID='X'>1</a></r>", true},
      {"<r><a>2</a><a ID='x'>1</a></r>", "<r><a>2</a><a ID='x'>1</a></r>", true},
      {"<r><c ID='x'>1</c><c ID='y'>2</c></r>", "<r><c ID='Y'>2</c><c ID='X'>1</c></r>", true},
      // Attributes spelt twice (in other cases, or repeated by a damaged file) pair in order too.
      {"<r a='1' A='2'/>", "<r a='1' A='2'/>", true},
      {"<r a='1' a='2'/>", "<r a='1' a='2'/>", true},
      {"<r a='1' A='2'/>", "<r a='2' A='1'/>", false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.A) + " / " + C.B);
    TXmlDocument a, b;
    a.LoadFromString(C.A);
    b.LoadFromString(C.B);
    EXPECT_EQ(TVynXmlNode(a.Root()).IsEqualToJz(b.Root(), xcAll), C.Equal);
  }
  // The second sibling is reported as the one that differs.
  TXmlDocument a, b;
  a.LoadFromString("<r><a>1</a><a>2</a></r>");
  b.LoadFromString("<r><a>1</a><a>3</a></r>");
  std::vector<TXmlNode> mismatches;
  EXPECT_FALSE(TVynXmlNode(a.Root()).IsEqualToJz(b.Root(), xcAll, &mismatches));
  ASSERT_EQ(mismatches.size(), 2u);  // the child's value, then the child itself
  EXPECT_EQ(mismatches[0], a.Root().Nodes(1));
  EXPECT_EQ(mismatches[1], a.Root().Nodes(1));
}

// A project tree nested far deeper than any file may be (reading refuses such a document; code
// can still build one): every walk goes down without recursion and in time linear in the depth.
TEST(VynXmlNodeDeep, WalksOfADeepTreeNeitherRecurseNorSlowDown) {
  constexpr int Levels = 20000;
  auto build = [](TXmlDocument& Doc) {
    TVynXmlNode n = TVynXmlNode(Doc.New("Project")).NodeNew_withIDattr("ReferenceModel", "Ref");
    TVynXmlNode(n.NodeNew("Components")).NodeNew_withIDattr("TVyncomp", "Top").SetAttribute("CompType", "ctLineLink");
    for (int i = 0; i < Levels; ++i) n = n.NodeNew_withIDattr("Config", "C" + std::to_string(i));
    TXmlNode comp = TVynXmlNode(n.NodeNew("Components")).NodeNew_withIDattr("TVyncomp", "Deep");
    comp.SetAttribute("FormClassName", "TDeepForm");
    TVynXmlNode(comp.NodeNew("CompForm")).NodeNew_withIDattr("INumFld", "PR").WriteString("Value", "3");
    return n;
  };
  TXmlDocument doc, copy;
  const TVynXmlNode deepest = build(doc);
  build(copy);
  const TVynXmlNode ref = TVynXmlNode(doc.Root()).RefModelRoot();
  const TVynXmlNode field = deepest.NodeByName("Components").NodeByName("TVyncomp")
                                .NodeByName("CompForm").NodeByName("INumFld");

  EXPECT_EQ(ref.NodeByName_and_AttributeValue("INumFld", "ID", "PR", true), field);
  EXPECT_EQ(ref.NodeByAttributeValue("INumFld", "ID", "pr", true), field);
  EXPECT_EQ(ref.NodeBy2AttributesAnd2Values("TVyncomp", "ID", "Deep", "FormClassName", "TDeepForm", true),
            field.Parent().Parent());
  std::vector<TXmlNode> list;
  ref.FindNodes_by_Name_and_AttributeValue("TVyncomp", "ID", "Deep", list);
  EXPECT_EQ(list.size(), 1u);
  EXPECT_TRUE(ref.HasChildVynComponent("Deep"));
  EXPECT_FALSE(ref.HasChildVynComponent("None"));
  EXPECT_TRUE(deepest.HasParentVynComponent("Top", ctLineLink));
  EXPECT_FALSE(deepest.HasParentVynComponent("None", ctLineLink));
  EXPECT_EQ(ref.VyncompXmlNodeByFormClassNameFromCfg("TDeepForm", true), field.Parent().Parent());
  EXPECT_TRUE(TVynXmlNode(doc.Root()).IsEqualToJz(copy.Root(), xcAll));
  copy.Root().FindNode("INumFld").WriteString("Value", "4");
  EXPECT_FALSE(TVynXmlNode(doc.Root()).IsEqualToJz(copy.Root(), xcAll));

  const std::string path = field.GetIDPath(ref);
  EXPECT_EQ(path.size(), path.rfind("/CompForm/INumFld:PR") + 20);
  EXPECT_EQ(ref.FindNodebyIDPath(path, ref), field);
  EXPECT_FALSE(ref.FindNodebyIDPath(path + "/Value:x", ref));
  EXPECT_EQ(TVynXmlNode(doc.DocumentNode()).FindNodeByIndexPath(field.GetIndexPath()), field);
}

TEST(VynXmlNodeCopyMerge, MergeKeepsValuesCopyOverwrites) {
  constexpr const char* target = R"(<TVyncomp ID="HPC" Mine="1">
      <CompForm><INumFld ID="PR"><Value>3</Value></INumFld></CompForm>
      <Left>10</Left></TVyncomp>)";
  constexpr const char* source = R"(<TVyncomp ID="HPC" CompType="ctModelComp">
      <CompForm><INumFld ID="PR"><Value>5</Value></INumFld>
                <INumFld ID="Eta"><Value>0.9</Value></INumFld></CompForm>
      <Left>20</Left><Top>7</Top></TVyncomp>)";
  TXmlDocument src;
  src.LoadFromString(source);

  TXmlDocument merged;
  merged.LoadFromString(target);
  TVynXmlNode m(merged.Root());
  m.MergeDataFromByID(src.Root());
  const TVynXmlNode mForm = m.NodeByName("CompForm");
  EXPECT_EQ(mForm.NodeByName_and_AttributeValue("INumFld", "ID", "PR").ReadString("Value"), "3");
  EXPECT_EQ(mForm.NodeByName_and_AttributeValue("INumFld", "ID", "Eta").ReadString("Value"), "0.9");
  EXPECT_EQ(m.ReadString("Left"), "10");
  EXPECT_EQ(m.ReadString("Top"), "7");
  EXPECT_EQ(m.AttributeByName("CompType"), "ctModelComp");
  EXPECT_EQ(m.AttributeByName("Mine"), "1");
  EXPECT_EQ(mForm.ElementCount(), 2);

  TXmlDocument copied;
  copied.LoadFromString(target);
  TVynXmlNode c(copied.Root());
  c.CopyNodesByID(src.Root());
  const TVynXmlNode cForm = c.NodeByName("CompForm");
  EXPECT_EQ(cForm.NodeByName_and_AttributeValue("INumFld", "ID", "PR").ReadString("Value"), "5");
  EXPECT_EQ(cForm.NodeByName_and_AttributeValue("INumFld", "ID", "Eta").ReadString("Value"), "0.9");
  EXPECT_EQ(c.ReadString("Left"), "20");
  EXPECT_EQ(c.AttributeByName("Mine"), "1");
  EXPECT_EQ(cForm.ElementCount(), 2);
  EXPECT_TRUE(TVynXmlNode(src.Root()).IsEqualToJz(c, XmlCompareSet({xcRecursive, xcNodeValue,
                                                                     xcChildNames, xcChildValues,
                                                                     xcAttribValues})));

  // Merging or copying twice changes nothing more.
  m.MergeDataFromByID(src.Root());
  c.CopyNodesByID(src.Root());
  EXPECT_EQ(mForm.ElementCount(), 2);
  EXPECT_EQ(cForm.ElementCount(), 2);
}

}  // namespace
}  // namespace vyn
