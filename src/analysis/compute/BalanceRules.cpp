/*
 * Reads balance rules from text, one to a line, and checks the names in them against the catalogs.
 * ParseBalanceRules cuts each line into tokens, and a LineParser chooses the kind of rule by its
 * keywords and reads it without any catalog. ResolveBalanceRules must follow before the units and
 * civilizations of a rule can be used: it finds their indices and checks type and tech names. A
 * faulty line yields one fault and no rule, while the other lines go on, so one pass reports the
 * faults of the whole text.
 */
#include "BalanceRules.h"

#include "analysis/compute/TechSet.h"

#include <QStringView>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

struct Token {
    // For a quoted token, the text between the quotes, blanks included.
    QString text;
    int column = 0; // from 1
    int end = 0;    // the column after it
    // A quoted token is not taken as a keyword, symbol or number, so quotes let a unit be called
    // by such a word.
    bool quoted = false;
};

// These characters are tokens of their own even without blanks around them: 45% gives two tokens,
// and A>B gives three.
bool isSymbol(QChar c) {
    return c == QLatin1Char('>') || c == QLatin1Char('%');
}

// The words of a line and the rule text before its comment; false with the
// fault for a quote that does not end.
bool tokenize(QStringView line, std::vector<Token>* tokens, QString* text, RuleFault* fault) {
    qsizetype k = 0;
    const qsizetype n = line.size();
    // Where the rule text ends: at the # of a comment, or at the end of the line. A # inside
    // quotes does not count, because the quote branch jumps past it.
    qsizetype textEnd = n;
    while (k < n) {
        const QChar c = line.at(k);
        if (c.isSpace()) {
            ++k;
            continue;
        }
        if (c == QLatin1Char('#')) {
            textEnd = k;
            break;
        }
        Token t;
        t.column = static_cast<int>(k) + 1;
        if (c == QLatin1Char('"')) {
            // The name runs to the next double quote. There is no escape, so a name cannot hold a
            // double quote itself.
            const qsizetype close = line.indexOf(QLatin1Char('"'), k + 1);
            if (close < 0) {
                fault->column = t.column;
                fault->message = QStringLiteral("this quote is not closed");
                return false;
            }
            t.text = line.sliced(k + 1, close - k - 1).toString();
            t.quoted = true;
            if (t.text.trimmed().isEmpty()) {
                fault->column = t.column;
                fault->message = QStringLiteral("an empty name");
                return false;
            }
            k = close + 1;
        } else if (isSymbol(c)) {
            t.text = QString(c);
            ++k;
        } else {
            const qsizetype start = k;
            // A word also ends at a symbol, a quote or a #, so no blank is needed before any of
            // them. Its first character is none of these, so an unquoted token is never empty.
            while (k < n && !line.at(k).isSpace() && !isSymbol(line.at(k)) &&
                   line.at(k) != QLatin1Char('"') && line.at(k) != QLatin1Char('#'))
                ++k;
            t.text = line.sliced(start, k - start).toString();
        }
        // k already stands behind the token and counts from 0, so adding 1 gives the column after
        // it: a six-letter word at column 1 leaves k at 6 and end at 7.
        t.end = static_cast<int>(k) + 1;
        tokens->push_back(t);
    }
    *text = line.first(textEnd).trimmed().toString();
    return true;
}

const QStringList& optionWords() {
    // Unquoted, any of these ends the unit name before it in a matchup, break-even or chain. A
    // unit that bears one of them as its name must be quoted.
    static const QStringList words{
        QStringLiteral("at"),     QStringLiteral("techs"), QStringLiteral("techs1"),
        QStringLiteral("techs2"), QStringLiteral("range"), QStringLiteral("weights"),
        QStringLiteral("age"),    QStringLiteral("kind1"), QStringLiteral("kind2"),
        QStringLiteral("type1"),  QStringLiteral("type2"), QStringLiteral("against")};
    return words;
}

// Options a kind of rule takes beyond those all take (techs, range, weights).
enum Allowed { BudgetOption = 1, MatrixOptions = 2 };

// Reads the tokens of one line into one rule. The reading methods return false once fail has noted
// a fault, and parse then drops the partly filled rule. Used for one line only, as the rule, the
// fault and the options read are kept between calls.
class LineParser {
public:
    LineParser(const std::vector<Token>& tokens, int line) : t_(tokens), line_(line) {}

    std::optional<BalanceRule> parse();
    const RuleFault& fault() const { return fault_; }

private:
    // A reference: the token list must outlive the parser.
    const std::vector<Token>& t_;
    int line_;
    RuleFault fault_;
    BalanceRule rule_;
    // Holds the fields, not the words: "techs" is entered as techs1 and techs2.
    QStringList given_; // the options read so far
    // Kept because a budget that clashes with quantities is noticed only after all the options are
    // read.
    int budgetColumn_ = 0;

    int size() const { return static_cast<int>(t_.size()); }
    // An index outside the line is simply no match, so callers may look one or two tokens ahead
    // without checking the size.
    bool word(int i, const char* w) const {
        return i >= 0 && i < size() && !t_[static_cast<size_t>(i)].quoted &&
               t_[static_cast<size_t>(i)].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool symbol(int i, const char* s) const { return word(i, s); }
    bool optionWord(int i) const {
        for (const QString& w : optionWords())
            if (word(i, w.toLatin1().constData()))
                return true;
        return false;
    }
    // Unlike word, this needs an index within the line. columnAt also needs at least one token,
    // which holds because ParseBalanceRules skips lines without any.
    const Token& at(int i) const { return t_[static_cast<size_t>(i)]; }
    // The column for something missing at token i (past the end: after the last one).
    int columnAt(int i) const { return i < size() ? at(i).column : at(size() - 1).end; }
    // Keeps the first fault only, and returns false so that a caller can report and give up in one
    // statement.
    bool fail(int column, const QString& message) {
        if (fault_.message.isEmpty()) {
            fault_.line = line_;
            fault_.column = column;
            fault_.message = message;
        }
        return false;
    }
    int firstOption(int from) const {
        for (int i = from; i < size(); ++i)
            if (optionWord(i))
                return i;
        return size();
    }

    bool unitRef(int begin, int end, RuleUnit* unit, const QString& what);
    bool wholeNumber(int i, int low, int high, const QString& what, int* value);
    bool percent(int* i, double* value);
    bool options(int from, int allowed);
    bool option(int* i, int allowed);

    bool matchup();
    bool share();
    bool breakEven();
    bool chain();
};

// Reads the tokens from begin up to, but not including, end. Belmori "Goat Rider" is a
// civilization and a unit; without the quotes there are three tokens and a fault at the third,
// while Goat Rider alone is read as unit Rider of civilization Goat.
bool LineParser::unitRef(int begin, int end, RuleUnit* unit, const QString& what) {
    if (begin >= end)
        return fail(columnAt(begin), QStringLiteral("%1 is missing").arg(what));
    for (int i = begin; i < end; ++i)
        if (!at(i).quoted && (symbol(i, ">") || symbol(i, "%")))
            return fail(at(i).column,
                        QStringLiteral("\"%1\" cannot stand in a name").arg(at(i).text));
    if (end - begin > 2)
        return fail(at(begin + 2).column,
                    QStringLiteral("a unit is its name, or its civilization and its name: put "
                                   "names with blanks in double quotes"));
    unit->column = at(begin).column;
    if (end - begin == 2)
        unit->civName = at(begin).text;
    unit->name = at(end - 1).text;
    return true;
}

bool LineParser::wholeNumber(int i, int low, int high, const QString& what, int* value) {
    bool ok = false;
    // A missing or quoted token leaves ok false, so it ends in the same message as a word that is
    // no number.
    const int v = i < size() && !at(i).quoted ? at(i).text.toInt(&ok) : 0;
    if (!ok || v < low || v > high)
        return fail(
            columnAt(i),
            QStringLiteral("%1 is a whole number from %2 to %3").arg(what).arg(low).arg(high));
    *value = v;
    return true;
}

// "45%", "45 %" or "45": a number from 0 to 100.
bool LineParser::percent(int* i, double* value) {
    bool ok = false;
    const double v = *i < size() && !at(*i).quoted ? at(*i).text.toDouble(&ok) : 0;
    // The finite check is needed because NaN compares false with both bounds and would pass as a
    // share.
    if (!ok || !std::isfinite(v) || v < 0 || v > 100)
        return fail(columnAt(*i), QStringLiteral("a share is a percentage from 0 to 100"));
    *value = v;
    ++*i;
    // The sign is a token of its own and may be absent; i ends behind it either way.
    if (symbol(*i, "%"))
        ++*i;
    return true;
}

// Reads one option and its value and leaves i behind them. The bits of allowed say which options
// the kind of rule takes beyond the common ones.
bool LineParser::option(int* i, int allowed) {
    const Token& key = at(*i);
    if (!optionWord(*i))
        return fail(key.column, QStringLiteral("\"%1\" is not an option here").arg(key.text));
    const QString name = key.text.toLower();
    const bool budget = name == QLatin1String("at");
    // Whatever is neither the budget nor one of the common options counts as a matrix option, so a
    // new word in optionWords is accepted by shares only until it is named here.
    const bool matrix = !budget && name != QLatin1String("techs") &&
                        name != QLatin1String("techs1") && name != QLatin1String("techs2") &&
                        name != QLatin1String("range") && name != QLatin1String("weights");
    if (budget && !(allowed & BudgetOption))
        return fail(key.column, QStringLiteral("a break-even takes no budget"));
    if (matrix && !(allowed & MatrixOptions))
        return fail(key.column, QStringLiteral("only a share takes \"%1\"").arg(name));
    const bool both = name == QLatin1String("techs");
    // Since "techs" stands for both fields, "techs" followed by "techs2" is refused as given
    // twice, while "techs1" with "techs2" is fine.
    const QStringList fields =
        both ? QStringList{QStringLiteral("techs1"), QStringLiteral("techs2")} : QStringList{name};
    for (const QString& f : fields)
        if (given_.contains(f))
            return fail(key.column, QStringLiteral("\"%1\" is given twice").arg(f));
    given_ += fields;
    const int v = *i + 1;
    // An unquoted option word is not taken as a value, so a forgotten value is reported here
    // instead of swallowing the next option.
    if (v >= size() || optionWord(v))
        return fail(columnAt(v), QStringLiteral("\"%1\" needs a value").arg(name));
    const Token& value = at(v);
    *i = v + 1;
    if (budget) {
        bool ok = false;
        // A quoted value leaves ok false and is refused. NaN and infinity are refused by the
        // finite check; a budget of 0 is accepted.
        rule_.budget = value.quoted ? 0 : value.text.toDouble(&ok);
        if (!ok || !std::isfinite(rule_.budget) || rule_.budget < 0)
            return fail(value.column, QStringLiteral("a budget is a number of 0 or more"));
        rule_.hasBudget = true;
        budgetColumn_ = key.column;
    } else if (name.startsWith(QLatin1String("techs"))) {
        const TechSet set = ParseTechSet(value.text);
        // Plain "techs" passes this test and the next one and so sets both sides; "techs1" passes
        // only this one and "techs2" only the next.
        if (name != QLatin1String("techs2")) {
            rule_.techs1 = set;
            rule_.techsColumn1 = value.column;
        }
        if (name != QLatin1String("techs1")) {
            rule_.techs2 = set;
            rule_.techsColumn2 = value.column;
        }
    } else if (name == QLatin1String("range")) {
        if (value.text.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0)
            rule_.simRange = true;
        else if (value.text.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
            rule_.simRange = false;
        else
            return fail(value.column, QStringLiteral("range is on or off"));
    } else if (name == QLatin1String("weights")) {
        ValueWeights& w = rule_.weights;
        // The weights are written straight into the rule even when they turn out bad, which does
        // no harm because the whole rule is then dropped.
        if (!ParseWeights(value.text, &w) || w.Food < 0 || w.Wood < 0 || w.Gold < 0 ||
            w.Favor < 0 || (w.Food == 0 && w.Wood == 0 && w.Gold == 0 && w.Favor == 0))
            return fail(value.column,
                        QStringLiteral("weights are four numbers of 0 or more, not all 0, "
                                       "such as 1,1,1,1"));
    } else if (name == QLatin1String("age")) {
        int maxAge = 0;
        if (!ParseAgeFilter(value.text, &maxAge))
            return fail(value.column, QStringLiteral("age is a whole number of 1 or more"));
        rule_.filter1.MaxAge = rule_.filter2.MaxAge = maxAge;
    } else if (name.startsWith(QLatin1String("kind"))) {
        QString bad;
        int kinds = 0;
        if (!ParseKindFilter(value.text, &kinds, &bad))
            return fail(value.column,
                        QStringLiteral("a kind is land, sea or air (or a comma list of them), "
                                       "not \"%1\"")
                            .arg(bad));
        (name.endsWith(QLatin1Char('1')) ? rule_.filter1 : rule_.filter2).Kinds = kinds;
    } else if (name.startsWith(QLatin1String("type"))) {
        const bool first = name.endsWith(QLatin1Char('1'));
        (first ? rule_.filter1 : rule_.filter2).Types = ParseTypeFilter(value.text);
        (first ? rule_.typeColumn1 : rule_.typeColumn2) = value.column;
    } else { // against: civilizations up to the next option
        // The token at v is known to be no option word, so at least one name is read. A comma list
        // stays one entry here and is split in resolveRule.
        for (int k = v; k < size() && !optionWord(k); ++k) {
            if (!at(k).quoted && (symbol(k, ">") || symbol(k, "%")))
                return fail(at(k).column,
                            QStringLiteral("\"%1\" cannot stand in a name").arg(at(k).text));
            // The name and its column are appended together, as resolveRule pairs them by index.
            rule_.againstNames.append(at(k).text);
            rule_.againstColumns.append(at(k).column);
            *i = k + 1;
        }
    }
    return true;
}

// Everything from here to the end of the line must be options; the first token that does not start
// one is the fault.
bool LineParser::options(int from, int allowed) {
    int i = from;
    while (i < size())
        if (!option(&i, allowed))
            return false;
    return true;
}

bool LineParser::matchup() {
    rule_.kind = BalanceRule::Matchup;
    int verb = 0;
    // parse comes here only when the line holds one of these verbs, so the search stops within the
    // line and at(verb) is valid below.
    while (verb < size() && !word(verb, "beats") && !word(verb, "beat") && !word(verb, "loses") &&
           !word(verb, "lose") && !word(verb, "draws") && !word(verb, "draw"))
        ++verb;
    int right = verb + 1;
    // "beats" changes nothing here and leaves the expected outcome as the rule starts with it.
    if (word(verb, "loses") || word(verb, "lose")) {
        rule_.expected = Outcome::Side2;
        if (!word(right, "to"))
            return fail(columnAt(right), QStringLiteral("write \"loses to\""));
        ++right;
    } else if (word(verb, "draws") || word(verb, "draw")) {
        rule_.expected = Outcome::Draw;
        if (!word(right, "with"))
            return fail(columnAt(right), QStringLiteral("write \"draws with\""));
        ++right;
    }
    const int end = firstOption(right);
    // A group is a unit, with its quantity in front when no budget buys it.
    int quantities[2] = {0, 0};
    const int begins[2] = {0, right};
    const int ends[2] = {verb, end};
    rule_.units.resize(2);
    for (int s = 0; s < 2; ++s) {
        int b = begins[s];
        // An unquoted token that starts with a digit is taken as the quantity, so a unit name that
        // starts with a digit needs quotes.
        if (b < ends[s] && !at(b).quoted && at(b).text.front().isDigit()) {
            if (!wholeNumber(b, 1, 100, QStringLiteral("a quantity"), &quantities[s]))
                return false;
            ++b;
        }
        if (!unitRef(b, ends[s], &rule_.units[static_cast<size_t>(s)],
                     s == 0 ? QStringLiteral("the first unit") : QStringLiteral("the second unit")))
            return false;
    }
    // The options come before the checks below, which need to know whether a budget was given.
    if (!options(end, BudgetOption))
        return false;
    // The fault points at the unit that lacks its quantity: in "10 Pikeman beats Bowman", at
    // Bowman. Once this has passed, testing the first quantity is enough for both.
    if ((quantities[0] > 0) != (quantities[1] > 0))
        return fail(rule_.units[quantities[0] > 0 ? 1 : 0].column,
                    QStringLiteral("give both groups a quantity, or neither and a budget"));
    if (quantities[0] > 0 && rule_.hasBudget)
        return fail(budgetColumn_,
                    QStringLiteral("a matchup takes quantities or a budget, not both"));
    if (quantities[0] == 0 && !rule_.hasBudget)
        return fail(at(verb).column,
                    QStringLiteral("a matchup needs quantities (10 Pikeman beats 8 Bowman) or a "
                                   "budget (at 3000)"));
    rule_.quantity1 = quantities[0];
    rule_.quantity2 = quantities[1];
    return true;
}

bool LineParser::share() {
    rule_.kind = BalanceRule::Share;
    int i = 0;
    // No bound is needed: parse calls this only when the line holds the word.
    while (!word(i, "share"))
        ++i;
    // Whether a single name means a civilization or a unit cannot be told without the catalog;
    // resolveRule decides it.
    RuleUnit subject;
    if (!unitRef(0, i, &subject, QStringLiteral("a civilization or unit")))
        return false;
    rule_.units.push_back(subject);
    ++i;
    // "at" is also the budget's word, so the token after it decides. With a one-sided bound the
    // other limit stays as the rule starts with it.
    if (word(i, "at") && (word(i + 1, "least") || word(i + 1, "most"))) {
        const bool least = word(i + 1, "least");
        i += 2;
        if (!percent(&i, least ? &rule_.lowPercent : &rule_.highPercent))
            return false;
    } else {
        if (!percent(&i, &rule_.lowPercent))
            return false;
        if (!word(i, "to"))
            return fail(columnAt(i), QStringLiteral("write bounds as 45% to 55%, at least 45% "
                                                    "or at most 55%"));
        // Remembers where the upper number stands, because percent moves i on before the two
        // bounds can be compared.
        const int upper = ++i;
        if (!percent(&i, &rule_.highPercent))
            return false;
        if (rule_.lowPercent > rule_.highPercent)
            return fail(at(upper).column, QStringLiteral("the upper bound is below the lower"));
    }
    if (!options(i, BudgetOption | MatrixOptions))
        return false;
    if (!rule_.hasBudget)
        return fail(columnAt(size()), QStringLiteral("a share needs a budget (at 3000)"));
    return true;
}

bool LineParser::breakEven() {
    rule_.kind = BalanceRule::BreakEven;
    // Starts at 1, behind the word "break-even". In "break-even Pikeman against 8 Bowman at most
    // 12", against becomes 2, the quantity is token 3, bound becomes 5, the limit is token 7, and
    // options would start at 8.
    int against = 1;
    while (against < size() && !word(against, "against"))
        ++against;
    if (against >= size())
        return fail(columnAt(against), QStringLiteral("write \"against\" and the enemy group"));
    rule_.units.resize(2);
    if (!unitRef(1, against, &rule_.units[0], QStringLiteral("the scanned unit")))
        return false;
    if (!wholeNumber(against + 1, 1, 100, QStringLiteral("the enemy's quantity"), &rule_.quantity2))
        return false;
    int bound = against + 2;
    // "at" is an option word, so this search stops at the bound that follows the enemy unit.
    while (bound < size() && !optionWord(bound))
        ++bound;
    if (!unitRef(against + 2, bound, &rule_.units[1], QStringLiteral("the enemy unit")))
        return false;
    if (!word(bound, "at") || !(word(bound + 1, "most") || word(bound + 1, "least")))
        return fail(columnAt(bound), QStringLiteral("write the bound: at most K or at least K"));
    rule_.atMost = word(bound + 1, "most");
    if (!wholeNumber(bound + 2, 1, 100, QStringLiteral("a break-even"), &rule_.limit))
        return false;
    // With 0 allowed, only the options common to all rules are taken; "at" has already served as
    // the bound.
    return options(bound + 3, 0);
}

bool LineParser::chain() {
    rule_.kind = BalanceRule::Chain;
    int begin = 0;
    for (;;) {
        int end = begin;
        // Each unit runs to the next arrow or option word. "A > B > C at 3000" gives three units
        // and leaves begin at "at". An arrow with nothing before or after it leaves an empty
        // range, which unitRef reports as a missing unit.
        while (end < size() && !symbol(end, ">") && !optionWord(end))
            ++end;
        RuleUnit unit;
        if (!unitRef(begin, end, &unit, QStringLiteral("a unit")))
            return false;
        rule_.units.push_back(unit);
        if (!symbol(end, ">")) {
            begin = end;
            break;
        }
        begin = end + 1;
    }
    if (!options(begin, BudgetOption))
        return false;
    if (!rule_.hasBudget)
        return fail(columnAt(size()), QStringLiteral("a chain needs a budget (at 3000)"));
    return true;
}

std::optional<BalanceRule> LineParser::parse() {
    rule_.line = line_;
    bool hasArrow = false;
    bool hasShare = false;
    bool hasVerb = false;
    // The keywords are looked for over the whole line, because unit names of one or two tokens may
    // stand before them.
    for (int i = 0; i < size(); ++i) {
        hasArrow = hasArrow || (!at(i).quoted && symbol(i, ">"));
        hasShare = hasShare || word(i, "share");
        hasVerb = hasVerb || word(i, "beats") || word(i, "beat") || word(i, "loses") ||
                  word(i, "lose") || word(i, "draws") || word(i, "draw");
    }
    bool ok = false;
    // The order settles lines that hold several keywords: break-even counts only as the first
    // word, then an arrow wins over "share", and "share" over a verb.
    if (word(0, "break-even"))
        ok = breakEven();
    else if (hasArrow)
        ok = chain();
    else if (hasShare)
        ok = share();
    else if (hasVerb)
        ok = matchup();
    else
        fail(at(0).column, QStringLiteral("not a rule: write a matchup (beats, loses to, draws "
                                          "with), a share, a break-even or a chain of \">\""));
    if (!ok)
        return std::nullopt;
    return rule_;
}

// A civilization answers to its entry or to its CivName, in any case; the lowest index wins.
// Returns -1 when there is none.
int findCiv(const Catalog& catalog, const QString& name) {
    for (int k = 0; k < catalog.CivEntries.size() && k < Catalog::MaxCivs; ++k)
        if (catalog.CivEntries.at(k).compare(name, Qt::CaseInsensitive) == 0 ||
            catalog.CivName[static_cast<size_t>(k)].compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

// Needs a valid civ. The first of several units with the same name is taken, and -1 means none.
int findUnit(const Catalog& catalog, int civ, const QString& name) {
    for (int j = 0; j < catalog.UnitCount[static_cast<size_t>(civ)]; ++j)
        if (catalog.At(civ, j).Name.compare(name, Qt::CaseInsensitive) == 0)
            return j;
    return -1;
}

// The unit a rule names, or the fault's message.
QString resolveUnit(const Catalog& catalog, RuleUnit& u) {
    // An empty return means success, with the unit's indices set. A given civilization confines
    // the search to it, so a name shared by several is then no problem.
    if (!u.civName.isEmpty()) {
        const int civ = findCiv(catalog, u.civName);
        if (civ < 0)
            return QStringLiteral("no civilization is named \"%1\"").arg(u.civName);
        const int unit = findUnit(catalog, civ, u.name);
        if (unit < 0)
            return QStringLiteral("%1 has no unit \"%2\"").arg(catalog.CivEntries.at(civ), u.name);
        u.unit = {civ, unit};
        return {};
    }
    QStringList civs;
    for (int k = 0; k < catalog.CivEntries.size() && k < Catalog::MaxCivs; ++k) {
        const int unit = findUnit(catalog, k, u.name);
        if (unit >= 0) {
            // Keeps the first match but goes on searching, since the name is good only if no other
            // civilization has it; the message for a shared name lists them all.
            if (civs.isEmpty())
                u.unit = {k, unit};
            civs.append(catalog.CivEntries.at(k));
        }
    }
    if (civs.isEmpty())
        return QStringLiteral("no civilization has a unit \"%1\"").arg(u.name);
    if (civs.size() > 1)
        return QStringLiteral("%1 has units named \"%2\": write the civilization first, as in "
                              "%3 \"%2\"")
            .arg(civs.join(QStringLiteral(", ")), u.name, civs.first());
    return {};
}

// Every name of a rule looked up; false with the first fault.
bool resolveRule(BalanceRule& r, const Catalog& catalog, const TechCatalog* techs,
                 RuleFault* fault) {
    auto faultAt = [&](int column, const QString& message) {
        *fault = {r.line, column, message};
        return false;
    };
    // A share's one name is a civilization before it is a unit.
    if (r.kind == BalanceRule::Share && r.units.front().civName.isEmpty()) {
        const int civ = findCiv(catalog, r.units.front().name);
        if (civ >= 0) {
            r.civ = civ;
            r.civName = r.units.front().name;
            r.civColumn = r.units.front().column;
            // With the units cleared, a share has either a civilization or one unit, and the loop
            // below has nothing to look up for the former.
            r.units.clear();
        }
    }
    for (size_t k = 0; k < r.units.size(); ++k) {
        const QString message = resolveUnit(catalog, r.units[k]);
        if (!message.isEmpty())
            return faultAt(r.units[k].column, message);
    }
    for (int k = 0; k < r.againstNames.size(); ++k) {
        // All names of one comma list share the column of their token. Empty pieces are skipped,
        // so "A,,B" gives two civilizations.
        for (const QString& name :
             r.againstNames.at(k).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int civ = findCiv(catalog, name.trimmed());
            if (civ < 0)
                return faultAt(
                    r.againstColumns.at(k),
                    QStringLiteral("no civilization is named \"%1\"").arg(name.trimmed()));
            r.against.append(civ);
        }
    }
    // A misspelt type would leave every unit out: the line is faulty, not the data.
    const UnitFilter* filters[2] = {&r.filter1, &r.filter2};
    const int typeColumns[2] = {r.typeColumn1, r.typeColumn2};
    // The types are gathered from the catalog only when a filter names one.
    const QStringList types = filters[0]->Types.isEmpty() && filters[1]->Types.isEmpty()
                                  ? QStringList()
                                  : UnitTypes(catalog);
    for (int s = 0; s < 2; ++s)
        for (const QString& type : filters[s]->Types)
            if (!types.contains(type, Qt::CaseInsensitive))
                return faultAt(typeColumns[s],
                               QStringLiteral("no unit is of type \"%1\"; the types are: %2")
                                   .arg(type, types.isEmpty() ? QStringLiteral("none")
                                                              : types.join(QStringLiteral(", "))));
    const TechSet* sets[2] = {&r.techs1, &r.techs2};
    const int columns[2] = {r.techsColumn1, r.techsColumn2};
    for (int s = 0; s < 2; ++s) {
        // Without a tech catalog the listed names are left unchecked. Sets of the other kinds hold
        // no names to look up.
        if (sets[s]->kind != TechSet::Listed || !techs)
            continue;
        const QStringList unknown = UnknownTechNames(*sets[s], *techs);
        if (!unknown.isEmpty())
            return faultAt(columns[s],
                           QStringLiteral("no tech is named \"%1\" (techs.txt holds the Names and "
                                          "display names)")
                               .arg(unknown.first()));
    }
    return true;
}

} // namespace

BalanceFile ParseBalanceRules(const QString& text) {
    BalanceFile file;
    DataLines lines(text);
    QStringView line;
    // The count goes up on every pass, including those that end in continue, so blank and faulty
    // lines are numbered too.
    for (int number = 1; lines.next(&line); ++number) {
        std::vector<Token> tokens;
        QString ruleText;
        RuleFault fault{number, 0, {}};
        if (!tokenize(line, &tokens, &ruleText, &fault)) {
            file.faults.push_back(fault);
            continue;
        }
        // A blank line or one with only a comment is neither a rule nor a fault.
        if (tokens.empty())
            continue;
        LineParser parser(tokens, number);
        std::optional<BalanceRule> rule = parser.parse();
        if (!rule) {
            file.faults.push_back(parser.fault());
            continue;
        }
        // Set here because the parser sees only the tokens, not the line they came from.
        rule->text = ruleText;
        file.rules.push_back(std::move(*rule));
    }
    return file;
}

bool BalanceRulesNeedTechs(const BalanceFile& file) {
    // Looks only at the kinds of the two sets, so it can be asked straight after parsing, before
    // any catalog is at hand.
    for (const BalanceRule& r : file.rules)
        if (r.techs1.kind != TechSet::None || r.techs2.kind != TechSet::None)
            return true;
    return false;
}

void ResolveBalanceRules(BalanceFile& file, const Catalog& catalog, const TechCatalog* techs) {
    // Rules that resolve are moved here in their order; the others leave only a fault behind.
    // Civilizations are appended to a rule's against list, so a file should be resolved once.
    std::vector<BalanceRule> kept;
    for (BalanceRule& r : file.rules) {
        RuleFault fault;
        if (resolveRule(r, catalog, techs, &fault))
            kept.push_back(std::move(r));
        else
            file.faults.push_back(fault);
    }
    file.rules = std::move(kept);
    // The faults found here stand behind those from parsing: 2 and 9 from parsing and 5 from here
    // become 2, 5, 9. The stable sort keeps faults of the same line in the order they were found.
    std::stable_sort(file.faults.begin(), file.faults.end(),
                     [](const RuleFault& a, const RuleFault& b) { return a.line < b.line; });
}
