/*
 * Checks the SDL audio player against real Ogg Vorbis files and a mixer running in real time, then
 * checks its sample arithmetic on its own with tables of numbers. The suite encodes three sine
 * tones into a temporary folder shared by its tests, and each test opens a fresh player on that
 * folder with a log that collects warnings. Tests create sounds, start playbacks and follow them
 * through the returned handles: a handle is valid even when nothing sounds, so silence is told by
 * asking whether it is playing. Two tests reopen the player and close the first one beforehand.
 */
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/vorbis_decoder.h"

namespace {

namespace fs = std::filesystem;
using platform::Channel;
using platform::Handle;

struct RecordingLog : platform::Log {
  void debug(std::string_view) override {}
  void warn(std::string_view line) override { warnings.emplace_back(line); }
  std::vector<std::string> warnings;
};

// Writes a mono 22050 Hz sine tone of `seconds` as Ogg Vorbis, so the tests need no sound tools.
void writeTone(const fs::path& path, double seconds) {
  vorbis_info info;
  vorbis_info_init(&info);
  // An ASSERT in this void helper only returns from it, so a refused encoder setup is reported as
  // a fatal failure and no file is written.
  ASSERT_EQ(vorbis_encode_init_vbr(&info, 1, 22050, 0.3f), 0);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  std::ofstream out(path, std::ios::binary);
  ogg_page page;
  auto writePages = [&](bool flush) {
    // A page-out gives a page only once enough data has gathered, while a flush forces out
    // whatever is waiting. Audio uses the first to keep pages full; the headers and the end use
    // the second.
    while ((flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) != 0) {
      out.write(reinterpret_cast<const char*>(page.header), page.header_len);
      out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
  };
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  // Vorbis in Ogg wants the audio to begin on a fresh page, so the three headers are flushed
  // before any sample is encoded.
  writePages(true);

  const long total = std::lround(seconds * 22050);
  for (long done = 0;;) {
    // A tone of 1.0 s has 22050 frames: five blocks of 4096 make 20480, a sixth holds the last
    // 1570, and the seventh pass has 0 frames, which ends the stream.
    const int frames = static_cast<int>(std::min(4096L, total - done));
    if (frames > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, frames);
      // The phase runs on from `done`, so the sine has no jump between blocks. A step of 0.06
      // radians at 22050 Hz is about 211 Hz, and the amplitude of 0.5 leaves headroom.
      for (int i = 0; i < frames; ++i) buffer[0][i] = 0.5f * std::sin((done + i) * 0.06f);
    }
    vorbis_analysis_wrote(&dsp, frames);  // zero frames marks the end
    // One write may complete several blocks or none, so blocks and then their packets are drained
    // until the encoder has no more. This also runs after the zero-frame write, which releases the
    // last packets.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        writePages(false);
      }
    }
    // The test for the end comes after the drain; leaving earlier would lose the tail of the tone.
    if (frames == 0) break;
    done += frames;
  }
  writePages(true);
  // Torn down in the reverse order of the setup: the block and the analysis state refer to the
  // info, so that goes last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
}

// The dummy driver runs the mixer in real time without a sound device.
class SdlAudioTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Set before the first player is opened, because SDL picks its audio driver when audio starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The process id keeps test processes running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("quibblo_sdl_audio_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // Twenty seconds outlast the tests that need a playback still sounding at their end; the 0.05
    // s blip is for a playback that must end by itself.
    writeTone(dir_ / "long.ogg", 20.0);
    writeTone(dir_ / "second.ogg", 1.0);
    writeTone(dir_ / "blip.ogg", 0.05);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  void SetUp() override {
    std::string error;
    audio_ = sdl::SdlAudio::open(dir_.string(), log_, error);
    ASSERT_NE(audio_, nullptr) << error;
  }

  // Polls until `handle` has ended; false if it still plays after `limit`.
  bool endsWithin(Handle handle, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    // The handle is asked before the clock, so one that has already ended or been stopped gives
    // true without any sleep.
    while (audio_->playing(handle)) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  static inline fs::path dir_;
  RecordingLog log_;
  // Declared after the log it reports to, so it is destroyed first.
  std::unique_ptr<sdl::SdlAudio> audio_;
};

TEST_F(SdlAudioTest, EverySoundOfTheGameDecodes) {
  const fs::path list = fs::path(QUIBBLO_SOURCE_ASSETS) / "sounds.tsv";
  const fs::path folder = fs::path(QUIBBLO_SOURCE_ASSETS) / "sounds";
  // The folder must be known to exist first, since a directory iterator throws on a missing one;
  // the empty braces are the end iterator.
  const bool anySound =
      fs::exists(folder) &&
      std::any_of(fs::directory_iterator(folder), {}, [](const fs::directory_entry& file) {
        return file.path().extension() == ".ogg";
      });
  if (!fs::exists(list) || !anySound) {
    GTEST_SKIP() << "the sound set has not landed yet: no " << list << " or no sounds in "
                 << folder;
  }
  audio_.reset();  // the game's sounds live in their own folder
  std::string error;
  audio_ = sdl::SdlAudio::open(folder.string(), log_, error);
  ASSERT_NE(audio_, nullptr) << error;

  std::ifstream in(list);
  std::string line;
  int sounds = 0;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string id, asset;
    std::getline(row, id, '\t');
    std::getline(row, asset, '\t');
    // Only the first two tab-separated columns are read. Rows without an id and the heading row
    // are not counted.
    if (id.empty() || id == "id") continue;  // header
    audio_->createSound(id, asset);
    ++sounds;
  }
  audio_->finishLoading();
  // The count is pinned so that a shortened list cannot pass unnoticed; adding or removing a sound
  // means changing it here.
  EXPECT_EQ(sounds, 258);
  EXPECT_TRUE(log_.warnings.empty())
      << log_.warnings.size() << " failed, first: " << log_.warnings.front();
}

TEST_F(SdlAudioTest, UnusableFileGivesOneWarningAndASilentSound) {
  // The temporary stream closes at the end of the statement, so the file is complete before any
  // sound is created from it.
  std::ofstream(dir_ / "garbage.ogg") << "this is not a sound";
  struct Case {
    const char* asset;
    const char* reason;
  };
  for (const Case& c : {Case{"nothere", "No such file"}, Case{"garbage", "not an Ogg Vorbis"}}) {
    SCOPED_TRACE(c.asset);
    log_.warnings.clear();
    const platform::SoundId sound = audio_->createSound("brokensfx", c.asset);
    audio_->finishLoading();
    ASSERT_EQ(log_.warnings.size(), 1u);
    const std::string& warning = log_.warnings[0];
    EXPECT_NE(warning.find("brokensfx"), std::string::npos) << warning;
    EXPECT_NE(warning.find(std::string(c.asset) + ".ogg"), std::string::npos) << warning;
    EXPECT_NE(warning.find(c.reason), std::string::npos) << warning;

    // A broken sound can be played like any other: the handle is valid but not playing, and using
    // it adds no second warning.
    const Handle handle = audio_->play(sound, 0, 1, Channel::Effect);
    EXPECT_TRUE(handle);
    EXPECT_FALSE(audio_->playing(handle));
    audio_->setVolume(handle, 2);
    audio_->stop(handle);
    EXPECT_EQ(log_.warnings.size(), 1u);
  }
}

// The page's fetcher as a table: a file is coming until the test says it is here or lost.
struct TableArrivals final : sdl::FileArrivals {
  // Answers by file name without folder or extension, so `long.ogg` is looked up as `long`. A name
  // with no entry is still coming, and each name asked for is noted so the test can see that the
  // player inquired.
  State state(const std::string& path, std::string& why) override {
    const std::string name = fs::path(path).stem().string();
    asked.insert(name);
    const auto found = states.find(name);
    if (found == states.end()) return State::Coming;
    if (found->second == State::Lost) why = "the server answered 404";
    return found->second;
  }
  std::map<std::string, State> states;
  std::set<std::string> asked;
};

TEST_F(SdlAudioTest, SoundWhoseFileComesLaterIsSilentUntilItIsThereAndALostOneSaysWhy) {
  using State = sdl::FileArrivals::State;
  audio_.reset();  // one device at a time
  TableArrivals arrivals;
  std::string error;
  audio_ = sdl::SdlAudio::open(dir_.string(), log_, error, &arrivals);
  ASSERT_NE(audio_, nullptr) << error;
  const platform::SoundId longSound = audio_->createSound("longx", "long");
  const platform::SoundId lost = audio_->createSound("lostsfx", "second");

  // Nothing has come: a play starts nothing, waits for nothing and is no fault.
  EXPECT_FALSE(audio_->loadSome(5));
  const Handle early = audio_->play(longSound, 0, 1, Channel::Music);
  EXPECT_TRUE(early);
  EXPECT_FALSE(audio_->playing(early));
  // With both files still coming this must return rather than wait for them, and a file that is
  // merely late gives no warning.
  audio_->finishLoading();
  EXPECT_TRUE(log_.warnings.empty());
  EXPECT_EQ(arrivals.asked, (std::set<std::string>{"long", "second"}));

  arrivals.states["long"] = State::Here;
  // No loading pass runs between the arrival and this play, so the play itself has to find that
  // the file is here.
  const Handle later = audio_->play(longSound, 0, 1, Channel::Music);
  EXPECT_TRUE(audio_->playing(later));

  arrivals.states["second"] = State::Lost;
  bool loaded = false;
  // Loading may need many passes. The loop allows 1000 with a 2 ms sleep after each unfinished
  // one, so it gives up after two seconds at the earliest.
  for (int pass = 0; pass < 1000 && !loaded; ++pass) {
    loaded = audio_->loadSome(5);
    if (!loaded) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(loaded);
  ASSERT_EQ(log_.warnings.size(), 1u);
  const std::string& warning = log_.warnings[0];
  EXPECT_NE(warning.find("lostsfx"), std::string::npos) << warning;
  EXPECT_NE(warning.find("second.ogg"), std::string::npos) << warning;
  EXPECT_NE(warning.find("404"), std::string::npos) << warning;
  EXPECT_FALSE(audio_->playing(audio_->play(lost, 0, 1, Channel::Voice)));
  EXPECT_EQ(log_.warnings.size(), 1u);
  EXPECT_TRUE(audio_->playing(later));
  audio_->stop(later);
}

TEST_F(SdlAudioTest, StaleHandleNeverTouchesTheNextPlaybackOnItsChannel) {
  const platform::SoundId longSound = audio_->createSound("longx", "long");
  const platform::SoundId blip = audio_->createSound("blipsfx", "blip");
  // Leave a single mixer channel free, so the next start must reuse the one just given up.
  std::vector<Handle> fillers;
  for (int i = 1; i < sdl::SdlAudio::kMinMixerChannels; ++i) {
    fillers.push_back(audio_->play(longSound, 0, 1, Channel::Effect));
  }
  // The channel is given up in both possible ways, by a stop and by the sound running out, since
  // each must make the old handle stale.
  for (bool stopped : {true, false}) {
    SCOPED_TRACE(stopped ? "first playback stopped" : "first playback ended by itself");
    const Handle first = audio_->play(stopped ? longSound : blip, 0, 1, Channel::Voice);
    if (stopped) audio_->stop(first);
    ASSERT_TRUE(endsWithin(first, std::chrono::seconds(2)));

    const Handle second = audio_->play(longSound, 0, 1, Channel::Voice);
    EXPECT_NE(second, first);
    // These calls use the old handle while the new playback holds its channel. A player that
    // looked only at the channel would silence the second playback, and its gain would no longer
    // be 1.
    audio_->stop(first);
    audio_->setVolume(first, 0);
    EXPECT_TRUE(audio_->playing(second));
    EXPECT_EQ(audio_->gain(second), 1.0);
    audio_->setVolume(second, 2);
    EXPECT_EQ(audio_->gain(second), 2.0);
    // Frees the one spare channel again for the next round of the loop.
    audio_->stop(second);
    EXPECT_FALSE(audio_->playing(second));
  }
  for (Handle filler : fillers) EXPECT_TRUE(audio_->playing(filler));
  EXPECT_TRUE(log_.warnings.empty());
}

TEST_F(SdlAudioTest, ThousandOverlappingStartsCutTheOldestButNeverTheMusic) {
  const platform::SoundId longSound = audio_->createSound("longx", "long");
  // The music is the oldest playback of all, so a choice by age alone would cut it first.
  const Handle music = audio_->play(longSound, 0, 999, Channel::Music);
  audio_->setVolume(music, 0.5);
  std::vector<Handle> handles;
  std::set<std::uint64_t> distinct;
  const Channel kinds[] = {Channel::Effect, Channel::Voice, Channel::None};
  for (int i = 0; i < 1000; ++i) {
    const Handle handle = audio_->play(longSound, 0, 1, kinds[i % 3]);
    ASSERT_TRUE(handle) << "start " << i;
    handles.push_back(handle);
    distinct.insert(handle.value);
    if (i % 2 == 0) audio_->setVolume(handle, 2);
  }
  EXPECT_EQ(distinct.size(), handles.size());
  EXPECT_TRUE(audio_->playing(music));
  EXPECT_EQ(audio_->gain(music), 0.5);
  // Every channel but the music's holds one of the latest starts; the earlier ones were cut.
  const std::size_t kept = sdl::SdlAudio::kMinMixerChannels - 1;
  for (std::size_t i = 0; i < handles.size(); ++i) {
    // With N mixer channels, N - 1 are left beside the music. Were N 8, starts 993 to 999 would
    // still play and 0 to 992 would be cut.
    EXPECT_EQ(audio_->playing(handles[i]), i >= handles.size() - kept) << "start " << i;
  }
}

TEST_F(SdlAudioTest, StartingLaterInTheSoundShortensThePlayback) {
  const platform::SoundId sound = audio_->createSound("secondsfx", "second");
  const Handle whole = audio_->play(sound, 0, 1, Channel::Effect);
  const Handle tail = audio_->play(sound, 900, 1, Channel::Effect);
  // From 900 ms the 1 s tone has 100 ms left, so two rounds take about 200 ms if both begin at the
  // offset. Were the second to begin at 0, the whole would last 1100 ms and miss the 600 ms limit
  // below.
  const Handle twoTails = audio_->play(sound, 900, 2, Channel::Effect);
  const Handle beyond = audio_->play(sound, 5000, 1, Channel::Effect);
  EXPECT_TRUE(beyond);
  EXPECT_FALSE(audio_->playing(beyond));
  EXPECT_TRUE(endsWithin(tail, std::chrono::milliseconds(600)));
  EXPECT_TRUE(endsWithin(twoTails, std::chrono::milliseconds(600)));
  EXPECT_TRUE(audio_->playing(whole));
}

TEST(ScaleSamples, GainAboveOneClipsInsteadOfWrapping) {
  struct Case {
    std::int16_t in;
    float gain;
    std::int16_t out;
  };
  // 20000 x 2 is 40000, beyond 16 bits, and becomes 32767. The halves fix the rounding: -500.5
  // must give -500, where rounding down would give -501.
  const Case cases[] = {{1000, 2, 2000},     {20000, 2, 32767},   {-20000, 2, -32768},
                        {32767, 2, 32767},   {-32768, 2, -32768}, {1001, 0.5f, 500},
                        {-1001, 0.5f, -500}, {1234, 0, 0}};
  for (const Case& c : cases) {
    std::int16_t sample = c.in;
    sdl::detail::scaleSamples(&sample, 1, c.gain);
    EXPECT_EQ(sample, c.out) << c.in << " x " << c.gain;
  }
}

TEST(Convert, MixesChannelsAndResamplesLinearly) {
  struct Case {
    const char* name;
    std::vector<std::int16_t> in;
    int channels, rate, toChannels, toRate;
    std::vector<std::int16_t> out;
  };
  // Stereo to mono averages each pair, (100 + 300) / 2 = 200, and the extreme pairs need a sum
  // wider than 16 bits. Doubling the rate puts midpoints between neighbours, 50 between 0 and 100,
  // and repeats the last sample, which has no successor. Halving takes every second sample, and
  // five frames give two.
  const Case cases[] = {
      {"same format", {5, -7, 9}, 1, 44100, 1, 44100, {5, -7, 9}},
      {"stereo to mono",
       {100, 300, -32768, -32768, 32767, 32767},
       2,
       44100,
       1,
       44100,
       {200, -32768, 32767}},
      {"mono to stereo", {1, 2}, 1, 44100, 2, 44100, {1, 1, 2, 2}},
      {"double rate", {0, 100, -100}, 1, 22050, 1, 44100, {0, 50, 100, 0, -100, -100}},
      {"half rate", {0, 10, 20, 30, 40}, 1, 44100, 1, 22050, {0, 20}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sdl::detail::convert(c.in, c.channels, c.rate, c.toChannels, c.toRate), c.out)
        << c.name;
  }
}

}  // namespace
