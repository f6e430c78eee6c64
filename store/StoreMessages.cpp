// Messages of the store that every engine gives alike.
#include "store/StoreMessages.h"

namespace tarvik::storeMessage {

QString notFound(const QString& path)
{
    return QStringLiteral("Справочник не найден: %1").arg(path);
}

QString notADatabase(const QString& path)
{
    return QStringLiteral("Файл %1 не является базой данных справочника").arg(path);
}

QString malformedTable(const QString& path, const QString& detail)
{
    return QStringLiteral("В базе данных %1 нет таблицы Phones нужного вида: %2").arg(path, detail);
}

QString readOnly(const QString& path)
{
    return QStringLiteral("Справочник %1 открыт только для чтения: изменения невозможны").arg(path);
}

QString duplicateNumber(qint64 n)
{
    return QStringLiteral("Запись с номером N=%1 уже есть в справочнике").arg(n);
}

QString recordGone()
{
    return QStringLiteral("Запись не найдена в справочнике: её удалила другая программа");
}

QString changedMeanwhile()
{
    return QStringLiteral("Запись изменили на другом рабочем месте, пока вы её правили: "
                          "ваши изменения не записаны, запись прочитана заново");
}

QString lockedElsewhere()
{
    return QStringLiteral("Запись сейчас изменяют на другом рабочем месте; повторите попытку позже");
}

QString lockUnavailable(const QString& lockPath, const QString& detail)
{
    return QStringLiteral("Не удаётся заблокировать запись для правки: файл блокировок %1 недоступен: %2")
        .arg(lockPath, detail);
}

QString alreadyExists(const QString& path)
{
    return QStringLiteral("Файл %1 уже существует; новый справочник не создан").arg(path);
}

QString bothFailed(const QString& failure, const QString& rollbackFailure)
{
    return QStringLiteral("%1; отменить изменения тоже не удалось: %2").arg(failure, rollbackFailure);
}

QString invalidValue(const QString& column, const QString& value)
{
    return QStringLiteral("Недопустимое значение поля %1: %2").arg(column, value);
}

}  // namespace tarvik::storeMessage
