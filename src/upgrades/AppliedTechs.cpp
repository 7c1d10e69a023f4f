#include "AppliedTechs.h"

QStringList AppliedTechNames(const SideState& side) {
    if (side.CurrentTech.isEmpty())
        return {};
    // The code ends in "-" after every Name.
    return side.CurrentTechCode.split(QLatin1Char('-'), Qt::SkipEmptyParts);
}
