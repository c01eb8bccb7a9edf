#pragma once
// The one object that holds every field of the game and owns the screens' entry routines and the
// handlers of the controls placed directly on the screens. Its routines are defined in the folder
// of the subsystem they belong to.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ads/ad_schedule.h"
#include "data/character_content.h"
#include "options/soundboard_table.h"
#include "platform/platform.h"
#include "shell/one_based.h"
#include "shell/sound_catalogue.h"
#include "stage/stage.h"

namespace game {

class GameState;
using Int = std::int64_t;
using platform::Handle;

inline constexpr int kSlots = 400;
inline constexpr int kRarities = 6;
inline constexpr Int kCountCap = 100000;
// Each pull total stops here, so the six together still fit the statistics panel's sum.
inline constexpr Int kPullTotalCap = INT64_MAX / kRarities;

// What the game is given at start besides the artwork.
struct GameContent {
  std::vector<data::CharacterContent> characters;
  std::vector<SoundEntry> sounds;
  SoundboardTable soundboard = SoundboardTable(kVoicePersons);
};

// One key of the save record and the field it mirrors.
struct SaveSlot {
  std::string key;
  Int* integer = nullptr;
  std::string* text = nullptr;
  platform::Value* raw = nullptr;  // saveslot1: copied through as it is
  Int min = INT64_MIN;
  Int max = INT64_MAX;
};

// Told of what happens in the game, for the trace.
class GameObserver {
 public:
  virtual ~GameObserver() = default;
  virtual void drawn(const GameState& game) = 0;
  virtual void screenEntered(std::string_view label, Int mapx) = 0;
};

// Receives every field by name, for the state trace.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void integer(std::string_view name, Int value) = 0;
  virtual void number(std::string_view name, double value) = 0;
  virtual void text(std::string_view name, std::string_view value) = 0;
  virtual void value(std::string_view name, const platform::Value& value) = 0;
  virtual void integers(std::string_view name, const Int* values, std::size_t count) = 0;
  virtual void texts(std::string_view name, const std::string* values, std::size_t count) = 0;
};

class GameState {
 public:
  GameState(stage::Stage& stage, platform::Services services, GameContent content);
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

  // Registers the behaviour of the clip classes on the stage; before the stage starts.
  void registerClipClasses();
  // Runs the entry routine of the screen the stage has just moved to.
  void enterScreen(std::string_view label);
  void visitFields(FieldVisitor& visitor) const;
  void setObserver(GameObserver* observer) { observer_ = observer; }
  const std::vector<SaveSlot>& saveSlots() const { return saveSlots_; }

  // Screens and flow.
  void enterBoot();
  void enterLoadData();
  void enterHome();
  void enterCollection();
  void enterOptions();
  void enterSoundboard();
  void requestScreen(std::string_view label) { stage_.requestScreen(label); }
  void openingx();
  void openna();
  void gachabta();
  void collectionbtx();
  void optionsbtx();
  void tappinz(stage::Event& e);
  void handleDeactivate();
  void handleActivate();
  void handleKeyDown(stage::Event& e);
  void handleKeyUp(stage::Event& e);
  void openingFinished() { godo = 2; }

  // Sound playback and the music rules.
  void createSounds();
  void playClick();
  void restartMusic(std::string_view track);
  void stopMusic();
  void stopAll();
  void playEffect(std::string_view id);
  void playVoice(std::string_view id);
  void stopVoice();
  void musicOnEntry(bool setsMusicplayBack);
  void musicOnFocusReturn();

  // Character catalogue.
  void writeCataloguePlaceholders();
  void rebuildCatalogue();

  // Save record.
  void savex();
  std::string generateRandomString(int length);
  void markAccountOnHome();
  void markRecordReset();

  // Summon.
  void gachabtx();
  void gacha();
  void rndvoiceplay();
  void pullsbtx();
  void ratesbtx();
  void drawSummon();
  void setPoolSizes();
  void setVoiceCounts();

  // Options and soundboard.
  void showSwitch(std::string_view textField, std::string_view indicator, Int setting);
  void bgmbtx();
  void sfxbtx();
  void voicesbtx();
  void creditsbtx();
  void resetbtz();
  void exitbtz();
  void yesbtz();
  void yesbtzz();
  void soundboardbtx();
  void updatevoice();
  void voicego();
  // The clip on `button` (1..21) of the page of `person` (1..9); empty when the button has none.
  std::string_view soundboardClip(Int person, Int button) const;
  void rightbtx();
  void leftbtx();
  void spambtx();
  void showSpam();
  void exitbtx();
  template <Int Button>
  void voicebtx() {
    playvoice = Button;
    voicego();
  }

  // Advertising.
  void setUpAds();
  void hideBanner();
  void onFailedReceiveAd();
  void loopccca();
  void countDownToInterstitial();

  // Collection. starbtx<N> is the handler starbtNx of page button N, ux<N> the handler uNx of slot N.
  void updatelook();
  template <int Page>
  void starbtx();
  template <int Slot>
  void ux();
  void opengo();
  void setPageShown(bool shown);

  // Cheat.
  void armCheat();
  void secretbt1x();
  void secretbt2x();

  // Placed elements of the current screen, by instance path from the screens' art lists; null for
  // an element that only other screens have. A path in no list, or missing from the art of a
  // screen whose list names it, is a fault of the art contract.
  stage::Clip* clip(std::string_view path) const;

  // Screen flow.
  Int mapx = 1;
  Int godo = 1;

  // Music and sound playback.
  Int musicplay = 1;
  Int playdub = 1;
  Handle myChannel, myChannel2, myChannel3;
  double myTransform = 0.5;
  double myTransform2 = 2;
  std::unordered_map<std::string, platform::SoundId> sounds;  // every sound, by id

  // Character catalogue.
  OneBased<std::string, kSlots> namex, quotex, creditsx;
  OneBased<Int, kSlots> rarex, atkx, hpx;
  OneBased<Int, kRarities> totalstars;  // pool sizes total1stars..total6stars

  // Save record and account.
  platform::Record* save1 = nullptr;
  platform::Value saveslot1;
  Int firsttime = 1;
  Int accountx = 0;
  std::string passx, friendid, secretid;
  Int autobattle = 0, favunit = 0, xp = 0, gold = 0, tutorial = 0, squad = 0, chapterselect = 0,
      difficultyselect = 0;
  OneBased<Int, 3> questscompleted;
  Int mutemusic = 1, mutesfx = 1, mutevoices = 1;
  OneBased<Int, kRarities> totalpulls;
  Int arenapick = 0, arenacoins = 0;
  OneBased<Int, 5> arena;
  OneBased<Int, 10> boss, bosshp;
  OneBased<Int, 5> tower;
  OneBased<Int, 100> unit;
  OneBased<Int, 30> o;
  OneBased<Int, kSlots> c;

  // Summon sequence.
  Int gachapart = 1;
  Int gachararity = 1, gachaget = 1, gachalevel = 1;
  std::string gachaname;
  Int rnd = 0, rndvoice = 1;
  OneBased<Int, kRarities> voices;

  // Collection.
  // secrets is a position in the cheat's tap order, 1..4, even before the options are first shown.
  Int unitpage = 1, addnum = 0, btpick = 0, unitpick = 0, secrets = 1;

  // Options and soundboard.
  // playvoice 0 is no button pressed yet.
  Int unlocksound = 1, voiceperson = 1, playvoice = 0, spamon = 1;

  // Advertising.
  Int app = 1, showad = kRevealsBeforeFirstInterstitial, adloadtimer = 0;

 private:
  void setNewAccountDefaults();
  void loadStoredAccount();
  bool recordHoldsProgress() const;  // any of the record's keys but saveslot1 has a value
  void closePanels();
  void showSummonControls(bool ready);
  bool drawRunning() const { return gachapart == 2 || gachapart == 3 || gachapart == 5; }
  platform::SoundId soundOf(std::string_view id) const;
  void secretTap(Int button);

  stage::Stage& stage_;
  platform::Services sv_;
  GameContent content_;
  std::vector<SaveSlot> saveSlots_;
  GameObserver* observer_ = nullptr;
};

}  // namespace game
