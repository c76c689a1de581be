/*
 * Turns the platform events of a running game into a text script, one line per event, each
 * starting with its frame number. BeginFrame, Event and EndFrame are called in that order for each
 * frame. The lines of a frame gather in current_, move to previous_ at its end and reach the file
 * one frame later, because the next frame may still rewrite a press as a click. Finish writes the
 * frame still held back.
 */
#include "engine/script_recorder.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace vt {

// to_chars without a precision gives the shortest text that reads back as the same double, where
// to_string would round to six decimals.
std::string ExactSeconds(double seconds) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, seconds);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(seconds);
}

std::string ScriptLine(int frame, const PlatformEvent& e) {
    using K = PlatformEvent::Kind;
    std::string f = std::to_string(frame) + " ";
    switch (e.kind) {
        case K::PrimaryPress: return f + "press";
        case K::ControlPress: return f + "down " + e.name;
        case K::ControlRelease: return f + "up " + e.name;
        case K::ControlCancel: return f + "up-away " + e.name;
        case K::Operation: return f + "op " + e.name;
        case K::FocusLost: return f + "focus-lost";
        case K::FocusGained: return f + "focus-gained";
        case K::Pause: return f + "pause";
        case K::Resume: return f + "resume";
        case K::Quit: return f + "quit";
        case K::StoreSetInt: return f + "set " + e.name + " int " + std::to_string(e.number);
        case K::StoreSetString: return f + "set " + e.name + " str " + e.text;
        case K::StoreDelete: return f + "delete " + e.name;
        // Empty text makes Event drop the callback, so it leaves no trace in the script.
        case K::Callback: return {};
    }
    return {};
}

ScriptRecorder::ScriptRecorder(const std::string& path, const std::vector<std::string>& header)
    : out_(path, std::ios::trunc), path_(path) {
    if (!out_) throw std::runtime_error(path + ": cannot write the recording");
    out_ << "# a recorded run of vantrel; play it back with\n"
         << "#   vantrel --headless --script " << path << " --frames N --dump dump.json --events events.jsonl\n"
         << "# where N is at least the frame count on the last line\n";
    for (const std::string& line : header) out_ << line << "\n";
    out_.flush();
}

ScriptRecorder::~ScriptRecorder() { Finish(); }

void ScriptRecorder::BeginFrame(int frame, double realDt, int width, int height) {
    frame_ = frame;
    current_.clear();
    // Compared exactly, so the smallest change of the step gets its own line, and a steady step is
    // written once.
    if (realDt != lastDt_) {
        current_.push_back({std::to_string(frame) + " dt " + ExactSeconds(realDt)});
        lastDt_ = realDt;
    }
    if (width != lastWidth_ || height != lastHeight_) {
        current_.push_back({std::to_string(frame) + " screen " + std::to_string(width) + "x" + std::to_string(height)});
        lastWidth_ = width;
        lastHeight_ = height;
    }
}

void ScriptRecorder::Event(const PlatformEvent& event) {
    std::string text = ScriptLine(frame_, event);
    if (!text.empty()) current_.push_back({text, true, event.kind, event.name});
}

void ScriptRecorder::EndFrame() {
    // A press on a control in the frame before whose release is the first
    // thing of this frame is exactly what a `click` line gives.
    auto firstEvent = std::find_if(current_.begin(), current_.end(), [](const Line& l) { return l.event; });
    // With "12 down fire" held back and "up fire" as the first event of frame 13, the press
    // becomes "12 click fire" and the release is erased. The dt and screen lines don't count as
    // events. A gap in the frame numbers keeps both lines.
    if (firstEvent != current_.end() && firstEvent->kind == PlatformEvent::Kind::ControlRelease &&
        previousFrame_ + 1 == frame_) {
        // Searched from the back, so the release pairs with the latest press of that control.
        for (auto it = previous_.rbegin(); it != previous_.rend(); ++it)
            if (it->event && it->kind == PlatformEvent::Kind::ControlPress && it->name == firstEvent->name) {
                it->text = std::to_string(previousFrame_) + " click " + it->name;
                current_.erase(firstEvent);
                break;
            }
    }
    Write(previous_);
    previous_ = std::move(current_);
    previousFrame_ = frame_;
    current_.clear();
}

void ScriptRecorder::Write(const std::vector<Line>& lines) {
    if (lines.empty()) return;
    for (const Line& l : lines) out_ << l.text << "\n";
    out_.flush();
}

void ScriptRecorder::Finish() {
    // The destructor calls this again after an explicit Finish; the flag keeps the closing line
    // from being written twice.
    if (finished_) return;
    finished_ = true;
    Write(previous_);
    previous_.clear();
    out_ << "# " << frame_ << " frames\n";
    out_.flush();
}

}  // namespace vt
