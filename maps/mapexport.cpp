// Viewing and editing a map in the map editor the desktop program starts for map files.
//
// A local map is written to a temporary text file for the editor and read back from it; a file map
// is edited in its own file. The map is read again only when the editor changed the file. When the
// model may not change (a case is focused) the editor gets a read-only copy, so nothing the user
// does there reaches the model or the map file other configurations share.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "kernel/thermo/vyntypes.h"
#include "maps/maphnd.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/projectpaths.h"
#include "support/strutils.h"

namespace vyn {

namespace {

namespace fs = std::filesystem;

class TNoMapEditor : public IMapEditorLauncher {
 public:
  bool OpenAndWait(const std::string& /*FileName*/) override { return false; }
};

TNoMapEditor NoMapEditor;
IMapEditorLauncher* InstalledMapEditor = nullptr;

// Creates the file only when nothing (not even a dangling link) has that name.
bool CreateNewFile(const std::string& Path, mode_t Mode) {
  const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode);
  if (Fd < 0) return false;
  ::close(Fd);
  return true;
}

// A new, empty, private file "~temp<N>.map" (N = 0..999, the first free one) in the program's
// temporary folder; empty when none could be made. Created at once rather than looked up first,
// so that no other program can slip a file or link in under the name in between.
std::string CreateTempMapFile() {
  std::string Folder = AppTempPath.empty() ? fs::temp_directory_path().string() : AppTempPath;
  if (!Folder.empty() && Folder.back() != '/') Folder += '/';
  for (int n = 0; n <= 999; ++n) {
    const std::string Name = Folder + "~temp" + std::to_string(n) + ".map";
    if (CreateNewFile(Name, 0600)) return Name;
    if (errno != EEXIST) break;
  }
  return {};
}

std::optional<fs::file_time_type> ModificationTime(const std::string& Path) {
  std::error_code Ec;
  const fs::file_time_type T = fs::last_write_time(Path, Ec);
  if (Ec) return std::nullopt;
  return T;
}

[[noreturn]] void AgeUnknown(const std::string& FileName) {
  throw std::runtime_error(Format("Map tmp file %s age cannot be determined", {FileName}));
}

void RemoveFile(const std::string& Path) {
  std::error_code Ec;
  fs::remove(Path, Ec);
}

// A read-only copy of Source in a new temporary file; empty when it could not be made.
std::string ReadOnlyCopy(const std::string& Source) {
  const std::string Copy = CreateTempMapFile();
  if (Copy.empty()) return {};
  std::error_code Ec;
  fs::copy_file(Source, Copy, fs::copy_options::overwrite_existing, Ec);
  if (!Ec) fs::permissions(Copy, fs::perms::owner_read, Ec);
  if (Ec) {
    RemoveFile(Copy);
    return {};
  }
  return Copy;
}

}  // namespace

bool IsMapTextFileName(std::string_view FileName) {
  const std::string Ext = fs::path(std::string(FileName)).extension().string();
  return SameText(Ext, ".map") || SameText(Ext, ".txt");
}

IMapEditorLauncher& MapEditorLauncher() {
  return InstalledMapEditor ? *InstalledMapEditor : NoMapEditor;
}

void SetMapEditorLauncher(IMapEditorLauncher* Launcher) { InstalledMapEditor = Launcher; }

void TMap::ExportOrEdit(const std::string& CompIDstr, const std::string& CompMapFileName,
                        bool LoadFromFile, bool ModelReadOnly) {
  // The map control frame refuses to store or revert the map while this runs, whatever happens.
  struct TEditingMark {
    bool& Flag;
    explicit TEditingMark(bool& F) : Flag(F) { Flag = true; }
    ~TEditingMark() { Flag = false; }
  } Editing(EditingMap);

  std::string FileName;
  if (!LoadFromFile) {
    FileName = CreateTempMapFile();
    if (FileName.empty()) {
      MessageDlg("Could not create unique temp map file ~tempxx.DB", TMsgDlgType::mtError,
                 mbOK | mbHelp, 81307);
      return;
    }
    // A local map that cannot be written has nothing to show (the writer said why).
    if (!WriteToTextFile(CompIDstr, FileName)) {
      RemoveFile(FileName);
      MapFilename.clear();
      return;
    }
  } else {
    // A file map without a file name gets a new map file beside the project.
    FileName = Trim(CompMapFileName).empty() ? FullPathname(ModelPath, "NewMap.map") : CompMapFileName;
    // A project may come from anyone, and the type of a file decides what the desktop runs for it:
    // only map text files go to the editor.
    if (!IsMapTextFileName(FileName)) {
      MessageDlg("Only map text files (*.map, *.txt) are opened for viewing and editing:\r\n" + FileName,
                 TMsgDlgType::mtError, mbOK, 0);
      return;
    }
  }

  std::optional<fs::file_time_type> Before;
  std::error_code Ec;
  if (!fs::exists(fs::symlink_status(FileName, Ec))) {
    // A new map file only where the project keeps its files, and only when the user wants one.
    std::string Path, Error;
    std::error_code FolderEc;
    const fs::path Folder = fs::weakly_canonical(fs::path(ModelPath), FolderEc);
    if (ResolveProjectFile(ModelPath, FileName, Path, Error) && !PathIsBelow(Folder, Path))
      Error = "it lies outside the project's folder " + Folder.string();
    if (!Error.empty() || Path.empty()) {
      MessageDlg("The map file " + FileName + " does not exist and is not created:\r\n" + Error,
                 TMsgDlgType::mtError, mbOK, 0);
      return;
    }
    if (MessageDlg("The map file " + FileName + " does not exist.\r\n\r\nCreate it?",
                   TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) != mrYes)
      return;
    if (!CreateNewFile(Path, 0644)) {
      MessageDlg("Cannot create the map file " + FileName + ": " + std::strerror(errno),
                 TMsgDlgType::mtError, mbOK, 0);
      return;
    }
    FileName = Path;
  } else {
    Before = ModificationTime(FileName);
    if (!Before) AgeUnknown(FileName);
  }

  std::string Shown = FileName, Copy;
  if (ModelReadOnly) {
    if (LoadFromFile) {
      Copy = ReadOnlyCopy(FileName);
      if (!Copy.empty()) Shown = Copy;
    } else {
      fs::permissions(FileName, fs::perms::owner_read, Ec);
    }
  }
  const bool Opened = MapEditorLauncher().OpenAndWait(Shown);
  if (!Copy.empty()) RemoveFile(Copy);
  if (!Opened)
    MessageDlg("Cannot open file! Possibly no application\r\nlinked to the .map file extension.",
               TMsgDlgType::mtError, mbOK, 0);

  if (!ModelReadOnly) {
    const std::optional<fs::file_time_type> After = ModificationTime(FileName);
    if (!After) AgeUnknown(FileName);
    bool ReRead = !MapLoaded || !Before || *After != *Before;
    if (ReRead && !LoadFromFile && MapLoaded)
      ReRead = MessageDlg("Map file has been modified.\r\n\r\nReplace embbeded map data with "
                          "modified map?",
                          TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) == mrYes;
    if (ReRead) {
      MapFilename = FileName;
      if (!ReadFromTextFile(CompIDstr))
        MessageDlg("Could not read the modified map " + MapFilename, TMsgDlgType::mtError, mbOK, 0);
    }
  }

  if (!LoadFromFile) {
    RemoveFile(FileName);
    MapFilename.clear();
  }
}

}  // namespace vyn
