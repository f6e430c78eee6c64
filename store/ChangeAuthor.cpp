/*
 * Names the process's effective user and its machine, asking the system anew on each call.
 */
#include "store/ChangeAuthor.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace tarvik {

QString changeUser()
{
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    // Without a passwd entry the numeric id stands in.
    return QString::number(geteuid());
}

QString changeHost()
{
    return QSysInfo::machineHostName();
}

QString changeDesk()
{
    return changeUser() + u'@' + changeHost();
}

}  // namespace tarvik
