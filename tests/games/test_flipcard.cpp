// The flip card of the card micro-games: its turn, its two calls to its holder, and what
// a holder can do to it from within those calls.
#include <string>
#include <vector>

#include "games/flipcard.h"
#include "harness.h"

namespace oz::games {
namespace {

using testing::GameTest;

// A holder that records the calls and halts face up when told to.
class Holder : public View, public FlipHolder {
 public:
  std::vector<std::string> calls;
  bool haltFaceUp = false;
  void checkPairs(View& card) override {
    calls.push_back("checkPairs " + card.name);
    if (haltFaceUp) card.stop();
  }
  void initCarte(View& card) override { calls.push_back("initCarte " + card.name); }
};

class FlipCardTest : public GameTest {
 protected:
  std::shared_ptr<Holder> holder = std::make_shared<Holder>();
  ViewPtr card;

  void SetUp() override {
    GameTest::SetUp();
    host->addChild(holder);
    card = Library::instance().create(flipcard::kClass);
    ASSERT_TRUE(card);
    card->name = "c1";
    holder->addChild(card);
    tick();
    flipcard::setPicture(*card, 5);
  }
  bool pictureShown() const { return flipcard::img(*card).visible; }
  // Ticks until the card enters `frame`; the number of ticks it took.
  int ticksTo(int frame) {
    for (int n = 1; n <= 60; ++n) {
      tick();
      if (card->currentFrame() == frame) return n;
    }
    return -1;
  }
};

TEST_F(FlipCardTest, IsTheLibraryCardWithEightPicturesAndItsTimeline) {
  EXPECT_TRUE(std::dynamic_pointer_cast<FlipCard>(card));
  EXPECT_EQ(card->totalFrames(), 25);
  EXPECT_EQ(card->frameOfLabel("hide"), 13);
  EXPECT_EQ(flipcard::img(*card).totalFrames(), 8);
  EXPECT_EQ(flipcard::picture(*card), 5);
  EXPECT_EQ(std::dynamic_pointer_cast<FlipCard>(card)->theRoot(), holder.get());
  EXPECT_EQ(card->currentFrame(), 1);
  EXPECT_FALSE(card->isPlaying());
  EXPECT_FALSE(pictureShown());
  // A view that is no card has no picture, and setting one changes nothing.
  auto plain = View::create("c9");
  flipcard::setPicture(*plain, 3);
  EXPECT_EQ(flipcard::picture(*plain), 0);
}

TEST_F(FlipCardTest, LeftToItselfMakesOneFullTurnAndHaltsFaceDown) {
  card->play();
  EXPECT_EQ(ticksTo(2), 1);
  EXPECT_TRUE(pictureShown());
  EXPECT_EQ(ticksTo(12), 10);  // 11 frames up from the first
  EXPECT_EQ(holder->calls, std::vector<std::string>{"checkPairs c1"});
  EXPECT_TRUE(card->isPlaying());  // no halt of its own
  EXPECT_EQ(ticksTo(25), 13);
  EXPECT_EQ(holder->calls, (std::vector<std::string>{"checkPairs c1", "initCarte c1"}));
  EXPECT_EQ(ticksTo(1), 1);
  EXPECT_FALSE(card->isPlaying());
  EXPECT_FALSE(pictureShown());
  tick(30);
  EXPECT_EQ(card->currentFrame(), 1);
  EXPECT_EQ(holder->calls.size(), 2u);
}

TEST_F(FlipCardTest, PutFaceUpWithoutATurnCallsNoHook) {
  card->gotoAndStop(flipcard::kShown);
  EXPECT_TRUE(pictureShown());
  tick(40);
  EXPECT_EQ(card->currentFrame(), 4);
  EXPECT_TRUE(holder->calls.empty());
}

TEST_F(FlipCardTest, PutIntoTheFirstFrameMidTurnStopsAndHidesAtOnce) {
  holder->haltFaceUp = true;
  for (int stopAt : {8, 18}) {  // turning up, turning back
    SCOPED_TRACE(stopAt);
    holder->calls.clear();
    card->play();
    if (stopAt > 12) {
      ASSERT_GT(ticksTo(12), 0);
      card->gotoAndPlay(flipcard::kHide);
    }
    ASSERT_GT(ticksTo(stopAt), 0);
    card->gotoAndStop(1);
    EXPECT_FALSE(card->isPlaying());
    EXPECT_FALSE(pictureShown());
    tick(40);
    EXPECT_EQ(card->currentFrame(), 1);
    for (const std::string& c : holder->calls) EXPECT_NE(c, "initCarte c1");
  }
}

TEST_F(FlipCardTest, HaltedFaceUpStaysTillPlayedOnThenTurnsBackOnce) {
  holder->haltFaceUp = true;
  card->play();
  ASSERT_GT(ticksTo(12), 0);
  tick(90);
  EXPECT_EQ(card->currentFrame(), 12);
  EXPECT_TRUE(pictureShown());
  card->play();
  tick(40);
  EXPECT_EQ(holder->calls, (std::vector<std::string>{"checkPairs c1", "initCarte c1"}));
  EXPECT_EQ(card->currentFrame(), 1);
  // From "hide" the turn back takes 12 ticks to its last frame.
  holder->calls.clear();
  card->gotoAndStop(flipcard::kShown);
  card->gotoAndPlay(flipcard::kHide);
  EXPECT_EQ(ticksTo(25), 12);
  EXPECT_EQ(holder->calls, std::vector<std::string>{"initCarte c1"});
}

// The card takes presses as one piece, anywhere on its face and while folded thin.
TEST_F(FlipCardTest, TakesPressesAsOnePieceAtEveryMomentOfItsTurn) {
  card->x = 300;
  card->y = 300;
  int presses = 0;
  card->addListener(EventType::MouseDown, "t", [&](Event& e) {
    if (e.target == card.get()) ++presses;
  });
  holder->haltFaceUp = false;
  card->play();
  ASSERT_GT(ticksTo(3), 0);  // folded to a sliver
  card->stop();
  input(InputEvent::Down, 300 + 50, 300 - 70);  // near a corner of the face
  input(InputEvent::Up, 300 + 50, 300 - 70);
  tick();
  EXPECT_EQ(presses, 1);
}

}  // namespace
}  // namespace oz::games
