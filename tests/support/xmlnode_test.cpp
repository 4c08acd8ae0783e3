#include "support/xmlnode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace vyn {

TEST(XmlNode, LookupIgnoresCaseAndKeepsStoredSpelling) {
  TXmlDocument Doc;
  Doc.LoadFromString(R"(<?xml version="1.0"?><Root><INumFld ID="CompInletTemp" ClassName="TNumFld">)"
                     R"(<Value>288.15</Value></INumFld><other/></Root>)");
  TXmlNode F = Doc.Root().NodeByName("inumfld");
  ASSERT_TRUE(F);
  EXPECT_EQ(F.Name(), "INumFld");
  EXPECT_EQ(F.AttributeByName("id"), "CompInletTemp");
  EXPECT_EQ(Doc.Root().NodeByAttributeValue("INUMFLD", "Id", "compinlettemp"), F);
  EXPECT_FALSE(Doc.Root().NodeByAttributeValue("INumFld", "ID", "Other"));

  // Updating through another spelling keeps the stored names and the element order.
  F.SetAttribute("classname", "TStringFld");
  F.WriteString("VALUE", "abc");
  F.WriteBool("Visible", true);
  EXPECT_EQ(F.WriteToString(), R"(<INumFld ID="CompInletTemp" ClassName="TStringFld"><Value>abc</Value>)"
                               R"(<Visible>True</Visible></INumFld>)");
  EXPECT_EQ(F.ReadString("value"), "abc");
  EXPECT_EQ(F.ReadString("Missing", "dflt"), "dflt");
  EXPECT_TRUE(F.ReadBool("visible"));
  EXPECT_FALSE(F.ReadBool("Enabled", false));
}

TEST(XmlNode, BooleanIntegerAndFloatTexts) {
  for (const char* T : {"True", "true", "T", "yes", "1", " Y"}) EXPECT_TRUE(XmlTextToBool(T)) << T;
  for (const char* T : {"False", "f", "No", "0"}) EXPECT_FALSE(XmlTextToBool(T)) << T;
  for (const char* T : {"", "x", "-1"}) EXPECT_THROW(XmlTextToBool(T), EConvertError) << T;
  EXPECT_EQ(XmlBoolText(true), "True");
  EXPECT_EQ(XmlBoolText(false), "False");

  EXPECT_EQ(XmlTextToInteger(" -42 "), -42);
  EXPECT_EQ(XmlTextToInteger("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  for (const char* T : {"", "1.5", "12a", "9223372036854775808", "-"})
    EXPECT_THROW(XmlTextToInteger(T), EConvertError) << T;

  EXPECT_DOUBLE_EQ(XmlTextToFloat("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(XmlTextToFloat("1,5"), 1.5);  // written under a decimal-comma locale
  EXPECT_DOUBLE_EQ(XmlTextToFloat("-2.5E-3"), -2.5e-3);
  EXPECT_TRUE(std::isnan(XmlTextToFloat("NAN")));
  EXPECT_THROW(XmlTextToFloat("1,000.5"), EConvertError);
  EXPECT_THROW(XmlTextToFloat("abc"), EConvertError);
  const double Awkward = 0.1 + 0.2;
  EXPECT_EQ(XmlTextToFloat(XmlFloatText(Awkward)), Awkward);

  TXmlDocument Doc("Root");
  EXPECT_DOUBLE_EQ(Doc.Root().ReadFloat("x", 7), 7);
  Doc.Root().WriteString("x", "junk");
  EXPECT_DOUBLE_EQ(Doc.Root().ReadFloat("x", 7), 7);
  EXPECT_THROW(Doc.Root().ReadInteger("x"), EConvertError);
  EXPECT_THROW(Doc.Root().ReadBool("x"), EConvertError);
}

TEST(XmlNode, DateTimeTexts) {
  EXPECT_EQ(XmlDateTimeText(EncodeDateTime(2000, 1, 1)), "2000-01-01");
  EXPECT_EQ(XmlDateTimeText(EncodeDateTime(2021, 3, 4, 5, 6, 7, 89)), "2021-03-04T05:06:07.089Z");
  EXPECT_DOUBLE_EQ(XmlTextToDateTime("2000-01-01"), 36526.0);
  const TDateTime T = EncodeDateTime(2021, 3, 4, 5, 6, 7, 89);
  EXPECT_NEAR(XmlTextToDateTime("2021-03-04T05:06:07.089Z"), T, 1e-9);
  EXPECT_NEAR(XmlTextToDateTime("2021-03-04T05:06:07.089"), T, 1e-9);
  EXPECT_NEAR(XmlTextToDateTime("2021-03-04T05:06"), EncodeDateTime(2021, 3, 4, 5, 6), 1e-9);
  for (const char* Bad : {"", "2021-13-01", "2021-02-29", "2021-03-04T25:00", "04.03.2021", "2021-03-04x"})
    EXPECT_THROW(XmlTextToDateTime(Bad), EConvertError) << Bad;
}

TEST(XmlNode, LineBreakConvention) {
  EXPECT_EQ(EncodeXmlLineBreaks("a\r\nb\nc"), "a&#13;&#10;b&#13;&#10;c");
  EXPECT_EQ(DecodeXmlLineBreaks("a&#13;&#10;b"), "a\r\nb");

  // The ten characters are text: the file holds them escaped and gives them back unchanged, while
  // a raw line break would not survive the parser's line-end normalisation.
  TXmlDocument Doc("Root");
  Doc.Root().NodeNew("Notes").SetValueWithLineBreaks("line 1\r\nline 2\r\n");
  std::string Saved = Doc.SaveToString(false);
  EXPECT_NE(Saved.find("line 1&amp;#13;&amp;#10;line 2"), std::string::npos) << Saved;
  TXmlDocument Again;
  Again.LoadFromString(Saved);
  EXPECT_EQ(Again.Root().NodeByName("Notes").Value(), "line 1&#13;&#10;line 2&#13;&#10;");
  EXPECT_EQ(Again.Root().NodeByName("Notes").ValueWithLineBreaks(), "line 1\r\nline 2\r\n");
}

TEST(XmlNode, TreeEditingAndIndexCounting) {
  TXmlDocument Doc;
  Doc.LoadFromString("<?xml version=\"1.0\"?>\n<!-- c --><Root>text<A/><!-- k --><B ID=\"1\"/><B ID=\"2\"/></Root>");
  TXmlNode Root = Doc.Root();
  // Index paths count every node but text: the declaration and the comment stand before the root.
  EXPECT_EQ(Root.IndexInParent(), 2);
  EXPECT_EQ(Root.NodeCount(), 4);
  EXPECT_EQ(Root.ElementCount(), 3);
  EXPECT_EQ(Root.Nodes(2).AttributeByName("ID"), "1");
  EXPECT_EQ(Root.NodeIndexByName("b"), 2);
  EXPECT_EQ(Root.NodesByName("B").size(), 2u);
  EXPECT_EQ(Root.Value(), "text");
  EXPECT_EQ(Root.Nodes(2).TreeDepth(), 1);

  Root.SetValue("");
  EXPECT_EQ(Root.Value(), "");
  EXPECT_EQ(Root.NodeCount(), 4);
  TXmlNode C = Root.NodeInsert(1, "C");
  EXPECT_EQ(Root.Nodes(1), C);
  EXPECT_TRUE(Root.NodeDeleteByName("a"));
  EXPECT_FALSE(Root.NodeDeleteByName("a"));
  TXmlNode Deep = C.NodeNew("D").NodeNew("E");
  EXPECT_EQ(Root.FindNode("e"), Deep);
  EXPECT_EQ(Deep.TreeDepth(), 3);

  TXmlDocument Other("Copy");
  TXmlNode Copied = Other.Root().NodeAppendCopy(C);
  EXPECT_EQ(Copied.WriteToString(), "<C><D><E/></D></C>");
  Copied.Parent().NodeRemove(Copied);
  EXPECT_EQ(Other.Root().NodeCount(), 0);

  C.SetAttribute("x", "1");
  C.Clear();
  EXPECT_EQ(C.AttributeCount(), 0);
  EXPECT_EQ(C.NodeCount(), 0);
  C.Delete();
  EXPECT_TRUE(C.IsNull());
  EXPECT_EQ(Root.NodeCount(), 3);

  TXmlNode None;
  EXPECT_FALSE(None.NodeByName("x"));
  EXPECT_EQ(None.ReadString("x", "d"), "d");
  EXPECT_THROW(None.NodeNew("x"), EXmlError);
}

// FindNode searches depth first in document order, and a very deeply nested document read from
// outside does not overflow the stack (it used to recurse once per level).
TEST(XmlNode, FindNodeOrderAndDeepDocuments) {
  TXmlDocument Doc;
  Doc.LoadFromString("<r><a><x id=\"deep\"/></a><x id=\"shallow\"/></r>");
  EXPECT_EQ(Doc.Root().FindNode("X").AttributeByName("id"), "deep");
  EXPECT_FALSE(Doc.Root().FindNode("r"));  // the node itself is not searched

  // A document built deeper than any file may be is still searched without recursion.
  TXmlDocument Deep("a");
  TXmlNode N = Deep.Root();
  for (int i = 0; i < 300000; ++i) N = N.NodeNew("a");
  N.NodeNew("b");
  EXPECT_EQ(Deep.Root().FindNode("b").Name(), "b");
  EXPECT_FALSE(Deep.Root().FindNode("c"));
}

TEST(XmlDocument, ReadingRefusesDocumentsNestedBeyondTheLimit) {
  auto nested = [](int Levels) {
    std::string Text;
    for (int i = 0; i < Levels; ++i) Text += "<a>";
    for (int i = 0; i < Levels; ++i) Text += "</a>";
    return Text;
  };
  TXmlDocument Doc;
  Doc.LoadFromString(nested(MaxXmlDepth));
  EXPECT_EQ(Doc.Root().Name(), "a");
  for (int Levels : {MaxXmlDepth + 1, 20000}) {
    try {
      Doc.LoadFromString(nested(Levels));
      ADD_FAILURE() << Levels << " levels were read";
    } catch (const EXmlError& E) {
      EXPECT_NE(std::string(E.what()).find("nested more than 256 levels"), std::string::npos) << E.what();
    }
    EXPECT_FALSE(Doc.Root());  // left empty
  }
}

TEST(XmlDocument, LineBreaksOfValuesSurviveSaveAndReload) {
  // A line break stored by another program as character references reads as CR LF, and stays
  // CR LF however often the document is saved and read again; so does one set by code.
  TXmlDocument Doc;
  Doc.LoadFromString("<R><N>one&#13;&#10;two</N><M a='x&#13;&#10;y'/></R>");
  Doc.Root().WriteString("Set", "three\r\nfour\rfive");
  for (bool Indent : {false, true}) {
    TXmlDocument Again;
    Again.LoadFromString(Doc.SaveToString(Indent));
    Again.LoadFromString(Again.SaveToString(Indent));
    EXPECT_EQ(Again.Root().ReadString("N"), "one\r\ntwo");
    EXPECT_EQ(Again.Root().NodeByName("M").AttributeByName("a"), "x\r\ny");
    EXPECT_EQ(Again.Root().ReadString("Set"), "three\r\nfour\rfive");
  }
}

// A value of blanks alone (a text field holding a blank, one set by code or stored as character
// references) survives save and reload; blanks between elements are no value, dropped at the load
// even when stored as references, so the document saves the same after every load.
TEST(XmlDocument, BlankValuesStayAndBlanksBetweenElementsGo) {
  TXmlDocument Doc;
  Doc.LoadFromString("<R><N> </N><M>&#32;&#10; </M><C>&#32;&#10; <E>x</E> </C></R>");
  Doc.Root().WriteString("Set", "  ");
  for (bool Indent : {false, true}) {
    SCOPED_TRACE(Indent);
    const std::string Saved = Doc.SaveToString(Indent);
    TXmlDocument Again;
    Again.LoadFromString(Saved);
    EXPECT_EQ(Again.SaveToString(Indent), Saved);
    EXPECT_EQ(Again.Root().ReadString("N"), " ");
    EXPECT_EQ(Again.Root().ReadString("M"), " \n ");
    EXPECT_EQ(Again.Root().ReadString("Set"), "  ");
    const TXmlNode C = Again.Root().NodeByName("C");
    EXPECT_EQ(C.NodeCount(), 1);
    EXPECT_EQ(C.ReadString("E"), "x");
  }
}

TEST(XmlDocument, ANulInAValueIsLeftOutInsteadOfCuttingTheValue) {
  // A damaged text from an old file: XML cannot hold the NUL, the rest of the text stays.
  TXmlDocument Doc("R");
  Doc.Root().WriteString("Cell", std::string("1;\x02\0\x02;0", 8));
  Doc.Root().SetAttribute("a", std::string("x\0y", 3));
  TXmlDocument Again;
  Again.LoadFromString(Doc.SaveToString());
  EXPECT_EQ(Again.Root().ReadString("Cell"), "1;\x02\x02;0");
  EXPECT_EQ(Again.Root().AttributeByName("a"), "xy");
}

// "&#0;" in a file would silently end the value there (the document keeps C strings); XML has no
// such character, so the file is refused, naming where the reference stands. Where the same text
// is no reference (escaped, a comment, a CDATA section) it is read as it stands.
TEST(XmlDocument, AReferenceToNulRefusesTheDocumentNamingTheElement) {
  const char* Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project>\n<ReferenceModel>\n";
  const struct {
    std::string Body, Said;
  } Refused[] = {
      {"<Notes>first&#0;second</Notes>", "the value of element \"/Project/ReferenceModel/Notes\" (line 4,"},
      {"<Config ID=\"c1\"><Components><TVyncomp ID=\"Fan\"><Name>a&#x000;b</Name></TVyncomp></Components></Config>",
       "element \"/Project/ReferenceModel/Config:c1/Components/TVyncomp:Fan/Name\""},
      {"<INumFld ID=\"W\" Caption=\"x&#00;y\"/>", "attribute \"Caption\" of element \"/Project/ReferenceModel/INumFld:W\""},
  };
  for (const auto& C : Refused) {
    TXmlDocument Doc;
    try {
      Doc.LoadFromString(Head + C.Body + "\n</ReferenceModel>\n</Project>\n");
      ADD_FAILURE() << "read: " << C.Body;
    } catch (const EXmlError& E) {
      EXPECT_NE(std::string(E.what()).find(C.Said), std::string::npos) << E.what();
      EXPECT_NE(std::string(E.what()).find("NUL"), std::string::npos) << E.what();
    }
    EXPECT_FALSE(Doc.Root());
  }
  const struct {
    std::string Body, Value;
  } Read[] = {
      {"<Notes>a&amp;#0;b</Notes>", "a&#0;b"},
      {"<Notes><![CDATA[a&#0;b]]></Notes>", "a&#0;b"},
      {"<!-- &#0; --><Notes>b&#10;c&#x30;&#1;</Notes>", "b\nc0\x01"},
  };
  for (const auto& C : Read) {
    TXmlDocument Doc;
    Doc.LoadFromString(Head + C.Body + "\n</ReferenceModel>\n</Project>\n");
    EXPECT_EQ(Doc.Root().NodeByName("ReferenceModel").NodeByName("Notes").Value(), C.Value) << C.Body;
  }
}

TEST(XmlDocument, EightBitDocumentsAreConvertedOnceByTheirRealDeclaration) {
  // Each text, with the value of <R> it must give: read, saved and read again.
  const struct {
    std::string Text, Value;
  } Cases[] = {
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R>caf\xE9</R>", "caf\u00e9"},
      {"<?xml version='1.0' encoding='latin1'?><R>caf\xE9</R>", "caf\u00e9"},
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><R>\x80 caf\xE9</R>", "\u20ac caf\u00e9"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><R>caf\u00e9</R>", "caf\u00e9"},
      // A processing instruction that merely begins like the declaration declares nothing: the
      // document is UTF-8.
      {"<?xml-stylesheet type=\"text/xsl\" encoding=\"latin1\"?><R>caf\u00e9</R>", "caf\u00e9"},
      {"<?xml-latin1 encoding=\"ISO-8859-1\"?><R>caf\u00e9</R>", "caf\u00e9"},
      // Only the pseudo-attribute "encoding" names the encoding, not any name that ends in it.
      {"<?xml version=\"1.0\" AAencoding=\"ISO-8859-1\"?><R>caf\u00e9</R>", "caf\u00e9"},
      {"<?xml version=\"1.0\" encodinG=\"ISO-8859-1\"?><R>caf\u00e9</R>", "caf\u00e9"},
      // UTF-8 with a byte order mark in front of the declaration.
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><R>caf\u00e9</R>", "caf\u00e9"},
      // UTF-16 with its byte order mark.
      {std::string("\xFF\xFE<\0R\0>\0c\0a\0f\0\xE9\0<\0/\0R\0>\0", 24), "caf\u00e9"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    TXmlDocument Doc;
    Doc.LoadFromString(C.Text);
    EXPECT_EQ(Doc.Root().Value(), C.Value);
    TXmlDocument Again;
    Again.LoadFromString(Doc.SaveToString());
    EXPECT_EQ(Again.Root().Value(), C.Value);
    TXmlDocument Third;
    Third.LoadFromString(Again.SaveToString());
    EXPECT_EQ(Third.Root().Value(), C.Value);
  }
}

TEST(XmlDocument, ErrorsNameTheProblemAndFilesAreReplacedWhole) {
  TXmlDocument Doc;
  try {
    Doc.LoadFromString("<Root>\n<A></B></Root>");
    FAIL();
  } catch (const EXmlError& E) {
    EXPECT_NE(std::string(E.what()).find("line 2"), std::string::npos) << E.what();
  }
  EXPECT_FALSE(Doc.Root());
  EXPECT_THROW(Doc.LoadFromString(""), EXmlError);
  // What the parser would read on past the root element.
  for (const char* Text : {"<R/><S/>", "<?xml version=\"1.0\"?><R/><?xml version=\"1.0\" encoding=\"latin1\"?>",
                           "<!-- note --><?xml version=\"1.0\"?><R/>"}) {
    EXPECT_THROW(Doc.LoadFromString(Text), EXmlError) << Text;
    EXPECT_FALSE(Doc.Root());
  }

  const auto Dir = std::filesystem::temp_directory_path() / ("vyn_xml_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(Dir);
  const auto File = Dir / "project.xml";
  try {
    Doc.LoadFromFile(File);
    FAIL();
  } catch (const EXmlError& E) {
    EXPECT_NE(std::string(E.what()).find("project.xml"), std::string::npos);
  }

  TXmlDocument Out("Project");
  Out.Root().WriteString("Name", "Täst €");
  Out.SaveToFile(File);
  Out.Root().WriteString("Name", "second");
  Out.SaveToFile(File);  // replaces the first
  std::size_t Files = 0;
  for ([[maybe_unused]] auto& E : std::filesystem::directory_iterator(Dir)) ++Files;
  EXPECT_EQ(Files, 1u);  // no temporary file left behind
  TXmlDocument In;
  In.LoadFromFile(File);
  EXPECT_EQ(In.Root().ReadString("Name"), "second");
  EXPECT_EQ(In.DocumentNode().Nodes(1), In.Root());

  // A file of an older version in Windows-1252.
  {
    std::ofstream F(File, std::ios::binary);
    F << "<?xml version=\"1.0\" encoding=\"windows-1252\"?><R><N>\x80 \xE4</N></R>";
  }
  In.LoadFromFile(File);
  EXPECT_EQ(In.Root().ReadString("N"), "€ ä");
  EXPECT_NE(In.SaveToString().find("UTF-8"), std::string::npos);

  EXPECT_THROW(Out.SaveToFile(Dir / "missing" / "x.xml"), EXmlError);
  std::filesystem::remove_all(Dir);
}

}  // namespace vyn
