#pragma once
// MainStage: the root object of the app. It shows one screen at a time (its frames,
// by label), holds the whole run state in public fields and offers the services that
// the micro-games and the host's clips call.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/eventlog.h"
#include "engine/platform.h"
#include "engine/stage.h"
#include "engine/text.h"
#include "engine/timer.h"
#include "engine/tween.h"
#include "engine/view.h"
#include "host/audio.h"
#include "platform/file_store.h"
#include "platform/secret_store.h"

namespace oz::host {

class GameContainer;
class LocalSave;
class MicroGame;
class OnlineServices;
class Screen;
class Transition;

// What the host needs from its surroundings; the app and the tests fill it in.
struct HostConfig {
  std::string serverUrl;             // theURL; empty: offline play, no request at all
  std::string platformText = "WEB";  // the runtime's platform-and-version text
  std::string appId;                 // Facebook application id setting
  std::string assetDir;              // assets/ (art, sounds, music, videos, fonts)
  int trainGame = 0;                 // --train N[:L]: start in training on micro-game N
  int trainLevel = 1;
  // No one can press the help panel's pass button (a headless run without recorded
  // input): micro-games start without their help panel.
  bool noTutorial = false;
  HttpClient* http = nullptr;    // null: every request fails as a network error
  AudioDevice* audio = nullptr;  // null: silent
  VideoPlayer* video = nullptr;  // null: no video can be played
  std::string language;          // the language to start in ("": "fr")
  KeyValueStore* store = nullptr;  // the local save's record; null: kept in memory only
  SecretStore* secrets = nullptr;  // the remembered password; null: not remembered
};

struct PlayerRecord {
  std::string language = "fr";
};
struct GameRecord {
  bool paused = false;
};
struct UserFB {
  std::string id, nom, gender, bio, pictureURL;
};
// Per micro-game: its number, the level of its best result and its best points.
struct SaveGameRecord {
  int game = 0;
  int level = 0;
  double best = 0;
};

// The button behaviour object (`Bouton`); the interface toolkit provides the real one.
class ButtonBehaviour {
 public:
  using Action = std::function<void(View& clip, Event* click)>;
  virtual ~ButtonBehaviour() = default;
  // `key` names the action: one action per key on a clip (a later one replaces it);
  // actions of other keys run beside it. The empty key is the clip's own action.
  virtual void setButton(const ViewPtr& clip, Action action, std::string key = {}) = 0;
  virtual void setButtonNoRoll(const ViewPtr& clip, Action action, std::string key = {}) = 0;
  virtual void unsetButton(const ViewPtr& clip) = 0;
  virtual void setRollOut(const ViewPtr& clip, Action over, Action out, std::string key = {}) = 0;
  virtual void removeRollEvent(const ViewPtr& clip, std::string_view key = {}) = 0;
};

// Screen positions of MainStage's timeline.
namespace screen {
constexpr int kLoading = 1, kConnection = 2, kFonctions = 3, kLangue = 4, kPseudo = 5, kIntro = 6,
              kSelect = 7, kGame = 8, kPub2 = 9, kGameover = 11, kFinish = 12, kHigh = 13,
              kCredits = 14, kResetHS = 15, kCount = 16;
}

class MainStage : public View {
 public:
  explicit MainStage(HostConfig config);
  // Makes the button behaviour object; the interface toolkit installs its own.
  static std::function<std::unique_ptr<ButtonBehaviour>(MainStage&)> buttonFactory;
  // Makes the online services; the online library installs its own.
  static std::function<std::unique_ptr<OnlineServices>(MainStage&)> onlineFactory;
  ~MainStage() override;
  static std::shared_ptr<MainStage> create(HostConfig config);
  // The MainStage of the running app (the last one created and still alive).
  static MainStage* instance();

  // Builds the screens and starts the app on its loading screen. Call once, after the
  // MainStage has been added to the stage.
  void start();

  // ---- Shared run state ----
  std::string OS;
  std::string theURL;
  std::string version;
  bool onlineMode = true;
  bool FBmode = false;
  bool facebook_actif = false;
  bool firstPub = false;
  UserFB userFB;
  std::vector<UserFB> friendsFB;
  std::string APP_ID;
  std::map<std::string, std::vector<std::string>> tabLangueHelp;
  PlayerRecord Player;
  GameRecord Game;
  std::string Mode = "game";
  int level = 1;
  int levelTrain = 1;
  double score = 0;
  double level_score = 0;
  int life = 3;
  int gameWin = 0;
  int GameTyp = 0;
  int GameTotal = 50;
  int GameTotal2 = 50;
  std::vector<int> nbGame;
  std::vector<int> tabGame;
  int indiceGame = 0;
  double timeFinish = 700;
  std::shared_ptr<GameContainer> clipGames;  // the micro-game container of the game screen
  double scoreTotal = 0;
  std::vector<SaveGameRecord> tabSaveGame;
  std::string nameSave = "ozzelFiesta36";
  std::string lePseudo;
  std::string lePassword;
  std::string myGUID;
  bool dispTuto = true;
  bool firstPlay = true;
  std::string URLLoadObj;
  bool interlife = false;
  bool noConnexion = false;
  double gameTime = 0;
  double bonus = 0;  // the finish bonus
  std::unique_ptr<ButtonBehaviour> Bouton;
  ViewPtr popupAlert;
  ViewPtr selected_item;
  int menuIndex2 = 0;
  bool sfxOn = true, musicOn = true;
  double maxVolSfx = 0.3, maxVolMusic = 0.15;
  std::string HS_mode = "global";

  // ---- Host services ----
  void playSfx(const std::string& name);
  void creatPoints(View& container, double x, double y, double points);
  void AddTween(const ViewPtr& target, TweenParams params);
  void hideInfos(bool visible);
  void affiche_infos();
  // `source`: the clicked pass button, or any object two levels below a micro-game.
  void fReady(View* source);
  double saveScore();
  void loseLife();
  void checkGameOver();
  void changeGame(bool lifeWon);
  void transitTo(const std::string& label, const ViewPtr& target);
  // Music and sound effects.
  void playMusic(const std::string& file) { audio_.playMusic(file); }
  void musicSetVolume() { audio_.musicSetVolume(); }
  void sfxSetVolume() { audio_.sfxSetVolume(); }
  void setMusicOn() { audio_.setMusicOn(); }
  void setMusicOff() { audio_.setMusicOff(); }
  void setSfxOn() { audio_.setSfxOn(); }
  void setSfxOff() { audio_.setSfxOff(); }
  void setButtonSounds(View& screen) { audio_.setButtonSounds(screen); }
  Audio& audio() { return audio_; }

  // ---- Runs ----
  void newGame();   // a run from the menu: tutorial popup, resume question, new run
  void newGame3();  // a new run from the menu
  void replay();    // a new run at once (the end screens' replay buttons)
  void loadCurrentGame();  // resumes the saved run
  void initTab();
  void chooseGame();
  void returnGame();  // the advert break's play button: back to the game screen
  void startRun() { newGame3(); }
  void startTraining(int game, int trainLevel);
  // The end of a run, on the finish (`finished`) or the game-over screen: bonus, record,
  // run time, saved run deleted, score report. Returns the record to show.
  double endRun(bool finished);
  // The score report (service 1); does something only for a new record.
  void sendSave(int lives, int levelPass);

  // ---- Popups (one at a time, `popupAlert`) ----
  void displayPopupFirst(std::function<void()> yes);
  void displayPopupAlert(std::function<void()> yes, std::function<void()> no);
  // Saves firstPlay, then asks before leaving the finish screen.
  void displayPopupFinish(std::function<void()> yes);
  void closePopup();
  void destroyPopupAlert() { closePopup(); }

  // ---- Moves between screens ----
  // Closes any popup and goes through the transition to the main menu.
  void backMenu();
  void gotoHighScore();
  void gotoCredits();
  // The main menu's exit animation (what of it is on the screen on show); `done` runs
  // when the rock's slide completes, at once when there is no rock.
  void startGameEffect(std::function<void()> done);
  // The Android back key.
  void onBackKey();
  // The name to show: lePseudo, or "Guest".
  std::string displayPseudo() const;
  // The screen on show is on its way out (its exit animation or the transition runs):
  // its controls do nothing any more.
  bool screenLeaving() const { return leaving_; }
  // True once after the exit animation took the rock away: the menu rock slides back in.
  bool takeRockAway() { return std::exchange(rockAway_, false); }
  Transition* transition() const { return transition_.get(); }
  OnlineServices& online() { return *online_; }

  // The local save.
  LocalSave& save() { return *save_; }

  // ---- Focus and pause ----
  void handleDeactivate();
  void handleActivate();
  void togglePause();

  // ---- Helpers ----
  bool training() const { return Mode == "training"; }
  // The micro-game on show, or null.
  MicroGame* gameOnShow() const;
  const HostConfig& config() const { return config_; }
  Stage& stage() const;
  double random();  // uniform in [0, 1) from the game's seeded generator
  double clockMs() const;
  TextField* logs() const { return logs_.get(); }
  void setLogs(const std::string& text);
  ViewPtr screenChild(std::string_view name) const;
  ViewPtr infos() const { return screenChild("infos"); }
  // Writes one event to the event log at the current tick.
  void logEvent(std::string_view ev, const LogFields& fields = {});
  // Shows the screen of that label at once; asked for the screen on show, builds it again.
  void gotoScreen(std::string_view label);
  // The label of the screen on show.
  std::string_view screenLabel() const;
  std::vector<int> availableGames() const;
  // The sign-in chain after set-up; it ends on the next screen.
  void launchInits();
  // A new button behaviour object bound to this MainStage.
  std::unique_ptr<ButtonBehaviour> makeButtons();
  // Places an object of the screen on show; it goes when another screen is entered.
  void addScreenObject(const ViewPtr& v);
  // Micro-games in the current series (the gauge counts against it).
  int seriesSize() const { return seriesSize_; }

  // Test hooks.
  void setLoadingStep(int assetsPerTick) { assetsPerTick_ = assetsPerTick; }
  int loadingStep() const { return assetsPerTick_; }
  bool loadingDone() const { return loadingDone_; }
  void setLoadingDone(bool done) { loadingDone_ = done; }

 private:
  void buildScreens();
  void enterScreen(int frame);

  HostConfig config_;
  Audio audio_{*this};
  TextFieldPtr logs_;
  int assetsPerTick_ = 2;
  bool loadingDone_ = false;
  int seriesSize_ = 0;
  std::unique_ptr<KeyValueStore> ownStore_;    // when the app gives none
  std::unique_ptr<SecretStore> ownSecrets_;
  std::unique_ptr<LocalSave> save_;
  std::vector<WeakView> screenObjects_;
  std::vector<std::unique_ptr<Screen>> screens_;  // by frame
  std::shared_ptr<Transition> transition_;
  std::unique_ptr<OnlineServices> online_;
  bool leaving_ = false;
  bool rockAway_ = false;
  MainStage* previous_ = nullptr;
};

}  // namespace oz::host
