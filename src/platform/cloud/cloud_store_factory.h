#pragma once

#include <memory>
#include <string>

#include "platform/cloud/cloud_store.h"

namespace engine {

// The store for `config.url`: SQLite for "sqlite:<file>", PostgreSQL for
// "postgresql://…". No I/O happens here (the store connects on its first call), so this
// is safe on the main thread. Null, with `error` set to a text naming the address
// (password masked), for an address no store understands.
std::unique_ptr<CloudStore> OpenCloudStore(const CloudConfig& config, std::string* error);

}  // namespace engine
