// The small application dialogs as core forms: the project notes editor, and what the about box
// and the splash screen show.
#pragma once

#include <string>

#include "model/modelform.h"
#include "numfields/fieldform.h"
#include "numfields/simplefields.h"

namespace vyn {

// The notes of a project, owned by a model window (also made without one by the legacy reader).
class TModelNotesForm : public TFieldForm, public TWindowClass {
 public:
  explicit TModelNotesForm(TModelform* AOwner = nullptr);
  std::string ClassName() const override { return "TModelNotesForm"; }
  TMemoFld* ModelNotesMemoFld;
  TModelform* OwningModel() const { return FOwner; }
  // OK commits the notes and marks the owning model's options changed.
  void OKbtnClick() override;

 private:
  TModelform* FOwner;
};

// What the about box shows. The desktop program reads its own version; the library's about box
// shows fixed texts (ForLibrary).
struct TAboutInfo {
  std::string Caption = "About Vyn";
  std::string ProductName = "Vyn gas turbine simulation program";
  std::string FileVersion;
  std::string ProductVersion;
  std::string LegalCopyright;
  std::string CompanyName;
  std::string ProductPage, CompanyPage;  // settings; empty: the labels open nothing
  int HelpContext = 302000;
};
class TJzRegistry;
TAboutInfo AboutBoxInfo(const TJzRegistry* Reg, bool ForLibrary = false);

// The splash screen stays at least this long (ms) unless the program asks for another time.
inline constexpr int SplashMinimumTime = 4000;

}  // namespace vyn
