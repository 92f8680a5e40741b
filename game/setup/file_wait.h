// Waiting for files the browser's page is still bringing (engine/asset_stream.h), on the
// screens before a match: a turning wait sign and the download's share until they are in.
// On the desktop every file is in at once, and nothing is shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace game {

// True when every one of `files` is in (the wait sign, if shown, goes). Otherwise shows the
// sign and "Bringing the fighters in... N %" (or the page's message for a file that could not
// be brought) centred at `x` on `screen`, and calls `retry` each frame until they are in.
bool filesAreIn(engine::Node* screen, const std::vector<std::string>& files, float x,
                const std::function<void()>& retry);

// Takes the wait sign and its words off `screen` and stops the retries (a wait given up).
void endFileWait(engine::Node* screen);

// The files the versus screen shows of a match of these two fighters: their sheets (the
// avatars) and its backdrop and sounds.
std::vector<std::string> filesOfTheVersus(const std::string& stem1, const std::string& stem2);

}  // namespace game
