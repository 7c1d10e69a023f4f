#pragma once

#include <QString>

// The browser command from the first value under the registry's http open
// command: everything from the start up to and including the first double
// quote found at the second character or later. Arguments and the "%1"
// placeholder after that quote are dropped. False when there is no such quote.
bool RegistryBrowserCommand(const QString& value, QString* command);
