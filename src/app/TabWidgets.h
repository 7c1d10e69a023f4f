#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>

// Small widgets the Analysis window's tabs share.

// A plain-text label that wraps, named for tests and style sheets.
inline QLabel* WrappedLabel(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

inline QPushButton* NamedButton(const QString& name, const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    return button;
}

// A label for results of an earlier set-up: bold, in red, hidden until needed.
inline QLabel* StaleLabel(const QString& name, const QString& text) {
    QLabel* label = WrappedLabel(name);
    label->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    label->setText(text);
    label->hide();
    return label;
}
