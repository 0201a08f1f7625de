#pragma once
// Searches of the frames a headless backend kept, for the tests that ask
// whether a screen ever showed something (a notice, a repaint after a
// resize) rather than what one chosen frame shows.
#include <functional>
#include <string_view>

#include "textui/headless.hpp"

namespace textui {

// Whether the frame shows text anywhere in one of its rows.
bool shows(const Frame& frame, std::string_view text);
// Whether the frame shows text (UTF-8, one glyph per cell) from row, col on.
bool showsAt(const Frame& frame, int row, int col, std::string_view text);

// The first or last kept frame that passes the test; nullptr when none does.
const Frame* firstFrameWhere(const HeadlessBackend& term, const std::function<bool(const Frame&)>& test);
const Frame* lastFrameWhere(const HeadlessBackend& term, const std::function<bool(const Frame&)>& test);

// Whether any kept frame passes the test.
bool anyFrameWhere(const HeadlessBackend& term, const std::function<bool(const Frame&)>& test);

// The first kept frame that shows text (anywhere, or from row, col on).
const Frame* firstFrameShowing(const HeadlessBackend& term, std::string_view text);
const Frame* firstFrameShowing(const HeadlessBackend& term, int row, int col, std::string_view text);

// Whether any kept frame showed text (anywhere, or from row, col on).
bool everShowed(const HeadlessBackend& term, std::string_view text);
bool everShowed(const HeadlessBackend& term, int row, int col, std::string_view text);

}  // namespace textui
