// Reading and binding the columns of one subscriber.
#include "store/sqlite/RecordColumns.h"

#include "errors/Error.h"
#include "store/OrderKeys.h"
#include "store/StoreMessages.h"
#include "store/TextEscape.h"
#include "store/TextFold.h"
#include "store/sqlite/SqlText.h"
#include "store/sqlite/SqliteConnection.h"
#include "store/sqlite/SqliteSchema.h"

#include <limits>

namespace tarvik::recordColumns {
namespace {

// Counted in characters for text. A blob takes half as many bytes, since each byte prints as two
// hex digits, so both stop at 40 shown characters.
constexpr int kShownLength = 40;

// A stored value as a message quotes it: SQL's notation, cut when long.
QString shownValue(const StoredKey& value)
{
    switch (value.type()) {
    case StoredKey::Type::Null: return QStringLiteral("NULL");
    case StoredKey::Type::Number:
        // Seventeen significant digits tell any two doubles apart, so 0.1 is quoted as
        // 0.10000000000000001.
        return value.isReal() ? QString::number(value.realValue(), 'g', 17) : QString::number(value.integerValue());
    case StoredKey::Type::Text: {
        const QString text = QString::fromUtf8(value.bytes());
        // The cut comes before the escaping, so no escape is split, though the quoted text may run
        // past the limit.
        return QStringLiteral("'%1'").arg(escapedText(text.left(kShownLength)) +
                                          (text.size() > kShownLength ? QStringLiteral("…") : QString()));
    }
    case StoredKey::Type::Blob:
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(value.bytes().left(kShownLength / 2).toHex().toUpper()) +
                                           (value.bytes().size() > kShownLength / 2 ? QStringLiteral("…") : QString()));
    }
    return {};
}

ValueFault numberFault(const QString& path, qint64 id, FieldId field, const StoredKey& value)
{
    return {id, field,
            QStringLiteral("В справочнике %1 запись id=%2 хранит в поле %3 значение %4, которое поле не может "
                           "вместить (оно не 32-битное целое); поле показано пустым")
                .arg(path)
                .arg(id)
                .arg(sqlText::columnName(field), shownValue(value))};
}

ValueFault textFault(const QString& path, qint64 id, FieldId field)
{
    return {id, field,
            QStringLiteral("В справочнике %1 запись id=%2 хранит в поле %3 байты не в кодировке UTF-8; "
                           "текст показан с заменой их на знак \uFFFD")
                .arg(path)
                .arg(id)
                .arg(sqlText::columnName(field))};
}

// Decodes stored text bytes; false when some bytes are not UTF-8 (they read
// as U+FFFD, which valid bytes give only when they hold that character).
bool decodeText(QByteArrayView bytes, QString& text)
{
    // Only text that shows U+FFFD pays for encoding it again. The lone byte FF decodes to U+FFFD,
    // which encodes as EF BF BD and differs, so the result is false; a stored EF BF BD comes back
    // the same and is valid.
    text = QString::fromUtf8(bytes);
    return !text.contains(QChar::ReplacementCharacter) || QByteArrayView(text.toUtf8()) == bytes;
}

StoredKey integerKey(const StoredKey& stored)
{
    return stored.type() == StoredKey::Type::Null ? StoredKey::integer(kBlankInteger) : stored;
}

// Where a number field's order key is kept among a record's stored keys.
StoredKey* numberKeyOf(StoredKeys& keys, FieldId field)
{
    // read() takes a null result to mean a text field, so a number field left out here would be
    // decoded as text.
    switch (field) {
    case FieldId::N: return &keys.n;
    case FieldId::NT: return &keys.nt;
    case FieldId::Ndo: return &keys.ndo;
    case FieldId::Nko: return &keys.nko;
    default: return nullptr;
    }
}

QString keyText(const QVariant& value)
{
    return value.isNull() ? QString(QLatin1String("")) : foldCase(value.toString());
}

}  // namespace

void read(const SqliteStatement& statement, Record& record, const ReadContext& context, int first)
{
    record.id = statement.int64(first);
    // The keys live in the page's block when the context has one, otherwise in an allocation of
    // their own; the record shares ownership either way.
    std::shared_ptr<StoredKeys> stored = context.keys ? context.keys->add() : std::make_shared<StoredKeys>();
    stored->id = record.id;
    for (int i = 0; i < kFieldCount; ++i) {
        const auto field = static_cast<FieldId>(i);
        const int column = first + 1 + i;
        // The type is taken before the value, because SQLite leaves a column's type undefined once
        // an accessor has converted it.
        const StoredType type = statement.columnType(column);
        if (StoredKey* key = numberKeyOf(*stored, field)) {
            // A number's key is ifnull(value, blank): what was read gives it,
            // unless the value is one the field cannot hold.
            if (type == StoredType::Null) {
                // Only the key is set; the field stays blank because the caller passes in a blank
                // record.
                key->setInteger(kBlankInteger);
                continue;
            }
            // SQLite converts on request, so a stored real 3.7 would arrive here as 3. That is why
            // the type is tested along with the range; the integer 2147483648 fails on range
            // alone.
            const qint64 value = statement.int64(column);
            if (type != StoredType::Integer || value < std::numeric_limits<int>::min() ||
                value > std::numeric_limits<int>::max()) {
                *key = integerKey(statement.storedKey(column));
                // The key keeps the value as stored while the field stays blank, so the record can
                // still be placed by what the table holds.
                context.report(numberFault(context.path, record.id, field, *key));
                continue;
            }
            key->setInteger(value);
            record.values[i] = int(value);
        } else if (type != StoredType::Null) {
            QString text;
            if (!decodeText(statement.textView(column), text))
                context.report(textFault(context.path, record.id, field));
            // Empty text is left unset, the same as NULL, which matches bindField() storing empty
            // text as NULL.
            if (!text.isEmpty())
                record.values[i] = std::move(text);
        }
    }
    if (context.textKeys) {
        const int keys = first + 1 + kFieldCount;
        stored->fio = statement.storedKey(keys);
        stored->ul = statement.storedKey(keys + 1);
    } else {
        stored->textKeysRead = false;
    }
    record.storedKeys = std::move(stored);
}

Record read(const SqliteStatement& statement, const QString& path, const ValueFaultSink& faults, int first)
{
    Record record;
    // With no page block and the text keys on by default, the statement must list both key columns
    // after the fields.
    read(statement, record, ReadContext{path, faults, nullptr}, first);
    return record;
}

namespace {

void bindField(SqliteStatement& statement, int index, FieldId field, const QVariant& value)
{
    // Only a text field treats an empty string as blank. In a number field it goes on to the
    // conversion below, fails there and raises.
    if (value.isNull() || (!isIntegerField(field) && value.toString().isEmpty())) {
        statement.bindNull(index);
        return;
    }
    if (!isIntegerField(field)) {
        statement.bindText(index, value.toString());
        return;
    }
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    // The same range that read() accepts, so a number written here is never reported as a fault
    // when read back.
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        throw Error(storeMessage::invalidValue(sqlText::columnName(field), value.toString()));
    }
    statement.bindInt64(index, number);
}

}  // namespace

void bind(SqliteStatement& statement, const Record& record, int first)
{
    for (int i = 0; i < kFieldCount; ++i)
        bindField(statement, first + i, static_cast<FieldId>(i), record.values[i]);
    // The keys are computed from the record's fields, not taken from its stored keys, and are
    // bound as text even where the field itself is bound as NULL. With `first` at 1 the fields
    // take 1 to 8 and the keys 9 and 10.
    statement.bindText(first + kFieldCount, keyText(record[FieldId::FIO]));
    statement.bindText(first + kFieldCount + 1, keyText(record[FieldId::Ul]));
}

int bindFields(SqliteStatement& statement, const Record& record, const std::vector<FieldId>& changed, int first)
{
    int index = first;
    for (FieldId field : changed)
        bindField(statement, index++, field, record[field]);
    // A second pass, because the keys follow all the fields. For Ul, N, FIO from 1, the fields
    // take 1 to 3, the key of Ul 4 and that of FIO 5, and 6 is returned.
    for (FieldId field : changed) {
        if (field == FieldId::FIO || field == FieldId::Ul)
            statement.bindText(index++, keyText(record[field]));
    }
    return index;
}

}  // namespace tarvik::recordColumns
