// The commands over the store's history of changes.
#include "tools/phonesdb/HistoryCommands.h"

#include "errors/Error.h"
#include "store/open/OpenStore.h"
#include "tools/phonesdb/Csv.h"

namespace tarvik::phonesdb {
namespace {

// Builds one CSV row. The fields stand in the order of the header that listOrPruneHistory writes,
// so a column must be added or moved in both places.
QByteArray historyLine(const Change& change, Encoding encoding)
{
    const QString fields[] = {
        QString::number(change.number),
        change.time,
        change.operation,
        change.record ? QString::number(*change.record) : QString(),
        change.who,
        change.desk,
        changeValues::normalised(change.before),
        changeValues::normalised(change.after),
    };
    QByteArray line;
    for (const QString& field : fields) {
        // The change number comes first and has at least one digit, so an empty line means the
        // first field.
        if (!line.isEmpty())
            line.append(',');
        const std::optional<QByteArray> bytes = encodeText(field, encoding);
        if (!bytes)
            throw Error(QStringLiteral("изменение %1: текст не записать в кодировке windows-1251").arg(change.number));
        line.append(csvQuoted(*bytes));
    }
    line.append("\r\n");
    return line;
}

}  // namespace

QString listOrPruneHistory(const QString& location, const HistoryOptions& options, Encoding encoding, QIODevice& out)
{
    const std::unique_ptr<ChangeHistory> history = engineFor(location).history(location);
    // Pruning returns before the header is written: `out` gets nothing and options.filter is not
    // applied.
    if (options.pruneBefore) {
        const std::int64_t removed = history->prune(*options.pruneBefore);
        return QStringLiteral("удалено изменений старше %1: %2\n").arg(*options.pruneBefore).arg(removed);
    }
    auto write = [&out](const QByteArray& bytes) {
        if (out.write(bytes) != bytes.size())
            throw Error(QStringLiteral("не удалось записать вывод: %1").arg(out.errorString()));
    };
    write(QByteArrayLiteral("change,time,operation,id,who,desk,before,after\r\n"));
    QByteArray chunk;
    history->list(options.filter, [&](const Change& change) {
        chunk += historyLine(change, encoding);
        // Rows are gathered to about 64 KiB per write. An Error raised midway leaves earlier
        // chunks in `out`; what remains after the last full chunk goes out once list() returns.
        if (chunk.size() >= (1 << 16)) {
            write(chunk);
            chunk.clear();
        }
    });
    write(chunk);
    return {};
}

QString undoChange(const QString& location, const QString& change, bool force)
{
    // toLongLong() gives 0 for text that is no number, so the argument has to be checked
    // beforehand.
    return engineFor(location).history(location)->undo(change.toLongLong(), force) + u'\n';
}

}  // namespace tarvik::phonesdb
