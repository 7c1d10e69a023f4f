/*
 * Takes techs from name lists to records, captions and summed effects. Names are split and looked
 * up in the catalog, the matches pass the restriction test in TechAppliesAgainst, and
 * AddTechEffects folds the survivors into Accumulators. ListTechs and TechMismatchNote share that
 * one test, and SumTechEffects and OverflowingTech share that one summation, so a change to either
 * reaches both of its users here. The lookups return copies of the records, which stay valid when
 * the catalog is rebuilt.
 */
#include "TechRules.h"

#include "platform/NumberText.h"

#include <algorithm>

QStringList SplitTechNames(const QString& names) {
    // QString::split turns an empty text into a list of one empty string, so without this test an
    // empty TechList would be looked up as a tech with an empty Name.
    if (names.isEmpty())
        return {};
    return names.split(QLatin1Char('-'));
}

std::vector<TechRecord> TechsNamed(const TechCatalog& catalog, const QString& name) {
    std::vector<TechRecord> named;
    // Unused slots start with an empty Name, and the "" that "A-" splits into would match them if
    // the loop ran past TechCount. The vector size bounds the loop too, so that a count larger
    // than the vector cannot index beyond it.
    const int count = std::min<int>(catalog.TechCount, static_cast<int>(catalog.Techs.size()));
    for (int i = 0; i < count; ++i)
        if (name.compare(catalog.Techs[static_cast<size_t>(i)].Name, Qt::CaseInsensitive) == 0)
            named.push_back(catalog.Techs[static_cast<size_t>(i)]);
    return named;
}

std::vector<TechRecord> ListTechs(const TechCatalog& catalog, const QString& techList,
                                  const QString& enemyName, const QString& enemyType,
                                  const QString& enemyCiv) {
    std::vector<TechRecord> shown;
    for (const QString& name : SplitTechNames(techList)) {
        // A name that stands twice in techList lists its techs twice, since nothing here removes
        // duplicates.
        for (const TechRecord& tech : TechsNamed(catalog, name)) {
            if (!TechAppliesAgainst(enemyName, enemyType, enemyCiv, tech.EnemyType,
                                    tech.DisplayName, false, nullptr))
                continue;
            // The dialog has room for 51 boxes; further matches are not listed.
            if (shown.size() >= static_cast<size_t>(MaxShownTechs))
                return shown;
            // Reached with at most 50 entries in the list, so it ends at 51. The cap is tested
            // after the restriction, so techs that do not apply take up no room.
            shown.push_back(tech);
        }
    }
    return shown;
}

QString TechCaption(const TechRecord& tech) {
    QString cost;
    if (tech.CostFood > 0)
        cost += IntText(tech.CostFood) + QStringLiteral("F, ");
    if (tech.CostWood > 0)
        cost += IntText(tech.CostWood) + QStringLiteral("W, ");
    if (tech.CostGold > 0)
        cost += IntText(tech.CostGold) + QStringLiteral("G, ");
    if (tech.CostFavor > 0)
        cost += IntText(tech.CostFavor) + QStringLiteral("Fv");
    // Food, wood and gold each bring their own separator: 100 food and 50 gold give "100F, 50G, ",
    // cut here to "100F, 50G". A text that ends in "Fv" has nothing to cut, and costs of zero or
    // below never enter it.
    if (cost.endsWith(QStringLiteral(", ")))
        cost.chop(2);

    QString caption = tech.DisplayName;
    if (!cost.isEmpty())
        caption += QStringLiteral(" - ") + cost;
    if (!tech.SpecialBonus.isEmpty())
        caption += QStringLiteral(" (") + tech.SpecialBonus + QStringLiteral(")");
    if (!tech.EnemyType.isEmpty())
        caption += QStringLiteral(" - Only applies against ") + tech.EnemyType;
    return caption;
}

bool TechAppliesAgainst(const QString& enemyName, const QString& enemyType, const QString& enemyCiv,
                        const QString& techEnemyType, const QString& displayName, bool askNote,
                        QString* note) {
    // Emptied before the first return, so a caller that reuses one string never sees the note of
    // an earlier tech.
    if (note)
        note->clear();
    if (techEnemyType.isEmpty())
        return true;
    // Each element is compared as a whole, so "Archer" does not match an enemy type of "Foot
    // Archer".
    const QStringList elements = techEnemyType.split(QLatin1Char('-'));
    bool matched = false;
    for (const QString& element : elements) {
        if (element.compare(enemyName, Qt::CaseInsensitive) == 0 ||
            element.compare(enemyType, Qt::CaseInsensitive) == 0 ||
            element.compare(enemyCiv, Qt::CaseInsensitive) == 0) {
            matched = true;
            break;
        }
    }
    if (!matched)
        return false;
    if (askNote && note) {
        // Names the enemy's unit type whichever of the three texts matched.
        *note = QStringLiteral("Note : You have chosen an upgrade (") + displayName +
                QStringLiteral(") which only applies against ") + enemyType +
                QStringLiteral(".\r\nPlease be aware of that you must manually remove this "
                               "upgrade if you should change the enemy type.");
    }
    return true;
}

// Multipliers of 1.5 and 2 leave 3.5 here, not the product 3, and a tech without a multiplier adds
// 0. Float addition rounds at each step, so callers that need identical totals must add the techs
// in the same order.
void AddTechEffects(Accumulators& a, const TechRecord& t) {
    // Plain float sums, multipliers included.
    a.HackDmgUpgrade = a.HackDmgUpgrade + t.HackDmgPercent;
    a.PierceDmgUpgrade = a.PierceDmgUpgrade + t.PierceDmgPercent;
    a.CrushDmgUpgrade = a.CrushDmgUpgrade + t.CrushDmgPercent;
    a.HackArmUpgrade = a.HackArmUpgrade + t.HackArmPercent;
    a.PierceArmUpgrade = a.PierceArmUpgrade + t.PierceArmPercent;
    a.CrushArmUpgrade = a.CrushArmUpgrade + t.CrushArmPercent;
    a.HPUpgrade = a.HPUpgrade + t.HPPercent;
    a.HackDmgUpgradeAdd = a.HackDmgUpgradeAdd + t.HackDmgAdd;
    a.PierceDmgUpgradeAdd = a.PierceDmgUpgradeAdd + t.PierceDmgAdd;
    a.CrushDmgUpgradeAdd = a.CrushDmgUpgradeAdd + t.CrushDmgAdd;
    a.HPUpgradeAdd = a.HPUpgradeAdd + t.HPAdd;
    a.HackDmgUpgradeMultiplier = a.HackDmgUpgradeMultiplier + t.HackDmgMultiplier;
    a.PierceDmgUpgradeMultiplier = a.PierceDmgUpgradeMultiplier + t.PierceDmgMultiplier;
    a.CrushDmgUpgradeMultiplier = a.CrushDmgUpgradeMultiplier + t.CrushDmgMultiplier;
    a.SpeedUpgrade = a.SpeedUpgrade + t.SpeedPercent;
    a.LOSUpgrade = a.LOSUpgrade + static_cast<qint32>(t.LOSAdd);
    a.TrainingTimeUpgrade = a.TrainingTimeUpgrade + static_cast<qint32>(t.TrainingTimePercent);
    a.RangeUpgrade = a.RangeUpgrade + static_cast<float>(t.RangeAdd);
}

Accumulators SumTechEffects(const std::vector<TechRecord>& techs) {
    Accumulators sum;
    for (const TechRecord& t : techs)
        AddTechEffects(sum, t);
    return sum;
}

// Grows the sum one tech at a time and recomputes the statistics after each, so the result is the
// tech that tips the total over, which need not be the one with the largest effect.
QString OverflowingTech(const UnitRecord& unit, const std::vector<TechRecord>& techs) {
    Accumulators sum;
    for (const TechRecord& t : techs) {
        AddTechEffects(sum, t);
        // The sum already holds all earlier techs, so each pass starts from the unit as the caller
        // gave it; carrying a computed record over could count those techs twice.
        UnitRecord copy = unit;
        if (!ComputeEffectiveStats(copy, sum))
            return t.Name;
    }
    return QString();
}

QString TechOverflowMessage(const QString& unit, const QString& enemy, const QString& tech) {
    // The placeholders follow the sentence, not the parameter list: %1 is the tech, %2 the unit,
    // %3 the enemy. The three-argument arg() replaces them in one pass, so a "%2" inside a name
    // stays as it is.
    return QStringLiteral("The tech %1 takes the statistics of %2 against %3 out of range")
        .arg(tech, unit, enemy);
}

std::vector<TechRecord> FindTechs(const TechCatalog& catalog, const QStringList& names) {
    std::vector<TechRecord> found;
    const int count = std::min<int>(catalog.TechCount, static_cast<int>(catalog.Techs.size()));
    // Looping over the names outside and the catalog inside gives the result the order of names; a
    // Name given twice is found twice.
    for (const QString& name : names) {
        for (int i = 0; i < count; ++i) {
            if (catalog.Techs[static_cast<size_t>(i)].Name == name) {
                found.push_back(catalog.Techs[static_cast<size_t>(i)]);
                // Without this, two catalog techs of the same Name would both be added, and their
                // effects counted together.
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
    // Empty parts are dropped so that "Crawler-" reads "Crawler" and not "Crawler or ".
    const QStringList targets = tech.EnemyType.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    static const QString vowels = QStringLiteral("AEIOUaeiou");
    // The emptiness test must come first, because front() needs at least one character. The
    // article goes by the first letter alone.
    const bool vowel = !enemyType.isEmpty() && vowels.contains(enemyType.front());
    return tech.DisplayName + QStringLiteral(" only applies against ") +
           targets.join(QStringLiteral(" or ")) + QStringLiteral("; the enemy is ") +
           (vowel ? QStringLiteral("an ") : QStringLiteral("a ")) + enemyType;
}
