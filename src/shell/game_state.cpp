/*
 * Ties the stage to the game. Clips get their behaviour from a table keyed by class name, and each
 * screen change is led through a second table to the matching entry routine. Both arrive through
 * callbacks that hold a pointer to this object, so it must outlive their use by the stage. The
 * routines then reach their elements through clip(), which checks every path against the art
 * lists.
 */
#include "shell/game_state.h"

#include <array>
#include <memory>

#include "shell/art_names.h"
#include "collection/cheat.h"
#include "collection/collection_clips.h"
#include "options/options_clips.h"
#include "shell/clip_classes.h"
#include "summon/summon_clips.h"

namespace game {

std::vector<SaveSlot> buildSaveSlots(GameState& game);

namespace {

using Make = std::unique_ptr<stage::ClipBehaviour> (*)(stage::Clip&, GameState&);

// Chooses the constructor at compile time: a class that accepts the clip and the game gets both,
// and one such as FadeClip, which accepts the clip alone, gets just that.
template <class T>
std::unique_ptr<stage::ClipBehaviour> make(stage::Clip& clip, GameState& game) {
  if constexpr (std::is_constructible_v<T, stage::Clip&, GameState&>)
    return std::make_unique<T>(clip, game);
  else
    return std::make_unique<T>(clip);
}

// The rates panel opens over the summon button, whose next press must still start the draw that
// closes the panel.
std::unique_ptr<stage::ClipBehaviour> makeRatesPanel(stage::Clip& clip, GameState& game) {
  return std::make_unique<ClosablePanel>(clip, game, ClosablePanel::Presses::PassThrough);
}

// The artwork names the class of each clip with behaviour of its own.
constexpr std::array<std::pair<const char*, Make>, 10> kClipClasses{{
    {"backtransition_2", &make<ClosingTransition>},
    {"fadeouut_148", &make<FadeClip>},
    {"egg_clip", &make<EggClip>},
    {"reveal_clip", &make<RevealClip>},
    {"stats_panel", &make<StatsPanel>},
    {"rates_panel", &makeRatesPanel},
    {"shoowunit_159", &make<DetailPanel>},
    {"chhehat_169", &make<CheatDialog>},
    {"creditsgo_167", &make<ClosablePanel>},
    {"resetdata_164", &make<QuestionDialog>},
}};

struct ScreenEntry {
  std::string_view label;
  Int mapx;
  void (GameState::*enter)();
};
constexpr std::array<ScreenEntry, 5> kScreenEntries{{
    {"loaddata", 2, &GameState::enterLoadData},
    {"home", 3, &GameState::enterHome},
    {"collection", 4, &GameState::enterCollection},
    {"options", 5, &GameState::enterOptions},
    {"soundboard", 6, &GameState::enterSoundboard},
}};

}  // namespace

GameState::GameState(stage::Stage& stage, platform::Services services, GameContent content)
    : stage_(stage), sv_(services), content_(std::move(content)) {
  // Built in the constructor's body, when all fields exist, since the slots refer to fields of
  // this very object.
  saveSlots_ = buildSaveSlots(*this);
}

void GameState::registerClipClasses() {
  for (const auto& entry : kClipClasses) {
    const auto factory = entry.second;
    stage_.registerClass(entry.first, [this, factory](stage::Clip& clip) { return factory(clip, *this); });
  }
  stage_.setScreenEntry([this](std::string_view label) { enterScreen(label); });
}

// The number is set before the observer and the entry routine run, so both see the new screen. A
// label without a row does nothing here.
void GameState::enterScreen(std::string_view label) {
  for (const ScreenEntry& screen : kScreenEntries) {
    if (screen.label != label) continue;
    mapx = screen.mapx;  // each screen's number lives in this table only
    if (observer_) observer_->screenEntered(label, screen.mapx);
    (this->*screen.enter)();
  }
}

stage::Clip* GameState::clip(std::string_view path) const {
  const std::string& screen = stage_.screenLabel();
  stage::Clip* found = stage_.find(path);
  if (findArtName(screenArt(), screen, path)) {
    if (!found) stage_.artFault("screen \"" + screen + "\": no element \"" + std::string(path) + "\"");
    return found;
  }
  // Reached when the current screen's list lacks the path. A path listed elsewhere gives null
  // without a fault, even if the stage did find such an element.
  for (const ArtList& list : screenArt())
    for (const ArtName& name : list.names)
      if (name.path == path) return nullptr;  // another screen's element
  stage_.artFault("\"" + std::string(path) + "\" is in no screen's art list");
  return found;
}

}  // namespace game
