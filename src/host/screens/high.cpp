// The high-score screen "high". The rows come from the online services; without them the
// table says that the game plays offline. A tab for another table passes through
// "resetHS", which comes straight back, so that the screen is built again.
#include "host/mainstage.h"
#include "host/online.h"
#include "host/screens/screen.h"

namespace oz::host {

namespace {

class HighScreen : public Screen {
 public:
  using Screen::Screen;

  void enter() override {
    MainStage& m = main;
    button("bt_menu", [this] { main.backMenu(); });
    bool rows = m.onlineMode && m.online().getHighscore(m.HS_mode);
    for (const char* n : {"hs_msg", "hs_icon"})
      if (auto v = child(n)) v->visible = !rows;
    setText("hs_msg", m.onlineMode ? "The high-score tables are not open in this version."
                                   : "You are playing offline: the tables need the score server.");
    if (auto rank = child("rank")) rank->visible = m.onlineMode && rows;
    const std::pair<const char*, const char*> tabs[] = {
        {"bt_global", "global"}, {"bt_level", "level"}, {"bt_scoreFB", "FB"}};
    for (auto& [name, mode] : tabs) {
      auto tab = child(name);
      if (!tab) continue;
      tab->alpha = m.HS_mode == mode ? 0.5 : 1;
      std::string which = mode;
      if (std::string(mode) == "FB" && !m.facebook_actif) {
        tab->visible = false;
        continue;
      }
      button(tab, [this, which] { switchTable(which); });
    }
    if (auto badge = child("bt_level.progress")) {
      badge->gotoAndStop(100);
      setText("bt_level.progress.lvl", std::to_string(m.level));
      setText("bt_level.progress.lvl2", std::to_string(m.level));
    }
    if (auto pict = child("pseudo_pict"); pict && m.facebook_actif)
      m.online().loadPlayerPicture(*pict);
  }

 private:
  void switchTable(const std::string& mode) {
    if (main.HS_mode == mode) return;
    main.HS_mode = mode;
    main.gotoScreen("resetHS");
  }
};

}  // namespace

std::unique_ptr<Screen> makeHighScreen(MainStage& m) {
  return std::make_unique<HighScreen>(m);
}

}  // namespace oz::host
