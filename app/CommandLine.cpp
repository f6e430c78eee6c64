/*
 * Looks through the arguments for a question that needs no window, prints its answer with the C
 * library alone, and gives main the exit code to return. main calls it before startProgram makes
 * the application object, so these answers need no display. A negative result tells main to go on
 * and start the program.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

namespace tarvik {
namespace {

const char* const kHelp =
    "Использование: tarvik [--help | --version]\n"
    "\n"
    "Телефонный справочник Тальминска: таблица абонентов (имя, номер телефона, адрес),\n"
    "поиск по мере набора, отбор по любой части имени и адреса, сортировка, правка и\n"
    "копирование в буфер обмена для электронной таблицы.\n"
    "\n"
    "Программа открывает таблицу Phones базы данных \"phones\" и сама её не создаёт:\n"
    "справочник создаёт программа phonesdb (phonesdb create — пустой, phonesdb sample —\n"
    "выдуманный город).\n"
    "\n"
    "Где справочник:\n"
    "  TARVIK_DB_PHONES  путь к файлу SQLite или строка подключения к серверу PostgreSQL:\n"
    "                    postgresql://роль@сервер/база?sslmode=verify-full,\n"
    "                    postgresql:///база?host=/var/run/postgresql (через Unix-сокет)\n"
    "                    или host=… dbname=…; пароль — в ~/.pgpass, не в строке\n"
    "  без неё           ${XDG_DATA_HOME:-~/.local/share}/tarvik/phones.sqlite\n"
    "\n"
    "  -h, --help        эта справка\n"
    "      --version     версия программы\n"
    "\n"
    "Код выхода: 0 — окно закрыто, 1 — справочник не открылся.\n"
    "Подробно: man tarvik, man phonesdb; справка программы — клавиша F1.\n";

}  // namespace

int answerCommandLine(int argc, char** argv)
{
    // Starts at 1 because argv[0] is the program's own name. The first known option wins:
    // "--version --help" prints only the version.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tarvik (Tarvik) %s\n", TARVIK_BUILD_VERSION);
            return 0;
        }
    }
    // Unknown arguments are passed over without a message, so "tarvik foo" ends here.
    return -1;
}

}  // namespace tarvik
