// The server's pure parts: field checks, records, the rank index, the limiter,
// the client behind a proxy.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "server/crypto.h"
#include "server/http.h"
#include "server/rank_index.h"
#include "server/rate_limit.h"
#include "server/records.h"
#include "server/text.h"

namespace oz::server {
namespace {

// Every row is a text and the value it must read as. The accepted shape is digits, optionally
// followed by a dot and more digits, so a sign, a space, an exponent or a bare dot at either end
// is refused. The top is 1e15 inclusive: doubles of that size still hold a half, so
// 1000000000000000.5 is seen to be above the limit instead of rounding down onto it.
TEST(ServerText, ReadsPlainDecimalsInRangeOnly) {
  struct Case {
    const char* text;
    // An empty optional stands for a refused text, which keeps a refusal apart from the valid
    // score 0.
    std::optional<double> value;
  } cases[] = {
      {"0", 0.0},
      {"1234", 1234.0},
      {"12.5", 12.5},
      {"1000000000000000", 1e15},
      {"007", 7.0},
      {"", {}},
      {"-1", {}},
      {"-0", {}},
      {"+5", {}},
      {" 5", {}},
      {"5 ", {}},
      {"1e5", {}},
      {"nan", {}},
      {"inf", {}},
      {"0x10", {}},
      {"1.", {}},
      {".5", {}},
      {"1.2.3", {}},
      {"1000000000000000.5", {}},
      {"10000000000000000", {}},
  };
  // The quotes in the message make empty and space-padded texts visible when a row fails.
  for (const auto& c : cases) EXPECT_EQ(parse_score(c.text), c.value) << '"' << c.text << '"';
}

TEST(ServerText, WritesTheShortestPlainForm) {
  EXPECT_EQ(format_score(0), "0");
  // Negative zero equals zero, yet ordinary formatting would print its sign, and parse_score
  // refuses "-0".
  EXPECT_EQ(format_score(-0.0), "0");
  EXPECT_EQ(format_score(1234), "1234");
  EXPECT_EQ(format_score(12.5), "12.5");
  // 0.1 has no exact binary form, so this holds only if the fewest digits that identify the value
  // are written.
  EXPECT_EQ(format_score(0.1), "0.1");
  // A general number format may switch to an exponent at this size, which parse_score would not
  // read back.
  EXPECT_EQ(format_score(1e15), "1000000000000000");
  // Text to number and back must change nothing. This works for texts already in their shortest
  // form: "007" is readable but would come back as "7".
  for (const char* text : {"3", "100.5", "999999999999999", "0.25"})
    EXPECT_EQ(format_score(*parse_score(text)), text);
}

// Both bounds belong to the range: with 1 and 99, the neighbours 0 and 100 are refused.
TEST(ServerText, IntegersAreDigitsWithinBounds) {
  EXPECT_EQ(parse_int("1", 1, 99), 1);
  EXPECT_EQ(parse_int("99", 1, 99), 99);
  // The last text has twenty digits and exceeds even an unsigned 64-bit integer, so it must be
  // refused, not wrapped into the range.
  for (const char* bad : {"0", "100", "", "-1", "1.0", " 1", "1x", "+1", "99999999999999999999"})
    EXPECT_FALSE(parse_int(bad, 1, 99)) << bad;
}

// The refused marks - _ | and , are the ones the server's replies use between fields, so a name
// holding one would make a reply ambiguous. Length is counted in characters: twenty digits pass
// and twenty-one fail, while the row of é passes although each takes two bytes.
TEST(ServerNames, AcceptPrintableTextWithoutSeparators) {
  for (const char* good : {"a", "alice", "O'Brien", "x' OR '1'='1", "Jean Pierre", "名字", "Zoë",
                           "12345678901234567890", "éééééééééééééééééééé"})
    EXPECT_TRUE(valid_name(good)) << good;
  // Besides separators, controls and outer spaces, the list has bytes that are not UTF-8, an
  // overlong encoding of a slash, a zero-width space, a right-to-left override and a control
  // character above ASCII. Some literals are split because a letter such as b after \x8b would be
  // read as another hex digit.
  for (const char* bad : {"", "a-b", "a_b", "a|b", "a,b", "tab\tx", "nl\nx", "\x01", "del\x7f",
                          " lead", "trail ", "123456789012345678901", "\xff\xfe", "\xc0\xaf",
                          "a\xe2\x80\x8b"
                          "b",
                          "\xe2\x80\xae"
                          "evil",
                          "\xc2\x85"})
    EXPECT_FALSE(valid_name(bad)) << printable_for_log(bad);
  // The length is given explicitly because a plain C string would end at the zero byte, and only
  // the valid name "nul" would be checked.
  EXPECT_FALSE(valid_name(std::string_view("nul\0x", 5)));
}

// Passwords may hold the separators that names may not, but they still need 1 to 64 characters and
// valid UTF-8.
TEST(ServerNames, PasswordsAndIdsHaveTheirOwnRules) {
  EXPECT_TRUE(valid_password("p"));
  EXPECT_TRUE(valid_password("pass-with_seps|,"));
  EXPECT_TRUE(valid_password(std::string(64, 'x')));
  EXPECT_FALSE(valid_password(""));
  EXPECT_FALSE(valid_password(std::string(65, 'x')));
  EXPECT_FALSE(valid_password("\xff"));

  // An installation id is upper-case hex in groups of 8, 4, 4, 4 and 12 with the hyphens in place.
  // The refused ones break one rule each: case, hyphens, a letter past F, one digit too many.
  EXPECT_TRUE(valid_uid("ABCDEF01-2345-6789-ABCD-EF0123456789"));
  EXPECT_FALSE(valid_uid("abcdef01-2345-6789-abcd-ef0123456789"));
  EXPECT_FALSE(valid_uid("ABCDEF0123456789ABCDEF0123456789"));
  EXPECT_FALSE(valid_uid("ABCDEF01-2345-6789-ABCD-EF012345678G"));
  EXPECT_FALSE(valid_uid("ABCDEF01-2345-6789-ABCD-EF01234567890"));

  EXPECT_TRUE(valid_facebook_id("100004242424242"));
  EXPECT_FALSE(valid_facebook_id(""));
  EXPECT_FALSE(valid_facebook_id("12a"));
  EXPECT_FALSE(valid_facebook_id(std::string(33, '1')));

  EXPECT_TRUE(valid_version("1.6"));
  // An empty version is accepted, unlike an empty password or Facebook id.
  EXPECT_TRUE(valid_version(""));
  EXPECT_FALSE(valid_version("1-6"));
}

// A record is written as game, level, best, with bars between records. Game 7 comes twice here,
// and the two collapse into one entry: 100.5 beats 10, so level 3 stays with it and level 9 is
// dropped.
TEST(ServerRecords, ReadStrictlyAndWriteAllFifty) {
  const auto r = parse_records("1,2,55|7,3,100.5|7,9,10");
  ASSERT_TRUE(r);
  // This has to stop the test on failure, since the next lines index both entries.
  ASSERT_EQ(r->size(), 2u);
  EXPECT_EQ((*r)[0].game, 1);
  EXPECT_EQ((*r)[0].record, (GameRecord{2, 55}));
  EXPECT_EQ((*r)[1].record, (GameRecord{3, 100.5}));  // the higher of the two for game 7

  // Empty text is a valid list of no records, unlike malformed text, which gives no list at all.
  EXPECT_TRUE(parse_records("")->empty());
  // One bad record refuses the whole text. Games run from 1 to 50 and levels from 1 to 99, so 0,
  // 51 and 100 fail, and a bar at either end counts as an empty record.
  for (const char* bad : {"1,1", "1,1,0,0", "0,1,0", "51,1,0", "1,0,5", "1,100,5", "1,1,-1",
                          "1,1,0|", "|1,1,0", "1,,0", "x,1,0", "1,1,1e3"})
    EXPECT_FALSE(parse_records(bad)) << bad;

  // A fresh table is written in full, each unplayed game as level 1 with best 0.
  GameRecords recs{};
  std::string all = encode_records(recs);
  EXPECT_EQ(all.substr(0, 12), "1,1,0|2,1,0|");
  EXPECT_EQ(all.substr(all.size() - 7), "|50,1,0");
  // The array counts from 0 and the text from 1, so slot 6 is written as game 7.
  recs[6] = {3, 100.5};
  EXPECT_NE(encode_records(recs).find("|7,3,100.5|"), std::string::npos);
}

TEST(ServerRecords, MergeKeepsTheHigherBestWithItsLevel) {
  GameRecords stored{};
  stored[0] = {2, 55};
  stored[6] = {3, 100};
  // The incoming list uses game numbers from 1, while the stored array below is indexed from 0.
  const auto changed =
      merge_records(stored, {{1, {5, 50}}, {7, {4, 100}}, {9, {6, 7}}, {2, {8, 1}}});
  EXPECT_EQ(stored[0], (GameRecord{2, 55}));   // lower best: kept
  EXPECT_EQ(stored[6], (GameRecord{3, 100}));  // equal best keeps its level
  EXPECT_EQ(stored[8], (GameRecord{6, 7}));
  EXPECT_EQ(stored[1], (GameRecord{8, 1}));
  // Only games whose best rose are reported, as game numbers in the order they came in. Games 1
  // (50 against 55) and 7 (100 against 100) are therefore absent.
  EXPECT_EQ(changed, (std::vector<int>{9, 2}));
}

// The index against a plain list, over random adds and changes with many ties.
TEST(ServerRankIndex, AgreesWithACountOverAllAccounts) {
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  RankIndex index;
  struct Plain {
    double best;
    int level;
  };
  // Position in this list equals the slot in the index: both only grow at the end, and a change
  // never moves an entry.
  std::vector<Plain> plain;
  // There are just 40 possible scores, 0 to 97.5 in steps of 2.5, so 500 accounts are certain to
  // share many of them.
  auto score = [&] { return static_cast<double>(rng() % 40) * 2.5; };
  // A first batch as at start-up, then single changes.
  std::vector<Ranked> batch;
  for (int i = 0; i < 500; ++i) {
    plain.push_back({score(), static_cast<int>(rng() % 4) + 1});
    batch.push_back(
        Ranked{i + 1, "b" + std::to_string(i), plain.back().best, plain.back().level, 0});
  }
  index.add_all(batch);
  for (int step = 0; step < 3000; ++step) {
    // About one step in three adds an account and the others change an existing one.
    if (plain.empty() || rng() % 3 == 0) {
      const Plain p{score(), static_cast<int>(rng() % 4) + 1};
      index.add(Ranked{static_cast<std::int64_t>(plain.size()) + 1, "n" + std::to_string(step),
                       p.best, p.level, 0});
      plain.push_back(p);
    } else {
      const auto slot = static_cast<RankIndex::Slot>(rng() % plain.size());
      plain[slot] = {score(), static_cast<int>(rng() % 4) + 1};
      index.update(slot, plain[slot].best, plain[slot].level, 1);
    }
    // The plain count walks all the accounts, so it runs at every 97th step only: 31 times, from
    // step 0 to step 2910.
    if (step % 97 != 0) continue;
    const double probe = score();
    const int level = static_cast<int>(rng() % 4) + 1;
    std::uint64_t higher = 0, higher_at_level = 0;
    for (const auto& p : plain) {
      higher += p.best > probe;
      higher_at_level += p.best > probe && p.level == level;
    }
    // A rank is one more than the number of strictly higher bests, so ties share it. With bests
    // 90, 80 and 80, a probe of 80 ranks 2. The probe need not be any account's score.
    ASSERT_EQ(index.rank(probe), higher + 1);
    ASSERT_EQ(index.rank_at_level(level, probe), higher_at_level + 1);

    std::vector<RankIndex::Slot> order(plain.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<RankIndex::Slot>(i);
    // The sort is stable and starts from slot order, so among equal bests the account added first
    // must come first in the index too.
    std::stable_sort(order.begin(), order.end(),
                     [&](auto a, auto b) { return plain[a].best > plain[b].best; });
    order.resize(std::min<std::size_t>(order.size(), 10));
    ASSERT_EQ(index.top(10), order);
  }
  // Thousands of updates later b7 is still at slot 7, because a change of score touches neither
  // name nor slot.
  EXPECT_EQ(index.find("b7"), RankIndex::Slot{7});
  EXPECT_FALSE(index.find("nobody"));
  // Renaming must drop the old name from the lookup as well as add the new one, with the slot
  // unchanged.
  index.rename(7, "renamed");
  EXPECT_FALSE(index.find("b7"));
  EXPECT_EQ(index.find("renamed"), RankIndex::Slot{7});
}

TEST(ServerRateLimiter, CountsPerAddressInFixedWindows) {
  using namespace std::chrono;
  // The arguments are two failures, one creation and the window's length. Times are passed in by
  // the caller, so the test moves through a minute without waiting.
  RateLimiter limits(2, 1, seconds(60));
  const auto t0 = RateLimiter::Clock::now();
  EXPECT_FALSE(limits.failures_exceeded("a", t0));
  limits.add_failure("a", t0);
  limits.add_failure("a", t0 + seconds(1));
  // The limit counts as exceeded once it is reached: two failures are enough with a limit of 2.
  EXPECT_TRUE(limits.failures_exceeded("a", t0 + seconds(2)));
  EXPECT_FALSE(limits.failures_exceeded("b", t0 + seconds(2)));
  EXPECT_FALSE(limits.failures_exceeded("a", t0 + seconds(61)));  // a new window

  // Creations have a count of their own, so the two failures of "a" do not matter here. A
  // successful try uses up the allowance in the same call.
  EXPECT_TRUE(limits.try_creation("a", t0));
  EXPECT_FALSE(limits.try_creation("a", t0 + seconds(1)));
  EXPECT_TRUE(limits.try_creation("b", t0 + seconds(1)));

  // A limit of 0 means no limit, not that nothing is allowed.
  RateLimiter unlimited(0, 0, seconds(60));
  for (int i = 0; i < 100; ++i) unlimited.add_failure("a", t0);
  EXPECT_FALSE(unlimited.failures_exceeded("a", t0));
  EXPECT_TRUE(unlimited.try_creation("a", t0));
}

}  // namespace
}  // namespace oz::server

namespace oz::server {
namespace {

// A name may not start or end in something blank, though a no-break space between words is fine.
// Testing for white space alone would not do: Unicode classes the Hangul filler as a letter and
// the blank Braille cell as a symbol. Marks need a base, so a lone accent fails while a vowel sign
// or variation selector after a visible character passes.
TEST(ServerNames, WhiteSpaceAndInvisibleCharactersCannotMakeOrPadAName) {
  struct Case {
    const char* what;
    const char* name;
    bool valid;
  } cases[] = {
      {"no-break space at the end", "bob\xc2\xa0", false},
      {"no-break space at the start",
       "\xc2\xa0"
       "bob",
       false},
      {"ideographic space alone", "\xe3\x80\x80", false},
      {"ideographic spaces around", "\xe3\x80\x80x\xe3\x80\x80", false},
      {"em space at the end", "bob\xe2\x80\x83", false},
      {"Hangul filler alone", "\xe3\x85\xa4", false},
      {"Hangul filler after a name", "bob\xe3\x85\xa4", false},
      {"blank Braille cell alone", "\xe2\xa0\x80", false},
      {"a combining accent alone", "\xcc\x81", false},
      {"no-break space inside", "Jean\xc2\xa0Pierre", true},
      {"an emoji with its variation selector", "\xe2\x9d\xa4\xef\xb8\x8f", true},
      {"Devanagari ending in a vowel sign",
       "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d"
       "\xe0\xa4\xa4\xe0\xa5\x87",
       true},
  };
  // The description is printed instead of the name, which may be invisible.
  for (const auto& c : cases) EXPECT_EQ(valid_name(c.name), c.valid) << c.what;
}

TEST(ServerNames, NormaliseToComposedFormAndShareSkeletonsWithLookAlikes) {
  // An e followed by a combining accent becomes the single character é, the same result as the
  // next line gets from the composed spelling, so both spellings are one name.
  EXPECT_EQ(normalize_name("cafe\xcc\x81"), "caf\xc3\xa9");
  EXPECT_EQ(normalize_name("caf\xc3\xa9"), "caf\xc3\xa9");
  EXPECT_EQ(normalize_name("plain"), "plain");
  // Bytes that are not UTF-8 have no normal form, and the result is empty.
  EXPECT_EQ(normalize_name("\xff"), std::nullopt);
  // The Angstrom sign is the letter it looks like once composed.
  EXPECT_EQ(normalize_name("\xe2\x84\xab"), "\xc3\x85");

  struct Case {
    const char* a;
    const char* b;
    bool alike;
  } cases[] = {
      {"bob",
       "b\xd0\xbe"
       "b",
       true},  // Cyrillic o
      {"mary", "rnary", true},
      {"alice", "aIice", true},  // capital i for l
      {"bob", "bobby", false},
      {"bob", "Bob", false},
      {"bob", "b0b", false},
  };
  // Only equality of the two skeletons is checked, so the test does not depend on what a skeleton
  // looks like.
  for (const auto& c : cases)
    EXPECT_EQ(name_skeleton(c.a) == name_skeleton(c.b), c.alike) << c.a << " / " << c.b;
}

TEST(ServerRateLimiter, SignInsCountBeforeTheCheckPerAccountAndAddress) {
  using namespace std::chrono;
  const auto t0 = RateLimiter::Clock::now();
  // Here the limits are two sign-ins per pair of address and account, three per address, and no
  // limit on creations.
  RateLimiter limits(2, 3, 0, seconds(60));
  // Two sign-ins of alice begun together use up the pair at once.
  EXPECT_TRUE(limits.begin_sign_in("a", "alice", t0));
  EXPECT_TRUE(limits.begin_sign_in("a", "alice", t0));
  // This refused attempt must not be counted: if it were, the refund would leave the pair at 2 and
  // the next sign-in would fail.
  EXPECT_FALSE(limits.begin_sign_in("a", "alice", t0));
  // One was right: its count comes back.
  limits.refund("a", "alice", t0);
  // The refund brought the pair from 2 to 1, and this takes it to 2 again. The address must have
  // got its count back too, or bob's sign-in below would be the fourth.
  EXPECT_TRUE(limits.begin_sign_in("a", "alice", t0));
  // Another account from the address has its own count, under the address's ceiling.
  EXPECT_TRUE(limits.begin_sign_in("a", "bob", t0));
  // Carol has no attempts yet, but two of alice and one of bob fill the address's three.
  EXPECT_FALSE(limits.begin_sign_in("a", "carol", t0));
  EXPECT_TRUE(limits.begin_sign_in("b", "alice", t0));
  // A new window starts afresh, and a refund from the old one changes nothing.
  EXPECT_TRUE(limits.begin_sign_in("a", "alice", t0 + seconds(61)));
  // Had this lowered the new window's count from 1 to 0, the sign-in at 63 seconds would still
  // fit. It is refused because the count goes 1, 2, full.
  limits.refund("a", "alice", t0);
  EXPECT_TRUE(limits.begin_sign_in("a", "alice", t0 + seconds(62)));
  EXPECT_FALSE(limits.begin_sign_in("a", "alice", t0 + seconds(63)));
}

TEST(ServerCheckCache, RemembersRightChecksForABoundedTimeAndCount) {
  using namespace std::chrono;
  // Times are handed to the cache, so expiry is tested without waiting.
  const auto t0 = CheckCache::Clock::now();
  CheckCache cache(2, seconds(60));
  cache.remember(1, "$hash1", "pw", t0);
  EXPECT_TRUE(cache.contains(1, "$hash1", "pw", t0 + seconds(59)));
  // The lifetime ends at exactly 60 seconds: 59 is still inside, 60 is not.
  EXPECT_FALSE(cache.contains(1, "$hash1", "pw", t0 + seconds(60)));
  // Each row differs from the remembered check in account, hash or password. The last one joins to
  // the same characters, "$hash1pw", so the cache must keep the border between hash and password.
  for (const auto& [account, hash, password] : {std::tuple{2, "$hash1", "pw"},
                                                {1, "$hash2", "pw"},
                                                {1, "$hash1", "pw2"},
                                                {1, "$hash", "1pw"}})
    EXPECT_FALSE(cache.contains(account, hash, password, t0)) << account << hash << password;
  cache.remember(2, "$h", "a", t0);
  cache.remember(3, "$h", "b", t0);
  // Accounts 2 and 3 take the two places, and the size never goes above the limit given to the
  // constructor.
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_FALSE(cache.contains(1, "$hash1", "pw", t0));  // the oldest went first
  EXPECT_TRUE(cache.contains(3, "$h", "b", t0));
}

// The header counts only when the direct peer is a trusted proxy. Its entries are then read from
// the right, since each proxy appends the address it saw: trusted ones are skipped and the first
// other one is the client. An unreadable entry met on the way ends the search with the peer's own
// address, even if a good one stands further left.
TEST(ServerForwarded, OnlyATrustedProxyNamesTheClientAndOnlyItsOwnEntryCounts) {
  const std::vector<std::string> trusted{"10.0.0.1", "10.0.0.2", "::1"};
  struct Case {
    const char* what;
    const char* peer;
    const char* header;
    const char* client;
  } cases[] = {
      {"no proxy in between", "203.0.113.9", "198.51.100.1", "203.0.113.9"},
      {"a proxy names the client", "10.0.0.1", "198.51.100.1", "198.51.100.1"},
      {"the client's own entries prove nothing", "10.0.0.1", "1.2.3.4, 198.51.100.1",
       "198.51.100.1"},
      {"two proxies in a row", "10.0.0.1", "198.51.100.1,10.0.0.2", "198.51.100.1"},
      {"IPv4 mapped in IPv6", "::1", "::ffff:198.51.100.7", "198.51.100.7"},
      {"IPv6 client", "10.0.0.1", " 2001:db8::5 ", "2001:db8::5"},
      {"no header", "10.0.0.1", "", "10.0.0.1"},
      {"only proxies", "10.0.0.1", "10.0.0.2", "10.0.0.1"},
      {"garbage where the proxy's entry should be", "10.0.0.1", "198.51.100.1, unknown",
       "10.0.0.1"},
      {"an empty entry", "10.0.0.1", "198.51.100.1,", "10.0.0.1"},
      {"a port is not an address", "10.0.0.1", "198.51.100.1:5000", "10.0.0.1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(forwarded_client(c.peer, c.header, trusted), c.client) << c.what;
}

}  // namespace
}  // namespace oz::server
