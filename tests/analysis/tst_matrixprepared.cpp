#include "MatrixText.h"
#include "PreparedCells.h"

#include "analysis/compute/MatrixPrepared.h"
#include "analysis/compute/MatrixStream.h"
#include "analysis/compute/MatrixTechs.h"
#include "analysis/compute/SideValue.h"
#include "analysis/compute/TechSet.h"
#include "analysis/formats/MatrixRows.h"
#include "battle/HitCounting.h"
#include "catalog/Catalog.h"
#include "platform/JsonText.h"
#include "rules/TechCatalog.h"

#include <QSet>
#include <QTest>

#include <cmath>
#include <limits>

// A matrix fought from units prepared once equals the plain way, cell by
// cell: MatrixCellSetup, PlanBattle and a fight (the stepwise engine or the
// counted one), the values summed from the set-up. And its CSV rows and JSON
// lines, written as bytes, are the texts of their fields joined. The whole
// shipped matrix is checked the same way in tst_matrixprepared_shipped.
using preparedcells::plainCell;
using preparedcells::same;

class TestMatrixPrepared : public QObject {
    Q_OBJECT

    Catalog m_catalog; // the shipped data
    std::shared_ptr<TechCatalog> m_techs = std::make_shared<TechCatalog>();

    // A unit of the small catalogs below.
    static UnitRecord unit(const QString& name, const QString& type, const QString& civ,
                           const QString& bonus) {
        UnitRecord u;
        u.Name = name;
        u.UnitType = type;
        u.Civ = civ;
        u.Bonus = bonus;
        u.CostFood = 40;
        u.CostGold = 15;
        u.HP = 60;
        u.HackDmg = 6;
        u.PierceArm = 10;
        u.Speed = 1;
        return u;
    }

private slots:
    void initTestCase() {
        const QString data = QStringLiteral(KELVADOR_PROGRAM_DIR "/data");
        QCOMPARE(LoadCatalog(m_catalog, data, QStringLiteral(".")).kind, LoadOutcome::Complete);
        QCOMPARE(LoadTechCatalog(*m_techs, data, QStringLiteral(".")).kind,
                 TechLoadOutcome::Loaded);
    }

    void preparedCellsArePlainCells_data() {
        QTest::addColumn<double>("budget");
        QTest::addColumn<bool>("range");
        QTest::addColumn<QString>("techs1");
        QTest::addColumn<QString>("techs2");
        QTest::addColumn<bool>("stepwise");
        QTest::addColumn<int>("maxAge"); // the filters' age; 0: any
        // Tech sets: a unit's techs depend on the enemy where they are restricted.
        QTest::newRow("all against none") << 1500.0 << true << "all"
                                          << "none" << true << 0;
        QTest::newRow("none against a list") << 2500.0 << false << "none"
                                             << "Sharp Edge,spearwall,LongString" << false << 0;
        // An age filter limits the sets, restricted techs of later ages among them.
        QTest::newRow("all against all, up to Classic") << 3000.0 << true << "all"
                                                        << "all" << false << 2;
        QTest::newRow("all against a list, up to Archaic")
            << 2000.0 << true << "all"
            << "Sharp Edge,spearwall,LongString,CrawlerBane" << false << 1;
    }
    void preparedCellsArePlainCells() {
        QFETCH(double, budget);
        QFETCH(bool, range);
        QFETCH(QString, techs1);
        QFETCH(QString, techs2);
        QFETCH(bool, stepwise);
        QFETCH(int, maxAge);
        MatrixQuery q;
        q.Filter1.MaxAge = maxAge;
        q.Filter2.MaxAge = maxAge;
        q.Civs1 = {0, 3};
        q.Civs2 = {1};
        q.Budget = budget;
        q.SimRange = range;
        q.Separator = QStringLiteral(".");
        q.Techs1 = ParseTechSet(techs1);
        q.Techs2 = ParseTechSet(techs2);
        q.Techs = m_techs;
        const std::vector<MatrixUnit> rows = MatrixUnits(m_catalog, q.Civs1);
        const std::vector<MatrixUnit> columns = MatrixUnits(m_catalog, q.Civs2);
        const PreparedMatrix prepared(m_catalog, q, rows, columns);
        const qint64 n = static_cast<qint64>(columns.size());
        int battles = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < columns.size(); ++c) {
                const qint64 index = static_cast<qint64>(r) * n + static_cast<qint64>(c);
                const MatrixCell cell = prepared.Fight(index, r, c);
                QString what;
                QVERIFY2(
                    same(cell, FightMatrixCell(m_catalog, q, index, rows[r], columns[c]), &what),
                    qPrintable(what));
                // Tech sets: MatrixCellSetup has the techs, PlanBattle no message for them.
                if (q.Techs1.kind == TechSet::None && q.Techs2.kind == TechSet::None) {
                    QVERIFY2(same(cell,
                                  plainCell(m_catalog, q, index, rows[r], columns[c], stepwise),
                                  &what),
                             qPrintable(what));
                }
                QCOMPARE(MatrixCsvRow(m_catalog, cell),
                         testsupport::CsvRowOfTexts(m_catalog, cell));
                QCOMPARE(MatrixJsonLine(m_catalog, cell),
                         testsupport::JsonLineOfTexts(m_catalog, cell));
                battles += cell.Ok && cell.Battle.rounds > 0;
            }
        }
        QVERIFY(battles > 0);
    }

    // Bonus lists the matrix reads once per unit: every way a target can
    // match (type, name, civilization, either case), "none" ending the list,
    // an unreadable multiplier reached (the cell fails with the plain way's
    // message) or never reached, a unit whose statistics overflow.
    void unusualUnitsArePlainCells() {
        Catalog catalog;
        catalog.CivEntries = {QStringLiteral("North"), QStringLiteral("Süd, \"Ost\"")};
        catalog.Units[0] = {
            unit(QStringLiteral("Pike"), QStringLiteral("Infantry"), QStringLiteral("North"),
                 QStringLiteral("2*CAVALRY, 3*archer")),
            unit(QStringLiteral("Rider"), QStringLiteral("cavalry"), QStringLiteral("North"),
                 QStringLiteral("1.5*pike, x*rider, 4*infantry")),
            unit(QStringLiteral("Bow"), QStringLiteral("archer"), QStringLiteral("North"),
                 QStringLiteral("none, x*infantry")),
            unit(QStringLiteral("Sling"), QStringLiteral("archer"), QStringLiteral("North"),
                 QStringLiteral("2.5*süd, \"ost\"")),
        };
        catalog.Units[0][2].Range = 5;
        catalog.Units[0][2].PierceDmg = 4;
        catalog.Units[1] = {
            unit(QStringLiteral("Wagon, \"big\""), QStringLiteral("siege"),
                 QStringLiteral("Süd, \"Ost\""), QStringLiteral("0.5*north, x*archer")),
            unit(QStringLiteral("Ærø"), QStringLiteral("cavalry"), QStringLiteral("Süd, \"Ost\""),
                 QStringLiteral("3*infantry,2*archer, 1*, 2*bow")),
            unit(QStringLiteral("Giant"), QStringLiteral("infantry"),
                 QStringLiteral("Süd, \"Ost\""), QString()),
        };
        // Hit points beyond the range of numbers: its statistics cannot be used.
        catalog.Units[1][2].HP = std::numeric_limits<float>::infinity();
        catalog.UnitCount = {4, 3};
        for (const double budget : {100.0, 1000.0}) {
            MatrixQuery q;
            q.Budget = budget;
            q.Separator = QStringLiteral(".");
            const std::vector<MatrixUnit> units = MatrixUnits(catalog, {});
            const PreparedMatrix prepared(catalog, q, units, units);
            const qint64 n = static_cast<qint64>(units.size());
            int failed = 0;
            for (size_t r = 0; r < units.size(); ++r) {
                for (size_t c = 0; c < units.size(); ++c) {
                    const qint64 index = static_cast<qint64>(r) * n + static_cast<qint64>(c);
                    const MatrixCell cell = prepared.Fight(index, r, c);
                    QString what;
                    QVERIFY2(
                        same(cell, FightMatrixCell(catalog, q, index, units[r], units[c]), &what),
                        qPrintable(what));
                    // MatrixCellSetup does not tell that a unit's statistics overflow.
                    const bool giant = r == 6 || c == 6;
                    QVERIFY2(giant ||
                                 same(cell, plainCell(catalog, q, index, units[r], units[c], true),
                                      &what),
                             qPrintable(what));
                    QCOMPARE(MatrixCsvRow(catalog, cell),
                             testsupport::CsvRowOfTexts(catalog, cell));
                    QCOMPARE(MatrixJsonLine(catalog, cell),
                             testsupport::JsonLineOfTexts(catalog, cell));
                    failed += !cell.Ok;
                }
            }
            // The rider's "x" is reached against every unit but the pike
            // (11 cells), the wagon's against the units of its own
            // civilization (5 cells), and the giant fails all its 13 cells; 4
            // cells are counted twice.
            QCOMPARE(failed, 11 + 5 + 13 - 4);
        }
    }

    // Techs restricted by unit type, name and civilization (either case, and
    // beyond ASCII), two techs of one name, a tech that eats the budget and
    // one that takes a unit's statistics out of range against some enemies
    // only: each cell has the techs, quantities and battle of the plain way.
    void restrictedTechsArePlainCells_data() {
        QTest::addColumn<QString>("techs1");
        QTest::addColumn<QString>("techs2");
        QTest::newRow("all against all") << "all"
                                         << "all";
        QTest::newRow("a list against none") << "spear,Bane of Ærø"
                                             << "none";
        QTest::newRow("none against all") << "none"
                                          << "all";
    }
    void restrictedTechsArePlainCells() {
        QFETCH(QString, techs1);
        QFETCH(QString, techs2);
        Catalog catalog;
        catalog.CivEntries = {QStringLiteral("North"), QStringLiteral("Süd")};
        catalog.Units[0] = {
            unit(QStringLiteral("Pike"), QStringLiteral("Infantry"), QStringLiteral("North"),
                 QStringLiteral("2*cavalry")),
            unit(QStringLiteral("Rider"), QStringLiteral("cavalry"), QStringLiteral("North"),
                 QStringLiteral("none")),
            unit(QStringLiteral("Bow"), QStringLiteral("archer"), QStringLiteral("North"),
                 QString()),
        };
        catalog.Units[1] = {
            unit(QStringLiteral("Wagon"), QStringLiteral("siege"), QStringLiteral("Süd"),
                 QString()),
            unit(QStringLiteral("Ærø"), QStringLiteral("Cavalry"), QStringLiteral("Süd"),
                 QStringLiteral("1.5*archer")),
        };
        catalog.UnitCount = {3, 2};
        const QString lists[] = {QStringLiteral("Spear-Grudge-Bane-Drill"),
                                 QStringLiteral("spear-Heavy"), QStringLiteral("Drill-Costly"),
                                 QStringLiteral("Bane-Grudge-Heavy"), QStringLiteral("")};
        int k = 0;
        for (std::vector<UnitRecord>& units : catalog.Units)
            for (UnitRecord& u : units)
                u.TechList = lists[k++ % 5];

        auto techs = std::make_shared<TechCatalog>();
        auto tech = [&techs](const QString& name, const QString& display, const QString& enemy) {
            TechRecord& t = techs->Techs[static_cast<size_t>(techs->TechCount)];
            t.Index = techs->TechCount++;
            t.Name = name;
            t.DisplayName = display;
            t.EnemyType = enemy;
            t.CostFood = 50;
            return &t;
        };
        tech(QStringLiteral("Spear"), QStringLiteral("Spear Wall"), QStringLiteral("CAVALRY"))
            ->HackDmgAdd = 3;
        tech(QStringLiteral("Grudge"), QStringLiteral("Old Grudge"), QStringLiteral("SÜD"))
            ->HackDmgPercent = 20;
        tech(QStringLiteral("Bane"), QStringLiteral("Bane of Ærø"), QStringLiteral("pike-ærø"))
            ->HPAdd = 15;
        tech(QStringLiteral("Drill"), QStringLiteral("Drill Yard"), QString())->SpeedPercent = 10;
        tech(QStringLiteral("SPEAR"), QStringLiteral("Spear Hedge"), QStringLiteral("archer"))
            ->HackArmPercent = 10;
        tech(QStringLiteral("Costly"), QStringLiteral("Costly"), QString())->CostGold = 30000;
        // Beyond the range of numbers, but only against siege.
        TechRecord* heavy =
            tech(QStringLiteral("Heavy"), QStringLiteral("Heavy"), QStringLiteral("siege"));
        heavy->HackDmgAdd = std::numeric_limits<float>::max();
        heavy->HackDmgPercent = 100;

        MatrixQuery q;
        q.Budget = 1000;
        q.Separator = QStringLiteral(".");
        q.Techs1 = ParseTechSet(techs1);
        q.Techs2 = ParseTechSet(techs2);
        q.Techs = techs;
        const std::vector<MatrixUnit> units = MatrixUnits(catalog, {});
        const PreparedMatrix prepared(catalog, q, units, units);
        const qint64 n = static_cast<qint64>(units.size());
        QSet<QString> techsOfPike;
        int failed = 0;
        for (size_t r = 0; r < units.size(); ++r) {
            for (size_t c = 0; c < units.size(); ++c) {
                const qint64 index = static_cast<qint64>(r) * n + static_cast<qint64>(c);
                const MatrixCell cell = prepared.Fight(index, r, c);
                QString what;
                QVERIFY2(same(cell, FightMatrixCell(catalog, q, index, units[r], units[c]), &what),
                         qPrintable(what));
                if (r == 0)
                    techsOfPike.insert(cell.Techs1.join(QLatin1Char('-')));
                failed += !cell.Ok;
            }
        }
        // The enemy decides which restricted techs the pike takes.
        if (q.Techs1.kind != TechSet::None)
            QVERIFY(techsOfPike.size() > 1);
        // Heavy breaks the rider's and the wagon's statistics against the wagon.
        QCOMPARE(failed > 0, q.Techs1.kind == TechSet::All || q.Techs2.kind == TechSet::All);
    }

    // Rows whose fields need quoting or escaping, values beyond the range of
    // numbers, cells that could not be fought, tech names: the same bytes as
    // the texts of the fields joined, in CSV and in JSON lines.
    void rowsAreTheJoinedFields_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::addColumn<QStringList>("techs");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("plain") << "Pike" << true << 150.0 << QStringList();
        QTest::newRow("comma") << "Pike, long" << true << 0.1 << QStringList();
        QTest::newRow("quote") << "The \"Pike\"" << false << 1e300 << QStringList();
        QTest::newRow("line end") << "Pi\nke\r" << true << -2.5e-7 << QStringList();
        QTest::newRow("not ASCII") << "Ærø ünit" << true << inf << QStringList{"Ä", "b"};
        QTest::newRow("empty") << "" << false << std::nan("") << QStringList{"a,b", "\"c\""};
        QTest::newRow("negative zero") << "x" << true << -0.0 << QStringList{"Sharp Edge"};
        QTest::newRow("backslash and tab") << "Pi\\ke\t" << true << 1e21 << QStringList{"\\"};
        QTest::newRow("control and delete")
            << QString("a\x01b\x1f\x7f") << false << 0.5 << QStringList{};
        QTest::newRow("beyond the BMP, a lone surrogate")
            << QString::fromUtf16(u"\U00010330 \xd800!") << true << 7.0 << QStringList{"x"};
    }
    void rowsAreTheJoinedFields() {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        QFETCH(double, value);
        QFETCH(QStringList, techs);
        Catalog catalog;
        catalog.CivEntries = {name, QStringLiteral("Plain")};
        UnitRecord u;
        u.Name = name;
        catalog.Units[0] = {u};
        catalog.UnitCount[0] = 1;
        MatrixCell cell;
        cell.Index = 1234567890123;
        cell.Unit1 = {0, 0};
        cell.Unit2 = {7, 0}; // a civilization without an entry: an empty name
        catalog.Units[7] = {u};
        cell.Quantity1 = 100;
        cell.Quantity2 = 1;
        cell.Ok = ok;
        cell.Battle.winner = 2;
        cell.Battle.survivors1 = 0;
        cell.Battle.survivors2 = 37;
        cell.Battle.rounds = 2147483647;
        cell.Value1 = value;
        cell.Value2 = -value;
        cell.Lost1 = value / 3;
        cell.Lost2 = 1.0 / 3;
        cell.Techs1 = techs;
        cell.Techs2 = QStringList{name};
        QCOMPARE(MatrixCsvRow(catalog, cell), testsupport::CsvRowOfTexts(catalog, cell));
        // Appended to what a buffer already holds, the same again.
        QByteArray buffer("header\n");
        AppendMatrixCsvRow(buffer, catalog, cell);
        QCOMPARE(buffer, "header\n" + testsupport::CsvRowOfTexts(catalog, cell));
        // JSON lines the same way.
        QCOMPARE(MatrixJsonLine(catalog, cell), testsupport::JsonLineOfTexts(catalog, cell));
        AppendMatrixJsonLine(buffer, catalog, cell);
        QCOMPARE(buffer, "header\n" + testsupport::CsvRowOfTexts(catalog, cell) +
                             testsupport::JsonLineOfTexts(catalog, cell));
    }
};

QTEST_GUILESS_MAIN(TestMatrixPrepared)
#include "tst_matrixprepared.moc"
