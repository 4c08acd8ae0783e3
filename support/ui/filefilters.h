// File dialog filters as the program writes them ("Map files [*.map]|*.map|All files|*.*", the
// patterns of one entry separated by ";") in the form Qt's file dialogs take.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

namespace vyn {

// One Qt name filter per entry: "Map files (*.map)". The description loses a bracketed list of
// its patterns; a pattern with capitals is also given in small letters ("*.BMP" gives "*.bmp
// *.BMP"), each pattern once; "*.*" matches every file.
QStringList QtNameFilters(const std::string& Filter);
// The same joined for a file dialog's filter argument; Selected receives entry Index (from 1).
QString QtFileFilter(const std::string& Filter, int Index, QString* Selected);

}  // namespace vyn
