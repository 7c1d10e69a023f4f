/*
 * Joins the unit changes of the data files with the win shares of the old and the new matrix, and
 * writes the result as plain text, CSV or JSON. FinishDiffReport comes first: it fills Units and
 * Civs from Data, the two summaries and the two catalogs, and the writers only read what it left.
 * A unit row holds places in the summaries' Rows, not copies, so those vectors must not be
 * reordered afterwards. A missing share stays distinct from a share of 0 throughout: a dash in the
 * text, an empty field in CSV, null in JSON.
 */
#include "DiffReport.h"

#include "analysis/formats/CsvText.h"
#include "analysis/formats/MatrixHtml.h"
#include "platform/JsonText.h"
#include "platform/NumberText.h"

#include <QDir>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Has a space on both sides for running text; the aligned columns bring their own spacing and use
// it trimmed.
const QString Arrow = QStringLiteral(" \u2192 ");

// Packs both numbers into one key: civilization 3, unit 7 gives 3 * 65536 + 7 = 196615. Keys stay
// distinct as long as unit is from 0 to 65535. The cast comes before the multiplication, so the
// product is worked out in 64 bits.
qint64 unitKey(int civ, int unit) {
    return qint64(civ) * 65536 + unit;
}

// Maps a unit to its place in rows, so that matching units against a summary needs no search per
// unit. If a unit came twice, the later row would win.
QHash<qint64, int> rowPlaces(const std::vector<UnitSummary>& rows) {
    QHash<qint64, int> places;
    for (size_t i = 0; i < rows.size(); ++i)
        places.insert(unitKey(rows[i].Unit.Civ, rows[i].Unit.Unit), static_cast<int>(i));
    return places;
}

// 0: in both matrices, 1: only in the new one, 2: only in the old one.
int group(const DiffUnitRow& row) {
    // The last case also takes a row without either place, but FinishDiffReport drops such rows
    // before it sorts.
    return row.OldRow >= 0 && row.NewRow >= 0 ? 0 : row.NewRow >= 0 ? 1 : 2;
}

QString unitName(const QString& civ, const QString& unit) {
    return civ + QLatin1Char(' ') + unit;
}

// For CSV, where an empty field means no share; the number is not rounded as it is in the text
// report.
QString shareJson(bool has, double share) {
    return has ? JsonNumber(share) : QString();
}

// Writes null instead of leaving the key out, so the rows of a list have the same keys. The object
// comes in by value and goes back as the result, which the caller has to assign.
JsonObject addShare(JsonObject o, const QString& key, bool has, double share) {
    if (has)
        o.add(key, share);
    else
        o.addNull(key);
    return o;
}

QString endText(const Catalog& catalog, const MatrixFlip& flip, const CellEnd& end) {
    QString text = FlipWinnerText(catalog, flip, end);
    // A battle that was not fought has no rounds or survivors worth showing, so the outcome stands
    // alone.
    if (end.End == Outcome::NotFought)
        return text;
    // Survivors are given out of the starting number, side 1 first: "survivors 4/10 and 0/12".
    return text + QStringLiteral(", ") + RoundsText(end.Rounds) + QStringLiteral(", survivors ") +
           QString::number(end.Survivors1) + QLatin1Char('/') + QString::number(end.Quantity1) +
           QStringLiteral(" and ") + QString::number(end.Survivors2) + QLatin1Char('/') +
           QString::number(end.Quantity2);
}

// Columns padded to their widest: the first ones (names) on the left, the
// numbers on the right; columns empty in every row left out.
QStringList aligned(const QList<QStringList>& rows) {
    // The first pass finds the width of each column over all rows and grows the list as needed, so
    // rows may differ in length and the second pass can index width without a check.
    std::vector<qsizetype> width;
    for (const QStringList& row : rows)
        for (qsizetype k = 0; k < row.size(); ++k) {
            if (width.size() <= static_cast<size_t>(k))
                width.resize(static_cast<size_t>(k) + 1, 0);
            width[static_cast<size_t>(k)] = std::max(width[static_cast<size_t>(k)], row[k].size());
        }
    QStringList lines;
    for (const QStringList& row : rows) {
        // This space and the one before the first column make an indent of two.
        QString text = QStringLiteral(" ");
        for (qsizetype k = 0; k < row.size(); ++k) {
            const qsizetype w = width[static_cast<size_t>(k)];
            // A column of width 0 is skipped along with its separating space, so an unused status
            // column leaves no gap.
            if (w > 0)
                text +=
                    QLatin1Char(' ') + (k < 2 ? row[k].leftJustified(w) : row[k].rightJustified(w));
        }
        // Padding of a short last cell would otherwise leave blanks at the end of the line.
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        lines << text;
    }
    return lines;
}

QString ratioText(const CellEnd& end) {
    return end.HasRatio() ? QString::number(end.Ratio(), 'f', 3) : QStringLiteral("-");
}

// The catalog must be the one that flip.Old1 and flip.Old2 index, the old one, even when end is
// the new result.
JsonObject endJson(const Catalog& catalog, const MatrixFlip& flip, const CellEnd& end) {
    JsonObject o;
    o.add(QStringLiteral("winner"), FlipWinnerText(catalog, flip, end))
        .add(QStringLiteral("outcome"), QString(OutcomeText(end.End)))
        .add(QStringLiteral("survivors1"), end.Survivors1)
        .add(QStringLiteral("survivors2"), end.Survivors2)
        .add(QStringLiteral("quantity1"), end.Quantity1)
        .add(QStringLiteral("quantity2"), end.Quantity2)
        .add(QStringLiteral("rounds"), end.Rounds);
    // The key is written either way, with null when there is no ratio, so a reader need not test
    // for it.
    if (end.HasRatio())
        o.add(QStringLiteral("value_ratio"), end.Ratio());
    else
        o.addNull(QStringLiteral("value_ratio"));
    return o;
}

JsonArray fieldsJson(const std::vector<FieldChange>& fields) {
    JsonArray a;
    for (const FieldChange& f : fields)
        a.add(JsonObject()
                  .add(QStringLiteral("field"), f.Field)
                  .add(QStringLiteral("old"), f.Old)
                  .add(QStringLiteral("new"), f.New));
    return a;
}

} // namespace

// Points into OldSummary.Rows, so the pointer holds only while that vector is unchanged; null when
// the unit has no old row.
const UnitSummary* DiffReport::OldOf(const DiffUnitRow& row) const {
    return row.OldRow >= 0 ? &OldSummary.Rows[static_cast<size_t>(row.OldRow)] : nullptr;
}

const UnitSummary* DiffReport::NewOf(const DiffUnitRow& row) const {
    return row.NewRow >= 0 ? &NewSummary.Rows[static_cast<size_t>(row.NewRow)] : nullptr;
}

// Being in both matrices is not enough: a unit may have a row and still no share, and then there
// is nothing to subtract.
bool DiffReport::HasChange(const DiffUnitRow& row) const {
    const UnitSummary* o = OldOf(row);
    const UnitSummary* n = NewOf(row);
    return o && n && o->HasShare() && n->HasShare();
}

// A fraction, not points: from 0.50 to 0.53 gives 0.03. The result is 0 also when a share is
// missing, so a caller that must tell the two apart asks HasChange.
double DiffReport::Change(const DiffUnitRow& row) const {
    return HasChange(row) ? NewOf(row)->Share() - OldOf(row)->Share() : 0;
}

// Needs Data, both summaries and both catalog pointers set. Units and Civs are cleared before they
// are filled, so a second call rebuilds them instead of adding to them.
void FinishDiffReport(DiffReport& r) {
    const QHash<qint64, int> oldRows = rowPlaces(r.OldSummary.Rows);
    const QHash<qint64, int> newRows = rowPlaces(r.NewSummary.Rows);
    r.Units.clear();
    for (const UnitChange& u : r.Data.Units) {
        // Both places start at -1, meaning no row, and stay so unless a lookup below succeeds.
        DiffUnitRow row{u.Status, u.Civ, u.Unit, -1, -1};
        // A negative civilization means the unit is not in the old data. A unit that is in the
        // data but not in the matrix also ends at -1, through the default of value().
        if (u.OldCiv >= 0)
            row.OldRow = oldRows.value(unitKey(u.OldCiv, u.OldUnit), -1);
        if (u.NewCiv >= 0)
            row.NewRow = newRows.value(unitKey(u.NewCiv, u.NewUnit), -1);
        // Units in neither matrix have no share to show and are left out here; they remain in
        // Data.Units.
        if (row.OldRow >= 0 || row.NewRow >= 0)
            r.Units.push_back(std::move(row));
    }
    // Units in both matrices come first, by the size of their change: +0.02, -0.05 and +0.01
    // become -0.05, +0.02, +0.01. Change gives 0 for the other two groups, so the stable sort
    // keeps their data order.
    std::stable_sort(r.Units.begin(), r.Units.end(),
                     [&r](const DiffUnitRow& a, const DiffUnitRow& b) {
                         if (group(a) != group(b))
                             return group(a) < group(b);
                         return std::fabs(r.Change(a)) > std::fabs(r.Change(b));
                     });

    // Civilizations by their file's base name, the old ones in list order.
    r.Civs.clear();
    QHash<QString, size_t> civPlace;
    // Finds or creates the row of a civilization. The reference points into r.Civs, and a later
    // call may add a row and move the vector, so it must be used before the next call.
    auto civRow = [&](const Catalog& catalog, int civ) -> DiffCivRow& {
        // Lower case makes "Franks" and "franks" the same civilization.
        const QString key = catalog.CivName[static_cast<size_t>(civ)].toLower();
        auto it = civPlace.constFind(key);
        if (it == civPlace.cend()) {
            // The size is taken before the row is added, which makes it the new row's place.
            it = civPlace.insert(key, r.Civs.size());
            // An old civilization counts as removed until the new catalog is seen to have it too;
            // one first met in the new catalog is added.
            r.Civs.push_back({&catalog == r.Old ? DataStatus::Removed : DataStatus::Added,
                              catalog.CivEntries.at(civ)});
        } else if (&catalog == r.New && r.Civs[*it].Status == DataStatus::Removed) {
            r.Civs[*it].Status = DataStatus::Same;
        }
        return r.Civs[*it];
    };
    // The old catalog has to go first: the Removed marks it leaves are what the second loop turns
    // into Same. Listing whole catalogs also gives a status to civilizations without any matrix
    // row.
    for (int k = 0; k < r.Old->CivEntries.size() && k < Catalog::MaxCivs; ++k)
        civRow(*r.Old, k);
    for (int k = 0; k < r.New->CivEntries.size() && k < Catalog::MaxCivs; ++k)
        civRow(*r.New, k);
    // Wins and battles are summed, not shares, so units with more battles weigh more: 30 of 40 and
    // 10 of 60 give 40 of 100.
    for (const UnitSummary& s : r.OldSummary.Rows) {
        DiffCivRow& c = civRow(*r.Old, s.Unit.Civ);
        c.OldWins += s.Wins;
        c.OldFought += s.Fought();
    }
    for (const UnitSummary& s : r.NewSummary.Rows) {
        DiffCivRow& c = civRow(*r.New, s.Unit.Civ);
        c.NewWins += s.Wins;
        c.NewFought += s.Fought();
    }
}

QString DiffShareText(bool has, double share) {
    return has ? QString::number(share * 100, 'f', 1) + QStringLiteral(" %") : QStringLiteral("-");
}

// One decimal, with a plus sign for a visible rise: 0.0123 gives "+1.2", -0.0123 gives "-1.2". A
// change that rounds to nothing gives "0.0" without a sign in either direction; changeCell and
// DiffText rely on that.
QString DiffPointsText(double change) {
    QString text = QString::number(change * 100, 'f', 1);
    // A small fall such as -0.0004 is formatted as "-0.0", which would look like a loss.
    if (text == QLatin1String("-0.0"))
        text = QStringLiteral("0.0");
    return change > 0 && text != QLatin1String("0.0") ? QLatin1Char('+') + text : text;
}

QString FieldChangesText(const QString& name, const std::vector<FieldChange>& fields) {
    QStringList parts;
    for (const FieldChange& f : fields)
        parts << f.Field + QLatin1Char(' ') + f.Old + Arrow + f.New;
    return name + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

// The sides are looked up through Old1 and Old2, so catalog has to be the old one. An end without
// a winner falls back to the outcome's own text.
QString FlipWinnerText(const Catalog& catalog, const MatrixFlip& flip, const CellEnd& end) {
    switch (end.End) {
    case Outcome::Side1:
        return unitName(MatrixCivName(catalog, flip.Old1), MatrixUnitName(catalog, flip.Old1)) +
               QStringLiteral(" won");
    case Outcome::Side2:
        return unitName(MatrixCivName(catalog, flip.Old2), MatrixUnitName(catalog, flip.Old2)) +
               QStringLiteral(" won");
    default:
        return QString(OutcomeText(end.End));
    }
}

QByteArray DiffText(const DiffReport& r) {
    const DataChanges& d = r.Data;
    QString out;
    auto line = [&out](const QString& text) { out += text + QLatin1Char('\n'); };
    // The strings go into one arg() call, which fills the places in a single pass; with chained
    // calls, a directory name containing "%3" would be taken for a place to fill.
    line(QStringLiteral("Old data %1, new data %2; budget %3, %4, range approach %5")
             .arg(QDir::toNativeSeparators(r.OldDir), QDir::toNativeSeparators(r.NewDir),
                  JsonNumber(r.Query.Budget), TechSetsText(r.Query),
                  r.Query.SimRange ? QStringLiteral("on") : QStringLiteral("off")));
    line(QStringLiteral("Units: %1 changed, %2 added, %3 removed; techs: %4 changed, %5 added, %6 "
                        "removed; civilizations: %7 added, %8 removed")
             .arg(d.Count(DataStatus::Changed))
             .arg(d.Count(DataStatus::Added))
             .arg(d.Count(DataStatus::Removed))
             .arg(d.TechCount(DataStatus::Changed))
             .arg(d.TechCount(DataStatus::Added))
             .arg(d.TechCount(DataStatus::Removed))
             .arg(std::count_if(d.Civs.begin(), d.Civs.end(),
                                [](const CivChange& c) { return c.Status == DataStatus::Added; }))
             .arg(std::count_if(d.Civs.begin(), d.Civs.end(), [](const CivChange& c) {
                 return c.Status == DataStatus::Removed;
             })));
    line(QStringLiteral("Battles: %1 old, %2 new, %3 between units in both; %4 with another winner")
             .arg(r.Matrix.OldCells)
             .arg(r.Matrix.NewCells)
             .arg(r.Matrix.SharedCells)
             .arg(r.Matrix.Flipped));

    bool headed = false;
    // Writes the blank line before the first entry only, so data without changes leaves no empty
    // block.
    auto section = [&](const QString& title) {
        if (!headed)
            line(QString());
        headed = true;
        line(title);
    };
    for (const CivChange& c : d.Civs)
        section(QStringLiteral("  civilization %1: %2").arg(DataStatusText(c.Status), c.Civ));
    // Two passes over the units list the changed ones before those added or removed.
    for (const UnitChange& u : d.Units)
        if (u.Status == DataStatus::Changed)
            section(QStringLiteral("  changed ") +
                    FieldChangesText(unitName(u.Civ, u.Unit), u.Fields));
    for (const UnitChange& u : d.Units)
        if (u.Status == DataStatus::Added || u.Status == DataStatus::Removed)
            section(
                QStringLiteral("  %1 %2").arg(DataStatusText(u.Status), unitName(u.Civ, u.Unit)));
    for (const TechChange& t : d.Techs)
        section(t.Status == DataStatus::Changed
                    ? QStringLiteral("  changed tech ") + FieldChangesText(t.Name, t.Fields)
                    : QStringLiteral("  %1 tech %2").arg(DataStatusText(t.Status), t.Name));

    // The units whose share moved, the most first; then those added and removed.
    QList<QStringList> movers;
    // Counts the units that qualify for the list, including those past r.Top that are not listed;
    // the difference becomes the "more" line below.
    qsizetype moved = 0;
    for (const DiffUnitRow& u : r.Units) {
        const UnitSummary* o = r.OldOf(u);
        const UnitSummary* n = r.NewOf(u);
        if (o && n) {
            // A unit is passed over only if its change shows as 0.0 and its own data is the same.
            // An edited unit whose share did not move stays, which shows that the edit had no
            // visible effect.
            if (DiffPointsText(r.Change(u)) == QLatin1String("0.0") && u.Status == DataStatus::Same)
                continue;
            // Rows are sorted by change, so the ones cut here moved least. With Top 20 and 23 such
            // units, 20 are listed and 3 counted as more. Units in only one matrix skip this
            // limit.
            if (moved++ >= r.Top)
                continue;
        }
        const QString shareOld = o ? DiffShareText(o->HasShare(), o->Share()) : QStringLiteral("-");
        const QString shareNew = n ? DiffShareText(n->HasShare(), n->Share()) : QStringLiteral("-");
        const QString bothOld =
            o ? DiffShareText(o->HasBothDamageShare(), o->BothDamageShare()) : QStringLiteral("-");
        const QString bothNew =
            n ? DiffShareText(n->HasBothDamageShare(), n->BothDamageShare()) : QStringLiteral("-");
        // The status is filled in only for a unit found in one matrix; if there is none, aligned()
        // drops the empty column.
        movers.append({unitName(u.Civ, u.Unit), o && n ? QString() : DataStatusText(u.Status),
                       shareOld, Arrow.trimmed(), shareNew,
                       r.HasChange(u) ? DiffPointsText(r.Change(u)) : QStringLiteral("-"),
                       QStringLiteral("both damage"), bothOld, Arrow.trimmed(), bothNew});
    }
    line(QString());
    line(QStringLiteral("Win shares as side 1, old \u2192 new, change in points; both damage: the "
                        "share over the battles where both sides deal damage"));
    for (const QString& m : aligned(movers))
        line(m);
    if (moved > r.Top)
        line(QStringLiteral("  and %1 more that moved less (--top, or --format csv for all)")
                 .arg(moved - r.Top));
    // An empty list alone does not prove that nothing moved: with Top at 0 the units are counted
    // but not listed, so moved is tested too.
    if (movers.isEmpty() && moved == 0)
        line(QStringLiteral("  no share moved"));

    line(QString());
    line(QStringLiteral("Civilizations, old \u2192 new"));
    QList<QStringList> civs;
    for (const DiffCivRow& c : r.Civs) {
        if (!c.HasOld() && !c.HasNew())
            continue;
        // The status is left empty for a civilization in both catalogs, so only the added and
        // removed ones stand out.
        civs.append({c.Civ, c.Status == DataStatus::Same ? QString() : DataStatusText(c.Status),
                     DiffShareText(c.HasOld(), c.OldShare()), Arrow.trimmed(),
                     DiffShareText(c.HasNew(), c.NewShare()),
                     c.HasOld() && c.HasNew() ? DiffPointsText(c.NewShare() - c.OldShare())
                                              : QStringLiteral("-")});
    }
    for (const QString& c : aligned(civs))
        line(c);

    line(QString());
    line(QStringLiteral("Flipped matchups: %1 of %2")
             .arg(r.Matrix.Flipped)
             .arg(r.Matrix.SharedCells));
    if (!r.Matrix.TopFlips.empty())
        line(QStringLiteral("  the %1 whose value ratio moved the most:")
                 .arg(r.Matrix.TopFlips.size()));
    for (const MatrixFlip& f : r.Matrix.TopFlips) {
        // Names from the data files go in with one arg() call too, so a "%" in them is left as it
        // is.
        line(QStringLiteral("  %1 against %2, value ratio %3%4%5")
                 .arg(unitName(MatrixCivName(*r.Old, f.Old1), MatrixUnitName(*r.Old, f.Old1)),
                      unitName(MatrixCivName(*r.Old, f.Old2), MatrixUnitName(*r.Old, f.Old2)),
                      ratioText(f.Before), Arrow, ratioText(f.After)));
        line(QStringLiteral("    old: ") + endText(*r.Old, f, f.Before));
        // The new result is also named from the old catalog, since the flip's unit places belong
        // to that one.
        line(QStringLiteral("    new: ") + endText(*r.Old, f, f.After));
    }
    return out.toUtf8();
}

QByteArray DiffCsv(const DiffReport& r) {
    // The column order here must match the list built below.
    QByteArray out = "civ,unit,status,share_old,share_new,change,both_old,both_new\n";
    for (const DiffUnitRow& u : r.Units) {
        const UnitSummary* o = r.OldOf(u);
        const UnitSummary* n = r.NewOf(u);
        // Only the names go through CsvField. Numbers must not: its formula guard would put a "'"
        // before a fall such as -0.05 and turn it into text. A missing value is an empty field, so
        // a row keeps its eight columns.
        const QStringList f{
            CsvField(u.Civ),
            CsvField(u.Unit),
            DataStatusText(u.Status),
            o ? shareJson(o->HasShare(), o->Share()) : QString(),
            n ? shareJson(n->HasShare(), n->Share()) : QString(),
            r.HasChange(u) ? JsonNumber(r.Change(u)) : QString(),
            o ? shareJson(o->HasBothDamageShare(), o->BothDamageShare()) : QString(),
            n ? shareJson(n->HasBothDamageShare(), n->BothDamageShare()) : QString()};
        out += (f.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8();
    }
    return out;
}

QByteArray DiffJson(const DiffReport& r) {
    const DataChanges& d = r.Data;
    JsonArray units;
    // This list tells what changed in the data files and leaves unchanged units out; the list of
    // shares below takes in each row of r.Units, unchanged ones too.
    for (const UnitChange& u : d.Units)
        if (u.Status != DataStatus::Same)
            units.add(JsonObject()
                          .add(QStringLiteral("civ"), u.Civ)
                          .add(QStringLiteral("unit"), u.Unit)
                          .add(QStringLiteral("status"), DataStatusText(u.Status))
                          .add(QStringLiteral("fields"), fieldsJson(u.Fields)));
    JsonArray techs;
    for (const TechChange& t : d.Techs)
        techs.add(JsonObject()
                      .add(QStringLiteral("tech"), t.Name)
                      .add(QStringLiteral("status"), DataStatusText(t.Status))
                      .add(QStringLiteral("fields"), fieldsJson(t.Fields)));
    JsonArray civChanges;
    for (const CivChange& c : d.Civs)
        civChanges.add(JsonObject()
                           .add(QStringLiteral("civ"), c.Civ)
                           .add(QStringLiteral("status"), DataStatusText(c.Status)));

    JsonArray shares;
    for (const DiffUnitRow& u : r.Units) {
        const UnitSummary* o = r.OldOf(u);
        const UnitSummary* n = r.NewOf(u);
        JsonObject row;
        row.add(QStringLiteral("civ"), u.Civ)
            .add(QStringLiteral("unit"), u.Unit)
            .add(QStringLiteral("status"), DataStatusText(u.Status));
        // The pointer test guards both arguments: without a row the share passed is 0, and
        // addShare writes null instead of it.
        row = addShare(row, QStringLiteral("share_old"), o && o->HasShare(), o ? o->Share() : 0);
        row = addShare(row, QStringLiteral("share_new"), n && n->HasShare(), n ? n->Share() : 0);
        row = addShare(row, QStringLiteral("change"), r.HasChange(u), r.Change(u));
        row = addShare(row, QStringLiteral("both_old"), o && o->HasBothDamageShare(),
                       o ? o->BothDamageShare() : 0);
        row = addShare(row, QStringLiteral("both_new"), n && n->HasBothDamageShare(),
                       n ? n->BothDamageShare() : 0);
        shares.add(row);
    }
    JsonArray civs;
    for (const DiffCivRow& c : r.Civs) {
        if (!c.HasOld() && !c.HasNew())
            continue;
        JsonObject row;
        row.add(QStringLiteral("civ"), c.Civ)
            .add(QStringLiteral("status"), DataStatusText(c.Status));
        row = addShare(row, QStringLiteral("share_old"), c.HasOld(), c.OldShare());
        row = addShare(row, QStringLiteral("share_new"), c.HasNew(), c.NewShare());
        // The difference is passed in any case, but written only when both sides have a share.
        row = addShare(row, QStringLiteral("change"), c.HasOld() && c.HasNew(),
                       c.NewShare() - c.OldShare());
        civs.add(row);
    }
    JsonArray top;
    // ratio_moved comes beside the two ends, each of which has its own value_ratio, or null.
    for (const MatrixFlip& f : r.Matrix.TopFlips)
        top.add(JsonObject()
                    .add(QStringLiteral("civ1"), MatrixCivName(*r.Old, f.Old1))
                    .add(QStringLiteral("unit1"), MatrixUnitName(*r.Old, f.Old1))
                    .add(QStringLiteral("civ2"), MatrixCivName(*r.Old, f.Old2))
                    .add(QStringLiteral("unit2"), MatrixUnitName(*r.Old, f.Old2))
                    .add(QStringLiteral("ratio_moved"), f.Moved())
                    .add(QStringLiteral("old"), endJson(*r.Old, f, f.Before))
                    .add(QStringLiteral("new"), endJson(*r.Old, f, f.After)));

    JsonObject all;
    // The key "units" occurs twice at different levels: under data_changes it holds the edits, at
    // the top the win shares. The same goes for "civs".
    all.add(QStringLiteral("old"), QDir::toNativeSeparators(r.OldDir))
        .add(QStringLiteral("new"), QDir::toNativeSeparators(r.NewDir))
        .add(QStringLiteral("budget"), r.Query.Budget)
        .add(QStringLiteral("data_changes"), JsonObject()
                                                 .add(QStringLiteral("units"), units)
                                                 .add(QStringLiteral("techs"), techs)
                                                 .add(QStringLiteral("civs"), civChanges))
        .add(QStringLiteral("units"), shares)
        .add(QStringLiteral("civs"), civs)
        .add(QStringLiteral("flips"),
             JsonObject()
                 .add(QStringLiteral("old_battles"), r.Matrix.OldCells)
                 .add(QStringLiteral("new_battles"), r.Matrix.NewCells)
                 .add(QStringLiteral("shared_battles"), r.Matrix.SharedCells)
                 .add(QStringLiteral("flipped"), r.Matrix.Flipped)
                 .add(QStringLiteral("top"), top));
    // Ends with a line break, as the text and CSV forms do.
    return (all.text() + QLatin1Char('\n')).toUtf8();
}
