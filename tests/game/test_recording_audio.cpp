#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/recording_audio.h"

using platform::Channel;
using platform::Handle;
using platform::RecordingAudio;

TEST(RecordingAudio, RemembersOnlyWhatIsSoundingAndEachChannelKeepsItsOwnVoices) {
  RecordingAudio audio;
  const platform::SoundId music = audio.createSound("music1", "track1");
  const platform::SoundId click = audio.createSound("clicksfx", "click");
  const Handle track = audio.play(music, 0, 999, Channel::Music);
  std::vector<Handle> clicks;
  // One more than a channel holds, so exactly the first click must end.
  for (std::size_t i = 0; i < RecordingAudio::kSoundingPerChannel + 1; ++i)
    clicks.push_back(audio.play(click, 0, 1, Channel::Effect));
  EXPECT_FALSE(audio.isPlaying(clicks.front())) << "one voice too many ends the oldest";
  EXPECT_TRUE(audio.isPlaying(clicks[1]));
  EXPECT_TRUE(audio.isPlaying(track)) << "effects never end the music";

  audio.clear();
  audio.stop(clicks.front());
  audio.setVolume(clicks.front(), 0.5);
  EXPECT_TRUE(audio.ops().empty()) << "an ended playback leaves no trace";
  audio.stop(track);
  EXPECT_FALSE(audio.isPlaying(track));
  // The single entry is the stop of the track; the calls on the ended click left none.
  ASSERT_EQ(audio.ops().size(), 1u);
  EXPECT_EQ(audio.ops()[0].id, "music1");

  const Handle next = audio.play(music, 0, 1, Channel::Music);
  EXPECT_NE(next, track) << "handles are never reused";
}

TEST(RecordingAudio, ALongRunKeepsNoMoreThanItsVoicesAndOnlyTheObserverSeesTheOperations) {
  RecordingAudio audio(false);
  std::size_t seen = 0;
  audio.setObserver([&](const platform::SoundOp&) { ++seen; });
  const platform::SoundId sfx = audio.createSound("starsfx", "star");
  const platform::SoundId voice = audio.createSound("valo3sfx", "valo3");
  // Empty on the first pass, so the first stop has nothing to end and reports no operation.
  Handle line;
  for (int draw = 0; draw < 10000; ++draw) {
    audio.play(sfx, 0, 1, Channel::Effect);
    audio.stop(line);
    line = audio.play(voice, 0, 1, Channel::Voice);
  }
  EXPECT_EQ(audio.soundingCount(), RecordingAudio::kSoundingPerChannel + 1);
  EXPECT_TRUE(audio.ops().empty());
  // Two sounds created, then play, stop and play for each draw, less the first stop: 2 + 30,000 -
  // 1 = 30,001. Voices that end because a channel is full are not reported, or the number would be
  // higher.
  EXPECT_EQ(seen, 2u + 10000 * 3 - 1);
}
