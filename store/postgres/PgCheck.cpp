// `phonesdb check` of a server directory.
#include "store/postgres/PgCheck.h"

#include "errors/Error.h"
#include "store/OrderKeys.h"
#include "store/TextEscape.h"
#include "store/postgres/PgConnection.h"
#include "store/postgres/PgHistorySchema.h"
#include "store/postgres/PgSchema.h"
#include "store/postgres/PgSql.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tarvik {
namespace {

constexpr int kPage = 10000;

// Texts that are too wide are reported and never shortened, so they count as faults even in a
// repair run. Each column gives at most one line, with the number of its records.
void checkValues(PgConnection& connection, CheckReport& report)
{
    struct Rule {
        const char* column;
        int width;
    };
    bool good = true;
    for (const Rule& rule : {Rule{"FIO", 30}, Rule{"Ul", 40}, Rule{"Ndd", 2}}) {
        const PgResult wide = connection.run(
pgSql::countWiderThan(QLatin1String(rule.column)), {rule.width});
        if (wide.int64(0, 0) > 0) {
            report.fault(QStringLiteral("значения: поле %1 длиннее %2 знаков; записей: %3")
                              .arg(QLatin1String(rule.column))
                              .arg(rule.width)
                              .arg(wide.int64(0, 0)));
            good = false;
        }
    }
    if (good)
        report.lines << QStringLiteral("значения: в порядке");
}

// The keys worked out from a record's texts, held until the end of the check so that a repair can
// write them without reading the record again.
struct StaleKey {
    std::int64_t id;
    QString fioKey;
    QString ulKey;
};

// A text holding a control character, which would split the record in an
// export, and what a repair stores instead (each such character a blank).
struct ControlText {
    std::int64_t id;
    QString column;
    QString text;
    QString repaired;
};

// What one pass over every record finds.
struct TextFindings {
    std::vector<StaleKey> staleKeys;
    std::vector<ControlText> controlTexts;
};

// Walks the table in pages and only collects, leaving the writes to later steps. The columns of a
// row are the id, FIO, its key, Ul, its key, Comment and Ndd, at positions 0 to 6.
TextFindings readTexts(PgConnection& connection)
{
    TextFindings found;
    std::int64_t after = 0;
    for (;;) {
        const PgResult rows = connection.run(pgSql::textsAndKeysAfter(), {qint64(after), kPage});
        for (int row = 0; row < rows.rows(); ++row) {
            // Hands a NULL on as an invalid QVariant, so that textKey() can tell it from an empty
            // text.
            const auto text = [&](int column) {
                return rows.isNull(row, column) ? QVariant() : QVariant(rows.text(row, column));
            };
            // This is both the id noted with a finding and, after the last row, the place where
            // the next page starts.
            after = rows.int64(row, 0);
            const QString fioKey = pgSql::textKey(FieldId::FIO, text(1)).toString();
            const QString ulKey = pgSql::textKey(FieldId::Ul, text(3)).toString();
            // One differing key is enough to note both, because the repair writes the two
            // together.
            if (rows.text(row, 2) != fioKey || rows.text(row, 4) != ulKey)
                found.staleKeys.push_back({after, fioKey, ulKey});
            // Positions 2 and 4 are left out, being the stored keys. A record with bad characters
            // in two columns gives two findings.
            for (const auto& [column, name] : {std::pair{1, "FIO"}, {3, "Ul"}, {5, "Comment"}, {6, "Ndd"}}) {
                QString value = rows.text(row, column);
                if (std::none_of(value.begin(), value.end(), isControlCharacter))
                    continue;
                QString repaired = value;
                // One blank replaces one character, so the repaired text is as long as the old one
                // and cannot outgrow its column.
                std::replace_if(repaired.begin(), repaired.end(), isControlCharacter, u' ');
                found.controlTexts.push_back({after, QLatin1String(name), std::move(value), std::move(repaired)});
            }
        }
        if (rows.rows() < kPage)
            return found;
    }
}

// Texts with control characters, one line each, as the file's check lists
// them; with `repair`, each such character becomes a blank.
void checkControlTexts(PgConnection& connection, const std::vector<ControlText>& texts, CheckReport& report,
                       bool repair)
{
    for (const ControlText& text : texts) {
        // The search has to succeed, as its result is read without a test. readTexts() lists only
        // texts that hold such a character.
        const QChar control = *std::find_if(text.text.begin(), text.text.end(), isControlCharacter);
        // The text is cut to 40 characters for the line, but the character named at the end is the
        // first one in the whole text, even when it lies beyond the cut.
        const QString line = QStringLiteral("значения: запись id=%1, поле %2: '%3' — управляющий знак %4")
                                 .arg(text.id)
                                 .arg(text.column, escapedText(text.text.left(40)), escapedText(QString(control)));
        // Without repair each text is a fault. With repair the same line goes in as plain
        // information, followed by the update.
        if (!repair) {
            report.fault(line);
            continue;
        }
        report.lines << line;
        connection.run(pgSql::updateText(text.column.toLower()), {text.repaired, qint64(text.id)});
    }
    if (repair && !texts.empty())
        report.lines << QStringLiteral("  исправлено значений: %1 (управляющие знаки — пробелы)").arg(texts.size());
}

// The trigger that keys the rows other programs write: a table made by an
// older phonesdb lacks it (reported, not counted as a fault); `repair`
// makes it.
void checkKeysTrigger(PgConnection& connection, CheckReport& report, bool repair)
{
    // The source of the function is passed along, so a trigger of the right name with another body
    // is also reported as different.
    if (connection.run(pgSchema::keysTriggerPresentSql(), {pgSchema::keysTriggerSource()}).text(0, 0) == u"t") {
        report.lines << QStringLiteral("ключи записей, добавленных другими программами: триггер phones_keys в порядке");
        return;
    }
    report.lines << QStringLiteral("ключи записей, добавленных другими программами: "
                                   "триггер phones_keys отсутствует или устроен иначе");
    if (!repair)
        return;
    // This runs inside the caller's transaction, and a failure later in the check takes the new
    // trigger back as well.
    connection.exec(pgSchema::keysTriggerSql());
    report.lines << QStringLiteral("  триггер ключей заведён заново");
}

}  // namespace

CheckReport checkPostgresStore(const QString& conninfo, bool repair)
{
    PgConnection connection(conninfo);
    connection.exec(pgSql::noStatementTimeout());
    CheckReport report;
    report.lines << QStringLiteral("сервер: %1").arg(connection.location());
    try {
        pgSchema::check(connection);
        report.lines << QStringLiteral("структура: таблица Phones, 11 столбцов, индексы iPrimary, iPhone, iName, iAddr, iHouse, iFlat — в порядке");
    } catch (const Error& error) {
        report.fault(QStringLiteral("структура: ") + error.message());
        // The queries below rely on the table and its columns, so a wrong structure ends the check
        // with this one fault.
        return report;
    }
    // The repairs from here on share this transaction. It is declared after the connection and so
    // destroyed before it, which its rollback on an exception needs.
    PgTransaction transaction(connection);
    const std::int64_t stored = connection.run(pgSql::countRows()).int64(0, 0);
    const std::int64_t counted = connection.run(pgSql::count()).int64(0, 0);
    report.lines << QStringLiteral("записей: %1").arg(stored);
    // The rows actually counted decide. With 118 rows and a kept count of 120, a repair stores
    // 118.
    if (counted != stored) {
        const QString found = QStringLiteral("счёт записей Phones_count: %1 вместо %2").arg(counted).arg(stored);
        if (repair) {
            connection.run(pgSql::setKeptCount(), {qint64(stored)});
            report.lines << found << QStringLiteral("  счёт исправлен");
        } else {
            report.fault(found);
        }
    }
    checkValues(connection, report);
    // The findings are read before any text is repaired, so the report describes the table as it
    // was found.
    const TextFindings found = readTexts(connection);
    checkControlTexts(connection, found.controlTexts, report, repair);
    checkKeysTrigger(connection, report, repair);
    // These lines are added as they are, so a store that keeps no history is not a fault. When
    // this step creates the history, the texts repaired above are not in it.
    report.lines << pgHistory::check(connection, repair);

    std::vector<std::int64_t> staleIds;
    for (const StaleKey& key : found.staleKeys)
        staleIds.push_back(key.id);
    // The ids and the callback come from the same list, so the records reported are the ones
    // rewritten.
    reportStaleKeys(report, staleIds, repair, [&] {
        for (const StaleKey& key : found.staleKeys)
            connection.run(pgSql::updateKeys(), {key.fioKey, key.ulKey, qint64(key.id)});
    });
    // The report is returned only after this succeeds, so lines that tell of a repair are not
    // handed out for work that was rolled back.
    transaction.commit();
    return report;
}

}  // namespace tarvik
