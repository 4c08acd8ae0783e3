/*
 * Keeps application settings in text files arranged as registry keys, one file for the user and
 * one for the machine. Each read loads and parses the file anew; each change goes through
 * ChangeRoot, which locks, reads, edits and rewrites it as a whole. The registry object therefore
 * holds no file contents, just the root and the name parts that make up its key. Values are raw
 * bytes or text in memory and become lines tagged with their kind on disk. The INI class works in
 * memory until UpdateFile and serves to export and import values.
 */
#include "support/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/codepage.h"
#include "support/fileutil.h"
#include "support/messages.h"
#include "support/strutils.h"

#ifndef VYN_PRODUCT
#define VYN_PRODUCT "Vyn"
#endif

namespace vyn {

namespace fs = std::filesystem;

namespace {

// ---- small text helpers -----------------------------------------------------------------------

const char kHex[] = "0123456789abcdef";

// The -1 for anything but a hex digit is what lets FromHex and Unescape reject bad text, so
// callers must test it before combining two digits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The loop variable is unsigned because a negative char shifted right would index outside the
// digit table. The byte 10 gives "0a".
std::string ToHex(std::string_view Bytes) {
  std::string r;
  for (unsigned char b : Bytes) r += kHex[b >> 4], r += kHex[b & 15];
  return r;
}

// Refuses an odd length or a character that is no hex digit, and Bytes may then hold a part of the
// data. Empty text succeeds and gives no bytes.
bool FromHex(std::string_view Text, std::string& Bytes) {
  if (Text.size() % 2) return false;
  Bytes.clear();
  for (std::size_t i = 0; i < Text.size(); i += 2) {
    const int h = HexValue(Text[i]), l = HexValue(Text[i + 1]);
    if (h < 0 || l < 0) return false;
    Bytes += char(h * 16 + l);
  }
  return true;
}

// Keeps a value on one line that ParseValueLine can split again. In a name, '=' would end it too
// early, and a leading '#', ';' or '[' could read as a comment or a section, so these become hex
// escapes: the name " a=b" is written "\x20a\x3db". Data keeps its blanks and '='. Bytes from 0x80
// up pass unchanged, so UTF-8 text stays legible.
std::string Escape(std::string_view s, bool IsName) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const bool edge = IsName && ((i == 0 && (c == ' ' || c == '#' || c == ';' || c == '[')) ||
                                 (i + 1 == s.size() && c == ' '));
    if (c == '\\')
      r += "\\\\";
    else if (c == '\r')
      r += "\\r";
    else if (c == '\n')
      r += "\\n";
    else if (c == '\t')
      r += "\\t";
    else if (c < 0x20 || c == 0x7F || edge || (IsName && c == '='))
      r += "\\x", r += kHex[c >> 4], r += kHex[c & 15];
    else
      r += char(c);
  }
  return r;
}

// The inverse of Escape, and strict: a backslash at the end, an unknown letter or an incomplete
// hex pair gives false. TRegFile::Parse then keeps the line as raw text instead of storing a
// damaged value.
bool Unescape(std::string_view s, std::string& r) {
  r.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      r += s[i];
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i]) {
      case '\\': r += '\\'; break;
      case 'r': r += '\r'; break;
      case 'n': r += '\n'; break;
      case 't': r += '\t'; break;
      case 'x': {
        // Here i stands on the 'x', so both digits must exist at i + 1 and i + 2. After them i
        // moves by two and the loop adds the last step.
        if (i + 2 >= s.size()) return false;
        const int h = HexValue(s[i + 1]), l = HexValue(s[i + 2]);
        if (h < 0 || l < 0) return false;
        r += char(h * 16 + l);
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

// Without a precision, to_chars writes the shortest text that reads back to the same double, so
// 0.1 is stored as "0.1". It ignores the locale, so the file does not depend on regional settings.
std::string ShortestDouble(double V) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, V);
  return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

// from_chars takes no leading plus, so it is removed first. The whole text must be used up: "1.5x"
// and "1,5" both fail, as does an empty text.
bool ParseDouble(std::string_view t, double& V) {
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), V);
  return ec == std::errc() && p == t.data() + t.size() && !t.empty();
}

// A number outside 32 bits, such as 2147483648, fails instead of wrapping, and its line is then
// kept unread.
bool ParseInt32(std::string_view t, std::int32_t& V) {
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), V);
  return ec == std::errc() && p == t.data() + t.size() && !t.empty();
}

// The lines of a settings or INI text. A file may come from any editor or system, so LF, CR LF, a
// lone CR and a run of CRs (a CR LF file passed once more through a converter) each end one line;
// no line handed on holds a CR or LF of its own.
std::vector<std::string_view> TextLines(std::string_view Text) {
  // "a\r\r\nb" gives "a" and "b"; a break at the very end adds no empty line, and a last line
  // without a break still counts. The results are views into Text, which must outlive them.
  std::vector<std::string_view> Lines;
  std::size_t Start = 0, i = 0;
  while (i < Text.size()) {
    const char c = Text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    Lines.push_back(Text.substr(Start, i - Start));
    if (c == '\r') {
      while (i < Text.size() && Text[i] == '\r') ++i;
      // The LF after a run of CRs belongs to the same break; left alone it would give an extra
      // empty line.
      if (i < Text.size() && Text[i] == '\n') ++i;
    } else {
      ++i;
    }
    Start = i;
  }
  if (Start < Text.size()) Lines.push_back(Text.substr(Start));
  return Lines;
}

// ---- files ------------------------------------------------------------------------------------

enum class TLoad { Missing, Loaded, Unreadable };

// Missing and Unreadable are kept apart because ChangeRoot starts a new file for the first but
// must not overwrite the second. Text is set just when the result is Loaded.
TLoad LoadText(const std::string& Path, std::string& Text) {
  std::error_code ec;
  if (!fs::exists(Path, ec)) return ec ? TLoad::Unreadable : TLoad::Missing;
  std::ifstream in(Path, std::ios::binary);
  if (!in) return TLoad::Unreadable;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return TLoad::Unreadable;
  Text = ss.str();
  // An editor's byte-order marks would hide the first section; the file is written without them.
  DropUtf8Bom(Text);
  return TLoad::Loaded;
}

// Readers see either the old or the new file, never a part of one.
void AtomicWrite(const std::string& Path, const std::string& Text, mode_t Mode = 0600) {
  // A failed write surfaces as an exception, whereas a file that cannot be read is reported
  // through return values. Callers that promise a bool, such as SaveAppKeyToFile, catch it.
  std::string Error;
  if (!WriteFileAtomically(Path, Text, Error, Mode)) throw ERegistryException(Error);
}

// Holds an exclusive lock on "<file>.lock" while a change is read, made and written.
class TFileLock {
 public:
  // The lock has a file of its own, because a lock on the settings file would stay with the old
  // file if a write put a new one in its place. The call waits until another holder lets go.
  // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and holding the
  // lock longer.
  explicit TFileLock(const std::string& Path) {
    FFd = ::open((Path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FFd >= 0) ::flock(FFd, LOCK_EX);
  }
  ~TFileLock() {
    if (FFd >= 0) ::close(FFd);  // closing releases the lock
  }
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

 private:
  int FFd = -1;
};

// An empty HOME counts as unset. The password database comes next and the working folder last.
std::string HomeFolder() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

// ---- the settings file model ------------------------------------------------------------------

struct TRegValue {
  // Matched without regard to case, but written with the spelling it was first given.
  std::string Name;
  // There is no kind for floating-point numbers: they are rdBinary with eight bytes, the same as
  // any other binary data of that size.
  TRegDataType Kind = TRegDataType::rdUnknown;
  std::string Data;  // text for the string kinds, the bytes otherwise
};

// IsValue decides which member counts. For a value, Format builds the line anew from Value and
// ignores Raw; comments, blank lines and unreadable lines come back from Raw in their old place.
struct TRegLine {
  bool IsValue = false;
  TRegValue Value;
  std::string Raw;  // a line we could not read, kept as it was
};

// One key with its full path, levels separated by backslashes as in "Software\App\2". Sub-keys are
// not nested inside it but are sections of their own with longer paths.
struct TRegSection {
  std::string Path;
  std::vector<TRegLine> Lines;

  // The first match wins. The pointer goes into Lines and is no longer valid once a line is added
  // or removed.
  TRegValue* Find(const std::string& Name) {
    for (auto& l : Lines)
      if (l.IsValue && SameText(l.Value.Name, Name)) return &l.Value;
    return nullptr;
  }
};

// Reads "name=kind:data", for example "Width=int:640". The first '=' is the border because Escape
// hides any in a name, and the first ':' after it ends the kind, so data may contain both signs.
// On false V can be partly filled, and the caller must rely on the raw line instead.
bool ParseValueLine(const std::string& Line, TRegValue& V) {
  const std::size_t eq = Line.find('=');
  if (eq == std::string::npos) return false;
  if (!Unescape(std::string_view(Line).substr(0, eq), V.Name)) return false;
  const std::string_view rest = std::string_view(Line).substr(eq + 1);
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view kind = rest.substr(0, colon), data = rest.substr(colon + 1);
  if (kind == "str" || kind == "expstr") {
    V.Kind = kind == "str" ? TRegDataType::rdString : TRegDataType::rdExpandString;
    return Unescape(data, V.Data);
  }
  if (kind == "int") {
    std::int32_t i;
    if (!ParseInt32(data, i)) return false;
    V.Kind = TRegDataType::rdInteger;
    // The number is kept as its four bytes in memory order, the form AsInteger copies back and
    // checks by size.
    V.Data.assign(reinterpret_cast<const char*>(&i), sizeof i);
    return true;
  }
  if (kind == "float") {
    double d;
    if (!ParseDouble(data, d)) return false;
    V.Kind = TRegDataType::rdBinary;
    V.Data.assign(reinterpret_cast<const char*>(&d), sizeof d);
    return true;
  }
  if (kind == "bin") {
    V.Kind = TRegDataType::rdBinary;
    return FromHex(data, V.Data);
  }
  return false;
}

// The inverse of ParseValueLine: the kind is chosen from the value in memory, not from the tag the
// line had when it was read.
std::string FormatValueLine(const TRegValue& V) {
  std::string r = Escape(V.Name, true) + "=";
  switch (V.Kind) {
    case TRegDataType::rdString: return r + "str:" + Escape(V.Data, false);
    case TRegDataType::rdExpandString: return r + "expstr:" + Escape(V.Data, false);
    case TRegDataType::rdInteger: {
      std::int32_t i = 0;
      // The copy never goes past the data or the integer; with fewer than four bytes, the rest of
      // i stays zero.
      std::memcpy(&i, V.Data.data(), std::min(V.Data.size(), sizeof i));
      return r + "int:" + std::to_string(i);
    }
    default: {
      double d;
      // Eight bytes that form a finite double are written as a readable number, whatever they were
      // meant as. Nothing is lost, since the shortest text reads back to the same bytes.
      // Infinities, NaN and other sizes go out in hex.
      if (V.Data.size() == sizeof d) {
        std::memcpy(&d, V.Data.data(), sizeof d);
        if (std::isfinite(d)) return r + "float:" + ShortestDouble(d);
      }
      return r + "bin:" + ToHex(V.Data);
    }
  }
}

// A settings file in memory, in the order of its lines. Find and Make hand out pointers and
// references into Sections, so adding or erasing a section can invalidate those obtained earlier.
class TRegFile {
 public:
  std::vector<std::string> Header;  // lines before the first section
  std::vector<TRegSection> Sections;

  // A line that reads as a section header.
  static bool IsSectionLine(std::string_view Line) {
    // "[]" counts too and names the empty path, which SaveAppKeyToFile uses for the exported key
    // itself.
    return Line.size() >= 2 && Line.front() == '[' && Line.back() == ']';
  }

  // A key's section that comes again (a file edited by hand) goes on where the first one ended:
  // reads would see only the first, and writes change only that one.
  void Parse(const std::string& Text) {
    // Set again at each section line, since Make may have moved the sections to new memory.
    TRegSection* cur = nullptr;
    for (const std::string_view line : TextLines(Text)) {
      if (IsSectionLine(line)) {
        cur = &Make(std::string(line.substr(1, line.size() - 2)));
        continue;
      }
      TRegLine l;
      l.Raw = line;
      const std::string t = Trim(line);
      // Comments and blank lines are not tried as values, and a line that fails to parse is
      // treated the same way: it stays in the section as raw text and survives the next write.
      if (cur && !t.empty() && t[0] != '#' && t[0] != ';') l.IsValue = ParseValueLine(l.Raw, l.Value);
      if (cur)
        cur->Lines.push_back(std::move(l));
      else
        Header.push_back(std::move(l.Raw));
    }
  }

  // Builds the whole file text: the header lines, then each section with its lines. Values come
  // out in one uniform style, even where a hand-edited line was written differently, such as
  // "int:+5".
  std::string Format() const {
    std::string r;
    for (const auto& h : Header) r += Unread(h) + "\n";
    for (const auto& s : Sections) {
      r += "[" + s.Path + "]\n";
      for (const auto& l : s.Lines) r += (l.IsValue ? FormatValueLine(l.Value) : Unread(l.Raw)) + "\n";
    }
    return r;
  }

  // An unread line goes back as it came. Parse never leaves a line break in one, so it cannot turn
  // into a section on the next read; a line that would (only a caller's mistake could make one)
  // goes back as a comment, so that no text of the file ever names a key by accident.
  static std::string Unread(const std::string& Raw) {
    const bool breaks = Raw.find_first_of("\r\n") != std::string::npos;
    if (!breaks && !IsSectionLine(Raw)) return Raw;
    std::string r = "# ";
    for (const std::string_view l : TextLines(Raw)) r += l;
    return r;
  }

  TRegSection* Find(const std::string& Path) {
    for (auto& s : Sections)
      if (SameText(s.Path, Path)) return &s;
    return nullptr;
  }

  TRegSection& Make(const std::string& Path) {
    // Looks first, so no two sections differ just in case. An existing section keeps its own
    // spelling of the path.
    if (TRegSection* s = Find(Path)) return *s;
    Sections.push_back({Path, {}});
    return Sections.back();
  }

  // A key exists when it has a section or a sub-key does.
  bool KeyExists(const std::string& Path) const {
    // With just "Software\App\2" stored, "Software\App" exists as its parent. "Software\Ap" does
    // not, because the character after the prefix must be a backslash.
    for (const auto& s : Sections)
      if (SameText(s.Path, Path) ||
          (s.Path.size() > Path.size() && s.Path[Path.size()] == '\\' &&
           SameText(std::string_view(s.Path).substr(0, Path.size()), Path)))
        return true;
    return false;
  }
};

// Any root other than the current user's is served by the machine file.
std::string FileOf(TRegistryHive Root) {
  return Root == TRegistryHive::rhCurrentUser ? TJzRegistry::UserSettingsFile()
                                              : TJzRegistry::MachineSettingsFile();
}

// Reads a root's file for a read-only use; false when it exists but cannot be read.
bool ReadRoot(TRegistryHive Root, TRegFile& F) {
  // A missing file is a valid, empty root: the result is true and F stays without sections, so
  // lookups simply find nothing.
  std::string text;
  switch (LoadText(FileOf(Root), text)) {
    case TLoad::Missing: return true;
    case TLoad::Unreadable: return false;
    case TLoad::Loaded: F.Parse(text); return true;
  }
  return false;
}

// Runs Change on a root's file under the lock and writes the result. Nothing happens when the
// folder cannot be made or the present file cannot be read (the key cannot be opened).
template <class F>
auto ChangeRoot(TRegistryHive Root, F Change) -> decltype(Change(std::declval<TRegFile&>())) {
  using R = decltype(Change(std::declval<TRegFile&>()));
  // Change gets the parsed file and may edit it freely. Its return value is passed on, and every
  // early exit returns R(), which is false for the bool results used here. If Change throws,
  // nothing is written.
  const std::string path = FileOf(Root);
  const bool user = Root == TRegistryHive::rhCurrentUser;
  std::error_code ec;
  const fs::path dir = fs::path(path).parent_path();
  // The user's settings may hold private values: a folder we make for them is the user's alone.
  if (fs::create_directories(dir, ec) && user) ::chmod(dir.c_str(), 0700);
  if (ec) return R();
  // Taken before the file is loaded and held until after it is written. Otherwise two programs
  // could both read the old text, and the later write would drop the other's change.
  TFileLock lock(path);
  std::string text;
  TRegFile file;
  switch (LoadText(path, text)) {
    // Writing now would replace settings that exist but could not be read by a nearly empty file.
    case TLoad::Unreadable: return R();
    case TLoad::Loaded: file.Parse(text); break;
    case TLoad::Missing: break;
  }
  if (file.Header.empty() && file.Sections.empty())
    file.Header.push_back("# Vyn settings; see the settings store's documentation for the format.");
  // The file is written whatever Change returns, so a false result means "nothing found" to the
  // caller and does not cancel the write.
  R result = Change(file);
  AtomicWrite(path, file.Format(), user ? 0600 : 0644);  // the machine file is for everyone to read
  return result;
}

// The text for an exported list: eight bytes are shown as a number in the regional format, other
// sizes as "hex:" with their digits. ReadRegValuesFromIniFile understands both forms.
std::string BinaryText(const std::string& Data) {
  double d;
  if (Data.size() == sizeof d) {
    std::memcpy(&d, Data.data(), sizeof d);
    return FloatToStr(d);
  }
  return "hex:" + ToHex(Data);
}

}  // namespace

// These names go into exported INI lines and are compared literally on import, so changing one
// makes existing exports unreadable for that kind.
const char* RegDataTypeName(TRegDataType T) {
  switch (T) {
    case TRegDataType::rdString: return "rdString";
    case TRegDataType::rdExpandString: return "rdExpandString";
    case TRegDataType::rdInteger: return "rdInteger";
    case TRegDataType::rdBinary: return "rdBinary";
    default: return "rdUnknown";
  }
}

// ---- TIniFile ---------------------------------------------------------------------------------

TIniFile::TIniFile(std::string FileName) : FFileName(std::move(FileName)) {
  std::string text;
  // A missing or unreadable file leaves the object empty without an error, so a new INI file can
  // be built up from nothing.
  if (LoadText(FFileName, text) != TLoad::Loaded) return;
  TSection* cur = nullptr;
  for (const std::string_view line : TextLines(text)) {
    // The trimmed view just decides what a line is; entries are stored with their blanks.
    // Comments, blank lines and text before the first section are not stored, so UpdateFile writes
    // the file without them.
    const std::string_view t = TrimView(line);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      // A section named again goes on where the first one ended, as in the settings file.
      const std::string name = Trim(t.substr(1, t.size() - 2));
      cur = Find(name);
      if (!cur) {
        FSections.push_back({name, {}});
        cur = &FSections.back();
      }
    } else if (cur && !t.empty() && t[0] != ';' && t[0] != '#') {
      cur->Lines.emplace_back(line);
    }
  }
}

// The pointer refers to an element of FSections and must be fetched again after a section is added
// or erased.
TIniFile::TSection* TIniFile::Find(const std::string& Section) {
  for (auto& s : FSections)
    if (SameText(s.Name, Section)) return &s;
  return nullptr;
}

const TIniFile::TSection* TIniFile::Find(const std::string& Section) const {
  // Casting away const is harmless here because the other overload changes nothing.
  return const_cast<TIniFile*>(this)->Find(Section);
}

bool TIniFile::SectionExists(const std::string& Section) const { return Find(Section) != nullptr; }

void TIniFile::ReadSectionValues(const std::string& Section, std::vector<std::string>& Lines) const {
  Lines.clear();
  if (const TSection* s = Find(Section)) Lines = s->Lines;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const {
  if (const TSection* s = Find(Section))
    for (const auto& l : s->Lines) {
      const std::size_t eq = l.find('=');
      // Blanks around the name and the value do not count, so "a = b" answers "b" for "a". An
      // entry with nothing after '=' returns an empty text, not Default.
      if (eq != std::string::npos && SameText(Trim(l.substr(0, eq)), Trim(Ident)))
        return Trim(l.substr(eq + 1));
    }
  return Default;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident,
                           const std::string& Value) {
  // Changes just the memory; UpdateFile must follow for the file to change. An existing entry is
  // replaced in its place and takes the spelling of Ident, a new one goes to the end of the
  // section.
  TSection* s = Find(Section);
  if (!s) {
    FSections.push_back({Section, {}});
    s = &FSections.back();
  }
  for (auto& l : s->Lines) {
    const std::size_t eq = l.find('=');
    if (eq != std::string::npos && SameText(Trim(l.substr(0, eq)), Trim(Ident))) {
      l = Ident + "=" + Value;
      return;
    }
  }
  s->Lines.push_back(Ident + "=" + Value);
}

void TIniFile::EraseSection(const std::string& Section) {
  FSections.erase(std::remove_if(FSections.begin(), FSections.end(),
                                 [&](const TSection& s) { return SameText(s.Name, Section); }),
                  FSections.end());
}

// Replaces the whole file in one step, readable by its owner alone, and throws when it cannot be
// written.
void TIniFile::UpdateFile() const {
  std::string text;
  for (const auto& s : FSections) {
    text += "[" + s.Name + "]\n";
    for (const auto& l : s.Lines) text += l + "\n";
  }
  AtomicWrite(FFileName, text);
}

// ---- TJzRegistry ------------------------------------------------------------------------------

struct TJzRegistry::TFound {
  // KeyOpened without Exists means that the key is there but has no such value. Lookup returns the
  // former, and ReadBinaryData depends on that difference.
  bool KeyOpened = false;
  bool Exists = false;
  TRegValue Value;
};

std::string TJzRegistry::UserSettingsFile() {
  std::string base;
  // A relative or empty setting is ignored, so the file never depends on the working folder
  // through this variable.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && x[0] == '/') base = x;
  if (base.empty()) base = HomeFolder() + "/.config";
  return base + "/vyn/registry.ini";
}

std::string TJzRegistry::MachineSettingsFile() {
  std::string base = "/etc/xdg";
  if (const char* x = std::getenv("XDG_CONFIG_DIRS"); x && x[0] == '/') {
    std::string dirs = x;
    // The variable may list several folders, and the first one is used: "/etc/a:/etc/b" gives
    // "/etc/a/vyn/registry.ini".
    base = dirs.substr(0, dirs.find(':'));
  }
  return base + "/vyn/registry.ini";
}

// Empty levels are left out together with their backslash. Company "C", application "App" and
// version "2" give "Software\C\App\2"; without a company it is "Software\App\2". Reads and writes
// use this path, so changing one of the three fields moves the object to another key.
std::string TJzRegistry::AppKeyPath() const {
  std::string p = "Software";
  for (const std::string* level : {&FCompany, &FApplicName, &FVersion})
    if (!level->empty()) p += "\\" + *level;
  return p;
}

bool TJzRegistry::Lookup(TRegistryHive Root, const std::string& Name, TFound& Found) const {
  Found = TFound();
  TRegFile f;
  if (!ReadRoot(Root, f)) return false;
  TRegSection* s = f.Find(AppKeyPath());
  // The key counts as opened even when it has sub-keys alone and no section of its own.
  Found.KeyOpened = s != nullptr || f.KeyExists(AppKeyPath());
  if (s)
    if (TRegValue* v = s->Find(Name)) {
      Found.Exists = true;
      Found.Value = *v;
    }
  return Found.KeyOpened;
}

// Goes on to the machine root when the user's key is missing and also when just the value is. The
// second Lookup resets Found, so no trace of the first search remains in it.
bool TJzRegistry::LookupWithFallback(const std::string& Name, TFound& Found) const {
  if (Lookup(FRootKey, Name, Found) && Found.Exists) return true;
  if (FRevertHKCUtoHKLMifnotfound && FRootKey == TRegistryHive::rhCurrentUser)
    return Lookup(TRegistryHive::rhLocalMachine, Name, Found) && Found.Exists;
  return false;
}

namespace {
bool AsInteger(const TRegValue& V, std::int32_t& I) {
  if (V.Kind != TRegDataType::rdInteger || V.Data.size() != sizeof I) return false;
  std::memcpy(&I, V.Data.data(), sizeof I);
  return true;
}
// Out must have room for eight bytes. The bytes carry no sign of whether a double or a currency
// amount was stored, so the reader has to match the writer.
bool As8Bytes(const TRegValue& V, void* Out) {
  if (V.Kind != TRegDataType::rdBinary || V.Data.size() != 8) return false;
  std::memcpy(Out, V.Data.data(), 8);
  return true;
}
}  // namespace

// A stored number is not converted to text. A user value of the wrong kind gives DefResult and
// does not lead on to the machine's value, because the search ended when the name was found.
std::string TJzRegistry::ReadString(const std::string& Name, const std::string& DefResult) const {
  TFound f;
  if (LookupWithFallback(Name, f) && (f.Value.Kind == TRegDataType::rdString ||
                                      f.Value.Kind == TRegDataType::rdExpandString))
    return f.Value.Data;
  return DefResult;
}

int TJzRegistry::ReadInteger(const std::string& Name, int DefResult) const {
  TFound f;
  std::int32_t i;
  if (LookupWithFallback(Name, f) && AsInteger(f.Value, i)) return i;
  return DefResult;
}

bool TJzRegistry::ReadBool(const std::string& Name, bool DefResult) const {
  TFound f;
  std::int32_t i;
  if (LookupWithFallback(Name, f) && AsInteger(f.Value, i)) return i != 0;
  return DefResult;
}

double TJzRegistry::ReadFloat(const std::string& Name, double DefResult) const {
  TFound f;
  double d;
  if (LookupWithFallback(Name, f) && As8Bytes(f.Value, &d)) return d;
  return DefResult;
}

double TJzRegistry::ReadCurrency(const std::string& Name, double DefResult) const {
  TFound f;
  std::int64_t c;
  // Currency is stored as a whole number of ten-thousandths: 15000 reads as 1.5.
  if (LookupWithFallback(Name, f) && As8Bytes(f.Value, &c)) return double(c) / 10000.0;
  return DefResult;
}

// Dates and times are stored as plain doubles, so the three readers differ in name alone and share
// the handling of the default.
TDateTime TJzRegistry::ReadDate(const std::string& Name, TDateTime DefResult) const {
  return ReadFloat(Name, DefResult);
}
TDateTime TJzRegistry::ReadTime(const std::string& Name, TDateTime DefResult) const {
  return ReadFloat(Name, DefResult);
}
TDateTime TJzRegistry::ReadDateTime(const std::string& Name, TDateTime DefResult) const {
  return ReadFloat(Name, DefResult);
}

int TJzRegistry::ReadBinaryData(const std::string& Name, void* Buffer, int BufSize) const {
  // Unlike the other readers, this one turns to the machine root just when the user's key cannot
  // be opened. A value missing from an existing user key gives 0 straight away.
  auto binaryIn = [&](const TFound& f) -> int {
    if (!f.Exists) return 0;
    const TRegValue& v = f.Value;
    if ((v.Kind != TRegDataType::rdBinary && v.Kind != TRegDataType::rdUnknown) ||
        BufSize < 0 || v.Data.size() > std::size_t(BufSize))
      return 0;  // a value larger than the buffer is not cut to fit
    // An empty value returns 0, the same as a missing one, and leaves Buffer untouched.
    if (!v.Data.empty()) std::memcpy(Buffer, v.Data.data(), v.Data.size());
    return int(v.Data.size());
  };
  TFound f;
  if (Lookup(FRootKey, Name, f)) return binaryIn(f);
  if (FRevertHKCUtoHKLMifnotfound && FRootKey == TRegistryHive::rhCurrentUser &&
      Lookup(TRegistryHive::rhLocalMachine, Name, f))
    return binaryIn(f);
  return 0;
}

namespace {
// Sets a value of the key Key in a settings file being changed, creating key and value as needed.
void PutValue(TRegFile& File, const std::string& Key, const std::string& Name, TRegDataType Kind,
              std::string Data) {
  // The reference stays good to the end because no further section is added here. An existing
  // value keeps its place and its spelling but takes the new kind, so a text can become a number.
  TRegSection& s = File.Make(Key);
  if (TRegValue* v = s.Find(Name)) {
    v->Kind = Kind;
    v->Data = std::move(Data);
  } else {
    TRegLine l;
    l.IsValue = true;
    l.Value = {Name, Kind, std::move(Data)};
    s.Lines.push_back(std::move(l));
  }
}

// Memory order on both sides: the readers copy these bytes straight back, so the two must change
// together.
std::string Int32Bytes(std::int32_t I) { return std::string(reinterpret_cast<const char*>(&I), sizeof I); }
std::string DoubleBytes(double D) { return std::string(reinterpret_cast<const char*>(&D), sizeof D); }
}  // namespace

void TJzRegistry::WriteValue(const std::string& Name, TRegDataType Kind, std::string Data) {
  const std::string key = AppKeyPath();
  // The key is worked out before the lock is taken. The lambda returns true because ChangeRoot
  // needs a result type; nobody reads it here.
  ChangeRoot(FRootKey, [&](TRegFile& file) {
    PutValue(file, key, Name, Kind, std::move(Data));
    return true;
  });
}

void TJzRegistry::WriteString(const std::string& Name, const std::string& Value) {
  WriteValue(Name, TRegDataType::rdString, Value);
}
void TJzRegistry::WriteInteger(const std::string& Name, int Value) {
  WriteValue(Name, TRegDataType::rdInteger, Int32Bytes(Value));
}
void TJzRegistry::WriteBool(const std::string& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }
void TJzRegistry::WriteFloat(const std::string& Name, double Value) {
  WriteValue(Name, TRegDataType::rdBinary, DoubleBytes(Value));
}
void TJzRegistry::WriteCurrency(const std::string& Name, double Value) {
  // Rounded, not cut off: a product that falls a hair below the whole number would otherwise lose
  // one ten-thousandth.
  const std::int64_t c = std::llround(Value * 10000.0);
  WriteValue(Name, TRegDataType::rdBinary, std::string(reinterpret_cast<const char*>(&c), sizeof c));
}
void TJzRegistry::WriteDate(const std::string& Name, TDateTime Value) { WriteFloat(Name, Value); }
void TJzRegistry::WriteTime(const std::string& Name, TDateTime Value) { WriteFloat(Name, Value); }
void TJzRegistry::WriteDateTime(const std::string& Name, TDateTime Value) { WriteFloat(Name, Value); }
void TJzRegistry::WriteBinaryData(const std::string& Name, const void* Buffer, int BufSize) {
  // A negative size is taken as zero and stores an empty value.
  WriteValue(Name, TRegDataType::rdBinary,
             std::string(static_cast<const char*>(Buffer), std::size_t(std::max(BufSize, 0))));
}

// Looks in the chosen root alone. With the fallback on, ReadString may therefore return a machine
// value for a name that does not exist according to this method.
bool TJzRegistry::ValueExists(const std::string& Name) const {
  TFound f;
  return Lookup(FRootKey, Name, f) && f.Exists;
}

bool TJzRegistry::DeleteValue(const std::string& Name) {
  const std::string key = AppKeyPath();
  return ChangeRoot(FRootKey, [&](TRegFile& file) {
    TRegSection& s = file.Make(key);  // the key is created as a write would
    const auto before = s.Lines.size();
    // Removes each entry with the name, since a hand-edited key can hold it more than once.
    // Deleting just the first would bring the next one into view. The change in line count tells
    // whether anything was removed.
    s.Lines.erase(std::remove_if(s.Lines.begin(), s.Lines.end(),
                                 [&](const TRegLine& l) {
                                   return l.IsValue && SameText(l.Value.Name, Name);
                                 }),
                  s.Lines.end());
    return s.Lines.size() != before;
  });
}

void TJzRegistry::RenameValue(const std::string& OldName, const std::string& NewName) {
  const std::string key = AppKeyPath();
  ChangeRoot(FRootKey, [&](TRegFile& file) {
    TRegSection& s = file.Make(key);
    TRegValue* v = s.Find(OldName);
    // Nothing is changed when the old name is missing or the new one is already in use, so a
    // rename cannot overwrite another value.
    if (v && !s.Find(NewName)) v->Name = NewName;
    return true;
  });
}

bool TJzRegistry::GetValueList(std::vector<std::string>& AValueList) const {
  TRegFile f;
  // On false AValueList is left as it was. A key that exists without values gives true and an
  // empty list.
  if (!ReadRoot(FRootKey, f) || !f.KeyExists(AppKeyPath())) return false;
  AValueList.clear();
  if (TRegSection* s = f.Find(AppKeyPath()))
    for (const auto& l : s->Lines) {
      if (!l.IsValue) continue;
      const TRegValue& v = l.Value;
      std::string text;
      switch (v.Kind) {
        case TRegDataType::rdString: text = v.Data; break;
        case TRegDataType::rdInteger: {
          std::int32_t i = 0;
          AsInteger(v, i);
          text = std::to_string(i);
          break;
        }
        case TRegDataType::rdBinary: text = BinaryText(v.Data); break;
        default: break;
      }
      // Gives lines such as "Width [rdInteger] =640". The kind stands before the '=' and so
      // becomes part of the entry's name in an INI file, from which the import reads it back.
      AValueList.push_back(v.Name + " [" + RegDataTypeName(v.Kind) + "] =" + text);
    }
  return true;
}

bool TJzRegistry::WriteRegValuesToIniFile(const std::string& ASection, TIniFile& AnIniFile) const {
  std::vector<std::string> list;
  if (!GetValueList(list)) return false;
  // Sorted as a string list sorts: without regard to case.
  std::stable_sort(list.begin(), list.end(), [](const std::string& A, const std::string& B) {
    // Entries that differ just in case compare as equal, and the stable sort leaves them in stored
    // order.
    return LowerCase(A) < LowerCase(B);
  });
  for (const auto& line : list) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    AnIniFile.WriteString(ASection, line.substr(0, eq), line.substr(eq + 1));
  }
  // Writes the complete INI file at once, including sections that were there before, and lets a
  // write error through to the caller.
  AnIniFile.UpdateFile();
  return true;
}

void TJzRegistry::ReadRegValuesFromIniFile(const std::string& ASection, const TIniFile& AnIniFile,
                                           const std::vector<std::string>* ExcludeList,
                                           bool OverWriteExisting) {
  // Without the section nothing is read or changed, and the caller gets no error.
  if (!AnIniFile.SectionExists(ASection)) return;
  std::vector<std::string> lines;
  AnIniFile.ReadSectionValues(ASection, lines);
  // The values the lines give, in their order; whether each one may replace a value that exists is
  // decided against the settings file itself, which is read, changed and written once.
  std::vector<TRegValue> values;
  for (const auto& line : lines) {
    const std::size_t eq = line.find('=');
    const std::string left = eq == std::string::npos ? line : line.substr(0, eq);
    // From "Width [rdInteger] =640" the name is "Width", cut at the first blank; further down the
    // brackets give the type "rdInteger" and the text after '=' gives "640".
    const std::string name = Trim(left.substr(0, left.find(' ')));
    if (name.empty() && !OverWriteExisting) continue;
    if (ExcludeList && std::any_of(ExcludeList->begin(), ExcludeList->end(),
                                   [&](const std::string& x) { return SameText(x, name); }))
      continue;
    const std::size_t lb = line.find('['), rb = line.find(']');
    // A line without a kind in brackets cannot be stored with the right type and is passed over.
    if (lb == std::string::npos || rb == std::string::npos || rb < lb) continue;
    const std::string type = line.substr(lb + 1, rb - lb - 1);
    const std::string value = eq == std::string::npos ? std::string() : Trim(line.substr(eq + 1));
    if (type == "rdString") {
      values.push_back({name, TRegDataType::rdString, value});
    } else if (type == "rdInteger") {
      std::int32_t i = 0;
      // Text that is no 32-bit number is imported as 0; the line is not dropped.
      if (!ParseInt32(value, i)) i = 0;
      values.push_back({name, TRegDataType::rdInteger, Int32Bytes(i)});
    } else if (type == "rdBinary") {
      std::string bytes;
      // Tried before the number, because "hex:" data can have any length. If the digits are
      // faulty, the text falls through to the number reading below.
      if (value.rfind("hex:", 0) == 0 && FromHex(std::string_view(value).substr(4), bytes)) {
        values.push_back({name, TRegDataType::rdBinary, std::move(bytes)});
        continue;
      }
      double d = 0;
      if (!TryStrToFloat(value, d)) {
        std::string v = value;
        // A second try for exports made under other regional settings: the last point or comma is
        // replaced by the present decimal separator, so "1.5" is read as "1,5" where a comma is
        // expected. If that fails as well, the value is 0.
        const std::size_t p = v.find_last_of(".,");
        if (p != std::string::npos) v[p] = FormatSettings().DecimalSeparator;
        if (!TryStrToFloat(v, d)) d = 0;
      }
      values.push_back({name, TRegDataType::rdBinary, DoubleBytes(d)});
    }
  }
  // Leaves before ChangeRoot, which would otherwise lock and rewrite the file for nothing.
  if (values.empty()) return;
  const std::string key = AppKeyPath();
  ChangeRoot(FRootKey, [&](TRegFile& file) {
    for (auto& v : values) {
      // Looked up again for each value, since PutValue may just have created the section. It also
      // settles repeated names: without overwriting the first line wins, with overwriting the
      // last.
      TRegSection* s = file.Find(key);
      if (!OverWriteExisting && s && s->Find(v.Name)) continue;
      PutValue(file, key, v.Name, v.Kind, std::move(v.Data));
    }
    return true;
  });
}

bool TJzRegistry::CopyKeyValues(const std::string& FromKey, const std::string& ToKey) {
  TRegFile f;
  // Checked before locking, so that a missing source key does not cause a file to be created or
  // rewritten. The key is looked up once more under the lock, because another program may have
  // changed it in between.
  if (!ReadRoot(FRootKey, f) || !f.KeyExists(FromKey)) return false;
  // Copied as they are stored: a text keeps its blanks, a floating-point value every digit, and
  // values of every kind come along.
  return ChangeRoot(FRootKey, [&](TRegFile& file) {
    const TRegSection* From = file.Find(FromKey);
    if (!From) return true;  // a key with sub-keys only: nothing to copy
    const std::vector<TRegLine> Lines = From->Lines;  // Make may move the sections
    for (const TRegLine& l : Lines) {
      if (!l.IsValue) continue;
      // Values already in the target win, so copying a second time changes none of them. The
      // section is found anew each time because PutValue can add it.
      if (TRegSection* To = file.Find(ToKey); To && To->Find(l.Value.Name)) continue;
      PutValue(file, ToKey, l.Value.Name, l.Value.Kind, l.Value.Data);
    }
    return true;
  });
}

bool TJzRegistry::MoveVersion(const std::string& OldVersion) {
  const std::string present = FVersion;
  bool result = false;
  try {
    // AppKeyPath reads the field, so the version is switched for a moment to get the old path and
    // put back before the target path is built. The values are copied and the old key stays.
    FVersion = OldVersion;
    const std::string From = AppKeyPath();
    FVersion = present;
    result = CopyKeyValues(From, AppKeyPath());
  } catch (const std::exception&) {
    result = false;  // a bulk move reports its failure as False
  }
  // Repeated after the try block so that the present version is restored when an exception left it
  // switched.
  FVersion = present;
  return result;
}

bool TJzRegistry::VersionExists(const std::string& AVersion) const {
  TRegFile f;
  if (!ReadRoot(FRootKey, f)) return false;
  // The same path as AppKeyPath without its last level, so that AVersion can take the place of
  // FVersion.
  std::string p = "Software";
  for (const std::string* level : {&FCompany, &FApplicName})
    if (!level->empty()) p += "\\" + *level;
  return f.KeyExists(p) && f.KeyExists(p + "\\" + AVersion);
}

bool TJzRegistry::MoveAppName(const std::string& Appname, const std::string& OldAppName,
                              bool /*DeleteAfter: has never had an effect*/) {
  if (FApplicName.empty() || OldAppName.empty()) return false;
  const std::string present = FVersion;
  bool result = false;
  std::string oldVersion;
  {
    TRegFile f;
    ReadRoot(FRootKey, f);
    // Tried in this order, and the first version that has a key wins. If none has one, oldVersion
    // stays empty and the source is the old application's key without a version level.
    for (const char* v : {"10.1", "10.0", "9.0"})
      if (f.KeyExists("Software\\" + FCompany + "\\" + OldAppName + "\\" + v)) {
        oldVersion = v;
        break;
      }
  }
  try {
    FApplicName = OldAppName;
    FVersion = oldVersion;
    const std::string From = AppKeyPath();
    FApplicName = Appname;
    const std::string ToOldVersion = AppKeyPath();
    FVersion = present;
    // The values go to the new name twice: first under the old version number, then under the
    // present one. The result is true as soon as the first copy succeeds. The old application's
    // key is not removed.
    if (CopyKeyValues(From, ToOldVersion)) {
      CopyKeyValues(From, AppKeyPath());
      result = true;
    }
  } catch (const std::exception&) {
    result = false;
  }
  // Both fields end the same way on success and failure: the version returns to what it was, and
  // the object works under Appname from now on, even if nothing was copied.
  FVersion = present;
  FApplicName = Appname;
  return result;
}

bool TJzRegistry::SaveAppKeyToFile(const std::string& AFile, const std::string& FailMsg) const {
  std::error_code ec;
  // Removed first, so that after a failed save no older export can be taken for the new one.
  fs::remove(AFile, ec);
  bool ok = false;
  try {
    TRegFile f, out;
    if (ReadRoot(FRootKey, f) && f.KeyExists(AppKeyPath())) {
      const std::string key = AppKeyPath();
      out.Header.push_back("# Vyn settings of " + key);
      // Takes the key and its sub-keys with paths relative to the key: for "Software\App\2", the
      // section "Software\App\2\Forms" becomes "\Forms" and the key itself "". That lets
      // LoadAppKeyFromFile place them under another key.
      for (const auto& s : f.Sections)
        if (SameText(s.Path, key) ||
            (s.Path.size() > key.size() && s.Path[key.size()] == '\\' &&
             SameText(std::string_view(s.Path).substr(0, key.size()), key)))
          out.Sections.push_back({s.Path.substr(key.size()), s.Lines});
      AtomicWrite(AFile, out.Format());
      ok = true;
    }
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    // Also clears what a failed attempt may have left. The message is shown just when the caller
    // gave one.
    fs::remove(AFile, ec);
    if (!FailMsg.empty()) MessageDlg(FailMsg, TMsgDlgType::mtWarning, mbOK, 0);
  }
  return ok;
}

bool TJzRegistry::LoadAppKeyFromFile(const std::string& AFile, const std::string& FailMsg) {
  bool ok = false;
  try {
    std::string text;
    TRegFile in;
    if (LoadText(AFile, text) == TLoad::Loaded) in.Parse(text);
    // A file without a key of settings (missing, empty, another kind of file) replaces nothing.
    if (!in.Sections.empty()) {
      const std::string key = AppKeyPath();
      ok = ChangeRoot(FRootKey, [&](TRegFile& file) {
        auto& secs = file.Sections;
        // The present key and its sub-keys go first, so loading replaces and does not merge: a
        // value missing from the file is gone afterwards. This happens in memory, and an exception
        // before the write leaves the stored settings as they were.
        secs.erase(std::remove_if(secs.begin(), secs.end(),
                                  [&](const TRegSection& s) {
                                    return SameText(s.Path, key) ||
                                           (s.Path.size() > key.size() &&
                                            s.Path[key.size()] == '\\' &&
                                            SameText(std::string_view(s.Path).substr(0, key.size()), key));
                                  }),
                   secs.end());
        // Section names are relative to the key ("" or "\Sub"); a name without the leading
        // backslash is taken as a sub-key too, so a file can never write beside the key. Two
        // names for one sub-key ("Sub" and "\Sub") make one section.
        for (const auto& s : in.Sections) {
          // With the key "Software\App\2", both "Forms" and "\Forms" become
          // "Software\App\2\Forms", and "" becomes the key itself.
          TRegSection& To = file.Make(key + (s.Path.empty() || s.Path[0] == '\\' ? s.Path : "\\" + s.Path));
          // Lines are appended as they are, comments included. If two sections meet here, the
          // first value with a name is the one Find returns.
          To.Lines.insert(To.Lines.end(), s.Lines.begin(), s.Lines.end());
        }
        return true;
      });
    }
  } catch (const std::exception&) {
    ok = false;
  }
  // Reached for an unusable file as well as for a failed write; an empty FailMsg keeps both
  // silent.
  if (!ok && !FailMsg.empty()) MessageDlg(FailMsg, TMsgDlgType::mtWarning, mbOK, 0);
  return ok;
}

std::string TJzRegistry::VistaHint(const std::string& OperationName) const {
  // The marks are replaced by hand in one pass: "%0:s" by the product name, wherever it occurs,
  // and "%1:s" by the operation.
  const std::string text =
      "Voor Windows Vista moet u %0:s\r\nals Administrator opnieuw opstarten\r\nom %1:s.\r\n"
      "(afsluiten en starten door rechts klikken\r\nop %0:s icoon en\r\n"
      "\"Als administrator uitvoeren\" selecteren)";
  std::string r;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 4, "%0:s") == 0) {
      r += VYN_PRODUCT;
      // Three here and one from the loop skip the four characters of the mark. Inserted text goes
      // to r and is not scanned, so a mark inside OperationName stays as it is.
      i += 3;
    } else if (text.compare(i, 4, "%1:s") == 0) {
      r += OperationName;
      i += 3;
    } else {
      r += text[i];
    }
  }
  return r;
}

}  // namespace vyn
