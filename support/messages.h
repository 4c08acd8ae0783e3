// Talking to the user from the core.
//
// The core never opens a window. When it has to tell or ask something it calls the message service
// installed here. The desktop program installs Qt dialogs; the library and the tests install the
// headless service below, which records every message and answers without waiting for anyone.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vyn {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : std::uint32_t {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
  mbAll = 1u << 7,
  mbNoToAll = 1u << 8,
  mbYesToAll = 1u << 9,
  mbHelp = 1u << 10,
  mbClose = 1u << 11,
};
using TMsgDlgButtons = std::uint32_t;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// Modal results, numbered once for good, so stored or compared values keep their meaning.
enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
  mrClose = 11,
};

// The answer a dialog gives when the user just presses Enter: OK, else Yes, else the first
// button offered.
TModalResult DefaultButtonResult(TMsgDlgButtons Buttons);
// The answer a dialog gives when closed without a choice: Cancel, else No, else OK, else the
// default button.
TModalResult CancelButtonResult(TMsgDlgButtons Buttons);

struct TMessageRecord {
  TMsgDlgType Kind;
  std::string Text;
  TMsgDlgButtons Buttons;
  int HelpCtx;
  int Answer;
};

class IMessageService {
 public:
  virtual ~IMessageService() = default;
  // Shows Text and returns the modal result of the button chosen.
  virtual int MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                         int HelpCtx) = 0;
  // Asks for one line of text; Value holds the proposal on entry and the answer on exit.
  // False when the user cancelled.
  virtual bool InputQuery(const std::string& Caption, const std::string& Prompt,
                          std::string& Value) = 0;
  // True when nobody can be asked (library, batch run, tests): callers that would block on a
  // question log it and take the safe answer instead.
  virtual bool Unattended() const = 0;
};

// Records every message and input query, and answers from a script when one is queued, otherwise
// with the dialog's default button (and the proposal for input queries).
class THeadlessMessageService : public IMessageService {
 public:
  int MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                 int HelpCtx) override;
  bool InputQuery(const std::string& Caption, const std::string& Prompt,
                  std::string& Value) override;
  bool Unattended() const override { return true; }

  // Scripted answers, used first in first out.
  void QueueAnswer(int ModalResult) { FAnswers.push_back(ModalResult); }
  void QueueInput(bool Ok, std::string Value) { FInputs.push_back({Ok, std::move(Value)}); }

  const std::vector<TMessageRecord>& Messages() const { return FMessages; }
  const std::vector<std::string>& Queries() const { return FQueries; }
  void Clear();

  // Called for every message as it arrives (for example to mirror it into a log).
  std::function<void(const TMessageRecord&)> OnMessage;

 private:
  std::vector<TMessageRecord> FMessages;
  std::vector<std::string> FQueries;
  std::deque<int> FAnswers;
  std::deque<std::pair<bool, std::string>> FInputs;
};

// The installed service. A headless one is in place until a program installs its own.
IMessageService& MessageService();
// Installs Service (not owned; it must outlive its use) or, with nullptr, the built-in headless one.
void SetMessageService(IMessageService* Service);

// The call sites use these free functions.
int MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons, int HelpCtx = 0);
void ShowMessage(const std::string& Text);
bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value);

// Installs a fresh headless service for the lifetime of the object and restores the previous one.
class TScopedHeadlessMessages {
 public:
  TScopedHeadlessMessages();
  ~TScopedHeadlessMessages();
  TScopedHeadlessMessages(const TScopedHeadlessMessages&) = delete;
  TScopedHeadlessMessages& operator=(const TScopedHeadlessMessages&) = delete;
  THeadlessMessageService& operator*() { return FService; }
  THeadlessMessageService* operator->() { return &FService; }

 private:
  THeadlessMessageService FService;
  IMessageService* FPrevious;
};

}  // namespace vyn
