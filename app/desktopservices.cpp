/*
 * Keeps the two desktop handlers in function-local statics, built on first use and so independent
 * of static initialization order, and passes requests on to them.
 */
#include "app/desktopservices.h"

#include <filesystem>

#include "kernel/thermo/vyntypes.h"
#include "support/messages.h"

namespace vyn {

namespace {
std::function<bool(const std::string&)>& OpenHandler() {
  static std::function<bool(const std::string&)> H;
  return H;
}
std::function<bool(TFont&)>& FontHandler() {
  static std::function<bool(TFont&)> H;
  return H;
}
}  // namespace

bool ShellOpen(const std::string& Target) {
  if (Target.empty() || !OpenHandler()) return false;
  return OpenHandler()(Target);
}

void SetShellOpenHandler(std::function<bool(const std::string& Target)> Handler) { OpenHandler() = std::move(Handler); }

void ShowHelpContents() {
  const std::string Help = Vynpath + "help/index.html";
  // A missing file is not offered to the handler; both failures end in the same notice.
  if (!std::filesystem::exists(Help) || !ShellOpen(Help))
    MessageDlg("The help of Vyn is not installed.", TMsgDlgType::mtInformation, mbOK, 0);
}

bool ExecuteFontDialog(TFont& Font) {
  if (!FontHandler()) return false;
  // The handler edits a copy, so a cancelled dialog that has already altered it leaves Font
  // untouched.
  TFont Chosen = Font;
  if (!FontHandler()(Chosen)) return false;
  Font = Chosen;
  return true;
}

void SetFontDialogHandler(std::function<bool(TFont& Font)> Handler) { FontHandler() = std::move(Handler); }

}  // namespace vyn
