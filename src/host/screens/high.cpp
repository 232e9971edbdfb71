// The high-score screen "high": three tables (all players, players of the player's level,
// Facebook friends), ten rows and the player's rank. The rows come from the score server;
// offline, the table holds the player's own row among the placeholder rows. A tab for
// another table passes through "resetHS", which comes straight back, so that the screen is
// built again.
#include <algorithm>
#include <memory>

#include "engine/text.h"
#include "host/format.h"
#include "host/mainstage.h"
#include "host/online.h"
#include "host/screens/screen.h"

namespace oz::host {

namespace {

// The ten placeholder rows (`classement`), all of level 1.
const std::vector<HighscoreRow>& classement() {
  static const std::vector<HighscoreRow> rows = {
      {"Bubbly", 50, 1, 0},  {"Coralie", 30, 1, 0}, {"Finnegan", 49, 1, 0}, {"Marlo", 25, 1, 1},
      {"Pearlie", 20, 1, 0}, {"Shelby", 15, 1, 0},  {"Wavelet", 45, 1, 1},  {"Kelpo", 42, 1, 0},
      {"Nautie", 36, 1, 0},  {"Squidge", 12, 1, 1}};
  return rows;
}

constexpr double kRowX = 437;

class HighScreen : public Screen {
 public:
  using Screen::Screen;

  void enter() override {
    MainStage& m = main;
    ++visit_;
    tabClass.clear();
    button("bt_menu", [this] { main.backMenu(); });
    showMessage("");
    if (auto rank = child("rank")) rank->visible = false;
    // The rows of a reply that comes while this visit lasts.
    std::weak_ptr<View> weakMain = m.weak_from_this();
    int visit = visit_;
    bool asked =
        m.onlineMode &&
        m.online().getHighscore(
            m.HS_mode, [this, weakMain, visit](std::vector<HighscoreRow> rows, double rank) {
              if (weakMain.expired() || visit != visit_ || main.currentFrame() != screen::kHigh)
                return;
              tabClass = std::move(rows);
              rankUser = rank;
              tabHighscore();
            });
    if (!asked) {
      // Offline: the player's own row among the placeholders.
      tabClass = {{m.displayPseudo(), m.scoreTotal, m.level, m.OS != "WEB" ? 1 : 0}};
      tabHighscore();
    }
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

  // The rows on show, and the player's rank from the last reply.
  std::vector<HighscoreRow> tabClass;
  double rankUser = 0;

 private:
  void switchTable(const std::string& mode) {
    if (main.HS_mode == mode) return;
    main.HS_mode = mode;
    main.gotoScreen("resetHS");
  }

  void showMessage(const std::string& text) {
    for (const char* n : {"hs_msg", "hs_icon"})
      if (auto v = child(n)) v->visible = !text.empty();
    setText("hs_msg", text);
  }

  void tabHighscore() {
    MainStage& m = main;
    for (const char* n : {"bt_global", "bt_level"})
      if (auto v = child(n)) v->visible = true;
    if (m.HS_mode == "FB" && tabClass.empty()) return;
    if (m.HS_mode == "global") {
      tabClass.insert(tabClass.end(), classement().begin(), classement().end());
    } else if (m.HS_mode == "level") {
      for (const HighscoreRow& r : classement())
        if (r.level == m.level) tabClass.push_back(r);
    }
    // Equal scores keep their order: the server's rows before the placeholders.
    std::stable_sort(
        tabClass.begin(), tabClass.end(),
        [](const HighscoreRow& a, const HighscoreRow& b) { return a.score > b.score; });
    for (size_t i = 0; i < tabClass.size() && i < 10; ++i) {
      const HighscoreRow& r = tabClass[i];
      auto row = child("l" + std::to_string(i + 1));
      if (!row) continue;
      row->gotoAndStop(!m.lePseudo.empty() && r.pseudo == m.lePseudo ? 2 : 1);
      if (auto pict = row->getChildByName("pseudo_pict"); pict && m.facebook_actif) {
        pict->scaleX = pict->scaleY = 0.65;
        if (r.pseudo == m.lePseudo) m.online().loadPlayerPicture(*pict);
      }
      setRowText(*row, "nb", std::to_string(i + 1));
      setRowText(*row, "pseudo", r.pseudo);
      setRowText(*row, "score", convertScore(r.score));
      if (auto badge = row->getChildByName("progress")) {
        badge->gotoAndStop(100);
        setRowText(*badge, "lvl", std::to_string(r.level));
        setRowText(*badge, "lvl2", std::to_string(r.level));
      }
      if (auto platef = row->getChildByName("platef")) platef->gotoAndStop(r.plateform + 1);
      tween(row, {{"x", kRowX}}, 0.7 + 0.3 * static_cast<double>(i), "easeOutBounce");
    }
    auto rank = child("rank");
    if (!rank) return;
    if (!m.onlineMode) {
      rank->visible = false;
    } else if (!m.lePseudo.empty()) {
      rank->visible = true;
      setText("rank", m.lePseudo + " rank : " + plainDecimal(rankUser));
    }
  }

  static void setRowText(View& row, const char* name, const std::string& text) {
    if (auto* t = dynamic_cast<TextField*>(row.getChildByName(name).get())) t->setText(text);
  }

  int visit_ = 0;
};

}  // namespace

std::unique_ptr<Screen> makeHighScreen(MainStage& m) {
  return std::make_unique<HighScreen>(m);
}

}  // namespace oz::host
