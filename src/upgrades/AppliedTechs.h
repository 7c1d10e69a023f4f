#pragma once

#include "upgrades/AppState.h"
#include "upgrades/TechCatalog.h"

#include <QString>
#include <QStringList>

#include <vector>

// The Names of the techs a side's working record carries: those of the last
// SET, while its applied-tech text says so. A refresh without SET empties the
// text and the record carries none; "None" is a SET with nothing applied.
QStringList AppliedTechNames(const SideState& side);

// The catalog techs of these Names, in their order; a Name the catalog no
// longer holds is left out.
std::vector<TechRecord> FindTechs(const TechCatalog& catalog, const QStringList& names);

// Why a tech that stays in a side's statistics does not apply against the
// current enemy: "Crawler Bane only applies against Crawler or Stonebeast;
// the enemy is an Archer". Empty when the tech is unrestricted or its
// restriction admits the enemy by name, unit type or civilization.
QString TechMismatchNote(const TechRecord& tech, const QString& enemyName, const QString& enemyType,
                         const QString& enemyCiv);
