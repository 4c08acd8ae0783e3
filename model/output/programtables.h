// The program's small tables in the user's application folder, shared by every model: the graph
// templates ("GRAPHTEMPLATES.DB") and the security-marking phrase lists ("CLASSIFICATION.DB",
// "CAVEAT.DB", "CODEWORD.DB"). Each is a TVynTable file, created with its fields (and, for the
// classifications, the standard phrases) the first time it is opened. Inside the files the tables
// are called "GraphTemplates" and "Phrases". A file that lacks a field of the program's (or holds
// it of another kind) is refused, with a message naming the file and the field, and left as it is.
#pragma once

#include <string>
#include <vector>

#include "model/output/vyntable.h"

namespace vyn {

// Graph templates: "ID" (31 characters), "X", "Y1" .. "Y4", "Z1", "Z2" (field names, 40
// characters: an output name is at most 40 long), "OneGraph", "CarpetPlot" (Boolean); records in
// the order they were added.
std::vector<TVynFieldDef> GraphTemplateFields();
std::string GraphTemplatesFileName();
bool OpenGraphTemplates(TVynTable& Table, std::string& Error);

enum TSecurityPhraseList { splClassification, splCaveat, splCodeword };
// One text field "Phrase" of 30 characters.
inline constexpr const char* PhraseField = "Phrase";
std::string SecurityPhraseFileName(TSecurityPhraseList List);
bool OpenSecurityPhraseTable(TVynTable& Table, TSecurityPhraseList List, std::string& Error);
// Every phrase of an open phrase table, in table order.
std::vector<std::string> SecurityPhrases(TVynTable& Table);

}  // namespace vyn
