#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The set-up file of --setup and --save-setup: both armies, their techs and
// the range simulation as one JSON object.
//
//   {"range":true,
//    "sides":[{"civ":"Ardani","groups":[{"unit":"Pikeman","quantity":20}],"techs":["SharpEdge"]},
//             {"civ":"Belmori","groups":[{"unit":"Goat Rider","quantity":12}]}]}
namespace cli {

struct SetupGroup {
    QString unit;
    int quantity = 0;

    bool operator==(const SetupGroup&) const = default;
};

struct SetupSide {
    QString civ;
    std::vector<SetupGroup> groups;
    // Without "techs" no SET is made; with it (even empty) as --techsN.
    bool techsGiven = false;
    QStringList techs; // empty names left out

    bool operator==(const SetupSide&) const = default;
};

struct SetupFile {
    bool range = true;
    SetupSide sides[2];

    bool operator==(const SetupFile&) const = default;
};

// The largest set-up file read: far more than two armies of eight groups
// take, and a bound on what a wrong file can take.
inline constexpr qint64 MaxSetupFileSize = qint64(1) << 20;

// Reads a set-up from the bytes of a file (UTF-8, a byte order mark
// allowed). False with what is wrong ("side 2, group 3: ...") in *why. The
// names are not looked up here.
bool ReadSetup(const QByteArray& bytes, SetupFile* setup, QString* why);

// Reads the file at path: false with what is wrong (it cannot be read, is not
// valid JSON, breaks a rule) in *why, without the file's name.
bool LoadSetupFile(const QString& path, SetupFile* setup, QString* why);

// The set-up as the file holds it, one line with its line end; reads back as
// the same set-up.
QByteArray SetupJson(const SetupFile& setup);

} // namespace cli
