#pragma once

#include "store/Condition.h"
#include "store/Order.h"
#include "store/Record.h"
#include "store/SqlDialect.h"
#include "store/Store.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

namespace tarvik {

// SQL text with placeholders and the values bound to them, in order.
// Values are always bound; no constant is ever written into the text.
struct SqlQuery {
    QString sql;
    std::vector<QVariant> params;
};

// The SQL that every engine writes alike, in each engine's dialect: the
// columns, the order keys as the indexes hold them (blank integers as
// kBlankInteger), conditions with their prefix ranges, keyset reads and the
// reads of keys behind the scroll estimates.
class SqlBuilder {
public:
    explicit SqlBuilder(SqlDialect dialect);

    const SqlDialect& dialect() const { return dialect_; }

    // Adds `value` to `into` and gives its placeholder.
    QString bind(SqlQuery& into, QVariant value) const;
    // The placeholder of the `number`-th value bound (from 1).
    QString placeholder(int number) const;

    QString table() const { return table_; }
    QString column(FieldId field) const;
    // The text key of FIO and Ul; empty for every other field.
    QString keyColumn(FieldId field) const;
    // How many code points of its text a text key holds (0: all).
    int keyWidth(FieldId field) const;
    // The text key of `value` in `field`'s key column: folded, cut to the width.
    QVariant textKey(FieldId field, const QVariant& value) const;
    // `column` as an integer key: blanks as kBlankInteger.
    QString integerKey(const QString& column) const;

    // id, the fields in storage order, then the text keys.
    const QString& recordColumns() const { return recordColumns_; }
    // id and the fields in storage order, without the text keys.
    const QString& fieldColumns() const { return fieldColumns_; }
    // id and every order's keys: N, FIO_key, NT, Ul_key, Ndo, Nko.
    const QString& keyColumns() const { return keyColumns_; }
    QString indexName(Order order) const;
    // The key expressions of `order` as its index holds them, the last one id.
    const QStringList& orderKeys(Order order) const;
    bool isTextKey(const QString& key) const;
    // The order's keys from `firstKey` on, each with DESC when descending.
    QString orderBy(Order order, bool descending, qsizetype firstKey = 0) const;

    // `condition` as an SQL boolean expression, its values bound to `into`.
    // A conjunction is written flat; the empty one is the dialect's truth.
    QString condition(const Condition& condition, SqlQuery& into) const;

    // "The keys of `order` beyond `keys`" as one row-value comparison, the
    // keys bound to `into` (for an engine whose indexes seek by a row value
    // of expressions).
    QString rowValueBeyond(Order order, Direction direction, const std::vector<QVariant>& keys,
                           SqlQuery& into) const;
    // The same as arms read one after the other: the records equal in every
    // key but the id with an id beyond, then those equal in all keys but the
    // last two with the last but one beyond, and so on up to the first key
    // beyond. Each arm is a seek by the keys held equal and a range of the
    // next, so none passes over entries before the record; it is ordered by
    // the keys from the one it ranges over.
    struct KeysetArm {
        QStringList where;
        std::vector<int> keys;    // the order keys its placeholders bind, in order
        qsizetype firstOrderKey;  // the first key of its ORDER BY
    };
    // Placeholders are numbered from `firstNumber` in a dialect that numbers them.
    std::vector<KeysetArm> keysetArms(Order order, Direction direction, int firstNumber = 1) const;

    // The first record of `order` satisfying `match`.
    SqlQuery first(Order order, const Condition& match) const;
    // The least first key of `order` that a record satisfying `match` can
    // have, when `match` is one comparison of the order's first field; none
    // otherwise.
    std::optional<QVariant> matchBound(Order order, const Condition& match) const;
    // The reads of a lookup's window around its first match, from `bound`
    // (matchBound()): `after` records from the bound on, each with a last
    // column that is true when the record satisfies `match`, and `before`
    // records below the bound, nearest first. `source` names the table, with
    // an index hint where the dialect takes one.
    struct AroundMatch {
        SqlQuery after;
        SqlQuery before;
    };
    AroundMatch aroundMatch(Order order, const QString& source, const Condition& match, const QVariant& bound,
                            int before, int after) const;
    // Up to `limit` records passing `filter` (null: all): keyColumns(), in
    // no particular order.
    SqlQuery keySample(const Condition* filter, int limit) const;

private:
    void appendCondition(const Condition& condition, SqlQuery& into, QStringList& terms) const;
    QString comparison(const Comparison& c, SqlQuery& into) const;
    // `expression` equal to `value`, or beginning with it.
    QString textTest(const QString& expression, const QString& value, bool prefix, SqlQuery& into) const;
    QString folded(const QString& column, SqlQuery& into) const;

    SqlDialect dialect_;
    QString table_;
    std::array<QString, kFieldCount> columns_;
    QString fioKey_;
    QString ulKey_;
    std::array<QString, 4> indexes_;  // in Order's order
    std::array<QStringList, 4> orderKeys_;
    std::array<QString, kFieldCount> integerKeys_;  // of every field, used for those holding integers
    QString recordColumns_;
    QString fieldColumns_;
    QString keyColumns_;
};

// The least text above every text that begins with `prefix`: its last code
// point raised by one. Empty when that point is already the highest.
QString prefixUpperBound(const QString& prefix);

}  // namespace tarvik
