/*
 * Drives the soundboard screen through button clicks and reads the outcome from the recorded
 * sounds, the clips on stage and the game's fields. toSoundboard brings a game from home to the
 * screen. A call of plays returns the sounds started since the last one, so a bare call throws
 * away what came before. The handle in myChannel3 is that of the latest voice clip, and the
 * cutting tests keep copies of it to see which clips still sound. Two tests work without the
 * screen, on the clip table and on the list parser.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "data/rarity_ranges.h"
#include "harness.h"
#include "options/soundboard_table.h"
#include "summon/voice_lines.h"

using gametest::Game;

namespace {

// From home: every content character owned, the options, and the soundboard button.
void toSoundboard(Game& g) {
  for (const game::RarityRange& range : game::kRarityRanges)
    for (int id = range.first; id < range.first + range.poolSize; ++id) g.game.c[id] = 1;
  g.click("bottombar.optionsbt");
  g.click("soundboardbt");
  // A failed ASSERT leaves this helper but not the calling test, which goes on.
  ASSERT_EQ(g.stage.screenLabel(), "soundboard");
}

int pageShown(Game& g) {
  return g.stage.find("voicepage")->currentFrame();
}
// The frame is looked up by the person's label, so the tests do not depend on frame numbers.
int pageOf(Game& g, std::string_view person) {
  const stage::Clip* page = g.stage.find("voicepage");
  return page->symbol()->labels.at(std::string(person));
}

}  // namespace

TEST(Soundboard, EntryIsSilentWithMusicOnAndHomeBringsTheMenuTrackBack) {
  for (const game::Int music : {1, 2}) {
    Game g;
    g.toHome();
    g.game.mutemusic = music;
    // The setting is written straight into the field, so the track is stopped by hand to match it.
    if (music == 2) g.game.stopMusic();
    g.plays();
    toSoundboard(g);
    EXPECT_EQ(g.plays(), (std::vector<std::string>{"sfx:clicksfx", "sfx:clicksfx"}))
        << "music " << music;
    EXPECT_FALSE(g.audio.isPlaying(g.game.myChannel));
    EXPECT_EQ(g.game.musicplay, 2);
    EXPECT_EQ(g.game.mapx, 6);
    g.click("exitbt");
    EXPECT_EQ(g.stage.screenLabel(), "home");
    // With music on (1) the exit starts the menu track again; with music off (2) just the click is
    // heard.
    const std::vector<std::string> back =
        music == 1 ? std::vector<std::string>{"sfx:clicksfx", "music:menux"}
                   : std::vector<std::string>{"sfx:clicksfx"};
    EXPECT_EQ(g.plays(), back) << "music " << music;
  }
}

TEST(Soundboard, EveryVisitStartsOnTheFirstPageWithSpamOff) {
  Game g;
  g.toHome();
  EXPECT_EQ(g.game.playvoice, 0) << "no button is pressed before the first visit";
  toSoundboard(g);
  auto expectFreshPage = [&](const char* when) {
    EXPECT_EQ(g.game.voiceperson, 1) << when;
    EXPECT_EQ(g.game.playvoice, 0) << when;
    EXPECT_EQ(g.game.spamon, 1) << when;
    EXPECT_EQ(g.stage.find("spamx")->text(), "Spam: OFF") << when;
    EXPECT_EQ(g.stage.find("spamxx")->currentFrame(), 1) << when;
    EXPECT_EQ(pageShown(g), pageOf(g, "fenk")) << when;
  };
  expectFreshPage("first visit");
  // Changes the page, the spam switch and the last button, so the second visit can pass only if
  // each of them is reset.
  g.click("rightbt");
  g.click("spambt");
  EXPECT_EQ(g.stage.find("spamx")->text(), "Spam: ON");
  EXPECT_EQ(g.stage.find("spamxx")->currentFrame(), 2);
  g.click("voicebt4");
  EXPECT_EQ(g.game.playvoice, 4);
  g.click("exitbt");
  g.click("bottombar.optionsbt");
  g.click("soundboardbt");
  expectFreshPage("second visit");
}

TEST(Soundboard, ThePagesWrapAroundBothWays) {
  Game g;
  g.toHome();
  toSoundboard(g);
  // A clip is left sounding so that the end of the test can show that turning pages does not stop
  // it. The clear below empties the record of operations, not the clip's playing state.
  g.click("voicebt21");
  const platform::Handle sounding = g.game.myChannel3;
  g.audio.clear();
  // Nine presses make the full circle from fenk back to fenk.
  const std::vector<std::string_view> right = {"pelk", "tesk", "trom", "dovi", "gusk",
                                               "zubo", "lisq", "valo", "fenk"};
  for (std::size_t i = 0; i < right.size(); ++i) {
    g.click("rightbt");
    EXPECT_EQ(pageShown(g), pageOf(g, right[i])) << "right press " << i + 1;
  }
  const std::vector<std::string_view> left = {"valo", "lisq", "zubo", "gusk", "dovi",
                                              "trom", "tesk", "pelk", "fenk"};
  for (std::size_t i = 0; i < left.size(); ++i) {
    g.click("leftbt");
    EXPECT_EQ(pageShown(g), pageOf(g, left[i])) << "left press " << i + 1;
  }
  EXPECT_EQ(g.game.voiceperson, 1);
  EXPECT_EQ(g.audio.ops().size(), 0u) << "turning pages neither clicks nor stops the clip sounding";
  EXPECT_TRUE(g.audio.isPlaying(sounding));
}

// Walks every page and presses every button: each plays a clip of that page's person, 177 in all.
TEST(Soundboard, EveryButtonPlaysAClipOfItsPagesPerson) {
  Game g;
  g.toHome();
  toSoundboard(g);
  const std::vector<game::SoundEntry> sounds = gametest::shippedContent().sounds;
  std::set<std::string> played;
  g.plays();
  // Person and page move together: the board opens on person 1, and the right button at the end of
  // each turn shows the next one.
  for (int person = 1; person <= game::kVoicePersons; ++person) {
    for (int button = 1; button <= game::kSoundboardButtons; ++button) {
      g.click("voicebt" + std::to_string(button));
      const std::vector<std::string> p = g.plays();
      // The last page has 9 clips and the other eight have 21 each: 8 * 21 + 9 = 177.
      if (person == 9 && button > 9) {
        EXPECT_EQ(p, std::vector<std::string>{}) << "valo button " << button;
        continue;
      }
      ASSERT_EQ(p.size(), 1u) << person << "/" << button;
      const std::string id = p[0].substr(std::string("voice:").size());
      ASSERT_EQ(p[0].rfind("voice:", 0), 0u) << p[0];
      auto entry =
          std::find_if(sounds.begin(), sounds.end(), [&](const auto& s) { return s.id == id; });
      ASSERT_NE(entry, sounds.end()) << id;
      EXPECT_EQ(entry->kind, game::SoundKind::Voice) << id;
      EXPECT_EQ(entry->person, person) << id;
      // kVoicePages starts at index 0 while persons start at 1, so person 2 reads index 1, and the
      // ids begin with that page name.
      EXPECT_EQ(id.rfind(game::kVoicePages[std::size_t(person - 1)], 0), 0u) << id;
      played.insert(id);
    }
    g.click("rightbt");
  }
  EXPECT_EQ(played.size(), 177u) << "no clip on two buttons";
}

// The board replays the reveal lines; the one exception is lisq's "baw", heard nowhere else.
TEST(Soundboard, EveryClipButOneIsAlsoARevealLine) {
  Game g;
  std::set<std::string_view> reveal;
  for (int rarity = 1; rarity <= game::kRarities; ++rarity)
    for (std::size_t entry = 1; entry <= game::revealVoiceCount(rarity); ++entry)
      reveal.insert(game::revealVoice(rarity, game::Int(entry)));
  // Empty ids, as valo's buttons 10 to 21 give, are left out, or they would show up as clips of
  // the board alone.
  std::vector<std::string_view> boardOnly;
  for (int person = 1; person <= game::kVoicePersons; ++person)
    for (int button = 1; button <= game::kSoundboardButtons; ++button)
      if (const std::string_view id = g.game.soundboardClip(person, button); !id.empty() && !reveal.count(id))
        boardOnly.push_back(id);
  EXPECT_EQ(boardOnly, std::vector<std::string_view>{"lisqbawsfx"});
  // The irregular rows, where a slip is easiest.
  const std::tuple<int, int, std::string_view> irregular[] = {
      {1, 5, "fenk6starsfx"}, {1, 6, "fenk6star2sfx"}, {4, 1, "tromextra1sfx"}, {4, 4, "trom4starsfx"},
      {6, 7, "guskcommonsfx"}, {6, 8, "guskr3sfx"},     {8, 2, "lisq3starsfx"},  {8, 8, "lisqbawsfx"},
      {9, 9, "valo9sfx"},      {9, 10, ""},             {9, 21, ""}};
  for (const auto& [person, button, id] : irregular)
    EXPECT_EQ(g.game.soundboardClip(person, button), id) << person << "/" << button;
}

TEST(Soundboard, MalformedListsAreRejectedNamingLineAndField) {
  // Three sounds are enough for each way a clip can be wrong for fenk: an id not listed, a voice
  // of another person, and an effect.
  const std::vector<game::SoundEntry> sounds = {{"fenkyosfx", "fenkyo", game::SoundKind::Voice, 1},
                                                {"pelkreesfx", "pelkree", game::SoundKind::Voice, 2},
                                                {"clicksfx", "clickxx", game::SoundKind::Effect, 0}};
  const std::string header = "person\tbutton\tclip\tcaption\n";
  const std::pair<std::string, std::string> cases[] = {
      {"person\tbutton\tclip\n", "x.tsv:1: the header"},
      {header, "x.tsv:1: no buttons listed"},
      {header + "fenk\t1\tfenkyosfx\n", "x.tsv:2: expected 4 columns, found 3"},
      {header + "fenkk\t1\tfenkyosfx\tYo\n", "x.tsv:2: field \"person\": \"fenkk\""},
      {header + "fenk\t22\tfenkyosfx\tYo\n", "x.tsv:2: field \"button\": \"22\" is not a number 1..21"},
      {header + "fenk\t0\tfenkyosfx\tYo\n", "x.tsv:2: field \"button\""},
      {header + "fenk\t2x\tfenkyosfx\tYo\n", "x.tsv:2: field \"button\""},
      {header + "fenk\t1\tfenkyosfx\tYo\nfenk\t1\tfenkyosfx\tYo\n", "x.tsv:3: field \"button\": fenk button 1 appears twice"},
      {header + "fenk\t1\tfenkyoosfx\tYo\n", "x.tsv:2: field \"clip\": \"fenkyoosfx\" is not a voice of fenk"},
      {header + "fenk\t1\tpelkreesfx\tRee\n", "x.tsv:2: field \"clip\": \"pelkreesfx\" is not a voice of fenk"},
      {header + "fenk\t1\tclicksfx\tClick\n", "x.tsv:2: field \"clip\": \"clicksfx\""},
      {header + "fenk\t1\tfenkyosfx\t\n", "x.tsv:2: field \"caption\": empty"},
      // A quoted field is cut short and shows control characters as \xNN.
      {header + "fenk\t1\tcccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc\tYo\n", "x.tsv:2: field \"clip\": \"cccccccccccccccccccccccccccccccccccccccc...\" is not a voice of fenk"},
      {header + "fe\x1b[2Jnk\t1\tfenkyosfx\tYo\n", "x.tsv:2: field \"person\": \"fe\\x1B[2Jnk\" is not one of"},
  };
  for (const auto& [text, message] : cases) {
    const game::SoundboardResult r = game::parseSoundboard(text, "x.tsv", sounds);
    // rfind from position 0 matches at the start alone, so the error has to begin with the file
    // and line.
    EXPECT_EQ(r.error.rfind(message, 0), 0u) << r.error << "\n  expected: " << message;
  }
  // Rows may come out of person order, end in a carriage return and have blank lines between them.
  // Persons and buttons are stored from 0: pelk button 21 lands in clips[1][20].
  const game::SoundboardResult ok =
      game::parseSoundboard(header + "pelk\t21\tpelkreesfx\tRee\r\n\nfenk\t3\tfenkyosfx\tYo\n", "x.tsv", sounds);
  EXPECT_EQ(ok.error, "");
  EXPECT_EQ(ok.clips[1][20], "pelkreesfx");
  EXPECT_EQ(ok.clips[0][2], "fenkyosfx");
  EXPECT_EQ(ok.clips[0][0], "");
}

TEST(Soundboard, WithSpamOffAPressCutsTheClipSounding) {
  Game g;
  g.toHome();
  toSoundboard(g);
  g.click("voicebt1");
  // A new start gets a new handle, even for the same clip, so the old one can be asked whether its
  // sound was cut.
  const platform::Handle first = g.game.myChannel3;
  g.click("voicebt1");
  EXPECT_FALSE(g.audio.isPlaying(first)) << "its own clip starts again from the beginning";
  const platform::Handle again = g.game.myChannel3;
  EXPECT_TRUE(g.audio.isPlaying(again));
  EXPECT_NE(again, first);
  g.click("voicebt2");
  EXPECT_FALSE(g.audio.isPlaying(again));
  EXPECT_TRUE(g.audio.isPlaying(g.game.myChannel3));
  const auto& ops = g.audio.ops();
  // The volume is set after the clip starts, which makes it the last operation on record.
  EXPECT_EQ(ops.back().kind, platform::SoundOp::Kind::Volume);
  EXPECT_DOUBLE_EQ(ops.back().volume, 2);

  // valo's empty buttons start nothing but still cut.
  const platform::Handle sounding = g.game.myChannel3;
  // One page left of the first is valo, where button 15 is empty.
  g.click("leftbt");
  g.plays();
  g.click("voicebt15");
  EXPECT_EQ(g.plays(), std::vector<std::string>{});
  EXPECT_FALSE(g.audio.isPlaying(sounding));
}

TEST(Soundboard, WithSpamOnClipsOverlapAndALaterStopCutsOnlyTheLatest) {
  Game g;
  g.toHome();
  toSoundboard(g);
  g.click("spambt");
  std::vector<platform::Handle> started;
  // Pressing button 1 twice shows that a clip may overlap itself. myChannel3 holds one handle at a
  // time, so the test collects them.
  for (const char* bt : {"voicebt1", "voicebt1", "voicebt7"}) {
    g.click(bt);
    started.push_back(g.game.myChannel3);
  }
  g.click("rightbt");
  g.click("voicebt3");
  started.push_back(g.game.myChannel3);
  for (const platform::Handle h : started) EXPECT_TRUE(g.audio.isPlaying(h)) << h.value;

  g.click("leftbt");
  g.click("leftbt");
  g.click("voicebt12");  // valo: nothing starts, nothing is cut
  for (const platform::Handle h : started) EXPECT_TRUE(g.audio.isPlaying(h)) << h.value;

  // Spam goes off on valo's page. The next press stops what myChannel3 holds, the clip started
  // last on pelk's page; the three before it have no handle left there and play on.
  g.click("spambt");
  g.click("voicebt2");
  EXPECT_FALSE(g.audio.isPlaying(started.back())) << "the stop reaches the latest clip";
  for (std::size_t i = 0; i + 1 < started.size(); ++i)
    EXPECT_TRUE(g.audio.isPlaying(started[i])) << i;

  // Kept because the next press with spam on overwrites myChannel3 without stopping this clip,
  // which puts it out of reach of the stop at focus loss.
  const platform::Handle valo = g.game.myChannel3;
  g.click("spambt");
  g.click("rightbt");
  g.click("voicebt5");
  g.stage.focusLost();
  EXPECT_FALSE(g.audio.isPlaying(g.game.myChannel3));
  EXPECT_TRUE(g.audio.isPlaying(valo)) << "a focus loss also cuts only the latest";
}

TEST(Soundboard, SpeaksWhateverTheVoiceAndEffectSettings) {
  Game g;
  g.toHome();
  g.click("bottombar.optionsbt");
  g.click("voicesbt");
  g.click("sfxbt");
  // Back to home first, since toSoundboard begins there.
  g.click("bottombar.gachabt");
  toSoundboard(g);
  g.plays();
  g.click("voicebt20");
  EXPECT_EQ(g.plays(), std::vector<std::string>{"voice:fenkyosfx"});
  g.click("exitbt");
  EXPECT_EQ(g.plays(), std::vector<std::string>{"music:menux"}) << "the way out's click is silent";
}

TEST(Soundboard, AClipPlaysOnAfterTheExit) {
  Game g;
  g.toHome();
  toSoundboard(g);
  g.click("voicebt9");
  const platform::Handle clip = g.game.myChannel3;
  g.click("exitbt");
  EXPECT_TRUE(g.audio.isPlaying(clip));
  // The clip outlives the screen but not a focus loss, and regaining the focus does not start it
  // again.
  g.stage.focusLost();
  g.stage.focusRegained();
  EXPECT_FALSE(g.audio.isPlaying(clip));
}
