#include "AppliedTechs.h"

#include "upgrades/TechSelection.h"

#include <algorithm>

QStringList AppliedTechNames(const SideState& side) {
    if (side.CurrentTech.isEmpty())
        return {};
    // The code ends in "-" after every Name.
    return side.CurrentTechCode.split(QLatin1Char('-'), Qt::SkipEmptyParts);
}

std::vector<TechRecord> FindTechs(const TechCatalog& catalog, const QStringList& names) {
    std::vector<TechRecord> found;
    const int count = std::min<int>(catalog.TechCount, static_cast<int>(catalog.Techs.size()));
    for (const QString& name : names) {
        for (int i = 0; i < count; ++i) {
            if (catalog.Techs[static_cast<size_t>(i)].Name == name) {
                found.push_back(catalog.Techs[static_cast<size_t>(i)]);
                break;
            }
        }
    }
    return found;
}

QString TechMismatchNote(const TechRecord& tech, const QString& enemyName, const QString& enemyType,
                         const QString& enemyCiv) {
    if (TechAppliesAgainst(enemyName, enemyType, enemyCiv, tech.EnemyType, tech.DisplayName, false,
                           nullptr))
        return {};
    const QStringList targets = tech.EnemyType.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    static const QString vowels = QStringLiteral("AEIOUaeiou");
    const bool vowel = !enemyType.isEmpty() && vowels.contains(enemyType.front());
    return tech.DisplayName + QStringLiteral(" only applies against ") +
           targets.join(QStringLiteral(" or ")) + QStringLiteral("; the enemy is ") +
           (vowel ? QStringLiteral("an ") : QStringLiteral("a ")) + enemyType;
}
