#pragma once

// A matrix run as one of its formats writes it, in memory.

#include "analysis/MatrixWriters.h"

#include <QBuffer>
#include <QByteArray>

namespace testsupport {

inline QByteArray written(const Catalog& catalog, const MatrixQuery& query, const MatrixRun& run,
                          MatrixFormat format) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!WriteMatrix(&buffer, format, catalog, query, run, &error))
        qFatal("%s", qPrintable(error));
    return buffer.data();
}

} // namespace testsupport
