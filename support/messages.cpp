/*
 * Routes the program's messages and questions through one process-wide service pointer. The free
 * functions look that pointer up on each call, so a newly installed service takes effect at once;
 * while it is null, a built-in headless service answers and keeps its records until cleared.
 */
#include "support/messages.h"

namespace vyn {

namespace {

struct TButtonResult {
  TMsgDlgBtn Button;
  TModalResult Result;
};

// The order decides which button counts as the first one offered when neither OK nor Yes is
// present. mbHelp has no modal result and no entry, so a set holding only mbHelp ends in mrOk.
constexpr TButtonResult kButtonOrder[] = {
    {mbYes, mrYes},       {mbNo, mrNo},         {mbOK, mrOk},         {mbCancel, mrCancel},
    {mbAbort, mrAbort},   {mbRetry, mrRetry},   {mbIgnore, mrIgnore}, {mbAll, mrAll},
    {mbNoToAll, mrNoToAll}, {mbYesToAll, mrYesToAll}, {mbClose, mrClose},
};

THeadlessMessageService& BuiltInService() {
  static THeadlessMessageService Service;
  return Service;
}

IMessageService*& CurrentService() {
  static IMessageService* Service = nullptr;
  return Service;
}

}  // namespace

TModalResult DefaultButtonResult(TMsgDlgButtons Buttons) {
  if (Buttons & mbOK) return mrOk;
  if (Buttons & mbYes) return mrYes;
  for (const auto& b : kButtonOrder)
    if (Buttons & b.Button) return b.Result;
  return mrOk;
}

TModalResult CancelButtonResult(TMsgDlgButtons Buttons) {
  if (Buttons & mbCancel) return mrCancel;
  if (Buttons & mbNo) return mrNo;
  if (Buttons & mbOK) return mrOk;
  return DefaultButtonResult(Buttons);
}

int THeadlessMessageService::MessageDlg(const std::string& Text, TMsgDlgType Kind,
                                        TMsgDlgButtons Buttons, int HelpCtx) {
  // The default is worked out first and then replaced by a queued answer, which is not checked
  // against Buttons.
  int Answer = DefaultButtonResult(Buttons);
  if (!FAnswers.empty()) {
    Answer = FAnswers.front();
    FAnswers.pop_front();
  }
  FMessages.push_back({Kind, Text, Buttons, HelpCtx, Answer});
  // The record is stored before the callback runs, and the reference passed points into FMessages:
  // it holds only until the next message is added or Clear runs.
  if (OnMessage) OnMessage(FMessages.back());
  return Answer;
}

bool THeadlessMessageService::InputQuery(const std::string& Caption, const std::string& Prompt,
                                         std::string& Value) {
  FQueries.push_back(Caption + ": " + Prompt);
  if (FInputs.empty()) return true;  // the proposal stands
  auto [Ok, Text] = FInputs.front();
  FInputs.pop_front();
  if (Ok) Value = Text;
  return Ok;
}

// Unused scripted answers go as well as the records; OnMessage stays installed.
void THeadlessMessageService::Clear() {
  FMessages.clear();
  FQueries.clear();
  FAnswers.clear();
  FInputs.clear();
}

IMessageService& MessageService() {
  IMessageService* s = CurrentService();
  return s ? *s : BuiltInService();
}

void SetMessageService(IMessageService* Service) { CurrentService() = Service; }

int MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons, int HelpCtx) {
  return MessageService().MessageDlg(Text, Kind, Buttons, HelpCtx);
}

void ShowMessage(const std::string& Text) {
  MessageService().MessageDlg(Text, TMsgDlgType::mtCustom, mbOK, 0);
}

bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) {
  return MessageService().InputQuery(Caption, Prompt, Value);
}

// Saves the raw pointer, null included, so that the built-in service comes back too. Nested scopes
// must end in reverse order of their creation.
TScopedHeadlessMessages::TScopedHeadlessMessages() : FPrevious(CurrentService()) {
  CurrentService() = &FService;
}

TScopedHeadlessMessages::~TScopedHeadlessMessages() { CurrentService() = FPrevious; }

}  // namespace vyn
