#pragma once

#include <QIODevice>
#include <functional>

namespace tarvik::phonesdb {

// A file descriptor (standard input) read as its data comes: each read
// returns what is there, and `beforeWaiting` runs first, since the read may
// wait for a writer. The shell flushes its answers there, so a program that
// drives it line by line through pipes gets each answer at once while a
// script read in large chunks costs no write per line.
class WaitingInput : public QIODevice {
public:
    WaitingInput(int fd, std::function<void()> beforeWaiting);

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    int fd_;
    std::function<void()> beforeWaiting_;
};

}  // namespace tarvik::phonesdb
