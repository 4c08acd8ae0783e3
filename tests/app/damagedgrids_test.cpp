// Tables of the example projects stored with a shape no form can use (no columns, or not even a
// title row): the node that holds one loads with the table refused and named (component and
// table), the table keeps the shape of its form, and nothing escapes the load.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "appfixture.h"
#include "examples/exampleprojects.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "numfields/numgrid.h"

namespace vyn::apptest {
namespace {

const fs::path Examples = fs::path(VYN_SOURCE_DIR) / "examples";


bool IsCfgNode(const TXmlNode& N) {
  return N.Name() == "ReferenceModel" || N.Name() == "Config" || N.Name() == "Case";
}

// A table of a project: where it is, whose it is and in which node.
struct TStoredGrid {
  TXmlNode Element;  // its "INumFld" element
  std::string Owner;  // the component's form class, or the element of the option form
  std::string Grid;   // its ID
  TXmlNode Node;      // the configuration node that holds it
  std::string Comp;   // the component's ID (empty for an option form)
};

std::vector<TStoredGrid> StoredGrids(const TXmlNode& Root) {
  std::vector<TStoredGrid> R;
  std::vector<TXmlNode> Open{Root};
  while (!Open.empty()) {
    const TXmlNode N = Open.back();
    Open.pop_back();
    for (const TXmlNode& C : N.Elements()) Open.push_back(C);
    const std::string Class = N.Name() == "INumFld" ? N.AttributeByName("ClassName") : "";
    if (Class != "TNumGrid" && Class != "TTimeSeriesGrid") continue;
    TStoredGrid G{N, N.Parent().Name(), N.AttributeByName("ID"), {}, {}};
    for (TXmlNode A = N.Parent(); A; A = A.Parent()) {
      if (A.Name() == "TVyncomp" && G.Owner == "CompForm") {
        G.Owner = A.AttributeByName("FormClassName");
        G.Comp = A.AttributeByName("ID");
      }
      if (IsCfgNode(A)) {
        G.Node = A;
        break;
      }
    }
    R.push_back(G);
  }
  return R;
}

// The table of a component of the model, by its ID; null when there is none.
const TNumGrid* ModelGrid(const TModelform& M, const std::string& Comp, const std::string& ID) {
  const TControlBase* Form = Comp.empty() ? nullptr : M.FindVyncompform(Comp);
  if (!Form) return nullptr;
  const std::string Name = ID.substr(ID.rfind('.') + 1);
  std::vector<const TControlBase*> Open{Form};
  while (!Open.empty()) {
    const TControlBase* C = Open.back();
    Open.pop_back();
    if (const auto* G = dynamic_cast<const TNumGrid*>(C); G && C->Name() == Name) return G;
    for (const TControlBase* Child : C->Children()) Open.push_back(Child);
  }
  return nullptr;
}

// The node of M's project that stands where Node stands in the original.
TVynXmlNode SameNode(TModelform& M, const TXmlNode& Node) {
  if (Node.Name() == "ReferenceModel") return M.RefModelNode();
  return TModelform::FindXmlTreeNode(M.RefModelNode(), Node.Name(), "ID", Node.AttributeByName("ID"));
}

// Every kind of table of the examples once (by its form's class and its ID) with its column count,
// then its row count, stored as Stored: the node that holds it is loaded as the program loads it
// and handed to Check with the count changed. The number of tables so damaged.
using TCheckLoaded =
    std::function<void(const TStoredGrid& G, const std::string& Count, const TModelform& M, const fs::path& File)>;
int LoadEachTableWithACount(TScopedHome& Home, const char* Stored, const TCheckLoaded& Check) {
  std::set<std::string> Seen;
  int Variants = 0;
  for (const examples::TExampleFile& E : examples::ExampleFiles()) {
    const fs::path File = Examples / E.FileName;
    TXmlDocument Doc;
    Doc.LoadFromString(ReadFile(File));
    for (const TStoredGrid& G : StoredGrids(Doc.Root())) {
      for (const char* Count : {"Colcount", "Rowcount"}) {
        TXmlNode CountNode = G.Element.NodeByName(Count);
        if (!G.Node || !CountNode || !Seen.insert(G.Owner + "/" + G.Grid + "/" + Count).second) continue;
        SCOPED_TRACE(std::string(E.FileName) + ": " + G.Owner + " " + G.Grid + " in " + G.Node.Name() + " \"" +
                     G.Node.AttributeByName("ID") + "\" with " + Count + " " + Stored);
        const std::string Was = CountNode.Value();
        CountNode.SetValue(Stored);
        const std::string Damaged = Doc.SaveToString();
        CountNode.SetValue(Was);
        ++Variants;

        Home.Messages->Clear();
        TModelform M;
        bool Loaded = false;
        try {
          Loaded = M.OpenProjectText(Damaged, File.string());
          const TVynXmlNode Node = SameNode(M, G.Node);
          if (!Node) {
            ADD_FAILURE() << "the node is not found";
            continue;
          }
          if (Loaded && M.GetFocusedXmlNode() != Node) Loaded = M.SelectXmlNode(Node);
          EXPECT_EQ(M.GetFocusedXmlNode(), Node);
        } catch (const std::exception& X) {
          ADD_FAILURE() << "the load threw: " << X.what();
          continue;
        }
        EXPECT_TRUE(Loaded) << M.LastLoadError;
        Check(G, Count, M, File);
      }
    }
  }
  return Variants;
}

TEST(DamagedGrids, ATableOfNoShapeIsRefusedAndNamedAndTheNodeLoads) {
  TScopedHome Home;
  InitKernel();
  RegisterAllClasses();
  // No columns, and no rows.
  const auto Check = [&](const TStoredGrid& G, const std::string& Count, const TModelform& M, const fs::path& File) {
    // A table that takes its size from its form rather than the file has nothing to refuse.
    if (const TNumGrid* Grid = ModelGrid(M, G.Comp, G.Grid))
      if (Count == "Colcount" ? Grid->IgnoreColCountRead() : Grid->IgnoreRowCountRead()) {
        EXPECT_GE(Grid->ColCount(), 1);
        EXPECT_GE(Grid->RowCount(), Grid->FixedRows());
        return;
      }
    // Refused and named: the component (or option form) and the table.
    bool Named = false;
    for (const TRefusedValue& R : M.LoadRefusals) Named = Named || (R.Field == G.Grid && !R.Form.empty());
    EXPECT_TRUE(Named) << (M.LoadRefusals.empty() ? "nothing refused" : M.LoadRefusals[0].Text());
    // Named in the load's message with the file.
    bool Told = false;
    for (const TMessageRecord& Msg : Home.Messages->Messages())
      Told = Told ||
             (Msg.Text.find(File.string()) != std::string::npos && Msg.Text.find(G.Grid) != std::string::npos);
    EXPECT_TRUE(Told);
  };
  EXPECT_GT(LoadEachTableWithACount(Home, "0", Check), 100);
}

// One column, and one row (its titles only, or a count below the rows it stores): the node loads,
// and what its form cannot use is refused by the table's name, never in a library's words
// ("vector::_M_range_check").
TEST(DamagedGrids, ATableOfOneColumnOrOneRowLoadsOrIsRefusedByName) {
  TScopedHome Home;
  InitKernel();
  RegisterAllClasses();
  int Refused = 0;
  const auto Check = [&](const TStoredGrid& G, const std::string&, const TModelform& M, const fs::path&) {
    // Refused as a table (by its ID) or by a cell of it.
    for (const TRefusedValue& R : M.LoadRefusals)
      EXPECT_TRUE(R.Field == G.Grid || R.Field.rfind("Table \"", 0) == 0) << R.Text();
    Refused += !M.LoadRefusals.empty();
    for (const TMessageRecord& Msg : Home.Messages->Messages())
      for (const char* Library : {"vector::", "_M_range_check", "std::"})
        EXPECT_EQ(Msg.Text.find(Library), std::string::npos) << Msg.Text;
  };
  const int Variants = LoadEachTableWithACount(Home, "1", Check);
  EXPECT_GT(Variants, 100);
  EXPECT_GT(Refused, 0);
}

}  // namespace
}  // namespace vyn::apptest
