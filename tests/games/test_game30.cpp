// Micro-game 30, catch the matching card, on its real art.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "games/flipcard.h"
#include "games/game30.h"
#include "harness.h"

namespace oz::games {
namespace {

using testing::GameTest;
using testing::Setting;

Setting run(int level) {
  return Setting{level, "challenge", 1, "WEB"};
}
Setting training(int levelTrain, int level) {
  return Setting{level, "training", levelTrain, "WEB"};
}

constexpr double kTick = 1000.0 / 30;

class Game30Test : public GameTest {
 protected:
  std::shared_ptr<game30> g;

  void start(const Setting& s, uint64_t seed = 1) {
    stage->random().reseed(seed);
    g = make<game30>(30, s);
    ASSERT_TRUE(g);
    waitForPlay(*g);
  }
  View& model() { return *g->c1; }
  View& stream() { return *g->c2; }
  int modelPicture() { return flipcard::picture(model()); }
  // Where the model's picture is in the stream.
  int modelPos() {
    auto it = std::find(g->tabCard.begin(), g->tabCard.end(), modelPicture());
    return static_cast<int>(it - g->tabCard.begin());
  }
  void pressStream() {
    input(InputEvent::Down, stream().x, stream().y);
    input(InputEvent::Up, stream().x, stream().y);
    tick();
  }
  void tickUntil(const std::function<bool()>& done, int limit = 600) {
    for (int n = 0; n < limit && !done(); ++n) tick();
    ASSERT_TRUE(done()) << "never happened";
  }
  // Runs to the turn showing the model's picture, at `frame` of it.
  void toModelTurn(int frame) {
    tickUntil([&] {
      return flipcard::picture(stream()) == modelPicture() && stream().currentFrame() == frame;
    });
  }
};

TEST_F(Game30Test, LevelTable) {
  struct Row {
    Setting setting;
    double tpsPause;
  };
  const Row rows[] = {
      {run(1), 900},         {run(2), 1000},         {run(3), 700},        {run(4), 600},
      {run(5), 500},         {run(6), 400},          {run(7), 400 / 1.07}, {run(50), 400 / 1.5},
      {run(99), 400 / 1.99}, {training(2, 6), 1000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode);
    auto game = make<game30>(30, row.setting);
    ASSERT_TRUE(game);
    tick();
    EXPECT_DOUBLE_EQ(game->tpsPause, row.tpsPause);
    EXPECT_TRUE(game->tabCard.empty());
    EXPECT_EQ(game->idxCard, 0);
    EXPECT_TRUE(game30::model(*game->c1));
    EXPECT_FALSE(game30::model(*game->c2));
    game->removeFromParent();
  }
}

TEST_F(Game30Test, PlayStartsWithAShuffledStreamAFaceUpModelAndTheFirstTurn) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    start(run(1), seed);
    std::vector<int> sorted = g->tabCard;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(dynamic_cast<FlipCard*>(&model()));
    ASSERT_TRUE(dynamic_cast<FlipCard*>(&stream()));
    EXPECT_EQ(model().currentFrame(), flipcard::kShown);
    EXPECT_FALSE(model().isPlaying());
    EXPECT_TRUE(flipcard::img(model()).visible);
    EXPECT_EQ(stream().currentFrame(), 2);
    EXPECT_TRUE(stream().isPlaying());
    EXPECT_EQ(flipcard::picture(stream()), g->tabCard[0]);
    EXPECT_EQ(g->idxCard, 1);
    EXPECT_TRUE(stream().useHandCursor);
    EXPECT_EQ(audio.count("flip"), 1);
    g->removeFromParent();
    audio.sounds.clear();
  }
}

// One turn: up in 10 ticks, face up until the clock is past tpsPause, back in 12 more,
// then the next picture of the stream.
TEST_F(Game30Test, EachTurnStaysFaceUpForTheLevelsPause) {
  struct Row {
    Setting setting;
    int faceUpTicks;  // first tick whose clock is past tpsPause
  };
  const Row rows[] = {
      {run(1), 28},  // 900 ms is 27 ticks exactly
      {run(2), 31},
      {run(6), 13},
      {run(99), 7},  // 201 ms
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level));
    uint64_t seed = 1;
    // A stream whose model does not come first, so the first turn runs to its end.
    for (;; ++seed) {
      start(row.setting, seed);
      if (modelPos() > 0) break;
      g->removeFromParent();
    }
    long flips = audio.count("flip");
    tick(10);
    EXPECT_EQ(stream().currentFrame(), flipcard::kFaceUp);
    EXPECT_FALSE(stream().isPlaying());
    tick(row.faceUpTicks - 1);
    EXPECT_EQ(stream().currentFrame(), flipcard::kFaceUp);
    tick();
    EXPECT_EQ(stream().currentFrame(), flipcard::kHideFrame);
    EXPECT_TRUE(stream().isPlaying());
    tick(12);
    EXPECT_EQ(stream().currentFrame(), 2);
    EXPECT_EQ(flipcard::picture(stream()), g->tabCard[1]);
    EXPECT_EQ(g->idxCard, 2);
    EXPECT_EQ(audio.count("flip"), flips + 1);
    EXPECT_FALSE(g->finished());
    g->removeFromParent();
    audio.sounds.clear();
  }
}

// Doing nothing loses exactly when the model's turn ends, however far down the stream it
// is; the first turn never counts as the model's before it has begun, even when the
// stream card starts on the model's picture.
TEST_F(Game30Test, LettingTheModelGoByLosesAtTheEndOfItsTurn) {
  bool first = false, last = false, startsOnModel = false;
  for (uint64_t seed = 1; seed <= 40 && !(first && last && startsOnModel); ++seed) {
    SCOPED_TRACE(seed);
    start(run(4), seed);
    int pos = modelPos();
    first |= pos == 0;
    last |= pos == 7;
    startsOnModel |= modelPicture() == 1;  // img's first state, before any turn
    toModelTurn(flipcard::kTurnedBack - 1);
    EXPECT_FALSE(g->finished());
    EXPECT_EQ(audio.count("flip"), pos + 1);
    tick();
    EXPECT_TRUE(g->finished());
    EXPECT_EQ(stream().currentFrame(), flipcard::kTurnedBack);
    EXPECT_FALSE(stream().isPlaying());
    EXPECT_FALSE(stream().useHandCursor);
    tick(21);
    EXPECT_EQ(g->currentLabel(), "lose");
    EXPECT_EQ(host->score, 0);
    EXPECT_EQ(audio.count("flip"), pos + 1);
    g->removeFromParent();
    audio.sounds.clear();
  }
  EXPECT_TRUE(first && last && startsOnModel) << "the seeds no longer cover every case";
}

// A press counts on the picture of the current turn at any moment of it: turning up (the
// face not shown yet), face up, or turning back.
TEST_F(Game30Test, PressingTheModelsPictureWinsAtAnyMomentOfItsTurn) {
  struct Row {
    int frame;
    const char* when;
  };
  const Row rows[] = {{3, "turning up"}, {12, "face up"}, {20, "turning back"}, {24, "last frame"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.when);
    start(run(1), 5);
    toModelTurn(row.frame);
    long flips = audio.count("flip");
    pressStream();
    EXPECT_TRUE(g->finished());
    EXPECT_FALSE(g->game_play);
    EXPECT_EQ(audio.count("flip"), flips + 1);
    EXPECT_EQ(audio.count("flipwin"), 1);
    EXPECT_EQ(stream().currentFrame(), row.frame);
    EXPECT_FALSE(stream().isPlaying());
    // The model lands on the stream card in 0.5 s.
    tick(15);
    EXPECT_NEAR(model().x, stream().x, 1e-9);
    EXPECT_NEAR(model().y, stream().y, 1e-9);
    EXPECT_NEAR(model().scaleX, stream().scaleX, 1e-9);
    EXPECT_NEAR(model().scaleY, stream().scaleY, 1e-9);
    EXPECT_GT(g->childIndex(&model()), g->childIndex(&stream())) << "the model lands on top";
    tick(6);
    EXPECT_EQ(g->currentLabel(), "ok");
    g->removeFromParent();
    audio.sounds.clear();
  }
}

TEST_F(Game30Test, AWinScores150APointPerLevelWhateverTheTime) {
  struct Row {
    Setting setting;
    double points;
  };
  const Row rows[] = {
      {run(1), 150},
      {run(3), 450},
      {training(4, 1), 600},
      {run(12), 1800},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.setting.level) + ", " + row.setting.Mode);
    // An early and a late press, by the model's place in the stream.
    std::vector<int> places;
    for (uint64_t seed : {2u, 9u}) {
      start(row.setting, seed);
      places.push_back(modelPos());
      toModelTurn(8);
      pressStream();
      tick(21);
      EXPECT_EQ(g->currentLabel(), "ok");
      EXPECT_EQ(host->level_score, row.points);
      EXPECT_EQ(host->score, row.points);
      g->removeFromParent();
    }
    EXPECT_NE(places[0], places[1]);
  }
}

TEST_F(Game30Test, PressingAnotherPictureLosesAtOnceWithNoSecondTry) {
  for (int frame : {3, 12, 20}) {
    SCOPED_TRACE(frame);
    start(run(2), 3);
    double home = model().x;
    ASSERT_NE(g->tabCard[0], modelPicture());
    tickUntil([&] { return stream().currentFrame() == frame; });
    pressStream();
    EXPECT_TRUE(g->finished());
    EXPECT_EQ(audio.count("flip"), 2);
    EXPECT_EQ(audio.count("flipwin"), 0);
    EXPECT_FALSE(stream().isPlaying());
    EXPECT_FALSE(stream().useHandCursor);
    pressStream();  // no second try
    EXPECT_EQ(audio.count("flip"), 2);
    tick(20);
    EXPECT_EQ(g->currentLabel(), "lose");
    EXPECT_EQ(host->score, 0);
    EXPECT_EQ(model().x, home);  // the model stays in its frame
    g->removeFromParent();
    audio.sounds.clear();
  }
}

// A press while the card waits face up ends its watch: the card stays up under the model
// instead of turning back and ending its turn after the result.
TEST_F(Game30Test, APressWhileFaceUpEndsTheWatch) {
  for (bool right : {true, false}) {
    SCOPED_TRACE(right ? "right picture" : "wrong picture");
    start(run(2), 7);
    if (right) {
      toModelTurn(flipcard::kFaceUp);
    } else {
      ASSERT_NE(g->tabCard[0], modelPicture());
      tickUntil([&] { return stream().currentFrame() == flipcard::kFaceUp; });
    }
    tick();
    ASSERT_TRUE(g->hasTickHandler("watch"));
    pressStream();
    EXPECT_FALSE(g->hasTickHandler("watch"));
    tick(90);  // well past the 1000 ms pause
    EXPECT_EQ(stream().currentFrame(), flipcard::kFaceUp);
    EXPECT_FALSE(stream().isPlaying());
    EXPECT_EQ(g->currentLabel(), right ? "ok" : "lose");
    EXPECT_EQ(audio.count("flipwin"), right ? 1 : 0);
    g->removeFromParent();
    audio.sounds.clear();
  }
}

// The game takes no account of the pause: the stream turns on and a press counts.
TEST_F(Game30Test, PauseStopsNeitherTheStreamNorThePresses) {
  start(run(5), 4);
  host->Game.paused = true;
  toModelTurn(flipcard::kFaceUp);
  EXPECT_EQ(audio.count("flip"), modelPos() + 1);
  pressStream();
  EXPECT_TRUE(g->finished());
  EXPECT_EQ(audio.count("flipwin"), 1);
  tick(21);
  EXPECT_EQ(g->currentLabel(), "ok");
  EXPECT_EQ(host->score, 750);
}

TEST_F(Game30Test, PressesBeforePlayAndOnTheModelDoNothing) {
  stage->random().reseed(1);
  g = make<game30>(30, run(1));
  ASSERT_TRUE(g);
  tick(3);
  pressStream();  // the ready animation is still on
  EXPECT_EQ(audio.count("flip"), 0);
  waitForPlay(*g);
  input(InputEvent::Down, model().x, model().y);
  input(InputEvent::Up, model().x, model().y);
  tick();
  EXPECT_FALSE(g->finished());
  EXPECT_EQ(audio.count("flip"), 1);
}

}  // namespace
}  // namespace oz::games
