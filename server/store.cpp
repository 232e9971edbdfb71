#include "server/store.h"

#include "server/store_backends.h"

namespace oz::server {

bool Store::is_postgres(std::string_view where) {
  return where.starts_with("postgresql://") || where.starts_with("postgres://");
}

std::unique_ptr<Store> Store::open(const std::string& where, const StoreOptions& options,
                                   std::string& err) {
  if (is_postgres(where)) return open_postgres(where, options, err);
  return open_sqlite(where, err);
}

}  // namespace oz::server
