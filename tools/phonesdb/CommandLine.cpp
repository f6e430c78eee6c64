/*
 * Turns the argument list into an Invocation by checking it against one table of commands, and
 * builds the help text from that same table. parseCommandLine finds the command's row first,
 * because the row decides which options are accepted and how many positionals must be left at the
 * end. Options are stored as they are met, while checks that need the whole line, such as copy's
 * two paths, wait until the loop is over. A refusal is raised as UsageError, so the caller gets
 * either a complete Invocation or none.
 */
#include "tools/phonesdb/CommandLine.h"

#include <array>

namespace tarvik::phonesdb {
namespace {

// One row serves both the parser and the help. Name and options are read as Latin-1 and must stay
// ASCII; usage is read as UTF-8. A new command needs a row here and a branch in run() in
// Commands.cpp.
struct CommandSyntax {
    const char* name;
    // This is the exact number, not an upper limit: fewer are refused as well as more. For undo
    // the argument is a change's number. The refusal texts in parseCommandLine are worded for 0
    // and 1 only.
    int positionals;       // file arguments the command takes
    // The names keep their leading dashes. accepts() splits this text at the blanks, so "--db
    // --count " gives the two names "--db" and "--count".
    const char* options;   // the options it accepts, each followed by a blank
    const char* usage;
};

// The rows appear in the general help in this order. The size is written out: an extra row does
// not compile, but a missing one would leave a last row of null pointers. The defaults 812 and
// 2006 in the sample text repeat kDefaultSampleCount and kDefaultSampleSeed, so they must change
// together.
const std::array<CommandSyntax, 9> kCommands = {{
    {"create", 0, "--db ",
     "phonesdb create [--db PATH]\n"
     "  Создаёт пустой справочник: таблицу Phones с индексами. Существующий файл не трогает.\n"},
    {"sample", 0, "--db --count --seed ",
     "phonesdb sample [--db PATH] [--count N] [--seed S]\n"
     "  Создаёт справочник выдуманного города: N абонентов (по умолчанию 812), одно и то же\n"
     "  содержимое для одного зерна S (по умолчанию 2006). Существующий файл не трогает.\n"},
    {"import", 1, "--db --encoding ",
     "phonesdb import FILE [--db PATH] [--encoding utf-8|windows-1251]\n"
     "  Добавляет записи из CSV-файла с заголовком N,FIO,NT,Ndo,Nko,Ul,Comment,Ndd в существующий\n"
     "  справочник. Всё или ничего: при первой ошибке называет строку и поле и не сохраняет ничего.\n"},
    {"export", 0, "--db --encoding ",
     "phonesdb export [--db PATH] [--encoding utf-8|windows-1251]\n"
     "  Выводит справочник в стандартный вывод как CSV, по возрастанию N.\n"},
    {"check", 0, "--db --repair ",
     "phonesdb check [--db PATH] [--repair]\n"
     "  Проверяет целостность файла, структуру таблицы и индексов, значения полей (числа вне\n"
     "  32-битных целых, тексты не в UTF-8 или с управляющими знаками) и ключевые столбцы\n"
     "  FIO_key и Ul_key; только читает файл. С --repair делает такие числа пустыми, тексты\n"
     "  перекодирует, управляющие знаки заменяет пробелами и пересчитывает устаревшие ключи.\n"
     "  Код выхода 1 при неисправности.\n"},
    {"copy", 0, "--from --to ",
     "phonesdb copy --from ОТКУДА --to КУДА\n"
     "  Копирует все записи из одного справочника в другой (файл или сервер PostgreSQL), всё или\n"
     "  ничего, с номерами N и всеми значениями. Справочник, где уже есть записи, не трогает.\n"
     "  Источник читается одним снимком: копия — справочник на момент начала копирования, а\n"
     "  рабочие места тем временем работают, не ожидая. Так делается резервная копия: в новый\n"
     "  файл (--to /backup/phones-$(date +%F).sqlite), а восстановление — копией обратно в пустой\n"
     "  справочник (phonesdb create, затем copy).\n"},
    {"history", 0, "--db --record --since --until --who --limit --prune-before --encoding ",
     "phonesdb history [--db PATH] [--record ID] [--since ДАТА] [--until ДАТА] [--who ИМЯ] [--limit K]\n"
     "                 [--encoding utf-8|windows-1251]\n"
     "  Выводит историю изменений справочника как CSV с заголовком change,time,operation,id,who,desk,\n"
     "  before,after, новые первыми: номер изменения, время (UTC), операцию (insert, update, delete,\n"
     "  load — загрузка целиком, truncate), id записи, кто (роль на сервере, пользователь у файла,\n"
     "  «другая программа») и рабочее место, значения до и после (JSON). --record — изменения одной\n"
     "  записи, --since и --until — с и до даты (ГГГГ-ММ-ДД) или времени (ГГГГ-ММ-ДД ЧЧ:ММ[:СС]),\n"
     "  --until с одной датой включает весь день; --who — по роли, пользователю или рабочему месту;\n"
     "  --limit — не больше K изменений.\n"
     "phonesdb history --prune-before ДАТА [--db PATH]\n"
     "  Удаляет изменения старше даты (на сервере — только владелец таблицы).\n"},
    {"undo", 1, "--db --force ",
     "phonesdb undo ИЗМЕНЕНИЕ [--db PATH] [--force]\n"
     "  Отменяет одно изменение из истории: удалённая запись возвращается с прежними значениями и id,\n"
     "  поля изменённой получают значения до изменения, добавленная удаляется. Отмена — сама\n"
     "  изменение и попадает в историю. Отказ, если запись изменена позже (называется это изменение;\n"
     "  --force отменяет всё же) или её номер N занят другой записью (называется она).\n"},
    {"shell", 0, "--db ",
     "phonesdb shell [--db PATH]\n"
     "  Читает команды таблицы из стандартного ввода, по одной в строке: слово команды, затем\n"
     "  аргументы через TAB. Печатает ответ каждой команды; ошибка печатается как \"error: \" и текст.\n"
     "  Ошибка команды — это её ответ, а не сбой. Код выхода 1, если справочник не открылся\n"
     "  (команда open не удалась) или ввод кончился, пока изменённая запись не сохранена\n"
     "  (правка или вставка после set без post: изменение теряется); иначе 0. Команда help\n"
     "  перечисляет команды.\n"},
}};

const char* kDatabaseNote =
    "Без --db берётся база \"phones\": файл из $TARVIK_DB_PHONES или\n"
    "${XDG_DATA_HOME:-~/.local/share}/tarvik/phones.sqlite.\n"
    "Справочник на сервере PostgreSQL задаётся строкой подключения libpq: postgresql://роль@сервер/база,\n"
    "postgresql:///база?host=/var/run/postgresql (через Unix-сокет) или host=… dbname=…; пароль берётся\n"
    "из ~/.pgpass, PGPASSWORD или файла служб и нигде не печатается.\n";

// Compares the whole name, case included. Null means no such command; an empty name gives null
// too, which is how usageText comes to print the general help. The pointer leads into kCommands
// and stays valid for the whole run.
const CommandSyntax* findCommand(const QString& name)
{
    for (const CommandSyntax& syntax : kCommands) {
        if (name == QLatin1String(syntax.name))
            return &syntax;
    }
    return nullptr;
}

// Whole names are compared, so an abbreviation such as "--rep" does not pass for "--repair".
bool accepts(const CommandSyntax& syntax, const QString& option)
{
    return QString::fromLatin1(syntax.options).split(u' ', Qt::SkipEmptyParts).contains(option);
}

// Empty text, "12x" and numbers beyond 64 bits fail the conversion; "-1" and "2147483648" convert
// but fail the range test. Zero is allowed.
std::int64_t countArgument(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < 0 || value > 2147483647)
        throw UsageError(QStringLiteral("--count: нужно целое число от 0 до 2147483647, а не «%1»").arg(text));
    return value;
}

// The full unsigned 64-bit range is allowed, so there is no range test after the conversion. A
// minus sign makes the conversion itself fail.
std::uint64_t seedArgument(const QString& text)
{
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("--seed: нужно целое неотрицательное число, а не «%1»").arg(text));
    return value;
}

}  // namespace

Invocation parseCommandLine(const QStringList& arguments)
{
    Invocation invocation;
    if (arguments.isEmpty())
        throw UsageError(QStringLiteral("не указана команда; phonesdb --help перечисляет команды"));
    // Help is looked for anywhere in the list and before any other check, so "import --bogus
    // --help" prints the usage instead of a refusal. It wins even where it stands in the place of
    // an option's value.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        invocation.help = true;
        // The command stays empty when the first argument is not a known one, as in a plain
        // "--help", and usageText then describes the whole tool.
        if (findCommand(arguments.first()))
            invocation.command = arguments.first();
        return invocation;
    }

    const CommandSyntax* syntax = findCommand(arguments.first());
    if (!syntax)
        throw UsageError(QStringLiteral("неизвестная команда «%1»; phonesdb --help перечисляет команды").arg(arguments.first()));
    invocation.command = arguments.first();

    QStringList positionals;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A single dash does not make an option: "-5" is a positional, and undo refuses it later
        // as a number below 1.
        if (!argument.startsWith(QStringLiteral("--"))) {
            positionals.append(argument);
            continue;
        }
        QString name = argument;
        std::optional<QString> value;
        // The split is at the first equals sign, so a connection string survives: "--db=host=a
        // dbname=b" gives the name "--db" and the value "host=a dbname=b". "--db=" gives a value
        // that is present but empty, so the next argument is not taken in its place.
        if (const qsizetype equals = argument.indexOf(u'='); equals > 0) {
            name = argument.left(equals);
            value = argument.mid(equals + 1);
        }
        if (!accepts(*syntax, name))
            throw UsageError(QStringLiteral("%1: неизвестный параметр «%2»").arg(invocation.command, name));
        // Flags are handled before the value is fetched; otherwise "--repair" would swallow the
        // argument after it. "--repair=yes" is refused.
        if (name == u"--repair" || name == u"--force") {
            if (value)
                throw UsageError(QStringLiteral("%1 не принимает значения").arg(name));
            (name == u"--repair" ? invocation.repair : invocation.history.force) = true;
            continue;
        }
        // The following argument is taken as it stands, even if it begins with dashes: in "--db
        // --count" the path is "--count". Advancing i keeps the loop from reading the value again
        // as an argument of its own.
        if (!value) {
            if (i + 1 >= arguments.size())
                throw UsageError(QStringLiteral("%1: нет значения").arg(name));
            value = arguments[++i];
        }
        // With empty values refused here, a db, from or to that is set has text in it.
        if (name == u"--db" || name == u"--from" || name == u"--to") {
            if (value->isEmpty())
                throw UsageError(QStringLiteral("%1: пустой путь").arg(name));
            (name == u"--db" ? invocation.db : name == u"--from" ? invocation.from : invocation.to) = *value;
        } else if (name == u"--count") {
            invocation.count = countArgument(*value);
        } else if (name == u"--seed") {
            invocation.seed = seedArgument(*value);
        } else if (name == u"--encoding") {
            const std::optional<Encoding> encoding = encodingByName(*value);
            if (!encoding)
                throw UsageError(QStringLiteral("--encoding: нужно utf-8 или windows-1251, а не «%1»").arg(*value));
            invocation.encoding = *encoding;
        } else {
            // accepts() has already limited the names, so what arrives here is an option from the
            // command's row that no branch above handles. A new option for another command needs
            // its own branch before this one.
            readHistoryOption(name, *value, invocation.history);
        }
    }
    // run() dereferences both paths without looking, and this check is what makes that valid.
    if (invocation.command == u"copy" && (!invocation.from || !invocation.to))
        throw UsageError(QStringLiteral("copy: нужны --from и --to"));
    // When none are expected, a mismatch means there is at least one, so first() has something to
    // return. When one is expected, too few and too many get the same message.
    if (positionals.size() != syntax->positionals) {
        if (syntax->positionals == 0)
            throw UsageError(QStringLiteral("%1: лишний аргумент «%2»").arg(invocation.command, positionals.first()));
        throw UsageError(invocation.command == u"undo" ? QStringLiteral("undo: нужен один номер изменения")
                                                       : QStringLiteral("%1: нужен один файл").arg(invocation.command));
    }
    if (!positionals.isEmpty())
        invocation.file = positionals.first();
    // toLongLong gives 0 for text that is not a number or does not fit, so this one comparison
    // refuses "abc", "0" and "-5" alike. The number is passed on as text in file.
    if (invocation.command == u"undo" && invocation.file.toLongLong() < 1)
        throw UsageError(QStringLiteral("undo: нужен номер изменения, а не «%1»").arg(invocation.file));
    return invocation;
}

// A name that is not in the table gets the same general text as an empty one.
QString usageText(const QString& command)
{
    if (const CommandSyntax* syntax = findCommand(command))
        return QString::fromUtf8(syntax->usage) + QString::fromUtf8(kDatabaseNote);
    QString text = QStringLiteral("phonesdb — администрирование телефонного справочника\n\n");
    for (const CommandSyntax& syntax : kCommands)
        text += QString::fromUtf8(syntax.usage);
    text += u'\n';
    text += QString::fromUtf8(kDatabaseNote);
    text += QStringLiteral("phonesdb КОМАНДА --help — справка по одной команде; phonesdb --version — версия.\n"
                           "Коды выхода: 0 — готово, 1 — работа не удалась, 2 — неверные аргументы.\n");
    return text;
}

}  // namespace tarvik::phonesdb
