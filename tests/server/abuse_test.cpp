// Outside input that must not change what the server does.
#include <sys/stat.h>

#include <fstream>

#include "server/scores_fixture.h"

namespace oz::test {
namespace {

// Builds a service 3 request in which only the name and the password vary. The other variables
// stay valid, so a 400 can be put down to those two. The password defaults to "pw" for tests that
// look only at the name.
Query creation(const std::string& name, const std::string& password = "pw") {
  return {{"service", "3"},   {"pseudo", name}, {"password", password}, {"plateform", "0"},
          {"version", "1.6"}, {"score", "0"},   {"uid", kUid1},         {"sauvegarde", ""}};
}

// Starts from an upload for alice and swaps in one value, so a refusal points at that variable
// alone. A var that is not among the keys below changes nothing and the upload goes out as it
// stands, so a new entry in the table of bad values must use one of these keys.
Query upload_of(const std::string& var, const std::string& value) {
  Query q{{"service", "1"}, {"pseudo", "alice"},      {"score", "10"},    {"life", "0"},
          {"level", "1"},   {"levelPass", "0"},       {"temps", "5"},     {"vars", "3"},
          {"uid", kUid1},   {"sauvegarde", "1,1,10"}, {"plateform", "0"}, {"version", "1.6"}};
  for (auto& [k, v] : q)
    if (k == var) v = value;
  return q;
}

TEST_F(ScoresTest, NamesWithAForbiddenCharacterAreRefused) {
  // The dash, underscore, bar and comma separate fields in the answers, as in "0-1-" and
  // "alice,0,1,1_1", so a name holding one could not be read back. The rest are control
  // characters, an empty name, outer spaces, 21 characters, a byte that is not UTF-8, and a
  // zero-width space after a visible letter.
  for (const char* name : {"a-b", "a_b", "a|b", "a,b", "a\tb", "a\nb", "a\x01", "\x7f", "", " pad",
                           "pad ", "123456789012345678901", "\xff", "a\xe2\x80\x8b"})
    EXPECT_EQ(call(creation(name)).status, 400) << encode_query({{"n", name}});
  // Both ends of the length rule: an empty password, and one of 65 bytes.
  for (const std::string& password : {std::string(), std::string(65, 'p')})
    EXPECT_EQ(call(creation("alice", password)).status, 400);
  // Nothing was made on the way.
  EXPECT_EQ(table("global", "", "1"), "_0");
}

TEST_F(ScoresTest, MalformedVariablesAreRefused) {
  // The account has to exist first, and its untouched record is what the test compares with at the
  // end.
  create("alice", "pw");
  // A plain strtod would accept "1e5", "nan", "inf" and "0x10", so these hold the server to a
  // stricter reading of numbers. A sauvegarde entry is a triple of micro-game, level and best:
  // "1,1" lacks the best, "51,1,0" names too high a game, "1,0,5" has level 0 and "1,1,-1" a
  // negative best.
  const std::pair<const char*, const char*> bad[] = {
      {"score", "-1"},
      {"score", "1e5"},
      {"score", "nan"},
      {"score", "inf"},
      {"score", "2000000000000000"},
      {"score", ""},
      {"score", "0x10"},
      {"level", "0"},
      {"level", "100"},
      {"level", "1.5"},
      {"uid", "abc"},
      {"life", "-1"},
      {"levelPass", "2"},
      {"plateform", "3"},
      {"vars", "51"},
      {"version", "1;6"},
      {"sauvegarde", "1,1"},
      {"sauvegarde", "51,1,0"},
      {"sauvegarde", "1,0,5"},
      {"sauvegarde", "1,1,-1"},
      {"pseudo", "a_b"},
  };
  for (const auto& [var, value] : bad)
    EXPECT_EQ(call(upload_of(var, value)).status, 400) << var << "=" << value;
  // Best 0, level 1 and the starting records: no refused upload was applied even in part.
  EXPECT_EQ(login("alice", "pw"), "0-1-" + records_text());

  // Requests wrong as a whole: no service, an unknown one, a mode without the level it needs, an
  // id that is not a number. A variable given twice is refused rather than settled by taking the
  // first or the last, even where each value would do alone.
  const Query others[] = {
      {},
      {{"service", "9"}},
      {{"service", "-1"}},
      {{"service", "one"}},
      {{"service", "0"}, {"service", "4"}},
      {{"service", "4"}, {"mode", "weekly"}},
      {{"service", "4"}, {"mode", "level"}, {"pseudo", "alice"}},
      {{"service", "5"}, {"score", "abc"}, {"level", "1"}},
      {{"service", "7"}, {"pseudo", "Zed"}, {"password", "12ab"}},
      {{"service", "8"}, {"friends", "12__34"}, {"pseudo", "alice"}},
      {{"service", "2"}, {"pseudo", "alice"}, {"password", "pw"}, {"pseudo", "bob"}},
  };
  for (const Query& q : others) EXPECT_EQ(call(q).status, 400) << encode_query(q);

  // Refusals that a game reading only the text takes as "name taken" and as
  // an empty table.
  EXPECT_EQ(call(creation("a-b")).body, "1");
  EXPECT_EQ(call({{"service", "4"}, {"mode", "weekly"}}).body, "_0");
  EXPECT_EQ(call({{"service", "8"}, {"friends", "x"}}).body, "_0");
}

TEST_F(ScoresTest, SqlLookingNamesAreStoredAsText) {
  create("alice", "pw");
  // These have to pass the name rules to reach the store at all, so they hold no dash, and the SQL
  // comment mark "--" goes into the password instead. The second is exactly 20 characters long.
  // The last adds text outside ASCII and a printf format.
  const std::string names[] = {"x' OR '1'='1", "'); DROP TABLE runs;", "\"; DELETE FROM runs",
                               "名字 %s"};
  for (const std::string& name : names) {
    EXPECT_EQ(create(name, "p'w\"; --"), "0") << name;
    EXPECT_EQ(login(name, "p'w\"; --"), "0-1-" + records_text()) << name;
    // If the password were pasted into a statement, this one would make its condition true and
    // sign in.
    EXPECT_EQ(login(name, "' OR '1'='1"), "noPass ") << name;
  }
  // The first account still answers, so none of the DROP or DELETE texts ran.
  EXPECT_EQ(login("alice", "pw"), "0-1-" + records_text());
  const std::string rows = table("global", "alice", "1");
  for (const std::string& name : names)
    EXPECT_NE(rows.find(name + ",0,1,1"), std::string::npos) << name;
}

TEST_F(ScoresTest, QueriesOver8KiBAreRefused) {
  // 9000 bytes of name alone pass the 8192 allowed. The checks below take any 4xx, but not a 5xx
  // or a missing answer.
  const Answer a = call({{"service", "4"}, {"mode", "global"}, {"pseudo", std::string(9000, 'x')}});
  EXPECT_GE(a.status, 400);
  EXPECT_LT(a.status, 500);
  EXPECT_EQ(ok({{"service", "0"}}), "ok");
}

TEST_F(ScoresTest, FailedSignInsAreLimitedPerAddress) {
  // The hour-long window keeps the first failure from expiring before the last check. The three
  // failures that follow come by different ways, a wrong password, an unknown name and an account
  // check, and must add up in one count.
  start({"--max-failures", "3", "--max-creations", "2", "--limit-window", "3600"});
  EXPECT_EQ(create("alice", "pw"), "0");
  EXPECT_EQ(login("alice", "bad1"), "noPass ");
  EXPECT_EQ(login("nobody", "bad2"), "noUser ");
  EXPECT_EQ(check("0", "1", "alice", "bad3"), "0-1-");
  // Past the limit, even the right password is refused.
  EXPECT_EQ(
      call({{"service", "2"}, {"pseudo", "alice"}, {"password", "pw"}, {"uid", kUid1}}).status,
      429);
  EXPECT_EQ(call({{"service", "7"}, {"pseudo", "Zed"}, {"password", "1001"}}).status, 429);
  // The account check answers as for a stranger, which keeps the game going.
  EXPECT_EQ(check("5", "2", "alice", "pw"), "5-2-");
  // Reading a table needs no password and stays open to an address past its limit.
  EXPECT_EQ(ok({{"service", "4"}, {"mode", "global"}, {"pseudo", "alice"}}), "alice,0,1,1_1");

  // Creations have a count of their own: alice was the first, bob is the second and still passes
  // despite the failed sign-ins, and carol would be the third.
  EXPECT_EQ(create("bob", "pw"), "0");
  EXPECT_EQ(call(creation("carol")).status, 429);
}

TEST_F(ScoresTest, FacebookIdsAndPasswordsAreNeverStoredOrLoggedInTheClear) {
  // Long, unusual values, so that finding one in the files or the log cannot be chance.
  const std::string fb_id = "100004242424242";
  const std::string password = "Sup3rSecretPassw0rd";
  EXPECT_EQ(facebook("Zed", fb_id), "0");
  EXPECT_EQ(facebook("Zed", fb_id), "0-1-" + records_text());
  EXPECT_EQ(friends(fb_id, "Zed"), "Zed,0,1,0_1");
  EXPECT_EQ(create("alice", password), "0");
  EXPECT_EQ(login("alice", password), "0-1-" + records_text());
  // The account check and a failed sign-in handle passwords too, so both run before the search.
  check("0", "1", "alice", password);
  login("alice", "Wr0ngSecretPassw0rd");
  // The log is written with a delay, so the server is stopped before its files and output are
  // searched.
  EXPECT_EQ(server().stop(SIGTERM), 0);

  const std::string files = store().everything();
  // Searching an empty string finds nothing, so without this the checks below would pass on no
  // data.
  ASSERT_FALSE(files.empty());
  for (const std::string& secret : {fb_id, password, std::string("Wr0ngSecretPassw0rd")}) {
    EXPECT_EQ(files.find(secret), std::string::npos) << secret;
    EXPECT_EQ(server().output().find(secret), std::string::npos) << secret;
  }
  const std::string log = server().output();
  // The query string carries passwords and ids, so only the path may be logged. This covers the
  // whole output: any server message with a question mark or the word "service" fails here too.
  EXPECT_EQ(log.find('?'), std::string::npos);
  EXPECT_EQ(log.find("service"), std::string::npos);
  EXPECT_NE(log.find("127.0.0.1 GET /scoreSave.php 200 "), std::string::npos);

  struct stat st {};
  ASSERT_EQ(::stat(store().secret().c_str(), &st), 0);
  // Exactly read and write for the owner. The database below is held to less: its mask looks only
  // at the bits for group and others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  if (!kPostgres) {
    ASSERT_EQ(::stat(store().db().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
  }
}

class ScoresWebRootTest : public ScoresTest {
 protected:
  // The files are made before the server that serves them starts. dir() is used ahead of
  // ScoresTest::SetUp, so the directory must not depend on that call.
  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path web = dir().path() / "web";
    fs::create_directories(web / "sub");
    std::ofstream(web / "index.html") << "<p>ozzel</p>";
    std::ofstream(web / "ozzel.wasm") << "wasm";
    std::ofstream(web / "ozzel.js") << "start();";
    std::ofstream(web / "sub" / "look.css") << "p{}";
    std::ofstream(web / ".hidden") << "hidden";
    // Lies beside the web root, not in it. Its text is the marker that the path test looks for,
    // and link.txt leads to it from inside the root.
    std::ofstream(dir().path() / "outside.txt") << "OUTSIDE";
    fs::create_symlink(dir().path() / "outside.txt", web / "link.txt");
    ScoresTest::SetUp();
    start({"--web-root", web.string()});
  }
};

TEST_F(ScoresWebRootTest, ServesTheBrowserBuildWithItsTypes) {
  const std::pair<const char*, const char*> files[] = {
      {"/", "text/html"},
      {"/index.html", "text/html"},
      {"/ozzel.wasm", "application/wasm"},
      {"/ozzel.js", "text/javascript"},
      {"/sub/look.css", "text/css"},
      {"/sub/", "NONE"},
  };
  for (const auto& [path, type] : files) {
    std::string got;
    const Answer a = server().get(path, &got);
    // "NONE" is no media type but marks a path that must give 404, here a directory without an
    // index.html.
    if (std::string(type) == "NONE") {
      EXPECT_EQ(a.status, 404) << path;
      continue;
    }
    EXPECT_EQ(a.status, 200) << path;
    // Compares only the beginning, so a parameter such as a charset may follow the type.
    EXPECT_EQ(got.substr(0, std::string(type).size()), type) << path;
  }
  EXPECT_EQ(server().get("/").body, "<p>ozzel</p>");
  EXPECT_EQ(ok({{"service", "0"}}), "ok");
}

TEST_F(ScoresWebRootTest, PathsOutsideTheRootFail) {
  // Climbs out with plain dots, encoded dots, slashes and backslashes, a symbolic link and a
  // doubled slash. The %00 would cut a C string down to "/index.html", which exists.
  for (const char* path :
       {"/../outside.txt", "/%2e%2e/outside.txt", "/sub/../../outside.txt", "/..%2foutside.txt",
        "/sub/%2e%2e/%2e%2e/outside.txt", "/link.txt", "/.hidden", "//etc/passwd",
        "/%2fetc%2fpasswd", "/sub/..%5c..%5coutside.txt", "/index.html%00.txt", "/nothing"}) {
    const Answer a = server().get(path);
    // Any refusal will do. The markers are searched for as well, so an error page that repeated
    // the path "/.hidden" would also fail.
    EXPECT_NE(a.status, 200) << path;
    EXPECT_EQ(a.body.find("OUTSIDE"), std::string::npos) << path;
    EXPECT_EQ(a.body.find("hidden"), std::string::npos) << path;
    EXPECT_EQ(a.body.find("root:"), std::string::npos) << path;
  }
}

}  // namespace
}  // namespace oz::test
