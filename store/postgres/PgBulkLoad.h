#pragma once

#include "store/BulkLoad.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

namespace tarvik {

class PgConnection;
class PgTransaction;

// Loads many records into a server directory through COPY in one
// transaction: after finish() all of them are stored, after any failure (or
// without finish()) none. With Creation::MakeTable the table is made in the
// same transaction, so a failed load leaves no table behind.
class PgBulkLoad final : public BulkLoad {
public:
    enum class Creation { UseTable, MakeTable };

    PgBulkLoad(const QString& conninfo, Creation creation);
    ~PgBulkLoad() override;

    void add(const Record& record) override;
    void finish() override;
    QString location() const override;

private:
    void refuseWhatTheServerCannotHold(const Record& record) const;
    void flush();

    std::unique_ptr<PgConnection> connection_;
    std::unique_ptr<PgTransaction> transaction_;
    QByteArray buffer_;
    bool copying_ = false;
    bool indexesDropped_ = false;
    bool keysTriggerRested_ = false;  // disabled for the load, enabled at its end
    bool historyTriggerRested_ = false;  // the same for the history's row trigger
};

}  // namespace tarvik
