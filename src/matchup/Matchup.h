#pragma once

#include "battle/Battle.h"
#include "catalog/Catalog.h"
#include "rules/Side.h"
#include "rules/TechCatalog.h"
#include "rules/TechCosts.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the main window holds for one side.
struct MatchupSide {
    // Selections of the side's civilization and unit lists (-1: none).
    int CivIndex = -1;
    int UnitIndex = -1;
    // The text of the side's quantity box.
    QString QtyText = QStringLiteral("10");
    // The Names of the techs the working unit carries, in box order: set by
    // SET (empty: SET with nothing ticked), none after a refresh without SET.
    std::optional<QStringList> AppliedTechs;
    // The applied-tech text of the report: the display names joined by ", "
    // or "None" after SET; emptied when the tech dialog opens.
    QString TechText;
    TechCosts TechCost;
    // Name, unit type and civilization of the selected unit: the enemy that the
    // other side's techs are judged against.
    QString Name;
    QString Type;
    QString Civ;
    // The working record: the unit as it fights, effective fields computed;
    // TechCode holds the techs last applied to it on this side.
    UnitRecord Unit;

    bool operator==(const MatchupSide&) const = default;
};

// A battle the main window fought.
struct FoughtBattle {
    BattleSetup Setup;
    BattleOutcome Outcome;
};

// The one set-up that the main window, the Analysis window, "Copy as command"
// and kelvador-sim share: the catalog and tech catalog, loaded once and never
// changed afterwards, and per side the selections, quantity text, applied
// techs and the techs last applied to each unit (the tick memory).
class Matchup : public QObject {
    Q_OBJECT
public:
    explicit Matchup(QObject* parent = nullptr);

    // Loads the catalog and selects the first civilization and unit on both
    // sides; the range box ticked. Also reads techs.txt, quietly: a faulty one
    // is reported when the tech dialog opens.
    LoadOutcome load(const QString& dataDir);
    const QString& dataDir() const { return m_dataDir; }

    std::shared_ptr<const Catalog> catalog() const { return m_catalog; }
    // The tech catalog last read; nullptr while none was read without fault.
    std::shared_ptr<const TechCatalog> techCatalog() const { return m_techCatalog; }
    // Reads techs.txt again, as every opening of the tech dialog does.
    TechLoadOutcome reloadTechCatalog();

    const MatchupSide& side(Side side) const { return m_sides[side]; }
    bool simRange() const { return m_simRange; }

    // A civilization picked: the unit list (returned) has no selection then.
    QStringList pickCiv(Side side, int civIndex);
    // A unit picked, as the user's pick: the side's refresh without SET. True
    // when the side's panel is to be filled.
    bool pickUnit(Side side, int unitIndex);
    void setQuantity(Side side, const QString& text);
    void setSimRange(bool on);
    // Both sides picked at once, as by a double-click in the matrix.
    void loadMatchup(const PerSide<int>& civs, const PerSide<int>& units,
                     const PerSide<QString>& quantities);

    // The tech dialog opens for a side: its report text is emptied.
    void beginTechSelection(Side side);
    // SET: the techs ticked in the dialog, in box order. Those whose
    // restriction no longer admits the current enemy are skipped; showNote is
    // called once per restricted tech that applies, before the refresh. True
    // when the side's panel is to be filled.
    bool applyTechs(Side side, const std::vector<TechRecord>& ticked,
                    const std::function<void(const QString&)>& showNote = {});

    // The battle of the current set-up. False (with the message) when a
    // quantity text is not a number or not between 1 and 100.
    bool setup(const QDateTime& now, BattleSetup* setup, QString* message) const;
    // Simulate: fights the set-up and writes the report to reportPath.
    BattleOutcome simulate(const QString& reportPath, const QDateTime& now);
    // The last battle simulate fought to its end.
    const std::optional<FoughtBattle>& lastBattle() const { return m_lastBattle; }

signals:
    // Units, quantities, techs or the range box changed.
    void setupChanged();
    // A civilization was picked for a side: its unit list is refilled, without selection.
    void civPicked(Side side);
    // A side's refresh ran (a unit picked, or SET); filled: the panel is to be filled.
    void sideRefreshed(Side side, bool filled);
    // A side's quantity text was set.
    void quantityChanged(Side side);
    void battleFought(const BattleSetup& setup, const BattleOutcome& outcome);

private:
    bool refresh(Side side, const std::optional<std::vector<TechRecord>>& applied);

    QString m_dataDir;
    std::shared_ptr<const Catalog> m_catalog;
    std::shared_ptr<const TechCatalog> m_techCatalog;
    PerSide<MatchupSide> m_sides;
    // Per side, civ * MaxUnits + unit -> the tech code last applied there.
    PerSide<QHash<int, QString>> m_techCodes;
    bool m_simRange = true;
    std::optional<FoughtBattle> m_lastBattle;
};
