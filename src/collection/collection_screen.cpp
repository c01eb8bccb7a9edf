// The collection screen: one page of 25 slots per rarity, chosen with the six page buttons, and the
// detail panel a slot opens.

#include <string>
#include <utility>

#include "data/rarity_ranges.h"
#include "shell/art_names.h"
#include "shell/game_state.h"

namespace game {

using stage::EventType;
using stage::handler;

namespace {

constexpr int kPageSlots = 25;

// A page shows its rarity's range: slot i is the id i + offset, and only the first slots, as many as
// the rarity has characters, are shown.
Int pageOffset(Int page) { return rarityRange(int(page)).first - 1; }
int shownSlots(Int page) { return rarityRange(int(page)).poolSize; }

std::string slotName(int slot) { return "u" + std::to_string(slot); }

template <class F, std::size_t... N>
void forEachNumber(F&& f, std::index_sequence<N...>) {
  (f.template operator()<int(N) + 1>(), ...);
}

}  // namespace

template <int Page>
void GameState::starbtx() {
  playClick();
  unitpage = Page;
  updatelook();
}

template <int Slot>
void GameState::ux() {
  btpick = Slot;
  opengo();
}

void GameState::enterCollection() {
  gachapart = 1;
  playdub = 1;
  if (stage::Clip* fade = clip("fadex")) fade->gotoAndPlay(3);
  hideBanner();
  btpick = 0;
  unitpick = 0;
  addnum = 0;
  for (const char* layer : {"bgxx", "eggbottom.eggon", "eggtop"})
    if (stage::Clip* shown = clip(layer)) shown->gotoAndStop(int(unitpage));
  musicOnEntry(true);
  updatelook();
  forEachNumber(
      [this]<int Page>() {
        if (stage::Clip* bt = clip("eggbottom.starbt" + std::to_string(Page)))
          bt->on(EventType::Release, handler<&GameState::starbtx<Page>>(this));
      },
      std::make_index_sequence<kRarities>());
  forEachNumber(
      [this]<int Slot>() {
        if (stage::Clip* bt = clip(slotName(Slot) + ".bt"))
          bt->on(EventType::Release, handler<&GameState::ux<Slot>>(this));
      },
      std::make_index_sequence<kPageSlots>());
}

// Every slot is redrawn, the hidden ones too; a locked slot keeps the level text it had.
void GameState::updatelook() {
  addnum = pageOffset(unitpage);
  for (int slot = 1; slot <= kPageSlots; ++slot) {
    stage::Clip* u = clip(slotName(slot));
    if (!u) continue;
    u->setVisible(slot <= shownSlots(unitpage));
    const int id = slot + int(addnum);
    if (stage::Clip* art = clip(slotName(slot) + ".char")) art->gotoAndStop(id);
    stage::Clip* lock = clip(slotName(slot) + ".lockx");
    if (c[id] <= 0) {
      if (!lock) continue;
      lock->gotoAndStop(2);
      // The locked look draws the character's own outline in the dark.
      if (stage::Clip* shade = clip(slotName(slot) + ".lockx.shade")) shade->gotoAndStop(id);
      continue;
    }
    if (lock) lock->gotoAndStop(3);
    if (stage::Clip* level = clip(slotName(slot) + ".lvlx")) level->setText("Lv." + std::to_string(c[id]));
  }
  for (const char* layer : {"eggbottom.eggon", "eggtop", "bgxx"})
    if (stage::Clip* shown = clip(layer)) shown->gotoAndStop(int(unitpage));
}

// No ownership test: a character never drawn opens at Level 0.
void GameState::opengo() {
  playClick();
  addnum = pageOffset(unitpage);
  unitpick = btpick + addnum;
  stage::Clip* panel = clip("showunit");
  if (!panel) return;
  panel->gotoAndStop(2);
  const int id = int(unitpick);
  const int rarity = int(rarex[id]);
  auto child = [panel](std::string_view path) { return artPart(*panel, path); };
  if (stage::Clip* plate = child("charname")) plate->gotoAndStop(rarity);
  for (const char* field : {"charname.namex", "charname.namexx"})
    if (stage::Clip* name = child(field)) name->setText(namex[id]);
  if (stage::Clip* level = child("lb.lb")) level->setText("Level " + std::to_string(c[id]));
  for (const char* stars : {"rarity", "rarityx"})
    if (stage::Clip* r = child(stars)) r->gotoAndStop(rarity);
  if (stage::Clip* quote = child("quotex")) quote->setText(quotex[id]);
  if (stage::Clip* credit = child("creditsx")) credit->setText(creditsx[id]);
  if (stage::Clip* art = child("char")) art->gotoAndStop(id);
}

// The page (grid, page buttons, title) and the bottom bar give way to the detail panel.
void GameState::setPageShown(bool shown) {
  for (int slot = 1; slot <= kPageSlots; ++slot)
    if (stage::Clip* u = clip(slotName(slot))) u->setVisible(shown);
  for (const char* part : {"eggtop", "eggbottom", "showthing", "bottombar"})
    if (stage::Clip* element = clip(part)) element->setVisible(shown);
}

}  // namespace game
