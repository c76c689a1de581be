#include "engine/scene_id.h"

#include <memory>

#include "engine/string_table.h"

namespace vt {

namespace {
// Distinct ids of every content read by the process. The table's entries
// move as it grows; the texts they own do not. No lock: objects are made on
// one thread, as the handle table they take a slot of is the process's too.
using KeptIds = StringTable<std::unique_ptr<const std::string>>;
KeptIds& Kept() {
    static KeptIds* kept = new KeptIds;  // left to the process's end, as ids may be read until then
    return *kept;
}
}  // namespace

SceneId::SceneId(std::string_view id) {
    if (id.empty()) return;
    auto [text, added] = Kept().TryInsert(id);
    if (added) *text = std::make_unique<const std::string>(id);
    text_ = text->get();
}

}  // namespace vt
