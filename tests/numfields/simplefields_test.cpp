#include "numfields/simplefields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "numfields/fieldregistry.h"
#include "support/numtext.h"

namespace vyn {

namespace {

// One field of each class with a value other than its default, and a check that a fresh field of
// the same class (with the same entries) holds that value.
struct TFieldCase {
  const char* Name;
  std::function<std::unique_ptr<TFieldBase>(bool WithValue)> Make;
  std::function<void(TFieldBase&)> Check;
};

std::vector<TFieldCase> FieldCases() {
  const std::vector<std::string> Items{"Alpha", "Beta", "Gamma"};
  return {
      {"TStringFld",
       [](bool V) {
         auto F = std::make_unique<TStringFld>("Str");
         if (V) F->SetText("Tr\xC3\xA4ger <&> \"x\"");
         return F;
       },
       [](TFieldBase& F) { EXPECT_EQ(static_cast<TStringFld&>(F).Text(), "Tr\xC3\xA4ger <&> \"x\""); }},
      {"TMemoFld",
       [](bool V) {
         auto F = std::make_unique<TMemoFld>("Memo");
         if (V) F->SetLines({"first line", "", "third \xE2\x82\xAC"});
         return F;
       },
       [](TFieldBase& F) {
         EXPECT_EQ(static_cast<TMemoFld&>(F).Lines(), (std::vector<std::string>{"first line", "", "third \xE2\x82\xAC"}));
       }},
      {"TCheckFld",
       [](bool V) {
         auto F = std::make_unique<TCheckFld>("Chk");
         if (V) F->SetChecked(true);
         return F;
       },
       [](TFieldBase& F) { EXPECT_TRUE(static_cast<TCheckFld&>(F).Checked()); }},
      {"TRadioBtnFld",
       [](bool V) {
         auto F = std::make_unique<TRadioBtnFld>("Rb");
         if (V) F->SetChecked(true);
         return F;
       },
       [](TFieldBase& F) { EXPECT_TRUE(static_cast<TRadioBtnFld&>(F).Checked()); }},
      {"TRadioGrpFld",
       [Items](bool V) {
         auto F = std::make_unique<TRadioGrpFld>("Rg");
         F->SetItems(Items);
         F->SetItemIndex(V ? 2 : 0);
         return F;
       },
       [](TFieldBase& F) { EXPECT_EQ(static_cast<TRadioGrpFld&>(F).ItemIndex(), 2); }},
      {"TCheckListBoxFld",
       [Items](bool V) {
         auto F = std::make_unique<TCheckListBoxFld>("Cl");
         F->SetItems(Items);
         if (V) {
           F->SetState(0, TCheckBoxState::cbChecked);
           F->SetState(2, TCheckBoxState::cbGrayed);
         }
         return F;
       },
       [](TFieldBase& F) {
         auto& C = static_cast<TCheckListBoxFld&>(F);
         EXPECT_EQ(C.State(0), TCheckBoxState::cbChecked);
         EXPECT_EQ(C.State(1), TCheckBoxState::cbUnchecked);
         EXPECT_EQ(C.State(2), TCheckBoxState::cbGrayed);
       }},
      {"TComboBoxFld",
       [Items](bool V) {
         auto F = std::make_unique<TComboBoxFld>("Cb");
         F->SetItems(Items);
         if (V) F->SetText("typed by hand");
         else F->SetItemIndex(1);
         return F;
       },
       [](TFieldBase& F) {
         auto& C = static_cast<TComboBoxFld&>(F);
         EXPECT_EQ(C.Text(), "typed by hand");
         EXPECT_EQ(C.SavedText(), "typed by hand");
         EXPECT_EQ(C.ItemIndex(), -1);
       }},
      {"TComboBoxFld empty text",
       [Items](bool V) {
         auto F = std::make_unique<TComboBoxFld>("Cb");
         F->SetItems(Items);
         F->SetItemIndex(V ? -1 : 1);
         return F;
       },
       [](TFieldBase& F) {
         auto& C = static_cast<TComboBoxFld&>(F);
         EXPECT_EQ(C.Text(), "");
         EXPECT_EQ(C.ItemIndex(), -1);
       }},
      {"TDateTimePickerFld",
       [](bool V) {
         auto F = std::make_unique<TDateTimePickerFld>("Dt");
         if (V) F->SetDateTime(EncodeDateTime(2021, 3, 4, 5, 6, 7, 89));
         return F;
       },
       [](TFieldBase& F) {
         EXPECT_NEAR(static_cast<TDateTimePickerFld&>(F).DateTime(), EncodeDateTime(2021, 3, 4, 5, 6, 7, 89), 1e-9);
       }},
  };
}

}  // namespace

TEST(SimpleFields, XmlRoundTripOfEveryClass) {
  for (const TFieldCase& C : FieldCases()) {
    SCOPED_TRACE(C.Name);
    auto Source = C.Make(true);
    Source->SetStreamReadVisibleandEnabled(true);
    Source->SetEnabled(false);
    TXmlDocument Doc("CompForm");
    TXmlNode El = Doc.Root().NodeNew("INumFld");
    Source->WriteToXML(El);
    EXPECT_FALSE(Source->XmlValueChanged(El));

    // Through a file's text, so that escaping and line breaks are part of the trip.
    TXmlDocument Again;
    Again.LoadFromString(Doc.SaveToString());
    auto Target = C.Make(false);
    Target->SetStreamReadVisibleandEnabled(true);
    Target->SetChangedAfterOK(true);
    bool AfterRead = false;
    Target->OnAfterRead = [&](TControlBase*) { AfterRead = true; };
    Target->ReadFromXML(Again.Root().NodeByName("INumFld"));
    C.Check(*Target);
    EXPECT_FALSE(Target->Enabled());
    EXPECT_FALSE(Target->ChangedAfterOK());
    EXPECT_TRUE(AfterRead);
    EXPECT_EQ(Target->GetValueText(), Source->GetValueText());
    EXPECT_FALSE(Target->XmlValueChanged(Again.Root().NodeByName("INumFld")));
  }
}

TEST(SimpleFields, LegacyStreamRoundTripOfEveryClass) {
  for (const TFieldCase& C : FieldCases()) {
    SCOPED_TRACE(C.Name);
    auto Source = C.Make(true);
    Source->SetVisible(false);
    std::stringstream S;
    TWriter W(S);
    Source->WritetoStream(W);
    W.WriteString("next");  // what follows must be read in step

    auto Target = C.Make(false);
    Target->SetStreamReadVisibleandEnabled(true);
    TReader R(S);
    Target->ReadfromStream(R);
    C.Check(*Target);
    EXPECT_FALSE(Target->HasChanged());  // the stream read takes the copy value
    if (C.Name != std::string("TMemoFld")) {
      EXPECT_FALSE(Target->Visible());
    }
    EXPECT_EQ(R.ReadString(), "next");

    // Skipping reads exactly the same part.
    std::stringstream S2(S.str());
    TReader R2(S2);
    C.Make(false)->SkipfromStream(R2);
    EXPECT_EQ(R2.ReadString(), "next");
  }
}

namespace {

// The lines of a memo read back from the project XML it writes; Stored gets the document read.
std::vector<std::string> LinesThroughXml(TMemoFld& Memo, TXmlDocument& Stored) {
  TXmlDocument Doc("CompForm");
  Memo.WriteToXML(Doc.Root().NodeNew("INumFld"));
  Stored.LoadFromString(Doc.SaveToString());
  TMemoFld Back("Notes");
  Back.ReadFromXML(Stored.Root().NodeByName("INumFld"));
  return Back.Lines();
}

}  // namespace

// A memo's lines come back as they were through its text and through a project's XML, an empty
// last line (a line break typed at the end of the notes) included.
TEST(SimpleFields, MemoLinesComeBackWithEmptyLinesAtTheEnd) {
  const std::vector<std::vector<std::string>> Cases = {
      {}, {""}, {"", ""}, {"notes", ""}, {"notes", "", ""}, {"", "notes"}, {"a", "", "b"}};
  for (const auto& Lines : Cases) {
    SCOPED_TRACE(::testing::PrintToString(Lines));
    TMemoFld Memo("Notes");
    Memo.SetLines(Lines);
    TMemoFld FromText("Notes");
    FromText.SetText(Memo.Text());
    EXPECT_EQ(FromText.Lines(), Lines);

    TXmlDocument Again;
    EXPECT_EQ(LinesThroughXml(Memo, Again), Lines);
    EXPECT_FALSE(Memo.XmlValueChanged(Again.Root().NodeByName("INumFld")));
  }
}

// A model stream stores each line as a string of any characters: a line with line breaks in it
// is split at once as its text would be read, so a save gives what the next read keeps (a break
// at a line's end had been lost at the second save). A NUL, which no project can hold, is no part
// of a line: a last line of one NUL is an empty last line, kept through the project's XML (it had
// been written as a break at the end, which the next read dropped).
TEST(SimpleFields, MemoLinesWithBreaksReadAsTheirText) {
  const std::string Nul(1, '\0');
  const struct {
    std::vector<std::string> In, Lines;
  } Cases[] = {
      {{"first", "second\n"}, {"first", "second"}},
      {{"a\r\nb", "c"}, {"a", "b", "c"}},
      {{"x", "abc\n", "y"}, {"x", "abc", "", "y"}},
      {{"line\r"}, {"line"}},
      {{"First line", Nul}, {"First line", ""}},
      {{"a" + Nul + "b", Nul + "\n" + Nul, "c"}, {"ab", "", "", "c"}},
      // A line break as a project stores it breaks the line at once, not at the second save.
      {{"a&#13;&#10;b", "c"}, {"a", "b", "c"}},
      {{"notes&#13;&#10;"}, {"notes"}},
      {{"x", "&#13;&#10;"}, {"x", ""}},
      {{"&#13;&" + Nul + "#10;y"}, {"", "y"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(::testing::PrintToString(C.In));
    TMemoFld Memo("Notes");
    Memo.SetLines(C.In);  // where the stream's lines go in, as every reader's
    EXPECT_EQ(Memo.Lines(), C.Lines);
    TMemoFld Again("Notes");
    Again.SetText(Memo.Text());
    EXPECT_EQ(Again.Lines(), Memo.Lines());
    TXmlDocument Read;
    EXPECT_EQ(LinesThroughXml(Memo, Read), Memo.Lines());
  }
}

TEST(SimpleFields, ComboStreamWithEmptyTextAndWithoutText) {
  TComboBoxFld Cb("Cb");
  Cb.SetItems({"A", "B"});
  std::stringstream S;
  TWriter W(S);
  Cb.WritetoStream(W);  // index -1, empty text, Visible, Enabled
  EXPECT_EQ(S.str(), std::string("\x02\xFF\x12\x00\x00\x00\x00\x09\x09", 9));

  // A stream of an older version: the index and the two Booleans only.
  std::stringstream Old;
  TWriter WO(Old);
  WO.WriteInteger(-1);
  WO.WriteBoolean(true);
  WO.WriteBoolean(true);
  TComboBoxFld T("Cb");
  T.SetItems({"A", "B"});
  T.SetText("kept");
  TReader R(Old);
  T.ReadfromStream(R);
  EXPECT_EQ(T.Text(), "kept");
  EXPECT_EQ(T.SavedText(), "kept");

  // An index that names no entry keeps the former text, which selects the entry it names as a
  // typed text would: written and read again, the field is the same (it read as index 0 then).
  std::stringstream Outside;
  TWriter WX(Outside);
  WX.WriteInteger(7);
  WX.WriteBoolean(true);
  WX.WriteBoolean(true);
  TComboBoxFld X("Cb");
  X.SetItems({"A", "B"});
  X.SetText("A");
  TReader RX(Outside);
  X.ReadfromStream(RX);
  EXPECT_EQ(X.ItemIndex(), 0);
  EXPECT_EQ(X.Text(), "A");
  std::stringstream Once, Twice;
  TWriter W1(Once);
  X.WritetoStream(W1);
  TComboBoxFld Y("Cb");
  Y.SetItems({"A", "B"});
  TReader R1(Once);
  Y.ReadfromStream(R1);
  TWriter W2(Twice);
  Y.WritetoStream(W2);
  EXPECT_EQ(Twice.str(), Once.str());
}

TEST(SimpleFields, ComboXmlWithIndexButNoTextKeepsFormerText) {
  TXmlDocument Doc("F");
  Doc.Root().WriteInteger("ItemIndex", -1);
  TComboBoxFld Cb("Cb");
  Cb.SetItems({"A", "B"});
  Cb.SetText("own text");
  Cb.ReadFromXML(Doc.Root());
  EXPECT_EQ(Cb.Text(), "own text");
  EXPECT_EQ(Cb.SavedText(), "own text");
  EXPECT_EQ(Cb.GetXMLValueText(Doc.Root()), "<no value>");
  // Drop-down: the index agrees, the missing text gives ChangedAfterOK.
  EXPECT_FALSE(Cb.XmlValueChanged(Doc.Root()));
  Cb.SetChangedAfterOK(true);
  EXPECT_TRUE(Cb.XmlValueChanged(Doc.Root()));

  Cb.SetText("other");
  Cb.RevertToSavedText();
  EXPECT_EQ(Cb.Text(), "own text");
  Cb.SetSavedText("B");
  Cb.RevertToSavedText();
  EXPECT_EQ(Cb.ItemIndex(), 1);
}

// An earlier version stored a choice whose text had not changed by its index alone: the
// schedules' component boxes of its turboprop's cases (index 4, the power turbine's place in the
// list as it then stood, unsorted). The text held before the read (the reference model's) names
// the choice and the index follows it; an index kept beside another entry's text was written so,
// and the next read took the text and changed the choice.
TEST(SimpleFields, ComboStoredByIndexAloneWritesWhatItRead) {
  TXmlDocument File;
  {
    std::ifstream In(std::string(VYN_SOURCE_DIR) +
                         "/tests/app/data/examples-00af725/turboprop_map.xml",
                     std::ios::binary);
    std::stringstream Text;
    Text << In.rdbuf();
    File.LoadFromString(Text.str());
  }
  std::vector<TXmlNode> IndexAlone;
  std::function<void(const TXmlNode&)> Find = [&](const TXmlNode& N) {
    for (const TXmlNode& E : N.Elements()) {
      if (E.AttributeByName("ClassName") == "TComboBoxFld" && E.NodeByName("ItemIndex") &&
          !E.NodeByName("Text"))
        IndexAlone.push_back(E);
      Find(E);
    }
  };
  Find(File.Root());
  ASSERT_EQ(IndexAlone.size(), 4u);
  // The components of that turboprop, sorted as the list is filled now.
  const std::vector<std::string> Names = {"Combustor", "Compressor", "FuelCtrl",
                                          "HPTurbine", "Inlet",      "Nozzle",
                                          "PTspeed",   "PowerTurbine", "Propeller"};
  struct TCase {
    const char* What;
    TComboBoxStyle Style;
    const char* Before;  // the text held before the read
    const char* Choice;  // the text after it
  } Cases[] = {
      {"the reference model's entry", TComboBoxStyle::csDropDown, "PowerTurbine", "PowerTurbine"},
      {"a typed text", TComboBoxStyle::csDropDown, "typed", "typed"},
      {"no text: the index is all there is", TComboBoxStyle::csDropDown, "", "Inlet"},
      {"a list's entry", TComboBoxStyle::csDropDownList, "PowerTurbine", "PowerTurbine"},
      {"a list: a text that is no entry", TComboBoxStyle::csDropDownList, "typed", "Inlet"},
  };
  for (const TXmlNode& Stored : IndexAlone) {
    for (const TCase& C : Cases) {
      SCOPED_TRACE(C.What);
      auto Combo = [&](const std::string& Text) {
        auto F = std::make_unique<TComboBoxFld>("SchedCompSelectComboBoxFld");
        F->SetStyle(C.Style);
        F->SetItems(Names);
        F->SetText(Text);
        return F;
      };
      auto F = Combo(C.Before);
      F->ReadFromXML(Stored);
      EXPECT_EQ(F->Text(), C.Choice);
      const auto At = std::find(Names.begin(), Names.end(), C.Choice);
      EXPECT_EQ(F->ItemIndex(), At == Names.end() ? -1 : int(At - Names.begin()));
      // Saved, read into a form that held nothing, and saved again: the same choice.
      TXmlDocument Once("INumFld"), Twice("INumFld");
      F->WriteToXML(Once.Root());
      auto Again = Combo("");
      Again->ReadFromXML(Once.Root());
      Again->WriteToXML(Twice.Root());
      EXPECT_EQ(Twice.SaveToString(), Once.SaveToString());
      EXPECT_EQ(Again->Text(), C.Choice);
    }
  }
}

TEST(SimpleFields, ChangeEventSeesOldValueAndEnforceIsOneShot) {
  TXmlDocument Doc("F");
  TXmlNode El = Doc.Root().NodeNew("INumFld");
  TStringFld F("Name");
  F.SetText("old");
  F.WriteToXML(El);

  std::vector<std::string> Seen;
  F.AssignXmlWriteValueChanged([&](TControlBase* Sender, TXmlNode Node) {
    EXPECT_EQ(Sender, &F);
    Seen.push_back(Node.ReadString("Value"));
  });
  F.WriteToXML(El);  // unchanged: no event
  EXPECT_TRUE(Seen.empty());
  F.SetText("new");
  F.WriteToXML(El);
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0], "old");  // the element still held the stored value
  EXPECT_EQ(El.ReadString("Value"), "new");

  F.SetEnforceXMLchanged(true);
  F.WriteToXML(El);  // nothing changed, but enforced
  EXPECT_EQ(Seen.size(), 2u);
  EXPECT_FALSE(F.EnforceXMLchanged());
  F.WriteToXML(El);
  EXPECT_EQ(Seen.size(), 2u);

  int AfterWrite = 0;
  F.OnAfterXMLWrite = [&](TControlBase*, TXmlNode Node) {
    EXPECT_EQ(Node, El);
    ++AfterWrite;
  };
  F.WriteToXML(El);
  EXPECT_EQ(AfterWrite, 1);
  EXPECT_EQ(El.ElementCount(), 1);  // overwritten in place, not appended
}

TEST(SimpleFields, CheckListMatchesEntriesByCaption) {
  TCheckListBoxFld Src("Cl");
  Src.SetItems({"N1", "N2", "Tt"});
  Src.SetChecked(1, true);
  TXmlDocument Doc("F");
  TXmlNode El = Doc.Root().NodeNew("INumFld");
  Src.WriteToXML(El);
  EXPECT_TRUE(El.HasAttribute("NoMSND"));
  EXPECT_EQ(El.WriteToString(), "<INumFld NoMSND=\"\"><Items><Item Caption=\"N1\">cbUnchecked</Item>"
                                "<Item Caption=\"N2\">cbChecked</Item><Item Caption=\"Tt\">cbUnchecked</Item></Items></INumFld>");
  EXPECT_EQ(Src.GetXMLValueText(El), "N2");

  // Entries in another order find their own items; an entry without item keeps its state.
  TCheckListBoxFld Dst("Cl");
  Dst.SetItems({"Tt", "N2", "Extra"});
  Dst.SetChecked(2, true);
  Dst.ReadFromXML(El);
  EXPECT_FALSE(Dst.Checked(0));
  EXPECT_TRUE(Dst.Checked(1));
  EXPECT_TRUE(Dst.Checked(2));
  EXPECT_FALSE(Dst.XmlValueChanged(El));  // "Extra" passed over without ChangedAfterOK
  Dst.SetChangedAfterOK(true);
  EXPECT_TRUE(Dst.XmlValueChanged(El));

  // Other captions: nothing read; a different count of stored items is a change.
  TCheckListBoxFld Other("Cl");
  Other.SetItems({"X", "Y"});
  Other.SetChecked(0, true);
  Other.ReadFromXML(El);
  EXPECT_TRUE(Other.Checked(0));
  EXPECT_TRUE(Other.XmlValueChanged(El));

  // Writing again empties and refills the items.
  Src.SetItems({"N1"});
  Src.WriteToXML(El);
  EXPECT_EQ(El.NodeByName("Items").ElementCount(), 1);

  // Legacy stream: more stored states than entries are read and dropped.
  std::stringstream S;
  TWriter W(S);
  W.WriteInteger(3);
  W.WriteInteger(1);
  W.WriteInteger(2);
  W.WriteInteger(1);
  W.WriteBoolean(true);
  W.WriteBoolean(true);
  W.WriteString("after");
  TCheckListBoxFld Two("Cl");
  Two.SetItems({"a", "b"});
  TReader R(S);
  Two.ReadfromStream(R);
  EXPECT_EQ(Two.State(0), TCheckBoxState::cbChecked);
  EXPECT_EQ(Two.State(1), TCheckBoxState::cbGrayed);
  EXPECT_EQ(R.ReadString(), "after");
}

TEST(SimpleFields, CopyFormCreateAndDisplayRules) {
  // A grayed check box returns to grayed on Cancel; files keep only checked or not.
  TCheckFld Chk("Chk");
  Chk.SetAllowGrayed(true);
  Chk.SetState(TCheckBoxState::cbGrayed);
  Chk.SetCopyValue();
  Chk.SetChecked(true);
  EXPECT_TRUE(Chk.HasChanged());
  Chk.RestoreCopyValue();
  EXPECT_EQ(Chk.State(), TCheckBoxState::cbGrayed);
  TXmlDocument Doc("F");
  Chk.WriteToXML(Doc.Root());
  TCheckFld Back("Chk");
  Back.SetChecked(true);
  Back.ReadFromXML(Doc.Root());
  EXPECT_EQ(Back.State(), TCheckBoxState::cbUnchecked);

  // OK marks a change; the memo forgets its copy afterwards.
  TMemoFld Memo("Memo");
  Memo.SetCopyValue();
  Memo.SetText(std::string(121, 'x'));
  EXPECT_EQ(Memo.GetValueText(), std::string(120, 'x') + "...");
  EXPECT_TRUE(Memo.OkChanges());
  EXPECT_TRUE(Memo.ChangedAfterOK());
  Memo.SetText("a\r\nb\n");
  EXPECT_EQ(Memo.Lines(), (std::vector<std::string>{"a", "b"}));
  Memo.SetFormCreateVal();
  Memo.SetText("changed");
  Memo.ResetToFormCreateVal();
  EXPECT_EQ(Memo.Text(), "a\r\nb");

  // Combo reset: text first, then a drop-down list selects the designed index.
  TComboBoxFld Cb("Cb");
  Cb.SetItems({"A", "B", "C"});
  Cb.SetStyle(TComboBoxStyle::csDropDownList);
  Cb.SetItemIndex(2);
  Cb.SetFormCreateVal();
  Cb.SetItemIndex(0);
  Cb.ResetToFormCreateVal();
  EXPECT_EQ(Cb.ItemIndex(), 2);
  EXPECT_EQ(Cb.GetValueText(), "C");
  Cb.SetItemIndex(7);  // outside the list: nothing selected
  EXPECT_EQ(Cb.ItemIndex(), -1);
  EXPECT_EQ(Cb.GetValueText(), "");

  TRadioGrpFld Rg("Rg");
  Rg.SetItems({"one", "two"});
  Rg.SetItemIndex(5);
  EXPECT_EQ(Rg.ItemIndex(), 1);
  TXmlDocument D2("F");
  D2.Root().WriteInteger("ItemIndex", 4);
  EXPECT_EQ(Rg.GetXMLValueText(D2.Root()), "<no value>");
  EXPECT_TRUE(Rg.XmlValueChanged(D2.Root()));

  std::vector<std::string> Many(30, "entry");
  EXPECT_EQ(JoinDisplayTexts({"a", "b"}), "a; b");
  std::string Joined = JoinDisplayTexts(Many);
  EXPECT_EQ(Joined.substr(Joined.size() - 3), "...");
  EXPECT_LE(Joined.size(), 130u);

  TDateTimePickerFld Dt("Dt");
  Dt.SetDateTime(36526.0);
  Dt.SetCopyValue();
  Dt.SetDateTime(36526.0 + 1e-15);
  EXPECT_FALSE(Dt.HasChanged());
  Dt.SetDateTime(36526.5);
  EXPECT_TRUE(Dt.HasChanged());
  // Short date and long time of the program-wide settings.
  EXPECT_EQ(Dt.GetValueText(), "1/1/2000 12:00:00 PM");
  const TFormatSettings Saved = FormatSettings();
  FormatSettings().ShortDateFormat = "dd.mm.yyyy";
  FormatSettings().LongTimeFormat = "hh:nn:ss";
  Dt.SetDateTime(36526.0 + 13.5 / 24);
  EXPECT_EQ(Dt.GetValueText(), "01.01.2000 13:30:00");
  FormatSettings() = Saved;
}

TEST(SimpleFields, IdentityEventsAndAssignment) {
  TCheckFld Chk("CheckFld1");
  EXPECT_EQ(Chk.GetIDstring(), "CheckFld1");
  Chk.SetCaption("Use map");
  EXPECT_EQ(Chk.GetIDstring(), "Use map");
  Chk.SetCustomIDstring("Map switch");
  EXPECT_EQ(Chk.GetIDstring(), "Map switch");
  TStringFld Str("StringFld1");
  Str.SetCaption("Ignored");
  EXPECT_EQ(Str.GetIDstring(), "StringFld1");
  EXPECT_FALSE(Str.GetReadOnly());
  Str.SetReadOnly(true);
  EXPECT_TRUE(Str.GetReadOnly());
  Chk.SetEnabled(false);
  EXPECT_TRUE(Chk.GetReadOnly());

  // The platform's events fire for reads too, so form handlers follow stored values.
  int Clicks = 0;
  Chk.OnClick = [&](TControlBase*) { ++Clicks; };
  TXmlDocument Doc("F");
  Doc.Root().WriteBool("Value", true);
  Chk.ReadFromXML(Doc.Root());
  EXPECT_EQ(Clicks, 1);
  Chk.ReadFromXML(Doc.Root());
  EXPECT_EQ(Clicks, 1);

  TStringFld Other("S2");
  Other.SetText("copied");
  Str.Assign(Other);
  EXPECT_EQ(Str.Text(), "copied");
  EXPECT_THROW(Str.Assign(Chk), EConvertError);
  TMemoFld Memo("M");
  Memo.Assign(Chk);  // a memo ignores other sources
  TRadioGrpFld A("A"), B("B");
  A.SetItems({"x", "y", "z"});
  A.SetItemIndex(2);
  B.SetItems({"x"});
  B.Assign(A);
  EXPECT_EQ(B.ItemIndex(), 0);
  TRadioGrpFld Empty("E");
  Empty.Assign(A);
  EXPECT_EQ(Empty.ItemIndex(), -1);
}

TEST(FieldRegistry, NamesResolveWithoutCaseAndKeepTheirSpelling) {
  TFieldClassRegistry& R = FieldClassRegistry();
  for (const char* Name : {"TStringFld", "TMemoFld", "TCheckFld", "TRadioBtnFld", "TRadioGrpFld",
                           "TCheckListBoxFld", "TComboBoxFld", "TDateTimePickerFld"}) {
    std::unique_ptr<TControlBase> C = R.Create(Name);
    ASSERT_TRUE(C) << Name;
    EXPECT_EQ(C->ClassName(), Name);
    EXPECT_NE(C->AsNumFld(), nullptr);
  }
  EXPECT_EQ(R.RegisteredName("tcomboboxfld"), "TComboBoxFld");
  EXPECT_EQ(R.Create("TCOMBOBOXFLD")->ClassName(), "TComboBoxFld");
  EXPECT_FALSE(R.Create("TUnknownFld"));
  // The field form class is registered too; it is no field.
  EXPECT_EQ(R.RegisteredName("tfieldform"), "TFieldForm");
  std::unique_ptr<TControlBase> Form = R.Create("TFieldForm");
  ASSERT_TRUE(Form);
  EXPECT_EQ(Form->ClassName(), "TFieldForm");
  EXPECT_TRUE(Form->IsForm());
  EXPECT_EQ(Form->AsNumFld(), nullptr);
}

TEST(SimpleFields, AStoredValueThatDoesNotReadCountsAsChanged) {
  // A damaged file, or a child case's element compared before it was ever read, may hold any text
  // where a Boolean, an index or a date belongs: the comparison before a save says "changed"
  // (so the value is written again) instead of stopping the save.
  const std::vector<std::string> Items{"Alpha", "Beta", "Gamma"};
  struct TKind {
    const char* Name;
    const char* Child;  // the value child the text goes into
    std::function<std::unique_ptr<TFieldBase>()> Make;
  } Kinds[] = {
      {"TCheckFld", "Value", [] { return std::make_unique<TCheckFld>("Chk"); }},
      {"TRadioBtnFld", "Value", [] { return std::make_unique<TRadioBtnFld>("Rb"); }},
      {"TRadioGrpFld", "ItemIndex",
       [&] {
         auto F = std::make_unique<TRadioGrpFld>("Rg");
         F->SetItems(Items);
         return F;
       }},
      {"TComboBoxFld", "ItemIndex",
       [&] {
         auto F = std::make_unique<TComboBoxFld>("Cb");
         F->SetItems(Items);
         F->SetItemIndex(1);
         return F;
       }},
      {"TComboBoxFld drop-down list", "ItemIndex",
       [&] {
         auto F = std::make_unique<TComboBoxFld>("Cb");
         F->SetStyle(TComboBoxStyle::csDropDownList);
         F->SetItems(Items);
         F->SetItemIndex(1);
         return F;
       }},
      {"TDateTimePickerFld", "Value", [] { return std::make_unique<TDateTimePickerFld>("Dt"); }},
  };
  const char* Texts[] = {"maybe", "", "  ", "1x", "99999999999999999999999", "2021-13-40", "\xC3\xA4"};
  for (const TKind& K : Kinds)
    for (const char* T : Texts) {
      SCOPED_TRACE(std::string(K.Name) + " with \"" + T + "\"");
      auto F = K.Make();
      TXmlDocument Doc("CompForm");
      TXmlNode El = Doc.Root().NodeNew("INumFld");
      F->WriteToXML(El);
      // The combo's text as stored is its own: only the index fails to read.
      El.NodeByName(K.Child).SetValue(T);
      bool Changed = false;
      EXPECT_NO_THROW(Changed = F->XmlValueChanged(El));
      EXPECT_TRUE(Changed);
      EXPECT_NO_THROW((void)F->GetXMLValueText(El));
      // The save that follows writes the present value over the damaged one, and says so first.
      int Told = 0;
      F->OnXmlWriteValueChanged = [&](TControlBase*, TXmlNode) { ++Told; };
      EXPECT_NO_THROW(F->WriteToXML(El));
      EXPECT_EQ(Told, 1);
      EXPECT_FALSE(F->XmlValueChanged(El));
    }
}

}  // namespace vyn
