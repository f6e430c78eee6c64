// A SQLite connection with a cache of prepared statements.
#include "store/sqlite/SqliteConnection.h"

#include "store/sqlite/SqliteErrors.h"

#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

namespace tarvik {

SqliteStatement::SqliteStatement(const SqliteConnection& connection, sqlite3_stmt* statement, bool* inUse)
    : connection_(&connection), statement_(statement), inUse_(inUse)
{
}

// A handle ends in one of three ways: a moved-from one does nothing, one from prepareOnce
// finalizes its statement, and one from prepare hands the statement back to the cache.
SqliteStatement::~SqliteStatement()
{
    if (!statement_)
        return;
    if (!inUse_) {
        sqlite3_finalize(statement_);
        return;
    }
    // Both calls are needed: a reset ends the read but keeps the bound values, which the next user
    // of the cached statement would otherwise inherit. The reset's result can be ignored, since
    // step() has already raised any failure.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    *inUse_ = false;
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : connection_(other.connection_), statement_(other.statement_), inUse_(other.inUse_)
{
    // The source gives up the statement. Otherwise its destructor would reset it and clear the
    // cache flag while the new handle still steps through it.
    other.statement_ = nullptr;
}

void SqliteStatement::bind(int index, const QVariant& value)
{
    // A null variant that is typed as a string still binds as empty text. An invalid one, or a
    // null of another type, binds as NULL.
    if (!value.isValid() || value.isNull()) {
        if (value.typeId() == QMetaType::QString)
            bindText(index, QString());
        else
            bindNull(index);
        return;
    }
    // Compared by metatype because the id of a custom type is given at run time and cannot be a
    // case label.
    if (value.metaType() == QMetaType::fromType<StoredKey>()) {
        bindStoredKey(index, value.value<StoredKey>());
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::Bool:
        bindInt64(index, value.toLongLong());
        return;
    // Whatever is not listed above goes in as its text, so a double 1.5 is bound as '1.5'.
    default:
        bindText(index, value.toString());
    }
}

// Fills consecutive parameters from `first` on: two values with first = 2 go to parameters 2 and
// 3, which leaves 1 for a value bound separately.
void SqliteStatement::bindAll(const std::vector<QVariant>& values, int first)
{
    for (const QVariant& value : values)
        bind(first++, value);
}

void SqliteStatement::bindInt64(int index, qint64 value)
{
    const int rc = sqlite3_bind_int64(statement_, index, value);
    if (rc != SQLITE_OK)
        connection_->fail(rc);
}

void SqliteStatement::bindText(int index, const QString& text)
{
    // The byte array of an empty or null string still gives a non-null pointer, so SQLite binds ''
    // here; a null pointer would bind NULL.
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which are freed when this method returns.
    const int rc = sqlite3_bind_text(statement_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        connection_->fail(rc);
}

void SqliteStatement::bindNull(int index)
{
    const int rc = sqlite3_bind_null(statement_, index);
    if (rc != SQLITE_OK)
        connection_->fail(rc);
}

void SqliteStatement::bindStoredKey(int index, const StoredKey& key)
{
    int rc = SQLITE_OK;
    switch (key.type()) {
    case StoredKey::Type::Null: rc = sqlite3_bind_null(statement_, index); break;
    case StoredKey::Type::Number:
        // Integers and reals are bound apart, because an integer beyond 2^53 would lose digits as
        // a double.
        rc = key.isReal() ? sqlite3_bind_double(statement_, index, key.realValue())
                          : sqlite3_bind_int64(statement_, index, key.integerValue());
        break;
    case StoredKey::Type::Text:
        // The raw bytes are bound without passing through QString, so text that is not valid UTF-8
        // reaches SQLite unchanged.
        rc = sqlite3_bind_text(statement_, index, key.bytes().constData(), int(key.bytes().size()), SQLITE_TRANSIENT);
        break;
    case StoredKey::Type::Blob:
        // Bound as a blob and not as text, since SQLite never holds a blob equal to a text, even
        // with the same bytes.
        rc = sqlite3_bind_blob(statement_, index, key.bytes().constData(), int(key.bytes().size()), SQLITE_TRANSIENT);
        break;
    }
    if (rc != SQLITE_OK)
        connection_->fail(rc);
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Reset now so that the statement holds no read snapshot or lock while
    // the error travels up.
    sqlite3_reset(statement_);
    // The reset reports the step's error again, so the connection's message still belongs to `rc`.
    connection_->fail(rc);
}

// Steps to the end and drops any rows that come; a failure leaves through step().
void SqliteStatement::run()
{
    while (step()) {
    }
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

// NULL reads as 0 here, so a caller that must tell them apart asks isNull() first.
qint64 SqliteStatement::int64(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

QString SqliteStatement::text(int column) const
{
    // The text is asked for before its size: the call may convert the value, and the size then
    // counts the converted UTF-8 bytes. NULL gives a null pointer and size 0, hence a null string.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(statement_, column));
}

// Unlike text(), this does not decode, so bytes that are not valid UTF-8 are kept and not
// replaced.
QByteArray SqliteStatement::bytes(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QByteArray(data, sqlite3_column_bytes(statement_, column));
}

QByteArrayView SqliteStatement::textView(int column) const
{
    // A UTF-8 file's text is read as its bytes: asked for text, SQLite would
    // first copy each value to add a terminating zero.
    const void* data = connection_->keepsUtf8() ? sqlite3_column_blob(statement_, column)
                                                : sqlite3_column_text(statement_, column);
    return QByteArrayView(static_cast<const char*>(data), sqlite3_column_bytes(statement_, column));
}

StoredType SqliteStatement::columnType(int column) const
{
    // The cast holds because StoredType uses SQLite's own codes. Ask for the type before reading
    // the value, as SQLite leaves it undefined after a conversion.
    return static_cast<StoredType>(sqlite3_column_type(statement_, column));
}

StoredKey SqliteStatement::storedKey(int column) const
{
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER: return StoredKey::integer(sqlite3_column_int64(statement_, column));
    case SQLITE_FLOAT: return StoredKey::real(sqlite3_column_double(statement_, column));
    // The view is copied, so the key outlives the next step.
    case SQLITE_TEXT: return StoredKey::text(textView(column).toByteArray());
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return StoredKey::blob(QByteArray(data, sqlite3_column_bytes(statement_, column)));
    }
    default: return StoredKey();
    }
}

SqliteConnection::SqliteConnection(const QString& path, int openFlags) : path_(path)
{
    // A connection is used only by the thread that opened it: SQLite's
    // per-call locking of the connection would be pure cost.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, openFlags | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands out a handle even when opening fails. The error is read from it first,
    // and it is closed here because no destructor runs for an object whose constructor throws.
    if (rc != SQLITE_OK) {
        SqliteFailure error = sqliteError(db_, rc, path_);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw error;
    }
    // Extended codes let a catcher of SqliteFailure tell, say, a unique constraint from other
    // constraints. Code that needs only the primary code must mask the low byte.
    sqlite3_extended_result_codes(db_, 1);
}

SqliteConnection::SqliteConnection(const QString& path, Access access)
    : SqliteConnection(path, access == Access::ReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY)
{
}

std::unique_ptr<SqliteConnection> SqliteConnection::openForReading(
    const QString& path, const std::function<void(SqliteConnection&)>& firstUse)
{
    try {
        auto connection = std::make_unique<SqliteConnection>(path, SQLITE_OPEN_READONLY);
        // Run inside the try because SQLite reads the file lazily: opening can succeed and the
        // first query still fail.
        firstUse(*connection);
        return connection;
    } catch (const SqliteFailure& failure) {
        const QFileInfo info(path);
        // The second attempt is made only if the code is a refusal and the folder is not writable.
        // `firstUse` may therefore run twice, each time on a fresh connection, and must allow for
        // that.
        if (!refusesWriting(failure.code()) || QFileInfo(info.absolutePath()).isWritable())
            throw;
        // Full encoding keeps characters of the file name from being read as URI syntax: "a#b"
        // becomes "a%23b". With immutable=1 SQLite takes no locks and looks for no changes.
        const QString uri =
            QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1");
        auto connection = std::make_unique<SqliteConnection>(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        // Set before `firstUse` runs, so that its errors name the file and not the URI.
        connection->setPath(path);
        firstUse(*connection);
        return connection;
    }
}

SqliteConnection::~SqliteConnection()
{
    if (const Error* kept = keptFailure_.pending())  // closing: no statement is left to raise it
        qWarning("%s", kept->what());
    // Statements go before the connection: sqlite3_close_v2 keeps a connection alive until its
    // last statement is finalized.
    finalizeStatements();
    sqlite3_close_v2(db_);
}

bool SqliteConnection::readOnly() const
{
    // This can be true even after Access::ReadWrite, as SQLite falls back to reading only when the
    // system write-protects the file.
    return sqlite3_db_readonly(db_, "main") == 1;
}

bool SqliteConnection::inTransaction() const
{
    return sqlite3_get_autocommit(db_) == 0;
}

bool SqliteConnection::keepsUtf8() const
{
    if (!keepsUtf8_) {
        // A file whose encoding cannot be read has its texts converted by
        // SQLite, which is right for any encoding.
        sqlite3_stmt* statement = nullptr;
        bool utf8 = false;
        // Uses the plain SQLite calls, so a failure here yields false and neither throws nor
        // raises a kept failure.
        if (sqlite3_prepare_v2(db_, "PRAGMA encoding", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            utf8 = name && QByteArrayView(name) == "UTF-8";
        }
        sqlite3_finalize(statement);
        keepsUtf8_ = utf8;
    }
    return *keepsUtf8_;
}

void SqliteConnection::exec(const QString& sql)
{
    keptFailure_.raise();
    char* message = nullptr;
    // Execution stops at the first statement that fails. Those before it keep their effect unless
    // the caller has opened a transaction.
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        fail(rc);
}

SqliteStatement SqliteConnection::prepare(const QString& sql)
{
    keptFailure_.raise();
    auto it = cache_.find(sql);
    if (it != cache_.end() && it->second.inUse)
        return prepareOnce(sql);  // the same query nested in itself
    if (it == cache_.end()) {
        sqlite3_stmt* statement = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v3(db_, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                          &statement, nullptr);
        // Raised before the cache gets an entry, so SQL that does not compile is never cached.
        if (rc != SQLITE_OK)
            fail(rc);
        it = cache_.emplace(sql, Cached{statement, false}).first;
    }
    // The flag stays set until the handle is destroyed, so a second prepare of the same text
    // meanwhile gets a statement of its own.
    it->second.inUse = true;
    return SqliteStatement(*this, it->second.statement, &it->second.inUse);
}

SqliteStatement SqliteConnection::prepareOnce(const QString& sql)
{
    keptFailure_.raise();
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &statement, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    return SqliteStatement(*this, statement, nullptr);
}

// Gives 0 for no row as well as for a NULL value.
qint64 SqliteConnection::queryInt64(const QString& sql)
{
    SqliteStatement statement = prepare(sql);
    return statement.step() ? statement.int64(0) : 0;
}

QString SqliteConnection::queryText(const QString& sql)
{
    SqliteStatement statement = prepareOnce(sql);
    return statement.step() ? statement.text(0) : QString();
}

// Call it before anything else runs on the connection, because the message may be taken from the
// connection's latest error.
void SqliteConnection::fail(int rc) const
{
    throw sqliteError(db_, rc, path_);
}

// No handle from prepare() may be alive here: it would point to a finalized statement and to a
// flag in a removed entry.
void SqliteConnection::finalizeStatements()
{
    for (const auto& [sql, cached] : cache_)
        sqlite3_finalize(cached.statement);
    cache_.clear();
}

}  // namespace tarvik
