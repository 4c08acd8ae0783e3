// What every fuzz harness shares: the input as text, a way to spend some of its bytes on choices,
// and the check that turns a broken promise of a reader into a finding.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "support/messages.h"
#include "support/xmlnode.h"
#include "tests/common/heldstate.h"

namespace vyn::fuzz {

// A finding: libFuzzer keeps the input and reports the stack.
#define VYN_FUZZ_CHECK(Condition)                                                           \
  do {                                                                                      \
    if (!(Condition)) {                                                                     \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #Condition, __FILE__, __LINE__); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)

// The fuzzer's bytes: a few taken from the front for choices, the rest as the reader's input.
class TFuzzInput {
 public:
  TFuzzInput(const std::uint8_t* Data, std::size_t Size)
      : FText(reinterpret_cast<const char*>(Data), Size) {}
  // One byte from the front (0 when there is none).
  std::uint8_t Choice() {
    if (FPos >= FText.size()) return 0;
    return static_cast<std::uint8_t>(FText[FPos++]);
  }
  // What is left after the choices.
  std::string Rest() const { return FText.substr(FPos); }
  const std::string& All() const { return FText; }

 private:
  std::string FText;
  std::size_t FPos = 0;
};

// Visits the elements from Root on in document order (Root first), at most Most of them, along
// the parent links: a deep document costs no stack.
template <class F>
void ForElements(const TXmlNode& Root, int Most, F&& Visit) {
  int Count = 0;
  pugi::xml_node N = Root.Handle();
  while (N && Count < Most) {
    if (N.type() == pugi::node_element) {
      ++Count;
      Visit(TXmlNode(N));
    }
    if (pugi::xml_node C = N.first_child(); C) {
      N = C;
      continue;
    }
    while (N && N != Root.Handle() && !N.next_sibling()) N = N.parent();
    if (!N || N == Root.Handle()) break;
    N = N.next_sibling();
  }
}

// A fresh folder for the files a harness writes and reads, on a memory file system where the
// machine has one (settings files are flushed to disk at every write), or below the folder
// VYN_FUZZ_SCRATCH names (scripts/fuzz.sh gives one it removes however a harness ends). The
// folder is removed when the harness ends normally.
inline std::string ScratchFolder(const char* Stem) {
  static struct TFolders {
    std::vector<std::string> Made;
    ~TFolders() {
      std::error_code Ignored;
      for (const std::string& F : Made) std::filesystem::remove_all(F, Ignored);
    }
  } Folders;
  const char* Given = std::getenv("VYN_FUZZ_SCRATCH");
  const std::string Base = Given && *Given ? Given : std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string Template = Base + "/" + Stem + "-XXXXXX";
  if (!::mkdtemp(Template.data())) std::abort();
  Folders.Made.push_back(Template);
  return Template;
}

// What a form writes of itself, as the text of a "CompForm" element.
template <class TForm>
std::string FormXml(TForm& F) {
  TXmlDocument Out("CompForm");
  F.WriteToXML(Out.Root());
  return Out.SaveToString();
}

// A save gives back what was read: the XML a form wrote (Once), read into a fresh form of the same
// class and place, is written again the same.
template <class TForm>
bool WritesBackTheSame(TForm& Fresh, const std::string& Once) {
  TXmlDocument Back;
  Back.LoadFromString(Once);
  Fresh.ReadFromXML(Back.Root(), false);
  // A component form derives its shown values after a load; a plain field form has nothing to.
  if constexpr (requires { Fresh.AfterLoad(); }) Fresh.AfterLoad();
  return FormXml(Fresh) == Once;
}

// A form read from whatever a file held shows (as the program shows it) and closes with Cancel,
// which leaves every stored value, text, list and control state as the form held it before, then
// with OK (Cancel where OK refuses), and no error of closing reaches the person (Messages: what was
// shown). The error is known by its whole prefix with the form's name: a refusal that quotes what
// a field or cell held may itself begin with the words "Error closing".
template <class TForm>
void CheckShowsAndCloses(TForm& F, const THeadlessMessageService& Messages) {
  THeadlessFormPresenter Presenter;  // answers as queued; a refused OK is cancelled
  SetFormPresenter(&Presenter);
  const std::string Found = test::HeldState(F);
  Presenter.QueueAnswer(mrCancel);
  VYN_FUZZ_CHECK(F.ShowModal() == mrCancel);
  if (const std::string Differs = test::Parting(Found, test::HeldState(F)); !Differs.empty()) {
    std::fprintf(stderr, "Cancel left the form otherwise than found:%s\n", Differs.c_str());
    VYN_FUZZ_CHECK(Differs.empty());
  }
  Presenter.QueueAnswer(mrOk);
  F.ShowModal();
  SetFormPresenter(nullptr);
  const std::string ClosingError = "Error closing " + F.IDstr() + ":\r\n";
  for (const auto& R : Messages.Messages()) VYN_FUZZ_CHECK(R.Text.rfind(ClosingError, 0) != 0);
}

}  // namespace vyn::fuzz
