/*
 * Helpers for input controls, component panels, file names, and colours and fonts kept as text.
 * The rules for input controls combine visibility, tag, font colour and the kind of calculation
 * into one yes or no. The text conversions come in pairs, so that what one writes the other reads
 * back; the font pair builds on the colour and style pairs and on ExtractSubstr. Reading is
 * lenient: a font item that cannot be read leaves the default in place.
 */
#include "kernel/compbase/kernelutils.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include "kernel/compbase/vyncomp.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn {

// ---- editability of input controls -------------------------------------------------------------

bool InputNumFldControlEnabled(const TNumFld& Fld, const TControlBase& Control) {
  if (Fld.ControllableIfDisabled()) return true;
  // The walk goes from the field up to and including Control, and one disabled step is enough to
  // refuse. If Control is not among the parents, it runs to the topmost one.
  for (const TControlBase* C = &Fld; C; C = C->Parent()) {
    if (!C->Enabled()) return false;
    if (C == &Control) break;
  }
  return true;
}

bool InputControlVisible(const TControlBase& Control) {
  // A tab sheet is judged by its tab alone; its Visible property is not asked.
  const auto* sheet = dynamic_cast<const TTabSheet*>(&Control);
  const bool shown =
      sheet ? sheet->TabVisible() : (Control.Visible() || Control.Tag() == TagCountsAsVisible);
  if (!shown) return false;
  const TControlBase* parent = Control.Parent();
  // The walk ends at a form, whose own visibility does not count.
  if (Control.IsForm() || !parent || parent->IsForm()) return true;
  // A tab sheet as parent ends the walk too: containers above it are not looked at.
  if (const auto* parentSheet = dynamic_cast<const TTabSheet*>(parent))
    return parentSheet->TabVisible();
  // Asking the parent's Visible first means that TagCountsAsVisible helps only the control first
  // asked about. A hidden parent with that tag still hides its children.
  return parent->Visible() && InputControlVisible(*parent);
}

namespace {

// A field's own font colour; a numeric field keeps it apart from its negative-value colour.
TColor InputFontColor(const TControlBase& Control) {
  // The cast is there only to call AsNumFld; nothing is changed through it.
  if (INumFld* f = const_cast<TControlBase&>(Control).AsNumFld()) return f->FontColor();
  return Control.FontColor();
}

}  // namespace

bool InputControlActiveForCfgAndCase(const TControlBase& Control, bool IncludeTag0, bool Active,
                                     bool IsCase, bool CaseInputInConfigs, bool ODInputInDPCases,
                                     TSimulationType SimulationType) {
  // The order of the tests matters. The first two accept a control even when it is hidden or
  // Active is false; all later ones apply only to controls that are visible and active. The font
  // colour serves as data here: it marks a control as design-point or off-design input, so
  // recolouring a control changes when it can be edited.
  const int tag = Control.Tag();
  const TColor color = InputFontColor(Control);
  if (tag == TagAlwaysEditable) return true;
  if (IncludeTag0 && tag == TagOnRequest && color == CaseFontColor(stOD)) return true;
  if ((tag == TagOnRequest && !IncludeTag0) || !InputControlVisible(Control) || !Active ||
      tag == TagNeverEditable)
    return false;
  // Design-point input is locked while working off-design.
  if (color == CaseFontColor(stDP) && CaseFontColor(SimulationType) != color) return false;

  if (IsCase) {
    const int d = CaseTagID(SimulationType);
    // In a case, tags below 10 pass except TagNotInCase, and TagNeverEditable was already refused
    // above. Otherwise the tag must be the one of this simulation type or TagAnyCase. The last two
    // lines add the exceptions: TagConfigAndODCase passes in all but design-point cases, and
    // TagODCaseInput passes in a design-point case only with ODInputInDPCases.
    return (tag != TagNotInCase && tag < 10) || tag == d || tag == TagAnyCase ||
           (tag == TagConfigAndODCase && d != TagDPCaseInput) ||
           (tag == TagODCaseInput && d == TagDPCaseInput && ODInputInDPCases);
  }
  // In a configuration, case input is locked unless CaseInputInConfigs opens whatever got this
  // far.
  return tag < TagFirstCaseInput || tag == TagConfigAndODCase || CaseInputInConfigs;
}

// ---- cloning panels ----------------------------------------------------------------------------

std::unique_ptr<TVyncomp> CloneComponent(const TVyncomp& Component, bool CopyChildren) {
  // Properties are copied one by one, so a property added to TVyncomp is missing from clones until
  // it is added here as well.
  auto clone = std::make_unique<TVyncomp>();
  TVyncomp& c = *clone;
  c.Hint = Component.Hint;
  c.HelpContext = Component.HelpContext;
  c.Left = Component.Left;
  c.Top = Component.Top;
  c.Width = Component.Width;
  c.Height = Component.Height;
  c.Visible = Component.Visible;
  c.Color = Component.Color;
  c.Formclassname = Component.Formclassname;
  c.CompType = Component.CompType;
  c.CalcOrderPriority = Component.CalcOrderPriority;
  c.AllowOnlyOneComp = Component.AllowOnlyOneComp;
  c.ModelConfigType = Component.ModelConfigType;
  c.ModelCompGroup = Component.ModelCompGroup;
  c.NoSaveLE = Component.NoSaveLE;
  c.DeprecatedComp = Component.DeprecatedComp;
  c.NoComponentLabelCreate = Component.NoComponentLabelCreate;
  // What the panel's first paint would record.
  c.Wold = c.Width;
  c.Hold = c.Height;
  if (!CopyChildren) return clone;

  for (const auto& src : Component.Links()) {
    // Links are made anew from the listed properties, whereas pictures below are assigned whole.
    TVynLink& l = c.AddLink(src->Ltype(), src->Left, src->Top);
    l.Width = src->Width;
    l.Height = src->Height;
    l.Visible = src->Visible;
    l.Colors = src->Colors;
    l.SetStation(src->Station());
    l.SetCalcOrderPriority(src->CalcOrderPriority());
  }
  for (const auto& src : Component.Pictures()) {
    TVynPicture& p = c.AddPicture();
    p = *src;
    // The assignment brought the source's name along; the copy must not keep it.
    p.Name.clear();
  }
  for (const auto& src : Component.Labels()) {
    TVynLabel& lab = c.AddLabel();
    AssignLabel(lab, *src);
    lab.Name.clear();
  }
  return clone;
}

// ---- ownership -------------------------------------------------------------------------------

int IndexOfComponent(const TOwnerControl& Owner, const TControlBase* Component) {
  // Compares addresses, not contents; -1 means that Owner does not own the component.
  const auto& Owned = Owner.Components();
  for (std::size_t i = 0; i < Owned.size(); ++i)
    if (Owned[i].get() == Component) return static_cast<int>(i);
  return -1;
}

// ---- files -----------------------------------------------------------------------------------

std::string GetUniqueFileName(const std::string& Prefix, const std::string& FileName,
                              const std::string& Extension, const std::string& Description) {
  // Only the last part of FileName is used, and Prefix is joined as plain text, so a folder needs
  // its closing separator. "out/", "runs/a.txt" and ".bak" give "out/a.txt0.bak" as the first
  // candidate.
  const std::string base = Prefix + std::filesystem::path(FileName).filename().string();
  for (int n = 0; n <= 999; ++n) {
    std::string candidate = base + std::to_string(n) + Extension;
    std::error_code ec;
    // A name we cannot even look at is no candidate either.
    const bool exists = std::filesystem::exists(std::filesystem::path(candidate), ec);
    if (!exists && !ec) return candidate;
  }
  // After 1000 names in use or unreadable the user is told and the result is empty, which callers
  // must check for.
  MessageDlg("Could not create unique filename based on " + FileName + " in " + Prefix + " for " +
                 Description,
             TMsgDlgType::mtError, mbOK, 0);
  return {};
}

// ---- colours ---------------------------------------------------------------------------------

namespace {

// Colours hold red in the lowest byte, as clRed shows. The size of the table must match its
// entries: a spare one would have a null name, which TryStringToColor would compare with.
struct TColorName {
  TColor Color;
  const char* Name;
};

// The top byte keeps system colours apart from plain ones: index 5 gives $FF000005, not the dark
// red $00000005.
constexpr TColor SysColor(unsigned Index) { return static_cast<TColor>(0xFF000000u | Index); }

// The colour names the program has always written into its files.
constexpr std::array<TColorName, 52> ColorNames = {{
    {0x000000, "clBlack"},     {0x000080, "clMaroon"},      {0x008000, "clGreen"},
    {0x008080, "clOlive"},     {0x800000, "clNavy"},        {0x800080, "clPurple"},
    {0x808000, "clTeal"},      {0x808080, "clGray"},        {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},       {0x00FF00, "clLime"},        {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},      {0xFF00FF, "clFuchsia"},     {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},     {0xC0DCC0, "clMoneyGreen"},  {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},     {0xA4A0A0, "clMedGray"},
    {SysColor(0x00), "clScrollBar"},
    {SysColor(0x01), "clBackground"},
    {SysColor(0x02), "clActiveCaption"},
    {SysColor(0x03), "clInactiveCaption"},
    {SysColor(0x04), "clMenu"},
    {SysColor(0x05), "clWindow"},
    {SysColor(0x06), "clWindowFrame"},
    {SysColor(0x07), "clMenuText"},
    {SysColor(0x08), "clWindowText"},
    {SysColor(0x09), "clCaptionText"},
    {SysColor(0x0A), "clActiveBorder"},
    {SysColor(0x0B), "clInactiveBorder"},
    {SysColor(0x0C), "clAppWorkSpace"},
    {SysColor(0x0D), "clHighlight"},
    {SysColor(0x0E), "clHighlightText"},
    {SysColor(0x0F), "clBtnFace"},
    {SysColor(0x10), "clBtnShadow"},
    {SysColor(0x11), "clGrayText"},
    {SysColor(0x12), "clBtnText"},
    {SysColor(0x13), "clInactiveCaptionText"},
    {SysColor(0x14), "clBtnHighlight"},
    {SysColor(0x15), "cl3DDkShadow"},
    {SysColor(0x16), "cl3DLight"},
    {SysColor(0x17), "clInfoText"},
    {SysColor(0x18), "clInfoBk"},
    {SysColor(0x1A), "clHotLight"},
    {SysColor(0x1B), "clGradientActiveCaption"},
    {SysColor(0x1C), "clGradientInactiveCaption"},
    {SysColor(0x1D), "clMenuHighlight"},
    {SysColor(0x1E), "clMenuBar"},
    {0x1FFFFFFF, "clNone"},
    {0x20000000, "clDefault"},
}};

// An integer text: optional sign, decimal or "$"/"0x" hexadecimal,
// in the 32-bit range (hexadecimal up to $FFFFFFFF, taken as its two's complement).
bool TryStrToInt32(std::string_view S, std::int32_t& Value) {
  S = TrimView(S);
  bool negative = false;
  if (!S.empty() && (S.front() == '-' || S.front() == '+')) {
    negative = S.front() == '-';
    S.remove_prefix(1);
  }
  int base = 10;
  if (!S.empty() && S.front() == '$') {
    base = 16;
    S.remove_prefix(1);
  } else if (S.size() > 1 && S[0] == '0' && (S[1] == 'x' || S[1] == 'X')) {
    base = 16;
    S.remove_prefix(2);
  }
  // A sign or a hexadecimal prefix with no digits after it is no number.
  if (S.empty()) return false;
  std::uint64_t v = 0;
  for (char ch : S) {
    int digit;
    if (ch >= '0' && ch <= '9')
      digit = ch - '0';
    else if (base == 16 && ch >= 'a' && ch <= 'f')
      digit = ch - 'a' + 10;
    else if (base == 16 && ch >= 'A' && ch <= 'F')
      digit = ch - 'A' + 10;
    else
      return false;
    v = v * base + digit;
    // Checking after every digit keeps v small enough that the next step cannot overflow 64 bits,
    // however long the text is.
    if (v > 0xFFFFFFFFull) return false;
  }
  // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
  if (base == 10 && v > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return false;
  const auto u = static_cast<std::uint32_t>(v);
  // Negating as unsigned avoids signed overflow for -2147483648. "$FFFFFFFF" gives -1, and so does
  // "-$1".
  Value = static_cast<std::int32_t>(negative ? 0u - u : u);
  return true;
}

}  // namespace

std::string ColorToString(TColor Color) {
  for (const TColorName& c : ColorNames)
    if (c.Color == Color) return c.Name;
  char buf[16];
  // A colour without a name becomes eight hexadecimal digits, as in "$00123456", which
  // TryStringToColor reads back.
  std::snprintf(buf, sizeof buf, "$%.8X", static_cast<unsigned>(Color));
  return buf;
}

bool TryStringToColor(std::string_view S, TColor& Color) {
  S = TrimView(S);
  // Names are tried before numbers; Color stays untouched when neither fits.
  for (const TColorName& c : ColorNames)
    if (SameText(S, c.Name)) {
      Color = c.Color;
      return true;
    }
  std::int32_t v;
  if (!TryStrToInt32(S, v)) return false;
  Color = v;
  return true;
}

// ---- fonts -----------------------------------------------------------------------------------

std::string FontStylesToString(TFontStyles Styles) {
  std::string r;
  if (Styles & FontStyleSet(fsBold)) r += 'B';
  if (Styles & FontStyleSet(fsItalic)) r += 'I';
  if (Styles & FontStyleSet(fsUnderline)) r += 'U';
  if (Styles & FontStyleSet(fsStrikeOut)) r += 'S';
  return r;
}

TFontStyles StringToFontStyles(std::string_view S) {
  TFontStyles r = 0;
  for (char ch : S) {
    // Order, repeats and letter case do not matter, and unknown letters are skipped. The cast is
    // needed because toupper is undefined for negative char values.
    switch (std::toupper(static_cast<unsigned char>(ch))) {
      case 'B': r |= FontStyleSet(fsBold); break;
      case 'I': r |= FontStyleSet(fsItalic); break;
      case 'U': r |= FontStyleSet(fsUnderline); break;
      case 'S': r |= FontStyleSet(fsStrikeOut); break;
      default: break;
    }
  }
  return r;
}

std::string FontToString(const TFont& Font) {
  // The order of the items is the file format and must match the reading order in StringToFont.
  // The name must hold no comma or semicolon, since reading splits there.
  return Font.Name + "," + std::to_string(Font.Size) + "," + FontStylesToString(Font.Style) + "," +
         std::to_string(Font.Pitch) + "," + ColorToString(Font.Color) + "," +
         std::to_string(Font.Charset);
}

TFont StringToFont(std::string_view S) {
  TFont f;
  constexpr std::string_view delimiters = ",;";
  int pos = 1;
  // Each call takes the next item and moves pos on; pos beyond length means the text has ended, so
  // shorter texts leave the remaining items at their defaults. "Arial,12" moves pos from 1 to 7 to
  // 9 and stops after the size.
  const auto next = [&]() { return Trim(ExtractSubstr(S, pos, delimiters)); };
  const auto readInt = [](const std::string& Item, int& Target) {
    std::int32_t v;
    if (TryStrToInt32(Item, v)) Target = v;
  };
  const int length = static_cast<int>(S.size());
  if (pos <= length) {
    const std::string name = next();
    if (!name.empty()) f.Name = name;
  }
  if (pos <= length) readInt(next(), f.Size);
  // Unlike the other items, an empty style item is taken as it is and clears all styles.
  if (pos <= length) f.Style = StringToFontStyles(next());
  if (pos <= length) readInt(next(), f.Pitch);
  if (pos <= length) {
    TColor c;
    if (TryStringToColor(next(), c)) f.Color = c;
  }
  if (pos <= length) readInt(next(), f.Charset);
  return f;
}

std::string ExtractSubstr(std::string_view Values, int& Pos, std::string_view Delimiters) {
  // Pos counts from 1, and anything lower is taken as the start.
  if (Pos < 1) Pos = 1;
  const std::size_t start = static_cast<std::size_t>(Pos) - 1;
  if (start >= Values.size()) {
    Pos = static_cast<int>(Values.size()) + 1;
    return {};
  }
  std::size_t end = Values.find_first_of(Delimiters, start);
  if (end == std::string_view::npos) end = Values.size();
  // In "A,,B" Pos goes from 1 to 3 to 4, the second call returning an empty item. An empty result
  // alone therefore does not mean the end; Pos beyond the length does.
  Pos = static_cast<int>(end) + (end < Values.size() ? 2 : 1);  // past the delimiter or the end
  return std::string(Values.substr(start, end - start));
}

}  // namespace vyn
