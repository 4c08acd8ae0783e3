// The settings store: program-wide settings (window positions, recent files, option values, user
// choices) kept per company, application and version.
//
// Where the settings live
//   Each root is one text file. The current user's root (rhCurrentUser) is
//   $XDG_CONFIG_HOME/vyn/registry.ini (default ~/.config/vyn/registry.ini); the machine root
//   (rhLocalMachine) is <first folder of $XDG_CONFIG_DIRS>/vyn/registry.ini, default
//   /etc/xdg/vyn/registry.ini, normally written only by an administrator and read by the program
//   for machine-wide policies and, with RevertHKCUtoHKLMifnotfound, as the fallback for values the
//   user has not set. Inside a file, each key is a section named by its full key path, so the
//   application's settings are in the section [Software\Ynd\Vyn\11].
//
// File format (UTF-8 text, one value per line)
//   # comment or ; comment
//   [Software\Ynd\Vyn\11]
//   Caption=str:Main window\r\nsecond line
//   Path=expstr:$HOME/projects
//   Width=int:640
//   Scale=float:1.25
//   Blob=bin:00ff10
//   A value line is name=kind:data. Kinds: str (text), expstr (text meant to have variables
//   expanded), int (32-bit signed decimal), bin (bytes in hex, any length, may be empty) and float
//   (an 8-byte binary value holding a double, written as the shortest text that reads back to the
//   same double; this is how floating-point and date-time settings are written, so they stay
//   readable). In names and text data, \\ \r \n \t and \xHH stand for a backslash, control
//   characters and any other byte; '=' in a name is written \x3d. Key paths and value names are
//   compared without regard to letter case. Lines that cannot be read
//   are ignored by reads and kept unchanged when the file is rewritten.
//
// Safety
//   Every change reads the file, changes it and writes it again through a new temporary file in the
//   same folder (mkstemp, mode 0600) that is renamed over the old one, so a crash never leaves a
//   half-written file; a lock file next to it keeps two programs from losing each other's changes.
//   No operation keeps the file open between calls.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/numtext.h"

namespace vyn {

enum class TRegistryHive { rhCurrentUser, rhLocalMachine };

// The registry's data kinds, named as the value list shows them.
enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };
const char* RegDataTypeName(TRegDataType T);

// A small INI file ([section] and key=value lines), read when constructed and written by
// UpdateFile (atomically, like the settings file). Section and key names ignore letter case.
class TIniFile {
 public:
  explicit TIniFile(std::string FileName);
  const std::string& FileName() const { return FFileName; }

  bool SectionExists(const std::string& Section) const;
  // The section's lines as key=value (comments and blank lines left out).
  void ReadSectionValues(const std::string& Section, std::vector<std::string>& Lines) const;
  std::string ReadString(const std::string& Section, const std::string& Ident,
                         const std::string& Default) const;
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  void EraseSection(const std::string& Section);
  // Writes the file; raises ERegistryException when it cannot.
  void UpdateFile() const;

 private:
  struct TSection {
    std::string Name;
    std::vector<std::string> Lines;
  };
  TSection* Find(const std::string& Section);
  const TSection* Find(const std::string& Section) const;
  std::string FFileName;
  std::vector<TSection> FSections;
};

class ERegistryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TJzRegistry {
 public:
  TJzRegistry() = default;

  void SetAppRootKey(TRegistryHive Value) { FRootKey = Value; }
  TRegistryHive GetAppRootKey() const { return FRootKey; }
  TRegistryHive AppRootKey() const { return GetAppRootKey(); }
  const std::string& Company() const { return FCompany; }
  void SetCompany(const std::string& Value) { FCompany = Value; }
  const std::string& ApplicName() const { return FApplicName; }
  void SetApplicName(const std::string& Value) { FApplicName = Value; }
  const std::string& Version() const { return FVersion; }
  void SetVersion(const std::string& Value) { FVersion = Value; }
  bool RevertHKCUtoHKLMifnotfound() const { return FRevertHKCUtoHKLMifnotfound; }
  void SetRevertHKCUtoHKLMifnotfound(bool Value) { FRevertHKCUtoHKLMifnotfound = Value; }

  // The application key path, "Software\Company\ApplicName\Version" (empty levels dropped).
  std::string AppKeyPath() const;
  // The files that hold the two roots.
  static std::string UserSettingsFile();
  static std::string MachineSettingsFile();

  // Typed reads never fail: a missing key or value, a value of another kind or an unreadable file
  // gives DefResult.
  std::string ReadString(const std::string& Name, const std::string& DefResult) const;
  int ReadInteger(const std::string& Name, int DefResult) const;
  bool ReadBool(const std::string& Name, bool DefResult) const;
  double ReadFloat(const std::string& Name, double DefResult) const;
  double ReadCurrency(const std::string& Name, double DefResult) const;
  TDateTime ReadDate(const std::string& Name, TDateTime DefResult) const;
  TDateTime ReadTime(const std::string& Name, TDateTime DefResult) const;
  TDateTime ReadDateTime(const std::string& Name, TDateTime DefResult) const;
  // Copies a binary value of at most BufSize bytes into Buffer and returns its size; 0 when there
  // is none, when it is larger than the buffer or on any error.
  int ReadBinaryData(const std::string& Name, void* Buffer, int BufSize) const;

  // Writes create the key when needed. When the settings file cannot be opened (its folder cannot
  // be made, the file cannot be read) nothing is written; a failure while writing raises
  // ERegistryException.
  void WriteString(const std::string& Name, const std::string& Value);
  void WriteInteger(const std::string& Name, int Value);
  void WriteBool(const std::string& Name, bool Value);
  void WriteFloat(const std::string& Name, double Value);
  void WriteCurrency(const std::string& Name, double Value);  // kept to 1/10000, as the type
  void WriteDate(const std::string& Name, TDateTime Value);
  void WriteTime(const std::string& Name, TDateTime Value);
  void WriteDateTime(const std::string& Name, TDateTime Value);
  void WriteBinaryData(const std::string& Name, const void* Buffer, int BufSize);

  bool ValueExists(const std::string& Name) const;  // the present root only
  bool DeleteValue(const std::string& Name);
  void RenameValue(const std::string& OldName, const std::string& NewName);

  // One line per value: Name [rdType] =value. Binary values of 8 bytes show the double they
  // hold; other binary values show "hex:" and their bytes. False when the key does not exist.
  bool GetValueList(std::vector<std::string>& AValueList) const;

  bool WriteRegValuesToIniFile(const std::string& ASection, TIniFile& AnIniFile) const;
  void ReadRegValuesFromIniFile(const std::string& ASection, const TIniFile& AnIniFile,
                                const std::vector<std::string>* ExcludeList,
                                bool OverWriteExisting);

  bool MoveVersion(const std::string& OldVersion);
  bool VersionExists(const std::string& AVersion) const;
  bool MoveAppName(const std::string& Appname, const std::string& OldAppName, bool DeleteAfter);

  // Saves the application key with its sub-keys to AFile (the settings file format, sections
  // named relative to the key) and loads it back, replacing the key; a file that holds no key
  // (no section) is refused and the key kept. On failure FailMsg (when not empty) is shown as a
  // warning.
  bool SaveAppKeyToFile(const std::string& AFile, const std::string& FailMsg) const;
  bool LoadAppKeyFromFile(const std::string& AFile, const std::string& FailMsg);

  std::string VistaHint(const std::string& OperationName) const;

 private:
  struct TFound;
  bool Lookup(TRegistryHive Root, const std::string& Name, TFound& Found) const;
  bool LookupWithFallback(const std::string& Name, TFound& Found) const;
  void WriteValue(const std::string& Name, TRegDataType Kind, std::string Data);
  // Copies the values of the key FromKey into the key ToKey of the present root, unchanged,
  // keeping the values ToKey has. False when FromKey does not exist.
  bool CopyKeyValues(const std::string& FromKey, const std::string& ToKey);

  std::string FCompany;
  std::string FApplicName;
  std::string FVersion;
  bool FRevertHKCUtoHKLMifnotfound = false;
  TRegistryHive FRootKey = TRegistryHive::rhCurrentUser;
};

}  // namespace vyn
