#pragma once

#include <QString>

namespace tarvik {

// Who makes the changes of this process, as the history names them: the
// user it runs as and the machine's host name.
QString changeUser();
QString changeHost();
// "user@host": the desk's name on a server (its application_name).
QString changeDesk();

}  // namespace tarvik
