#pragma once

// Helpers shared by the tests: fighters built from a few statistics, battles
// between them (BattleSupport.h), small file helpers, and readable QCOMPARE
// failures for the records the tests compare whole.

#include "BattleSupport.h"
#include "catalog/Catalog.h"
#include "catalog/UnitRecord.h"
#include "rules/EffectiveStats.h"
#include "rules/TechCatalog.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <type_traits>

namespace testsupport {

// Tests labelled slow fight every SampleStride()-th case of a whole matrix:
// every case in the release build, a deterministic sample under the sanitizers.
constexpr int SampleStride() {
#ifdef KELVADOR_SAMPLE_STRIDE
    return KELVADOR_SAMPLE_STRIDE > 0 ? KELVADOR_SAMPLE_STRIDE : 1;
#else
    return 1;
#endif
}

// The fields a battle reads, with durable defaults: a fighter deals one point
// of pierce damage unless told otherwise.
struct Fighter {
    QString name;
    float hack = 0;
    float pierce = 1;
    float crush = 0;
    float hackArm = 0;
    float pierceArm = 0;
    float crushArm = 0;
    float hp = 100;
    qint16 range = 0;
    float speed = 1;
    QString bonus = QStringLiteral("none");
    quint8 flying = 0;
    quint8 atSea = 0;
    QString unitType = QStringLiteral("soldier");
    QString civ = QStringLiteral("Norsa");
};

// A working record of the fighter, its effective values computed with acc.
inline UnitRecord unit(const Fighter& s, const Accumulators& acc = {}) {
    UnitRecord r;
    r.Name = s.name;
    r.UnitType = s.unitType;
    r.Civ = s.civ;
    r.HackDmg = s.hack;
    r.PierceDmg = s.pierce;
    r.CrushDmg = s.crush;
    r.HackArm = s.hackArm;
    r.PierceArm = s.pierceArm;
    r.CrushArm = s.crushArm;
    r.HP = s.hp;
    r.Range = s.range;
    r.Speed = s.speed;
    r.Bonus = s.bonus;
    r.Flying = s.flying;
    r.AtSea = s.atSea;
    ComputeEffectiveStats(r, acc);
    return r;
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// False when the file cannot be created or takes fewer bytes than given.
inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// A report without its first two lines, the date and time of the run. A text
// that does not start with them is returned whole behind a marker, so that it
// never equals a report that does.
inline QByteArray withoutDateAndTime(const QByteArray& report) {
    const qsizetype first = report.indexOf('\n');
    const qsizetype second = first < 0 ? -1 : report.indexOf('\n', first + 1);
    if (!report.startsWith("Date : ") || second < 0 || !report.mid(first + 1).startsWith("Time : "))
        return "<no date and time lines>\n" + report;
    return report.mid(second + 1);
}

// The fields of a record that differ from a default-made one, by name: what a
// failed comparison of two records prints.
template <typename Record> class FieldList {
public:
    explicit FieldList(const Record& record) : record_(record) {}

    template <typename T> void add(const char* name, T Record::*member) {
        static const Record blank{};
        const T& value = record_.*member;
        if (value == blank.*member)
            return;
        QString text;
        if constexpr (std::is_floating_point_v<T>)
            text = QString::number(value, 'g', 9); // tells any two floats apart
        else if constexpr (std::is_integral_v<T>)
            text = QString::number(value);
        else
            text = u'"' + value + u'"';
        parts_.append(QLatin1String(name) + u'=' + text);
    }

    char* text() const {
        const QString text = u'{' + parts_.join(QStringLiteral(", ")) + u'}';
        return qstrdup(text.toUtf8().constData());
    }

private:
    const Record& record_;
    QStringList parts_;
};

} // namespace testsupport

// Found by QCOMPARE through argument-dependent lookup.
inline char* toString(const Accumulators& a) {
    testsupport::FieldList<Accumulators> f(a);
#define KELVADOR_FIELD(name) f.add(#name, &Accumulators::name)
    KELVADOR_FIELD(HackDmgUpgradeAdd);
    KELVADOR_FIELD(PierceDmgUpgradeAdd);
    KELVADOR_FIELD(CrushDmgUpgradeAdd);
    KELVADOR_FIELD(HackDmgUpgrade);
    KELVADOR_FIELD(PierceDmgUpgrade);
    KELVADOR_FIELD(CrushDmgUpgrade);
    KELVADOR_FIELD(HackDmgUpgradeMultiplier);
    KELVADOR_FIELD(PierceDmgUpgradeMultiplier);
    KELVADOR_FIELD(CrushDmgUpgradeMultiplier);
    KELVADOR_FIELD(HackArmUpgrade);
    KELVADOR_FIELD(PierceArmUpgrade);
    KELVADOR_FIELD(CrushArmUpgrade);
    KELVADOR_FIELD(HPUpgradeAdd);
    KELVADOR_FIELD(HPUpgrade);
    KELVADOR_FIELD(SpeedUpgrade);
    KELVADOR_FIELD(LOSUpgrade);
    KELVADOR_FIELD(TrainingTimeUpgrade);
    KELVADOR_FIELD(RangeUpgrade);
#undef KELVADOR_FIELD
    return f.text();
}

inline char* toString(const UnitRecord& r) {
    testsupport::FieldList<UnitRecord> f(r);
#define KELVADOR_FIELD(name) f.add(#name, &UnitRecord::name)
    KELVADOR_FIELD(Name);
    KELVADOR_FIELD(Age);
    KELVADOR_FIELD(CostFood);
    KELVADOR_FIELD(CostWood);
    KELVADOR_FIELD(CostGold);
    KELVADOR_FIELD(CostFavor);
    KELVADOR_FIELD(CostPop);
    KELVADOR_FIELD(HackDmg);
    KELVADOR_FIELD(PierceDmg);
    KELVADOR_FIELD(CrushDmg);
    KELVADOR_FIELD(MinRange);
    KELVADOR_FIELD(Range);
    KELVADOR_FIELD(HP);
    KELVADOR_FIELD(HackArm);
    KELVADOR_FIELD(PierceArm);
    KELVADOR_FIELD(CrushArm);
    KELVADOR_FIELD(Speed);
    KELVADOR_FIELD(LOS);
    KELVADOR_FIELD(TrainingTime);
    KELVADOR_FIELD(Building);
    KELVADOR_FIELD(UnitType);
    KELVADOR_FIELD(Bonus);
    KELVADOR_FIELD(ImageFile);
    KELVADOR_FIELD(Civ);
    KELVADOR_FIELD(TechList);
    KELVADOR_FIELD(Flying);
    KELVADOR_FIELD(AtSea);
    KELVADOR_FIELD(EffHackDmg);
    KELVADOR_FIELD(EffPierceDmg);
    KELVADOR_FIELD(EffCrushDmg);
    KELVADOR_FIELD(EffHP);
    KELVADOR_FIELD(EffHackArm);
    KELVADOR_FIELD(EffPierceArm);
    KELVADOR_FIELD(EffCrushArm);
    KELVADOR_FIELD(EffSpeed);
    KELVADOR_FIELD(EffLOS);
    KELVADOR_FIELD(EffTrainingTime);
    KELVADOR_FIELD(EffRange);
    KELVADOR_FIELD(TechCode);
#undef KELVADOR_FIELD
    return f.text();
}

inline char* toString(LoadOutcome::Kind kind) {
    switch (kind) {
    case LoadOutcome::Complete:
        return qstrdup("Complete");
    case LoadOutcome::MissingFile:
        return qstrdup("MissingFile");
    case LoadOutcome::Stopped:
        return qstrdup("Stopped");
    }
    return qstrdup(QByteArray::number(int(kind)).constData());
}

inline char* toString(TechLoadOutcome::Kind kind) {
    switch (kind) {
    case TechLoadOutcome::Loaded:
        return qstrdup("Loaded");
    case TechLoadOutcome::MissingFile:
        return qstrdup("MissingFile");
    case TechLoadOutcome::WrongType:
        return qstrdup("WrongType");
    case TechLoadOutcome::Other:
        return qstrdup("Other");
    }
    return qstrdup(QByteArray::number(int(kind)).constData());
}

// A statistic of a working record, for tables that name which one a row checks.
using RecordFloat = float UnitRecord::*;

Q_DECLARE_METATYPE(testsupport::Fighter)
Q_DECLARE_METATYPE(Accumulators)
Q_DECLARE_METATYPE(UnitRecord)
Q_DECLARE_METATYPE(RecordFloat)
Q_DECLARE_METATYPE(LoadOutcome::Kind)
Q_DECLARE_METATYPE(TechLoadOutcome::Kind)
