// Query strings as the server reads them.
#include <gtest/gtest.h>

#include "server/http.h"

namespace oz::server {
namespace {

TEST(ServerQuery, SplitsAtAmpersandsAndDecodesBothSides) {
  struct Case {
    const char* query;
    Params params;
  } cases[] = {
      {"service=0", {{"service", "0"}}},
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"pseudo=Jean+Pierre&password=a%2Bb%26c%3D",
       {{"password", "a+b&c="}, {"pseudo", "Jean Pierre"}}},
      {"pseudo=&password", {{"password", ""}, {"pseudo", ""}}},
      {"a=b=c", {{"a", "b=c"}}},
      {"&&a=1&&", {{"a", "1"}}},
      {"=1&%3D=2", {{"=", "2"}}},
      {"a=%E2%82%AC%zz%4", {{"a", "\xe2\x82\xac%zz%4"}}},
      {"s=0&s=0", {{"s", "0"}, {"s", "0"}}},  // both kept: the service refuses a twice-given one
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_query(c.query), c.params) << c.query;
  EXPECT_EQ(percent_decode("/a%2Fb+c", false), "/a/b+c");
}

}  // namespace
}  // namespace oz::server
