/*
 * Holds the help texts of four languages as compile-time lists and serves them by language and
 * position. fillLanguageTables copies the lists into the tabLangueHelp of a Texts object, and
 * gameTexts keeps one such object, filled on first use. A lookup turns a game number into a
 * zero-based entry, picks the language's list or else the default language's, and ends in an empty
 * string or list when nothing fits, so callers get a usable reference in each case. The lists
 * share one order: an entry's position, not its wording, says what it is for.
 */
#include "host/texts.h"

#include <algorithm>
#include <utility>

namespace oz::host {
namespace {

using HelpList = std::array<std::string_view, kHelpTextCount>;

// Entry N - 1 is micro-game N's instruction line. French puts a blank before "!" (not in the
// line of game 16 nor in "has played"); Spanish has no opening "¡"; Chinese uses full-width
// punctuation, often none, and some of its lines say what the picture shows rather than
// translate the English (game 17 "hit the bubbles", game 36 "mind the spikes", ...).
constexpr HelpList kFrench = {
    "Déplace et attrape !",                                             // game 1
    "Tape-le !",                                                        // game 2
    "Tape vite !",                                                      // game 3
    "Tape-les !",                                                       // game 4
    "Déplace et évite !",                                               // game 5
    "Tappe dans l'ordre !",                                             // game 6
    "Nage vite !",                                                      // game 7
    "Arrête à la même taille !",                                        // game 8
    "Tape pour l'habiller !",                                           // game 9
    "Tape en haut ou en bas !",                                         // game 10
    "Tape au bon moment !",                                             // game 11
    "Tape-les dans le bon ordre !",                                     // game 12
    "Trouve le bon résultat !",                                         // game 13
    "Tire-leur dessus !",                                               // game 14
    "Saute !",                                                          // game 15
    "Tape en haut, au milieu ou en bas!",                               // game 16
    "Tape-les !",                                                       // game 17
    "Coupe !!!",                                                        // game 18
    "Coupe !!!",                                                        // game 19
    "Tape-les !",                                                       // game 20
    "Gratte !!!",                                                       // game 21
    "Trouve le bon !",                                                  // game 22
    "Trouve les paires identiques !",                                   // game 23
    "Trouve le nouveau !",                                              // game 24
    "Trouve l'intrus !",                                                // game 25
    "Relie-les !",                                                      // game 26
    "Nettoie-le !",                                                     // game 27
    "Trouve-le !",                                                      // game 28
    "Déplace-les sur lui !",                                            // game 29
    "Tape le même !",                                                   // game 30
    "Tape le même !",                                                   // game 31
    "Tire-leur dessus !",                                               // game 32
    "Trouve !",                                                         // game 33
    "Répète après lui !",                                               // game 34
    "Tape le bon !",                                                    // game 35
    "Déplace-le !",                                                     // game 36
    "Arrête le mauvais !",                                              // game 37
    "Trouve le bon résultat !",                                         // game 38
    "Tape-le !",                                                        // game 39
    "Arrête à la même taille !",                                        // game 40
    "Trouve l'enfant !",                                                // game 41
    "Mets à la bonne place !",                                          // game 42
    "Ordre croissant !",                                                // game 43
    "Attrape-les !",                                                    // game 44
    "Choisis le plus nombreux !",                                       // game 45
    "Tire-lui dessus !",                                                // game 46
    "Trouve l'intrus !",                                                // game 47
    "Pêche-les !",                                                      // game 48
    "Replace-les !",                                                    // game 49
    "Taille croissante !",                                              // game 50
    "Je viens de battre mon record à Ozzel Fiesta !!! J'ai totalisé ",  // new record, the score
                                                                        // follows
    "Tu penses pouvoir faire mieux que ça? ;)",                         // challenge
    "A joué à Ozzel Fiesta!",                                           // has played
};

// Matched to the other languages by position alone, so a line added or dropped in the middle
// shifts all that follow: without game 10's line, game 10 would show "Hit at the right time!",
// which belongs to game 11. The compiler rejects a list that is too long, but a short one compiles
// and is filled up with empty strings at its end. Change the same position in all four lists
// together.
constexpr HelpList kEnglish = {
    "Move and catch!",                                       // game 1
    "Hit him!",                                              // game 2
    "Hit fast!",                                             // game 3
    "Hit them !",                                            // game 4
    "Move and avoid!",                                       // game 5
    "Hit in order!",                                         // game 6
    "Swim fast!",                                            // game 7
    "Stop at the same size!",                                // game 8
    "Hit to dress!",                                         // game 9
    "Hit up or down!",                                       // game 10
    "Hit at the right time!",                                // game 11
    "Hit them in the correct order!",                        // game 12
    "Find the good result!",                                 // game 13
    "Shoot at them!",                                        // game 14
    "Jump!",                                                 // game 15
    "Hit up, middle or down!",                               // game 16
    "Hit them!",                                             // game 17
    "Cut!!!",                                                // game 18
    "Cut!!!",                                                // game 19
    "Hit them!",                                             // game 20
    "Scratch!!!",                                            // game 21
    "Find the good one!",                                    // game 22
    "Find pairs of similars!",                               // game 23
    "Find the new one!",                                     // game 24
    "Find the odd one out!",                                 // game 25
    "Connect them!",                                         // game 26
    "Clean him!",                                            // game 27
    "Find it!",                                              // game 28
    "Move them over him!",                                   // game 29
    "Hit the same!",                                         // game 30
    "Hit the same!",                                         // game 31
    "shoot at them!",                                        // game 32
    "Find!",                                                 // game 33
    "Repeat after him!",                                     // game 34
    "Hit the good one!",                                     // game 35
    "Move him!",                                             // game 36
    "Stop the wrong one!",                                   // game 37
    "Find the good result!",                                 // game 38
    "Hit him!",                                              // game 39
    "Stop at the same size!",                                // game 40
    "Find the child !",                                      // game 41
    "Put at the right place!",                               // game 42
    "Ascending order!",                                      // game 43
    "Catch them!",                                           // game 44
    "Choose the most numerous!",                             // game 45
    "Shoot at him!",                                         // game 46
    "Find the odd one out!",                                 // game 47
    "Fish them!",                                            // game 48
    "Replace them!",                                         // game 49
    "Ascending size!",                                       // game 50
    "I just beat my record in Ozzel Fiesta !!! I totaled ",  // new record, the score follows
    "Think you can do better than that? ;)",                 // challenge
    "Has played at Ozzel Fiesta!",                           // has played
};

// The three texts after the game lines sit at entries 50, 51 and 52: new record, challenge, has
// played. The new-record text ends in a blank, here as in the other languages, because the score
// is put right behind it; trimming the blank would glue the number to the last word. The challenge
// keeps its opening "¿", unlike the exclamations, which go without their opening sign.
constexpr HelpList kSpanish = {
    "Mueve y captura!",                                         // game 1
    "Golpéalo!",                                                // game 2
    "Golpea rápido!",                                           // game 3
    "Golpéalos!",                                               // game 4
    "Mueve y esquiva!",                                         // game 5
    "Tappe en orden!",                                          // game 6
    "Nada rápido!",                                             // game 7
    "Para en el mismo tamaño!",                                 // game 8
    "Golpea para vestirlo!",                                    // game 9
    "Golpea arriba o abajo!",                                   // game 10
    "Golpea en el momento justo!",                              // game 11
    "Golpéalos en el orden correcto!",                          // game 12
    "Encuentra el resultado correcto!",                         // game 13
    "Dispárales!",                                              // game 14
    "Salta!",                                                   // game 15
    "Golpea arriba, en medio o abajo!",                         // game 16
    "Golpéalos!",                                               // game 17
    "Cortar!!!",                                                // game 18
    "Cortar!!!",                                                // game 19
    "Golpéalos!",                                               // game 20
    "Rascacielos !!!",                                          // game 21
    "Encuentra el bueno!",                                      // game 22
    "Encuentra las parejas iguales!",                           // game 23
    "Encuentra el nuevo!",                                      // game 24
    "Encuentra al intruso!",                                    // game 25
    "Conéctalos!",                                              // game 26
    "Límpialo!",                                                // game 27
    "Encuéntralo!",                                             // game 28
    "Muévelos sobre él!",                                       // game 29
    "Golpea el mismo!",                                         // game 30
    "Golpea el mismo!",                                         // game 31
    "Dispárales!",                                              // game 32
    "Encuentra!",                                               // game 33
    "Repite después de él!",                                    // game 34
    "Golpea el bueno!",                                         // game 35
    "Muévelo!",                                                 // game 36
    "Para al equivocado!",                                      // game 37
    "Encuentra el resultado correcto!",                         // game 38
    "Golpéalo!",                                                // game 39
    "Para en el mismo tamaño!",                                 // game 40
    "Encuentra al niño!",                                       // game 41
    "Ponlos en el lugar correcto!",                             // game 42
    "Orden ascendente!",                                        // game 43
    "Atrápalos!",                                               // game 44
    "Elige el más numeroso!",                                   // game 45
    "Dispárale!",                                               // game 46
    "Encuentra al intruso!",                                    // game 47
    "Péscalos!",                                                // game 48
    "Vuelve a colocarlos!",                                     // game 49
    "Tamaño ascendente!",                                       // game 50
    "Acabo de golpear mi récord en Ozzel Fiesta !!! Me sumé ",  // new record, the score follows
    "¿Crees que puedes hacerlo mejor que eso? ;)",              // challenge
    "Ha jugado al Ozzel Fiesta!",                               // has played
};

// Its key in kLists is "cn". These are plain narrow strings, so their size counts bytes and not
// characters: in UTF-8 "快游！" is three characters but nine bytes. Code that cuts or measures a line
// must not take one byte for one character, or it can split a character in two. The new-record
// text ends in a blank here too, before the score.
constexpr HelpList kChinese = {
    "移動，接住！",                        // game 1
    "誰他！",                              // game 2
    "快打！",                              // game 3
    "打它們！",                            // game 4
    "移動，避開！",                        // game 5
    "依順序排好",                          // game 6
    "快游！",                              // game 7
    "在同樣大小時停下！",                  // game 8
    "把殼穿上",                            // game 9
    "用手打或用腳踢",                      // game 10
    "抓準時機打！",                        // game 11
    "依正確順序打它們！",                  // game 12
    "找出正確答案！",                      // game 13
    "射擊它們！",                          // game 14
    "向上跳,避免障礙！",                   // game 15
    "快速移動,避免障礙",                   // game 16
    "打泡泡",                              // game 17
    "切壽司",                              // game 18
    "切菜",                                // game 19
    "打泡泡",                              // game 20
    "刮刮看",                              // game 21
    "找出對的那個！",                      // game 22
    "找出相同的一對！",                    // game 23
    "找出新來的！",                        // game 24
    "找出不一樣的！",                      // game 25
    "把它們連起來！",                      // game 26
    "把他洗乾淨！",                        // game 27
    "找到它！",                            // game 28
    "把氣球移向魚",                        // game 29
    "打相同的！",                          // game 30
    "打相同的！",                          // game 31
    "攻擊魚兒們",                          // game 32
    "找出來！",                            // game 33
    "跟著他重複！",                        // game 34
    "找出珍珠",                            // game 35
    "小心被刺",                            // game 36
    "攔住錯的那個！",                      // game 37
    "找出正確答案！",                      // game 38
    "他在哪裡？",                          // game 39
    "在同樣大小時停下！",                  // game 40
    "顏色混合結果是…?",                    // game 41
    "放到正確的位置！",                    // game 42
    "由小到大排序！",                      // game 43
    "撈魚",                                // game 44
    "誰麼顏色最多？",                      // game 45
    "攻擊他們",                            // game 46
    "找出不一樣的！",                      // game 47
    "把魚釣起來！",                        // game 48
    "把它們放回原位！",                    // game 49
    "尺寸由小到大！",                      // game 50
    "我在OzzelFiesta創了新紀錄！分数為 ",  // new record, the score follows
    "你可以更好嗎？ ;)",                   // challenge
    "他也玩了Ozzel Fiesta！",              // has played
};

// Pairs each code with its list by pointer, so the lists themselves are not copied here. The array
// is as long as kLanguageCodes, which ties the two together: a row too many does not compile, but
// a code added there without a row here leaves a last pair with an empty code and a null pointer,
// and fillLanguageTables would follow that pointer. Add the list, the row and the code in one
// step.
constexpr std::array<std::pair<std::string_view, const HelpList*>, kLanguageCodes.size()> kLists = {
    {{"fr", &kFrench}, {"en", &kEnglish}, {"es", &kSpanish}, {"cn", &kChinese}}};

// The lookups return references, so "nothing found" needs a real string that outlives the call; a
// temporary "" would be gone before the caller could read it. One shared object serves all such
// answers.
const std::string& emptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace

// Compares whole codes, case included, so "FR" does not match "fr". It asks the list of codes and
// not the filled tables, so it can be called before any Texts object exists.
bool isLanguageCode(std::string_view code) {
  return std::find(kLanguageCodes.begin(), kLanguageCodes.end(), code) != kLanguageCodes.end();
}

// Tries the asked language, then the default one, then gives an empty list. Only a language
// without a table falls back: a table that is present but empty is returned as it is. The
// reference points into this object's map and holds until that table is cleared or the object
// goes.
const std::vector<std::string>& Texts::helpTexts(std::string_view lang) const {
  // Searches with the string_view itself, with no std::string built for the key; that relies on
  // the map comparing keys of mixed types.
  if (const auto it = tabLangueHelp.find(lang); it != tabLangueHelp.end()) return it->second;
  // An unknown code such as "de" ends up here, so the player reads the default language rather
  // than blank lines.
  if (const auto it = tabLangueHelp.find(kDefaultLanguage); it != tabLangueHelp.end()) {
    return it->second;
  }
  // Reached when even the default language has no table, as in a Texts object that was never
  // filled. Static for the same reason as the string in emptyText: the caller receives a reference
  // to it.
  static const std::vector<std::string> none;
  return none;
}

// `entry` counts from 0 and also reaches the three texts behind the game lines: helpText("en", 1)
// is "Hit him!", the line of game 2, and helpText("en", 51) is the challenge. Use instructionLine
// when a game number is at hand.
const std::string& Texts::helpText(std::string_view lang, std::size_t entry) const {
  // Bound by reference on purpose of lifetime: with a copy, the string returned from it would die
  // at the end of this function.
  const auto& list = helpTexts(lang);
  // The index is unsigned, so one upper test covers all bad values. An entry past the end gives
  // the empty string; it is not looked up again in the default language.
  return entry < list.size() ? list[entry] : emptyText();
}

// Takes the game number as the player sees it, from 1: instructionLine("fr", 15) reads entry 14,
// "Saute !". The select screen passes its card's idx here unchanged.
const std::string& Texts::instructionLine(std::string_view lang, int gameNumber) const {
  // Tested while the number is still signed, since 0 - 1 turned into size_t would be a huge index.
  // The upper limit keeps a number past the last game from reaching the new-record, challenge and
  // has-played texts, which follow the game lines in the same list.
  if (gameNumber < 1 || gameNumber > kMicroGameCount) return emptyText();
  return helpText(lang, static_cast<std::size_t>(gameNumber - 1));
}

// Rebuilds the whole table from the compiled-in lists, so whatever the object held before is lost,
// and references taken from its earlier lookups are no longer valid.
void fillLanguageTables(Texts& texts) {
  // Needed for a second fill: emplace leaves an existing key as it is, so without the clear an
  // altered list would survive.
  texts.tabLangueHelp.clear();
  for (const auto& [code, list] : kLists) {
    // Makes owning std::string copies of both the code and each line, in list order, so entry
    // numbers stay the same in the table as in the constant lists.
    texts.tabLangueHelp.emplace(std::string(code),
                                std::vector<std::string>(list->begin(), list->end()));
  }
}

// The one shared, read-only set of texts. The loading screen copies its tables into MainStage's
// own tabLangueHelp, so a change made to that copy does not show up in lookups made through here.
const Texts& gameTexts() {
  // Built at the first call and kept until the program ends, so references into it can be held.
  // The language guarantees a single initialisation even when threads arrive together. The lambda
  // fills an ordinary local object first, which lets the lasting one be const.
  static const Texts texts = [] {
    Texts t;
    fillLanguageTables(t);
    return t;
  }();
  return texts;
}

// The same lookup for callers without a Texts object, with the same fallbacks; since it reads the
// shared set, the list it returns stays valid for the rest of the run.
const std::vector<std::string>& helpTexts(std::string_view lang) {
  return gameTexts().helpTexts(lang);
}

}  // namespace oz::host
