/*
 * Reads a text file with one moment a line: a name, a script, then options and steps in any order.
 * ParseMoments splits the line and handles the options, ParseStep turns the remaining words into
 * steps, and Number converts the figures for both. Steps keep the order in which they are written.
 * The first mistake throws an error that names the file and line, so a caller gets the whole list
 * or nothing.
 */
#include "apps/vantrel-lookbook/moment.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vt::lookbook {

namespace {

int Number(const std::string& text, const std::string& where) {
    size_t used = 0;
    int n = 0;
    try {
        n = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The whole text has to be used up: "12px" converts to 12 after 2 of 4 characters and is
    // rejected. Empty or too large text throws in stoi and ends in the same message, through used
    // = 0.
    if (used == 0 || used != text.size() || n < 0) throw std::runtime_error(where + ": expected a number, got '" + text + "'");
    return n;
}

Step ParseStep(const std::string& word, const std::string& where) {
    std::string head = word, arg;
    // Splits at the first colon only, so "click:a:b" has the argument "a:b".
    if (auto colon = word.find(':'); colon != std::string::npos) {
        head = word.substr(0, colon);
        arg = word.substr(colon + 1);
    }
    Step s;
    auto needArg = [&](Step::Kind kind) {
        if (arg.empty()) throw std::runtime_error(where + ": '" + head + "' needs ':' and a value");
        s.kind = kind;
        s.argument = arg;
    };
    if (head == "frames") {
        s.kind = Step::Kind::Frames;
        // Needs no needArg, as Number itself rejects an empty argument.
        s.frames = Number(arg, where);
    } else if (head == "shown") {
        needArg(Step::Kind::Shown);
    } else if (head == "state") {
        needArg(Step::Kind::State);
        // Checked while parsing, so a misspelt state stops the program before any moment is
        // played.
        if (arg != "Play" && arg != "GameOver" && arg != "Finish" && arg != "Restart")
            throw std::runtime_error(where + ": unknown game state '" + arg + "'");
    } else if (head == "slowmo") {
        needArg(Step::Kind::SlowMotion);
        if (arg != "sliders" && arg != "rotating" && arg != "timed" && arg != "saws" && arg != "any")
            throw std::runtime_error(where + ": unknown obstacle family '" + arg + "'");
    } else if (head == "click") {
        needArg(Step::Kind::Click);
    } else if (head == "running" && arg.empty()) {
        s.kind = Step::Kind::Running;
    } else if (head == "celebration" && arg.empty()) {
        s.kind = Step::Kind::Celebration;
    } else if (head == "press" && arg.empty()) {
        // This step is the bare word; "press=120" is an option and handled in ParseMoments. With
        // an argument, as in "press:5", the word falls through to the error below.
        s.kind = Step::Kind::Press;
    } else {
        throw std::runtime_error(where + ": unknown step '" + word + "'");
    }
    return s;
}

}  // namespace

std::vector<Moment> ParseMoments(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot read the moments");
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::vector<Moment> out;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // A '#' starts a comment anywhere in the line, even inside a word.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        Moment m;
        std::string script;
        // Blank lines and lines with only a comment have no first word; they are skipped but still
        // counted, so the line numbers in errors match the file.
        if (!(words >> m.name)) continue;
        std::string where = path + ":" + std::to_string(lineNo);
        if (!(words >> script)) throw std::runtime_error(where + ": a moment needs a script after its name");
        // A relative script path starts from the folder of the moments file, not from the working
        // directory; an absolute one replaces the folder.
        m.script = (folder / script).string();
        for (const Moment& other : out)
            if (other.name == m.name) throw std::runtime_error(where + ": a second moment named '" + m.name + "'");
        std::string word;
        while (words >> word) {
            // A word with '=' anywhere in it is an option; the others are the two flags or a step.
            auto eq = word.find('=');
            if (eq == std::string::npos) {
                if (word == "online") m.online = true;
                else if (word == "update") m.update = true;
                else m.steps.push_back(ParseStep(word, where));
                continue;
            }
            std::string key = word.substr(0, eq), value = word.substr(eq + 1);
            if (key == "size") {
                // "size=1080x1920" gives 1080 and 1920; anything else around the x, such as a
                // second one, fails in Number.
                auto x = value.find('x');
                if (x == std::string::npos) throw std::runtime_error(where + ": size takes WIDTHxHEIGHT");
                m.width = Number(value.substr(0, x), where);
                m.height = Number(value.substr(x + 1), where);
            } else if (key == "seed") {
                m.seed = static_cast<unsigned>(Number(value, where));
            } else if (key == "world") {
                m.world = Number(value, where);
                if (m.world != 1 && m.world != 2) throw std::runtime_error(where + ": world is 1 or 2");
            } else if (key == "level") {
                if (value == "auto") m.levelAuto = true;
                else m.level = Number(value, where);
            } else if (key == "press") {
                if (value == "search") m.pressSearch = true;
                else m.press = Number(value, where);
            } else if (key == "sky") {
                if (value != "Morning" && value != "Dawn" && value != "Night")
                    throw std::runtime_error(where + ": sky is Morning, Dawn or Night");
                m.sky = value;
            } else {
                throw std::runtime_error(where + ": unknown option '" + key + "'");
            }
        }
        if (m.steps.empty()) throw std::runtime_error(where + ": a moment needs at least one step");
        // Can only be checked once the line is read to its end, since world may stand after level
        // or press.
        if ((m.levelAuto || m.level || m.press || m.pressSearch) && m.world == 0)
            throw std::runtime_error(where + ": level and press need world=1 or world=2");
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace vt::lookbook
