#pragma once
// What a level's switches and keys decide: the level played again with
// every object of that tag passed by (its tag taken away, so the
// character's touch does nothing; the object itself stays and moves), and
// the outcomes compared press moment by press moment. A switch or key that
// changes no outcome is decoration, and --check says so.

#include <memory>
#include <string>
#include <vector>

#include "apps/vantrel-levels/run_result.h"

namespace vt {
class Content;
}

namespace vt::levels {

// The pick-up tags whose touch --check holds to mattering.
const std::vector<std::string>& DecidingTags();

// A copy of `content` in which no node of any level template carries `tag`.
std::shared_ptr<const Content> WithoutTag(const Content& content, const std::string& tag);

// "switches", "keys"
std::string Plural(const std::string& tag);

struct WhatIf {
    std::string tag;    // "switch" or "key"
    int compared = 0;   // press moments played both ways
    int changed = 0;    // of those, moments whose outcome differs
};

// Compares the runs `without` the tag with the level's own `runs` (matched
// by seed and press frame; unmatched ones are not counted).
WhatIf Compare(const std::string& tag, const std::vector<RunResult>& runs, const std::vector<RunResult>& without);

}  // namespace vt::levels
