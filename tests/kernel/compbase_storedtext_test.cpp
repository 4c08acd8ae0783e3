// A component form whose stored calculation number gives no value: the form is still named (its
// number counts as none), and the model's numbering replaces the stored text.
#include <gtest/gtest.h>

#include <string>

#include "kernel/compbase/vyncompform.h"
#include "support/messages.h"

namespace vyn {

TEST(CompformStoredText, CalcNumberWithoutValueNamesFormAsNumberNone) {
  TScopedHeadlessMessages Msgs;
  for (const char* Stored : {"<no map loaded>", "FALSE", "1E300*10", "2*(3"}) {
    SCOPED_TRACE(Stored);
    TVyncompform F(nullptr);
    F.FormCreate();
    // As the model's forms do: every field takes expressions of the model's constants (none here).
    F.Nr().OnExprCheckVariable = [](TCustomParser*, const std::string&, bool&, bool&) {};
    F.CompName().SetText("Fan");
    F.Nr().SetValue(3);
    TXmlDocument Doc("CompForm");
    F.WriteToXML(Doc.Root());
    Doc.Root().NodeByAttributeValue("INumFld", "ID", "Nr").WriteString("Value", Stored);
    Msgs->Clear();
    ASSERT_TRUE(F.ReadFromXML(Doc.Root(), true));
    EXPECT_EQ(F.Nr().Text(), Stored);
    EXPECT_EQ(F.CalcNr(), 0);
    EXPECT_EQ(F.IDstr(), "Nr. 0 Component: Fan");
    // The model numbers the component again, also with the number the text hid.
    F.Nr().SetValue(3);
    EXPECT_EQ(F.Nr().Text(), "3");
    EXPECT_EQ(F.CalcNr(), 3);
  }
}

}  // namespace vyn
