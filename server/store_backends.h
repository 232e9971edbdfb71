// The two store backends, behind Store::open.
#pragma once

#include <memory>
#include <string>

#include "server/store.h"

namespace oz::server {

std::unique_ptr<Store> open_sqlite(const std::string& path, std::string& err);
std::unique_ptr<Store> open_postgres(const std::string& uri, const StoreOptions& options,
                                     std::string& err);

}  // namespace oz::server
