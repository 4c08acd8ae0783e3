/*
 * Works out the program's folder paths and sets up the user's own copy of the samples.
 * InitApplicationFolders must run first: the sample functions build their paths from the globals
 * it fills, and it creates the projects folder that the copies go into. StartupFiles then drives
 * the rest, having CopySamplesTo make a folder that does not exist yet and picking one project
 * from the copied files. A failed copy comes back as a reason text and ends in a message to the
 * user.
 */
#include "app/appfolders.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "kernel/thermo/vyntypes.h"
#include "model/output/outputpaths.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn {

namespace fs = std::filesystem;

namespace {

// An empty path stays empty, so it does not turn into the root folder "/".
std::string WithSlash(std::string P) {
  if (!P.empty() && P.back() != '/') P += '/';
  return P;
}

// An unset or empty HOME falls through to the user's password database entry, then to the current
// folder.
std::string Home() {
  if (const char* H = std::getenv("HOME"); H && *H) return H;
  if (const passwd* Pw = ::getpwuid(::getuid()); Pw && Pw->pw_dir) return Pw->pw_dir;
  return ".";
}

// Neither branch passes a failure on: the reason text and the error code are both dropped.
void CreateFolder(const std::string& Folder, bool Private) {
  std::error_code Ec;
  if (Private) {
    std::string Ignored;
    EnsureFolder(Folder, Ignored);
    return;
  }
  fs::create_directories(Folder, Ec);
}

}  // namespace

// "//srv///maps//a" becomes "//srv/maps/a", and "///a" becomes "//a": a leading run of two or more
// slashes is cut to two before the single-slash rule starts.
std::string CollapseDoubledSlashes(std::string_view Path) {
  std::string R;
  R.reserve(Path.size());
  std::size_t i = 0;
  if (Path.starts_with("//")) {
    R = "//";
    i = 2;
    while (i < Path.size() && Path[i] == '/') ++i;
  }
  for (; i < Path.size(); ++i)
    if (!(Path[i] == '/' && !R.empty() && R.back() == '/')) R += Path[i];
  return R;
}

std::string ProgramFolder() {
  std::error_code Ec;
  const fs::path Exe = fs::read_symlink("/proc/self/exe", Ec);
  if (Ec) return WithSlash(fs::current_path(Ec).string());
  return WithSlash(Exe.parent_path().string());
}

std::string DefaultUserAppFolder() {
  // The layer that keeps the result tables knows the default; the globals are not set yet.
  const std::string Saved = UserAppPath;
  // Emptied for the call so that an earlier setting cannot come back as the default, then
  // restored.
  UserAppPath.clear();
  std::string R = UserAppFolder();
  UserAppPath = Saved;
  return CollapseDoubledSlashes(R);
}

std::string UserDocumentsFolder() {
  // A relative value is ignored, since it would depend on the current folder; "/data/docs" gives
  // "/data/docs/".
  if (const char* D = std::getenv("XDG_DOCUMENTS_DIR"); D && D[0] == '/')
    return CollapseDoubledSlashes(WithSlash(D));
  return CollapseDoubledSlashes(WithSlash(Home()) + "Documents/");
}

// The order matters, because later paths are built from earlier ones: "/opt/vyn" gives Vynpath
// "/opt/vyn/" and from it DefaultMdlPath "/opt/vyn/examples/". UserAppPath must be set before the
// two temporary folders and MyVynDocPath before its subfolders.
void InitApplicationFolders(const std::string& AProgramFolder) {
  Vynpath = CollapseDoubledSlashes(WithSlash(AProgramFolder.empty() ? ProgramFolder() : AProgramFolder));
  DefaultMdlPath = Vynpath + "examples/";
  UserAppPath = DefaultUserAppFolder();
  AppTempPath = UserAppPath + "temp/";
  OutputTableTempPath = UserAppPath + "dbtemp/";
  MyVynDocPath = UserDocumentsFolder() + ApplicationTitle + "/";
  MyVynDocTablesPath = MyVynDocPath + "tables/";
  MyVynDocProjectsPath = MyVynDocPath + "projects/";
  ApplicTitle_and_Version = UpperCase(ApplicationTitle) + " " + ProductVersionText;
  TempDockingLayoutXmlFile = AppTempPath + "TempModeldockingscheme.xml";
  StdProjectDockingLayoutXmlFile = Vynpath + "StdModeldockingscheme.xml";
  MainDockingLayoutXmlFile = UserAppPath + "MainDockingScheme.xml";
  for (const std::string* F : {&UserAppPath, &AppTempPath, &OutputTableTempPath}) CreateFolder(*F, true);
  for (const std::string* F : {&MyVynDocPath, &MyVynDocTablesPath, &MyVynDocProjectsPath}) CreateFolder(*F, false);
}

std::vector<std::string> SampleProjectFiles(const std::string& Folder) {
  std::vector<std::string> R;
  std::error_code Ec;
  for (fs::directory_iterator It(Folder, Ec), End; !Ec && It != End; It.increment(Ec)) {
    const std::string Ext = UpperCase(It->path().extension().string());
    if ((Ext == ".MXL" || Ext == ".XML") && It->is_regular_file(Ec)) R.push_back(It->path().string());
  }
  // Directory entries come in no fixed order; sorting makes the choice of a first sample
  // repeatable. The order is by byte, so "Zeta.xml" precedes "alpha.xml".
  std::sort(R.begin(), R.end());
  return R;
}

std::string UserSampleFolder(const std::string& Name) { return MyVynDocProjectsPath + Name + "/"; }

namespace {

std::string SampleMapsSource() { return DefaultMdlPath + "maps"; }

// The program's samples that make the user's folder Name, into the new folder To: the maps, and
// for the projects folder also the project files (the sources the examples are made from are
// no samples).
void CopySampleFiles(const std::string& Name, const fs::path& To) {
  if (Name == SampleProjectsFolder) {
    fs::create_directories(To);
    for (const std::string& F : SampleProjectFiles()) fs::copy_file(F, To / fs::path(F).filename());
    fs::copy(SampleMapsSource(), To / "maps", fs::copy_options::recursive);
  } else {
    // This copy creates To itself but not its parent, which must already exist.
    fs::copy(SampleMapsSource(), To, fs::copy_options::recursive);
  }
}

}  // namespace

bool OriginalSamplesPresent() {
  std::error_code Ec;
  return !DefaultMdlPath.empty() && fs::is_directory(DefaultMdlPath, Ec) && fs::is_directory(SampleMapsSource(), Ec);
}

bool CopySamplesTo(const std::string& Name, std::string& Error) {
  // parent_path only strips the trailing '/', so that adding ".part" names a sibling of the target
  // and not an entry inside it.
  const fs::path Target = fs::path(UserSampleFolder(Name)).parent_path();
  const fs::path Part = Target.string() + ".part";
  std::error_code Ec;
  if (!OriginalSamplesPresent()) {
    Error = "the program's samples are missing in " + DefaultMdlPath;
    return false;
  }
  if (fs::exists(Target, Ec)) {
    Error = Target.string() + " exists already";
    return false;
  }
  try {
    // Clears what an interrupted earlier attempt may have left, which would otherwise make the
    // file copies fail.
    fs::remove_all(Part);
    CopySampleFiles(Name, Part);
    fs::rename(Part, Target);
    return true;
  } catch (const fs::filesystem_error& E) {
    Error = E.what();
    // The error-code form keeps a failing clean-up from throwing out of the handler; Error still
    // holds the first reason.
    fs::remove_all(Part, Ec);
    return false;
  }
}

std::string SampleCopyFailure(const std::string& Name, const std::string& Error) {
  return "Could not make your copy of the sample projects in " + UserSampleFolder(Name) + ":\r\n" + Error;
}

std::vector<std::string> StartupFiles(std::vector<std::string> Params) {
  if (!Params.empty()) return Params;
  std::error_code Ec;
  for (const char* Name : {SampleMapsFolder, SampleProjectsFolder}) {
    // Existence alone counts: a folder the user has emptied or changed is not filled again.
    if (fs::exists(UserSampleFolder(Name), Ec)) continue;
    if (!OriginalSamplesPresent()) return Params;  // a program without samples opens none
    std::string Error;
    if (CopySamplesTo(Name, Error)) continue;
    MessageDlg(SampleCopyFailure(Name, Error) + "\r\n\r\nNo sample project is opened.", TMsgDlgType::mtError, mbOK, 0);
    return Params;
  }
  const std::string Folder = UserSampleFolder(SampleProjectsFolder);
  const std::vector<std::string> Samples = SampleProjectFiles(Folder);
  if (Samples.empty()) return Params;
  // Folder ends with '/', so the listed paths start with exactly the same text and a plain string
  // comparison finds the start project.
  const auto Start = std::find(Samples.begin(), Samples.end(), Folder + StartSampleProject);
  Params.push_back(Start != Samples.end() ? *Start : Samples.front());
  return Params;
}

}  // namespace vyn
