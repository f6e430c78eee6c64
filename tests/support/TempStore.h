#pragma once

#include "store/Record.h"
#include "store/Store.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

namespace tarvik {

// A directory store in a temporary folder that disappears with the object.
// The store file is not made until one of the create functions runs.
class TempStore {
public:
    TempStore();
    ~TempStore();
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    QString path() const { return path_; }
    QString folder() const { return dir_.path(); }

    void createEmpty();
    void createWith(const std::vector<Record>& records);
    // Fills the store through the built `phonesdb sample`.
    void createSample(int count, int seed = 1);
    // Runs `sql` on the file as another program would (the sqlite3 shell):
    // values the program itself never stores.
    void damage(const QString& sql) const;
    // Points the database name "phones" at this store until destruction.
    void setAsPhones();

    std::unique_ptr<Store> open() const;

    // A record from plain values; an empty text is a blank field.
    static Record row(std::optional<int> n, const QString& fio, std::optional<int> nt, std::optional<int> ndo,
                      std::optional<int> nko, const QString& ul);

private:
    QTemporaryDir dir_;
    QString path_;
    bool phonesSet_ = false;
    std::optional<QByteArray> previousPhones_;
};

}  // namespace tarvik
