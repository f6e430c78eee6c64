/*
 * Adapts a raw descriptor to Qt's device interface for reading only, with the hook run ahead of
 * each read.
 */
#include "tools/phonesdb/WaitingInput.h"

#include <cerrno>
#include <unistd.h>

namespace tarvik::phonesdb {

WaitingInput::WaitingInput(int fd, std::function<void()> beforeWaiting)
    : fd_(fd), beforeWaiting_(std::move(beforeWaiting))
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 WaitingInput::readData(char* data, qint64 maxSize)
{
    beforeWaiting_();
    ssize_t got = 0;
    do {
        // A signal may interrupt the wait (EINTR); the read is then repeated without running the
        // hook again.
        got = ::read(fd_, data, std::size_t(maxSize));
    } while (got < 0 && errno == EINTR);
    // A sequential device tells its end by -1.
    return got > 0 ? qint64(got) : -1;
}

qint64 WaitingInput::writeData(const char*, qint64)
{
    return -1;
}

}  // namespace tarvik::phonesdb
