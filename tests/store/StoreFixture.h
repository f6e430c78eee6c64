#pragma once

// Shared data and a reference model for the store suites: records with
// blanks, letter-case variants, tied keys and SQL-hostile texts, and a naive
// filter-and-sort that the store's reads must match.

#include "store/Condition.h"
#include "errors/Error.h"
#include "store/Order.h"
#include "store/Record.h"
#include "store/TextFold.h"
#include "support/TempStore.h"

#include <QStringList>
#include <algorithm>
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

}  // namespace tarvik::storetest
