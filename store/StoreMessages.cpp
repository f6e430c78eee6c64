// Messages of the store that every engine gives alike.
#include "store/StoreMessages.h"

#include "store/Store.h"

#include <QRegularExpression>

namespace tarvik::storeMessage {
namespace {

// A path as the shell takes it: quoted when it holds more than plain characters.
QString shellWord(const QString& path)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+:@%,=-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    return u'\'' + QString(path).replace(QStringLiteral("'"), QStringLiteral("'\\''")) + u'\'';
}

}  // namespace

// The first start of a desk meets this: it says how to make the directory,
// with --db only when the path is not the one "phones" names anyway.
QString notFound(const QString& path)
{
    const QString where = path == resolveDatabaseLocation(QStringLiteral("phones"))
                              ? QString()
                              : QStringLiteral(" --db ") + shellWord(path);
    return QStringLiteral("Справочник не найден: %1; создайте его: phonesdb create%2 (пустой) "
                          "или phonesdb sample%2 (выдуманный город)")
        .arg(path, where);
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

QString keepsNoHistory(const QString& location)
{
    return QStringLiteral("справочник %1 не ведёт историю изменений; phonesdb check --repair её заводит").arg(location);
}

}  // namespace tarvik::storeMessage
