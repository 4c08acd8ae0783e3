// A home of its own for each test: settings, application data, documents, the socket folder and
// the program folder all in a fresh temporary folder, with messages and dialogs answered
// headlessly.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <cstring>
#include <sstream>
#include <regex>
#include <string>

#include "app/appfolders.h"
#include "support/registry.h"
#include "kernel/thermo/vyntypes.h"
#include "numfields/fieldform.h"
#include "support/messages.h"
#include "support/xmlnode.h"

namespace vyn::apptest {

namespace fs = std::filesystem;

class TScopedHome {
 public:
  TScopedHome() {
    char Tmpl[] = "/tmp/vyn-app-test-XXXXXX";
    Dir = ::mkdtemp(Tmpl);
    Set("HOME", Dir);
    Set("XDG_CONFIG_HOME", Dir / ".config");
    Set("XDG_DATA_HOME", Dir / ".local/share");
    Set("XDG_CONFIG_DIRS", Dir / "etc");
    Set("XDG_DOCUMENTS_DIR", Dir / "Documents");
    fs::create_directories(Dir / "run");
    ::chmod((Dir / "run").c_str(), 0700);
    Set("XDG_RUNTIME_DIR", Dir / "run");
    fs::create_directories(Dir / "prog/examples");
    InitApplicationFolders((Dir / "prog").string());
    SetFormPresenter(&Presenter);
  }
  ~TScopedHome() {
    SetFormPresenter(nullptr);
    for (std::string* G : {&Vynpath, &DefaultMdlPath, &UserAppPath, &AppTempPath, &OutputTableTempPath, &MyVynDocPath,
                           &MyVynDocTablesPath, &MyVynDocProjectsPath, &VynUserIDstr})
      G->clear();
    for (const auto& [Name, Old] : Saved) Old.second ? (void)::setenv(Name.c_str(), Old.first.c_str(), 1) : (void)::unsetenv(Name.c_str());
    std::error_code Ec;
    fs::remove_all(Dir, Ec);
  }
  // A file with that text below the home.
  std::string Write(const std::string& Name, const std::string& Text) const {
    const fs::path P = Dir / Name;
    fs::create_directories(P.parent_path());
    std::ofstream(P, std::ios::binary) << Text;
    return P.string();
  }
  // The machine settings file, as an administrator would write it.
  void WriteMachineSetting(const std::string& Line) const {
    Write("etc/vyn/registry.ini", "[Software\\Ynd\\Vyn\\11]\n" + Line + "\n");
  }

  fs::path Dir;
  TScopedHeadlessMessages Messages;
  THeadlessFormPresenter Presenter;

 private:
  void Set(const std::string& Name, const fs::path& Value) {
    const char* Old = std::getenv(Name.c_str());
    Saved[Name] = {Old ? Old : "", Old != nullptr};
    ::setenv(Name.c_str(), Value.c_str(), 1);
  }
  std::map<std::string, std::pair<std::string, bool>> Saved;
};

// A settings store on the application key, as the program opens it.
inline void OnApplicationKey(TJzRegistry& Reg) {
  Reg.SetCompany("Ynd");
  Reg.SetApplicName("Vyn");
  Reg.SetVersion("11");
}

// A raw Unix-domain socket of the test's own at Path: listening (Listen) or connected; -1 when that
// failed.
inline int RawSocketAt(const std::string& Path, bool Listen) {
  const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un A{};
  A.sun_family = AF_UNIX;
  std::strncpy(A.sun_path, Path.c_str(), sizeof A.sun_path - 1);
  const auto* Addr = reinterpret_cast<const sockaddr*>(&A);
  const bool Ok = Listen ? ::bind(Fd, Addr, sizeof A) == 0 && ::listen(Fd, 8) == 0 : ::connect(Fd, Addr, sizeof A) == 0;
  if (Ok) return Fd;
  ::close(Fd);
  return -1;
}

// Whether any message so far contains Text.
inline bool Said(THeadlessMessageService& M, const std::string& Text) {
  for (const TMessageRecord& R : M.Messages())
    if (R.Text.find(Text) != std::string::npos) return true;
  return false;
}

// Every message the model gave, one a line.
inline std::string AllSaid(const THeadlessMessageService& M) {
  std::string Text;
  for (const TMessageRecord& R : M.Messages()) Text += R.Text + "\n";
  return Text;
}

inline std::string ReadFile(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// The moments of writing (the save's time stamp and the log's entries) differ from run to run.
inline std::string WithoutTimeStamps(const std::string& Text) {
  static const std::regex Written("<WriteDateTime>[^<]*</WriteDateTime>");
  static const std::regex Logged("\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d");
  return std::regex_replace(std::regex_replace(Text, Written, "<WriteDateTime/>"), Logged, "T");
}

// Where two texts part: the line number and both lines, labelled; empty when they are equal.
inline std::string FirstDifference(const std::string& A, const std::string& B, const std::string& LabelA,
                                   const std::string& LabelB) {
  std::istringstream SA(A), SB(B);
  std::string LA, LB;
  for (int Line = 1;; ++Line) {
    const bool MoreA = static_cast<bool>(std::getline(SA, LA));
    const bool MoreB = static_cast<bool>(std::getline(SB, LB));
    if (!MoreA && !MoreB) return {};
    if (!MoreA || !MoreB || LA != LB)
      return "line " + std::to_string(Line) + ":\n  " + LabelA + ": " + (MoreA ? LA : "(end)") + "\n  " +
             LabelB + ": " + (MoreB ? LB : "(end)");
  }
}

// A person at the keyboard who answers every question with its default button (Enter), so that
// the questions a save would ask are asked and recorded.
class TPressingEnter : public THeadlessMessageService {
 public:
  bool Unattended() const override { return false; }
};

struct TAttended {
  TPressingEnter Service;
  IMessageService* Previous = &MessageService();
  TAttended() { SetMessageService(&Service); }
  ~TAttended() { SetMessageService(Previous); }
};

// The project text without what differs from save to save: the moment of writing, the version
// that wrote it, the logs and the window's layout (the widths of the tree's columns and the
// docking style).
inline std::string Comparable(const std::string& Text) {
  static const std::regex Written("<WriteDateTime>[^<]*</WriteDateTime>");
  static const std::regex Log("<Log( [^>]*)?>[^<]*</Log>|<Log( [^>]*)?/>");
  static const std::regex Widths(
      "\\s*<ColWidths>[^<]*</ColWidths>|\\s*<ColWidths ?/>|\\s*<LayoutStyle>[^<]*</LayoutStyle>|"
      "\\s*<Vynversion>[^<]*</Vynversion>");
  return std::regex_replace(
      std::regex_replace(std::regex_replace(Text, Written, "<WriteDateTime/>"), Log, "<Log/>"),
      Widths, "");
}

inline std::string Canonical(const std::string& Text) {
  TXmlDocument D;
  D.LoadFromString(Text);
  return Comparable(D.SaveToString(true));
}

}  // namespace vyn::apptest
