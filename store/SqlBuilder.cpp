// The SQL every engine writes alike, from its dialect.
#include "store/SqlBuilder.h"

#include "store/OrderKeys.h"
#include "store/TextFold.h"

#include <algorithm>

namespace tarvik {
namespace {

// Builds text from the first `count` code points, which may be fewer than the list holds:
// textKey() and comparison() cut their keys this way. Counting code points rather than QString's
// UTF-16 units keeps a cut from splitting a surrogate pair. `count` must not exceed the list's
// size.
QString fromPoints(const QList<uint>& points, qsizetype count)
{
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), count);
}

// How many leading keys of `order` hold one value in every record passing
// `match`: the number order's or the phone order's number when `match`
// compares it for equality. SQLite cannot tell that an equality on an
// expression key leaves the index's rows in order, and would sort them all
// to return the first; without the key it walks the index.
qsizetype keysFixedBy(Order order, const Condition& match)
{
    const FieldId leading = leadingField(order);
    // A text comparison may be a prefix and span several key values, so it never fixes the leading
    // key. An integer comparison is written by comparison() as an equality whatever its kind, so
    // below the field alone decides.
    if (!isIntegerField(leading))
        return 0;
    const auto fixes = [leading](const Condition& part) {
        return part.type == Condition::Type::Compare && part.comparison.field == leading;
    };
    if (fixes(match))
        return 1;
    // Looks at direct children only. An equality nested deeper gives 0, which merely keeps the
    // leading key in ORDER BY; the record found is the same.
    return match.type == Condition::Type::And && std::any_of(match.children.begin(), match.children.end(), fixes)
               ? 1
               : 0;
}

}  // namespace

QString prefixUpperBound(const QString& prefix)
{
    QList<uint> points = prefix.toUcs4();
    // No bound exists for an empty prefix or one ending in the highest code point; comparison()
    // then falls back to a test by length.
    if (points.isEmpty() || points.last() >= 0x10FFFF)
        return {};
    // "iva" gives "ivb". A last point of U+D7FF would step to U+D800, inside the surrogate range,
    // and so moves on to U+E000.
    uint next = points.last() + 1;
    if (next >= 0xD800 && next <= 0xDFFF)
        next = 0xE000;  // surrogates are no code points of their own
    points.last() = next;
    return fromPoints(points, points.size());
}

SqlBuilder::SqlBuilder(SqlDialect dialect)
    : dialect_(std::move(dialect))
{
    const auto name = [this](const char* written) {
        const QString text = QLatin1String(written);
        return dialect_.lowerCaseNames ? text.toLower() : text;
    };
    table_ = name("Phones");
    // Indexed by the numeric value of FieldId, as column() reads it, so the names must stand in
    // that enum's order.
    static const char* const columnNames[kFieldCount] = {"N", "FIO", "NT", "Ndo", "Nko", "Ul", "Comment", "Ndd"};
    for (int field = 0; field < kFieldCount; ++field)
        columns_[std::size_t(field)] = name(columnNames[field]);
    fioKey_ = name("FIO_key");
    ulKey_ = name("Ul_key");
    indexes_ = {name("iPrimary"), name("iName"), name("iPhone"), name("iAddr")};
    const QString id = QStringLiteral("id");
    // `id` closes each list so that records with equal keys still have one fixed order, which the
    // keyset reads depend on. The columns and text keys must be named before this point, because
    // the lists copy their text.
    orderKeys_[int(Order::Primary)] = {integerKey(column(FieldId::N)), id};
    orderKeys_[int(Order::Name)] = {fioKey_, id};
    orderKeys_[int(Order::Phone)] = {integerKey(column(FieldId::NT)), id};
    orderKeys_[int(Order::Address)] = {ulKey_, integerKey(column(FieldId::Ndo)),
                                       integerKey(column(FieldId::Nko)), id};
    // Written once: every page and lookup names them.
    for (int field = 0; field < kFieldCount; ++field)
        integerKeys_[std::size_t(field)] = integerKey(columns_[std::size_t(field)]);
    QStringList recordColumns{id};
    for (const QString& column : columns_)
        recordColumns << column;
    // Joined before the text keys are appended to the same list; swapping these steps would put
    // the keys into fieldColumns().
    fieldColumns_ = recordColumns.join(QStringLiteral(", "));
    recordColumns << fioKey_ << ulKey_;
    recordColumns_ = recordColumns.join(QStringLiteral(", "));
    keyColumns_ = QStringList{id,
                              orderKeys(Order::Primary).front(),
                              orderKeys(Order::Name).front(),
                              orderKeys(Order::Phone).front(),
                              orderKeys(Order::Address)[0],
                              orderKeys(Order::Address)[1],
                              orderKeys(Order::Address)[2]}
                      .join(QStringLiteral(", "));
}

QString SqlBuilder::bind(SqlQuery& into, QVariant value) const
{
    // The value is stored first, so the new size is its number counted from 1. Under InOrder
    // placeholders the calls to bind() must follow the order in which the placeholders stand in
    // the finished text.
    into.params.push_back(std::move(value));
    return placeholder(int(into.params.size()));
}

QString SqlBuilder::placeholder(int number) const
{
    if (dialect_.placeholders == SqlDialect::Placeholders::InOrder)
        return QStringLiteral("?");
    return QStringLiteral("$%1").arg(number);
}

QString SqlBuilder::column(FieldId field) const
{
    return columns_[std::size_t(field)];
}

QString SqlBuilder::keyColumn(FieldId field) const
{
    if (field == FieldId::FIO)
        return fioKey_;
    if (field == FieldId::Ul)
        return ulKey_;
    return {};
}

int SqlBuilder::keyWidth(FieldId field) const
{
    // Fields without a text key also get the FIO width here, so the answer means something only
    // for FIO and Ul.
    return field == FieldId::Ul ? dialect_.ulKeyWidth : dialect_.fioKeyWidth;
}

QVariant SqlBuilder::textKey(FieldId field, const QVariant& value) const
{
    const int width = keyWidth(field);
    if (width == 0)
        return tarvik::textKey(value);
    const QList<uint> points = value.toString().toUcs4();
    // The cut is made before folding, while comparison() folds first and cuts afterwards. Both
    // give the same key only as long as folding keeps the number of code points.
    if (points.size() <= width)
        return tarvik::textKey(value);
    return tarvik::textKey(fromPoints(points, width));
}

QString SqlBuilder::integerKey(const QString& column) const
{
    // The blank value is written as a literal and takes no placeholder, so the expression reads
    // the same in conditions, key lists and ORDER BY and leaves the numbering of bound values
    // alone.
    return QStringLiteral("%1(%2,%3)").arg(dialect_.ifNull, column).arg(kBlankInteger);
}

QString SqlBuilder::indexName(Order order) const
{
    return indexes_[std::size_t(order)];
}

const QStringList& SqlBuilder::orderKeys(Order order) const
{
    return orderKeys_[std::size_t(order)];
}

bool SqlBuilder::isTextKey(const QString& key) const
{
    return key == fioKey_ || key == ulKey_;
}

QString SqlBuilder::orderBy(Order order, bool descending, qsizetype firstKey) const
{
    QStringList terms;
    // DESC goes on each key, not just the first, so a descending list is the exact reverse of the
    // ascending one, ties included.
    for (const QString& key : orderKeys(order).mid(firstKey))
        terms << (descending ? key + QStringLiteral(" DESC") : key);
    return terms.join(QStringLiteral(", "));
}

QString SqlBuilder::condition(const Condition& condition, SqlQuery& into) const
{
    QStringList terms;
    appendCondition(condition, into, terms);
    // An empty conjunction still has to yield an expression, since the callers place the result
    // directly after WHERE or in a select list.
    return terms.isEmpty() ? dialect_.trueLiteral : terms.join(QStringLiteral(" AND "));
}

void SqlBuilder::appendCondition(const Condition& condition, SqlQuery& into, QStringList& terms) const
{
    if (condition.type == Condition::Type::Compare) {
        terms << comparison(condition.comparison, into);
        return;
    }
    // Every node is a conjunction, so flattening needs no parentheses.
    for (const Condition& child : condition.children)
        appendCondition(child, into, terms);
}

QString SqlBuilder::textTest(const QString& expression, const QString& value, bool prefix, SqlQuery& into) const
{
    if (!prefix)
        return QStringLiteral("%1 = %2").arg(expression, bind(into, value));
    // The length is counted in code points to agree with leftPart; QString::size() would count a
    // character beyond U+FFFF twice. It is bound in a statement of its own because its placeholder
    // stands left of the value's, and C++ does not fix the order in which arguments are evaluated.
    const QString length = bind(into, qint64(value.toUcs4().size()));
    return QStringLiteral("%1 = %2").arg(dialect_.leftPart.arg(expression, length), bind(into, value));
}

QString SqlBuilder::folded(const QString& column, SqlQuery& into) const
{
    if (dialect_.folding == SqlDialect::Folding::Function)
        return dialect_.fold.arg(column);
    const FoldedLetters& letters = foldedLetters();
    // Capitals are bound before smalls, in a separate statement, to match their places in the fold
    // call.
    const QString capitals = bind(into, letters.capitals);
    return dialect_.fold.arg(column, capitals, bind(into, letters.smalls));
}

QString SqlBuilder::comparison(const Comparison& c, SqlQuery& into) const
{
    const QString column = this->column(c.field);
    if (isIntegerField(c.field)) {
        // Written as the indexes write it, so that an index serves it.
        return QStringLiteral("%1 = %2").arg(integerKeys_[std::size_t(c.field)], bind(into, c.value.toLongLong()));
    }

    const QString constant = c.value.toString();
    const bool prefix = c.kind == Comparison::Kind::Prefix;
    // Every text begins with the empty prefix. Returning here also keeps records whose column is
    // NULL, which a comparison with the column would drop.
    if (prefix && constant.isEmpty())
        return dialect_.trueLiteral;

    const QString key = keyColumn(c.field);
    if (key.isEmpty()) {
        // A blank field may be stored as NULL or as empty text, and a plain equality would miss
        // the NULL. Only equality gets this far with an empty constant.
        if (constant.isEmpty())
            return QStringLiteral("%1(%2,'') = ''").arg(dialect_.ifNull, column);
        if (!c.caseInsensitive)
            return textTest(column, constant, prefix, into);
        // Folding may bind two values of its own, and these stand before the constant's, so it has
        // to run before textTest().
        const QString expression = folded(column, into);
        return textTest(expression, foldCase(constant), prefix, into);
    }

    // The folded key narrows through the order's index; the stored text then
    // decides letter case. Folding keeps lengths, so a folded prefix is the
    // key's prefix.
    if (constant.isEmpty())
        return QStringLiteral("%1 = ''").arg(key);
    const QString foldedConstant = foldCase(constant);
    // A key cut to its width meets a constant as wide or wider in that
    // width, and the text itself decides.
    const QList<uint> points = foldedConstant.toUcs4();
    const int width = keyWidth(c.field);
    // A constant exactly as wide as the key counts as beyond it: with width 4, the key "ivan" may
    // come from "ivan" or from "ivanov", and only the text can tell them apart.
    const bool beyondKey = width > 0 && points.size() >= width;
    QString test;
    // For the prefix "iva" this leads to key >= "iva" AND key < "ivb", a range an index can seek.
    // An empty bound sends the prefix to textTest() below.
    const QString upper = prefix && !beyondKey ? prefixUpperBound(foldedConstant) : QString();
    if (beyondKey) {
        test = QStringLiteral("%1 = %2").arg(key, bind(into, fromPoints(points, width)));
    } else if (!upper.isEmpty()) {
        const QString low = bind(into, foldedConstant);
        test = QStringLiteral("%1 >= %2 AND %1 < %3").arg(key, low, bind(into, upper));
    } else {
        test = textTest(key, foldedConstant, prefix, into);
    }
    QString textItself;
    // The key's test is enough on its own when letter case is ignored and the constant is shorter
    // than the key's width, or the key is uncut. Otherwise the text is tested too, and its values
    // are bound after the key's because it is written after them.
    if (!c.caseInsensitive) {
        textItself = textTest(column, constant, prefix, into);
    } else if (beyondKey) {
        const QString expression = folded(column, into);
        textItself = textTest(expression, foldedConstant, prefix, into);
    }
    if (textItself.isEmpty())
        return test;
    if (!dialect_.textAfterKey.isEmpty())
        textItself = dialect_.textAfterKey.arg(textItself);
    return test + QStringLiteral(" AND ") + textItself;
}

QString SqlBuilder::rowValueBeyond(Order order, Direction direction, const std::vector<QVariant>& keys,
                                   SqlQuery& into) const
{
    QStringList values;
    // `keys` must hold one value for each of the order's keys, in the same sequence. Row values
    // compare from left to right, so a later key counts only when those before it are equal.
    for (const QVariant& key : keys)
        values << bind(into, key);
    return QStringLiteral("(%1) %2 (%3)")
        .arg(orderKeys(order).join(u','), direction == Direction::Backward ? QStringLiteral("<") : QStringLiteral(">"),
             values.join(u','));
}

std::vector<SqlBuilder::KeysetArm> SqlBuilder::keysetArms(Order order, Direction direction, int firstNumber) const
{
    const QString beyond = direction == Direction::Backward ? QStringLiteral(" < ") : QStringLiteral(" > ");
    const QStringList& keys = orderKeys(order);
    std::vector<KeysetArm> arms;
    // Runs from the last key to the first, so the arms come nearest first. For Order::Name going
    // Forward they are FIO_key = $1 AND id > $2, then FIO_key > $1.
    for (qsizetype beyondKey = keys.size() - 1; beyondKey >= 0; --beyondKey) {
        KeysetArm arm{{}, {}, beyondKey};
        // Numbering restarts in each arm, as each is meant to be bound separately. Nothing is
        // bound here: `arm.keys` lists positions in the order's keys, and for Order::Address the
        // first arm has 0, 1, 2, 3 and the last only 0.
        int number = firstNumber;
        for (qsizetype k = 0; k < beyondKey; ++k) {
            arm.where << keys[k] + QStringLiteral(" = ") + placeholder(number++);
            arm.keys.push_back(int(k));
        }
        arm.where << keys[beyondKey] + beyond + placeholder(number);
        arm.keys.push_back(int(beyondKey));
        arms.push_back(std::move(arm));
    }
    return arms;
}

SqlQuery SqlBuilder::first(Order order, const Condition& match) const
{
    SqlQuery query;
    const QString test = condition(match, query);
    // With a phone number fixed by `match`, the sort is by id alone. At most one key is dropped
    // and each order has at least two, so ORDER BY is never left empty.
    query.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                    .arg(recordColumns(), table_, test, orderBy(order, false, keysFixedBy(order, match)));
    return query;
}

std::optional<QVariant> SqlBuilder::matchBound(Order order, const Condition& match) const
{
    const Condition* only = &match;
    if (match.type == Condition::Type::And) {
        // A conjunction of one child counts as that child. With several, or with another
        // conjunction inside, no bound is given.
        if (match.children.size() != 1)
            return std::nullopt;
        only = &match.children.front();
    }
    if (only->type != Condition::Type::Compare)
        return std::nullopt;
    const Comparison& c = only->comparison;
    const FieldId first = leadingField(order);
    if (c.field != first)
        return std::nullopt;
    if (isIntegerField(first))
        return QVariant(c.value.toLongLong());
    // The folded and cut constant is not above the key of a matching text: for the prefix "iva",
    // the keys "iva" and "ivanov" both sort at or after it.
    return textKey(first, c.value);
}

SqlBuilder::AroundMatch SqlBuilder::aroundMatch(Order order, const QString& source, const Condition& match,
                                                const QVariant& bound, int before, int after) const
{
    const QString& firstKey = orderKeys(order).front();
    AroundMatch reads;
    // Bound in the order the placeholders stand.
    const QString matched = condition(match, reads.after);
    const QString from = bind(reads.after, bound);
    const QString afterLimit = bind(reads.after, after);
    // The match is selected as a column, not put into WHERE, so that records following the matches
    // are read as well. That places its values ahead of the bound and the limit.
    reads.after.sql = QStringLiteral("SELECT %1, (%2) FROM %3 WHERE %4 >= %5 ORDER BY %6 LIMIT %7")
                          .arg(recordColumns(), matched, source, firstKey, from, orderBy(order, false), afterLimit);
    // A separate query with its own values, numbered from 1 again. With a bound of 5 it starts
    // below 5 while the other read starts at 5, so no record falls into both or between them.
    const QString below = bind(reads.before, bound);
    const QString beforeLimit = bind(reads.before, before);
    reads.before.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 < %4 ORDER BY %5 LIMIT %6")
                           .arg(recordColumns(), source, firstKey, below, orderBy(order, true), beforeLimit);
    return reads;
}

SqlQuery SqlBuilder::keySample(const Condition* filter, int limit) const
{
    SqlQuery query;
    // The filter is bound before the limit, whose placeholder comes last. Without an ORDER BY the
    // engine may stop as soon as it has `limit` rows.
    const QString test = filter ? condition(*filter, query) : dialect_.trueLiteral;
    query.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT %4")
                    .arg(keyColumns(), table_, test, bind(query, limit));
    return query;
}

}  // namespace tarvik
