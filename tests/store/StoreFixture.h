#pragma once

// Shared data and a reference model for the store suites: records with
// blanks, letter-case variants, tied keys and SQL-hostile texts, and a naive
// filter-and-sort that the store's reads must match.

#include "store/Condition.h"
#include "errors/Error.h"
#include "store/Order.h"
#include "store/Record.h"
#include "store/Store.h"
#include "store/TextFold.h"
#include "support/TempStore.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace tarvik::storetest {

inline QStringList fixtureNames()
{
    return {QStringLiteral("ИВАНОВ И.И."),   QStringLiteral("Иванов А.П."), QStringLiteral("иванова"),
            QStringLiteral("ЁЛКИН"),         QStringLiteral("ёлкина Е."),   QStringLiteral("Елкин"),
            QStringLiteral("O'BRIEN"),       QStringLiteral("o'brien j."),  QStringLiteral("100% ТОВАРЫ"),
            QStringLiteral("A_B"),           QStringLiteral("AXB"),         QStringLiteral("SELECT * FROM Phones"),
            QStringLiteral("'); DROP TABLE Phones; --"), QStringLiteral("ПЕТРОВ"), QStringLiteral("Smith"),
            QStringLiteral("SMITH"),         QStringLiteral("*"),           QStringLiteral("АБ*"),
            QStringLiteral("ЯКОВЛЕВ"),       QString()};
}

inline QStringList fixtureStreets()
{
    return {QStringLiteral("ЛЕНИНА"), QStringLiteral("Ленина"), QStringLiteral("ЛЕСНАЯ"), QStringLiteral("МИРА"),
            QStringLiteral("мира"),   QStringLiteral("O'NEIL"), QStringLiteral("50% ПРОЕЗД"), QString()};
}

// Three subscribers on three streets: the directory of the server cases
// that two desks share.
inline std::vector<Record> threeSubscribers()
{
    return {TempStore::row(1, QStringLiteral("ИВАНОВ"), 101, 1, 1, QStringLiteral("МИРА")),
            TempStore::row(2, QStringLiteral("ПЕТРОВ"), 102, 2, 2, QStringLiteral("ЛЕНИНА")),
            TempStore::row(3, QStringLiteral("СИДОРОВ"), 103, 3, 3, QStringLiteral("ЛЕСНАЯ"))};
}

// `count` records drawn from the lists above; every ninth N is blank, other
// fields blank now and then, many keys tied.
inline std::vector<Record> fixtureRecords(int count, unsigned seed = 7)
{
    std::mt19937 random(seed);
    const QStringList names = fixtureNames();
    const QStringList streets = fixtureStreets();
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const auto maybe = [&](int value) { return pick(8) == 0 ? std::optional<int>() : std::optional<int>(value); };
    std::vector<Record> records;
    for (int i = 0; i < count; ++i) {
        std::optional<int> n = i % 9 == 4 ? std::optional<int>() : std::optional<int>((i * 7919) % 1000003 - 5000);
        records.push_back(TempStore::row(n, names[pick(int(names.size()))], maybe(pick(40) - 3), maybe(pick(12)),
                                         maybe(pick(6)), streets[pick(int(streets.size()))]));
        if (pick(5) == 0)
            records.back()[FieldId::Comment] = QStringLiteral("примечание %1").arg(pick(4));
    }
    return records;
}

// The order's keys as the store defines them: blanks first, texts with the
// letter case of Latin and Cyrillic ignored (compared as UTF-8 bytes), ties by id.
using ReferenceKey = std::tuple<QByteArray, std::int64_t, std::int64_t, std::int64_t, std::int64_t>;

inline ReferenceKey referenceKey(Order order, const Record& r)
{
    const auto number = [](const QVariant& v) { return v.isNull() ? std::int64_t(-4294967296LL) : std::int64_t(v.toLongLong()); };
    const auto text = [](const QVariant& v) { return v.isNull() ? QByteArray() : foldCase(v.toString()).toUtf8(); };
    switch (order) {
    case Order::Primary: return ReferenceKey(QByteArray(), number(r[FieldId::N]), std::int64_t(0), std::int64_t(0), r.id);
    case Order::Name: return ReferenceKey(text(r[FieldId::FIO]), std::int64_t(0), std::int64_t(0), std::int64_t(0), r.id);
    case Order::Phone: return ReferenceKey(QByteArray(), number(r[FieldId::NT]), std::int64_t(0), std::int64_t(0), r.id);
    case Order::Address: break;
    }
    return ReferenceKey(text(r[FieldId::Ul]), number(r[FieldId::Ndo]), number(r[FieldId::Nko]), std::int64_t(0), r.id);
}

// The records passing `filter` (null: all) in `order`.
inline std::vector<Record> referenceView(std::vector<Record> records, Order order, const Condition* filter)
{
    if (filter)
        std::erase_if(records, [&](const Record& r) { return !filter->test(r); });
    std::sort(records.begin(), records.end(),
              [&](const Record& a, const Record& b) { return referenceKey(order, a) < referenceKey(order, b); });
    return records;
}

inline std::vector<std::int64_t> idsOf(const std::vector<Record>& records)
{
    std::vector<std::int64_t> ids;
    for (const Record& r : records)
        ids.push_back(r.id);
    return ids;
}

// The records as stored: ids 1, 2, ... in load order.
inline std::vector<Record> withIds(std::vector<Record> records)
{
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].id = std::int64_t(i + 1);
    return records;
}

inline Condition compare(FieldId field, Comparison::Kind kind, bool caseInsensitive, QVariant value)
{
    return Condition::compare(Comparison{field, kind, caseInsensitive, std::move(value)});
}
inline Condition textPrefix(FieldId field, const QString& text, bool caseInsensitive = false)
{
    return compare(field, Comparison::Kind::Prefix, caseInsensitive, text);
}
inline Condition textEquals(FieldId field, const QString& text, bool caseInsensitive = false)
{
    return compare(field, Comparison::Kind::Equal, caseInsensitive, text);
}
inline Condition numberEquals(FieldId field, int value)
{
    return compare(field, Comparison::Kind::Equal, false, value);
}

// The message of the store's error that `action` raises.
template <typename F>
QString errorOf(F&& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

// A short text of a condition for failure messages.
inline std::string describe(const Condition& condition)
{
    if (condition.type == Condition::Type::Compare) {
        static const char* const names[] = {"N", "FIO", "NT", "Ndo", "Nko", "Ul", "Comment", "Ndd"};
        const Comparison& c = condition.comparison;
        return std::string(names[static_cast<int>(c.field)]) +
               (c.kind == Comparison::Kind::Prefix ? "^" : "=") + (c.caseInsensitive ? "~" : "") + "'" +
               c.value.toString().toStdString() + "'";
    }
    std::string text = "(";
    for (const Condition& child : condition.children)
        text += (text.size() > 1 ? " and " : "") + describe(child);
    return text + ")";
}

inline const char* orderName(Order order)
{
    switch (order) {
    case Order::Primary: return "Primary";
    case Order::Name: return "Name";
    case Order::Phone: return "Phone";
    case Order::Address: return "Address";
    }
    return "?";
}

inline constexpr Order kOrders[] = {Order::Primary, Order::Name, Order::Phone, Order::Address};

// Reads the whole view page by page from one end.
inline std::vector<std::int64_t> readAll(Store& store, Order order, Direction direction, const Condition* filter,
                                         int page)
{
    std::vector<std::int64_t> ids;
    std::optional<Record> from;
    for (;;) {
        const std::vector<Record> rows = store.read(order, from ? &*from : nullptr, direction, filter, page);
        for (const Record& r : rows)
            ids.push_back(r.id);
        if (int(rows.size()) < page)
            return ids;
        from = rows.back();
    }
}

inline std::vector<std::int64_t> reversed(std::vector<std::int64_t> ids)
{
    std::reverse(ids.begin(), ids.end());
    return ids;
}

// The ids of the view that come strictly after (before) `from` in `order`,
// nearest first, `limit` at most.
inline std::vector<std::int64_t> referenceNext(const std::vector<Record>& view, Order order, const Record& from,
                                               Direction direction, int limit)
{
    std::vector<std::int64_t> ids;
    const auto key = referenceKey(order, from);
    if (direction == Direction::Forward) {
        for (const Record& r : view) {
            if (referenceKey(order, r) > key && int(ids.size()) < limit)
                ids.push_back(r.id);
        }
    } else {
        for (auto it = view.rbegin(); it != view.rend(); ++it) {
            if (referenceKey(order, *it) < key && int(ids.size()) < limit)
                ids.push_back(it->id);
        }
    }
    return ids;
}

// Reads the view of `filter` in `order` whole both ways, and a few records
// after and before records in and out of it, expecting what the naive view
// of `records` holds.
inline void expectFilteredReads(Store& store, const std::vector<Record>& records, Order order,
                                const Condition& filter, const std::string& what)
{
    const std::vector<Record> view = referenceView(records, order, &filter);
    const std::vector<std::int64_t> expected = idsOf(view);
    EXPECT_EQ(readAll(store, order, Direction::Forward, &filter, 17), expected) << what;
    EXPECT_EQ(readAll(store, order, Direction::Backward, &filter, 17), reversed(expected)) << what;
    for (std::size_t i = 0; i < records.size(); i += 97) {
        const Record& from = records[i];
        for (Direction direction : {Direction::Forward, Direction::Backward}) {
            EXPECT_EQ(idsOf(store.read(order, &from, direction, &filter, 5)),
                      referenceNext(view, order, from, direction, 5))
                << what << " from id " << from.id;
        }
    }
}

// Filters over fixtureRecords(3000, 11) that between them reach every way of
// reading a filtered page (few, some and many matches), with texts that
// would break SQL built from them.
inline std::vector<Condition> readingFilters()
{
    return {
        textPrefix(FieldId::FIO, QStringLiteral("ИВАНОВ")),
        textPrefix(FieldId::FIO, QStringLiteral("иванов"), true),
        textPrefix(FieldId::FIO, QStringLiteral("Ё"), true),
        textPrefix(FieldId::FIO, QStringLiteral("O'")),
        textPrefix(FieldId::FIO, QStringLiteral("A_")),
        textPrefix(FieldId::FIO, QStringLiteral("100%")),
        textPrefix(FieldId::FIO, QStringLiteral("'); DROP")),
        textPrefix(FieldId::FIO, QStringLiteral("АБ*")),
        textEquals(FieldId::FIO, QStringLiteral("*")),
        textEquals(FieldId::FIO, QStringLiteral("smith"), true),
        textPrefix(FieldId::FIO, QStringLiteral("НИКОГО")),
        textPrefix(FieldId::FIO, QString(), true),
        textEquals(FieldId::Ul, QString()),
        textPrefix(FieldId::Ul, QStringLiteral("л"), true),
        textPrefix(FieldId::Ul, QStringLiteral("ЛЕ")),
        numberEquals(FieldId::Ndo, 3),
        numberEquals(FieldId::Ndo, 500),
        numberEquals(FieldId::NT, -3),
        Condition::all({textPrefix(FieldId::Ul, QStringLiteral("МИРА")), numberEquals(FieldId::Ndo, 7)}),
        Condition::all({textPrefix(FieldId::FIO, QStringLiteral("И"), true),
                        Condition::all({numberEquals(FieldId::Nko, 2)})}),
        textPrefix(FieldId::Comment, QStringLiteral("ПРИМЕЧАНИЕ"), true),
        // Parts that different indexes decide, met by intersection.
        Condition::all({textPrefix(FieldId::FIO, QStringLiteral("ИВ"), true), numberEquals(FieldId::Ndo, 3)}),
        Condition::all({textPrefix(FieldId::FIO, QStringLiteral("O'")), numberEquals(FieldId::NT, 5)}),
        Condition::all({numberEquals(FieldId::Ndo, 3), textPrefix(FieldId::FIO, QStringLiteral("И"), true),
                        textPrefix(FieldId::Comment, QStringLiteral("примечание"), true)}),
        Condition::all({textPrefix(FieldId::Ul, QStringLiteral("Л"), true), numberEquals(FieldId::N, 2919)}),
        Condition::all({textPrefix(FieldId::Ul, QStringLiteral("Л"), true), textPrefix(FieldId::FIO, QString(), true)}),
    };
}

}  // namespace tarvik::storetest
