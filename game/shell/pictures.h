#pragma once
// The pictures the game draws with: how many texels of them lie on a design unit, and the pictures of the
// running scene read again when what their names read changes (another language or density).
//
// The pack's standard pictures have one texel per design unit; where it has a set at two ("hd/"), a display
// fitted at more than 1.3 window pixels per unit draws from that set, so that a phone's or a large
// window's picture stays sharp. VX_PICTURE_DENSITY (1 or 2), or the start option, forces a density.
// Main thread only.

#include <set>
#include <string>

namespace game::pictures {

// The density for a display fitted at `pixelsPerUnit` window pixels per design unit: `forced` when it is 1
// or 2, else 2 above 1.3 when the pack has the set at two, else 1.
int densityFor(float pixelsPerUnit, bool packHasDenseSet, int forced);

// Start-up, once the display is fitted: picks the density and logs "pictures at 2 texels per unit" (or "1
// texel").
void start();
// After the display is fitted anew: picks the density again; when it changes, the pictures and frame
// sheets the running scene draws from the other set are read again and shown anew at their sizes.
void refit();

// The pictures and frame sheets `names` read again (names neither cache holds are left alone), and every
// sprite of the running scene that shows one of them shows it anew.
void readAgainInScene(const std::set<std::string>& names);

}  // namespace game::pictures
