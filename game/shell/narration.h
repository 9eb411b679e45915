#pragma once
// The guide's spoken texts. The asset pack's "Guide_Narration.plist" names, for each text key of the guide
// ("start_1", "step_4_10", ...), an MP3 file and its length; a pack built without a speech synthesiser
// lists no text, and the guide stays silent. Each language has its own index in its folder (language.h),
// and the guide reads from the one of the language spoken. One narration plays at a time and belongs to the
// guide popup that started it; while it speaks, the music is lowered. Main thread only.

#include <functional>
#include <string>

namespace game::narration {

// Starts the narration of `textKey` for `owner`, after stopping the one that plays. Returns its length in
// seconds, or 0 when nothing started: sounds are off, narration is turned off, the text has no
// narration, or its file is missing (one log line and a "missing" trace). `readAgain` reads the page
// once more when the app comes back from the background that interrupted it.
double speak(const void* owner, const std::string& textKey, std::function<void()> readAgain = {});
// The narration of `owner` has played to its end: the music comes back up.
void finished(const void* owner);
// Stops the narration of `owner` if it is the one that plays.
void stop(const void* owner);
// Stops whichever narration plays (sounds are switched off, narration is turned off).
void stopAll();
// The app goes to the background (a phone call): the voice stops, and resume() has its page read again
// from the start, unless its owner stopped it meanwhile.
void interrupt();
void resume();
// The build's setting ("guide_narration" in the config file); on until told otherwise.
void setEnabled(bool on);

}  // namespace game::narration
