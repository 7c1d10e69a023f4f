#pragma once

#include <QStringList>
#include <QTextStream>

// kelvador-sim: the headless front end. Drives the same core calls as the
// window does. Returns the exit status: 0 success, 1 data or file error,
// 2 usage error.
int RunSimCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
