/*
 * Ranks known names by how near they are to a mistyped one and words the result as a question or a
 * list. CloseNames scores each name with an edit count or a prefix match, sorts by score and keeps
 * the best; DidYouMean and JoinedWithAnd only turn such a list into text, and an empty list gives
 * empty text.
 */
#include "NameHints.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace cli {

namespace {

// The edits (insertions, deletions, substitutions) that turn a into b.
qsizetype editDistance(const QString& a, const QString& b) {
    // One row of the distance table is enough: row[j] is the cost of turning the part of a read so
    // far into the first j characters of b.
    std::vector<qsizetype> row(static_cast<size_t>(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[static_cast<size_t>(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            // Both old values are saved before row[j] is overwritten; a swap of two letters,
            // "gaot" for "goat", costs 2.
            const qsizetype above = row[static_cast<size_t>(j)];
            const qsizetype changed = diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1);
            row[static_cast<size_t>(j)] =
                std::min({changed, above + 1, row[static_cast<size_t>(j - 1)] + 1});
            diagonal = above;
        }
    }
    return row[static_cast<size_t>(b.size())];
}

QString joined(const QStringList& names, const QString& last) {
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + last + names.last();
}

} // namespace

QStringList CloseNames(const QString& typed, const QStringList& names) {
    constexpr qsizetype MaxEdits = 2;
    constexpr qsizetype PrefixRank = MaxEdits + 1;
    const QString word = typed.trimmed().toLower();
    if (word.isEmpty())
        return {};
    struct Candidate {
        qsizetype rank;
        qsizetype order;
        QString name;
    };
    std::vector<Candidate> close;
    for (qsizetype k = 0; k < names.size(); ++k) {
        const QString name = names.at(k).toLower();
        if (name.isEmpty())
            continue;
        // Far longer or shorter names are never within the edits.
        const qsizetype edits = std::abs(name.size() - word.size()) <= MaxEdits
                                    ? editDistance(word, name)
                                    : MaxEdits + 1;
        // Without the minimum of three characters, a single typed letter would match every name
        // that begins with it.
        const bool prefix = word.size() >= 3 && (name.startsWith(word) || word.startsWith(name));
        if (edits <= MaxEdits)
            close.push_back({edits, k, names.at(k)});
        else if (prefix)
            close.push_back({PrefixRank, k, names.at(k)});
    }
    // Prefix matches carry rank 3, so they sort after real edits of 0 to 2.
    std::stable_sort(close.begin(), close.end(),
                     [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });
    QStringList found;
    for (const Candidate& c : close)
        if (found.size() < 3 && !found.contains(c.name, Qt::CaseInsensitive))
            found.append(c.name);
    return found;
}

QString DidYouMean(const QStringList& names) {
    if (names.isEmpty())
        return {};
    return QStringLiteral("did you mean ") + joined(names, QStringLiteral(" or ")) +
           QLatin1Char('?');
}

QString JoinedWithAnd(const QStringList& names) {
    return joined(names, QStringLiteral(" and "));
}

} // namespace cli
