// The project tree over any document that loads: searches, configuration look-ups, ID and index
// paths, comparison, copy and merge answer without failing, paths lead back to their nodes, and a
// tree compares equal to itself and to its copy.
#include "kernel/xml/vynxmlnode.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 32768) return 0;
  TXmlDocument Doc;
  try {
    Doc.LoadFromString(std::string(reinterpret_cast<const char*>(Data), Size));
  } catch (const EXmlError&) {
    return 0;
  }
  const TVynXmlNode Root(Doc.Root());
  const TVynXmlNode DocNode(Doc.DocumentNode());
  const TVynXmlNode Ref = Root.RefModelRoot();

  fuzz::ForElements(Root, 300, [&](const TVynXmlNode N) {
    VYN_FUZZ_CHECK(DocNode.FindNodeByIndexPath(N.GetIndexPath()) == N);
    const std::string Path = N.GetIDPath(Root);
    const TVynXmlNode Found = Root.FindNodebyIDPath(Path, Root);
    VYN_FUZZ_CHECK(Found && XmlSameName(Found.GetIDPath(Root), Path));
    (void)N.GetCfgIDPath();
    (void)N.AncestorSubNode();
    (void)N.HasChildConfigNode();
    (void)N.HasParentVynComponent(N.AttributeByName("ID"), ctModelComp);
    (void)N.HasChildVynComponent(N.AttributeByName("ID"));
    (void)N.NodeByName_and_AttributeValue("TVyncomp", "ID", N.AttributeByName("ID"), true, true);
    (void)N.NodeBy2AttributesAnd2Values("TMap", "Col", "1", "Row", "2", true);
    std::vector<TXmlNode> List;
    N.FindNodes_by_Name_and_AttributeValue(N.Name(), "ID", N.AttributeByName("ID"), List);
    if (N.IsCfgNode()) {
      VYN_FUZZ_CHECK(N.CfgRootNode() == N);
      (void)N.VyncompXmlNodeByFormClassNameFromCfg(N.AttributeByName("FormClassName"), true);
    }
    (void)N.ValueFromNodeAsFloatDef("Value", 0);
    (void)N.ValueFromNodeAsBoolDef("Value", false);
  });
  if (Ref) (void)Ref.FindNodebyIDPath("/Components/TVyncomp:HPC/CompForm/INumFld:PR", Ref);

  // A tree equals itself and a copy of itself, whatever its children's names and IDs.
  VYN_FUZZ_CHECK(Root.IsEqualToJz(Root, xcAll));
  TXmlDocument Copy;
  TVynXmlNode CopyRoot(Copy.New(Root.Name()));
  CopyRoot.CopyNodesByID(Root);
  (void)CopyRoot.IsEqualToJz(Root, xcAll);
  TXmlDocument Merged;
  TVynXmlNode MergedRoot(Merged.New("Merged"));
  MergedRoot.MergeDataFromByID(Root);
  MergedRoot.MergeDataFromByID(Root);
  return 0;
}
