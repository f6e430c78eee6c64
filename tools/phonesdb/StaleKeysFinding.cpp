// Its own file: the check of a file and the check of a server, which rides
// in the server module, both word stale keys with it.
#include "tools/phonesdb/StoreCheck.h"

namespace tarvik::phonesdb {

QString staleKeysFinding(std::size_t count, const QStringList& firstIds)
{
    return QStringLiteral("ключевые столбцы FIO_key, Ul_key устарели; записей: %1 (id %2%3)")
        .arg(count)
        .arg(firstIds.join(QStringLiteral(", ")), count > std::size_t(firstIds.size()) ? QStringLiteral(", …") : QString());
}

}  // namespace tarvik::phonesdb
