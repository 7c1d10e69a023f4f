#include "RegistryCommand.h"

bool RegistryBrowserCommand(const QString& value, QString* command) {
    // A quote at the first character opens the program path; the one we want
    // closes it, so the search starts at the second character.
    const qsizetype quote = value.indexOf(QLatin1Char('"'), 1);
    if (quote < 0)
        return false;
    *command = value.left(quote + 1);
    return true;
}
