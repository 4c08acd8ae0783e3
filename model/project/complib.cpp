/*
 * Keeps one ordered list of template panels, standard ones ahead of library ones, plus a separate
 * line link panel, and makes new model components by copying them. Placing a component looks up
 * its template by form class, clones it, creates its form and hands the copy to the model; a line
 * link skips the lookup and the form. Captions and default names come from a trial placement in a
 * temporary model, remembered per class. The shared palette fills itself from the catalogue on
 * first use.
 */
#include "model/project/complib.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "kernel/compbase/kernelutils.h"
#include "model/modelform.h"
#include "model/project/compcatalogue.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn {

std::unique_ptr<TVyncomp> NewLineLinkPanel() {
  auto P = std::make_unique<TVyncomp>();
  P->CompType = ctLineLink;
  P->Width = 50;
  P->Height = 10;
  P->Wold = P->Width;
  P->Hold = P->Height;
  P->AddLink(ltLine, 0, 0);
  P->AddLink(ltLine, 40, 0);
  return P;
}

TComponentPalette::TComponentPalette() : FLineLink(NewLineLinkPanel()) {}

TComponentPalette::~TComponentPalette() = default;

const TVyncomp& TComponentPalette::AddPanel(std::unique_ptr<TVyncomp> Panel,
                                            std::string_view Library) {
  if (!Panel || Panel->Formclassname.empty())
    throw std::invalid_argument("A palette panel needs a form class name");
  // The replacement keeps the old panel's position, so search order does not change. The old panel
  // is destroyed here, and references to it handed out earlier die with it.
  for (TItem& I : FPanels)
    if (I.Library == Library && SameText(I.Panel->Formclassname, Panel->Formclassname)) {
      I.Panel = std::move(Panel);
      return *I.Panel;
    }
  // The standard palette is searched first: its panels stay ahead of every library's.
  auto Pos = FPanels.end();
  // With standard A and library panel B in the list, a new standard C goes in before B, giving A,
  // C, B. Without library panels this is the end of the list.
  if (Library.empty())
    Pos = std::find_if(FPanels.begin(), FPanels.end(),
                       [](const TItem& I) { return !I.Library.empty(); });
  // Inserting may move the items but not the panels they point to, so references to other panels
  // stay valid.
  Pos = FPanels.insert(Pos, TItem{std::string(Library), std::move(Panel)});
  return *Pos->Panel;
}

// Library names match exactly, unlike form class names; an empty name matches the standard panels.
// The line link panel stays as it is.
void TComponentPalette::RemoveLibrary(std::string_view Library) {
  std::erase_if(FPanels, [&](const TItem& I) { return I.Library == Library; });
}

std::vector<const TVyncomp*> TComponentPalette::GroupPanels(std::string_view Group) const {
  std::vector<const TVyncomp*> R;
  for (const TItem& I : FPanels)
    if (SameText(Trim(I.Panel->ModelCompGroup), Trim(Group))) R.push_back(I.Panel.get());
  return R;
}

const TVyncomp* TComponentPalette::FindPanel(std::string_view FormClassName) const {
  for (const TItem& I : FPanels)
    if (SameText(I.Panel->Formclassname, FormClassName)) return I.Panel.get();
  return nullptr;
}

// Null brings back the built-in panel, so LineLinkPanel can dereference the pointer without a
// check.
void TComponentPalette::SetLineLinkPanel(std::unique_ptr<TVyncomp> Panel) {
  FLineLink = Panel ? std::move(Panel) : NewLineLinkPanel();
}

// The catalogue panels do not return by themselves afterwards, as ComponentPalette fills its
// palette only once.
void TComponentPalette::Clear() {
  FPanels.clear();
  FLineLink = NewLineLinkPanel();
}

TVyncomp& PlacePaletteComponent(TModelform& Model, std::string_view FormClassName,
                                const std::string& Name, int Left, int Top) {
  const TVyncomp* Template = ComponentPalette().FindPanel(FormClassName);
  if (!Template)
    throw std::invalid_argument("No palette panel of class " + std::string(FormClassName));
  std::unique_ptr<TVyncomp> P = CloneComponent(*Template, true);
  P->SetOwner(&Model);  // the form reaches its model from its creation on
  P->Left = Left;
  P->Top = Top;
  // A throw here destroys the copy before the model has taken it over.
  if (!P->CompformCreate())
    throw std::invalid_argument("No form of class " + std::string(FormClassName));
  if (!TrimView(Name).empty()) P->Compform()->SetCompNameText(Name);
  P->Modelcopy = true;
  TVyncomp& Placed = Model.AddComponent(std::move(P));
  // As a drop from the palette: a second component of a class does not share the first's ID.
  Model.AssignUniqueIdentity(*Placed.Compform());
  Placed.CreateCompLab();
  Placed.CreateStationLabs();
  return Placed;
}

namespace {

// What a new form of a palette class shows: its caption and the component's name.
struct TPaletteForm {
  std::string Caption, Name;
};

// Found once per class, by making the form in a model nobody sees (nothing it would say is shown).
const TPaletteForm& PaletteForm(std::string_view FormClassName) {
  // Map entries do not move when others are added, so the returned references stay valid.
  static std::map<std::string, TPaletteForm, std::less<>> Forms;
  static const TPaletteForm None;
  if (FormClassName.empty()) return None;
  // Spellings that differ only in case share one entry.
  const std::string Key = UpperCase(std::string(FormClassName));
  if (auto It = Forms.find(Key); It != Forms.end()) return It->second;
  TPaletteForm Form;
  try {
    TScopedHeadlessMessages Quiet;
    TModelform Scratch;
    const TVyncomp& Placed = PlacePaletteComponent(Scratch, FormClassName, "", 0, 0);
    if (const TVyncompform* F = Placed.Compform()) Form = {F->Caption(), F->CompNameText()};
  } catch (const std::exception&) {
    Form = {};  // no palette panel or no form: the tooltip keeps the hint alone
  }
  return Forms.emplace(Key, std::move(Form)).first->second;
}

}  // namespace

std::string PaletteComponentCaption(std::string_view FormClassName) {
  return PaletteForm(FormClassName).Caption;
}

std::string PaletteComponentName(std::string_view FormClassName) {
  return PaletteForm(FormClassName).Name;
}

TVyncomp& PlaceLineLink(TModelform& Model, const std::string& Name, int Left, int Top, int Width,
                        int Height) {
  std::unique_ptr<TVyncomp> P = CloneComponent(ComponentPalette().LineLinkPanel(), true);
  P->SetName(Name);
  P->Left = Left;
  P->Top = Top;
  P->Width = P->Wold = Width;
  P->Height = P->Hold = Height;
  const auto& Links = P->Links();
  if (Links.size() == 2) {
    // Equal sides count as horizontal. A link 10 wide and 80 high is vertical: a second point 10
    // high goes to 0, 70.
    const bool Vertical = Width < Height;
    Links[1]->Left = Vertical ? 0 : Width - Links[1]->Width;
    Links[1]->Top = Vertical ? Height - Links[1]->Height : 0;
  }
  P->Modelcopy = true;
  return Model.AddComponent(std::move(P));
}

void AddStandardCatalogue(TComponentPalette& Palette) {
  // An entry without a form class is the link bar, which AddPanel would refuse.
  for (const TCatalogueEntry& E : ComponentCatalogue())
    if (E.FormClass.empty())
      Palette.SetLineLinkPanel(NewCataloguePanel(E));
    else
      Palette.AddPanel(NewCataloguePanel(E));
}

TComponentPalette& ComponentPalette() {
  static TComponentPalette Palette;
  // If filling throws, the next call tries again, and AddPanel then replaces panels instead of
  // doubling them.
  static const bool Filled = (AddStandardCatalogue(Palette), true);
  (void)Filled;
  return Palette;
}

}  // namespace vyn
