#include "outputfixture.h"

#include <unistd.h>

#include "kernel/thermo/vyntypes.h"

namespace vyn::modeltest {

TTableFolders::TTableFolders() {
  std::string Templ = (std::filesystem::temp_directory_path() / "vyn-tables-XXXXXX").string();
  Root = ::mkdtemp(Templ.data());
  FSaved[0] = UserAppPath;
  FSaved[1] = OutputTableTempPath;
  FSaved[2] = MyVynDocTablesPath;
  UserAppPath = (Root / "app").string() + "/";
  OutputTableTempPath = (Root / "app" / "dbtemp").string() + "/";
  MyVynDocTablesPath = (Root / "tables").string() + "/";
}

TTableFolders::~TTableFolders() {
  UserAppPath = FSaved[0];
  OutputTableTempPath = FSaved[1];
  MyVynDocTablesPath = FSaved[2];
  std::error_code Ec;
  std::filesystem::remove_all(Root, Ec);
}

TOutputModel::TOutputModel() {
  VyncompformRegistry().RegisterClass<TOutForm>("TOutForm");
}

TOutForm& TOutputModel::Add(const std::string& Name, std::vector<TOutForm::TEntry> Entries) {
  TVyncomp& C = B.Add(Name, "TOutForm", {});
  B.M.CalcList.push_back(&C);
  TOutForm& F = B.Form<TOutForm>(C);
  F.Entries = std::move(Entries);
  return F;
}

}  // namespace vyn::modeltest
