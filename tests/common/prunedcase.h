// examples/turbojet.xml with a Steady-State case added below its case "Series" as saves before
// tables of a row count of their own were kept whole wrote it: the fuel control's table, its
// series input deleted, stored as its row count alone, its rows left out as equal by name to the
// reference model's ("Row0", "Row1"). The project opens on the new case.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kernel/xml/vynxmlnode.h"
#include "model/modelform.h"
#include "support/xmlnode.h"

namespace vyn::test {

// Rowcount is the count the case's table stores: 2 is the reference model's (every row it left out
// stands there); at more, a row stands in no node above.
inline std::string TurbojetWithPrunedCase(int Rowcount = 2) {
  std::ifstream In(std::filesystem::path(VYN_SOURCE_DIR) / "examples/turbojet.xml",
                   std::ios::binary);
  std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  const std::string Case =
      "<Case ID=\"Pruned\" Mode=\"Steady-State\">\n"
      "<Log NoMSND=\"\">16-12-2026 02:10:00,  - Created&amp;#13;&amp;#10;</Log>\n"
      "<Components>\n"
      "<TVyncomp ID=\"FuelCtrl\" CompType=\"ctModelComp\" FormClassName=\"TFuelCtrlForm\">\n"
      "<CompForm>\n"
      "<INumFld ID=\"TransGrid\" ClassName=\"TTimeSeriesGrid\" Delimiter=\";\">\n"
      "<Rowcount>" + std::to_string(Rowcount) + "</Rowcount>\n"
      "</INumFld>\n"
      "<INumFld ID=\"TransEnable\" ClassName=\"TCheckFld\">\n"
      "<Value>False</Value>\n"
      "</INumFld>\n"
      "</CompForm>\n"
      "</TVyncomp>\n"
      "</Components>\n"
      "</Case>\n";
  const std::size_t Series = Text.find("<Case ID=\"Series\"");
  const std::size_t End = Series == std::string::npos ? Series : Text.find("</Case>", Series);
  if (End == std::string::npos) return {};
  Text.insert(End, Case);
  TXmlDocument Doc;
  Doc.LoadFromString(Text);
  const TVynXmlNode Root(Doc.Root());
  const TVynXmlNode Added = TModelform::FindXmlTreeNode(Root, "Case", "ID", "Pruned");
  Root.NodeByName("ProjectTreeView").NodeByName("LastNodeIndexPath").SetValue(Added.GetIndexPath());
  return Doc.SaveToString();
}

}  // namespace vyn::test
