// Messages of the server store.
#include "store/postgres/PgMessages.h"

namespace tarvik::pgMessage {

// Composes the Russian error texts of the server store. Two of the functions translate a cause:
// connectionFault searches libpq's wording for known phrases, serverFault compares SQLSTATE codes,
// and both pass through withOwnText, which appends the original wording. The others put a location
// and details into a fixed sentence. A translated cause can serve as the detail of such a
// sentence, as when the pipeline code hands connectionFault's answer to unreachable. Nothing is
// kept between calls except the constant tables.
QString unreachable(const QString& location, const QString& detail)
{
    // Both values go in with one call, so a percent sign followed by a digit inside the location
    // is not taken for a marker.
    return QStringLiteral("Нет связи с сервером справочника %1: %2").arg(location, detail);
}

QString serverError(const QString& location, const QString& detail)
{
    return QStringLiteral("Ошибка сервера справочника %1: %2").arg(location, detail);
}

QString unreadableConnectionString()
{
    return QStringLiteral("Строка подключения к серверу справочника не разобрана: проверьте её вид "
                          "(postgresql://пользователь@сервер/база или host=… dbname=…)");
}

namespace {

// The clerk's words first; the server's or libpq's own text after them,
// for the administrator.
QString withOwnText(const QString& said, const QString& own)
{
    // libpq's messages can span several lines and end with a line break; simplified() makes one
    // line of them. Text that is blank after that adds no empty parentheses.
    const QString shown = own.simplified();
    return shown.isEmpty() ? said : QStringLiteral("%1 (%2)").arg(said, shown);
}

}  // namespace

// Matching is by case-sensitive English phrases, so a message in another language or wording falls
// through to the general sentence, still with its own text attached.
QString connectionFault(const QString& libpqMessage)
{
    // The first phrase found wins, so the order of rows matters: "SSL error: certificate verify
    // failed" holds both "certificate" and "SSL", and is told as an unconfirmed certificate only
    // because that row stands higher.
    static const struct {
        const char* found;
        const char* said;
    } known[] = {
        {"password authentication failed", "вход не разрешён: неверное имя пользователя или пароль"},
        {"no password supplied", "не указан пароль (~/.pgpass, PGPASSWORD или файл служб)"},
        {"no pg_hba.conf entry", "сервер не принимает вход с этого рабочего места"},
        {"does not exist", "нет такой базы данных или пользователя на сервере"},
        {"the database system is starting up", "сервер запускается; повторите через несколько секунд"},
        {"the database system is shutting down", "сервер останавливается"},
        {"the database system is in recovery mode", "сервер восстанавливается после сбоя; повторите через несколько секунд"},
        {"too many clients", "к серверу подключено слишком много рабочих мест"},
        {"terminating connection", "сеанс завершён сервером"},
        {"server closed the connection", "связь с сервером прервалась"},
        {"server is in hot standby", "сервер не принимает изменений (резервный сервер)"},
        {"session is read-only", "ни один из серверов не принимает изменений"},
        {"timeout expired", "сервер не ответил вовремя"},
        {"Connection refused", "сервер не запущен или недоступен"},
        {"No such file or directory", "сервер не запущен или недоступен"},
        {"could not translate host name", "имя сервера не найдено"},
        {"No route to host", "сервер недоступен по сети"},
        {"certificate", "сертификат сервера не подтверждён"},
        {"SSL", "защищённое соединение не установлено"},
    };
    // Runs of whitespace become single spaces before the search, so a line break inside a phrase
    // does not hide it.
    const QString own = libpqMessage.simplified();
    for (const auto& k : known) {
        if (own.contains(QLatin1String(k.found)))
            return withOwnText(QString::fromUtf8(k.said), own);
    }
    return withOwnText(QStringLiteral("связь с сервером не установлена или прервалась"), own);
}

QString serverFault(const QByteArray& sqlState, const QString& serverMessage)
{
    // A two-character row takes its whole class: "53300" meets "53". A full code added for such a
    // class must stand above the class row, or it is never reached.
    static const struct {
        const char* state;  // a whole SQLSTATE, or its class of two characters
        const char* said;
    } known[] = {
        {"55P03", "запись или таблица занята другим сеансом дольше допустимого"},
        {"57014", "запрос отменён: истекло время ожидания"},
        {"57P01", "сеанс завершён сервером"},
        {"57P02", "сеанс завершён сервером"},
        {"57P03", "сервер запускается или останавливается; повторите через несколько секунд"},
        {"42501", "нет прав на это действие"},
        {"25006", "сервер не принимает изменений (резервный сервер)"},
        {"40001", "изменение столкнулось с изменением другого рабочего места; повторите"},
        {"40P01", "изменение столкнулось с изменением другого рабочего места; повторите"},
        {"54000", "значение слишком длинное для сервера"},
        {"53", "на сервере не хватает ресурсов"},
        {"08", "связь с сервером прервалась"},
    };
    for (const auto& k : known) {
        if (sqlState.startsWith(k.state))
            return withOwnText(QString::fromUtf8(k.said), serverMessage);
    }
    // An empty SQLSTATE, or one outside the table such as "23505", ends here.
    return withOwnText(QStringLiteral("сервер отказал в действии"), serverMessage);
}

QString snapshotLost(const QString& location)
{
    return QStringLiteral("Связь с сервером справочника %1 прерывалась во время чтения: записи прочитаны не "
                          "на один момент, повторите чтение")
        .arg(location);
}

QString unstorableText(const QString& location, qint64 id, const QString& column)
{
    // Each arg call fills the lowest marker left, so the calls must keep the order location, id,
    // column.
    return QStringLiteral("Сервер справочника %1 не может хранить запись id=%2: поле %3 содержит знак U+0000 "
                          "(исправьте такие значения: phonesdb check --repair)")
        .arg(location)
        .arg(id)
        .arg(column);
}

QString tableExists(const QString& location)
{
    return QStringLiteral("На сервере %1 таблица Phones уже есть; новый справочник не создан").arg(location);
}

}  // namespace tarvik::pgMessage
