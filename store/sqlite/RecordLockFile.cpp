// Record locks of the file store: byte-range locks on a file beside it.
#include "store/sqlite/RecordLockFile.h"

#include "errors/Error.h"
#include "store/StoreMessages.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvik {

namespace {

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// One byte at offset `id`, for `type` (F_WRLCK or F_UNLCK).
struct flock byteOf(std::int64_t id, short type)
{
    struct flock range{};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = off_t(id);
    range.l_len = 1;
    range.l_pid = 0;  // required of open file description locks
    return range;
}

}  // namespace

// The store as the file it is: programs that reach it by another name (a
// link) lock their records in the same lock file.
RecordLockFile::RecordLockFile(const QString& storePath)
    : storePath_(QFileInfo(storePath).canonicalFilePath()), path_(pathFor(storePath_))
{
    if (storePath_.isEmpty()) {
        storePath_ = storePath;
        path_ = pathFor(storePath);
    }
}

RecordLockFile::~RecordLockFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString RecordLockFile::pathFor(const QString& storePath)
{
    return storePath + QStringLiteral("-lock");
}

void RecordLockFile::openFile()
{
    if (fd_ >= 0)
        return;
    const QByteArray path = path_.toLocal8Bit();
    struct stat store{};
    if (::stat(storePath_.toLocal8Bit().constData(), &store) != 0)
        throw Error(storeMessage::lockUnavailable(path_, systemMessage(errno)));
    const mode_t mode = store.st_mode & 0666;

    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
        // Made here: the store's own permissions and group, whatever the umask,
        // so that whoever may write the store may lock its records.
        if (::fchmod(fd, mode) != 0 || ::fchown(fd, uid_t(-1), store.st_gid) != 0) {
            // Not the owner's to give (a group they are not in): the file
            // still locks for everyone who can open it.
        }
    } else if (errno == EEXIST) {
        fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    }
    if (fd < 0)
        throw Error(storeMessage::lockUnavailable(path_, systemMessage(errno)));
    fd_ = fd;
}

bool RecordLockFile::tryLock(std::int64_t id)
{
    openFile();
    struct flock range = byteOf(id, F_WRLCK);
    while (::fcntl(fd_, F_OFD_SETLK, &range) != 0) {
        if (errno == EAGAIN || errno == EACCES)
            return false;
        if (errno != EINTR)
            throw Error(storeMessage::lockUnavailable(path_, systemMessage(errno)));
    }
    return true;
}

void RecordLockFile::unlock(std::int64_t id)
{
    if (fd_ < 0)
        return;
    struct flock range = byteOf(id, F_UNLCK);
    // Unlocking a byte cannot fail but for a closed descriptor; nothing to do then.
    while (::fcntl(fd_, F_OFD_SETLK, &range) != 0 && errno == EINTR) {
    }
}

}  // namespace tarvik
