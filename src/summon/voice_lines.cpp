// The reveal voice lines: one ordered table per rarity, entry `rndvoice` of the drawn rarity plays.

#include <array>
#include <span>
#include <string_view>

#include "summon/voice_lines.h"

namespace game {

namespace {

// Entries 1 and 6 of the six-star table are the same clip, and "teskohsfx" stands at entry 15 of
// both the one-star and the five-star table: that is how the tables were recorded.
constexpr std::string_view kOneStar[] = {
    "pelk1starsfx", "fenk1starsfx", "tesk1starsfx", "dovi1starsfx", "pelkr1sfx", "pelkjustsfx",
    "pelknyasfx", "pelkreesfx", "pelkwhatsfx", "pelkwowsfx", "fenkawmansfx", "fenknoosfx",
    "fenkr1sfx", "fenkreesfx", "teskohsfx", "teskr1sfx", "trom1starsfx", "trombakasfx",
    "tromcatsfx", "tromlucksfx", "tromr1sfx", "tromreesfx", "tromwallsfx", "doviawwsfx",
    "dovioksfx", "dovipatheticsfx", "dovir1sfx", "dovireesfx", "dovisendhelpsfx",
    "dovitryagainsfx", "doviwhatevensfx", "lisq1starsfx", "lisqaahhsfx", "lisqcommonsfx",
    "lisqcustomersfx", "lisqdarnitsfx", "lisqmissionsfx", "lisqrigsfx", "lisqwehsfx",
    "gusk1starsfx", "guskawsfx", "guskcommonsfx", "gusknyasfx", "guskoksfx", "guskreesfx",
    "zubo1starsfx", "zubobakasfx", "zubonyasfx", "zuboomgsfx", "zubor1sfx", "valo1sfx",
    "valo2sfx", "valo3sfx"};

// Position is the key here: rndvoice n picks the nth name, so a line inserted in the middle shifts
// the number of every line after it, while one appended at the end leaves the earlier numbers
// alone. This table has 44 entries; the last two, "tromextra2sfx" and "tromextra3sfx", are numbers
// 43 and 44.
constexpr std::string_view kTwoStars[] = {
    "pelk2starsfx", "fenk2starsfx", "tesk2starsfx", "dovi2starsfx", "pelkr2sfx", "pelkbakasfx",
    "pelkkawaiisfx", "pelkoksfx", "pelkwowwsfx", "pelkyeesfx", "fenkamazingsfx",
    "fenknotagainsfx", "fenkr2sfx", "fenkwhatsfx", "teskr2sfx", "teskwowsfx", "trom2starsfx",
    "tromdejasfx", "tromr2sfx", "tromwhatsfx", "tromwowsfx", "dovinoosfx", "dovir2sfx",
    "doviseensfx", "dovisrssfx", "doviwhatsfx", "lisq2starsfx", "lisqdangsfx", "lisqdontsfx",
    "lisqomgsfx", "lisqreesfx", "lisquncommonsfx", "gusk2starsfx", "guskbakasfx",
    "guskbettersfx", "guskwaitwhatsfx", "zubo2starsfx", "zubonanisfx", "zubor2sfx",
    "zuboreesfx", "zubowhatsfx", "valo4sfx", "tromextra2sfx", "tromextra3sfx"};

// The tables need not be equally long, since each length is taken from the array itself. An entry
// number is therefore good only for its own rarity: 50 names a line among the 53 of one star but
// is past the end of the 44 here.
constexpr std::string_view kThreeStars[] = {
    "pelk3starsfx", "fenk3starsfx", "tesk3starsfx", "dovi3starsfx", "pelkr3sfx", "pelkchoicesfx",
    "pelkkawaiixsfx", "pelkoohsfx", "fenkbakasfx", "fenkohhsfx", "fenkr3sfx", "fenksugoisfx",
    "teskkawaiisfx", "teskr3sfx", "teskwowwsfx", "trom3starsfx", "tromdeussfx", "tromr3sfx",
    "tromsubarashisfx", "tromwowwsfx", "doviamazingsfx", "dovibakasfx", "dovikawaiisfx",
    "dovinanisfx", "dovinyasfx", "dovir3sfx", "doviwowwsfx", "lisq3starsfx", "lisqholdsfx",
    "lisqmamasfx", "lisqnahsfx", "lisqnyasfx", "gusk3starsfx", "guskamazingsfx", "guskcykosfx",
    "guskr3sfx", "gusksugoisfx", "zubo3starsfx", "zubor3sfx", "zubouhsfx", "zubowowsfx",
    "valo5sfx", "valo6sfx", "tromextra1sfx"};

// The ids must match the names the sound player knows character for character. Close spellings are
// separate entries: "pelksugoiisfx" here and "lisqsugoisfx" further down differ in their doubled
// letter.
constexpr std::string_view kFourStars[] = {
    "pelk4starsfx", "fenk4starsfx", "tesk4starsfx", "dovi4starsfx", "pelkr4sfx", "pelkamazingsfx",
    "pelkomgsfx", "pelksugoiisfx", "pelkyatasfx", "fenkr4sfx", "fenkwowsfx", "teskgoodsfx",
    "teskr4sfx", "tesksugoiisfx", "teskyessfx", "trom4starsfx", "tromamazingsfx",
    "tromkawaiisfx", "tromnanisfx", "tromr4sfx", "tromsugoiisfx", "tromyatasfx", "tromyesssfx",
    "doviomgsfx", "dovir4sfx", "dovisugoiisfx", "doviwowsfx", "doviyessfx", "lisq4starsfx",
    "lisqallsfx", "lisqheccsfx", "lisqr4sfx", "lisqsubarashisfx", "lisqsugoisfx", "lisqyatasfx",
    "gusk4starsfx", "guskkawaiisfx", "gusknanisfx", "guskr4sfx", "gusksubarashisfx",
    "guskwowsfx", "zubo4starsfx", "zubooohsfx", "zubor4sfx", "zubosugoisfx", "zubowowwsfx",
    "valo7sfx"};

// The order follows no naming rule that a lookup could rely on: "valo9sfx" is entry 3 while
// "valo8sfx" closes the table as entry 39. Sorting the names would change what a given number
// plays.
constexpr std::string_view kFiveStars[] = {
    "pelk5starsfx", "tesk5starsfx", "valo9sfx", "dovi5starsfx", "pelkr5sfx", "pelkhotdogsfx",
    "pelknanisfx", "pelksubarashisfx", "pelkyessfx", "fenkr5sfx", "fenkyesssfx",
    "teskamazingsfx", "teskbakasfx", "tesknanisfx", "teskohsfx", "teskr5sfx", "trom5starsfx",
    "tromr5sfx", "doviatasfx", "dovihecksfx", "dovir5sfx", "dovisubarashisfx", "lisq5starsfx",
    "lisqanimesfx", "lisqhehrsfx", "lisqmyasfx", "lisqr5sfx", "lisqtrollsfx", "lisqwhatsfx",
    "lisqwoahsfx", "gusk5starsfx", "guskomgsfx", "guskr5sfx", "zubo5starsfx", "zuboamazingsfx",
    "zubofeelsfx", "zubor5sfx", "zubowinsfx", "valo8sfx"};

// The shortest table, with 26 entries. The repeated clip counts as two entries, so removing one
// copy would renumber what follows it and change how often that clip can come up.
constexpr std::string_view kSixStars[] = {
    "pelk6starsfx", "fenk6starsfx", "fenk6star2sfx", "tesk6starsfx", "dovi6starsfx",
    "pelk6starsfx", "pelkr6sfx", "fenkr6sfx", "fenkyosfx", "tesklucksfx", "teskr6sfx",
    "trom6starsfx", "tromr6sfx", "dovir6sfx", "lisq6starsfx", "lisqdabsfx", "lisqnanisfx",
    "lisqwaysfx", "gusk6starsfx", "guskmegararesfx", "guskr6sfx", "guskyeesfx", "zubo6starsfx",
    "zubofastsfx", "zubor6sfx", "zuboyeahsfx"};

// Slot r - 1 holds the table of rarity r, so the order of the six names is part of the lookup. The
// spans only point at the arrays above, which live as long as the program. The size 6 is written
// out here while revealVoice checks against kRarities, so the two have to change together.
constexpr std::array<std::span<const std::string_view>, 6> kRevealVoices{
    kOneStar, kTwoStars, kThreeStars, kFourStars, kFiveStars, kSixStars};

}  // namespace

// Both numbers count from 1 and are checked before 1 is subtracted, so a zero, negative or too
// large value ends in an empty view instead of an index outside the arrays. For example, rarity 5
// and entry 3 read kRevealVoices[4][2], which is "valo9sfx".
std::string_view revealVoice(Int rarity, Int entry) {
  if (rarity < 1 || rarity > kRarities) return {};
  // Copies a pointer and a length, not the names.
  const auto table = kRevealVoices[rarity - 1];
  if (entry < 1 || entry > Int(table.size())) return {};
  return table[entry - 1];
}

// Doubles as the highest valid entry number of that rarity, for example 26 for six stars. The
// rarity is used as an index without a check, so the caller must pass one from 1 to 6.
std::size_t revealVoiceCount(Int rarity) { return kRevealVoices[rarity - 1].size(); }

// A new reveal line cuts the one still sounding from the previous reveal.
void GameState::rndvoiceplay() {
  // Stopping comes before the lookup, so the old line falls silent even when no new one is found.
  stopVoice();
  // The view points into a string literal and stays valid after the call. It is empty when either
  // number is out of range, and then nothing is played.
  const std::string_view id = revealVoice(gachararity, rndvoice);
  if (!id.empty()) playVoice(id);
}

}  // namespace game
