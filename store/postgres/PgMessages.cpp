// Messages of the server store.
#include "store/postgres/PgMessages.h"

namespace tarvik::pgMessage {

QString unreachable(const QString& location, const QString& detail)
{
    return QStringLiteral("Нет связи с сервером справочника %1: %2").arg(location, detail);
}

QString libraryMissing(const QString& detail)
{
    return QStringLiteral("Справочник на сервере недоступен: не загружается библиотека PostgreSQL (пакет libpq5): %1")
        .arg(detail);
}

QString serverError(const QString& location, const QString& detail)
{
    return QStringLiteral("Ошибка сервера справочника %1: %2").arg(location, detail);
}

QString lockedElsewhere()
{
    return QStringLiteral("Запись сейчас изменяют на другом рабочем месте; повторите попытку позже");
}

QString lockLost(const QString& location)
{
    return QStringLiteral("Связь с сервером справочника %1 прерывалась, блокировка записи утрачена: "
                          "изменения не записаны, начните правку заново")
        .arg(location);
}

QString snapshotLost(const QString& location)
{
    return QStringLiteral("Связь с сервером справочника %1 прерывалась во время чтения: записи прочитаны не "
                          "на один момент, повторите чтение")
        .arg(location);
}

QString tableExists(const QString& location)
{
    return QStringLiteral("На сервере %1 таблица Phones уже есть; новый справочник не создан").arg(location);
}

}  // namespace tarvik::pgMessage
