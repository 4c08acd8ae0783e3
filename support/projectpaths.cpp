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
  return Ec ? P.lexically_normal() : C;
}

// Whether P lies below Dir (both canonical): Dir is a leading run of whole components of P.
bool Below(const fs::path& Dir, const fs::path& P) {
  auto d = Dir.begin(), p = P.begin();
  for (; d != Dir.end(); ++d, ++p) {
    if (d->empty()) continue;  // the trailing separator of a folder
    if (p == P.end() || *d != *p) return false;
  }
  return p != P.end();
}

fs::path CanonicalFolder(std::string_view Folder) {
  std::error_code Ec;
  fs::path F = Folder.empty() ? fs::current_path(Ec) : fs::path(Slashes(Folder));
  if (F.is_relative()) F = fs::absolute(F, Ec);
  return Canonical(F);
}

}  // namespace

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
  if (S.empty() || S.back() != '/') S += '/';
  return S;
}

bool ProjectFolderFile(std::string_view Folder, std::string_view Name, std::string& Path,
                       std::string& Error) {
  const fs::path Dir = CanonicalFolder(Folder);
  const std::string N = Slashes(Name);
  if (N.empty() || N.back() == '/') {
    Error = "No file name given (\"" + std::string(Name) + "\")";
    return false;
  }
  const fs::path Full = Canonical(fs::path(N).is_absolute() ? fs::path(N) : Dir / N);
  if (!Below(Dir, Full)) {
    Error = "The file \"" + std::string(Name) + "\" lies outside the project folder \"" +
            Dir.string() + "\" and is not used";
    return false;
  }
  Path = Full.string();
  return true;
}

bool ProjectRelativeName(std::string_view Folder, std::string_view FileName, std::string& Name,
                         std::string& Error) {
  std::string Full;
  if (!ProjectFolderFile(Folder, FileName, Full, Error)) return false;
  Name = fs::path(Full).lexically_relative(CanonicalFolder(Folder)).generic_string();
  return true;
}

}  // namespace vyn
