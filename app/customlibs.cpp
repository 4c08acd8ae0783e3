/*
 * Turns the program folder and a setting's text into a list of folders, finds the library files in
 * them, and loads one file at a time into a palette form. Data runs through the three functions in
 * that order: CustomLibFolders, FindCustomLibFiles, LoadCustomLib. The folder order is kept
 * throughout, so the program folder's libraries come first. Loading depends on the registry behind
 * ComplibformRegistry(): the library's registration function has to fill it before the form can be
 * created from it.
 */
#include "app/customlibs.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "support/messages.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view LibSuffix = "libpk.so";  // compared without case
constexpr std::size_t PkSuffixLength = 5;           // "Pk.so"

// The length test comes first because the subtraction would wrap for a shorter name. "ABCLIBPk.so"
// has 11 characters, so its last 8, "LIBPk.so", are compared.
bool IsCustomLibName(const std::string& Name) {
  return Name.size() >= LibSuffix.size() &&
         SameText(std::string_view(Name).substr(Name.size() - LibSuffix.size()), LibSuffix);
}

}  // namespace

std::vector<std::string> CustomLibFolders(const std::string& ProgramFolder,
                                          const std::string& SettingText) {
  std::vector<std::string> Folders;
  const auto Add = [&](const fs::path& P) {
    std::string S = P.lexically_normal().string();
    // Normalizing keeps a trailing slash; cutting it makes "/a/b/" and "/a/b" one folder. The root
    // "/" stays.
    if (S.size() > 1 && S.back() == '/') S.pop_back();
    if (!S.empty() && std::find(Folders.begin(), Folders.end(), S) == Folders.end())
      Folders.push_back(S);
  };
  const fs::path Program = fs::path(ProgramFolder).lexically_normal();
  if (!ProgramFolder.empty()) Add(Program);
  std::size_t From = 0;
  // The loop ends one past the text: "a;b" gives From 0, then 2, then 4, which exceeds the size 3.
  while (From <= SettingText.size()) {
    const std::size_t To = std::min(SettingText.find(';', From), SettingText.size());
    const std::string Entry = Trim(std::string_view(SettingText).substr(From, To - From));
    if (!Entry.empty()) {
      const fs::path P(Entry);
      // Only folders the user named count; a relative one means below the program folder, never
      // below whatever the current folder happens to be.
      if (P.is_absolute())
        Add(P);
      else if (!ProgramFolder.empty())
        Add(Program / P);
    }
    From = To + 1;
  }
  return Folders;
}

std::vector<TCustomLibFile> FindCustomLibFiles(const std::vector<std::string>& Folders) {
  std::vector<TCustomLibFile> Files;
  std::set<std::string> Seen;
  for (const std::string& Folder : Folders) {
    std::error_code Ec;
    const fs::path Dir = fs::absolute(Folder, Ec);
    if (Ec || !fs::is_directory(Dir, Ec)) continue;
    std::vector<TCustomLibFile> Here;
    for (fs::directory_iterator It(Dir, Ec), End; !Ec && It != End; It.increment(Ec)) {
      const std::string Name = It->path().filename().string();
      // An error on one entry skips that entry alone: the increment sets Ec afresh before the loop
      // tests it.
      if (!IsCustomLibName(Name) || !It->is_regular_file(Ec)) continue;
      // Resolves symbolic links, so one file reached by two paths gives the same key in Seen.
      const std::string Canonical = fs::weakly_canonical(It->path(), Ec).string();
      if (Ec || !Seen.insert(Canonical).second) continue;
      Here.push_back({(Dir / Name).lexically_normal().string(), Name,
                      Name.substr(0, Name.size() - PkSuffixLength)});
    }
    // Directory order is unspecified; sorting inside each folder makes the result repeatable and
    // keeps the folder order.
    std::sort(Here.begin(), Here.end(),
              [](const TCustomLibFile& A, const TCustomLibFile& B) { return A.FileName < B.FileName; });
    Files.insert(Files.end(), Here.begin(), Here.end());
  }
  return Files;
}

std::unique_ptr<TComplibform> LoadCustomLib(const TCustomLibFile& File) {
  std::string Version = "unknown";
  const auto Description = [&] { return File.FileName + " (version " + Version + ")"; };
  const auto CannotLoad = [&] {
    MessageDlg("Cannot load custom library package:\r\n\r\n    " + Description() + "\r\n" +
                   "\r\n" + "Check Vyn and library package version nrs. with Ynd",
               TMsgDlgType::mtError, mbOK | mbHelp, 81301);
    return nullptr;
  };
  // A path with a slash is never looked up along the library search path.
  if (!fs::path(File.Path).is_absolute()) return CannotLoad();
  // RTLD_NOW makes unresolved symbols fail here and not at a later call; RTLD_LOCAL keeps the
  // library's symbols from serving libraries loaded after it.
  void* Handle = ::dlopen(File.Path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!Handle) return CannotLoad();
  try {
    const auto Register =
        reinterpret_cast<TCustomLibRegister>(::dlsym(Handle, CustomLibRegisterFunction));
    if (!Register) return CannotLoad();
    const char* Text = nullptr;
    const int Result = Register(CustomLibInterfaceVersion, &Text);
    // Taken before Result is tested, so the message about a refused library can name its version.
    if (Text && !Trim(Text).empty()) Version = Trim(Text);
    if (Result != 0) return CannotLoad();
    const std::string ClassName = File.FormClassName();
    if (!ComplibformRegistry().IsRegistered(ClassName)) {
      MessageDlg("Class " + ClassName + " does not exist in custom library package" + "\r\n" +
                     Description(),
                 TMsgDlgType::mtWarning, mbOK | mbHelp, 81319);
      return nullptr;
    }
    std::unique_ptr<TComplibform> Form = ComplibformRegistry().Create(ClassName);
    if (!Form) return CannotLoad();
    Form->VersionText = " version " + Version;
    return Form;
  } catch (const std::exception&) {
    return CannotLoad();
  }
}

}  // namespace vyn
