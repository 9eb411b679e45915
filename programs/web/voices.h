#pragma once
// The guide's voices are not in the page's asset pack: when an experiment opens, the page fetches its voices
// in the language the game speaks (of the files that language's "Guide_Narration.plist" names), and again
// when a grown-up chooses the other language; the service worker keeps each for offline play
// (page/voices.js).

namespace web {

// From now on the page hears which voices to fetch. Once, after the game has started.
void fetchVoicesWhenNeeded();

}  // namespace web
