/*
 * Creates stores and moves whole directories between stores and CSV through the Engine, Store and
 * BulkLoad interfaces, so the same code serves a file and a server. A whole store is read in
 * primary order, page by page, each read being given the last record of the page before. Bulk
 * writing follows one order: open the load, setSource(), add() per record, finish(). importCsv()
 * reads its file twice and copyStore() counts its target first, so that refusals come before a
 * load is opened. A failed operation discards the target only if that operation was making it.
 */
#include "tools/phonesdb/StoreFiles.h"

#include "errors/Error.h"
#include "store/open/OpenStore.h"
#include "store/Store.h"
#include "store/StoreMessages.h"
#include "tools/phonesdb/Csv.h"
#include "tools/phonesdb/DirectoryCsv.h"
#include "tools/phonesdb/Progress.h"
#include "tools/phonesdb/SampleTown.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <optional>

namespace tarvik::phonesdb {
namespace {

// Records asked for per read; a pass over a store holds about one page in memory, whatever the
// size of the store.
constexpr int kExportPage = 2000;

// The bytes of a file: mapped when it can be, read whole otherwise.
class FileBytes {
public:
    // An empty file skips the mapping, which needs a length above zero, and ends with an empty
    // view. bytes() hands out a view into this object's mapping or copy, so the object must
    // outlive each reader built on it.
    explicit FileBytes(const QString& path) : file_(path)
    {
        if (!file_.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("не удалось открыть файл %1: %2").arg(path, file_.errorString()));
        if (file_.size() > 0) {
            if (uchar* mapped = file_.map(0, file_.size())) {
                view_ = QByteArrayView(reinterpret_cast<const char*>(mapped), file_.size());
                return;
            }
        }
        copy_ = file_.readAll();
        view_ = copy_;
    }
    // The contents, without the byte order mark that editors put before UTF-8.
    QByteArrayView bytes(Encoding encoding) const
    {
        const QByteArrayView mark("\xEF\xBB\xBF");
        // The mark is three bytes long and is dropped only for UTF-8; under another encoding the
        // same bytes count as text and stay.
        return encoding == Encoding::Utf8 && view_.startsWith(mark) ? view_.sliced(mark.size()) : view_;
    }

private:
    QFile file_;
    QByteArray copy_;
    QByteArrayView view_;
};

Error duplicateNumber(std::int64_t line, int number, const QString& where)
{
    return Error(QStringLiteral("строка %1, поле N: номер %2 %3").arg(line).arg(number).arg(where));
}

// Pass one: every record checked, the N of each remembered with its line.
QHash<int, std::int64_t> checkRecords(QByteArrayView bytes, Encoding encoding, std::int64_t& records)
{
    CsvReader reader(bytes);
    CsvRecord row;
    if (!reader.next(row))
        throw Error(QStringLiteral("строка 1: файл пуст, нет даже заголовка"));
    checkCsvHeader(row, encoding);
    QHash<int, std::int64_t> lineOfNumber;
    Progress progress(QStringLiteral("import: проверка"), 0);
    records = 0;
    while (reader.next(row)) {
        const Record record = recordFromCsv(row, encoding);
        const QVariant& n = record[FieldId::N];
        if (!n.isNull()) {
            const auto it = lineOfNumber.constFind(n.toInt());
            if (it != lineOfNumber.cend())
                throw duplicateNumber(row.fields[0].line, n.toInt(),
                                      QStringLiteral("уже есть в строке %1").arg(it.value()));
            lineOfNumber.insert(n.toInt(), row.line);
        }
        progress.advance(++records);
    }
    return lineOfNumber;
}

// The numbers of the file that the store already holds: the earliest line
// among them is reported.
void refuseStoredNumbers(Store& store, const QHash<int, std::int64_t>& lineOfNumber)
{
    // An empty store, or a file in which no record gives an N, cannot clash, so the search is
    // skipped.
    const std::int64_t stored = store.count();
    if (stored <= 0 || lineOfNumber.isEmpty())
        return;
    // -1 stands for no clash yet. Neither branch below meets the numbers in file order, as a hash
    // has no order and the store is read in its own, so note() has to keep the smallest line seen.
    std::int64_t firstLine = -1;
    int firstNumber = 0;
    auto note = [&](int number) {
        const auto it = lineOfNumber.constFind(number);
        if (it != lineOfNumber.cend() && (firstLine < 0 || it.value() < firstLine)) {
            firstLine = it.value();
            firstNumber = number;
        }
    };
    // Probing is chosen when the store holds more than 20 records per number in the file: 100
    // numbers are probed against 2001 records, but against 2000 the store is read through instead.
    if (lineOfNumber.size() * 20 < stored) {
        // Few new records in a big store: one index probe each.
        for (auto it = lineOfNumber.cbegin(); it != lineOfNumber.cend(); ++it) {
            const Condition match = Condition::compare({FieldId::N, Comparison::Kind::Equal, false, it.key()});
            if (store.findFirst(Order::Primary, match, nullptr))
                note(it.key());
        }
    } else {
        std::vector<Record> page = store.read(Order::Primary, nullptr, Direction::Forward, nullptr, kExportPage);
        while (!page.empty()) {
            for (const Record& record : page) {
                if (!record[FieldId::N].isNull())
                    note(record[FieldId::N].toInt());
            }
            const Record last = page.back();
            page = store.read(Order::Primary, &last, Direction::Forward, nullptr, kExportPage);
        }
    }
    if (firstLine >= 0)
        throw duplicateNumber(firstLine, firstNumber, QStringLiteral("уже есть в справочнике"));
}

}  // namespace

void createStore(const QString& path)
{
    Engine& engine = engineFor(path);
    engine.prepareCreate(path);
    engine.create(path);
}

void writeSampleStore(const QString& path, std::int64_t count, std::uint64_t seed)
{
    Engine& engine = engineFor(path);
    // Stays outside the try: if this step throws, the handler below does not run, so whatever was
    // at the path before is not discarded.
    engine.prepareCreate(path);
    try {
        const std::unique_ptr<BulkLoad> load = openBulkLoad(path, true);
        load->setSource(QStringLiteral("sample --seed %1").arg(seed));
        SampleTown town(seed);
        Progress progress(QStringLiteral("sample"), count);
        // With a count of 0 nothing is added, but finish() still runs and completes an empty
        // store.
        for (std::int64_t i = 1; i <= count; ++i) {
            load->add(town.next());
            progress.advance(i);
        }
        progress.stage(QStringLiteral("строятся индексы"));
        load->finish();
    } catch (...) {
        // Unwinding has already destroyed the load declared inside the try, so the target is
        // discarded after its load is gone.
        engine.discardFailedCreate(path);
        throw;
    }
}

namespace {

// A copy keeps every value, so a stored value that no field can hold (read
// blank or decoded as far as it goes) stops it rather than being lost.
void refuseValuesNotKept(const std::vector<ValueFault>& faults, const QString& to)
{
    if (faults.empty())
        return;
    throw Error(QStringLiteral("Копирование не выполнено, справочник %1 не изменён: %2. Исправьте такие значения "
                               "(phonesdb check --repair) и повторите копирование")
                    .arg(shownLocation(to), faults.front().message));
}

}  // namespace

std::int64_t copyStore(const QString& from, const QString& to, const std::function<void(std::int64_t)>& afterPage)
{
    const std::unique_ptr<Store> source = openStore(from);
    std::vector<ValueFault> faults;
    source->setValueFaultSink([&faults](const ValueFault& fault) { faults.push_back(fault); });
    Engine& target = engineFor(to);
    // No value means the copy has to make the target, 0 means an existing empty store to fill, and
    // any other count is refused. The same value later decides whether the load creates the store
    // and whether a failure discards it.
    std::optional<std::int64_t> held;
    try {
        held = openStore(to)->count();
    } catch (const Error&) {
        // A missing file, or a server without the table, is made by the copy.
        if (!target.mayBeAbsent(to))
            throw;
    }
    if (held && *held != 0)
        throw Error(QStringLiteral("В справочнике %1 уже есть записи; копирование не выполнено").arg(shownLocation(to)));
    try {
        // The copy is the source as it stood when the copy began, read in one
        // snapshot while desks go on writing to it.
        source->beginSnapshot();
        // Counted after the snapshot began, so the total shown belongs to the same state of the
        // source that the loop reads.
        Progress progress(QStringLiteral("copy"), source->count());
        const std::unique_ptr<BulkLoad> load = openBulkLoad(to, !held);
        load->setSource(QStringLiteral("copy %1").arg(shownLocation(from)));
        std::vector<Record> page = source->read(Order::Primary, nullptr, Direction::Forward, nullptr, kExportPage);
        while (!page.empty()) {
            // The sink fills `faults` while a page is being read, so a page with such a value is
            // refused before its first record is added.
            refuseValuesNotKept(faults, to);
            for (const Record& record : page)
                load->add(record);
            progress.advance(load->added());
            if (afterPage)
                afterPage(load->added());
            const Record last = page.back();
            page = source->read(Order::Primary, &last, Direction::Forward, nullptr, kExportPage);
        }
        // The source is fully read by now, so its snapshot is let go before the index build rather
        // than held through it.
        source->endSnapshot();
        progress.stage(QStringLiteral("строятся индексы"));
        load->finish();
        return load->added();
    } catch (...) {
        // A store the copy made goes with a failed copy.
        if (!held)
            target.discardFailedCreate(to);
        throw;
    }
}

std::int64_t importCsv(const QString& csvPath, const QString& path, Encoding encoding)
{
    const FileBytes file(csvPath);
    {
        // The block ends the life of this store before the load below opens the same path.
        const std::unique_ptr<Store> store = openStore(path);
        if (store->readOnly())
            throw Error(storeMessage::readOnly(store->location()));
        std::int64_t records = 0;
        // checkRecords() is an argument here, so it goes through the whole file first: a bad
        // record or a repeat inside the file is reported ahead of a clash with the store.
        refuseStoredNumbers(*store, checkRecords(file.bytes(encoding), encoding, records));
    }

    // Pass two: every record is known good; load them in one transaction.
    CsvReader reader(file.bytes(encoding));
    CsvRecord row;
    reader.next(row);  // the header
    // The flag is false because the store was opened above and must not be made; copyStore()
    // passes true when its target is absent.
    const std::unique_ptr<BulkLoad> load = openBulkLoad(path, false);
    load->setSource(QStringLiteral("import %1").arg(QFileInfo(csvPath).absoluteFilePath()));
    Progress progress(QStringLiteral("import"), 0);
    std::int64_t added = 0;
    while (reader.next(row)) {
        load->add(recordFromCsv(row, encoding));
        progress.advance(++added);
    }
    progress.stage(QStringLiteral("строятся индексы"));
    load->finish();
    return added;
}

std::int64_t exportCsv(const QString& path, Encoding encoding, QIODevice& out, std::int64_t* unreadable)
{
    std::int64_t faults = 0;
    const std::unique_ptr<Store> store = openStore(path);
    // Set before the first read, because faults arrive while records are read. It counts values,
    // not records, so one record can add several.
    store->setValueFaultSink([&faults](const ValueFault&) { ++faults; });
    auto write = [&out](const QByteArray& bytes) {
        // A short write counts as a failure too, so a truncated export cannot end as a success.
        if (out.write(bytes) != bytes.size())
            throw Error(QStringLiteral("не удалось записать вывод: %1").arg(out.errorString()));
    };
    write(csvHeaderLine());
    Progress progress(QStringLiteral("export"), store->count());
    std::int64_t written = 0;
    std::vector<Record> page = store->read(Order::Primary, nullptr, Direction::Forward, nullptr, kExportPage);
    while (!page.empty()) {
        QByteArray chunk;
        for (const Record& record : page)
            chunk += csvLine(record, encoding);
        write(chunk);
        written += static_cast<std::int64_t>(page.size());
        progress.advance(written);
        const Record last = page.back();
        page = store->read(Order::Primary, &last, Direction::Forward, nullptr, kExportPage);
    }
    // Filled only once the last page is written; when the export throws, the caller's variable
    // keeps what it held.
    if (unreadable)
        *unreadable = faults;
    return written;
}

}  // namespace tarvik::phonesdb
