// kelvador-cataloggen OUTPUT_DIR [--civs N] [--units N] [--seed N]
//
// Writes civs.txt and one unit file per civilization into OUTPUT_DIR: by
// default 10 civilizations of 1001 units each, the most the data format
// allows, with varied, plausible statistics (melee and ranged, flying units,
// ships, heroes, bonuses). The same seed always gives the same files. The
// folder is then loaded with the program's own catalog loader; anything but
// a complete load of every unit is an error. Beside them goes a copy of the
// shipped techs.txt, whose techs the units name, so that the window and every
// command can use the folder; there are no pictures (the fallback one shows).

#include "catalog/Catalog.h"
#include "platform/LocaleText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <array>
#include <cstdio>
#include <random>

namespace {

// What a unit of one kind is like: its damage type, range, hit points and
// armour, speed, costs and who it is good against.
struct Kind {
    const char* type;
    const char* building;
    const char* nouns[4];
    int hack, pierce, crush; // damage weights: a share of the unit's damage
    int rangeMin, rangeMax;  // 0, 0: melee; 0, n: melee or ranged
    int hpMin, hpMax;        // at age 1; later ages add to it
    int hackArm, pierceArm, crushArm;
    float speedMin, speedMax;
    bool flying, atSea;
    const char* bonuses[3];
    const char* techs;
};

// clang-format off
const std::array<Kind, 9> Kinds = {{
    {"Infantry", "Muster Hall", {"Spearman", "Axeman", "Shieldbearer", "Halberdier"}, 10, 0, 0, 0, 0, 90, 140, 30, 20, 90, 3.8f, 4.6f, false, false,
     {"3*Cavalry", "2*Siege, 1.5*Bulwark", "1.5*Cavalry, 1.25*Infantry"}, "SharpEdge-ThickHide-BronzeScale"},
    {"Archer", "Bow Yard", {"Bowman", "Slinger", "Skirmisher", "Crossbowman"}, 0, 10, 0, 14, 26, 55, 90, 10, 35, 90, 3.6f, 4.5f, false, false,
     {"1.75*Infantry, 2*Flyer", "2*Archer, 1.5*Flyer", "none"}, "LongString-FletchedShafts-QuiltedVest"},
    {"Cavalry", "Paddock", {"Rider", "Lancer", "Outrider", "Horse Archer"}, 10, 0, 0, 0, 0, 120, 210, 20, 35, 90, 6.0f, 7.6f, false, false,
     {"1.75*Archer, 2*Siege", "2*Archer, 1.5*Siege", "none"}, "IronShoes-Barding"},
    {"Siege", "Engine Works", {"Catapult", "Ram", "Bolt Thrower", "Stone Lobber"}, 0, 3, 10, 0, 26, 150, 320, 60, 75, 25, 2.3f, 3.2f, false, false,
     {"3*Bulwark, 1.5*Ship", "4*Bulwark", "2.5*Bulwark, 1.5*Creature"}, "TorsionRope-OakFrame"},
    {"Ship", "Slipway", {"Galley", "Barge", "Ram Ship", "Longship"}, 2, 8, 3, 0, 20, 230, 420, 25, 45, 15, 4.8f, 6.2f, false, true,
     {"2*Flyer, 1.5*Ship", "2*Ship", "none"}, "TarredHull-TallMasts"},
    {"Flyer", "Aerie", {"Harrier", "Windrider", "Raptor", "Sky Lancer"}, 10, 3, 0, 0, 16, 220, 340, 26, 12, 70, 6.2f, 7.0f, true, false,
     {"1.5*Siege, 1.5*Archer", "1.5*Infantry", "none"}, "WindBlessing-FeatherMail"},
    {"Hero", "Hall of Oaths", {"Champion", "Warden", "Marshal", "Thane"}, 10, 2, 0, 0, 18, 240, 420, 35, 35, 90, 4.2f, 4.8f, false, false,
     {"4*Creature", "4*Creature, 2*Flyer", "4*Creature, 1.5*Cavalry"}, "HeroicOath-LegendVerse"},
    {"Creature", "Votive Court", {"Beast", "Colossus", "Crawler", "Wyrm"}, 10, 0, 4, 0, 0, 280, 560, 33, 42, 50, 3.4f, 5.0f, false, false,
     {"1.5*Infantry, 1.5*Cavalry", "2*Bulwark, 1.5*Ship", "none"}, "FavorOfDeep-StoneSkin"},
    {"Bulwark", "Engine Works", {"Tower Wagon", "Mantlet", "Siege Tower", "Rampart Sled"}, 0, 10, 0, 12, 18, 420, 620, 55, 80, 10, 2.2f, 2.8f, false, false,
     {"1.5*Infantry, 1.5*Archer", "none", "2*Infantry"}, "OakFrame-IronBands"},
}};

const std::array<const char*, 10> CivNames = {
    "ambrel", "cordane", "drevik", "elsmoor", "farquine",
    "goltharn", "hesperin", "ilvaro", "kestrune", "lomarsh"};
const std::array<const char*, 12> Epithets = {
    "Reed", "Iron", "Ash", "Marsh", "Ridge", "Tide", "Storm", "Stone", "Ember", "Frost", "Vale", "Dune"};
// clang-format on

class Dice {
public:
    explicit Dice(quint32 seed) : engine_(seed) {}
    // 0 .. n - 1; std::mt19937's numbers are the same everywhere, unlike the
    // standard distributions.
    int below(int n) { return static_cast<int>(engine_() % static_cast<quint32>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // lo .. hi in hundredths.
    double between(double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(below(10001)) / 10000.0;
    }

private:
    std::mt19937 engine_;
};

QByteArray decimal(double value) {
    return QByteArray::number(value, 'f', 2);
}

QByteArray unitLine(Dice& dice, const QByteArray& civ, int index) {
    const Kind& kind = Kinds[static_cast<size_t>(dice.below(static_cast<int>(Kinds.size())))];
    const int age = 1 + dice.below(4);
    const double strength = 1.0 + 0.35 * (age - 1) + dice.between(0.0, 0.25);
    const QByteArray name = QByteArray(Epithets[static_cast<size_t>(dice.below(12))]) + ' ' +
                            kind.nouns[dice.below(4)] + ' ' + QByteArray::number(index + 1);

    // Costs: about 60 to 120 resources a unit at age 1, more later.
    const int total = static_cast<int>(dice.between(60, 120) * strength);
    const int share = dice.between(20, 80);
    const bool favor = kind.flying || std::string_view(kind.type) == "Creature";
    const int food = kind.atSea || kind.pierce > kind.hack ? 0 : total * share / 100;
    const int wood = kind.atSea || kind.pierce > kind.hack ? total * share / 100 : 0;
    const int gold = total - food - wood;
    const int favorCost = favor ? dice.between(10, 40) * age : 0;
    const int pop = 1 + (age > 2 ? dice.below(age) : 0);

    // Damage per hit, split over the kind's damage types.
    const double damage = dice.between(5.0, 9.0) * strength;
    const int weights = kind.hack + kind.pierce + kind.crush;
    // A kind with a range from 0 has melee and ranged units, half and half.
    int range = 0;
    if (kind.rangeMin > 0)
        range = dice.between(kind.rangeMin, kind.rangeMax);
    else if (kind.rangeMax > 0 && dice.below(2) == 0)
        range = dice.between(10, kind.rangeMax);
    const int minRange = range >= 12 && dice.below(4) == 0 ? dice.between(2, range / 3) : 0;
    const double hp = dice.between(kind.hpMin, kind.hpMax) * strength;
    auto armour = [&dice](int base) {
        return base >= 90 ? base : std::clamp(base + dice.between(-8, 8), 0, 95);
    };
    QByteArrayList fields = {
        name,
        QByteArray::number(age),
        QByteArray::number(food),
        QByteArray::number(wood),
        QByteArray::number(gold),
        QByteArray::number(favorCost),
        QByteArray::number(pop),
        decimal(damage * kind.hack / weights),
        decimal(damage * kind.pierce / weights),
        decimal(damage * kind.crush / weights),
        QByteArray::number(minRange),
        QByteArray::number(range),
        decimal(hp),
        QByteArray::number(armour(kind.hackArm)),
        QByteArray::number(armour(kind.pierceArm)),
        QByteArray::number(armour(kind.crushArm)),
        decimal(
            dice.between(static_cast<double>(kind.speedMin), static_cast<double>(kind.speedMax))),
        QByteArray::number(range + dice.between(8, 14)),
        QByteArray::number(8 + 4 * age + dice.below(12)),
        kind.building,
        kind.type,
        // Now and then a bonus against a civilization, as the shipped units have.
        dice.below(8) == 0 ? QByteArray(kind.bonuses[dice.below(3)]) + ", 1.25*" + civ
                           : QByteArray(kind.bonuses[dice.below(3)]),
        QByteArray(), // no picture: the panel shows the fallback one
        kind.techs,
        kind.flying ? "1" : "0",
        kind.atSea ? "1" : "0",
    };
    return fields.join(';') + "\r\n";
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        file.write(bytes) == bytes.size() && file.flush())
        return true;
    std::fprintf(stderr, "kelvador-cataloggen: cannot write %s: %s\n", qPrintable(path),
                 qPrintable(file.errorString()));
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes an invented catalog of many units for the benchmarks."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("output"),
                                 QStringLiteral("The data folder to write (made if missing)."));
    const QCommandLineOption civsOption(QStringLiteral("civs"),
                                        QStringLiteral("Civilizations, 1 to 10 (default 10)."),
                                        QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption unitsOption(
        QStringLiteral("units"),
        QStringLiteral("Units per civilization, 1 to 1001 (default 1001)."), QStringLiteral("N"),
        QStringLiteral("1001"));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Seed of the statistics (default 1)."),
                                        QStringLiteral("N"), QStringLiteral("1"));
    parser.addOptions({civsOption, unitsOption, seedOption});
    parser.process(app);

    bool civsOk = false;
    bool unitsOk = false;
    bool seedOk = false;
    const int civs = parser.value(civsOption).toInt(&civsOk);
    const int units = parser.value(unitsOption).toInt(&unitsOk);
    const quint32 seed = parser.value(seedOption).toUInt(&seedOk);
    if (parser.positionalArguments().size() != 1 || !civsOk || civs < 1 ||
        civs > Catalog::MaxCivs || !unitsOk || units < 1 || units > Catalog::MaxUnits || !seedOk) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    const QString output = parser.positionalArguments().constFirst();
    if (!QDir().mkpath(output)) {
        std::fprintf(stderr, "kelvador-cataloggen: cannot make %s\n", qPrintable(output));
        return 1;
    }

    Dice dice(seed);
    QByteArray civList;
    for (int k = 0; k < civs; ++k) {
        const QByteArray civ = CivNames[static_cast<size_t>(k)];
        civList += civ + ".txt\r\n";
        QByteArray text = "// name;age;food;wood;gold;favor;pop;hack;pierce;crush;minrange;range;"
                          "hp;harm;parm;carm;speed;los;train;building;type;bonus;image;techs;"
                          "flying;atsea\r\n";
        for (int j = 0; j < units; ++j)
            text += unitLine(dice, civ, j);
        if (!writeFile(QDir(output).filePath(QString::fromLatin1(civ + ".txt")), text))
            return 1;
    }
    if (!writeFile(QDir(output).filePath(QStringLiteral("civs.txt")), civList))
        return 1;
    const QString techs = QDir(output).filePath(QStringLiteral("techs.txt"));
    QFile::remove(techs);
    if (!QFile::copy(QStringLiteral(KELVADOR_SHIPPED_DATA_DIR "/techs.txt"), techs)) {
        std::fprintf(stderr, "kelvador-cataloggen: cannot copy %s to %s\n",
                     KELVADOR_SHIPPED_DATA_DIR "/techs.txt", qPrintable(techs));
        return 1;
    }

    // The files must load whole with the program's own loader.
    Catalog catalog;
    const LoadOutcome loaded = LoadCatalog(catalog, output, GetLocaleText(LOCALE_SMONDECIMALSEP));
    bool complete = loaded.kind == LoadOutcome::Complete && catalog.CivEntries.size() == civs;
    for (int k = 0; k < civs; ++k)
        complete = complete && catalog.UnitCount[static_cast<size_t>(k)] == units;
    if (!complete) {
        std::fprintf(stderr, "kelvador-cataloggen: the catalog does not load whole: %s%s\n",
                     qPrintable(loaded.message), qPrintable(loaded.detail));
        return 1;
    }
    std::printf("%d civilizations of %d units written to %s\n", civs, units,
                qPrintable(QDir::toNativeSeparators(output)));
    return 0;
}
