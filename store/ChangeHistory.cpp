// Reverting one recorded change, the same on every engine, and the JSON
// form in which the history keeps a record's fields.
#include "store/ChangeHistory.h"

#include "errors/Error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace tarvik {
namespace {

// Indexed by FieldId. These are also the keys of history already stored: after a rename,
// fromJson() would read that field of older changes as null.
constexpr const char* kFieldNames[kFieldCount] = {"N", "FIO", "NT", "Ndo", "Nko", "Ul", "Comment", "Ndd"};

QString jsonText(const QString& text)
{
    // A JSON document is built around an array here and its brackets are cut off again: ["a"]
    // leaves "a", with its quotes and escapes.
    QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    return quoted.mid(1, quoted.size() - 2);
}

}  // namespace

namespace changeValues {

QString toJson(const std::array<QVariant, kFieldCount>& values)
{
    // Joined by hand because QJsonObject sorts its keys, which would lose the storage order.
    QString json = QStringLiteral("{");
    for (int i = 0; i < kFieldCount; ++i) {
        if (i > 0)
            json += u',';
        json += u'"' + QLatin1String(kFieldNames[i]) + QStringLiteral("\":");
        const QVariant& value = values[i];
        if (value.isNull())
            json += QStringLiteral("null");
        else if (value.typeId() == QMetaType::QString)
            json += jsonText(value.toString());
        else
            json += value.toString();
    }
    return json + u'}';
}

std::array<QVariant, kFieldCount> fromJson(const QString& json)
{
    const QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
    std::array<QVariant, kFieldCount> values;
    for (int i = 0; i < kFieldCount; ++i) {
        const QJsonValue value = object.value(QLatin1String(kFieldNames[i]));
        // A missing key or a JSON null matches neither branch and leaves an invalid QVariant,
        // which isNull() reports as null.
        if (value.isString())
            values[i] = value.toString();
        else if (value.isDouble())
            values[i] = isIntegerField(FieldId(i)) && value.toDouble() == double(qint64(value.toDouble()))
                            ? QVariant(qint64(value.toDouble()))
                            : QVariant(value.toDouble());
    }
    // Whole numbers that fit become int: 7 ends as an int, 3000000000 stays a qint64.
    for (int i = 0; i < kFieldCount; ++i) {
        const QVariant& value = values[i];
        if (value.typeId() == QMetaType::LongLong && value.toLongLong() >= INT32_MIN && value.toLongLong() <= INT32_MAX)
            values[i] = int(value.toLongLong());
    }
    return values;
}

QString normalised(const QString& json)
{
    if (json.isEmpty())
        return json;
    const QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
    // toJson() writes N even when it is null, so an object without N is not taken for a record's
    // fields; it is compacted with its own keys kept.
    if (!object.contains(QLatin1String(kFieldNames[0])))
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return toJson(fromJson(json));
}

}  // namespace changeValues

QString ChangeHistory::undo(std::int64_t number, bool force)
{
    // Outside the try, so a begin() that throws is not followed by rollback(). Everything later,
    // refusals and a failing commit() included, rolls back and passes the error on.
    begin();
    try {
        const std::optional<Change> found = change(number);
        if (!found)
            throw Error(QStringLiteral("изменения %1 нет в истории").arg(number));
        const QString done = undoIn(*found, force);
        commit();
        return done;
    } catch (...) {
        rollback();
        throw;
    }
}

QString ChangeHistory::undoIn(const Change& change, bool force)
{
    if (!change.record) {
        throw Error(QStringLiteral("изменение %1 (%2) не отменяется: оно не о записи, а о всей таблице")
                        .arg(change.number)
                        .arg(change.operation));
    }
    const std::int64_t id = *change.record;
    // `force` lifts only this refusal; the checks below hold with it too.
    if (const std::optional<std::int64_t> later = laterChange(id, change.number); later && !force) {
        throw Error(QStringLiteral("запись id %1 изменена позже изменения %2: изменение %3; "
                                   "отменить всё же — с --force")
                        .arg(id)
                        .arg(change.number)
                        .arg(*later));
    }
    if (change.operation == u"insert") {
        // Reached with `force` when a later change deleted the record.
        if (!exists(id))
            throw Error(QStringLiteral("запись id %1 уже удалена").arg(id));
        remove(id);
        return QStringLiteral("изменение %1 отменено: запись id %2 удалена").arg(change.number).arg(id);
    }
    // Updates and deletes are reverted alike, by putting back the fields from `before`.
    Record record;
    record.id = id;
    record.values = changeValues::fromJson(change.before);
    const QVariant& n = record[FieldId::N];
    // A null N cannot clash. The record's own id is excepted, so keeping its present number is no
    // conflict.
    if (!n.isNull()) {
        if (const std::optional<std::int64_t> holder = holderOfNumber(n.toLongLong(), id)) {
            throw Error(QStringLiteral("номер N %1 занят записью id %2: изменение %3 не отменено")
                            .arg(n.toLongLong())
                            .arg(*holder)
                            .arg(change.number));
        }
    }
    // Decided by what the store holds now, not by the operation: a forced undo of an update whose
    // record was deleted since brings it back as a new row.
    const bool isNew = !exists(id);
    put(record, isNew);
    return QStringLiteral("изменение %1 отменено: запись id %2 %3")
        .arg(change.number)
        .arg(id)
        .arg(isNew ? QStringLiteral("возвращена") : QStringLiteral("получила прежние значения"));
}

}  // namespace tarvik
