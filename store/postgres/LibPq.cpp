// libpq is loaded when the first server store is opened, not at every start
// of the program: with the libraries it brings (TLS, Kerberos, LDAP, SASL)
// it would add about a fifth to the time before the grid shows. The
// functions below stand in for the libpq functions the store calls, with the
// signatures of libpq's own header, and call them in the loaded library.
#include "store/postgres/PgConnection.h"
#include "store/postgres/PgMessages.h"

#include <dlfcn.h>
#include <libpq-fe.h>

namespace tarvik {
namespace {

// Each wrapper below carries the name of a libpq function and passes its arguments and result
// through unchanged. On its first call real() looks the function up with dlsym, and the first
// lookup of all makes library() open libpq. Both keep what they found in function statics, so
// later calls go straight to the stored address. Either step can fail with PgFailure, which leaves
// through the wrapper that was called, so a wrapper can throw until its own lookup has succeeded
// once.
constexpr const char* kLibrary = "libpq.so.5";

void* library()
{
    // A failed load throws and leaves the handle unset, so the next server
    // store tries again.
    static void* const handle = [] {
        // RTLD_NOW makes a libpq with unresolved symbols of its own fail here rather than at some
        // later call; RTLD_LOCAL keeps its names, which are the same as the wrappers', out of the
        // global scope. The handle is never closed, because the addresses real() keeps point into
        // the library.
        void* loaded = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!loaded)
            throw PgFailure({}, pgMessage::libraryMissing(QString::fromLocal8Bit(dlerror())));
        return loaded;
    }();
    return handle;
}

// libpq's `Function`, looked up once by its `name`.
template <auto Function>
decltype(Function) real(const char* name)
{
    // Each Function has its own instantiation and so its own static address. If the initializer
    // throws, the static stays unset and the next call looks again; threads arriving together wait
    // for one lookup.
    static const auto found = [name] {
        void* address = dlsym(library(), name);
        if (!address)
            throw PgFailure({}, pgMessage::libraryMissing(QStringLiteral("%1: нет функции %2").arg(kLibrary, name)));
        // The type comes from the header's declaration of Function but the address from the
        // string, so the two must name the same function: a mismatch would compile and call
        // through the wrong signature.
        return reinterpret_cast<decltype(Function)>(address);
    }();
    return found;
}

}  // namespace
}  // namespace tarvik

using tarvik::real;

extern "C" {

// Needs no connection, so it may be the call that loads the library.
PQconninfoOption* PQconninfoParse(const char* conninfo, char** errmsg)
{
    return real<PQconninfoParse>("PQconninfoParse")(conninfo, errmsg);
}
void PQconninfoFree(PQconninfoOption* connOptions) { real<PQconninfoFree>("PQconninfoFree")(connOptions); }
PGconn* PQconnectdbParams(const char* const* keywords, const char* const* values, int expand_dbname)
{
    return real<PQconnectdbParams>("PQconnectdbParams")(keywords, values, expand_dbname);
}
void PQfinish(PGconn* conn) { real<PQfinish>("PQfinish")(conn); }
ConnStatusType PQstatus(const PGconn* conn) { return real<PQstatus>("PQstatus")(conn); }
char* PQerrorMessage(const PGconn* conn) { return real<PQerrorMessage>("PQerrorMessage")(conn); }
int PQsocket(const PGconn* conn) { return real<PQsocket>("PQsocket")(conn); }
int PQbackendPID(const PGconn* conn) { return real<PQbackendPID>("PQbackendPID")(conn); }
const char* PQparameterStatus(const PGconn* conn, const char* paramName)
{
    return real<PQparameterStatus>("PQparameterStatus")(conn, paramName);
}
PQnoticeReceiver PQsetNoticeReceiver(PGconn* conn, PQnoticeReceiver proc, void* arg)
{
    return real<PQsetNoticeReceiver>("PQsetNoticeReceiver")(conn, proc, arg);
}
// Frees memory that libpq itself allocated, such as the errmsg of PQconninfoParse or a PGnotify.
void PQfreemem(void* ptr) { real<PQfreemem>("PQfreemem")(ptr); }

PGresult* PQexec(PGconn* conn, const char* query) { return real<PQexec>("PQexec")(conn, query); }
PGresult* PQexecPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                         const int* paramLengths, const int* paramFormats, int resultFormat)
{
    return real<PQexecPrepared>("PQexecPrepared")(conn, stmtName, nParams, paramValues, paramLengths, paramFormats,
                                                  resultFormat);
}
int PQsendQuery(PGconn* conn, const char* query) { return real<PQsendQuery>("PQsendQuery")(conn, query); }
int PQsendPrepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes)
{
    return real<PQsendPrepare>("PQsendPrepare")(conn, stmtName, query, nParams, paramTypes);
}
int PQsendQueryPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                        const int* paramLengths, const int* paramFormats, int resultFormat)
{
    return real<PQsendQueryPrepared>("PQsendQueryPrepared")(conn, stmtName, nParams, paramValues, paramLengths,
                                                            paramFormats, resultFormat);
}
PGresult* PQgetResult(PGconn* conn) { return real<PQgetResult>("PQgetResult")(conn); }
// An older library under the same name may lack the pipeline functions: it loads, and the first
// call here throws PgFailure naming the one not found.
int PQenterPipelineMode(PGconn* conn) { return real<PQenterPipelineMode>("PQenterPipelineMode")(conn); }
int PQexitPipelineMode(PGconn* conn) { return real<PQexitPipelineMode>("PQexitPipelineMode")(conn); }
int PQpipelineSync(PGconn* conn) { return real<PQpipelineSync>("PQpipelineSync")(conn); }
int PQflush(PGconn* conn) { return real<PQflush>("PQflush")(conn); }
int PQsendFlushRequest(PGconn* conn) { return real<PQsendFlushRequest>("PQsendFlushRequest")(conn); }
int PQconsumeInput(PGconn* conn) { return real<PQconsumeInput>("PQconsumeInput")(conn); }
PGnotify* PQnotifies(PGconn* conn) { return real<PQnotifies>("PQnotifies")(conn); }
int PQputCopyData(PGconn* conn, const char* buffer, int nbytes)
{
    return real<PQputCopyData>("PQputCopyData")(conn, buffer, nbytes);
}
// A non-null errormsg makes the COPY fail: PgBulkLoad's destructor passes one to abandon a load,
// while finish() passes null to complete it.
int PQputCopyEnd(PGconn* conn, const char* errormsg) { return real<PQputCopyEnd>("PQputCopyEnd")(conn, errormsg); }

ExecStatusType PQresultStatus(const PGresult* res) { return real<PQresultStatus>("PQresultStatus")(res); }
char* PQresultErrorField(const PGresult* res, int fieldcode)
{
    return real<PQresultErrorField>("PQresultErrorField")(res, fieldcode);
}
int PQntuples(const PGresult* res) { return real<PQntuples>("PQntuples")(res); }
// The pointer belongs to the result and is valid only until PQclear.
char* PQgetvalue(const PGresult* res, int tup_num, int field_num)
{
    return real<PQgetvalue>("PQgetvalue")(res, tup_num, field_num);
}
int PQgetlength(const PGresult* res, int tup_num, int field_num)
{
    return real<PQgetlength>("PQgetlength")(res, tup_num, field_num);
}
int PQgetisnull(const PGresult* res, int tup_num, int field_num)
{
    return real<PQgetisnull>("PQgetisnull")(res, tup_num, field_num);
}
char* PQcmdStatus(PGresult* res) { return real<PQcmdStatus>("PQcmdStatus")(res); }
char* PQcmdTuples(PGresult* res) { return real<PQcmdTuples>("PQcmdTuples")(res); }
void PQclear(PGresult* res) { real<PQclear>("PQclear")(res); }

}  // extern "C"
