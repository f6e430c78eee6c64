#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

namespace tarvik {

// A failure of the data layer: the store's own errors and the table's named
// messages alike. It carries the exact text the user sees in the error box.
class Error : public std::exception {
public:
    explicit Error(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

}  // namespace tarvik
