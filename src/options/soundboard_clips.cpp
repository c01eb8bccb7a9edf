/*
 * Holds a fixed table of clip names, one row for each voice and one entry for each button, and
 * looks entries up by 1-based person and button. Rows are found by position alone, so their order
 * has to match kVoicePages: moving a row here without moving its label there would pair one
 * voice's label with another's clips. A row may list fewer names than there are buttons; the rest
 * become empty views, which the lookup returns just as it does for numbers outside the table.
 */
#include "options/soundboard_clips.h"

namespace game {

namespace {

using Page = std::array<std::string_view, kSoundboardButtons>;

// The pages follow each voice's own recordings, so the rows are not all alike: fenk has no
// five-star line (buttons 5 and 6 are both six-star lines), trom starts with its three extra
// lines, gusk has no r1 and r2, lisq skips its two-star line, and valo fills only nine buttons.
constexpr std::array<Page, kVoicePersons> kPages{{
    {"fenk1starsfx",    "fenk2starsfx", "fenk3starsfx", "fenk4starsfx", "fenk6starsfx",
     "fenk6star2sfx",   "fenkr1sfx",    "fenkr2sfx",    "fenkr3sfx",    "fenkr4sfx",
     "fenkr5sfx",       "fenkr6sfx",    "fenkawmansfx", "fenkbakasfx",  "fenknoosfx",
     "fenknotagainsfx", "fenkwhatsfx",  "fenkwowsfx",   "fenkyesssfx",  "fenkyosfx",
     "fenkreesfx"},
    {"pelk1starsfx",  "pelk2starsfx", "pelk3starsfx",   "pelk4starsfx",  "pelk5starsfx",
     "pelk6starsfx",  "pelkr1sfx",    "pelkr2sfx",      "pelkr3sfx",     "pelkr4sfx",
     "pelkr5sfx",     "pelkr6sfx",    "pelkamazingsfx", "pelkbakasfx",   "pelkchoicesfx",
     "pelkhotdogsfx", "pelkjustsfx",  "pelkkawaiixsfx", "pelksugoiisfx", "pelkyeesfx",
     "pelkreesfx"},
    {"tesk1starsfx",  "tesk2starsfx", "tesk3starsfx",   "tesk4starsfx", "tesk5starsfx",
     "tesk6starsfx",  "teskr1sfx",    "teskr2sfx",      "teskr3sfx",    "teskr4sfx",
     "teskr5sfx",     "teskr6sfx",    "teskamazingsfx", "teskbakasfx",  "teskgoodsfx",
     "teskkawaiisfx", "tesklucksfx",  "tesknanisfx",    "teskohsfx",    "tesksugoiisfx",
     "teskyessfx"},
    {"tromextra1sfx", "tromextra2sfx", "tromextra3sfx", "trom4starsfx", "trom5starsfx",
     "trom6starsfx",  "tromr1sfx",     "tromr2sfx",     "tromr3sfx",    "tromr4sfx",
     "tromr5sfx",     "tromr6sfx",     "tromcatsfx",    "tromdejasfx",  "tromdeussfx",
     "tromlucksfx",   "tromnanisfx",   "tromreesfx",    "tromwallsfx",  "tromwowsfx",
     "tromyesssfx"},
    {"dovi1starsfx", "dovi2starsfx",    "dovi3starsfx",    "dovi4starsfx",     "dovi5starsfx",
     "dovi6starsfx", "dovir1sfx",       "dovir2sfx",       "dovir3sfx",        "dovir4sfx",
     "dovir5sfx",    "dovir6sfx",       "doviatasfx",      "dovihecksfx",      "dovinoosfx",
     "doviseensfx",  "dovisendhelpsfx", "dovipatheticsfx", "dovisubarashisfx", "doviwhatevensfx",
     "doviyessfx"},
    {"gusk1starsfx", "gusk2starsfx",   "gusk3starsfx", "gusk4starsfx",     "gusk5starsfx",
     "gusk6starsfx", "guskcommonsfx",  "guskr3sfx",    "guskr4sfx",        "guskr5sfx",
     "guskr6sfx",    "guskamazingsfx", "guskbakasfx",  "guskbettersfx",    "guskcykosfx",
     "gusknanisfx",  "guskomgsfx",     "guskreesfx",   "gusksubarashisfx", "guskwaitwhatsfx",
     "guskyeesfx"},
    {"zubo1starsfx", "zubo2starsfx", "zubo3starsfx",   "zubo4starsfx", "zubo5starsfx",
     "zubo6starsfx", "zubor1sfx",    "zubor2sfx",      "zubor3sfx",    "zubor4sfx",
     "zubor5sfx",    "zubor6sfx",    "zuboamazingsfx", "zubobakasfx",  "zubofastsfx",
     "zubofeelsfx",  "zuboomgsfx",   "zubosugoisfx",   "zubouhsfx",    "zubowinsfx",
     "zubowowwsfx"},
    {"lisq1starsfx",  "lisq3starsfx", "lisq4starsfx", "lisq5starsfx",    "lisq6starsfx",
     "lisqaahhsfx",   "lisqallsfx",   "lisqbawsfx",   "lisqcustomersfx", "lisqdabsfx",
     "lisqdarnitsfx", "lisqheccsfx",  "lisqmamasfx",  "lisqmissionsfx",  "lisqmyasfx",
     "lisqnyasfx",    "lisqreesfx",   "lisqrigsfx",   "lisqwaysfx",      "lisqwehsfx",
     "lisqwhatsfx"},
    {"valo1sfx", "valo2sfx", "valo3sfx", "valo4sfx", "valo5sfx", "valo6sfx", "valo7sfx", "valo8sfx",
     "valo9sfx"},
}};

}  // namespace

std::string_view soundboardClip(Int person, Int button) {
  // Both numbers are tested while still signed and 1-based. Below, a person of 0 would become -1
  // and then a huge std::size_t, reading far outside the array. A caller gets the same empty
  // result for a bad number as for an unused button, so it cannot tell the two apart.
  if (person < 1 || person > kVoicePersons || button < 1 || button > kSoundboardButtons) return {};
  // Person 2 with button 7 reads kPages[1][6], which is pelkr1sfx; person 9 with button 10 lands
  // after valo's nine names and gives an empty view. The names are string literals, so a returned
  // view stays valid for the whole run.
  return kPages[std::size_t(person - 1)][std::size_t(button - 1)];
}

}  // namespace game
