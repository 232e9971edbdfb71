/*
 * Converts the record's values to JSON and back, choosing by the kind each value holds; NaN and
 * infinity become null, since JSON cannot write them.
 */
#include "platform/store_json.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace oz::platform {

nlohmann::ordered_json toJson(const StoreValue& v) {
  using J = nlohmann::ordered_json;
  auto number = [](double d) -> J {
    // Below 2^53 a whole double converts to int64_t exactly: 3.0 is written as 3, while 2.5 stays
    // a double.
    if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 9007199254740992.0)
      return static_cast<int64_t>(d);
    if (!std::isfinite(d)) return nullptr;
    return d;
  };
  switch (v.index()) {
    case 1:
      return std::get<bool>(v);
    case 2:
      return number(std::get<double>(v));
    case 3:
      return std::get<std::string>(v);
    case 4: {
      J list = J::array();
      for (double d : std::get<std::vector<double>>(v)) list.push_back(number(d));
      return list;
    }
    default:
      return nullptr;
  }
}

std::optional<StoreValue> fromJson(const nlohmann::ordered_json& j) {
  // Null is a value of its own, the empty StoreValue, distinct from the nullopt that refuses.
  if (j.is_null()) return StoreValue{};
  if (j.is_boolean()) return StoreValue{j.get<bool>()};
  if (j.is_number()) return StoreValue{j.get<double>()};
  if (j.is_string()) return StoreValue{j.get<std::string>()};
  if (j.is_array()) {
    std::vector<double> list;
    for (auto& e : j) {
      // One element of another kind refuses the whole list.
      if (!e.is_number()) return std::nullopt;
      list.push_back(e.get<double>());
    }
    return StoreValue{std::move(list)};
  }
  return std::nullopt;
}

}  // namespace oz::platform
