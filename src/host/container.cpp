#include "host/container.h"

#include <cstdio>

#include "engine/library.h"
#include "host/mainstage.h"
#include "host/microgame.h"

namespace oz::host {

GameContainer::GameContainer(MainStage& main) : main_(main) {
  name = "clipGames";
}

std::shared_ptr<GameContainer> GameContainer::create(MainStage& main) {
  auto c = std::make_shared<GameContainer>(main);
  c->setTotalFrames(1 + static_cast<int>(std::size(kStates)));
  for (int i = 0; i < static_cast<int>(std::size(kStates)); ++i) c->addLabel(kStates[i], i + 2);
  // Every hook belongs to the container itself, so `this` lives as long as they do.
  GameContainer* self = c.get();
  c->setFrameHook(1, [self] { self->stop(); });
  c->setFrameHook(c->frameOfLabel("game1"), [self] { self->enterGame1(); });
  c->setFrameHook(c->frameOfLabel("levelup"), [self] { self->enterLevelup(); });
  c->setFrameHook(c->frameOfLabel("reset"), [self] { self->enterReset(); });
  c->addStateContent({c->frameOfLabel("lifeup"), c->frameOfLabel("lifeup"), 0, [] {
                        auto heart = Library::instance().create("coeur");
                        if (!heart) heart = View::create();
                        heart->name = "coeur";
                        heart->x = 480;
                        heart->y = 320;
                        return std::vector<ViewPtr>{heart};
                      }});
  c->setFrameHook(c->frameOfLabel("lifeup"), [self] { self->enterLifeup(); });
  c->setFrameHook(c->frameOfLabel("pub2"), [self] { self->stop(); });
  // Leaving the game screen brings the menu music back, except for the advert break.
  c->addListener(EventType::RemovedFromStage, "container.music", [self](Event&) {
    if (!self->main_.interlife) self->main_.playMusic("Sophomore_Makeout.mp3");
  });
  return c;
}

void GameContainer::removeGame() {
  if (!gameClip) return;
  gameClip->removeFromParent();
  gameClip.reset();
}

// Creates micro-game `GameTyp` by its class name.
void GameContainer::enterGame1() {
  stop();
  nom = "game" + std::to_string(main_.GameTyp);
  auto made = std::dynamic_pointer_cast<MicroGame>(Library::instance().create(nom));
  gameClip = made;
  if (!made) {
    // Only reachable by asking for one (--train): say so and offer those that exist.
    std::fprintf(stderr, "ozzel-fiesta: micro-game %d is not in this build\n", main_.GameTyp);
    main_.setLogs("unknown micro-game " + nom);
    if (main_.training()) main_.gotoScreen("select");
    return;
  }
  main_.logEvent("game-start", {{"game", main_.GameTyp}, {"level", made->lev}, {"mode", main_.Mode}});
  addChild(made);
}

void GameContainer::enterLevelup() {
  stop();
  removeGame();
  main_.gotoScreen("finish");
}

void GameContainer::enterReset() {
  stop();
  removeGame();
  main_.affiche_infos();
  gotoAndStop("game1");
}

void GameContainer::enterLifeup() {
  stop();
  removeGame();
  coeur = getChildByName("coeur");
  if (coeur) coeur->gotoAndPlay(1);
  addTickHandler("watchHeart", [this] { watchHeart(); });
}

// The heart cheers on its 15th frame; at its last the advert break follows.
void GameContainer::watchHeart() {
  if (coeur && coeur->currentFrame() == 15 && !coeur->value<bool>("yeeha")) {
    coeur->values["yeeha"] = true;
    main_.playSfx("yeeha");
  }
  if (!coeur || coeur->currentFrame() >= coeur->totalFrames()) {
    removeTickHandler("watchHeart");
    main_.affiche_infos();
    main_.interlife = true;
    gotoAndStop("pub2");
    main_.gotoScreen("pub2");
  }
}

}  // namespace oz::host
