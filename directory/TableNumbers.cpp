// Record numbers for new records: the number asked for unless a stored
// record already holds it.
#include "directory/TablePrivate.h"

#include <limits>

namespace tarvik {

namespace {

// Enough of the last records in primary order to meet a number among them
// when another program left texts or fractions in the column (they sort last).
constexpr int kLastRecordsRead = 64;

}  // namespace

int Table::UnusedRecordNumber(int wanted)
{
    d->requireOpen();
    const Condition holder =
        Condition::compare(Comparison{FieldId::N, Comparison::Kind::Equal, false, QVariant(wanted)});
    if (!d->store->findFirst(Order::Primary, holder, nullptr))
        return wanted;

    // Primary order ends with the largest number.
    std::optional<int> largest;
    for (const Record& record :
         d->store->read(Order::Primary, nullptr, Direction::Backward, nullptr, kLastRecordsRead)) {
        const QVariant n = record[FieldId::N];
        if (n.isValid() && !n.isNull() && (!largest || n.toInt() > *largest))
            largest = n.toInt();
    }
    // With no number above to take, the store refuses the one asked for.
    if (!largest || *largest == std::numeric_limits<int>::max())
        return wanted;
    return *largest + 1;
}

}  // namespace tarvik
