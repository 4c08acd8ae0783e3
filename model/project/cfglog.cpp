// The change logs of configurations and cases, the session log lines, and the description and
// notes of the loaded node.
//
// The log of the loaded node is kept newest line first and stored with the node when the model is
// written into it; lines added to the stored log of a node directly go at its end. Every logged
// event is also handed to the program's session log.
#include "model/modelform.h"
#include "model/options/envoptions.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

std::string TModelform::MemoLogLineString(const std::string& InfoString) const {
  return FormatDateTime("dd-mm-yyyy hh:nn:ss", Now()) + ", " +
         Trim(EnvironmentOptions().UserNameIDstring) + " - " + InfoString;
}

void TModelform::AddLogLine(const std::string& InfoString) {
  LogMemo.insert(LogMemo.begin(), MemoLogLineString(InfoString));
  AddSessionLogFileLine(FFocusedXmlNode, InfoString);
}

void TModelform::AddLogLineToXml(TVynXmlNode CfcCaseXmlNode, const std::string& LogLineStr) {
  if (!CfcCaseXmlNode) return;
  std::string Text = DecodeXmlLineBreaks(CfcCaseXmlNode.ReadString("Log"));
  if (!Text.empty() && Text.back() != '\n' && Text.back() != '\r') Text += "\r\n";
  Text += LogLineStr + "\r\n";
  WriteCfgCaseLogToXml(CfcCaseXmlNode, Text);
  AddSessionLogFileLine(CfcCaseXmlNode, LogLineStr);
}

void TModelform::WriteCfgCaseLogToXml(TVynXmlNode AnXmlNode, const std::string& ALogText) {
  if (!AnXmlNode) return;
  // The log is never taken apart by the pruning of inherited values.
  AnXmlNode.WriteString("Log", EncodeXmlLineBreaks(ALogText)).SetAttribute("NoMSND", "");
}

void TModelform::AddSessionLogFileLine(TVynXmlNode AnXmlNode, const std::string& ALineString) {
  if (!OnSessionEvent) return;
  const std::string Node = AnXmlNode ? AnXmlNode.AttributeByName("ID") : std::string("unknown");
  OnSessionEvent(ALineString + " " + Node + " in " + Caption);
}

std::string TModelform::LogMemoText() const {
  std::string Text;
  for (const std::string& Line : LogMemo) Text += Line + "\r\n";
  return Text;
}

void TModelform::SetLogMemoText(const std::string& Text) {
  LogMemo.clear();
  std::size_t Start = 0;
  while (Start < Text.size()) {
    std::size_t End = Text.find_first_of("\r\n", Start);
    if (End == std::string::npos) End = Text.size();
    LogMemo.push_back(Text.substr(Start, End - Start));
    // One line break: CR LF, CR or LF.
    if (End < Text.size() && Text[End] == '\r' && End + 1 < Text.size() && Text[End + 1] == '\n')
      ++End;
    Start = End + 1;
  }
}

void TModelform::ModelDescriptionEditExit(bool Changed) {
  const TCfgType Kind = GetFocusedXmlNodeType();
  if (!Changed || (Kind != ctCfgRefModel && Kind != ctCfgConfig && Kind != ctCfgCase)) return;
  FFocusedXmlNode.WriteString("Description", EncodeXmlLineBreaks(ModelDescriptionEdit));
  ProjectModified = true;
}

void TModelform::ConfCaseNotesMemoExit(bool Changed) {
  if (Changed) Modified = true;
}

void TModelform::LogMemoEdited(const std::string& Text) {
  const std::vector<std::string> Before = std::move(LogMemo);
  SetLogMemoText(Text);
  if (LogMemo != Before) Modified = true;
}

}  // namespace vyn
