#pragma once

#include <QStringList>

// Which techs every unit of an analysis side takes: none (the default), all
// that the tech dialog lists for it against its enemy, or those of a list of
// tech Names or display names.
struct TechSet {
    enum Kind { None, All, Listed };
    Kind kind = None;
    QStringList names; // Listed: as given, empty elements dropped

    bool operator==(const TechSet&) const = default;
};
