#pragma once

#include "battle/Battle.h"
#include "catalog/Catalog.h"
#include "rules/Side.h"
#include "rules/TechCatalog.h"
#include "rules/TechCosts.h"
#include "rules/TechSetRule.h"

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

// Which parts of a set-up a result depends on, per side and for the range box.
struct FingerprintParts {
    enum Part {
        Selection = 1, // the civilization and unit list selections
        Civ = 2,       // the civilization selection alone
        Unit = 4,      // the working record: the unit as it fights
        Quantity = 8,  // the fighting quantity
        Applied = 16,  // the Names of the applied techs
        Reported = 32, // the report's tech text and the techs' costs
    };
    PerSide<int> Sides;
    bool Range = false;

    // What a battle is fought from: units, quantities, techs as reported, range.
    static FingerprintParts Battle();
};

// What a result was computed from: a set-up of the Matchup, taken whole, and
// compared in the parts the result depends on. Results whose fingerprint no
// longer matches the Matchup's are out of date.
struct SetupFingerprint {
    struct SideKey {
        int CivIndex = -1;
        int UnitIndex = -1;
        UnitRecord Unit;
        int Quantity = 0; // 0: the quantity text is not one to fight with
        std::optional<QStringList> AppliedTechs;
        QString TechText;
        TechCosts TechCost;
    };
    PerSide<SideKey> Sides;
    bool SimRange = true;

    // Equal in every part named.
    bool matches(const SetupFingerprint& other, const FingerprintParts& parts) const;
};

// A unit to load into a side, as a result names it.
struct UnitLoad {
    int Civ = -1;
    int Unit = -1;
    QString Quantity;
    // The Names to tick in the side's tech dialog before SET; nothing: no SET.
    std::optional<QStringList> Techs;
};

// A battle the main window fought.
struct FoughtBattle {
    BattleSetup Setup;
    BattleOutcome Outcome;
    SetupFingerprint Fingerprint; // the set-up it was fought from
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
    // A result's unit loaded into a side: its civilization and unit picked,
    // its quantity set and, when it names techs, the side's tech dialog opened
    // against the current enemy, the boxes of those Names ticked (every box of
    // a Name, as the dialog lists them) and SET. A unit whose dialog lists
    // nothing gets no SET.
    void loadUnit(Side side, const UnitLoad& load);
    // Both sides loaded at once, as by a double-click in the matrix: both
    // units first, then each side's techs against the other's unit.
    void loadMatchup(const PerSide<UnitLoad>& sides);

    // The whole quantity a side fights with: the whole part of its text, 1 to
    // 100. False (with the message, when asked for) otherwise.
    bool fightingQuantity(Side side, int* quantity, QString* message = nullptr) const;
    // The set-up as it stands, for results to compare with later.
    SetupFingerprint fingerprint() const;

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
    // Units, quantities, techs or the range box changed: once per command.
    void setupChanged();
    // A civilization was picked for a side: its unit list is refilled, without selection.
    void civPicked(Side side);
    // A side's refresh ran (a unit picked, or SET); filled: the panel is to be filled.
    void sideRefreshed(Side side, bool filled);
    // A side's quantity text was set.
    void quantityChanged(Side side);
    void battleFought(const BattleSetup& setup, const BattleOutcome& outcome);
    // A result was loaded (loadUnit, loadMatchup), after its setupChanged: the
    // main window fights it, as Simulate does.
    void resultLoaded();

private:
    // Holds back setupChanged until the outermost command ends, then sends it once.
    class Command {
    public:
        explicit Command(Matchup& matchup);
        ~Command();
        Command(const Command&) = delete;
        Command& operator=(const Command&) = delete;

    private:
        Matchup& m_matchup;
    };
    void changed();
    void pickSide(Side side, int civIndex, int unitIndex, const QString& quantity);
    void setSideTechs(Side side, const QStringList& names);

    bool refresh(Side side, const std::optional<SetTechs>& applied);

    QString m_dataDir;
    std::shared_ptr<const Catalog> m_catalog;
    std::shared_ptr<const TechCatalog> m_techCatalog;
    PerSide<MatchupSide> m_sides;
    // Per side, civ * MaxUnits + unit -> the tech code last applied there.
    PerSide<QHash<int, QString>> m_techCodes;
    bool m_simRange = true;
    std::optional<FoughtBattle> m_lastBattle;
    int m_commandDepth = 0;
    bool m_changed = false;
};
