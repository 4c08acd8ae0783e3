/*
 * Works out the folders for tables and compares or confines file names. The folder functions look
 * at the path globals first, then at the environment or the home folder, on each call, so a global
 * set later takes effect at once. They only compose text; EnsureFolder makes the folder on disk.
 * Decisions about where a file lies are taken on canonical paths, so links and ".." are resolved
 * first.
 */
#include "model/output/outputpaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "kernel/compbase/kernelutils.h"
#include "kernel/thermo/vyntypes.h"
#include "support/projectpaths.h"

namespace vyn {

namespace fs = std::filesystem;

namespace {

std::string Home() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

// Empty text stays empty: with a slash added it would name the root folder.
std::string WithSlash(std::string P) {
  if (!P.empty() && P.back() != '/') P += '/';
  return P;
}

// The path with "." and ".." resolved and links followed as far as the path exists.
fs::path Canonical(const std::string& P) {
  std::error_code Ec;
  fs::path R = fs::weakly_canonical(fs::absolute(P, Ec), Ec);
  return Ec ? fs::absolute(P).lexically_normal() : R;
}

}  // namespace

std::string UserAppFolder() {
  if (!UserAppPath.empty()) return WithSlash(UserAppPath);
  std::string Base;
  // A relative XDG_DATA_HOME is ignored, as the XDG rules ask.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') Base = x;
  if (Base.empty()) Base = Home() + "/.local/share";
  return WithSlash(Base) + "vyn/";
}

std::string OutputTableTempFolder() {
  if (!OutputTableTempPath.empty()) return WithSlash(OutputTableTempPath);
  return UserAppFolder() + "dbtemp/";
}

bool IsTemporaryTableFile(const std::string& FileName) {
  return !FileName.empty() && PathIsBelow(Canonical(OutputTableTempFolder()), Canonical(FileName));
}

std::string TablesFolder() {
  if (!MyVynDocTablesPath.empty()) return WithSlash(MyVynDocTablesPath);
  if (!MyVynDocPath.empty()) return WithSlash(MyVynDocPath) + "tables/";
  return Home() + "/Documents/Vyn/tables/";
}

bool EnsureFolder(const std::string& Folder, std::string& Error) {
  std::error_code Ec;
  if (fs::is_directory(Folder, Ec)) return true;
  fs::create_directories(Folder, Ec);
  if (Ec) {
    Error = "Cannot create folder " + Folder + ": " + Ec.message();
    return false;
  }
  // Reached only for a folder that was missing; one that already existed keeps its permissions.
  fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::replace, Ec);
  return true;
}

std::string ConfineToTablesFolder(const std::string& Name) {
  if (Name.empty()) return {};
  fs::path Folder = Canonical(TablesFolder());
  if (Folder.filename().empty()) Folder = Folder.parent_path();
  fs::path P(Name);
  if (P.is_relative()) P = Folder / P;
  const fs::path C = Canonical(P.string());
  const fs::path FileName = C.filename();
  if (FileName.empty() || FileName == "." || FileName == "..") return {};
  const fs::path Rel = C.lexically_relative(Folder);
  // With the folder /d/tables, "a/b.db" gives "a/b.db" and stays, while "../x.db" gives "../x.db",
  // begins with ".." and becomes /d/tables/x.db.
  const bool Inside = !Rel.empty() && Rel != "." && *Rel.begin() != "..";
  return Inside ? C.string() : (Folder / FileName).string();
}

bool SameFile(const std::string& A, const std::string& B) {
  if (A.empty() || B.empty()) return false;
  std::error_code Ec;
  // Finds hard links too, whose canonical paths differ. Names of files not yet made are left to
  // the comparison below.
  if (fs::exists(A, Ec) && fs::exists(B, Ec) && fs::equivalent(A, B, Ec)) return true;
  return Canonical(A) == Canonical(B);
}

std::string TableCopyProposal(const std::string& Folder, const std::string& Table) {
  const fs::path Name = fs::path(Table).filename();
  const std::string Same = (fs::path(Folder) / Name).string();
  if (!SameFile(Same, Table)) return Same;
  const std::string Other =
      GetUniqueFileName(WithSlash(Folder), Name.stem().string() + "_copy", Name.extension().string(), "a copy of the table");
  // Without a free name the folder alone is proposed.
  return Other.empty() ? WithSlash(Folder) : Other;
}

}  // namespace vyn
