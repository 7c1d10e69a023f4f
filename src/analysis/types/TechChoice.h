#pragma once

#include <QStringList>

// Which techs every unit of an analysis side takes: none (the default), all
// that the tech dialog lists for it against its enemy, or those of a list of
// tech Names or display names.
struct TechSet {
    enum Kind { None, All, Listed };
    Kind kind = None;
    QStringList names; // Listed: as given, empty elements dropped
    // Only techs of this age or an earlier one are ticked (all or listed);
    // 0: any age. A tech's age is the age it can first be studied in.
    int MaxAge = 0;

    bool operator==(const TechSet&) const = default;
};
