#pragma once

#include "battle/Battle.h"
#include "catalog/Catalog.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class Matchup;
struct TechCatalog;
class QIODevice;

// A tech as the unit list shows it.
struct UnitTech {
    QString Name;
    QString DisplayName;
    QString EnemyType; // the restriction: only against these
};

// What ticking techs by name found: every name listed, or the first that is
// not, with the techs the dialog does list ("Name (Display name)").
struct TechPick {
    bool ok = true;
    QString missing;
    QStringList offered;
    QStringList offeredNames; // their Names and display names, for a hint
    // The Name of a ticked tech that takes the unit's statistics out of range
    // (SET then keeps the unit as it was); empty when none does.
    QString overflowTech;
};

// The battle set-up of the command line, made through the same calls the
// window makes. The one command-line file that knows how the window keeps its
// state.
class Setup {
public:
    Setup();
    ~Setup();
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;

    // The window's start-up: the catalog, then the first civilization and
    // unit on both sides.
    LoadOutcome load(const QString& dataDir);
    const Catalog& catalog() const;

    // The side's civilization (its unit list comes back), unit and quantity
    // text, as a user picks and types them.
    QStringList selectCiv(int side, int civIndex);
    void selectUnit(int side, int unitIndex);
    void setQuantityText(int side, const QString& text);
    void setSimRange(bool simRange);
    QString name(int side) const;
    QString civ(int side) const;
    QString quantityText(int side) const;

    // techs.txt of the data folder loaded by load, read once. False with the
    // loader's message (its own line breaks kept) and, for a file that could
    // not be read, why.
    bool loadTechs(const QString& dataDir, QString* message, QString* reason = nullptr);
    // The techs a unit can take against some enemy: those its list names that
    // techs.txt holds, restricted ones included. Needs loadTechs.
    std::vector<UnitTech> unitTechs(const UnitRecord& unit) const;
    // The catalog loadTechs read.
    const TechCatalog& techs() const;
    // The Names of the techs the side's dialog lists against the other side's
    // unit, in box order. Needs loadTechs.
    QStringList listedTechNames(int side) const;
    // Opens the side's tech dialog against the other side's unit, ticks the
    // boxes whose Name or display name equals a given name (either case) and
    // presses SET; a unit without upgrades offers no SET. Needs loadTechs.
    // A tech that overflows the unit is named in the pick.
    TechPick applyTechs(int side, const QStringList& names,
                        const std::function<void(const QString&)>& note);

    // The window's battle set-up. False with the message when a quantity
    // text is not a number or not between 1 and 100.
    bool battleSetup(BattleSetup* setup, QString* message) const;
    // The window's battle, its report written to the device (nullptr: none).
    BattleOutcome fight(QIODevice* report, const QDateTime& now) const;

private:
    std::unique_ptr<Matchup> matchup_;
};
