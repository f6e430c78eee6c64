// phonesdb: creates, fills, imports, exports, checks and drives the directory.
#include "tools/phonesdb/Commands.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (arguments == QStringList{QStringLiteral("--version")}) {
        std::printf("phonesdb (Tarvik) %s\n", TARVIK_BUILD_VERSION);
        return 0;
    }
    return tarvik::phonesdb::runCommandLine(arguments);
}
