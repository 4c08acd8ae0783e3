/*
 * Splits a "|" separated filter into pairs of description and patterns and rebuilds each pair as a
 * Qt name filter.
 */
#include "support/ui/filefilters.h"

namespace vyn {

QStringList QtNameFilters(const std::string& Filter) {
  const QStringList Parts = QString::fromStdString(Filter).split('|');
  QStringList R;
  // Steps by pairs; a last description without patterns is dropped.
  for (int i = 0; i + 1 < Parts.size(); i += 2) {
    QString Description = Parts[i];
    for (const char* Cut : {" [", "["," (", "("}) {
      const int At = Description.indexOf(QLatin1String(Cut));
      // A bracket at the very start is kept, or the description would be empty.
      if (At > 0) Description.truncate(At);
    }
    Description = Description.trimmed();
    QStringList Patterns;
    for (const QString& P : Parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      const QString Pattern = P.trimmed();
      if (Pattern == "*.*" || Pattern == "*") {
        Patterns << "*";
        continue;
      }
      if (Pattern.toLower() != Pattern) Patterns << Pattern.toLower();
      Patterns << Pattern;
    }
    Patterns.removeDuplicates();
    R << Description + " (" + Patterns.join(' ') + ")";
  }
  return R;
}

QString QtFileFilter(const std::string& Filter, int Index, QString* Selected) {
  const QStringList Entries = QtNameFilters(Filter);
  // An Index outside 1 to the entry count leaves Selected as it was.
  if (Selected && Index >= 1 && Index <= Entries.size()) *Selected = Entries[Index - 1];
  return Entries.join(";;");
}

}  // namespace vyn
