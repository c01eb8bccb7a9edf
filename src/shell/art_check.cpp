/*
 * Walks the required-name lists against a loaded manifest and puts the first mismatch into words.
 * firstArtFault takes the screen lists first, on the frame each screen's label has in the main
 * symbol, then the class lists, against each symbol of the owning class. For both, resolveArtPath
 * finds the element and artNameFault judges its frames, then its labels. An empty string means no
 * fault, so the first non-empty one ends the check.
 */
#include "shell/art_check.h"

namespace game {

const stage::Element* resolveArtPath(const stage::Symbol& symbol, std::string_view path, int frame) {
  const stage::Symbol* at = &symbol;
  const stage::Element* found = nullptr;
  while (!path.empty()) {
    if (!at) return nullptr;
    const auto dot = path.find('.');
    const std::string_view name = path.substr(0, dot);
    found = nullptr;
    // There is no break, so of several matching elements with the same name the last one wins.
    for (const stage::Element& e : at->elements)
      if (e.name == name && (frame == 0 || e.spans(frame))) found = &e;
    if (!found) return nullptr;
    at = found->symbol;
    // Only the first name is tied to the caller's frame: in "revealx.charname", charname may sit
    // on any frame of revealx's symbol.
    frame = 0;
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  }
  return found;
}

std::string artNameFault(const ArtName& name, const stage::Symbol* symbol, bool exists) {
  if (!exists) return "no element";
  // An element without a symbol counts as one frame and has no labels.
  const int frames = symbol ? symbol->frames : 1;
  if (frames < name.frames) return "needs " + std::to_string(name.frames) + " frames, has " + std::to_string(frames);
  for (std::string_view label : name.labels)
    if (!symbol || symbol->frameOfLabel(label) == 0) return "no label \"" + std::string(label) + "\"";
  return "";
}

std::string firstArtFault(const stage::Manifest& art) {
  const stage::Symbol& main = art.main();
  for (const ArtList& list : screenArt()) {
    const int frame = list.owner.empty() ? 1 : main.frameOfLabel(list.owner);
    if (frame == 0) return "the main symbol has no screen label \"" + std::string(list.owner) + "\"";
    for (const ArtName& name : list.names) {
      const stage::Element* e = resolveArtPath(main, name.path, frame);
      const std::string fault = artNameFault(name, e ? e->symbol : nullptr, e != nullptr);
      if (!fault.empty())
        return "screen \"" + std::string(list.owner.empty() ? "(first frame)" : list.owner) + "\": \"" +
               name.path + "\": " + fault;
    }
  }
  for (const ArtList& list : classArt()) {
    bool any = false;
    for (const auto& [symbolName, symbol] : art.symbols()) {
      if (symbol->className != list.owner) continue;
      any = true;
      for (const ArtName& name : list.names) {
        const stage::Element* e = name.path.empty() ? nullptr : resolveArtPath(*symbol, name.path, 0);
        // An empty path judges the symbol itself, so {"", 33} needs 33 frames of it. An element
        // without a symbol leaves this null but still counts as existing.
        const stage::Symbol* at = name.path.empty() ? symbol.get() : e ? e->symbol : nullptr;
        const std::string fault = artNameFault(name, at, name.path.empty() || e);
        if (!fault.empty())
          return "symbol \"" + symbolName + "\" of class \"" + std::string(list.owner) + "\": \"" + name.path +
                 "\": " + fault;
      }
    }
    if (!any) return "no symbol of class \"" + std::string(list.owner) + "\"";
  }
  return "";
}

}  // namespace game
