/*
 * Converts between the file names a project stores and absolute paths. Names get forward slashes
 * first and are then joined to the folder in its canonical form, so that the comparison by
 * components decides correctly between a relative and an absolute result. ProjectRelativeName goes
 * through ResolveProjectFile and so inherits its plain-file test, while RebasedFileName does not
 * look at what the file is. File-system queries report through error codes instead of throwing.
 */
#include "support/projectpaths.h"

#include <algorithm>
#include <filesystem>

namespace vyn {

namespace fs = std::filesystem;

namespace {

std::string Slashes(std::string_view S) {
  std::string R(S);
  std::replace(R.begin(), R.end(), '\\', '/');
  return R;
}

fs::path Canonical(const fs::path& P) {
  std::error_code Ec;
  fs::path C = fs::weakly_canonical(P, Ec);
  // When the links cannot be resolved, '.' and '..' are still taken out of the text.
  return Ec ? P.lexically_normal() : C;
}

bool TrimmedEmpty(std::string_view S) {
  return S.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

fs::path CanonicalFolder(std::string_view Folder) {
  std::error_code Ec;
  fs::path F = Folder.empty() ? fs::current_path(Ec) : fs::path(Slashes(Folder));
  if (F.is_relative()) F = fs::absolute(F, Ec);
  return Canonical(F);
}

}  // namespace

// Compares whole components, so "/data/proj" does not contain "/data/project/a". For
// "/data/proj/maps/a" the loop stops at "maps", and what remains makes it true; the folder itself
// gives false.
bool PathIsBelow(const fs::path& Folder, const fs::path& P) {
  auto p = P.begin();
  for (const fs::path& d : Folder) {
    if (d.empty()) continue;  // the trailing separator of a folder's name
    if (p == P.end() || d != *p) return false;
    ++p;
  }
  return p != P.end() && !p->empty();
}

std::string AbsoluteProjectFileName(std::string_view FileName) {
  if (FileName.empty()) return {};
  std::error_code Ec;
  fs::path P{std::string(FileName)};
  if (P.is_relative()) P = fs::absolute(P, Ec);
  return P.lexically_normal().string();
}

std::string ProjectFolder(std::string_view ProjectFileName) {
  const fs::path P(Slashes(ProjectFileName));
  std::error_code Ec;
  fs::path F = P.has_parent_path() ? P.parent_path() : fs::current_path(Ec);
  if (F.is_relative()) F = fs::absolute(F, Ec);
  std::string S = F.lexically_normal().string();
  // The root already ends in a slash and must not get a second one.
  if (S.empty() || S.back() != '/') S += '/';
  return S;
}

bool ResolveProjectFile(std::string_view Folder, std::string_view Name, std::string& Path,
                        std::string& Error) {
  const std::string N = Slashes(Name);
  if (TrimmedEmpty(N) || N.back() == '/') {
    Error = "No file name given (\"" + std::string(Name) + "\")";
    return false;
  }
  // An absolute name ignores Folder. With Folder "/p/x", the name "..\maps\a" becomes "/p/maps/a".
  const fs::path Full = Canonical(fs::path(N).is_absolute() ? fs::path(N) : CanonicalFolder(Folder) / N);
  std::error_code Ec;
  const fs::file_status St = fs::status(Full, Ec);
  if (fs::exists(St) && !fs::is_regular_file(St)) {
    Error = "The file \"" + std::string(Name) + "\" (" + Full.string() + ") is no plain file and is not used";
    return false;
  }
  Path = Full.string();
  return true;
}

bool ProjectRelativeName(std::string_view Folder, std::string_view FileName, std::string& Name,
                         std::string& Error) {
  std::string Full;
  if (!ResolveProjectFile(Folder, FileName, Full, Error)) return false;
  const fs::path Dir = CanonicalFolder(Folder);
  // In folder "/p", "/p/maps/a" is kept as "maps/a" and "/q/a" stays whole.
  Name = PathIsBelow(Dir, Full) ? fs::path(Full).lexically_relative(Dir).generic_string() : Full;
  return true;
}

std::string RebasedFileName(std::string_view OldFolder, std::string_view NewFolder,
                            std::string_view Name) {
  const std::string N = Slashes(Name);
  if (TrimmedEmpty(N) || fs::path(N).is_absolute()) return std::string(Name);
  // Moving from "/a" to "/a/sub" turns "sub/x" into "x", while "y" becomes "/a/y".
  const fs::path Full = (CanonicalFolder(OldFolder) / N).lexically_normal();
  const fs::path Dir = CanonicalFolder(NewFolder);
  return PathIsBelow(Dir, Full) ? Full.lexically_relative(Dir).generic_string() : Full.string();
}

}  // namespace vyn
