/*
 * Keeps lists of file names in numbered registry values and builds menu items from them. Nothing
 * is cached: the functions read the values anew through the TJzRegistry passed in, and the two
 * that change a list rewrite it in place, so the direction of their loops matters.
 */
#include "app/recentfiles.h"

#include <filesystem>

#include "support/registry.h"

namespace vyn {

namespace {

std::string Key(const std::string& Prefix, int Index) { return Prefix + std::to_string(Index); }

bool FileExists(const std::string& Name) {
  std::error_code Ec;
  return std::filesystem::exists(Name, Ec);
}

std::string DoubleAmpersands(const std::string& S) {
  std::string R;
  for (char C : S) {
    R += C;
    if (C == '&') R += '&';
  }
  return R;
}

}  // namespace

void UpdateClosedFilesRegistryList(TJzRegistry& Reg, const std::string& Fname, const std::string& Prefix) {
  int i = 0;
  while (i < RecentFilesCount && Reg.ReadString(Key(Prefix, i), "") != Fname) ++i;
  if (i > RecentFilesCount - 1) i = RecentFilesCount - 1;
  // Copies from the back, so no slot is overwritten before it has been read. With A, B, C and
  // Fname C, i is 2: slot 2 takes B, slot 1 takes A, then C goes to slot 0.
  for (int j = 0; j < i; ++j) Reg.WriteString(Key(Prefix, i - j), Reg.ReadString(Key(Prefix, i - j - 1), ""));
  Reg.WriteString(Key(Prefix, 0), Fname);
}

void RemoveInvalidFilesFromRegistryLists(TJzRegistry& Reg, const std::string& Prefix) {
  int Write = 0;
  for (int j = 0; j < RecentFilesCount; ++j) {
    const std::string Name = Reg.ReadString(Key(Prefix, j), "");
    if (!Name.empty() && !FileExists(Name)) continue;
    // Write never passes j, so a slot still to be read is not overwritten.
    if (Write != j) Reg.WriteString(Key(Prefix, Write), Name);
    ++Write;
  }
  for (int j = Write; j < RecentFilesCount; ++j) Reg.DeleteValue(Key(Prefix, j));
}

std::vector<TReopenMenuItem> ReopenMenuItems(TJzRegistry& Reg, const std::string& Prefix, bool RemoveInvalid) {
  if (RemoveInvalid) RemoveInvalidFilesFromRegistryLists(Reg, Prefix);
  const std::string Modifier = Prefix == ModelFilesListPrefix ? "Ctrl+" : "Shift+Ctrl+";
  std::vector<TReopenMenuItem> Items;
  for (int i = 0; i < RecentFilesCount; ++i) {
    const std::string Name = Reg.ReadString(Key(Prefix, i), "");
    // A skipped slot leaves a gap in the numbers: caption and shortcut use slot i, not the item's
    // position.
    if (Name.empty()) continue;
    Items.push_back({"&" + std::to_string(i) + " " + DoubleAmpersands(Name), Name, FileExists(Name),
                     Modifier + std::to_string(i)});
  }
  return Items;
}

std::string ReopenCaptionFileName(const std::string& Caption) {
  // Only the first blank separates, so blanks in the name survive: "&3 a b&&c" gives "a b&c".
  const std::size_t Blank = Caption.find(' ');
  const std::string S = Blank == std::string::npos ? std::string() : Caption.substr(Blank + 1);
  std::string R;
  for (std::size_t i = 0; i < S.size(); ++i) {
    R += S[i];
    if (S[i] == '&' && i + 1 < S.size() && S[i + 1] == '&') ++i;
  }
  return R;
}

}  // namespace vyn
