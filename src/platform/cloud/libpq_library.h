#pragma once

#include <libpq-fe.h>

#include <string>

namespace engine {

// The PostgreSQL client library, opened on first use: only runs with a postgresql://
// cloud store need it, and linking it at start-up cost every run its dozens of
// dependencies (TLS, Kerberos, LDAP) to relocate. Members carry the C names.
#define CATDASH_LIBPQ_FUNCTIONS(X)                                                              \
  X(PQclear) X(PQconnectdbParams) X(PQconsumeInput) X(PQencryptPasswordConn) X(PQerrorMessage) \
  X(PQescapeIdentifier) X(PQescapeLiteral) X(PQfinish) X(PQflush) X(PQfreemem) X(PQgetResult)  \
  X(PQgetisnull) X(PQgetlength) X(PQgetvalue) X(PQisBusy) X(PQnfields) X(PQntuples)            \
  X(PQresultErrorField) X(PQresultErrorMessage) X(PQresultStatus) X(PQsendQuery)               \
  X(PQsendQueryParams) X(PQsetNoticeProcessor) X(PQsetnonblocking) X(PQsocket) X(PQstatus)

struct LibPq {
#define CATDASH_LIBPQ_MEMBER(name) decltype(&::name) name = nullptr;
  CATDASH_LIBPQ_FUNCTIONS(CATDASH_LIBPQ_MEMBER)
#undef CATDASH_LIBPQ_MEMBER

  // The loaded library, or null with `*error` saying why (the first failure is kept).
  // Thread-safe: the cloud worker may be the first user.
  static const LibPq* Get(std::string* error);
};

}  // namespace engine
