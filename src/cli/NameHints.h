#pragma once

#include <QString>
#include <QStringList>

// Hints for a name that matched nothing: the names a typing slip most likely
// meant.
namespace cli {

// The names close to the typed one, either case: those within two edits of it
// (a character put in, left out or changed), closest first, then those that
// begin with the typed text or that it begins with (three characters or
// more); equal closeness keeps the order of names. At most three, each once.
QStringList CloseNames(const QString& typed, const QStringList& names);

// "did you mean Goat Rider?", "did you mean A or B?", "did you mean A, B or
// C?"; empty when there are no names.
QString DidYouMean(const QStringList& names);

// "A", "A and B", "A, B and C".
QString JoinedWithAnd(const QStringList& names);

} // namespace cli
