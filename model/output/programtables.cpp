#include "model/output/programtables.h"

#include "model/output/outputpaths.h"

namespace vyn {

namespace {

// Opens the table file, creating it with Fields (and the Initial records of its first field) when
// missing. A file that lacks one of the fields (or holds it of another kind) is refused and left as
// it is: read, it would list none of its records, and written, the program's values would go into
// fields of the user's that mean something else.
bool OpenOrCreate(TVynTable& Table, const std::string& TableName, const std::string& FileName,
                  const std::vector<TVynFieldDef>& Fields,
                  const std::vector<std::string>& Initial, std::string& Error) {
  Table.SetTableName(TableName);
  Table.SetFileName(FileName);
  const bool Missing = !Table.FileExists();
  if (Missing) {
    if (!EnsureFolder(UserAppFolder(), Error)) return false;
    // Another program may have created it meanwhile: then it is opened as it is.
    if (!Table.CreateTable(Fields, Error) && !Table.FileExists()) return false;
  }
  if (!Table.Open(Error, Fields)) return false;
  if (Missing && Table.IsEmpty()) {
    const int First = Table.FindField(Fields.front().Name);
    for (const std::string& S : Initial) {
      Table.Append();
      Table.SetString(First, S);
      if (!Table.Post(Error)) return false;
    }
    Table.First();
  }
  return true;
}

}  // namespace

std::vector<TVynFieldDef> GraphTemplateFields() {
  std::vector<TVynFieldDef> F = {{"ID", TVynFieldKind::fkString, 31}};
  for (const char* N : {"X", "Y1", "Y2", "Y3", "Y4", "Z1", "Z2"})
    F.push_back({N, TVynFieldKind::fkString, 40});
  F.push_back({"OneGraph", TVynFieldKind::fkBoolean, 0});
  F.push_back({"CarpetPlot", TVynFieldKind::fkBoolean, 0});
  return F;
}

std::string GraphTemplatesFileName() { return UserAppFolder() + "GRAPHTEMPLATES.DB"; }

bool OpenGraphTemplates(TVynTable& Table, std::string& Error) {
  return OpenOrCreate(Table, "GraphTemplates", GraphTemplatesFileName(), GraphTemplateFields(), {}, Error);
}

std::string SecurityPhraseFileName(TSecurityPhraseList List) {
  switch (List) {
    case splCaveat: return UserAppFolder() + "CAVEAT.DB";
    case splCodeword: return UserAppFolder() + "CODEWORD.DB";
    case splClassification: break;
  }
  return UserAppFolder() + "CLASSIFICATION.DB";
}

bool OpenSecurityPhraseTable(TVynTable& Table, TSecurityPhraseList List, std::string& Error) {
  static const std::vector<std::string> Classifications = {
      "<None>", "UNCLASSIFIED", "RESTRICTED", "CONFIDENTIAL", "SECRET", "TOP SECRET"};
  return OpenOrCreate(Table, "Phrases", SecurityPhraseFileName(List),
                      {{PhraseField, TVynFieldKind::fkString, 30}},
                      List == splClassification ? Classifications : std::vector<std::string>{},
                      Error);
}

std::vector<std::string> SecurityPhrases(TVynTable& Table) {
  std::vector<std::string> R;
  const int F = Table.FindField(PhraseField);
  if (!Table.Active() || F < 0) return R;
  const int Pos = Table.RecNo();
  for (int i = 0; i < Table.RecordCount(); ++i) {
    Table.MoveTo(i);
    R.push_back(Table.AsString(F));
  }
  Table.MoveTo(Pos);
  return R;
}

}  // namespace vyn
