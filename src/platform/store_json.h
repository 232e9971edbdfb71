#pragma once
// The local record's values as JSON, the same in the desktop's file and the browser's
// storage.
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/file_store.h"

namespace oz::platform {

// Whole numbers are written as integers, so the record reads as a person expects.
nlohmann::ordered_json toJson(const StoreValue& v);
// Nothing for a JSON value that is none of the record's kinds.
std::optional<StoreValue> fromJson(const nlohmann::ordered_json& j);

}  // namespace oz::platform
