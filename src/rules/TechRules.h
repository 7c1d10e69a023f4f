#pragma once

#include "rules/EffectiveStats.h"
#include "rules/TechCatalog.h"

#include <QString>
#include <QStringList>

#include <vector>

// The tech dialog has room for this many boxes; further matches are not listed.
inline constexpr int MaxShownTechs = 51;

// Names joined by "-" (a unit's TechList, a tech code): an empty text holds no
// name at all, while "A-" holds "A" and an empty name (a tech code always ends so).
QStringList SplitTechNames(const QString& names);

// Every catalog tech whose Name equals name in either case, in catalog order:
// how a unit's TechList names its techs.
std::vector<TechRecord> TechsNamed(const TechCatalog& catalog, const QString& name);

// The techs the dialog lists for a unit's TechList ("A-B") against an enemy:
// for each name in turn every catalog tech of that name (either case) whose
// restriction admits the enemy, at most 51 in all.
std::vector<TechRecord> ListTechs(const TechCatalog& catalog, const QString& techList,
                                  const QString& enemyName, const QString& enemyType,
                                  const QString& enemyCiv);

// The check box caption: "Sharp Edge - 100F, 50G", then " (SpecialBonus)" and
// " - Only applies against EnemyType" when those are set.
QString TechCaption(const TechRecord& tech);

// Whether a tech restricted to techEnemyType ("Crawler-Stonebeast") applies
// against the enemy: any element equal, in any letter case, to its name, unit
// type or civilization; an empty restriction applies against anyone. When
// askNote is set and a restriction matched, *note receives the note naming the
// enemy's unit type; otherwise *note is emptied.
bool TechAppliesAgainst(const QString& enemyName, const QString& enemyType, const QString& enemyCiv,
                        const QString& techEnemyType, const QString& displayName, bool askNote,
                        QString* note);

// Adds one tech's effects to the accumulators, as SET sums them.
void AddTechEffects(Accumulators& acc, const TechRecord& tech);
// The accumulators of these techs, summed in this order from 0.
Accumulators SumTechEffects(const std::vector<TechRecord>& techs);

// The tech that takes the unit's statistics out of the float range when the
// techs are summed in this order: the first whose sum with those before it
// overflows. Empty when none does.
QString OverflowingTech(const UnitRecord& unit, const std::vector<TechRecord>& techs);
// What the command line and the analyses say of such a tech: "The tech
// Colossal takes the statistics of Giant against Dwarf out of range".
QString TechOverflowMessage(const QString& unit, const QString& enemy, const QString& tech);

// The catalog techs of these Names (exact case), in their order, the first of
// each Name; a Name the catalog no longer holds is left out.
std::vector<TechRecord> FindTechs(const TechCatalog& catalog, const QStringList& names);

// Why a tech that stays in a side's statistics does not apply against the
// current enemy: "Crawler Bane only applies against Crawler or Stonebeast;
// the enemy is an Archer". Empty when the tech is unrestricted or its
// restriction admits the enemy by name, unit type or civilization.
QString TechMismatchNote(const TechRecord& tech, const QString& enemyName, const QString& enemyType,
                         const QString& enemyCiv);
