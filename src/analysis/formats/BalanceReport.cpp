/*
 * Writes checked balance rules as plain text, TAP or JUnit XML. BalanceReport picks the writer,
 * and each writer goes through rules and checks in step, pairing them by index. They share
 * ruleName for the rule's label, and the text and TAP forms end with the BalanceTotal line. TAP
 * and XML each need their own cleaning of the text, done by tapDescription and xmlText.
 */
#include "BalanceReport.h"

#include "platform/JsonText.h"

#include <QXmlStreamWriter>

#include <algorithm>

namespace {

qsizetype failures(const std::vector<RuleCheck>& checks) {
    return std::count_if(checks.begin(), checks.end(), [](const RuleCheck& c) { return !c.pass; });
}

QString ruleName(const BalanceRule& r) {
    return QStringLiteral("line ") + QString::number(r.line) + QStringLiteral(": ") + r.text;
}

QByteArray text(const std::vector<BalanceRule>& rules, const std::vector<RuleCheck>& checks) {
    QString out;
    // checks must hold an entry for each rule. After a matrix error CheckBalanceRules returns
    // none, so the error has to be handled before a report is asked for.
    for (size_t k = 0; k < rules.size(); ++k)
        out += (checks[k].pass ? QStringLiteral("pass  ") : QStringLiteral("FAIL  ")) +
               ruleName(rules[k]) + QStringLiteral(" -- ") + checks[k].measured + QLatin1Char('\n');
    return (out + BalanceTotal(checks) + QLatin1Char('\n')).toUtf8();
}

// A "#" in a description would start a directive, and "\" escapes it.
QString tapDescription(const QString& text) {
    QString d = text;
    // Backslashes go first: "a#b" becomes "a\#b", whereas in the other order the backslash just
    // added would itself be doubled and no longer escape the "#".
    d.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    d.replace(QLatin1Char('#'), QStringLiteral("\\#"));
    return d;
}

QByteArray tap(const std::vector<BalanceRule>& rules, const std::vector<RuleCheck>& checks) {
    // The plan line comes first and promises the number of tests, 1..3 for three rules; the loop
    // numbers them from 1 to match.
    QString out =
        QStringLiteral("TAP version 14\n1..") + QString::number(rules.size()) + QLatin1Char('\n');
    for (size_t k = 0; k < rules.size(); ++k) {
        out += (checks[k].pass ? QStringLiteral("ok ") : QStringLiteral("not ok ")) +
               QString::number(k + 1) + QStringLiteral(" - ") + tapDescription(ruleName(rules[k])) +
               QLatin1Char('\n');
        // A JSON string is a YAML string.
        out += QStringLiteral("  ---\n  measured: ") + JsonString(checks[k].measured) +
               QStringLiteral("\n  ...\n");
    }
    return (out + QStringLiteral("# ") + BalanceTotal(checks) + QLatin1Char('\n')).toUtf8();
}

// XML 1.0 holds no control character but tab, line feed and carriage return.
QString xmlText(const QString& text) {
    QString t = text;
    // Of the characters below 0x20 only the tab is kept, so line feeds and carriage returns are
    // replaced too. Each is swapped one for one, so the length stays the same.
    for (QChar& c : t)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            c = QChar::ReplacementCharacter;
    return t;
}

QByteArray junit(const QString& file, const std::vector<BalanceRule>& rules,
                 const std::vector<RuleCheck>& checks) {
    QByteArray out;
    // The writer escapes "<", "&" and quotes itself, so xmlText has to deal only with characters
    // that XML cannot hold even when escaped. It writes into out, which must outlive it.
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    // Attributes must be written before any child element, so the totals are counted ahead of the
    // loop. With a single suite, the outer and inner element carry the same numbers.
    const QString tests = QString::number(rules.size());
    const QString failed = QString::number(failures(checks));
    xml.writeStartElement(QStringLiteral("testsuites"));
    xml.writeAttribute(QStringLiteral("tests"), tests);
    xml.writeAttribute(QStringLiteral("failures"), failed);
    xml.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    xml.writeStartElement(QStringLiteral("testsuite"));
    xml.writeAttribute(QStringLiteral("name"), xmlText(file));
    xml.writeAttribute(QStringLiteral("tests"), tests);
    xml.writeAttribute(QStringLiteral("failures"), failed);
    xml.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("skipped"), QStringLiteral("0"));
    for (size_t k = 0; k < rules.size(); ++k) {
        xml.writeStartElement(QStringLiteral("testcase"));
        xml.writeAttribute(QStringLiteral("classname"), xmlText(file));
        xml.writeAttribute(QStringLiteral("name"), xmlText(ruleName(rules[k])));
        const QString measured = xmlText(checks[k].measured);
        // A testcase without a failure element counts as passed. The measured text also goes to
        // system-out, so that passing rules show it as well.
        if (!checks[k].pass) {
            xml.writeStartElement(QStringLiteral("failure"));
            xml.writeAttribute(QStringLiteral("message"), measured);
            xml.writeCharacters(measured);
            xml.writeEndElement();
        }
        xml.writeTextElement(QStringLiteral("system-out"), measured);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace

// One passing rule gives "1 rule: 1 passed, 0 failed"; zero takes the plural.
QString BalanceTotal(const std::vector<RuleCheck>& checks) {
    const qsizetype failed = failures(checks);
    const qsizetype all = static_cast<qsizetype>(checks.size());
    return QString::number(all) +
           (all == 1 ? QStringLiteral(" rule: ") : QStringLiteral(" rules: ")) +
           QString::number(all - failed) + QStringLiteral(" passed, ") + QString::number(failed) +
           QStringLiteral(" failed");
}

QByteArray BalanceReport(BalanceFormat format, const QString& file,
                         const std::vector<BalanceRule>& rules,
                         const std::vector<RuleCheck>& checks) {
    switch (format) {
    case BalanceFormat::Tap:
        return tap(rules, checks);
    case BalanceFormat::JUnit:
        return junit(file, rules, checks);
    // Text leaves the switch for the return below, which also serves as the fallback for a value
    // outside the enumeration.
    case BalanceFormat::Text:
        break;
    }
    return text(rules, checks);
}
