// The balance-rule reader on any bytes, its names looked up in a small
// catalog (two civilizations that share a unit name) and a tech list: it never
// crashes, and every fault names a line of the file and a column inside that
// line (or just past its end), at most one a line, in line order; a line that
// gives a rule gives no fault.

#include "FuzzSupport.h"

#include "analysis/compute/BalanceRules.h"

#include <set>

namespace {

struct Data {
    Catalog catalog;
    TechCatalog techs;
};

const Data& data() {
    static const Data d = [] {
        const QByteArray header = "// name;age;food;wood;gold;favor;pop;hack;pierce;crush;"
                                  "minrange;range;hp;harm;parm;carm;speed;los;train;building;"
                                  "type;bonus;image;techs;flying;atsea\n";
        fuzz::WriteScratchFile(QStringLiteral("civs.txt"), "westmarch.txt\neastmarch.txt\n");
        fuzz::WriteScratchFile(
            QStringLiteral("westmarch.txt"),
            header + "Bowman;1;50;40;0;0;1;0;5;0;0;16;40;10;20;50;4;18;12;Range;archer;"
                     "1.5*infantry;;Fletching;0;0\n"
                     "Axeman;1;60;0;20;0;1;7;0;0.5;0;0;60;20;30;40;5;14;10;Barracks;infantry;"
                     "none;;;0;0\n");
        fuzz::WriteScratchFile(QStringLiteral("eastmarch.txt"),
                               header + "Axeman;1;60;0;20;0;1;8;0;0.5;0;0;55;20;30;40;5;14;10;"
                                        "Barracks;infantry;none;;;0;0\n"
                                        "Hill Archer;1;40;40;0;0;1;0;6;0;0;16;35;10;20;50;4;18;"
                                        "12;Range;archer;1.5*infantry;;;0;0\n");
        fuzz::WriteScratchFile(QStringLiteral("techs.txt"),
                               "Fletching;Fletching;1;0;100;0;5;0;20%;0;2;0;0;0;0;0;0;0;;\n");
        Data loaded;
        FUZZ_CHECK(LoadCatalog(loaded.catalog, fuzz::ScratchDir(), QStringLiteral(".")).kind ==
                   LoadOutcome::Complete);
        FUZZ_CHECK(LoadTechCatalog(loaded.techs, fuzz::ScratchDir(), QStringLiteral(".")).kind ==
                   TechLoadOutcome::Loaded);
        return loaded;
    }();
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(bytes),
                                           static_cast<qsizetype>(size));
    // The lines as the reader splits them.
    std::vector<qsizetype> lengths;
    DataLines lines(text);
    QStringView line;
    while (lines.next(&line))
        lengths.push_back(line.size());

    BalanceFile file = ParseBalanceRules(text);
    ResolveBalanceRules(file, data().catalog, &data().techs);

    std::set<int> ruleLines;
    for (const BalanceRule& r : file.rules) {
        FUZZ_CHECK(r.line >= 1 && static_cast<size_t>(r.line) <= lengths.size());
        FUZZ_CHECK(!r.text.isEmpty() && !r.text.contains(QLatin1Char('\n')));
        FUZZ_CHECK(ruleLines.insert(r.line).second, "two rules on line %d", r.line);
        FUZZ_CHECK(!r.units.empty() || r.civ >= 0);
        for (const RuleUnit& u : r.units)
            FUZZ_CHECK(data().catalog.Has(u.unit.Civ, u.unit.Unit));
    }
    int last = 0;
    for (const RuleFault& f : file.faults) {
        FUZZ_CHECK(f.line >= 1 && static_cast<size_t>(f.line) <= lengths.size(), "line %d of %zu",
                   f.line, lengths.size());
        const qsizetype length = lengths[static_cast<size_t>(f.line - 1)];
        FUZZ_CHECK(f.column >= 1 && f.column <= length + 1, "line %d column %d of %lld", f.line,
                   f.column, static_cast<long long>(length));
        FUZZ_CHECK(f.line > last, "faults out of order or two on line %d", f.line);
        FUZZ_CHECK(!f.message.isEmpty());
        FUZZ_CHECK(!ruleLines.count(f.line), "a rule and a fault on line %d", f.line);
        last = f.line;
    }
    return 0;
}
