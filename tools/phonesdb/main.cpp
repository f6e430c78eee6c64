// phonesdb: creates, fills, imports, exports, checks and drives the directory.
#include "tools/phonesdb/Commands.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return tarvik::phonesdb::runCommandLine(arguments);
}
